#include "frontend.h"

#include "cpserialport.h"
#include "replyjudge.h"

#include "Common/appdir.h"
#include "Common/gnum.h"
#include "Common/messagebox.h"
#include "Common/settingnumber.h"
#include "Common/settings.h"
#include "FileProcessor/gcoder/gsendmodel.h"
#include "FileProcessor/gcoder/jobfile.h"

#include <QDebug>
#include <QLoggingCategory>

#include <atomic>

// One line per line sent or judged: off unless asked for ("pellion.stream.lines.debug=true").
Q_LOGGING_CATEGORY(lcLines, "pellion.stream.lines", QtInfoMsg)

namespace {
const QString kEnd = QStringLiteral("end");
const QString kLaserOff = QStringLiteral("M4 P0");
const QString kPark = QStringLiteral("G1 F2000 X0 Y0 ");
// True for no power line at all, or one that sets the power to 0.
bool laserOff(const QString &powerLine)
{
    if (powerLine.isEmpty())
        return true;
    bool number = false;
    const double power = powerLine.mid(4)
                             .section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty)
                             .trimmed()
                             .toDouble(&number);
    return number && power == 0;
}
} // namespace

// A job file being joined on the helper thread.
struct FrontEnd::Combine {
    QString jobPath;
    QStringList pieces;
    int passes = 1;
    std::atomic<bool> cancel{false};
    JobFile::Scan scan;
};

FrontEnd::FrontEnd(QObject *parent, CPSerialPort *serialPort)
    : QThread(parent), m_serial(serialPort), m_reader(new GSendModel)
{
    connect(this, SIGNAL(Sig_ToArduino(QString)), m_serial, SLOT(WritePort(QString)));
    connect(m_serial, SIGNAL(Sig_GetMessage(QString)), this, SLOT(readArduino(QString)));
    connect(m_serial, SIGNAL(Sig_Disconnect()), this, SLOT(serialDisconnect()));
    connect(m_serial, SIGNAL(Sig_WriteFailed()), this, SLOT(serialWriteFailed()));
}

FrontEnd::~FrontEnd()
{
    if (m_combine)
        m_combine->cancel = true;
    reapCombiner();
    quit();
    wait();
    delete m_reader;
}

void FrontEnd::run()
{
    exec();
}

bool FrontEnd::stopped() const
{
    return m_state != State::Starting && m_state != State::Streaming && m_state != State::Previewing;
}

bool FrontEnd::jobActive() const
{
    return m_state == State::Starting || m_state == State::Streaming || m_state == State::Paused;
}

bool FrontEnd::previewActive() const
{
    return m_state == State::Previewing || m_state == State::PreviewPaused;
}

void FrontEnd::send(const QString &line)
{
    emit Sig_ToArduino(line);
}

void FrontEnd::sendCurrent()
{
    if (jobActive() && m_current.startsWith(QLatin1String("M4 P")))
        m_lastPower = m_current;
    send(m_current);
}

void FrontEnd::readArduino(QString cmd)
{
    // The banner begins what a restarted board says: bytes held from before it never end.
    if (ReplyJudge::isBanner(cmd) && !m_pendingReply.isEmpty()) {
        qDebug() << "dropped before the banner" << m_pendingReply;
        m_pendingReply.clear();
    }
    m_pendingReply += cmd;
    // Every complete line is judged now; an unfinished one waits for its end, up to a limit.
    int cut = m_pendingReply.lastIndexOf(QLatin1Char('\n')) + 1;
    if (m_pendingReply.size() - cut >= ReplyJudge::kMaxPendingReply)
        cut = m_pendingReply.size();
    if (cut == 0)
        return;
    const QString text = m_pendingReply.left(cut);
    m_pendingReply.remove(0, cut);
    judge(text);
}

void FrontEnd::judge(const QString &text)
{
    switch (ReplyJudge::judge(text)) {
    case ReplyJudge::Kind::Empty:
        return;
    case ReplyJudge::Kind::Banner:
        banner();
        return;
    case ReplyJudge::Kind::EndStopReport:
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            qCDebug(lcLines) << "One line" << line;
            const int state = ReplyJudge::endStopState(line);
            if (state >= 0)
                emit Sig_EndStopState(state);
        }
        return;
    case ReplyJudge::Kind::Acknowledgement:
    case ReplyJudge::Kind::Other:
        // Every firmware line answers one sent line, also when one read brings several.
        for (const ReplyJudge::Kind answer : ReplyJudge::answers(text)) {
            if (answer == ReplyJudge::Kind::Banner)
                banner();
            else if (answer == ReplyJudge::Kind::Acknowledgement)
                acknowledge();
            else
                reject();
        }
        return;
    }
}

