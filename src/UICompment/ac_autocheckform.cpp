/*
 * Runs the wizard's end-stop check page. A 500 ms timer sends "M119" only while the machine is
 * connected, the page is visible and the streamer is idle, and setButtonStyle colours the X and Y
 * indicators. timeStart begins the poll. setConnectState(false), the page's two navigation buttons
 * and a non-spontaneous hide stop it. Homing and leaving the page are refused with the busy notice
 * while a job runs. The timer has no parent and is deleted by the destructor.
 */
#include "ac_autocheckform.h"
#include "ui_ac_autocheckform.h"

#include "Common/busynotice.h"
#include "Common/messagebox.h"
#include "Communicate/serial/jobview.h"
#include "UICompment/titlebar.h"

#include <QDebug>
#include <QHideEvent>
#include <QIcon>
#include <QTimer>

namespace {
const int kPollMs = 500;
} // namespace

// JobView::orIdle gives m_job an idle view when no job is passed, so the handlers call
// m_job->busy() without a null check.
AC_AutoCheckForm::AC_AutoCheckForm(QWidget *parent, const JobView *job)
    : QWidget(parent), ui(new Ui::AC_AutoCheckForm), m_pollTimer(new QTimer), m_job(JobView::orIdle(job))
{
    ui->setupUi(this);
    TitleBar::frame(this, ui->frameCheck);
    setWindowIcon(QIcon(QStringLiteral(":/Source/icon/logo.png")));
    // A stopped poll only resumes through another timeStart call; slotTimeOut never restarts it.
    connect(m_pollTimer, SIGNAL(timeout()), this, SLOT(slotTimeOut()));
}

AC_AutoCheckForm::~AC_AutoCheckForm()
{
    delete m_pollTimer;
    delete ui;
}

void AC_AutoCheckForm::timeStart()
{
    if (m_connected) {
        m_pollTimer->start(kPollMs);
        return;
    }
    // One notice at a time.
    if (m_noticeOpen)
        return;
    // The flag is held for as long as the notice is open, so a second timeStart in that time
    // returns instead of opening another notice.
    m_noticeOpen = true;
    MessageBox::information(nullptr, tr("提示"), tr("串口未连接，请返回上一步连接串口！"));
    m_noticeOpen = false;
}

void AC_AutoCheckForm::slotTimeOut()
{
    // A query goes out only to a connected machine on a page that is up.
    if (!m_connected || !isVisible()) {
        // Stopping here rather than skipping means a disconnect or hide that was missed elsewhere
        // still ends the poll.
        m_pollTimer->stop();
        return;
    }
    // A query would go out between the lines of the job: the poll waits for the streamer.
    if (m_job->busy())
        return;
    // Only the request goes out here; nothing in this page reads the reply.
    emit Sig_ToLaser(QStringLiteral("M119"));
}

void AC_AutoCheckForm::on_btnAutoHome_clicked()
{
    if (BusyNotice::refused(m_job->busy(), this, "homing"))
        return;
    emit Sig_ToLaser(QStringLiteral("G28 X Y"));
}

void AC_AutoCheckForm::on_btnPre_clicked()
{
    if (BusyNotice::refused(m_job->busy(), this, "back to the connection page"))
        return;
    emit Sig_AC(QStringLiteral("pre"));
    // The poll stops right after the page asks to go back, before any hide event arrives.
    m_pollTimer->stop();
}

void AC_AutoCheckForm::on_btnAutoCheck_clicked()
{
    if (BusyNotice::refused(m_job->busy(), this, "on to the laser page"))
        return;
    emit Sig_AC(QStringLiteral("next"));
    m_pollTimer->stop();
}

void AC_AutoCheckForm::hideEvent(QHideEvent *event)
{
    // A minimised page is still up; a hidden or closed one is not.
    if (!event->spontaneous())
        m_pollTimer->stop();
    QWidget::hideEvent(event);
}

void AC_AutoCheckForm::setConnectState(bool b)
{
    qDebug() << "setConnectState:" << b;
    m_connected = b;
    // A disconnect stops the poll at once; a connect does not start it, since only timeStart does.
    if (!b)
        m_pollTimer->stop();
}

void AC_AutoCheckForm::setButtonStyle(int s)
{
    qDebug() << tr("In the button style,value=%1").arg(s);
    // Any value outside 0 to 3 leaves both indicators as they were but still repaints.
    switch (s) {
    case 0:
        qDebug() << "X pressed";
        ui->btnX->setStyleSheet(QStringLiteral("QPushButton#btnX{background-color:rgb(111, 158, 77);}"));
        break;
    case 1:
        qDebug() << "Y pressed";
        ui->btnY->setStyleSheet(QStringLiteral("QPushButton#btnY{background-color:rgb(111, 158, 77);}"));
        break;
    case 2:
        qDebug() << "X open";
        ui->btnX->setStyleSheet(QStringLiteral("QPushButton#btnX{background-color:rgb(197, 97, 97);}"));
        break;
    case 3:
        qDebug() << "Y open";
        ui->btnY->setStyleSheet(QStringLiteral("QPushButton#btnY{background-color:rgb(190, 97, 97);}"));
        break;
    default:
        break;
    }
    // repaint paints at once, unlike update, which waits for the event loop.
    repaint();
}

void AC_AutoCheckForm::languageUpdate()
{
    ui->retranslateUi(this);
}
