#include "frontend.h"

#include "cpserialport.h"
#include "replyjudge.h"

#include "Common/appdir.h"
#include "Common/failurereport.h"
#include "Common/gnum.h"
#include "Common/materiallaser.h"
#include "Common/messagebox.h"
#include "Common/sceneunits.h"
#include "Common/settings.h"
#include "Common/workfiles.h"
#include "FileProcessor/gcoder/gsendmodel.h"
#include "FileProcessor/gcoder/jobfile.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>

// One line per line sent or judged: off unless asked for ("pellion.stream.lines.debug=true").
Q_LOGGING_CATEGORY(lcLines, "pellion.stream.lines", QtInfoMsg)

namespace {
const QString kEnd = QStringLiteral("end");
const QString kLaserOff = QStringLiteral("M4 P0");
const QString kPark = QStringLiteral("G1 F2000 X0 Y0 ");
const int kWatchTickMs = 200;

using GCodeMotion::isLaserOff;
using GCodeMotion::isPowerLine;
using GCodeMotion::leavesLaserOff;

LinePacer::Clock steadyClock()
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer]() { return timer->elapsed(); };
}

using S = FrontEnd::State;
using V = FrontEnd::Verdict;
constexpr FrontEnd::Transition go(S to)
{
    return {V::Go, to};
}
constexpr FrontEnd::Transition refuse(S here)
{
    return {V::Refuse, here};
}
constexpr FrontEnd::Transition ignore(S here)
{
    return {V::Ignore, here};
}

// What each request does in each state; columns in the order of FrontEnd::Request:
// Prepare, Combine, Stream, Pause, Resume, Cancel, Preview, Withdraw.
// A start of any kind and a preview are refused while anything else runs, is paused or is
// prepared; a pause holds whatever runs; a resume goes back to what was paused; a cancel
// always ends in Idle.
constexpr FrontEnd::Transition kTable[FrontEnd::kStateCount][FrontEnd::kRequestCount] = {
    /* Idle */ {go(S::Preparing), go(S::Combining), go(S::Starting), ignore(S::Idle), ignore(S::Idle),
                go(S::Idle), go(S::Previewing), ignore(S::Idle)},
    /* Preparing */
    {refuse(S::Preparing), go(S::Combining), refuse(S::Preparing), go(S::PreparingPaused),
     ignore(S::Preparing), go(S::Idle), refuse(S::Preparing), go(S::Idle)},
    /* PreparingPaused */
    {refuse(S::PreparingPaused), go(S::CombiningPaused), refuse(S::PreparingPaused),
     ignore(S::PreparingPaused), go(S::Preparing), go(S::Idle), refuse(S::PreparingPaused), go(S::Idle)},
    /* Combining */
    {refuse(S::Combining), refuse(S::Combining), refuse(S::Combining), go(S::CombiningPaused),
     ignore(S::Combining), go(S::Idle), refuse(S::Combining), ignore(S::Combining)},
    /* CombiningPaused */
    {refuse(S::CombiningPaused), refuse(S::CombiningPaused), refuse(S::CombiningPaused),
     ignore(S::CombiningPaused), go(S::Combining), go(S::Idle), refuse(S::CombiningPaused),
     ignore(S::CombiningPaused)},
    /* Starting */
    {refuse(S::Starting), refuse(S::Starting), refuse(S::Starting), go(S::Paused), ignore(S::Starting),
     go(S::Idle), refuse(S::Starting), ignore(S::Starting)},
    /* Streaming */
    {refuse(S::Streaming), refuse(S::Streaming), refuse(S::Streaming), go(S::Paused), ignore(S::Streaming),
     go(S::Idle), refuse(S::Streaming), ignore(S::Streaming)},
    /* Paused */
    {refuse(S::Paused), refuse(S::Paused), refuse(S::Paused), ignore(S::Paused), go(S::Streaming),
     go(S::Idle), refuse(S::Paused), ignore(S::Paused)},
    /* Previewing: a second preview request appends its circuits */
    {refuse(S::Previewing), refuse(S::Previewing), refuse(S::Previewing), go(S::PreviewPaused),
     ignore(S::Previewing), go(S::Idle), go(S::Previewing), ignore(S::Previewing)},
    /* PreviewPaused */
    {refuse(S::PreviewPaused), refuse(S::PreviewPaused), refuse(S::PreviewPaused), ignore(S::PreviewPaused),
     go(S::Previewing), go(S::Idle), go(S::Previewing), ignore(S::PreviewPaused)},
};

