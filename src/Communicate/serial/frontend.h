#pragma once

#include "gcodemotion.h"
#include "linepacer.h"

#include <QQueue>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <memory>

class CPSerialPort;
class GSendModel;
class QTimer;

// The streamer between the windows and the engraver. Every line to the machine goes through
// it; job and preview lines are paced by the firmware's replies (LinePacer): each reply answers
// the oldest line in flight, an acknowledgement lets the next line go, and any other reply
// refuses its line, which goes again.
// The object lives on the GUI thread; its own thread only runs an idle event loop, and a job
// file is joined on a helper thread so that Start never holds up the windows.
//
// It is the one owner of a job's lifecycle: every change of its state goes through one
// guarded transition (transition() and happen(), with the tables kTable and kEvents in
// frontend.cpp) and is reported by Sig_State, with the window that owns the job; the windows
// read it through one JobView. While it is not idle nothing but the job reaches the machine: a
// window's command line (but one that switches the laser off) and a connect or disconnect by
// name are refused. It tells the user of nothing but the start banner and a job file it cannot
// make: refusals and stops go, with their reason, to the window that asked for the job.
class FrontEnd : public QThread
{
    Q_OBJECT
public:
    // What the streamer does. Start in a window makes the canvas prepare the pieces
    // (Preparing), the pieces are joined into the job file (Combining), the job is started with
    // its first line held back (Starting), streamed or paused; a preview is traced or paused.
    // A pause while the pieces are prepared or joined holds the job there (PreparingPaused,
    // CombiningPaused): nothing goes out for it until Resume. Replies release lines only
    // while Starting, Streaming or Previewing.
    enum class State {
        Idle,
        Preparing,
        PreparingPaused,
        Combining,
        CombiningPaused,
        Starting,
        Streaming,
        Paused,
        Previewing,
        PreviewPaused
    };
    Q_ENUM(State)
    static constexpr int kStateCount = int(State::PreviewPaused) + 1;

    // What the windows ask of the streamer. Prepare: a window's Start, before its pieces are
    // made; Combine: a piece list to join (slotCombineFile); Stream: a ready file
    // (slotPrint, gcodeMode); Withdraw: the prepared job is given up before it was joined.
    enum class Request { Prepare, Combine, Stream, Pause, Resume, Cancel, Preview, Withdraw };
    Q_ENUM(Request)
    static constexpr int kRequestCount = int(Request::Withdraw) + 1;

    // Go: the request is carried out and the state becomes `to`; Refuse: refused with
    // Sig_Refused (busy); Ignore: nothing changes (a pause still switches the laser off).
    enum class Verdict { Go, Refuse, Ignore };
    struct Transition {
        Verdict verdict;
        State to;
    };
    static Transition transitionOf(State from, Request request);

    // What happens to a job on its own: its file joined (Joined) or refused (Refused), its first
    // line gone (FirstLine), its file or preview at its end (Finished), a stop that is not the
    // natural end (Stopped), a preview queue held or dropped by a direct call (PreviewHeld,
    // PreviewDropped). Each goes through its own table, like the requests.
    enum class Event { Joined, Refused, FirstLine, Finished, Stopped, PreviewHeld, PreviewDropped };
    Q_ENUM(Event)
    static constexpr int kEventCount = int(Event::PreviewDropped) + 1;
    static Transition transitionOf(State from, Event event);
    // The request would be carried out now; nothing changes.
    bool can(Request request) const { return transitionOf(m_state, request).verdict == Verdict::Go; }

    // Why a job or preview ended other than by its natural end or a cancel (Sig_JobStopped).
    // RelativeRefused ends nothing: a line refused while the job moves in relative steps holds
    // the job paused (sending it again could double a move the machine did take).
    enum class Stop { Restarted, Rejected, PortLost, Silent, WriteFailed, RelativeRefused };
    Q_ENUM(Stop)

    // Which window asked for a job or preview: the job's owner until the streamer is idle
    // again. Requests that come without one (a direct call) leave the job without an owner.
    enum class Origin { None, MainWindow, Wizard };
    Q_ENUM(Origin)
    // Why a request was refused (Sig_Refused): a job or preview is busy (owned by another
    // window, or running), a line of the job is longer than any engraver takes (the detail
    // names the file, the line its number), a piece cannot be read (the detail names it), the
    // job burns nothing, or the job file cannot be made (the streamer gave its notice).
    enum class Refusal { Busy, OverlongLine, UnreadablePiece, NothingToBurn, JobFileFailed };
    Q_ENUM(Refusal)

    // So many refusals of one line in a row stop a job or a preview.
    static constexpr int kMaxRejections = 10;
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

