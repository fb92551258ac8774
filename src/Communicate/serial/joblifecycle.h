#pragma once

#include <QObject>

// The job's lifecycle, apart from the port and the lines: what the streamer does, the window
// that owns the job, and the tables of what each request and each event of the job does in each
// state. The streamer drives it; the windows read it through a JobView. Every change of the
// state goes through setState() and is reported once by Sig_Changed.
class JobLifecycle : public QObject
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
    // PreviewDropped), a line refused after a later one went out (Held: the job waits, paused).
    enum class Event { Joined, Refused, FirstLine, Finished, Stopped, PreviewHeld, PreviewDropped, Held };
    Q_ENUM(Event)
    static constexpr int kEventCount = int(Event::Held) + 1;
    static Transition transitionOf(State from, Event event);

    // Why a job or preview ended other than by its natural end or a cancel (Sig_JobStopped).
    // RelativeRefused and OutOfOrder end nothing: the job waits paused, laser off, for Resume
    // (which goes back to where the refused line starts) or Cancel. LaserNotOff: the machine
    // refused the laser's switching off at the end: the head is not parked.
    enum class Stop {
        Restarted,
        Rejected,
        PortLost,
        Silent,
        WriteFailed,
        RelativeRefused,
        OutOfOrder,
        LaserNotOff
    };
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

    explicit JobLifecycle(QObject *parent = nullptr);

    State state() const { return m_state; }
    Origin owner() const { return m_owner; }
    // The request would be carried out now; nothing changes.
    bool can(Request request) const { return transitionOf(m_state, request).verdict == Verdict::Go; }
    // The request's transition from here, a start or preview of another window than the owner
    // refused.
    Transition verdictOf(Request request, Origin origin) const;
    // Carries out a transition (the owner is the origin of the request that leaves Idle).
    void go(State to, Origin origin = Origin::None);
    // The event's transition; false when it changes nothing.
    bool happen(Event event);

    // A job or preview goes: replies release lines.
    bool running() const;
    bool jobActive() const;
    bool previewActive() const;

signals:
    // The state or the owner changed (a State and an Origin as int).
    void Sig_Changed(int state, int owner);

private:
    // The one place where the state changes.
    void setState(State next);

    State m_state = State::Idle;
    Origin m_owner = Origin::None;
};
