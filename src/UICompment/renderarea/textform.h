#ifndef TEXTFORM_H
#define TEXTFORM_H

#include <QFont>
#include <QString>
#include <QWidget>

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
    // Regular font of the chosen family.
    QFont familyFont() const;
    void applyPreviewFont();

    Ui::TextForm *ui;
    QFont m_font;
    bool m_bold;
};

#endif // TEXTFORM_H
