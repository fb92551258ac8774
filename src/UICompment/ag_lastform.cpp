/*
 * Shows the result page in the shared title-bar frame and turns the user's verdict on the test
 * piece into Sig_LastSuccessful or Sig_LastFailed for the owner.
 */
#include "ag_lastform.h"
#include "ui_ag_lastform.h"

#include "UICompment/titlebar.h"

#include <QIcon>

AG_LastForm::AG_LastForm(QWidget *parent) : QWidget(parent), ui(new Ui::AG_LastForm)
{
    ui->setupUi(this);
    TitleBar::frame(this, ui->frameCheck);
    setWindowTitle(QStringLiteral(" "));
    setWindowIcon(QIcon(QStringLiteral(":/Source/icon/logo.png")));
}

AG_LastForm::~AG_LastForm()
{
    delete ui;
}

void AG_LastForm::languageUpdate()
{
    ui->retranslateUi(this);
}

void AG_LastForm::on_btnPass_clicked()
{
    emit Sig_LastSuccessful();
}

void AG_LastForm::on_btnFailed_clicked()
{
    emit Sig_LastFailed();
}
