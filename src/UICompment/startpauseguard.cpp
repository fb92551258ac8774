/*
 * Records when a Start/Pause button last changed its face and lets a Start click through only
 * after kHoldMs have passed since then. Time comes from one process-wide clock: a steady timer by
 * default, which tests can replace.
 */
#include "startpauseguard.h"

#include <QElapsedTimer>

namespace {
StartPauseGuard::Clock &testClock()
{
    static StartPauseGuard::Clock clock;
    return clock;
}

qint64 now()
{
    if (testClock())
        return testClock()();
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}
} // namespace

StartPauseGuard::StartPauseGuard() = default;

void StartPauseGuard::faceShown(bool start)
{
    if (start == m_start)
        return;
    m_start = start;
    m_changed = true;
    m_changedAt = now();
}

bool StartPauseGuard::mayStart() const
{
    return !m_changed || now() - m_changedAt >= kHoldMs;
}

void StartPauseGuard::setClock(Clock clock)
{
    testClock() = std::move(clock);
}
