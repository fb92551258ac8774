// The streamer's line flow: what goes next (the laser off first, then the streamer's own lines,
// then the job's or the preview's), and what a refused line means for the order of the lines.
#include "frontend.h"

#include "FileProcessor/gcoder/gsendmodel.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcLines)

namespace {
using GCodeMotion::isLaserOff;
using GCodeMotion::isPowerLine;
} // namespace

void FrontEnd::settle()
{
    const std::optional<LinePacer::Verdict> verdict = m_pacer.settle();
    if (verdict && !verdict->noise)
        refused(*verdict);
}

void FrontEnd::refused(const LinePacer::Verdict &verdict)
{
    const LinePacer::Line &line = verdict.refused;
    const QString text = line.text.trimmed();
    qCDebug(lcLines) << "refused" << line.refusals << "times:" << text << "later:" << verdict.later;
    switch (line.kind) {
    case LinePacer::Kind::Job:
        refusedJobLine(verdict);
        return;
    case LinePacer::Kind::Preview:
        if (!m_life.previewActive())
            return;
        if (line.refusals >= kMaxRejections) {
            stopJob(Stop::Rejected, text);
        } else if (std::any_of(verdict.later.begin(), verdict.later.end(),
                               [](const QString &l) { return !isLaserOff(l); })) {
            // The weak beam would trace from the wrong place.
            stopJob(Stop::OutOfOrder, text);
        } else {
            m_preview.putBack(line.text);
            m_nextRefusals = line.refusals;
        }
        return;
    case LinePacer::Kind::Own:
        break;
    }
    if (isLaserOff(text)) {
        if (line.refusals < kMaxRejections) {
            // Switching the laser off may always go again.
            m_outbox.urgent(line, true);
            return;
        }
        // The laser may be on: no park may move the head under it.
        qWarning() << "the machine refused" << kMaxRejections << "times to switch the laser off";
        m_outbox.dropParks();
        if (m_life.jobActive() || m_life.previewActive())
            stopJob(Stop::LaserNotOff, text);
        else
            emit Sig_JobStopped(int(Stop::LaserNotOff), text, 0, 0, int(m_lastOwner));
        return;
    }
    // A window's own line is not repeated behind the user's back.
    if (!line.again)
        return;
    if (line.refusals >= kMaxRejections) {
        qWarning() << "line refused" << kMaxRejections << "times in a row:" << text;
        if (m_life.jobActive() || m_life.previewActive())
            stopJob(Stop::Rejected, text);
        return;
    }
    LineOutbox::Out out;
    out.line = line;
    out.ofJob = m_life.jobActive();
    out.park = text == LineOutbox::kPark.trimmed();
    m_outbox.add(out, true);
}

void FrontEnd::refusedJobLine(const LinePacer::Verdict &verdict)
{
    const LinePacer::Line &line = verdict.refused;
    // A cancelled job's line.
    if (!m_life.jobActive())
        return;
    const QString text = line.text.trimmed();
    if (line.refusals >= kMaxRejections || !m_cursor.rewind(line.id)) {
        // The firmware will not take the line: sending it on would keep the laser on where it is.
        qWarning() << "line refused" << kMaxRejections << "times in a row, the job stops:" << text;
        stopJob(Stop::Rejected, text);
        return;
    }
    if (m_cursor.rewoundTo() != line.id) {
        // It goes again behind the line already rewound to.
        return;
    }
    m_nextRefusals = line.refusals;
    // The job is not at its end any more: its end's lines go after the refused line again.
    m_ending = false;
    m_outbox.dropJobLines();
    const bool relative = m_cursor.refusedRelative();
    // Where a move or dwell ran after it, the beam may have burnt out of order; power, mode and
    // feed lines only set what the way back sets again.
    const bool laterBurns =
        std::any_of(verdict.later.begin(), verdict.later.end(), GCodeMotion::movesOrDwells);
    if (verdict.later.isEmpty() && !relative) {
        // Nothing went after it: it goes again from where it was refused.
        m_cursor.noWayBack();
        return;
    }
    // Only power, mode or feed lines went after it: the way back restores the power before it
    // goes again.
    if (!laterBurns && !relative)
        return;
    hold(laterBurns ? Stop::OutOfOrder : Stop::RelativeRefused, text);
}

void FrontEnd::hold(Stop why, const QString &line)
{
    qWarning() << "a refused line holds the job:" << line << why;
    if (m_life.happen(Event::Held))
        m_outbox.laserOff();
    emit Sig_JobStopped(int(why), line, m_reader->getPersent(), m_cursor.lines(), int(owner()));
}