// What each event does in each state; columns in the order of FrontEnd::Event:
// Joined, Refused, FirstLine, Finished, Stopped, PreviewHeld, PreviewDropped.
// A job or preview that stops for any reason ends in Idle; a job file joined during a pause
// waits for Resume.
constexpr FrontEnd::Transition kEvents[FrontEnd::kStateCount][FrontEnd::kEventCount] = {
    /* Idle */ {ignore(S::Idle), ignore(S::Idle), ignore(S::Idle), ignore(S::Idle), ignore(S::Idle),
                go(S::PreviewPaused), ignore(S::Idle)},
    /* Preparing */
    {ignore(S::Preparing), ignore(S::Preparing), ignore(S::Preparing), ignore(S::Preparing), go(S::Idle),
     ignore(S::Preparing), ignore(S::Preparing)},
    /* PreparingPaused */
    {ignore(S::PreparingPaused), ignore(S::PreparingPaused), ignore(S::PreparingPaused),
     ignore(S::PreparingPaused), go(S::Idle), ignore(S::PreparingPaused), ignore(S::PreparingPaused)},
    /* Combining */
    {go(S::Starting), go(S::Idle), ignore(S::Combining), ignore(S::Combining), go(S::Idle),
     ignore(S::Combining), ignore(S::Combining)},
    /* CombiningPaused */
    {ignore(S::CombiningPaused), go(S::Idle), ignore(S::CombiningPaused), ignore(S::CombiningPaused),
     go(S::Idle), ignore(S::CombiningPaused), ignore(S::CombiningPaused)},
    /* Starting: a file without command lines finishes at once */
    {ignore(S::Starting), go(S::Idle), go(S::Streaming), go(S::Idle), go(S::Idle), ignore(S::Starting),
     ignore(S::Starting)},
    /* Streaming */
    {ignore(S::Streaming), ignore(S::Streaming), ignore(S::Streaming), go(S::Idle), go(S::Idle),
     ignore(S::Streaming), ignore(S::Streaming)},
    /* Paused: a resume after the last line finishes */
    {ignore(S::Paused), ignore(S::Paused), ignore(S::Paused), go(S::Idle), go(S::Idle), ignore(S::Paused),
     ignore(S::Paused)},
    /* Previewing */
    {ignore(S::Previewing), ignore(S::Previewing), ignore(S::Previewing), go(S::Idle), go(S::Idle),
     ignore(S::Previewing), go(S::Idle)},
    /* PreviewPaused */
    {ignore(S::PreviewPaused), ignore(S::PreviewPaused), ignore(S::PreviewPaused), ignore(S::PreviewPaused),
     go(S::Idle), ignore(S::PreviewPaused), go(S::Idle)},
};
} // namespace

// A job file being joined on the helper thread.
struct FrontEnd::Combine {
    QString jobPath;
    QStringList pieces;
    int passes = 1;
    std::atomic<bool> cancel{false};
    JobFile::Scan scan;
};

FrontEnd::Transition FrontEnd::transitionOf(State from, Request request)
{
    return kTable[int(from)][int(request)];
}

FrontEnd::Transition FrontEnd::transitionOf(State from, Event event)
{
    return kEvents[int(from)][int(event)];
}

bool FrontEnd::happen(Event event)
{
    const Transition t = transitionOf(m_state, event);
    if (t.verdict != Verdict::Go)
        return false;
    setState(t.to);
    return true;
}