void FrontEnd::banner()
{
    // The board restarted: a job or preview in flight cannot go on.
    if (jobActive() || previewActive())
        abandonJob("start banner while a job runs");
    emit Sig_ConnectFaile(true);
    emit Sig_ConnectFirstFaile(true);
    MessageBox::information(nullptr, tr("Notice"), tr("Serial conected!"));
    m_serial->close();
}

void FrontEnd::acknowledge()
{
    m_rejections = 0;
    switch (m_state) {
    case State::Previewing:
        if (m_boundQueue.isEmpty()) {
            m_state = State::Idle;
            return;
        }
        m_current = m_boundQueue.dequeue();
        sendCurrent();
        return;
    case State::Starting:
        // The first line, held back at the start.
        m_state = State::Streaming;
        sendCurrent();
        return;
    case State::Streaming:
        addToSender();
        sendCurrent();
        return;
    default:
        return;
    }
}

void FrontEnd::reject()
{
    if (stopped())
        return;
    if (++m_rejections < kMaxRejections) {
        if (m_state == State::Starting)
            m_state = State::Streaming;
        sendCurrent();
        return;
    }
    // The firmware will not take the line: sending it on would keep the laser on where it is.
    const QString line = m_current.trimmed();
    qWarning() << "line rejected" << kMaxRejections << "times in a row, the job stops:" << line;
    endJob();
    m_current.clear();
    send(kLaserOff);
    send(kPark);
    emit Sig_ProcessBar(false, 0);
    MessageBox::information(
        nullptr, tr("Notice"),
        tr("The engraver rejected the line \"%1\" %2 times in a row. The job was stopped.")
            .arg(line)
            .arg(kMaxRejections));
}

void FrontEnd::addToSender()
{
    qCDebug(lcLines) << "tosend" << m_current;
    do {
        m_current = m_reader->readOneLine();
    } while (m_current.startsWith(QLatin1Char(';')));
    if (m_current == kEnd) {
        // The park is a move: it must not burn a line to the origin.
        if (!laserOff(m_lastPower))
            send(kLaserOff);
        send(kPark);
        m_state = State::Idle;
        // A resume after the end has nothing to send again.
        m_lastPower.clear();
        m_reader->reset();
        emit Sig_ProcessBar(false, 0);
    }
    if (m_current.startsWith(QLatin1String("G1")))
        emit Sig_ProcessBar(true, m_reader->getPersent());
    emit Sig_FinishPersent(uint(m_reader->getPersent()));
}

bool FrontEnd::refuseStart()
{
    if (m_state == State::Idle)
        return false;
    qWarning() << "job start refused: the streamer is" << m_state;
    emit Sig_Refused(QStringLiteral("start"), true);
    return true;
}

bool FrontEnd::refuseOverlong(const QString &file, quint64 line)
{
    if (line == 0)
        return false;
    qWarning() << "job refused: line" << line << "of" << file << "is longer than" << JobFile::kMaxLineBytes
               << "bytes";
    m_reader->reset();
    MessageBox::information(nullptr, tr("Notice"),
                            tr("The job was not started: line %1 of %2 is longer than %3 bytes, which no "
                               "engraver takes.")
                                .arg(line)
                                .arg(file)
                                .arg(JobFile::kMaxLineBytes));
    emit Sig_Refused(QStringLiteral("start"), false);
    return true;
}

void FrontEnd::startStreaming()
{
    m_state = State::Starting;
    m_lastPower.clear();
    m_rejections = 0;
    // The first command line becomes the current line; the first acknowledgement sends it.
    addToSender();
    // A file without command lines has already reported its end.
    if (m_state == State::Idle)
        return;
    send(QStringLiteral("G90"));
    send(QStringLiteral("G0 X0 Y0"));
}

void FrontEnd::slotPrint()
{
    if (refuseStart())
        return;
    m_reader->reset();
    const QString path = AppDir::file(QStringLiteral("show.gcode"));
    m_reader->SetTargetFile(path);
    if (refuseOverlong(path, m_reader->overlongLine()))
        return;
    startStreaming();
    if (jobActive())
        emit Sig_ProcessBar(true, m_reader->getPersent());
}

void FrontEnd::gcodeMode(QString path)
{
    if (refuseStart())
        return;
    m_reader->SetTargetFile(path);
    if (refuseOverlong(path, m_reader->overlongLine()))
        return;
    startStreaming();
    if (jobActive() && !path.isEmpty())
        emit Sig_ProcessBar(true, m_reader->getPersent());
}

