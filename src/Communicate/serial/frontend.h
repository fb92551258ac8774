#pragma once

#include "gcodemotion.h"
#include "jobcursor.h"
#include "jobjoiner.h"
#include "joblifecycle.h"
#include "lineoutbox.h"
#include "linepacer.h"
#include "previewqueue.h"

#include <QQueue>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QThread>

class CPSerialPort;
class GSendModel;
class QTimer;

// The streamer between the windows and the engraver. Every line to the machine goes through
// it; job and preview lines are paced by the firmware's replies (LinePacer): two lines in
// flight, at most three unanswered at any time, and no line ever sent again after a later one
// went out: a line refused behind a later one holds the job paused, laser off, and Resume goes
// back to where the refused line starts (JobCursor).
// The object lives on the GUI thread; its own thread only runs an idle event loop, and a job
// file is joined on a helper thread so that Start never holds up the windows.
//
// It drives the job's lifecycle (JobLifecycle: the state, the owner, the tables) and reports
// every change by Sig_State; the windows read it through one JobView. While it is not idle
// nothing but the job reaches the machine: a window's command line (but one that switches the
// laser off) and a connect or disconnect by name are refused. It tells the user of nothing but
// the start banner and a job file it cannot make: refusals and stops go, with their reason, to
// the window that asked for the job.
class FrontEnd : public QThread
{
    Q_OBJECT
public:
    using State = JobLifecycle::State;
    using Request = JobLifecycle::Request;
    using Verdict = JobLifecycle::Verdict;
    using Transition = JobLifecycle::Transition;
    using Event = JobLifecycle::Event;
    using Stop = JobLifecycle::Stop;
    using Origin = JobLifecycle::Origin;
    using Refusal = JobLifecycle::Refusal;
    static constexpr int kStateCount = JobLifecycle::kStateCount;
    static constexpr int kRequestCount = JobLifecycle::kRequestCount;
    static constexpr int kEventCount = JobLifecycle::kEventCount;
    static Transition transitionOf(State from, Request request)
    {
        return JobLifecycle::transitionOf(from, request);
    }
    static Transition transitionOf(State from, Event event)
    {
        return JobLifecycle::transitionOf(from, event);
    }
    bool can(Request request) const { return m_life.can(request); }

    // So many refusals of one line in a row stop a job or a preview.
    static constexpr int kMaxRejections = JobLifecycle::kMaxRejections;
    // Lines the pacing keeps unanswered.
    static constexpr int kInFlight = LinePacer::kInFlight;
    // The silent-machine watchdog: a job or preview stops when no reply came for longer than
    // kWatchFactor times the time the last kWatchLines lines sent can take (each move at its
    // feed, each dwell), plus kWatchSlackMs. For the application's own jobs and the preview it
    // waits at most kOwnJobWatchMs beyond what the lines in flight take.
    static constexpr double kWatchFactor = 3.0;
    static constexpr int kWatchSlackMs = 10000;
    static constexpr int kWatchLines = LinePacer::kRecentLines;
    static constexpr int kOwnJobWatchMs = 30000;

    FrontEnd(QObject *parent, CPSerialPort *serialPort);
    ~FrontEnd() override;

    State state() const { return m_life.state(); }
    // The window whose request began the running job or preview (None while idle).
    Origin owner() const { return m_life.owner(); }
    const JobLifecycle &lifecycle() const { return m_life; }
    // No reply releases or repeats anything.
    bool stopped() const { return !m_life.running(); }
    // The serial-port window was shown or a port connected by name, and not detached since.
    bool engaged() const { return m_link == Link::Engaged; }
    // Lines sent that no reply has accounted for yet.
    int unanswered() const { return m_pacer.inFlight(); }
    // A job or preview runs, is paused or prepared, or a beam line with power went out.
    bool laserMayBeOn() const;

    // The watchdog's margin, for tests: factor times the lines' time plus slack.
    void setWatchdog(double factor, int slackMs);
    // The clock that the pacing and the watchdog read, for tests (milliseconds). From then on
    // no timer runs: time passes only when the test calls tick().
    void setClock(LinePacer::Clock clock);
    const LinePacer &pacer() const { return m_pacer; }

protected:
    void run() override;

signals:
    void Sig_ToArduino(QString);
    void Sig_ProcessBar(bool, quint64);
    void Sig_FinishPersent(uint);
    void Sig_ConnectFaile(bool b);
    void Sig_ConnectFirstFaile(bool);
    void Sig_EndStopState(int);
    // A request ("start" for a job, "preview" for the bounding-box preview, "line", "connect",
    // "disconnect") that was refused without sending anything; why is a FrontEnd::Refusal,
    // origin the FrontEnd::Origin of the refused request (the window that tells the user),
    // detail and line as the refusal has them.
    void Sig_Refused(QString request, int why, int origin, QString detail, quint64 line);
    // The one report of the state (a FrontEnd::State as int) and of the job's owner (a
    // FrontEnd::Origin as int), at every change.
    void Sig_State(int state, int owner);
    // A job or preview was stopped, or holds paused (why: a FrontEnd::Stop as int); detail names
    // the line for a refusal; percent and lines tell how far the job had come; owner is the
    // FrontEnd::Origin of the job (the window that tells the user).
    void Sig_JobStopped(int why, QString detail, quint64 percent, quint64 lines, int owner);

public slots:
    void readArduino(QString cmd);
    void addToSender();
    void slotPrint();
    void slotStop();
    void slotRecov();
    void slotCancle();
    void slotUIWrite(QString line);
    void slotConnectPort(QString m);
    void slotSerialConnect(QString m);
    void serialDisconnect();
    void serialWriteFailed();
    void slotCombineFile(QStringList fileList);
    // A piece list from a window (origin: a FrontEnd::Origin as int).
    void slotCombineFrom(QStringList fileList, int origin);
    void gcodeMode(QString path);
    void slotDrawBounding(QRectF rect);
    // A preview asked for by a window (origin: a FrontEnd::Origin as int).
    void slotDrawBoundingFrom(QRectF rect, int origin);
    void genBounding(QRectF rect);
    void setBounding(QQueue<QString> a, bool bounddraws);
    void resetBounding();
    // A window's Start: its pieces are being prepared; the job's kind and pass count are
    // fixed now.
    void slotPrepare(int origin = int(Origin::None));
    // The prepared job is given up before its pieces were handed over (nothing goes out).
    void slotWithdraw();
    // The application quits: a job or preview ends, and "M4 P0" goes out last while a port is
    // open.
    void slotQuit();
    // What the clock brings: the watchdog, and the end of a quiet. A timer calls it; tests that
    // step the clock call it themselves.
    void tick();

private:
    enum class Link { Loose, Engaged, Detached };

