#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>

class QThread;

namespace Ui {
class TextForm;
}

// Window in which the user types text, picks a family and a size, and adds the text to the
// canvas as a picture ("font1.jpg" in the application directory).
class TextForm : public QWidget
{
    Q_OBJECT

public:
    explicit TextForm(QWidget *parent = nullptr);
    ~TextForm() override;

    void languageUpdate();
    // Stores the chosen family and size entries in "Pellion.ini" [font].
    void updateConfig();
    // Asked before a text is drawn: true (after its own notice) when no picture may be added now.
    void setInterlock(std::function<bool()> refused) { m_refused = std::move(refused); }
    // A picture is being drawn and saved off the window's thread.
    bool isRendering() const { return m_render != nullptr; }

signals:
    void Sig_AddFont(QString path);

private slots:
    void on_btnOk_clicked();
    void on_btnCancle_clicked();
    void on_btnBlod_clicked();
    void on_fontComboBox_activated(const QString &family);
    void on_comboBoxFontSize_activated(const QString &label);

private:
    // Size in points of an entry of the size list; entry 0 for an index outside the list.
    static float sizeAt(int index);
    // A stored list position, or 0 when it lies outside a list of `count` entries.
    static int storedIndex(const QString &key, int count);
    // The stored family entry; with none stored, the entry of the application's font.
    int storedFamily() const;
    // Regular font of the chosen family.
    QFont familyFont() const;
    void applyPreviewFont();
    // The drawn picture was saved (or not): the window sends it to the canvas and closes.
    void rendered(bool saved);

    Ui::TextForm *ui;
    QFont m_font;
    bool m_bold;
    std::function<bool()> m_refused;
    QThread *m_render = nullptr;
};
