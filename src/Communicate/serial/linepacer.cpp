#include "linepacer.h"

#include <algorithm>

LinePacer::LinePacer(Clock clock) : m_clock(std::move(clock))
{
    reset();
}

void LinePacer::setClock(Clock clock)
{
    m_clock = std::move(clock);
    reset();
}

void LinePacer::reset()
{
    m_inFlight.clear();
    m_resend.clear();
    m_doubts = 0;
    m_holding = false;
    m_lastAnswerAt = now();
    m_lastEventAt = m_lastAnswerAt;
}

void LinePacer::sent(const Line &line)
{
    const qint64 t = now();
    if (m_inFlight.empty())
        m_lastAnswerAt = t;
    m_lastEventAt = t;
    m_inFlight.push_back(line);
    m_recent.push_back(line.seconds);
    if (int(m_recent.size()) > kRecentLines)
        m_recent.pop_front();
}

std::optional<LinePacer::Line> LinePacer::answer(Reply reply)
{
    const qint64 t = now();
    m_answerGapMs = m_answerGapMs * 0.9 + double(std::min<qint64>(t - m_lastAnswerAt, 1000)) * 0.1;
    m_lastAnswerAt = t;
    m_lastEventAt = t;
    if (m_inFlight.empty()) {
        // An answer to no line: an acknowledgement proves that one refusal was noise.
        if (reply == Reply::Acknowledgement)
            m_doubts = std::max(0, m_doubts - 1);
        return std::nullopt;
    }
    Line line = m_inFlight.front();
    m_inFlight.pop_front();
    if (reply == Reply::Refusal) {
        ++line.refusals;
        // It may have been noise that answered nothing: the line may still be on the machine.
        m_doubts = std::min(m_doubts + 1, kMaxInFlight);
        m_holding = true;
        return line;
    }
    if (m_holding) {
        const auto refused = [](const Line &l) { return l.refusals > 0; };
        if (m_resend.empty() && std::none_of(m_inFlight.begin(), m_inFlight.end(), refused))
            m_holding = false;
    }
    return line;
}

void LinePacer::resendLater(const Line &line)
{
    m_resend.push_back(line);
    m_holding = true;
}

std::optional<LinePacer::Line> LinePacer::takeResend(const std::function<bool(const Line &)> &wanted)
{
    if (!maySend())
        return std::nullopt;
    const auto it = std::find_if(m_resend.begin(), m_resend.end(), wanted);
    if (it == m_resend.end())
        return std::nullopt;
    Line line = *it;
    m_resend.erase(it);
    // Nothing new goes until it is acknowledged, or a quiet has passed since it went.
    m_holding = true;
    return line;
}

bool LinePacer::maySend() const
{
    return inFlight() + m_doubts < kMaxInFlight;
}

bool LinePacer::mayRelease() const
{
    // With nothing in flight but doubts, a quiet tells whether a line is still on the machine:
    // until then nothing new goes, so that the doubts cannot last for the rest of a job.
    if (m_inFlight.empty() && m_doubts > 0)
        return false;
    return !m_holding && m_resend.empty() && inFlight() < kInFlight && maySend();
}

qint64 LinePacer::quietMs() const
{
    return std::clamp(qint64(4 * m_answerGapMs), kMinQuietMs, kMaxQuietMs);
}

qint64 LinePacer::quietDue() const
{
    if (!m_holding && !(m_doubts > 0 && m_inFlight.empty()))
        return -1;
    return m_lastEventAt + quietMs();
}

bool LinePacer::checkQuiet()
{
    const qint64 due = quietDue();
    if (due < 0 || now() < due)
        return false;
    m_holding = false;
    if (m_inFlight.empty())
        m_doubts = 0;
    return true;
}

double LinePacer::recentSeconds() const
{
    double sum = 0;
    for (const double s : m_recent)
        sum += s;
    return sum;
}

double LinePacer::inFlightSeconds() const
{
    double sum = 0;
    for (const Line &line : m_inFlight)
        sum += line.seconds;
    return sum;
}