void FrontEnd::pump()
{
    if (!m_outbox.empty())
        forgetUnanswered();
    for (;;) {
        // The laser's switching off goes first, where there is room (or the count is stale).
        if (m_outbox.hasUrgent()) {
            if (!m_pacer.maySend() && m_pacer.msSinceAnswer() < m_pacer.quietMs())
                break;
            transmit(m_outbox.takeUrgent());
            continue;
        }
        if (m_pacer.held())
            break;
        if (const LineOutbox::Out *out = m_outbox.front()) {
            // The streamer's own lines go alone; a park only once the laser is off.
            if ((out->ofJob && !m_life.running()) || m_pacer.inFlight() > 0 ||
                (out->park && !m_laserOffAcked))
                break;
            const LineOutbox::Out next = m_outbox.take();
            transmit(next.line);
            if (next.finish)
                finishJob();
            continue;
        }
        const State now = state();
        if (now == State::Starting || now == State::Streaming) {
            if (!releaseJobLine())
                break;
        } else if (now == State::Previewing) {
            if (!releasePreviewLine())
                break;
        } else {
            break;
        }
    }
    armQuiet();
}

void FrontEnd::forgetUnanswered()
{
    // Lines from before the job or preview on now (or with none on) that a quiet left
    // unanswered lost their answers on the way: they no longer hold back what follows. A laser
    // off among them goes again.
    if (m_pacer.held() || !m_pacer.answersLost())
        return;
    const auto &inFlight = m_pacer.linesInFlight();
    // Lines of the job or preview on now are answered or settled by its own rules; a laser off
    // is no part of its order.
    const bool ofThisRun = std::any_of(inFlight.begin(), inFlight.end(), [this](const LinePacer::Line &l) {
        return l.id >= m_runFrom && !isLaserOff(l.text);
    });
    if ((m_life.jobActive() || m_life.previewActive()) && ofThisRun)
        return;
    const bool laserOffLost = std::any_of(inFlight.begin(), inFlight.end(),
                                          [](const LinePacer::Line &l) { return isLaserOff(l.text); });
    qWarning() << inFlight.size() << "lines never answered: forgotten";
    resetPacing();
    // Once: a board that answers nothing is not flooded with it.
    if (laserOffLost && !m_outbox.hasUrgent() && !m_laserOffResent) {
        m_laserOffResent = true;
        m_outbox.laserOff();
    }
}

bool FrontEnd::waitsAlone() const
{
    // The streamer's own lines and a line sent again go alone: nothing follows them until they
    // are answered, so that a refusal of one can send it again in order.
    const auto &inFlight = m_pacer.linesInFlight();
    return std::any_of(inFlight.begin(), inFlight.end(), [](const LinePacer::Line &l) {
        return l.refusals > 0 || (l.kind == LinePacer::Kind::Own && l.again);
    });
}

bool FrontEnd::releaseJobLine()
{
    if (m_ending)
        return false;
    if (waitsAlone() || !m_pacer.mayRelease(kInFlight))
        return false;
    if (m_cursor.rewound()) {
        // A power line that ran after the refused one may have left the beam on: the travel
        // back goes dark.
        if (!m_laserOffAcked)
            m_outbox.laserOff();
        for (const QString &line : m_cursor.wayBack())
            m_outbox.queue(line, true);
        return true;
    }
    QString text;
    if (!m_cursor.next(&text)) {
        beginEnd();
        return true;
    }
    if (m_restorePower) {
        // The pause switched the laser off: the power goes out again before the next line,
        // unless that line sets it itself.
        m_restorePower = false;
        const QString power = m_cursor.powerToRestore(text);
        if (!power.isEmpty()) {
            m_cursor.putBack(text);
            m_outbox.queue(power, true);
            return true;
        }
    }
    LinePacer::Line line;
    line.text = text;
    line.kind = LinePacer::Kind::Job;
    line.refusals = m_nextRefusals;
    m_nextRefusals = 0;
    m_current = text;
    transmit(line);
    m_life.happen(Event::FirstLine);
    progress();
    return true;
}

bool FrontEnd::releasePreviewLine()
{
    // One line at a time; one more when a firmware holds an acknowledgement back.
    const int window = m_pacer.quietWithLines() ? 2 : 1;
    if (waitsAlone() || !m_pacer.mayRelease(window))
        return false;
    if (m_preview.isEmpty()) {
        if (m_pacer.inFlight() == 0)
            m_life.happen(Event::Finished);
        return false;
    }
    LinePacer::Line line;
    line.text = m_preview.take();
    line.kind = LinePacer::Kind::Preview;
    line.refusals = m_nextRefusals;
    m_nextRefusals = 0;
    m_current = line.text;
    transmit(line);
    return true;
}

void FrontEnd::armQuiet()
{
    // What the clock changes next: the end of the quiet, then the time that lines holding others
    // back count as lost. Each is seen once; after that only an event changes anything.
    qint64 due = m_pacer.quietDue();
    if (due >= 0 && due < m_clockSeenAt) {
        const qint64 lost = m_outbox.empty() ? -1 : m_pacer.lostDue();
        due = lost >= m_clockSeenAt ? lost : -1;
    }
    if (due < 0 || m_stepped) {
        m_quietTimer->stop();
        return;
    }
    m_quietTimer->start(int(std::clamp<qint64>(due - m_pacer.now(), 1, 60000)));
}

void FrontEnd::beginEnd()
{
    m_ending = true;
    m_restorePower = false;
    // The streamer's own laser off, whatever the file did last; the park only once it is
    // acknowledged, in absolute mode.
    laserOffAndPark(true);
}
