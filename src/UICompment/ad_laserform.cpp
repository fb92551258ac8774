#include "ad_laserform.h"
#include "ui_ad_laserform.h"

#include "Common/busynotice.h"
#include "Communicate/serial/jobview.h"
#include "UICompment/titlebar.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QHideEvent>
#include <QIcon>

namespace {
const QString kFocusOn = QStringLiteral("M4 P25");
const QString kBeamOff = QStringLiteral("M4 P0");
// How long the quitting application keeps its events running so the line leaves the port.
const int kOffLineMs = 200;
} // namespace

AD_LaserForm::AD_LaserForm(QWidget *parent, const JobView *job)
    : QWidget(parent), ui(new Ui::AD_LaserForm), m_job(JobView::orIdle(job))
{
    ui->setupUi(this);
    TitleBar::frame(this, ui->frameLaser);
    setWindowIcon(QIcon(QStringLiteral(":/Source/icon/logo.png")));
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), SIGNAL(aboutToQuit()), this, SLOT(slotQuit()));
}

AD_LaserForm::~AD_LaserForm()
{
    delete ui;
}

void AD_LaserForm::languageUpdate()
{
    ui->retranslateUi(this);
}

void AD_LaserForm::on_btnLaser_clicked()
{
    // Switching the beam off is never refused.
    if (!m_laserOn && BusyNotice::refused(m_job->busy(), this, "focus beam"))
        return;
    m_laserOn = !m_laserOn;
    emit Sig_ToLaser(m_laserOn ? kFocusOn : kBeamOff);
}

void AD_LaserForm::on_btnPre_clicked()
{
    if (BusyNotice::refused(m_job->busy(), this, "back to the end-stop page"))
        return;
    emit Sig_AD(QStringLiteral("pre"));
}

void AD_LaserForm::on_btnNext_clicked()
{
    emit Sig_AD(QStringLiteral("next"));
}

void AD_LaserForm::beamOff()
{
    m_laserOn = false;
    emit Sig_ToLaser(kBeamOff);
}

void AD_LaserForm::hideEvent(QHideEvent *event)
{
    // A minimised page is still up; a hidden or closed one is left.
    if (!event->spontaneous() && m_laserOn) {
        qDebug() << "laser page left with the focus beam on: switched off";
        beamOff();
    }
    QWidget::hideEvent(event);
}

void AD_LaserForm::slotQuit()
{
    if (!m_laserOn)
        return;
    beamOff();
    // The event loop has ended; the serial port writes only from events.
    const QDeadlineTimer deadline(kOffLineMs);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}