FrontEnd::FrontEnd(QObject *parent, CPSerialPort *serialPort)
    : QThread(parent), m_serial(serialPort), m_reader(new GSendModel), m_pacer(steadyClock()),
      m_watchTimer(new QTimer(this)), m_quietTimer(new QTimer(this))
{
    connect(this, SIGNAL(Sig_ToArduino(QString)), m_serial, SLOT(WritePort(QString)));
    connect(m_serial, SIGNAL(Sig_GetMessage(QString)), this, SLOT(readArduino(QString)));
    connect(m_serial, SIGNAL(Sig_Disconnect()), this, SLOT(serialDisconnect()));
    connect(m_serial, SIGNAL(Sig_WriteFailed()), this, SLOT(serialWriteFailed()));
    m_watchTimer->setInterval(kWatchTickMs);
    connect(m_watchTimer, &QTimer::timeout, this, [this]() { watch(); });
    m_quietTimer->setSingleShot(true);
    connect(m_quietTimer, &QTimer::timeout, this, [this]() {
        if (m_pacer.checkQuiet())
            pump();
        else
            armQuiet();
    });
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

bool FrontEnd::laserMayBeOn() const
{
    return m_beamOn || jobActive() || previewActive();
}

void FrontEnd::setWatchdog(double factor, int slackMs)
{
    m_watchFactor = factor;
    m_watchSlackMs = slackMs;
}

void FrontEnd::setClock(LinePacer::Clock clock)
{
    m_pacer.setClock(std::move(clock));
    // Time passes by tick() alone now.
    m_stepped = true;
    m_watchTimer->stop();
    m_quietTimer->stop();
}

void FrontEnd::tick()
{
    watch();
    if (m_pacer.checkQuiet())
        pump();
}

bool FrontEnd::transition(Request request, const char *what, Origin origin)
{
    Transition t = transitionOf(m_state, request);
    // A window's start or preview does not join a job that another window owns.
    const bool begins = request == Request::Prepare || request == Request::Combine ||
                        request == Request::Stream || request == Request::Preview;
    if (t.verdict == Verdict::Go && begins && m_state != State::Idle && origin != Origin::None &&
        m_owner != Origin::None && origin != m_owner)
        t.verdict = Verdict::Refuse;
    switch (t.verdict) {
    case Verdict::Refuse: {
        qWarning() << what << "refused: the streamer is" << m_state << "for" << m_owner << ", asked by"
                   << origin;
        const bool preview = request == Request::Preview;
        emit Sig_Refused(preview ? QStringLiteral("preview") : QStringLiteral("start"), int(Refusal::Busy),
                         int(origin), QString(), 0);
        return false;
    }
    case Verdict::Ignore:
        qDebug() << what << "ignored: the streamer is" << m_state;
        return false;
    case Verdict::Go:
        break;
    }
    if (m_state == State::Idle)
        m_owner = origin;
    setState(t.to);
    return true;
}

void FrontEnd::refuse(Refusal why, const QString &detail, quint64 line)
{
    // The owner goes with the job's end; the refusal is the asking window's.
    const Origin origin = m_owner;
    m_reader->reset();
    happen(Event::Refused);
    emit Sig_Refused(QStringLiteral("start"), int(why), int(origin), detail, line);
}

void FrontEnd::setState(State next)
{
    if (next == m_state)
        return;
    qDebug() << "streamer" << m_state << "->" << next;
    m_state = next;
    if (next == State::Idle)
        m_owner = Origin::None;
    const bool watched = next == State::Starting || next == State::Streaming || next == State::Previewing;
    // The watchdog counts from the moment a job or preview goes (again).
    if (watched && !m_watching)
        m_pacer.restartWatch();
    m_watching = watched;
    if (watched && !m_stepped) {
        if (!m_watchTimer->isActive())
            m_watchTimer->start();
    } else {
        m_watchTimer->stop();
    }
    emit Sig_State(int(next), int(m_owner));
}

void FrontEnd::resetPacing()
{
    m_pacer.reset();
    m_quietTimer->stop();
}

void FrontEnd::send(const QString &line, LinePacer::Kind kind)
{
    LinePacer::Line l;
    l.text = line;
    l.kind = kind;
    l.relative = kind == LinePacer::Kind::Job && m_jobRelative;
    transmit(l);
}

void FrontEnd::transmit(LinePacer::Line line)
{
    // Every line that holds more than blanks gets one answer.
    if (!line.text.trimmed().isEmpty()) {
        line.seconds = GCodeMotion::lineSeconds(line.text, m_motion);
        m_pacer.sent(line);
        if (isLaserOff(line.text))
            m_beamOn = false;
        else if (isPowerLine(line.text))
            m_beamOn = true;
    }
    emit Sig_ToArduino(line.text);
}

void FrontEnd::sendCurrent()
{
    const bool job = jobActive();
    if (job && m_current.startsWith(QLatin1String("M4 P")))
        m_lastPower = m_current;
    if (job)
        m_currentSent = true;
    send(m_current, job ? LinePacer::Kind::Job : LinePacer::Kind::Preview);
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
    if (text.contains(QLatin1String("y_min:"))) {
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            qCDebug(lcLines) << "One line" << line;
            const int state = ReplyJudge::endStopState(line.trimmed());
            if (state >= 0)
                emit Sig_EndStopState(state);
        }
    }
    // Every reply line answers one sent line, also when one read brings several.
    for (const ReplyJudge::Kind answer : ReplyJudge::answers(text)) {
        switch (answer) {
        case ReplyJudge::Kind::Banner:
            banner();
            break;
        case ReplyJudge::Kind::Acknowledgement:
        case ReplyJudge::Kind::EndStopReport:
            answered(LinePacer::Reply::Acknowledgement);
            break;
        case ReplyJudge::Kind::Other:
            answered(LinePacer::Reply::Refusal);
            break;
        case ReplyJudge::Kind::Empty:
            break;
        }
    }
}

