#pragma once

#include <QWidget>

namespace Ui {
class PasswordForm;
}

// The window in which the user replaces the login password after typing the current one.
// It also holds the password check and the storing of a password that the login page uses.
class PasswordForm : public QWidget
{
    Q_OBJECT

public:
    explicit PasswordForm(QWidget *parent = nullptr);
    ~PasswordForm() override;

    void languageUpdate();

    // Whether the typed text (taken as typed) is the login password or the recovery password.
    // "Config.ini" [laser] is read afresh on every call. A password still stored in the plain
    // form is stored again in the hashed form once it has been accepted.
    static bool checkPassword(const QString &text);
    // Stores the password in "Config.ini" [laser] "pass" in the hashed form; the empty text
    // stores no password. False when nothing could be stored (no secure random bytes, or the
    // file could not be written).
    static bool savePassword(const QString &password);

signals:
    void Sig_LoginShow();

private slots:
    void on_btnChange_clicked();

private:
    void clearFields();

    Ui::PasswordForm *ui;
};
