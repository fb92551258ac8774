#include "jobview.h"

JobView::JobView(QObject *parent) : QObject(parent)
{
}

bool JobView::canStart() const
{
    return FrontEnd::transitionOf(m_state, FrontEnd::Request::Prepare).verdict == FrontEnd::Verdict::Go;
}

bool JobView::canPause() const
{
    return FrontEnd::transitionOf(m_state, FrontEnd::Request::Pause).verdict == FrontEnd::Verdict::Go;
}

const JobView *JobView::idle()
{
    static const JobView view;
    return &view;
}

void JobView::report(int state, int owner)
{
    const auto next = FrontEnd::State(state);
    const auto by = FrontEnd::Origin(owner);
    if (next == m_state && by == m_owner)
        return;
    m_state = next;
    m_owner = by;
    emit Sig_Changed(state, owner);
}