void FrontEnd::endJob()
{
    if (m_state == State::Combining && m_combine)
        m_combine->cancel = true;
    m_state = State::Idle;
    m_rejections = 0;
    m_lastPower.clear();
    m_reader->reset();
    m_boundQueue.clear();
}

void FrontEnd::abandonJob(const char *why)
{
    qWarning().nospace() << why << ": the job ends";
    endJob();
    m_current.clear();
    emit Sig_ProcessBar(false, 0);
}

void FrontEnd::serialWriteFailed()
{
    // What reached the engraver is not what the job holds; the port gave the notice.
    if (jobActive() || previewActive())
        abandonJob("a write to the serial port failed");
}

void FrontEnd::slotStop()
{
    if (m_state == State::Starting || m_state == State::Streaming)
        m_state = State::Paused;
    else if (m_state == State::Previewing)
        m_state = State::PreviewPaused;
    send(kLaserOff);
}

void FrontEnd::slotRecov()
{
    switch (m_state) {
    case State::Combining:
        return;
    case State::Previewing:
    case State::PreviewPaused:
        m_state = State::Previewing;
        m_rejections = 0;
        sendCurrent();
        return;
    case State::Idle:
        // After a cancel the current job line goes out again and the next acknowledgement ends
        // the job; after the end of a job, or before any, there is nothing to send.
        if (m_current.isEmpty() || m_current == kEnd) {
            qDebug() << "resume: no job to resume";
            return;
        }
        break;
    default:
        break;
    }
    m_state = State::Streaming;
    m_rejections = 0;
    // The pause switched the laser off: a job resumes with its own power.
    if (!m_lastPower.isEmpty() && m_lastPower != m_current)
        send(m_lastPower);
    sendCurrent();
}

void FrontEnd::slotCancle()
{
    // A preview leaves nothing to resume; a job its current line.
    if (previewActive())
        m_current.clear();
    endJob();
    send(kLaserOff);
    send(kPark);
}

void FrontEnd::attach()
{
    if (m_link != Link::Detached)
        return;
    connect(m_serial, SIGNAL(Sig_GetMessage(QString)), this, SLOT(readArduino(QString)),
            Qt::UniqueConnection);
    connect(m_serial, SIGNAL(Sig_Disconnect()), this, SLOT(serialDisconnect()), Qt::UniqueConnection);
    connect(m_serial, SIGNAL(Sig_WriteFailed()), this, SLOT(serialWriteFailed()), Qt::UniqueConnection);
}

void FrontEnd::slotUIWrite(QString line)
{
    if (line != QLatin1String("disconnect")) {
        send(line);
        return;
    }
    QObject::disconnect(m_serial, nullptr, nullptr, nullptr);
    m_link = Link::Detached;
    m_pendingReply.clear();
}

void FrontEnd::slotConnectPort(QString m)
{
    if (m != QLatin1String("show"))
        return;
    attach();
    m_link = Link::Engaged;
    m_serial->show();
}

void FrontEnd::slotSerialConnect(QString m)
{
    attach();
    m_serial->ConnectPort(m);
    m_link = Link::Engaged;
    qDebug() << "Now in the serial connect slot";
}

void FrontEnd::serialDisconnect()
{
    m_pendingReply.clear();
    emit Sig_ConnectFaile(false);
}

void FrontEnd::slotCombineFile(QStringList fileList)
{
    if (refuseStart())
        return;
    m_reader->reset();
    const QString material =
        Settings::value(QStringLiteral("Config.ini"), QStringLiteral("laser"), QStringLiteral("material"))
            .toString();
    const int times = SettingNumber::whole(
        Settings::value(QStringLiteral("material.ini"), material, QStringLiteral("times")));
    qDebug() << tr("material=%2 times=%1").arg(m_times).arg(material);
    const QString kind =
        Settings::value(QStringLiteral("Config.ini"), QStringLiteral("laser"), QStringLiteral("kPrint"))
            .toString();
    m_times = JobFile::passCount(fileList, kind, times, m_times);

    // An earlier join that was cancelled stops within one block.
    reapCombiner();
    auto combine = std::make_shared<Combine>();
    combine->jobPath = AppDir::file(QStringLiteral("show.gcode"));
    combine->pieces = fileList;
    combine->passes = m_times;
    m_combine = combine;
    m_state = State::Combining;
    m_combiner = QThread::create([combine]() {
        combine->scan = JobFile::join(combine->jobPath, combine->pieces, combine->passes, &combine->cancel);
        if (combine->scan.ok)
            JobFile::removeMadePieces(combine->pieces);
    });
    connect(m_combiner, &QThread::finished, this, [this, combine]() { combineFinished(combine); });
    m_combiner->start();
}

