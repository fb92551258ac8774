/*
 * Holds the wizard's firmware page, which creates its own HexLoadForm, hands it the job view and
 * language changes, and deletes it with itself. Both buttons are refused with the busy notice
 * while a job runs.
 */
#include "ah_hexform.h"
#include "ui_ah_hexform.h"

#include "Common/busynotice.h"
#include "Communicate/serial/jobview.h"
#include "UICompment/hexloadform.h"
#include "UICompment/titlebar.h"

#include <QIcon>

AH_HexForm::AH_HexForm(QWidget *parent, const JobView *job)
    : QWidget(parent), ui(new Ui::AH_HexForm), m_hexLoad(nullptr), m_job(JobView::orIdle(job))
{
    ui->setupUi(this);
    // The flashing window has no parent, so it opens as a separate window and the destructor
    // deletes it by hand.
    m_hexLoad = new HexLoadForm(nullptr, m_job);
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

void AH_HexForm::on_btnHex_clicked()
{
    if (BusyNotice::refused(m_job->busy(), this, "firmware update"))
        return;
    m_hexLoad->show();
}

void AH_HexForm::on_btnNext_clicked()
{
    if (BusyNotice::refused(m_job->busy(), this, "on to the connection page"))
        return;
    emit Sig_AHNextStep();
}
