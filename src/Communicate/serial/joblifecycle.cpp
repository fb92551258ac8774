#include "joblifecycle.h"

#include <QDebug>

namespace {
using S = JobLifecycle::State;
using V = JobLifecycle::Verdict;
constexpr JobLifecycle::Transition go(S to)
{
    return {V::Go, to};
}
constexpr JobLifecycle::Transition refuse(S here)
{
    return {V::Refuse, here};
}
constexpr JobLifecycle::Transition ignore(S here)
{
    return {V::Ignore, here};
}

// What each request does in each state; columns in the order of JobLifecycle::Request:
// Prepare, Combine, Stream, Pause, Resume, Cancel, Preview, Withdraw.
// A start of any kind and a preview are refused while anything else runs, is paused or is
// prepared; a pause holds whatever runs; a resume goes back to what was paused; a cancel
// always ends in Idle.
constexpr JobLifecycle::Transition kTable[JobLifecycle::kStateCount][JobLifecycle::kRequestCount] = {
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

// What each event does in each state; columns in the order of JobLifecycle::Event:
// Joined, Refused, FirstLine, Finished, Stopped, PreviewHeld, PreviewDropped, Held.
// A job or preview that stops for any reason ends in Idle; a job file joined during a pause
// waits for Resume; a line refused behind a later one holds a streaming job paused.
constexpr JobLifecycle::Transition kEvents[JobLifecycle::kStateCount][JobLifecycle::kEventCount] = {
    /* Idle */ {ignore(S::Idle), ignore(S::Idle), ignore(S::Idle), ignore(S::Idle), ignore(S::Idle),
                go(S::PreviewPaused), ignore(S::Idle), ignore(S::Idle)},
    /* Preparing */
    {ignore(S::Preparing), ignore(S::Preparing), ignore(S::Preparing), ignore(S::Preparing), go(S::Idle),
     ignore(S::Preparing), ignore(S::Preparing), ignore(S::Preparing)},
    /* PreparingPaused */
    {ignore(S::PreparingPaused), ignore(S::PreparingPaused), ignore(S::PreparingPaused),
     ignore(S::PreparingPaused), go(S::Idle), ignore(S::PreparingPaused), ignore(S::PreparingPaused),
     ignore(S::PreparingPaused)},
    /* Combining */
    {go(S::Starting), go(S::Idle), ignore(S::Combining), ignore(S::Combining), go(S::Idle),
     ignore(S::Combining), ignore(S::Combining), ignore(S::Combining)},
    /* CombiningPaused */
    {ignore(S::CombiningPaused), go(S::Idle), ignore(S::CombiningPaused), ignore(S::CombiningPaused),
     go(S::Idle), ignore(S::CombiningPaused), ignore(S::CombiningPaused), ignore(S::CombiningPaused)},
    /* Starting: a file without command lines finishes at once */
    {ignore(S::Starting), go(S::Idle), go(S::Streaming), go(S::Idle), go(S::Idle), ignore(S::Starting),
     ignore(S::Starting), ignore(S::Starting)},
    /* Streaming */
    {ignore(S::Streaming), ignore(S::Streaming), ignore(S::Streaming), go(S::Idle), go(S::Idle),
     ignore(S::Streaming), ignore(S::Streaming), go(S::Paused)},
    /* Paused: a resume after the last line finishes */
    {ignore(S::Paused), ignore(S::Paused), ignore(S::Paused), go(S::Idle), go(S::Idle), ignore(S::Paused),
     ignore(S::Paused), ignore(S::Paused)},
    /* Previewing */
    {ignore(S::Previewing), ignore(S::Previewing), ignore(S::Previewing), go(S::Idle), go(S::Idle),
     ignore(S::Previewing), go(S::Idle), ignore(S::Previewing)},
    /* PreviewPaused */
    {ignore(S::PreviewPaused), ignore(S::PreviewPaused), ignore(S::PreviewPaused), ignore(S::PreviewPaused),
     go(S::Idle), ignore(S::PreviewPaused), go(S::Idle), ignore(S::PreviewPaused)},
};
} // namespace

JobLifecycle::JobLifecycle(QObject *parent) : QObject(parent)
{
}

JobLifecycle::Transition JobLifecycle::transitionOf(State from, Request request)
{
    return kTable[int(from)][int(request)];
}

JobLifecycle::Transition JobLifecycle::transitionOf(State from, Event event)
{
    return kEvents[int(from)][int(event)];
}

JobLifecycle::Transition JobLifecycle::verdictOf(Request request, Origin origin) const
{
    Transition t = transitionOf(m_state, request);
    // A window's start or preview does not join a job that another window owns.
    const bool begins = request == Request::Prepare || request == Request::Combine ||
                        request == Request::Stream || request == Request::Preview;
    if (t.verdict == Verdict::Go && begins && m_state != State::Idle && origin != Origin::None &&
        m_owner != Origin::None && origin != m_owner)
        t.verdict = Verdict::Refuse;
    return t;
}

void JobLifecycle::go(State to, Origin origin)
{
    if (m_state == State::Idle)
        m_owner = origin;
    setState(to);
}

bool JobLifecycle::happen(Event event)
{
    const Transition t = transitionOf(m_state, event);
    if (t.verdict != Verdict::Go)
        return false;
    setState(t.to);
    return true;
}

bool JobLifecycle::running() const
{
    return m_state == State::Starting || m_state == State::Streaming || m_state == State::Previewing;
}

bool JobLifecycle::jobActive() const
{
    return m_state == State::Starting || m_state == State::Streaming || m_state == State::Paused;
}

bool JobLifecycle::previewActive() const
{
    return m_state == State::Previewing || m_state == State::PreviewPaused;
}

void JobLifecycle::setState(State next)
{
    if (next == m_state)
        return;
    qDebug() << "streamer" << m_state << "->" << next;
    m_state = next;
    if (next == State::Idle)
        m_owner = Origin::None;
    emit Sig_Changed(int(next), int(m_owner));
}
