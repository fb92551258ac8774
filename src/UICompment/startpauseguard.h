#pragma once

#include <QtGlobal>

#include <functional>

// A Start/Pause button that changed its face in the last second starts no job on a click: a
// click aimed at Pause that lands just after the job ended (the button turned to Start) is
// dropped. Pause itself always goes through.
class StartPauseGuard
{
public:
    using Clock = std::function<qint64()>;
    static constexpr qint64 kHoldMs = 1000;

    StartPauseGuard();
    // The button shows Start (true) or Pause (false); only a change of face counts.
    void faceShown(bool start);
    // A click on the button's Start face may start a job.
    bool mayStart() const;
    // The clock every guard reads, in milliseconds; tests set their own, an empty one the
    // steady clock again.
    static void setClock(Clock clock);

private:
    bool m_start = true;
    qint64 m_changedAt = 0;
    bool m_changed = false;
};
