/*
 * Mirrors the streamer's state and owner as they are reported, and answers whether a start or a
 * pause would go by reading JobLifecycle's request table from that state; it changes nothing of
 * the streamer.
 */
#include "jobview.h"

JobView::JobView(QObject *parent) : QObject(parent)
{
}

bool JobView::canStart() const
{
    return JobLifecycle::transitionOf(m_state, JobLifecycle::Request::Prepare).verdict ==
           JobLifecycle::Verdict::Go;
}

bool JobView::canPause() const
{
    return JobLifecycle::transitionOf(m_state, JobLifecycle::Request::Pause).verdict ==
           JobLifecycle::Verdict::Go;
}

const JobView *JobView::idle()
{
    static const JobView view;
    return &view;
}

void JobView::report(int state, int owner)
{
    const auto next = JobLifecycle::State(state);
    const auto by = JobLifecycle::Origin(owner);
    // A report that changes neither the state nor the owner is dropped, so Sig_Changed fires once
    // for each change.
    if (next == m_state && by == m_owner)
        return;
    m_state = next;
    m_owner = by;
    emit Sig_Changed(state, owner);
}
