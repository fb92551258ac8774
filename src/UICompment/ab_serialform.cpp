/*
 * Login window: checks the typed password or, while SettingsRepair reports it lost, has a new one
 * entered twice and saved. Either success emits Sig_LoadSuccessful. The change button hides this
 * window in favour of the parentless PasswordForm, which brings it back through Sig_LoginShow.
 */
#include "ab_serialform.h"
#include "ui_ab_serialform.h"

#include "Common/messagebox.h"
#include "Common/settingsrepair.h"
#include "UICompment/passwordform.h"
#include "UICompment/titlebar.h"

#include <QIcon>

AB_SerialForm::AB_SerialForm(QWidget *parent)
    : QWidget(parent), ui(new Ui::AB_SerialForm), m_passwordForm(new PasswordForm(nullptr))
{
    ui->setupUi(this);
    TitleBar::frame(this, ui->frameSerial);
    setWindowTitle(tr("登录"));
    setWindowIcon(QIcon(QStringLiteral(":/Source/icon/logo.png")));
    connect(m_passwordForm, SIGNAL(Sig_LoginShow()), this, SLOT(slotShow()));
}

AB_SerialForm::~AB_SerialForm()
{
    // The password form has no parent, so it is deleted here.
    delete m_passwordForm;
    delete ui;
}

void AB_SerialForm::languageUpdate()
{
    ui->retranslateUi(this);
    showCaption();
    m_passwordForm->languageUpdate();
}

void AB_SerialForm::showCaption()
{
    if (!SettingsRepair::passwordLost())
        return;
    // A null first entry means none is pending; empty texts are refused before one is stored.
    ui->label->setText(m_firstEntry.isNull() ? tr("请设置新密码") : tr("请再次输入新密码"));
}

bool AB_SerialForm::setNewPassword(const QString &text)
{
    // Cleared on every try, accepted or not.
    ui->lineEditPass->clear();
    if (text.isEmpty()) {
        MessageBox::information(this, tr("提示"), tr("新密码不能为空！"));
        return false;
    }
    if (m_firstEntry.isNull()) {
        m_firstEntry = text;
        showCaption();
        return false;
    }
    const bool same = text == m_firstEntry;
    // Reset before the outcome is acted on, so a mismatch starts again from the first entry.
    m_firstEntry = QString();
    if (!same) {
        MessageBox::information(this, tr("提示"), tr("两次输入的密码不一致，请重新设置！"));
        showCaption();
        return false;
    }
    // Stored or not, the user has set a password of their own for this run.
    if (!PasswordForm::savePassword(text))
        MessageBox::information(this, tr("提示"), tr("新密码未能保存，下次启动需要重新设置！"));
    // Restores the form's own captions in place of the new-password prompt.
    ui->retranslateUi(this);
    return true;
}

void AB_SerialForm::login()
{
    if (SettingsRepair::passwordLost()) {
        if (setNewPassword(ui->lineEditPass->text()))
            emit Sig_LoadSuccessful();
        return;
    }
    if (PasswordForm::checkPassword(ui->lineEditPass->text())) {
        emit Sig_LoadSuccessful();
        return;
    }
    MessageBox::information(this, tr("提示"), tr("原始密码错误！"));
    ui->lineEditPass->clear();
}

void AB_SerialForm::on_lineEditPass_returnPressed()
{
    login();
}

void AB_SerialForm::on_btnLoagin_clicked()
{
    login();
}

void AB_SerialForm::on_btnChange_clicked()
{
    hide();
    m_passwordForm->show();
}

void AB_SerialForm::slotShow()
{
    show();
}
