#pragma once

#include <QWidget>

class PasswordForm;
namespace Ui {
class AB_SerialForm;
}

// The login page, the first window of the application: admits the user on the login password
// and opens the password window.
class AB_SerialForm : public QWidget
{
    Q_OBJECT

public:
    explicit AB_SerialForm(QWidget *parent = nullptr);
    ~AB_SerialForm() override;

    void languageUpdate();

signals:
    void Sig_LoadSuccessful();

private slots:
    void on_lineEditPass_returnPressed();
    void on_btnLoagin_clicked();
    void on_btnChange_clicked();
    void slotShow();

private:
    void login();

    Ui::AB_SerialForm *ui;
    PasswordForm *m_passwordForm;
};