    State state() const { return m_state; }
    // The window whose request began the running job or preview (None while idle).
    Origin owner() const { return m_owner; }
    // No reply releases or repeats anything.
    bool stopped() const;
    // The serial-port window was shown or a port connected by name, and not detached since.
    bool engaged() const { return m_link == Link::Engaged; }
    // Lines sent that no reply has answered yet.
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
    // A job or preview was stopped (why: a FrontEnd::Stop as int); detail names the line for a
    // rejection; percent and lines tell how far the job had come; owner is the FrontEnd::Origin
    // of the stopped job (the window that tells the user).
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
    // What the clock brings: the watchdog, and the end of a quiet that lets a held line go. A
    // timer calls it; tests that step the clock call it themselves.
    void tick();

private:
    struct Combine;
    enum class Link { Loose, Engaged, Detached };

    // The guarded transition: the table's verdict for the request in the current state; a
    // start or preview of another window than the owner is refused. A refusal is reported to
    // the origin. True when the request is to be carried out.
    bool transition(Request request, const char *what, Origin origin = Origin::None);
    // A refused job start, reported to the window that asked.
    void refuse(Refusal why, const QString &detail = QString(), quint64 line = 0);
    // The event's transition; false when it changes nothing.
    bool happen(Event event);
    // The one place where the state changes.
    void setState(State next);
    bool jobActive() const;
    bool previewActive() const;
    bool refuseOverlong(const QString &file, quint64 line);
    void combineFinished(const std::shared_ptr<Combine> &combine);
    void launchJob();
    void reapCombiner();
    void judge(const QString &text);
    void banner();
    // A reply answered the oldest line in flight.
    void answered(LinePacer::Reply reply);
    void refused(const LinePacer::Line &line);
    // Sends what the pacing lets go: refused lines again, then the next lines.
    void pump();
    void armQuiet();
    // Sends the next line of a running job or preview, for one answer.
    void release();
    // What an answer releases in the current state.
    void proceed();
    // Reads the next job line into m_current, leaving out comments and a move that repeats
    // the line before; false after the end of the job (which it carried out).
    bool advance();
    bool repeatsMove(const QString &line) const;
    void startStreaming();
    // Stops and forgets the job and the preview.
    void endJob();
    // A job or preview that cannot go on: ended, reported, the laser off where the port is.
    void stopJob(Stop why, const QString &detail);
    void send(const QString &line, LinePacer::Kind kind = LinePacer::Kind::Own);
    void transmit(LinePacer::Line line);
    void sendCurrent();
    void attach();
    void resetPacing();
    void watch();
    qint64 watchBudgetMs() const;
    // The job kind ("Config.ini" [laser] "kPrint") and the chosen material's pass count.
    void readKindAndPasses();
    void fixPassCount(const QStringList &fileList);
    void fillBounding(const QRectF &rect);

    CPSerialPort *m_serial;
    GSendModel *m_reader;
    State m_state = State::Idle;
    Origin m_owner = Origin::None;
    Link m_link = Link::Loose;
    QString m_current;
    // m_current went out (a resume sends the next line then).
    bool m_currentSent = false;
    int m_times = 1;
    // The job kind and the material's pass count, fixed at Prepare.
    bool m_fixed = false;
    QString m_fixedKind;
    int m_fixedPasses = 1;
    QQueue<QString> m_boundQueue;
    // Reply bytes that do not end a line yet.
    QString m_pendingReply;
    // The last laser-power line the running job sent, sent again on resume.
    QString m_lastPower;
    // A line that goes before the current one (the power, on resume).
    QString m_prefix;
    // The last job line handed out, to leave out a move that repeats it.
    QString m_lastMove;
    bool m_jobRelative = false;
    quint64 m_jobLines = 0;
    // A beam line with power went out and nothing switched it off.
    bool m_beamOn = false;
    LinePacer m_pacer;
    // The watchdog's tick and the end of a quiet; neither runs once a test steps the clock.
    QTimer *m_watchTimer;
    QTimer *m_quietTimer;
    bool m_stepped = false;
    // A job or preview goes: the watchdog counts.
    bool m_watching = false;
    GCodeMotion::Motion m_motion;
    double m_watchFactor = kWatchFactor;
    int m_watchSlackMs = kWatchSlackMs;
    // The job is the application's own (pieces it made, the self-test file): the watchdog waits
    // less for it.
    bool m_ownJob = false;
    // The job file being joined, and the thread that joins it.
    std::shared_ptr<Combine> m_combine;
    QThread *m_combiner = nullptr;
    // The job file is joined and waits for a resume to start.
    bool m_joinReady = false;
};
