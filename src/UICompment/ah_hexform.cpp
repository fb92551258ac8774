#include "ah_hexform.h"
#include "ui_ah_hexform.h"

#include "UICompment/hexloadform.h"
#include "UICompment/titlebar.h"

#include <QIcon>

AH_HexForm::AH_HexForm(QWidget *parent) : QWidget(parent), ui(new Ui::AH_HexForm), m_hexLoad(nullptr)
{
    ui->setupUi(this);
    m_hexLoad = new HexLoadForm(nullptr);
    TitleBar::frame(this, ui->frameCheck);
    setWindowTitle(tr("烧录固件"));
    setWindowIcon(QIcon(QStringLiteral(":/Source/icon/logo.png")));
}

AH_HexForm::~AH_HexForm()
{
    delete m_hexLoad;
    delete ui;
}

void AH_HexForm::languageUpdate()
{
    ui->retranslateUi(this);
    m_hexLoad->languageUpdate();
}

void AH_HexForm::slotStreamerState(int state)
{
    m_job.setStreamer(state);
    m_hexLoad->slotStreamerState(state);
}

void AH_HexForm::on_btnHex_clicked()
{
    if (m_job.refused(this, "firmware update"))
        return;
    m_hexLoad->show();
}

void AH_HexForm::on_btnNext_clicked()
{
    if (m_job.refused(this, "on to the connection page"))
        return;
    emit Sig_AHNextStep();
}
