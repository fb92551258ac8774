// Job control of the main window: Start, pause, resume, cancel, the preview, the progress of a
// running job, command lines to the machine and the interlock that keeps the canvas and the head
// still while a job runs. The job's state is the streamer's: this window asks its view of it
// and follows its changes (slotJobChanged).
#include "qcptitle.h"

#include "Common/busynotice.h"
#include "Common/messagebox.h"
#include "Communicate/serial/jobview.h"
#include "FileProcessor/gcoder/jobfile.h"
#include "UICompment/ba_easyform.h"
#include "UICompment/bb_easynform.h"
#include "UICompment/bc_expertform.h"
#include "UICompment/hexloadform.h"
#include "UICompment/renderarea/bd_viewform.h"
#include "UICompment/renderarea/postionform.h"
#include "UICompment/renderarea/textform.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QLoggingCategory>

// One line per progress report: off unless asked for ("pellion.progress.reports.debug=true").
Q_LOGGING_CATEGORY(lcProgress, "pellion.progress.reports", QtInfoMsg)

bool QCPTitle::busy() const
{
    return jobState.busy(m_view->isPreparing());
}

bool QCPTitle::refusedWhileBusy(const char *what)
{
    return BusyNotice::refused(busy(), this, what);
}

void QCPTitle::setStartLook(bool start)
{
    m_easyn->setButtonIcon(start);
    m_expert->setButtonIcon(start);
}

void QCPTitle::endJob()
{
    m_refusedPieces.clear();
    m_view->setShow(false, 0);
}

void QCPTitle::slotJobChanged()
{
    const JobView &job = jobState.view();
    qDebug() << "job state" << jobState.state() << "(streamer" << job.state() << "for" << job.owner() << ")";
    setStartLook(jobState.state() != JobState::Printing);
    // Every change to idle ends a job or preview.
    if (!job.busy())
        endJob();
    if (m_startKind >= 0 && job.ownedBy(JobLifecycle::Origin::MainWindow) && jobState.preparing()) {
        // The streamer took this window's Start: the canvas prepares the pieces.
        const int kind = m_startKind;
        m_startKind = -1;
        m_view->setShow(false, 0);
        if (kind == 1)
            m_view->getCarveFile();
        else
            m_view->getCuttingFile();
    }
}

void QCPTitle::slotJobStopped(int why, QString detail, quint64 percent, quint64 lines, int owner)
{
    if (JobLifecycle::Origin(owner) != JobLifecycle::Origin::MainWindow)
        return;
    MessageBox::information(this, tr("提示"), JobState::stopNotice(why, detail, percent, lines));
}

void QCPTitle::slotPrint()
{
    switch (jobState.start(fileLoaded, serialConnected)) {
    case JobState::Start::Refused:
        MessageBox::information(this, tr("注意"), tr("未加载文件或未连接串口！"));
        return;
    case JobState::Start::Resume:
        emit Sig_Recover();
        return;
    case JobState::Start::Ignored:
        return;
    case JobState::Start::Begin:
        break;
    }
    if (refusedWhileBusy("start"))
        return;
    const int kind = m_view->printKind;
    if (kind == 1) {
        qDebug() << tr("灰度打印测试");
        if (!rasterOk) {
            MessageBox::information(this, tr("提示"), tr("SVG矢量图无法进行灰度雕刻！"));
            return;
        }
    } else if (kind != 0) {
        return;
    }
    // The streamer holds the job from now on: a pause, a cancel or the end of the link reach
    // it whatever step the job is at. Once it has taken the job, the pieces are asked for
    // (slotJobChanged); a refusal drops the Start (slotRefused).
    m_startKind = kind;
    emit Sig_Prepare();
}

void QCPTitle::slotStop()
{
    if (jobState.state() != JobState::Printing)
        return;
    emit Sig_Stop();
}

void QCPTitle::slotCancle()
{
    emit Sig_Cancle();
}

void QCPTitle::slotBDCombineFile(QStringList fileList)
{
    if (!jobState.preparing()) {
        // The job was cancelled, or its link lost, while its pieces were prepared.
        qWarning() << "piece list of a cancelled job dropped:" << fileList;
        return;
    }
    if (!m_refusedPieces.isEmpty()) {
        // A job without some of its items would burn something else than the canvas shows.
        const QString reasons = m_refusedPieces.join(QLatin1Char('\n'));
        JobFile::removeMadePieces(fileList);
        emit Sig_Withdraw();
        MessageBox::information(this, tr("提示"), tr("无法生成加工文件，雕刻未开始：\n%1").arg(reasons));
        return;
    }
    // Paused while they were prepared: the streamer keeps the job paused.
    emit Sig_BDCombineFile(fileList);
}

