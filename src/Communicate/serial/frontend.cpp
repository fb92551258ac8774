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
#include <QTimer>

#include <algorithm>
#include <atomic>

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
    : QThread(parent), m_serial(serialPort), m_reader(new GSendModel), m_cursor(m_reader),
      m_pacer(steadyClock()), m_watchTimer(new QTimer(this)), m_quietTimer(new QTimer(this))
{
    connect(this, SIGNAL(Sig_ToArduino(QString)), m_serial, SLOT(WritePort(QString)));
    connect(m_serial, SIGNAL(Sig_GetMessage(QString)), this, SLOT(readArduino(QString)));
    connect(m_serial, SIGNAL(Sig_Disconnect()), this, SLOT(serialDisconnect()));
    connect(m_serial, SIGNAL(Sig_WriteFailed()), this, SLOT(serialWriteFailed()));
    connect(&m_life, &JobLifecycle::Sig_Changed, this, &FrontEnd::stateChanged);
    m_watchTimer->setInterval(kWatchTickMs);
    connect(m_watchTimer, &QTimer::timeout, this, [this]() { watch(); });
    m_quietTimer->setSingleShot(true);
    connect(m_quietTimer, &QTimer::timeout, this, [this]() {
        settle();
        pump();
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

bool FrontEnd::laserMayBeOn() const
{
    return m_beamOn || m_life.jobActive() || m_life.previewActive();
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
    settle();
    pump();
}

bool FrontEnd::transition(Request request, const char *what, Origin origin)
{
    const Transition t = m_life.verdictOf(request, origin);
    switch (t.verdict) {
    case Verdict::Refuse: {
        qWarning() << what << "refused: the streamer is" << state() << "for" << owner() << ", asked by"
                   << origin;
        const bool preview = request == Request::Preview;
        emit Sig_Refused(preview ? QStringLiteral("preview") : QStringLiteral("start"), int(Refusal::Busy),
                         int(origin), QString(), 0);
        return false;
    }
    case Verdict::Ignore:
        qDebug() << what << "ignored: the streamer is" << state();
        return false;
    case Verdict::Go:
        break;
    }
    m_life.go(t.to, origin);
    return true;
}

void FrontEnd::refuse(Refusal why, const QString &detail, quint64 line)
{
    // The owner goes with the job's end; the refusal is the asking window's.
    const Origin origin = owner();
    m_reader->reset();
    m_life.happen(Event::Refused);
    emit Sig_Refused(QStringLiteral("start"), int(why), int(origin), detail, line);
}

void FrontEnd::stateChanged(int next, int by)
{
    if (Origin(by) != Origin::None)
        m_lastOwner = Origin(by);
    const bool watched = m_life.running();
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
    emit Sig_State(next, by);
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
    transmit(l);
}

void FrontEnd::transmit(LinePacer::Line line)
{
    // Every line that holds more than blanks gets one answer.
    if (!line.text.trimmed().isEmpty()) {
        const GCodeMotion::Motion before = m_motion;
        line.seconds = GCodeMotion::lineSeconds(line.text, m_motion);
        m_pacer.sent(line);
        if (line.kind == LinePacer::Kind::Job)
            m_cursor.sent(line.id, line.text, before);
        if (isLaserOff(line.text)) {
            m_beamOn = false;
        } else if (isPowerLine(line.text)) {
            m_beamOn = true;
            m_laserOffAcked = false;
            m_powerOnId = line.id;
        }
        qCDebug(lcLines) << "sent" << line.id << line.text.trimmed();
    }
    emit Sig_ToArduino(line.text);
}

void FrontEnd::queue(const QString &line, bool ofJob, bool park, bool finish)
{
    Out out;
    out.line.text = line;
    out.line.again = true;
    out.ofJob = ofJob;
    out.park = park;
    out.finish = finish;
    m_outbox.push_back(out);
}

void FrontEnd::laserOff(int refusals)
{
    LinePacer::Line line;
    line.text = kLaserOff;
    line.again = true;
    line.refusals = refusals;
    m_urgent.push_back(line);
}

void FrontEnd::laserOffAndPark()
{
    laserOff();
    // The park is an absolute move.
    if (m_motion.relative)
        queue(QStringLiteral("G90"));
    queue(kPark, false, true);
}

void FrontEnd::readArduino(QString cmd)
{
    // The banner begins what a restarted board says: bytes held from before it never end.
    if (ReplyJudge::isBanner(cmd) && !m_pendingReply.isEmpty()) {
        qDebug() << "dropped before the banner" << m_pendingReply;
        m_pendingReply.clear();
    }
    m_pendingReply += cmd;
    // Every complete line (ended by a line feed or a carriage return) is judged now; an
    // unfinished one waits for its end, up to a limit.
    int cut = std::max(m_pendingReply.lastIndexOf(QLatin1Char('\n')),
                       m_pendingReply.lastIndexOf(QLatin1Char('\r'))) +
              1;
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
    for (const int state : ReplyJudge::endStopStates(text))
        emit Sig_EndStopState(state);
    // Every reply line answers one sent line, also when one read brings several.
    for (const ReplyJudge::Kind answer : ReplyJudge::answers(text)) {
        switch (answer) {
        case ReplyJudge::Kind::Banner:
            banner();
            break;
        case ReplyJudge::Kind::Acknowledgement:
        case ReplyJudge::Kind::EndStopReport:
            acknowledged();
            settle();
            break;
        case ReplyJudge::Kind::Other:
            qCDebug(lcLines) << "doubt" << text.trimmed();
            m_pacer.doubted();
            settle();
            break;
        case ReplyJudge::Kind::Empty:
            break;
        }
    }
    pump();
}

void FrontEnd::banner()
{
    resetPacing();
    m_motion = GCodeMotion::Motion();
    m_laserOffAcked = true;
    // The board restarted: a job or preview in flight cannot go on.
    const bool running = m_life.jobActive() || m_life.previewActive();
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

void FrontEnd::acknowledged()
{
    const std::optional<LinePacer::Line> line = m_pacer.acknowledged();
    if (!line)
        return;
    m_laserOffResent = false;
    qCDebug(lcLines) << "acknowledged" << line->id << line->text.trimmed();
    if (isLaserOff(line->text) && line->id > m_powerOnId)
        m_laserOffAcked = true;
}

void FrontEnd::settle()
{
    const std::optional<LinePacer::Verdict> verdict = m_pacer.settle();
    if (verdict && !verdict->noise)
        refused(*verdict);
}

void FrontEnd::refused(const LinePacer::Verdict &verdict)
{
    const LinePacer::Line &line = verdict.refused;
    const QString text = line.text.trimmed();
    qCDebug(lcLines) << "refused" << line.refusals << "times:" << text << "later:" << verdict.later;
    switch (line.kind) {
    case LinePacer::Kind::Job:
        refusedJobLine(verdict);
        return;
    case LinePacer::Kind::Preview:
        if (!m_life.previewActive())
            return;
        if (line.refusals >= kMaxRejections) {
            stopJob(Stop::Rejected, text);
        } else if (std::any_of(verdict.later.begin(), verdict.later.end(),
                               [](const QString &l) { return !isLaserOff(l); })) {
            // The weak beam would trace from the wrong place.
            stopJob(Stop::OutOfOrder, text);
        } else {
            m_boundQueue.prepend(line.text);
            m_nextRefusals = line.refusals;
        }
        return;
    case LinePacer::Kind::Own:
        break;
    }
    if (isLaserOff(text)) {
        if (line.refusals < kMaxRejections) {
            // Switching the laser off may always go again.
            m_urgent.push_front(line);
            return;
        }
        // The laser may be on: no park may move the head under it.
        qWarning() << "the machine refused" << kMaxRejections << "times to switch the laser off";
        m_outbox.erase(std::remove_if(m_outbox.begin(), m_outbox.end(), [](const Out &o) { return o.park; }),
                       m_outbox.end());
        if (m_life.jobActive() || m_life.previewActive())
            stopJob(Stop::LaserNotOff, text);
        else
            emit Sig_JobStopped(int(Stop::LaserNotOff), text, 0, 0, int(m_lastOwner));
        return;
    }
    // A window's own line is not repeated behind the user's back.
    if (!line.again)
        return;
    if (line.refusals >= kMaxRejections) {
        qWarning() << "line refused" << kMaxRejections << "times in a row:" << text;
        if (m_life.jobActive() || m_life.previewActive())
            stopJob(Stop::Rejected, text);
        return;
    }
    Out out;
    out.line = line;
    out.ofJob = m_life.jobActive();
    out.park = text == kPark.trimmed();
    m_outbox.push_front(out);
}

void FrontEnd::refusedJobLine(const LinePacer::Verdict &verdict)
{
    const LinePacer::Line &line = verdict.refused;
    // A cancelled job's line.
    if (!m_life.jobActive())
        return;
    const QString text = line.text.trimmed();
    if (line.refusals >= kMaxRejections || !m_cursor.rewind(line.id)) {
        // The firmware will not take the line: sending it on would keep the laser on where it is.
        qWarning() << "line refused" << kMaxRejections << "times in a row, the job stops:" << text;
        stopJob(Stop::Rejected, text);
        return;
    }
    if (m_cursor.rewoundTo() != line.id) {
        // It goes again behind the line already rewound to.
        return;
    }
    m_nextRefusals = line.refusals;
    // The job is not at its end any more: its end's lines go after the refused line again.
    m_ending = false;
    m_outbox.erase(std::remove_if(m_outbox.begin(), m_outbox.end(), [](const Out &o) { return o.ofJob; }),
                   m_outbox.end());
    const bool relative = m_cursor.refusedRelative();
    // Where a move or dwell ran after it, the beam may have burnt out of order; power, mode and
    // feed lines only set what the way back sets again.
    const bool laterBurns =
        std::any_of(verdict.later.begin(), verdict.later.end(), GCodeMotion::movesOrDwells);
    if (verdict.later.isEmpty() && !relative) {
        // Nothing went after it: it goes again from where it was refused.
        m_cursor.noWayBack();
        return;
    }
    // Only power, mode or feed lines went after it: the way back restores the power before it
    // goes again.
    if (!laterBurns && !relative)
        return;
    hold(laterBurns ? Stop::OutOfOrder : Stop::RelativeRefused, text);
}

void FrontEnd::hold(Stop why, const QString &line)
{
    qWarning() << "a refused line holds the job:" << line << why;
    if (m_life.happen(Event::Held))
        laserOff();
    emit Sig_JobStopped(int(why), line, m_reader->getPersent(), m_cursor.lines(), int(owner()));
}

void FrontEnd::pump()
{
    if (!m_outbox.empty() || !m_urgent.empty())
        forgetUnanswered();
    for (;;) {
        // The laser's switching off goes first, where there is room (or the count is stale).
        if (!m_urgent.empty()) {
            if (!m_pacer.maySend() && m_pacer.msSinceAnswer() < m_pacer.quietMs())
                break;
            const LinePacer::Line line = m_urgent.front();
            m_urgent.pop_front();
            transmit(line);
            continue;
        }
        if (m_pacer.held())
            break;
        if (!m_outbox.empty()) {
            // The streamer's own lines go alone; a park only once the laser is off.
            const Out &out = m_outbox.front();
            if ((out.ofJob && !m_life.running()) || m_pacer.inFlight() > 0 || (out.park && !m_laserOffAcked))
                break;
            const Out next = out;
            m_outbox.pop_front();
            transmit(next.line);
            if (next.finish)
                finishJob();
            continue;
        }
        const State now = state();
        if (now == State::Starting || now == State::Streaming) {
            if (!releaseJobLine())
                break;
        } else if (now == State::Previewing) {
            if (!releasePreviewLine())
                break;
        } else {
            break;
        }
    }
    armQuiet();
}

void FrontEnd::forgetUnanswered()
{
    // Lines from before the job or preview on now (or with none on) that a quiet left
    // unanswered lost their answers on the way: they no longer hold back what follows. A laser
    // off among them goes again.
    if (m_pacer.doubting() || !m_pacer.quietWithLines())
        return;
    const auto &inFlight = m_pacer.linesInFlight();
    // Lines of the job or preview on now are answered or settled by its own rules.
    const bool ofThisRun = std::any_of(inFlight.begin(), inFlight.end(),
                                       [this](const LinePacer::Line &l) { return l.id >= m_runFrom; });
    if ((m_life.jobActive() || m_life.previewActive()) && ofThisRun)
        return;
    const bool laserOffLost = std::any_of(inFlight.begin(), inFlight.end(),
                                          [](const LinePacer::Line &l) { return isLaserOff(l.text); });
    qWarning() << inFlight.size() << "lines never answered: forgotten";
    resetPacing();
    // Once: a board that answers nothing is not flooded with it.
    if (laserOffLost && m_urgent.empty() && !m_laserOffResent) {
        m_laserOffResent = true;
        laserOff();
    }
}

bool FrontEnd::waitsAlone() const
{
    // The streamer's own lines and a line sent again go alone: nothing follows them until they
    // are answered, so that a refusal of one can send it again in order.
    const auto &inFlight = m_pacer.linesInFlight();
    return std::any_of(inFlight.begin(), inFlight.end(), [](const LinePacer::Line &l) {
        return l.refusals > 0 || (l.kind == LinePacer::Kind::Own && l.again);
    });
}

bool FrontEnd::releaseJobLine()
{
    if (m_ending)
        return false;
    if (waitsAlone() || !m_pacer.mayRelease(kInFlight))
        return false;
    if (m_cursor.rewound()) {
        // A power line that ran after the refused one may have left the beam on: the travel
        // back goes dark.
        if (!m_laserOffAcked)
            laserOff();
        for (const QString &line : m_cursor.wayBack())
            queue(line, true);
        return true;
    }
    QString text;
    if (!m_cursor.next(&text)) {
        beginEnd();
        return true;
    }
    if (m_restorePower) {
        // The pause switched the laser off: the power goes out again before the next line,
        // unless that line sets it itself.
        m_restorePower = false;
        const QString power = m_cursor.powerToRestore(text);
        if (!power.isEmpty()) {
            m_cursor.putBack(text);
            queue(power, true);
            return true;
        }
    }
    LinePacer::Line line;
    line.text = text;
    line.kind = LinePacer::Kind::Job;
    line.refusals = m_nextRefusals;
    m_nextRefusals = 0;
    m_current = text;
    transmit(line);
    m_life.happen(Event::FirstLine);
    progress();
    return true;
}

bool FrontEnd::releasePreviewLine()
{
    // One line at a time; one more when a firmware holds an acknowledgement back.
    const int window = m_pacer.quietWithLines() ? 2 : 1;
    if (waitsAlone() || !m_pacer.mayRelease(window))
        return false;
    if (m_boundQueue.isEmpty()) {
        if (m_pacer.inFlight() == 0)
            m_life.happen(Event::Finished);
        return false;
    }
    LinePacer::Line line;
    line.text = m_boundQueue.dequeue();
    line.kind = LinePacer::Kind::Preview;
    line.refusals = m_nextRefusals;
    m_nextRefusals = 0;
    if (isPowerLine(line.text))
        m_previewPower = line.text;
    m_current = line.text;
    transmit(line);
    return true;
}

void FrontEnd::armQuiet()
{
    const qint64 due = m_pacer.quietDue();
    if (due < 0 || m_stepped) {
        m_quietTimer->stop();
        return;
    }
    m_quietTimer->start(int(std::clamp<qint64>(due - m_pacer.now(), 1, 60000)));
}

void FrontEnd::progress()
{
    emit Sig_ProcessBar(true, m_reader->getPersent());
    emit Sig_FinishPersent(uint(m_reader->getPersent()));
}

void FrontEnd::beginEnd()
{
    m_ending = true;
    m_restorePower = false;
    // The streamer's own laser off, whatever the file did last; the park only once it is
    // acknowledged, in absolute mode.
    laserOff();
    if (m_motion.relative)
        queue(QStringLiteral("G90"), true);
    queue(kPark, true, true, true);
}

void FrontEnd::finishJob()
{
    m_ending = false;
    m_life.happen(Event::Finished);
    m_reader->reset();
    m_fixed = false;
    // The main window answers by cancelling: laser off and park again; "end" goes last.
    emit Sig_ProcessBar(false, 0);
    queue(kEnd);
}

void FrontEnd::stopJob(Stop why, const QString &detail)
{
    const quint64 percent = m_reader->getPersent();
    const quint64 lines = m_cursor.lines();
    const bool preview = m_life.previewActive();
    const Origin by = owner();
    endJob();
    m_current.clear();
    switch (why) {
    case Stop::Rejected:
        laserOffAndPark();
        emit Sig_ProcessBar(false, 0);
        break;
    case Stop::Restarted:
    case Stop::WriteFailed:
    case Stop::LaserNotOff:
        // WriteFailed: the port refuses what it is given; the window then cancels, which tries
        // the laser off once more. LaserNotOff: likewise, the park waits for an acknowledged
        // laser off.
        emit Sig_ProcessBar(false, 0);
        break;
    case Stop::Silent:
    case Stop::OutOfOrder:
        // Nothing but the laser off for a machine in an unknown state.
        laserOff();
        break;
    case Stop::PortLost:
    case Stop::RelativeRefused:
        break;
    }
    emit Sig_JobStopped(int(why), detail, preview ? 0 : percent, preview ? 0 : lines, int(by));
    pump();
}

qint64 FrontEnd::watchBudgetMs() const
{
    qint64 budget = qint64(m_pacer.recentSeconds() * 1000 * m_watchFactor) + m_watchSlackMs;
    if (m_ownJob || m_life.previewActive())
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

void FrontEnd::addToSender()
{
    pump();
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

void FrontEnd::launchJob(const QString &path)
{
    m_joinReady = false;
    m_runFrom = m_pacer.nextId();
    m_life.happen(Event::Joined);
    m_cursor.start();
    m_restorePower = false;
    m_ending = false;
    m_nextRefusals = 0;
    // Lines of before that no reply answered for a quiet are forgotten.
    if (m_pacer.inFlight() > 0 && m_pacer.msSinceAnswer() > m_pacer.quietMs())
        resetPacing();
    queue(QStringLiteral("G90"), true);
    queue(QStringLiteral("G0 X0 Y0"), true);
    if (m_life.jobActive() && !path.isEmpty())
        emit Sig_ProcessBar(true, m_reader->getPersent());
    pump();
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
    launchJob(path);
}

void FrontEnd::gcodeMode(QString path)
{
    if (!transition(Request::Stream, "job start"))
        return;
    m_ownJob = false;
    m_reader->SetTargetFile(path);
    if (refuseOverlong(path, m_reader->overlongLine()))
        return;
    launchJob(path);
}

void FrontEnd::endJob()
{
    if (m_combine)
        m_combine->cancel = true;
    m_joinReady = false;
    m_fixed = false;
    m_ending = false;
    m_restorePower = false;
    m_nextRefusals = 0;
    m_reader->reset();
    m_cursor.start();
    m_boundQueue.clear();
    m_outbox.erase(std::remove_if(m_outbox.begin(), m_outbox.end(), [](const Out &o) { return o.ofJob; }),
                   m_outbox.end());
    m_life.happen(Event::Stopped);
}

void FrontEnd::serialWriteFailed()
{
    // What reached the engraver is not what the job holds; the port gave the notice.
    if (m_life.jobActive() || m_life.previewActive()) {
        qWarning() << "a write to the serial port failed: the job ends";
        stopJob(Stop::WriteFailed, QString());
    }
}

void FrontEnd::slotStop()
{
    transition(Request::Pause, "pause");
    laserOff();
    pump();
}

void FrontEnd::slotRecov()
{
    const State from = state();
    if (!transition(Request::Resume, "resume"))
        return;
    switch (from) {
    case State::CombiningPaused:
        // A job joined during the pause starts now.
        if (m_joinReady)
            launchJob(m_joinedPath);
        return;
    case State::PreviewPaused:
        // The pause switched the weak beam off.
        if (!leavesLaserOff(m_previewPower) && !m_boundQueue.isEmpty() && !isPowerLine(m_boundQueue.head()))
            m_boundQueue.prepend(m_previewPower);
        break;
    case State::Paused:
        if (!m_cursor.rewound())
            m_restorePower = true;
        break;
    default:
        return;
    }
    pump();
}

void FrontEnd::slotCancle()
{
    transition(Request::Cancel, "cancel");
    endJob();
    m_current.clear();
    laserOffAndPark();
    pump();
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
    if (state() != State::Idle)
        slotCancle();
    // Whatever the machine was last told, the laser goes off last.
    if (!m_serial->portOpen())
        return;
    qWarning() << "switching the laser off before quitting";
    send(kLaserOff);
    m_serial->finishWrites(1000);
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
        const bool off = isLaserOff(line);
        // Behind a job a line would move the head or set the beam between the job's lines.
        if (state() != State::Idle && !off) {
            qWarning() << "command line refused: the streamer is" << state() << line;
            emit Sig_Refused(QStringLiteral("line"), int(Refusal::Busy), int(Origin::None), line, 0);
            return;
        }
        LinePacer::Line l;
        l.text = line;
        l.again = off;
        if (state() != State::Idle) {
            m_urgent.push_back(l);
            pump();
            return;
        }
        // Behind what an ended job or preview still sends (its laser off, its park).
        if (!m_outbox.empty() || !m_urgent.empty()) {
            Out out;
            out.line = l;
            m_outbox.push_back(out);
            pump();
            return;
        }
        transmit(l);
        armQuiet();
        return;
    }
    if (state() != State::Idle) {
        // Detaching would leave the job without its link, the laser where it is.
        qWarning() << "detach refused: the streamer is" << state();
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
    if (state() != State::Idle) {
        // Opening or closing the port would leave the job without its machine, the laser on.
        qWarning() << "connect by name refused: the streamer is" << state();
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
    // Nothing waiting can reach the machine now.
    m_urgent.clear();
    m_outbox.clear();
    if (state() != State::Idle) {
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
    if (state() != State::Combining && state() != State::CombiningPaused)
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
    m_reader->SetTargetFile(combine->jobPath, combine->scan.commandLines);
    m_joinReady = true;
    m_joinedPath = combine->jobPath;
    // Paused while it was joined: nothing goes out until Resume.
    if (state() == State::Combining)
        launchJob(m_joinedPath);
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
        if (can(Request::Preview)) {
            laserOff();
            pump();
        } else {
            transition(Request::Preview, "preview", Origin(origin));
        }
        return;
    }
    if (!transition(Request::Preview, "preview", Origin(origin)))
        return;
    fillBounding(rect);
    laserOff();
    pump();
}

void FrontEnd::genBounding(QRectF rect)
{
    if (state() != State::Idle && !m_life.previewActive())
        return;
    m_life.happen(Event::PreviewHeld);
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
    if (state() != State::Idle && !m_life.previewActive())
        return;
    if (!m_life.previewActive())
        m_runFrom = m_pacer.nextId();
    m_boundQueue = a;
    m_life.happen(bounddraws ? Event::PreviewHeld : Event::PreviewDropped);
}

void FrontEnd::resetBounding()
{
    m_boundQueue.clear();
    m_life.happen(Event::PreviewDropped);
}