void FrontEnd::banner()
{
    resetPacing();
    m_motion.known = false;
    // The board restarted: a job or preview in flight cannot go on.
    const bool running = jobActive() || previewActive();
    if (running) {
        qWarning() << "start banner while a job runs: the job ends";
        stopJob(Stop::Restarted, QString());
    }
    emit Sig_ConnectFaile(true);
    emit Sig_ConnectFirstFaile(true);
    // The window that ran the job tells of its end; the connection notice would only hide it.
    if (!running)
        MessageBox::information(nullptr, tr("Notice"), tr("Serial conected!"));
    m_serial->close();
}

void FrontEnd::answered(LinePacer::Reply reply)
{
    const std::optional<LinePacer::Line> line = m_pacer.answer(reply);
    if (reply == LinePacer::Reply::Refusal) {
        if (line)
            refused(*line);
        else
            qCDebug(lcLines) << "a refusal with no line in flight";
    }
    pump();
}

void FrontEnd::refused(const LinePacer::Line &line)
{
    const QString text = line.text.trimmed();
    qCDebug(lcLines) << "refused" << line.refusals << "times:" << text;
    if (!jobActive() && !previewActive()) {
        // Outside a job only a line that switches the laser off goes again.
        if (!isLaserOff(text))
            return;
        if (line.refusals < kMaxRejections)
            m_pacer.resendLater(line);
        else
            qWarning() << "the machine refused" << kMaxRejections << "times to switch the laser off";
        return;
    }
    if (line.refusals >= kMaxRejections) {
        // The firmware will not take the line: sending it on would keep the laser on where it is.
        qWarning() << "line refused" << kMaxRejections << "times in a row, the job stops:" << text;
        stopJob(Stop::Rejected, text);
        return;
    }
    m_pacer.resendLater(line);
    if (line.kind != LinePacer::Kind::Job || !line.relative || m_state == State::Paused)
        return;
    // The machine may have taken a relative move that it refused in words: sending it again
    // could double it. The job waits, laser off, for Resume (which sends it) or Cancel.
    qWarning() << "a line refused in relative mode holds the job:" << text;
    transition(Request::Pause, "pause after a refusal");
    send(kLaserOff);
    emit Sig_JobStopped(int(Stop::RelativeRefused), text, m_reader->getPersent(), m_jobLines, int(m_owner));
}

