/*
 * Forwards each button of the first simple-mode page as a signal. Most go out as a keyword on
 * Sig_BA; the connect and material buttons have signals of their own. The page keeps no state.
 */
#include "ba_easyform.h"
#include "ui_ba_easyform.h"

BA_EasyForm::BA_EasyForm(QWidget *parent) : QWidget(parent), ui(new Ui::BA_EasyForm)
{
    ui->setupUi(this);
    update();
}

BA_EasyForm::~BA_EasyForm()
{
    delete ui;
}

void BA_EasyForm::languageUpdate()
{
    ui->retranslateUi(this);
}

void BA_EasyForm::on_btnPannel_clicked()
{
    emit Sig_BA("showpannel");
}

void BA_EasyForm::on_btnConnect_clicked()
{
    emit Sig_Serial();
}

void BA_EasyForm::on_btnBackHome_clicked()
{
    emit Sig_BA("backhome");
}

void BA_EasyForm::on_btnAddText_clicked()
{
    emit Sig_BA("showtext");
}

void BA_EasyForm::on_btnSetHome_clicked()
{
    emit Sig_BA("sethome");
}

void BA_EasyForm::on_btnMateril_clicked()
{
    emit Sig_Preview();
}

void BA_EasyForm::on_btnNext_clicked()
{
    emit Sig_BA("next");
}
