#pragma once

#include "joblifecycle.h"

#include <QObject>

// The windows' one read-only view of the streamer's job: what the streamer does, whether it is
// busy, whether a start or a pause would be taken now, and which window owns the job. The
// streamer reports to it (FrontEnd::Sig_State to report()); the windows are handed it at
// construction, ask it and follow Sig_Changed.
class JobView : public QObject
{
    Q_OBJECT
public:
    explicit JobView(QObject *parent = nullptr);

    JobLifecycle::State state() const { return m_state; }
    // A job or preview runs, is paused or is prepared.
    bool busy() const { return m_state != JobLifecycle::State::Idle; }
    bool canStart() const;
    bool canPause() const;
    JobLifecycle::Origin owner() const { return m_owner; }
    bool ownedBy(JobLifecycle::Origin origin) const { return busy() && m_owner == origin; }

    // The view of windows built without a streamer: idle for ever.
    static const JobView *idle();
    // The given view, or the idle one.
    static const JobView *orIdle(const JobView *view) { return view ? view : idle(); }

signals:
    // The state or the owner changed (JobLifecycle::State and JobLifecycle::Origin as int).
    void Sig_Changed(int state, int owner);

public slots:
    // The streamer's report (FrontEnd::Sig_State).
    void report(int state, int owner);

private:
    JobLifecycle::State m_state = JobLifecycle::State::Idle;
    JobLifecycle::Origin m_owner = JobLifecycle::Origin::None;
};