void QCPTitle::slotPrintGcode(QString file)
{
    if (file.isEmpty())
        return;
    if (!serialConnected) {
        MessageBox::information(this, tr("注意"), tr("未加载文件或未连接串口！"));
        return;
    }
    if (refusedWhileBusy("G-code file"))
        return;
    m_view->setShow(false, 0);
    emit Sig_PrintGcode(QStringList{file});
}

void QCPTitle::slotPieceRefused(QString piece, QString reason)
{
    if (jobState.preparing())
        m_refusedPieces.append(reason);
    else
        qWarning() << "refusal of a piece outside a job preparation:" << piece;
}

void QCPTitle::slotProcessBar(bool running, qulonglong percent)
{
    qCDebug(lcProgress) << "finish persent:" << percent;
    if (percent != 0 || running) {
        // A report after the job ended, or of a job this window did not start, shows nothing.
        if (!jobState.idle() && jobState.view().ownedBy(JobLifecycle::Origin::MainWindow))
            m_view->setShow(true, uint(percent));
        return;
    }
    // The end of a job: the streamer parks the head once more.
    emit Sig_Cancle();
}

void QCPTitle::slotRefused(QString request, int why, int origin, QString detail, quint64 line)
{
    if (JobLifecycle::Origin(origin) != JobLifecycle::Origin::MainWindow)
        return;
    qWarning() << request << "refused by the streamer:" << JobLifecycle::Refusal(why) << detail;
    m_startKind = -1;
    JobState::showRefusal(this, why, detail, line);
}

void QCPTitle::slotConnectFaile(bool connected)
{
    // A job in flight when the port went is ended by the streamer, which reports it.
    serialConnected = connected;
}

void QCPTitle::slotPreview()
{
    if (!fileLoaded) {
        MessageBox::information(this, tr("注意"), tr("未加载文件！"));
        return;
    }
    if (refusedWhileBusy("preview"))
        return;
    const QRectF bounding = m_view->getBounding();
    if (bounding.isEmpty()) {
        // An empty rectangle would drive the head to the far corner.
        qWarning() << "preview of an empty canvas refused";
        MessageBox::information(this, tr("注意"), tr("未加载文件！"));
        return;
    }
    emit Sig_Bounding(bounding);
}

void QCPTitle::slotCutting()
{
    m_view->setPrintKind(0);
}

void QCPTitle::slotCarve()
{
    m_view->setPrintKind(1);
}

void QCPTitle::sendLine(const QString &line)
{
    if (!jobState.lineAllowed(line, m_view->isPreparing())) {
        refusedWhileBusy("command line");
        return;
    }
    emit Sig_ToLaser(line);
}

void QCPTitle::slotJog(QStringList lines)
{
    // Checked once: a relative-mode line never goes out without its move, nor a move alone.
    if (refusedWhileBusy("jog"))
        return;
    for (const QString &line : lines)
        emit Sig_ToLaser(line);
}

void QCPTitle::slotToLaser(QString line)
{
    sendLine(line);
}

void QCPTitle::slotLaserOn(QString line)
{
    sendLine(line);
}

void QCPTitle::slotShowPos(QRectF rect)
{
    m_postionForm->setUIElement(rect);
    m_postionForm->show();
}

void QCPTitle::slotSetHW(QPointF size)
{
    if (!refusedWhileBusy("resize"))
        m_view->slotSetHW(size);
}

void QCPTitle::slotBA(QString word)
{
    if (word == QLatin1String("next")) {
        m_easy->hide();
        m_easyn->show();
    } else if (word == QLatin1String("backhome")) {
        // The guide page leads into the wizard, whose pages reach the machine.
        if (!refusedWhileBusy("back home"))
            emit Sig_MWin(QStringLiteral("backhome"));
    } else if (word == QLatin1String("showpannel")) {
        showJogPanel();
    } else if (word == QLatin1String("showtext")) {
        m_textForm->show();
    } else if (word == QLatin1String("sethome")) {
        sendLine(QStringLiteral("G92 X0 Y0"));
    }
}

void QCPTitle::slotBB(QString word)
{
    if (word == QLatin1String("pre")) {
        m_easyn->hide();
        m_easy->show();
    } else if (word == QLatin1String("showpannel")) {
        showJogPanel();
    }
}

void QCPTitle::slotBD(QString word)
{
    if (word == QLatin1String("showpannel"))
        showJogPanel();
}

bool QCPTitle::eventFilter(QObject *watched, QEvent *event)
{
    // The canvas menu turns the picture: not while a job runs.
    if (watched == m_view && event->type() == QEvent::ContextMenu && refusedWhileBusy("rotation"))
        return true;
    return QWidget::eventFilter(watched, event);
}

void QCPTitle::slotAboutToQuit()
{
    // The streamer knows every road that may have left the laser on: this window's jobs, the
    // wizard's test job, the beam test, a typed line.
    emit Sig_Quit();
}
