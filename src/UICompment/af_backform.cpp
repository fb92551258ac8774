/*
 * Shows the failure help page inside the shared title-bar frame. Its one button is reported to the
 * owner as Sig_AF("back").
 */
#include "af_backform.h"
#include "ui_af_backform.h"

#include "UICompment/titlebar.h"

#include <QIcon>

AF_BackForm::AF_BackForm(QWidget *parent) : QWidget(parent), ui(new Ui::AF_BackForm)
{
    ui->setupUi(this);
    TitleBar::frame(this, ui->frameBack);
    setWindowTitle(QStringLiteral(" "));
    setWindowIcon(QIcon(QStringLiteral(":/Source/icon/logo.png")));
}

AF_BackForm::~AF_BackForm()
{
    delete ui;
}

void AF_BackForm::languageUpdate()
{
    ui->retranslateUi(this);
}

void AF_BackForm::on_pushButton_clicked()
{
    emit Sig_AF(QStringLiteral("back"));
}