void FrontEnd::pump()
{
    for (;;) {
        const bool running =
            m_state == State::Starting || m_state == State::Streaming || m_state == State::Previewing;
        if (running && !m_prefix.isEmpty() && m_pacer.maySend()) {
            const QString prefix = m_prefix;
            m_prefix.clear();
            send(prefix, LinePacer::Kind::Job);
            continue;
        }
        // Refused lines first; while nothing runs only the laser's switching off goes.
        const std::optional<LinePacer::Line> again = m_pacer.takeResend(
            [running](const LinePacer::Line &line) { return running || isLaserOff(line.text); });
        if (again) {
            qCDebug(lcLines) << "again" << again->text;
            transmit(*again);
            continue;
        }
        if (!running || !m_prefix.isEmpty() || !m_pacer.mayRelease())
            break;
        const bool preview = m_state == State::Previewing;
        proceed();
        // A preview goes one line per answer.
        if (preview)
            break;
    }
    armQuiet();
}

void FrontEnd::armQuiet()
{
    const qint64 due = m_pacer.quietDue();
    if (due < 0 || m_stepped) {
        m_quietTimer->stop();
        return;
    }
    m_quietTimer->start(int(std::clamp<qint64>(due - m_pacer.now(), 1, LinePacer::kMaxQuietMs)));
}

void FrontEnd::proceed()
{
    switch (m_state) {
    case State::Previewing:
        if (m_boundQueue.isEmpty()) {
            happen(Event::Finished);
            return;
        }
        m_current = m_boundQueue.dequeue();
        sendCurrent();
        return;
    case State::Starting:
        // The first line, held back at the start.
        happen(Event::FirstLine);
        sendCurrent();
        return;
    case State::Streaming:
        if (!m_currentSent)
            sendCurrent();
        else
            release();
        return;
    default:
        return;
    }
}

void FrontEnd::stopJob(Stop why, const QString &detail)
{
    const quint64 percent = m_reader->getPersent();
    const quint64 lines = m_jobLines;
    const bool preview = previewActive();
    const Origin owner = m_owner;
    endJob();
    m_current.clear();
    switch (why) {
    case Stop::Rejected:
        send(kLaserOff);
        send(kPark);
        emit Sig_ProcessBar(false, 0);
        break;
    case Stop::Restarted:
        emit Sig_ProcessBar(false, 0);
        break;
    case Stop::Silent:
        // Nothing but the laser off for a machine in an unknown state.
        send(kLaserOff);
        break;
    case Stop::PortLost:
        break;
    case Stop::WriteFailed:
        // The port refuses what it is given and has dropped it; the window then cancels,
        // which tries the laser off once more.
        emit Sig_ProcessBar(false, 0);
        break;
    case Stop::RelativeRefused:
        break;
    }
    emit Sig_JobStopped(int(why), detail, preview ? 0 : percent, preview ? 0 : lines, int(owner));
}

qint64 FrontEnd::watchBudgetMs() const
{
    qint64 budget = qint64(m_pacer.recentSeconds() * 1000 * m_watchFactor) + m_watchSlackMs;
    if (m_ownJob || previewActive())
        budget = std::min(budget, qint64(m_pacer.inFlightSeconds() * 1000) + kOwnJobWatchMs);
    return budget;
}

void FrontEnd::watch()
{
    if (stopped() || m_pacer.inFlight() == 0)
        return;
    const qint64 budget = watchBudgetMs();
    const qint64 silent = m_pacer.msSinceAnswer();
    if (silent <= budget)
        return;
    qWarning() << "no answer for" << silent << "ms (allowed" << budget
               << "ms): the machine stopped answering, the job stops";
    stopJob(Stop::Silent, m_current.trimmed());
}

bool FrontEnd::repeatsMove(const QString &line) const
{
    // In relative mode every move goes somewhere.
    if (m_jobRelative || m_lastMove.isEmpty())
        return false;
    const int g = GCodeMotion::firstG(line);
    if (g != 0 && g != 1)
        return false;
    return GCodeMotion::withoutBlanks(line) == GCodeMotion::withoutBlanks(m_lastMove);
}

