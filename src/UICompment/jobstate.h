#pragma once

#include <QString>
#include <QStringList>

// The main window's job state (idle, printing, paused) with its guarded transitions, the one
// interlock that keeps the canvas and the head still while a job runs, and what the window
// must know to switch the laser off when the application quits.
class JobState
{
public:
    enum State { Idle = 0, Printing = 1, Paused = 2 };

    // What a Start request does.
    enum class Start {
        Refused, // no file loaded or no machine connected
        Resume,  // paused: resume
        Ignored, // already printing
        Begin,   // idle: request the job files
    };

    State state() const { return m_state; }
    // 0 idle, 1 printing, 2 paused.
    int value() const { return int(m_state); }
    bool idle() const { return m_state == Idle; }

    // Start checks its preconditions before it looks at the state.
    Start start(bool fileLoaded, bool connected) const;
    // Idle or paused to printing.
    void begin();
    // Printing to paused; false (and nothing changes) in any other state.
    bool pause();
    // Cancel, the end of a job, a cleared canvas, a lost port: back to idle.
    void reset();

    // True while a job runs or is paused, or the canvas prepares one: jog moves, typed lines,
    // set-home, the beam, the preview and every change of the canvas are refused then.
    bool busy(bool preparing) const { return m_state != Idle || preparing; }
    // A command line is refused while busy, except a line that switches the laser off.
    bool lineAllowed(const QString &line, bool preparing) const;
    static bool isLaserOff(const QString &line);

    // The laser may be on: a job or a preview was started, or a beam line with power went
    // out, and nothing switched it off since.
    void noteLine(const QString &line);
    void notePreview() { m_preview = true; }
    bool laserMayBeOn() const { return m_state != Idle || m_preview || m_beam; }

    // Phone uploads that arrived while busy, added once the job is over.
    void holdUpload(const QString &path) { m_uploads.append(path); }
    QStringList takeUploads();

private:
    State m_state = Idle;
    bool m_preview = false;
    bool m_beam = false;
    QStringList m_uploads;
};
