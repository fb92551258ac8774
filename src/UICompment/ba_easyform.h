#pragma once

#include <QString>
#include <QWidget>

namespace Ui {
class BA_EasyForm;
}

// First page of the simple mode: prepares the work. Each button reports to the main window,
// which acts on it.
class BA_EasyForm : public QWidget
{
    Q_OBJECT

public:
    explicit BA_EasyForm(QWidget *parent = nullptr);
    ~BA_EasyForm() override;

    void languageUpdate();

signals:
    // "showpannel", "backhome", "showtext", "sethome" or "next".
    void Sig_BA(QString word);
    void Sig_Preview();
    // The serial-port window, to connect the machine.
    void Sig_Serial();

private slots:
    void on_btnPannel_clicked();
    void on_btnConnect_clicked();
    void on_btnBackHome_clicked();
    void on_btnAddText_clicked();
    void on_btnSetHome_clicked();
    void on_btnMateril_clicked();
    void on_btnNext_clicked();

private:
    Ui::BA_EasyForm *ui;
};
