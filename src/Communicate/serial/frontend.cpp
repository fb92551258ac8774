#include "frontend.h"

#include "cpserialport.h"
#include "replyjudge.h"

#include "Common/appdir.h"
#include "Common/messagebox.h"
#include "Common/workfiles.h"
#include "FileProcessor/gcoder/gsendmodel.h"
#include "FileProcessor/gcoder/jobfile.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <memory>

// One line per line sent or judged: off unless asked for ("pellion.stream.lines.debug=true").
Q_LOGGING_CATEGORY(lcLines, "pellion.stream.lines", QtInfoMsg)

namespace {
const QString kEnd = QStringLiteral("end");
const int kWatchTickMs = 200;

using GCodeMotion::isLaserOff;
using GCodeMotion::isPowerLine;

LinePacer::Clock steadyClock()
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer]() { return timer->elapsed(); };
}
} // namespace

FrontEnd::FrontEnd(QObject *parent, CPSerialPort *serialPort)
    : QThread(parent), m_serial(serialPort), m_reader(new GSendModel), m_cursor(m_reader),
      m_pacer(steadyClock()), m_watchTimer(new QTimer(this)), m_quietTimer(new QTimer(this))
{
    connect(&m_joiner, &JobJoiner::Sig_Joined, this, &FrontEnd::joined);
    connect(this, SIGNAL(Sig_ToArduino(QString)), m_serial, SLOT(WritePort(QString)));
    connect(m_serial, SIGNAL(Sig_GetMessage(QString)), this, SLOT(readArduino(QString)));
    connect(m_serial, SIGNAL(Sig_Disconnect()), this, SLOT(serialDisconnect()));
    connect(m_serial, SIGNAL(Sig_WriteFailed()), this, SLOT(serialWriteFailed()));
    connect(&m_life, &JobLifecycle::Sig_Changed, this, &FrontEnd::stateChanged);
    m_watchTimer->setInterval(kWatchTickMs);
    connect(m_watchTimer, &QTimer::timeout, this, [this]() { watch(); });
    m_quietTimer->setSingleShot(true);
    connect(m_quietTimer, &QTimer::timeout, this, &FrontEnd::clockPassed);
}

FrontEnd::~FrontEnd()
{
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
    clockPassed();
}

void FrontEnd::clockPassed()
{
    m_clockSeenAt = m_pacer.now();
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

void FrontEnd::laserOffAndPark(bool ofJob)
{
    m_outbox.laserOff();
    // The park is an absolute move; a job's park ends the job.
    if (m_motion.relative)
        m_outbox.queue(QStringLiteral("G90"), ofJob);
    m_outbox.queue(LineOutbox::kPark, ofJob, true, ofJob);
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

void FrontEnd::progress()
{
    emit Sig_ProcessBar(true, m_reader->getPersent());
    emit Sig_FinishPersent(uint(m_reader->getPersent()));
}

void FrontEnd::finishJob()
{
    m_ending = false;
    m_life.happen(Event::Finished);
    m_reader->reset();
    m_joiner.unfix();
    // The main window answers by cancelling: laser off and park again; "end" goes last.
    emit Sig_ProcessBar(false, 0);
    m_outbox.queue(kEnd);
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
        m_outbox.laserOff();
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
    if (m_pacer.answersLost())
        resetPacing();
    m_outbox.queue(QStringLiteral("G90"), true);
    m_outbox.queue(QStringLiteral("G0 X0 Y0"), true);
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
    m_joiner.cancel();
    m_joinReady = false;
    m_joiner.unfix();
    m_ending = false;
    m_restorePower = false;
    m_nextRefusals = 0;
    m_reader->reset();
    m_cursor.start();
    m_preview.clear();
    m_outbox.dropJobLines();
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
    m_outbox.laserOff();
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
        m_preview.restorePower();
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
    m_joiner.fix();
}

void FrontEnd::slotWithdraw()
{
    if (transition(Request::Withdraw, "withdraw"))
        m_joiner.unfix();
}

void FrontEnd::slotQuit()
{
    if (state() != State::Idle)
        slotCancle();
    // Whatever the machine was last told, the laser goes off last.
    if (!m_serial->portOpen())
        return;
    qWarning() << "switching the laser off before quitting";
    send(LineOutbox::kLaserOff);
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
            m_outbox.urgent(l);
            pump();
            return;
        }
        // Behind what an ended job or preview still sends (its laser off, its park).
        if (!m_outbox.empty()) {
            LineOutbox::Out out;
            out.line = l;
            m_outbox.add(out);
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
    m_outbox.clear();
    if (state() != State::Idle) {
        qWarning() << "serial port lost: the job ends";
        m_joiner.cancel();
        stopJob(Stop::PortLost, QString());
    }
    emit Sig_ConnectFaile(false);
}

void FrontEnd::slotCombineFile(QStringList fileList)
{
    slotCombineFrom(fileList, int(Origin::None));
}

void FrontEnd::slotCombineFrom(QStringList fileList, int origin)
{
    if (!transition(Request::Combine, "job start", Origin(origin)))
        return;
    m_reader->reset();
    m_joinReady = false;
    m_ownJob = std::all_of(fileList.begin(), fileList.end(), [](const QString &piece) {
        return JobFile::isMadePiece(piece) || piece == AppDir::file(WorkFiles::kSelfTest);
    });
    m_joiner.join(fileList);
}

void FrontEnd::joined(const JobJoiner::Outcome &outcome)
{
    if (state() != State::Combining && state() != State::CombiningPaused)
        return; // cancelled
    if (!outcome.ok) {
        if (!refuseOverlong(outcome.detail, outcome.line))
            refuse(outcome.refusal, outcome.detail);
        return;
    }
    m_reader->reset();
    m_reader->SetTargetFile(outcome.jobPath, outcome.commandLines);
    m_joinReady = true;
    m_joinedPath = outcome.jobPath;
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
            m_outbox.laserOff();
            pump();
        } else {
            transition(Request::Preview, "preview", Origin(origin));
        }
        return;
    }
    if (!transition(Request::Preview, "preview", Origin(origin)))
        return;
    m_runFrom = m_pacer.nextId();
    m_preview.fill(rect);
    m_outbox.laserOff();
    pump();
}

void FrontEnd::genBounding(QRectF rect)
{
    if (state() != State::Idle && !m_life.previewActive())
        return;
    if (!m_life.previewActive())
        m_runFrom = m_pacer.nextId();
    m_life.happen(Event::PreviewHeld);
    m_preview.fill(rect);
}

void FrontEnd::setBounding(QQueue<QString> a, bool bounddraws)
{
    if (state() != State::Idle && !m_life.previewActive())
        return;
    if (!m_life.previewActive())
        m_runFrom = m_pacer.nextId();
    m_preview.set(a);
    m_life.happen(bounddraws ? Event::PreviewHeld : Event::PreviewDropped);
}

void FrontEnd::resetBounding()
{
    m_preview.clear();
    m_life.happen(Event::PreviewDropped);
}