bool FrontEnd::advance()
{
    qCDebug(lcLines) << "tosend" << m_current;
    for (;;) {
        m_current = m_reader->readOneLine();
        if (m_current.startsWith(QLatin1Char(';')))
            continue;
        if (m_current == kEnd)
            break;
        ++m_jobLines;
        // A move to where the head already is goes nowhere: it is left out.
        if (repeatsMove(m_current))
            continue;
        break;
    }
    m_currentSent = false;
    if (m_current != kEnd) {
        m_lastMove = m_current;
        m_jobRelative = GCodeMotion::relativeAfter(m_current, m_jobRelative);
    }
    bool more = true;
    if (m_current == kEnd) {
        // The park is a move: it must not burn a line to the origin.
        if (!leavesLaserOff(m_lastPower))
            send(kLaserOff);
        send(kPark);
        happen(Event::Finished);
        // A resume after the end has nothing to send again.
        m_lastPower.clear();
        m_reader->reset();
        m_fixed = false;
        emit Sig_ProcessBar(false, 0);
        more = false;
    }
    if (GCodeMotion::beginsWithG1(m_current))
        emit Sig_ProcessBar(true, m_reader->getPersent());
    emit Sig_FinishPersent(uint(m_reader->getPersent()));
    return more;
}

void FrontEnd::addToSender()
{
    advance();
}

void FrontEnd::release()
{
    // After the end, "end" itself goes out last, as it always did (the end report may have
    // cancelled in between).
    if (advance())
        sendCurrent();
    else
        send(kEnd);
}

bool FrontEnd::refuseOverlong(const QString &file, quint64 line)
{
    if (line == 0)
        return false;
    qWarning() << "job refused: line" << line << "of" << file << "is longer than" << JobFile::kMaxLineBytes
               << "bytes";
    refuse(Refusal::OverlongLine, file, line);
    return true;
}

void FrontEnd::startStreaming()
{
    happen(Event::Joined);
    m_lastPower.clear();
    m_lastMove.clear();
    m_jobRelative = false;
    m_jobLines = 0;
    m_prefix.clear();
    resetPacing();
    // The first command line becomes the current line; the first acknowledgement sends it.
    // A file without command lines reports its end at once.
    if (!advance())
        return;
    send(QStringLiteral("G90"));
    send(QStringLiteral("G0 X0 Y0"));
}

void FrontEnd::slotPrint()
{
    if (!transition(Request::Stream, "job start"))
        return;
    m_reader->reset();
    const QString path = AppDir::file(WorkFiles::kJob);
    m_reader->SetTargetFile(path);
    if (refuseOverlong(path, m_reader->overlongLine()))
        return;
    startStreaming();
    if (jobActive())
        emit Sig_ProcessBar(true, m_reader->getPersent());
}

void FrontEnd::gcodeMode(QString path)
{
    if (!transition(Request::Stream, "job start"))
        return;
    m_ownJob = false;
    m_reader->SetTargetFile(path);
    if (refuseOverlong(path, m_reader->overlongLine()))
        return;
    startStreaming();
    if (jobActive() && !path.isEmpty())
        emit Sig_ProcessBar(true, m_reader->getPersent());
}

void FrontEnd::endJob()
{
    if (m_combine)
        m_combine->cancel = true;
    m_joinReady = false;
    m_fixed = false;
    m_lastPower.clear();
    m_prefix.clear();
    m_pacer.clearResends();
    m_reader->reset();
    m_boundQueue.clear();
    happen(Event::Stopped);
}

void FrontEnd::serialWriteFailed()
{
    // What reached the engraver is not what the job holds; the port gave the notice.
    if (jobActive() || previewActive()) {
        qWarning() << "a write to the serial port failed: the job ends";
        stopJob(Stop::WriteFailed, QString());
    }
}

void FrontEnd::slotStop()
{
    transition(Request::Pause, "pause");
    send(kLaserOff);
}

