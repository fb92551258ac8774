#pragma once

#include <QString>

class JobView;
class QWidget;

// The main window's reading of the streamer's job (the JobView it was handed): idle, printing
// (pieces prepared, joined, the job started or streamed) or paused (at any of those steps). It
// keeps no state of the job: it decides what Start does and holds the interlock that keeps the
// canvas and the head still while the streamer is busy.
class JobState
{
public:
    enum State { Idle = 0, Printing = 1, Paused = 2 };

    // What a Start request does.
    enum class Start {
        Refused, // idle, with no file loaded or no machine connected
        Resume,  // paused: resume (the canvas need not hold anything)
        Ignored, // already printing
        Begin,   // idle: prepare a job
    };

    // Reads the given view; without one, a view that stays idle.
    explicit JobState(const JobView *view = nullptr);
    const JobView &view() const { return *m_view; }

    // The streamer's state as it reported it (a JobLifecycle::State as int).
    int streamer() const;

    State state() const { return viewOf(streamer()); }
    // 0 idle, 1 printing, 2 paused.
    int value() const { return int(state()); }
    bool idle() const { return state() == Idle; }
    // The pieces of the job are being prepared (paused or not): a piece list is awaited.
    bool preparing() const;
    // The main window's view of a streamer state.
    static State viewOf(int streamerState);

    Start start(bool fileLoaded, bool connected) const;

    // True while the streamer is not idle (a job or preview runs, is paused or is prepared) or
    // the canvas prepares pieces: jog moves, typed lines, set-home, the beam, the preview, the
    // firmware update, the interface mode, the job's kind, material and fields and every
    // change of the canvas are refused then.
    bool busy(bool preparing) const { return !streamerIdle() || preparing; }
    bool streamerIdle() const { return streamer() == 0; }
    // A command line is refused while busy, except a line that switches the laser off.
    bool lineAllowed(const QString &line, bool preparing) const;

    // The notice for a job the streamer stopped (why: a JobLifecycle::Stop as int), in the
    // interface language, with how far the job had come.
    static QString stopNotice(int why, const QString &detail, quint64 percent, quint64 lines);
    // The notice for a job start the streamer refused (why: a JobLifecycle::Refusal as int), empty
    // where another notice is given: the busy notice, the streamer's own for a job file it
    // could not make.
    struct Notice {
        QString title;
        QString text;
    };
    static Notice refusalNotice(int why, const QString &detail, quint64 line);
    // Tells the user of a refusal (Sig_Refused) of this window's request: the busy notice, or
    // the refusal's own.
    static void showRefusal(QWidget *parent, int why, const QString &detail, quint64 line);
    // The report (a JobLifecycle::Stop as int) holds the job paused instead of ending it.
    static bool holdsJob(int why);
    // True, after the busy notice, while the streamer is not idle: a window drops a request
    // that would reach the machine or leave the job's page (a road back into the wizard, the
    // focus beam, homing, a port to open or close).
    bool refused(QWidget *parent, const char *what) const;

private:
    const JobView *m_view;
};
