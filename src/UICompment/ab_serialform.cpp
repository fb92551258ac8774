#include "ab_serialform.h"
#include "ui_ab_serialform.h"

#include "Common/messagebox.h"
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
    delete m_passwordForm;
    delete ui;
}

void AB_SerialForm::languageUpdate()
{
    ui->retranslateUi(this);
    m_passwordForm->languageUpdate();
}

void AB_SerialForm::login()
{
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
