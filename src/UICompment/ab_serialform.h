#pragma once

#include <QWidget>

class PasswordForm;
namespace Ui {
class AB_SerialForm;
}

// The login page, the first window of the application: admits the user on the login password
// and opens the password window. While the password is lost (a damaged "Config.ini" took it),
// it asks for a new one, twice, stores it and admits the user.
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
    // The new password typed twice; false while it is not (yet) set.
    bool setNewPassword(const QString &text);
    void showCaption();

    Ui::AB_SerialForm *ui;
    PasswordForm *m_passwordForm;
    // The new password's first entry, null before it.
    QString m_firstEntry;
};