void FrontEnd::slotRecov()
{
    const State from = m_state;
    if (!transition(Request::Resume, "resume"))
        return;
    switch (from) {
    case State::PreparingPaused:
        return;
    case State::CombiningPaused:
        // A job joined during the pause starts now.
        if (m_joinReady)
            launchJob();
        return;
    case State::PreviewPaused:
        sendCurrent();
        pump();
        return;
    case State::Paused:
        break;
    default:
        return;
    }
    if (m_currentSent && !m_pacer.hasResend()) {
        // The lines in flight at the pause have run: the job goes on with the next one.
        if (!advance()) {
            send(kEnd);
            return;
        }
    }
    // The pause switched the laser off: the power goes out again before the next line, unless
    // that line sets it itself.
    const LinePacer::Line *again = m_pacer.firstResend();
    const QString &next = again ? again->text : m_current;
    if (!leavesLaserOff(m_lastPower) && !isPowerLine(next))
        m_prefix = m_lastPower;
    pump();
}

void FrontEnd::slotCancle()
{
    transition(Request::Cancel, "cancel");
    endJob();
    m_current.clear();
    send(kLaserOff);
    send(kPark);
}

void FrontEnd::slotPrepare(int origin)
{
    if (!transition(Request::Prepare, "job preparation", Origin(origin)))
        return;
    // The kind and pass count are those of the moment of Start.
    readKindAndPasses();
    m_fixed = true;
}

void FrontEnd::slotWithdraw()
{
    if (transition(Request::Withdraw, "withdraw"))
        m_fixed = false;
}

void FrontEnd::slotQuit()
{
    if (m_state != State::Idle)
        slotCancle();
    // Whatever the machine was last told, the laser goes off last.
    const QList<QSerialPort *> ports = m_serial->findChildren<QSerialPort *>();
    const bool open = std::any_of(ports.begin(), ports.end(), [](QSerialPort *p) { return p->isOpen(); });
    if (!open)
        return;
    qWarning() << "switching the laser off before quitting";
    send(kLaserOff);
    for (QSerialPort *port : ports) {
        if (!port->isOpen())
            continue;
        port->flush();
        while (port->isOpen() && port->bytesToWrite() > 0)
            if (!port->waitForBytesWritten(1000))
                break;
    }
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
        // Behind a job a line would move the head or set the beam between the job's lines.
        if (m_state != State::Idle && !isLaserOff(line)) {
            qWarning() << "command line refused: the streamer is" << m_state << line;
            emit Sig_Refused(QStringLiteral("line"), int(Refusal::Busy), int(Origin::None), line, 0);
            return;
        }
        send(line);
        pump();
        return;
    }
    if (m_state != State::Idle) {
        // Detaching would leave the job without its link, the laser where it is.
        qWarning() << "detach refused: the streamer is" << m_state;
        emit Sig_Refused(QStringLiteral("disconnect"), int(Refusal::Busy), int(Origin::None), QString(), 0);
        return;
    }
    QObject::disconnect(m_serial, nullptr, nullptr, nullptr);
    m_link = Link::Detached;
    m_pendingReply.clear();
    resetPacing();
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
    if (m_state != State::Idle) {
        // Opening or closing the port would leave the job without its machine, the laser on.
        qWarning() << "connect by name refused: the streamer is" << m_state;
        emit Sig_Refused(QStringLiteral("connect"), int(Refusal::Busy), int(Origin::None), m, 0);
        return;
    }
    attach();
    m_serial->ConnectPort(m);
    m_link = Link::Engaged;
    resetPacing();
    qDebug() << "Now in the serial connect slot";
}

void FrontEnd::serialDisconnect()
{
    m_pendingReply.clear();
    resetPacing();
    if (m_state != State::Idle) {
        qWarning() << "serial port lost: the job ends";
        if (m_combine)
            m_combine->cancel = true;
        stopJob(Stop::PortLost, QString());
    }
    emit Sig_ConnectFaile(false);
}

void FrontEnd::readKindAndPasses()
{
    m_fixedPasses = MaterialLaser::current().times;
    m_fixedKind = Settings::read(Settings::Declared::kPrintKind);
}

void FrontEnd::fixPassCount(const QStringList &fileList)
{
    if (!m_fixed)
        readKindAndPasses();
    qDebug() << "kind" << m_fixedKind << "times" << m_fixedPasses;
    m_times = JobFile::passCount(fileList, m_fixedKind, m_fixedPasses, m_times);
}

