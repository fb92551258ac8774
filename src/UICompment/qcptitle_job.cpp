// Job control of the main window: Start, pause, resume, cancel, the preview, the progress of a
// running job, command lines to the machine and the interlock that keeps the canvas and the head
// still while a job runs.
#include "qcptitle.h"

#include "Common/messagebox.h"
#include "FileProcessor/gcoder/jobfile.h"
#include "UICompment/ba_easyform.h"
#include "UICompment/bb_easynform.h"
#include "UICompment/bc_expertform.h"
#include "UICompment/renderarea/bd_viewform.h"
#include "UICompment/renderarea/postionform.h"
#include "UICompment/renderarea/textform.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QLoggingCategory>
#include <QSerialPort>

// One line per progress report: off unless asked for ("pellion.progress.reports.debug=true").
Q_LOGGING_CATEGORY(lcProgress, "pellion.progress.reports", QtInfoMsg)

namespace {

// Serial ports that are open anywhere in the application.
QList<QSerialPort *> openPorts()
{
    QList<QSerialPort *> ports;
    for (QWidget *window : QApplication::topLevelWidgets())
        for (QSerialPort *port : window->findChildren<QSerialPort *>())
            if (port->isOpen())
                ports.append(port);
    return ports;
}

// Waits until what was written to the ports has reached the system, at most a second each.
void drainPorts(const QList<QSerialPort *> &ports)
{
    for (QSerialPort *port : ports) {
        port->flush();
        while (port->isOpen() && port->bytesToWrite() > 0)
            if (!port->waitForBytesWritten(1000))
                break;
    }
}

} // namespace

bool QCPTitle::busy() const
{
    return jobState.busy(m_view->isPreparing());
}

bool QCPTitle::refusedWhileBusy(const char *what)
{
    if (!busy())
        return false;
    qWarning() << "job running, refused:" << what;
    MessageBox::information(this, tr("注意"), tr("雕刻进行中，请先停止当前任务！"));
    return true;
}

bool QCPTitle::holdUpload(const QString &path)
{
    if (!busy() && !m_opening)
        return false;
    qDebug() << "upload held until the job ends:" << path;
    jobState.holdUpload(path);
    return true;
}

void QCPTitle::addPicture(const QString &path)
{
    slotAddFont(path);
}

void QCPTitle::setStartLook(bool start)
{
    m_easyn->setButtonIcon(start);
    m_expert->setButtonIcon(start);
}

void QCPTitle::endJob()
{
    m_refusedPieces.clear();
    m_startPending = false;
    m_view->setShow(false, 0);
    setStartLook(true);
    jobState.reset();
    m_awaitingPieces = false;
    m_view->setJobRunning(!jobState.idle());
}

void QCPTitle::addHeldUploads()
{
    if (busy())
        return;
    for (const QString &path : jobState.takeUploads())
        addPicture(path);
}

void QCPTitle::clearLostJob()
{
    if (!m_lostJob)
        return;
    m_lostJob = false;
    // The streamer still holds the job whose port vanished: it must not go on with the next
    // acknowledgement.
    emit Sig_Cancle();
}

void QCPTitle::slotPrint()
{
    switch (jobState.start(fileLoaded, serialConnected)) {
    case JobState::Start::Refused:
        MessageBox::information(this, tr("注意"), tr("未加载文件或未连接串口！"));
        return;
    case JobState::Start::Resume:
        emit Sig_Recover();
        setStartLook(false);
        jobState.begin();
        return;
    case JobState::Start::Ignored:
        return;
    case JobState::Start::Begin:
        break;
    }
    if (m_view->isPreparing()) {
        refusedWhileBusy("start");
        return;
    }
    clearLostJob();
    const int kind = m_view->printKind;
    if (kind == 1) {
        qDebug() << tr("灰度打印测试");
        if (!rasterOk) {
            MessageBox::information(this, tr("提示"), tr("SVG矢量图无法进行灰度雕刻！"));
            return;
        }
        m_awaitingPieces = true;
        m_view->getCarveFile();
    } else if (kind == 0) {
        m_awaitingPieces = true;
        m_view->getCuttingFile();
    } else {
        return;
    }
    setStartLook(false);
    m_view->setShow(false, 0);
    jobState.begin();
    m_view->setJobRunning(!jobState.idle());
}

