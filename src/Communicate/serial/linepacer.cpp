/*
 * Keeps the lines in flight in the order they went out and gives each acknowledgement the oldest
 * of them; a doubt freezes the oldest line as the candidate, and settle() later judges it over a
 * quiet read from the injected clock.
 */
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
    m_candidate.reset();
    m_later.clear();
    m_doubts = 0;
    m_resyncing = false;
    // The watchdog and the quiet count from the reset, not from an earlier time.
    m_lastAnswerAt = now();
    m_lastEventAt = m_lastAnswerAt;
}

void LinePacer::sent(Line &line)
{
    const qint64 t = now();
    // With nothing in flight the wait for an answer starts at this line, so an idle spell before
    // it does not count.
    if (m_inFlight.empty())
        m_lastAnswerAt = t;
    m_lastEventAt = t;
    line.id = m_nextId++;
    m_inFlight.push_back(line);
    if (m_candidate)
        m_later << line.text.trimmed();
    m_recent.push_back(line.seconds);
    if (int(m_recent.size()) > kRecentLines)
        m_recent.pop_front();
}

std::optional<LinePacer::Line> LinePacer::acknowledged()
{
    const qint64 t = now();
    // Running average of the answer gaps, each gap capped at 1000 ms: from 50 ms, a 250 ms gap
    // gives 45 + 25 = 70 ms.
    m_answerGapMs = m_answerGapMs * 0.9 + double(std::min<qint64>(t - m_lastAnswerAt, 1000)) * 0.1;
    m_lastAnswerAt = t;
    m_lastEventAt = t;
    if (m_inFlight.empty())
        return std::nullopt;
    Line line = m_inFlight.front();
    m_inFlight.pop_front();
    return line;
}

void LinePacer::doubted()
{
    const qint64 t = now();
    m_lastAnswerAt = t;
    m_lastEventAt = t;
    // With nothing in flight it answers nothing.
    if (m_inFlight.empty())
        return;
    ++m_doubts;
    // Later doubts only raise the count; the candidate stays the oldest line in flight at the
    // first doubt.
    if (m_candidate)
        return;
    m_candidate = m_inFlight.front();
    m_later.clear();
    for (auto it = m_inFlight.begin() + 1; it != m_inFlight.end(); ++it)
        m_later << it->text.trimmed();
}

std::optional<LinePacer::Verdict> LinePacer::settle()
{
    if (m_resyncing && !m_candidate) {
        if (m_inFlight.empty() && now() >= m_lastEventAt + quietMs())
            m_resyncing = false;
        return std::nullopt;
    }
    if (!m_candidate)
        return std::nullopt;
    Verdict verdict;
    if (!m_inFlight.empty()) {
        if (now() < m_lastEventAt + quietMs())
            return std::nullopt;
        // An acknowledgement or more is missing: the oldest line doubted was refused. Each doubt
        // accounts for one line at most; lines beyond them are still on their way.
        verdict.noise = false;
        verdict.refused = *m_candidate;
        ++verdict.refused.refusals;
        verdict.later = m_later;
        int accounted = std::min(int(m_inFlight.size()), m_doubts);
        const quint64 from = m_candidate->id;
        for (auto it = m_inFlight.begin(); it != m_inFlight.end() && accounted > 0;) {
            if (it->id >= from) {
                it = m_inFlight.erase(it);
                --accounted;
            } else {
                ++it;
            }
        }
        while (accounted-- > 0 && !m_inFlight.empty())
            m_inFlight.pop_front();
        // New lines stay held until a quiet passes with nothing in flight, so a late
        // acknowledgement is not taken for a new line's.
        m_resyncing = true;
        m_lastEventAt = now();
    }
    // Reached at once when nothing is left in flight: every doubted line was acknowledged, and the
    // verdict stays noise.
    m_candidate.reset();
    m_later.clear();
    m_doubts = 0;
    return verdict;
}

bool LinePacer::quietWithLines() const
{
    return !held() && !m_inFlight.empty() && now() >= m_lastEventAt + quietMs();
}

qint64 LinePacer::quietMs() const
{
    // Example: a 50 ms gap gives 200 ms, and 0.4 s of machine time in flight adds 600 ms, so the
    // quiet is 800 ms.
    const qint64 gap = std::clamp(qint64(4 * m_answerGapMs), kMinQuietMs, kMaxQuietMs);
    return gap + qint64(inFlightSeconds() * 1500);
}

qint64 LinePacer::quietDue() const
{
    // A doubt with nothing in flight can be settled at once.
    if (m_inFlight.empty() && !m_resyncing)
        return m_candidate ? now() : -1;
    return m_lastEventAt + quietMs();
}

bool LinePacer::answersLost() const
{
    return !m_inFlight.empty() && now() >= lostDue();
}

qint64 LinePacer::lostDue() const
{
    return m_inFlight.empty() ? -1 : m_lastEventAt + std::max(quietMs(), kLostMs);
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