void FrontEnd::slotCombineFile(QStringList fileList)
{
    slotCombineFrom(fileList, int(Origin::None));
}

void FrontEnd::slotCombineFrom(QStringList fileList, int origin)
{
    if (can(Request::Combine))
        fixPassCount(fileList);
    if (!transition(Request::Combine, "job start", Origin(origin)))
        return;
    m_reader->reset();
    m_joinReady = false;

    // An earlier join that was cancelled stops within one block.
    reapCombiner();
    m_ownJob = std::all_of(fileList.begin(), fileList.end(), [](const QString &piece) {
        return JobFile::isMadePiece(piece) || piece == AppDir::file(WorkFiles::kSelfTest);
    });
    auto combine = std::make_shared<Combine>();
    combine->jobPath = AppDir::file(WorkFiles::kJob);
    combine->pieces = fileList;
    combine->passes = m_times;
    m_combine = combine;
    m_combiner = QThread::create([combine]() {
        combine->scan = JobFile::join(combine->jobPath, combine->pieces, combine->passes, &combine->cancel);
        if (combine->scan.ok())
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
    if (m_state != State::Combining && m_state != State::CombiningPaused)
        return; // cancelled
    m_fixed = false;
    if (refuseOverlong(combine->scan.overlongFile, combine->scan.overlongLine))
        return;
    if (!combine->scan.unreadableFile.isEmpty()) {
        // The pieces stay, so the job can be tried again.
        refuse(Refusal::UnreadablePiece, combine->scan.unreadableFile);
        return;
    }
    if (!combine->scan.ok()) {
        // Nothing is started and the pieces stay, so the job can be tried again.
        FailureReport::tell(FailureReport::Weight::Notice, QStringLiteral("Notice"),
                            QStringLiteral("Can not show!"));
        refuse(Refusal::JobFileFailed);
        return;
    }
    if (combine->scan.commandLines == 0) {
        // No pass, or pieces without a line: streaming it would only park the head.
        qWarning() << "job refused: it burns nothing, passes" << combine->passes << "pieces"
                   << combine->pieces;
        refuse(Refusal::NothingToBurn);
        return;
    }
    m_reader->reset();
    m_reader->SetTargetFile(combine->jobPath, combine->scan.gLines);
    m_joinReady = true;
    // Paused while it was joined: nothing goes out until Resume.
    if (m_state == State::Combining)
        launchJob();
}

void FrontEnd::launchJob()
{
    m_joinReady = false;
    startStreaming();
    if (jobActive())
        emit Sig_ProcessBar(true, m_reader->getPersent());
}

void FrontEnd::slotDrawBounding(QRectF rect)
{
    slotDrawBoundingFrom(rect, int(Origin::None));
}

void FrontEnd::slotDrawBoundingFrom(QRectF rect, int origin)
{
    qDebug() << "Here we get the bounding command";
    if (!engaged()) {
        // Nothing is queued. A busy streamer refuses even the laser off: the preview's lines
        // would go out between the job's, with the weak beam on.
        if (can(Request::Preview))
            send(kLaserOff);
        else
            transition(Request::Preview, "preview", Origin(origin));
        return;
    }
    if (m_state == State::Idle)
        resetPacing();
    if (!transition(Request::Preview, "preview", Origin(origin)))
        return;
    fillBounding(rect);
    send(kLaserOff);
}

void FrontEnd::genBounding(QRectF rect)
{
    if (m_state != State::Idle && !previewActive())
        return;
    happen(Event::PreviewHeld);
    fillBounding(rect);
}

void FrontEnd::fillBounding(const QRectF &rect)
{
    constexpr double mm = SceneUnits::kMillimetresPerUnit;
    const double x0 = rect.x() * mm;
    const double y0 = rect.y() * mm;
    const double x1 = x0 + rect.width() * mm;
    const double y1 = y0 + rect.height() * mm;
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
    if (m_state != State::Idle && !previewActive())
        return;
    m_boundQueue = a;
    happen(bounddraws ? Event::PreviewHeld : Event::PreviewDropped);
}

void FrontEnd::resetBounding()
{
    m_boundQueue.clear();
    happen(Event::PreviewDropped);
}