    // The guarded transition: the table's verdict for the request in the current state; a
    // start or preview of another window than the owner is refused. A refusal is reported to
    // the origin. True when the request is to be carried out.
    bool transition(Request request, const char *what, Origin origin = Origin::None);
    // A refused job start, reported to the window that asked.
    void refuse(Refusal why, const QString &detail = QString(), quint64 line = 0);
    void stateChanged(int state, int owner);
    bool refuseOverlong(const QString &file, quint64 line);
    void joined(const JobJoiner::Outcome &outcome);
    void launchJob(const QString &path);
    void judge(const QString &text);
    void banner();
    void acknowledged();
    void settle();
    void refused(const LinePacer::Verdict &verdict);
    void refusedJobLine(const LinePacer::Verdict &verdict);
    // A job line refused behind a later one (or in relative steps): the job holds paused.
    void hold(Stop why, const QString &line);
    // Sends what the pacing lets go: laser off first, then the lines waiting, then the job's or
    // preview's next lines.
    void pump();
    void forgetUnanswered();
    bool waitsAlone() const;
    bool releaseJobLine();
    bool releasePreviewLine();
    void armQuiet();
    // What the clock brings: the end of a quiet, lines taken as lost.
    void clockPassed();
    // The job file is read to its end: the laser off, then the park.
    void beginEnd();
    void finishJob();
    // Stops and forgets the job and the preview.
    void endJob();
    // A job or preview that cannot go on: ended, reported, the laser off where the port is.
    void stopJob(Stop why, const QString &detail);
    // The laser off, then the park in absolute mode, after what is in flight; ofJob: the job's
    // own end, which follows the park's going out.
    void laserOffAndPark(bool ofJob = false);
    void send(const QString &line, LinePacer::Kind kind = LinePacer::Kind::Own);
    void transmit(LinePacer::Line line);
    void attach();
    void resetPacing();
    void watch();
    qint64 watchBudgetMs() const;
    void progress();

    CPSerialPort *m_serial;
    GSendModel *m_reader;
    JobLifecycle m_life;
    JobCursor m_cursor;
    Link m_link = Link::Loose;
    // The job or preview line sent last.
    QString m_current;
    PreviewQueue m_preview;
    // Reply bytes that do not end a line yet.
    QString m_pendingReply;
    LineOutbox m_outbox;
    // Refusals in a row of the line that goes next from the cursor or the preview queue.
    int m_nextRefusals = 0;
    // The job's power goes out again before its next line (a resume).
    bool m_restorePower = false;
    // The job file is at its end: the end's lines are on their way.
    bool m_ending = false;
    // A beam line with power went out and nothing switched it off.
    bool m_beamOn = false;
    // The last laser line the machine acknowledged switched the laser off.
    bool m_laserOffAcked = true;
    quint64 m_powerOnId = 0;
    // A laser off whose answer was lost went again, and no answer has come since.
    bool m_laserOffResent = false;
    // The first line number of the job or preview on now.
    quint64 m_runFrom = 0;
    // The owner of the job last run, for a notice that comes after its end.
    Origin m_lastOwner = Origin::None;
    LinePacer m_pacer;
    // The watchdog's tick and the end of a quiet; neither runs once a test steps the clock.
    QTimer *m_watchTimer;
    QTimer *m_quietTimer;
    bool m_stepped = false;
    // The clock time that clockPassed() saw last.
    qint64 m_clockSeenAt = -1;
    // A job or preview goes: the watchdog counts.
    bool m_watching = false;
    GCodeMotion::Motion m_motion;
    double m_watchFactor = kWatchFactor;
    int m_watchSlackMs = kWatchSlackMs;
    // The job is the application's own (pieces it made, the self-test file): the watchdog waits
    // less for it.
    bool m_ownJob = false;
    JobJoiner m_joiner;
    // The job file is joined and waits for a resume to start.
    bool m_joinReady = false;
    QString m_joinedPath;
};