void QCPTitle::slotStop()
{
    if (!jobState.pause())
        return;
    emit Sig_Stop();
    setStartLook(true);
}

void QCPTitle::slotCancle()
{
    emit Sig_Cancle();
    m_lostJob = false;
    endJob();
    addHeldUploads();
}

void QCPTitle::slotBDCombineFile(QStringList fileList)
{
    if (!m_awaitingPieces) {
        // The job was cancelled while its pieces were prepared.
        qWarning() << "piece list of a cancelled job dropped:" << fileList;
        return;
    }
    m_awaitingPieces = false;
    if (!m_refusedPieces.isEmpty()) {
        // A job without some of its items would burn something else than the canvas shows.
        const QString reasons = m_refusedPieces.join(QLatin1Char('\n'));
        m_refusedPieces.clear();
        JobFile::removeMadePieces(fileList);
        endJob();
        MessageBox::information(this, tr("提示"), tr("无法生成加工文件，雕刻未开始：\n%1").arg(reasons));
        addHeldUploads();
        return;
    }
    m_startPending = true;
    emit Sig_BDCombineFile(fileList);
    // Paused before the pieces were back: the job starts paused.
    if (jobState.state() == JobState::Paused)
        emit Sig_Stop();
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
    clearLostJob();
    setStartLook(false);
    m_view->setShow(false, 0);
    jobState.begin();
    m_view->setJobRunning(!jobState.idle());
    m_startPending = true;
    emit Sig_PrintGcode(QStringList{file});
}

void QCPTitle::slotPieceRefused(QString piece, QString reason)
{
    if (m_awaitingPieces)
        m_refusedPieces.append(reason);
    else
        qWarning() << "refusal of a piece outside a job preparation:" << piece;
}

void QCPTitle::slotProcessBar(bool running, qulonglong percent)
{
    m_startPending = false;
    qCDebug(lcProgress) << "finish persent:" << percent;
    if (percent != 0 || running) {
        // A report after the job ended, or of a job this window did not start, shows nothing.
        if (!jobState.idle())
            m_view->setShow(true, uint(percent));
        return;
    }
    endJob();
    emit Sig_Cancle();
    addHeldUploads();
}

void QCPTitle::slotRefused(QString request, bool busy)
{
    if (request != QLatin1String("start") || !m_startPending)
        return;
    // Nothing runs: without this the window would stay "printing" with the canvas locked.
    qWarning() << "job start refused by the streamer";
    endJob();
    if (busy)
        MessageBox::information(this, tr("注意"), tr("雕刻进行中，请先停止当前任务！"));
    addHeldUploads();
}

void QCPTitle::slotConnectFaile(bool connected)
{
    serialConnected = connected;
    if (connected) {
        clearLostJob();
        return;
    }
    if (jobState.idle())
        return;
    // The port closed or vanished during the job: the job is over here, and the streamer is told
    // before the next line goes out.
    qWarning() << "serial port lost during a job";
    m_lostJob = true;
    endJob();
    MessageBox::information(this, tr("提示"), tr("串口已断开，雕刻已停止！"));
    addHeldUploads();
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
    clearLostJob();
    jobState.notePreview();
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
    clearLostJob();
    jobState.noteLine(line);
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
    if (!jobState.laserMayBeOn())
        return;
    const QList<QSerialPort *> ports = openPorts();
    if (ports.isEmpty())
        return;
    qWarning() << "switching the laser off before quitting";
    emit Sig_Cancle();
    emit Sig_ToLaser(QStringLiteral("M4 P0"));
    drainPorts(ports);
}
