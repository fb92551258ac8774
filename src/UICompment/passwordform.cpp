/*
 * Runs the password-change window and holds the login password check and its storing, which read
 * and write the stored "pass" and recovery values through Settings and compare them through
 * PasswordStore. A change first checks the current text with checkPassword, then stores the new
 * text with savePassword. Only after both succeed does it tell the user, emit Sig_LoginShow and
 * close. Every outcome clears both fields, so no typed password stays in the form.
 */
#include "passwordform.h"
#include "ui_passwordform.h"

#include "Common/messagebox.h"
#include "Common/settings.h"
#include "Common/settingsrepair.h"
#include "UICompment/passwordstore.h"
#include "UICompment/titlebar.h"

#include <QDebug>
#include <QIcon>

PasswordForm::PasswordForm(QWidget *parent) : QWidget(parent), ui(new Ui::PasswordForm)
{
    ui->setupUi(this);
    TitleBar::frame(this, ui->frameSerial);
    setWindowTitle(tr("串口"));
    setWindowIcon(QIcon(QStringLiteral(":/Source/icon/logo.png")));
}

PasswordForm::~PasswordForm()
{
    delete ui;
}

void PasswordForm::languageUpdate()
{
    ui->retranslateUi(this);
}

bool PasswordForm::checkPassword(const QString &text)
{
    const QString pass = Settings::read(Settings::Declared::kPass);
    if (pass.isEmpty()) {
        // No password set admits the empty text; a lost one admits nothing.
        if (text.isEmpty() && !SettingsRepair::passwordLost())
            return true;
    } else if (PasswordStore::matches(text, pass)) {
        // An accepted plain value is stored again in hashed form; if that rewrite fails it is only
        // logged and the login still succeeds.
        if (PasswordStore::isPlain(pass) && !savePassword(text))
            qWarning() << "login password: the plain stored form could not be replaced";
        return true;
    }
    // Reached when the text did not match the main password, or when the main password is empty
    // and the text is not (or the password is lost). The recovery value is the last chance, and an
    // empty one admits nothing.
    const QString recovery = Settings::read(Settings::Declared::kRecoveryPass);
    return !recovery.isEmpty() && PasswordStore::matches(text, recovery);
}

bool PasswordForm::savePassword(const QString &password)
{
    QString value;
    if (!password.isEmpty()) {
        value = PasswordStore::hashed(password);
        if (value.isEmpty()) {
            qWarning() << "login password: no secure random bytes, nothing stored";
            return false;
        }
    }
    if (!Settings::write(Settings::Declared::kPass, value)) {
        qWarning() << "login password: cannot write" << Settings::path(Settings::kConfig);
        return false;
    }
    // Reached only after the write succeeded, including the write of an empty value.
    SettingsRepair::passwordSet();
    return true;
}

void PasswordForm::clearFields()
{
    ui->lineEditNew->clear();
    ui->lineEditSrc->clear();
}

void PasswordForm::on_btnChange_clicked()
{
    if (!checkPassword(ui->lineEditSrc->text())) {
        MessageBox::information(this, tr("提示"), tr("原始密码错误！"));
        clearFields();
        return;
    }
    if (!savePassword(ui->lineEditNew->text())) {
        MessageBox::information(this, tr("提示"), tr("密码未能保存！"));
        clearFields();
        return;
    }
    MessageBox::information(this, tr("提示"), tr("使用密码修改成功！"));
    clearFields();
    emit Sig_LoginShow();
    close();
}
