/*
 * Guide-page widget: sets up its designer form inside the shared title-bar frame and reports each
 * button press through Sig_AA as "show" or "next".
 */
#include "aa_loadform.h"
#include "ui_aa_loadform.h"

#include "UICompment/titlebar.h"

#include <QIcon>

AA_LoadForm::AA_LoadForm(QWidget *parent) : QWidget(parent), ui(new Ui::AA_LoadForm)
{
    ui->setupUi(this);
    TitleBar::frame(this, ui->frameLoad);
    setWindowTitle(tr("引导页"));
    setWindowIcon(QIcon(QStringLiteral(":/Source/icon/logo.jpg")));
}

AA_LoadForm::~AA_LoadForm()
{
    delete ui;
}

void AA_LoadForm::languageUpdate()
{
    // Re-applies the form's texts for the current language.
    ui->retranslateUi(this);
}

void AA_LoadForm::on_btnLoad_clicked()
{
    emit Sig_AA(QStringLiteral("show"));
}

void AA_LoadForm::on_btnFirst_clicked()
{
    emit Sig_AA(QStringLiteral("next"));
}