void FrontEnd::reapCombiner()
{
    if (!m_combiner)
        return;
    m_combiner->wait();
    delete m_combiner;
    m_combiner = nullptr;
    m_combine.reset();
}

void FrontEnd::combineFinished(const std::shared_ptr<Combine> &combine)
{
    if (combine != m_combine)
        return;
    reapCombiner();
    if (m_state != State::Combining)
        return; // cancelled
    m_state = State::Idle;
    if (refuseOverlong(combine->scan.overlongFile, combine->scan.overlongLine))
        return;
    if (!combine->scan.unreadableFile.isEmpty()) {
        // The pieces stay, so the job can be tried again.
        MessageBox::information(
            nullptr, tr("Notice"),
            tr("The job was not started: the piece %1 cannot be read.").arg(combine->scan.unreadableFile));
        emit Sig_Refused(QStringLiteral("start"), false);
        return;
    }
    if (!combine->scan.ok) {
        // Nothing is started and the pieces stay, so the job can be tried again.
        MessageBox::information(nullptr, QStringLiteral("Notice"), QStringLiteral("Can not show!"));
        emit Sig_Refused(QStringLiteral("start"), false);
        return;
    }
    if (combine->scan.gLines == 0) {
        // No pass, or pieces without a line: streaming it would only park the head.
        qWarning() << "job refused: it burns nothing, passes" << combine->passes << "pieces"
                   << combine->pieces;
        MessageBox::information(
            nullptr, tr("Notice"),
            tr("The job was not started: it has nothing to engrave (no pass or no line)."));
        emit Sig_Refused(QStringLiteral("start"), false);
        return;
    }
    m_reader->reset();
    m_reader->SetTargetFile(combine->jobPath, combine->scan.gLines);
    startStreaming();
    if (jobActive())
        emit Sig_ProcessBar(true, m_reader->getPersent());
}

void FrontEnd::slotDrawBounding(QRectF rect)
{
    qDebug() << "Here we get the bounding command";
    if (jobActive() || m_state == State::Combining) {
        // Its lines would go out between the job's, with the weak beam on.
        qWarning() << "preview refused: a job runs";
        emit Sig_Refused(QStringLiteral("preview"), true);
        return;
    }
    if (engaged()) {
        genBounding(rect);
        m_state = State::Previewing;
        m_rejections = 0;
    }
    send(kLaserOff);
}

void FrontEnd::genBounding(QRectF rect)
{
    if (jobActive() || m_state == State::Combining)
        return;
    if (m_state == State::Idle)
        m_state = State::PreviewPaused;
    const double x0 = rect.x() * 0.1;
    const double y0 = rect.y() * 0.1;
    const double x1 = x0 + rect.width() * 0.1;
    const double y1 = y0 + rect.height() * 0.1;
    const auto point = [](const QString &pattern, double x, double y) {
        return pattern.arg(GNum::printfG(x), GNum::printfG(y));
    };
    m_boundQueue.enqueue(tr("G90 \n"));
    m_boundQueue.enqueue(tr("M4 P0 \n"));
    for (int circuit = 0; circuit < 2; ++circuit) {
        const QStringList lines{point(tr("G0 X%1 Y%2 F3000\n"), x0, y0),  tr("M4 P30 \n"),
                                point(tr("G1 X%1 Y%2 F3000 \n"), x1, y0), point(tr("G1 X%1 Y%2 \n"), x1, y1),
                                point(tr("G1 X%1 Y%2 \n"), x0, y1),       point(tr("G1 X%1 Y%2 \n"), x0, y0)};
        for (const QString &line : lines) {
            qCDebug(lcLines) << line;
            m_boundQueue.enqueue(line);
        }
    }
    m_boundQueue.enqueue(tr("M4 P0 \n"));
    m_boundQueue.enqueue(tr("G1 F2000 X0 Y0 \n"));
}

void FrontEnd::setBounding(QQueue<QString> a, bool bounddraws)
{
    if (jobActive() || m_state == State::Combining)
        return;
    m_boundQueue = a;
    if (bounddraws && m_state == State::Idle)
        m_state = State::PreviewPaused;
    else if (!bounddraws)
        m_state = State::Idle;
}

void FrontEnd::resetBounding()
{
    m_boundQueue.clear();
    if (previewActive())
        m_state = State::Idle;
}
