#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

// The pacing of the lines to the engraver, apart from any port, timer or window: how many lines
// are in flight, which of them the replies account for, and when the next one may go.
//
// Replies come in the order of the lines, and an acknowledgement carries no name: each one
// answers the oldest line in flight. Any other reply is a doubt: noise before an
// acknowledgement, or a refusal that stands in for one. Only counting tells them apart, so
// after a doubt nothing new goes out (but a line that switches the laser off) until every line
// in flight is accounted for: acknowledged (the doubt was noise), or a quiet of at least those
// lines' machine time has passed with one acknowledgement or more missing (the oldest line
// doubted was refused). Each doubt then accounts for one missing acknowledgement; the lines
// beyond stay counted in flight.
class LinePacer
{
public:
    // Job: a line of the job file; Preview: a line of the bounding-box preview; Own: any other
    // line (the streamer's fixed lines, a window's command line).
    enum class Kind { Job, Preview, Own };
    struct Line {
        QString text;
        Kind kind = Kind::Own;
        // The order in which the lines went out, from 1; given by sent().
        quint64 id = 0;
        // Refusals of this very line in a row.
        int refusals = 0;
        // The time it can take on the machine, in seconds.
        double seconds = 0;
        // The streamer may send it again when it is refused (its own lines; not a window's).
        bool again = false;
    };
    // What the replies after a doubt came to.
    struct Verdict {
        // Every line in flight was acknowledged: nothing was refused.
        bool noise = true;
        // Otherwise the refused line, its refusal counted, and the lines that went out after
        // it (oldest first), which the machine took from where the refused line left the head.
        Line refused;
        QStringList later;
    };

    // Lines kept unanswered while a job streams.
    static constexpr int kInFlight = 2;
    // Lines unanswered at the machine never exceed this.
    static constexpr int kMaxInFlight = 3;
    // The watchdog's reach: the time of so many lines sent last.
    static constexpr int kRecentLines = 32;
    // What counts as a quiet: a few times the usual gap between answers, within these bounds,
    // plus the machine time of the lines in flight.
    static constexpr qint64 kMinQuietMs = 100;
    static constexpr qint64 kMaxQuietMs = 1000;
    // Lines that no answer came for so long (and a quiet) lost their answers on the way: a busy
    // board answers late, but not that late.
    static constexpr qint64 kLostMs = 2000;

    // The clock, in milliseconds, that the quiet and the watchdog read.
    using Clock = std::function<qint64()>;
    explicit LinePacer(Clock clock);
    void setClock(Clock clock);
    qint64 now() const { return m_clock(); }

    // Forgets every line in flight and the doubt.
    void reset();
    // A line went out; its id is set.
    void sent(Line &line);
    // An acknowledgement: the oldest line in flight, which it answers (none when nothing was in
    // flight).
    std::optional<Line> acknowledged();
    // A reply that is neither an acknowledgement nor a report.
    void doubted();
    bool doubting() const { return m_candidate.has_value(); }
    // The number the next line sent gets; numbers only grow.
    quint64 nextId() const { return m_nextId; }
    // After a refusal the count starts again once a quiet has passed with nothing in flight: an
    // acknowledgement that was late, not missing, is taken in meanwhile. Until then, and while in
    // doubt, nothing new goes out but the laser's switching off.
    bool held() const { return doubting() || m_resyncing; }
    // Once the doubt is accounted for: what it was. Call after every answer and from time to
    // time; none while the doubt still waits (or there is none).
    std::optional<Verdict> settle();

    // One more line may go out without passing kMaxInFlight.
    bool maySend() const { return inFlight() < kMaxInFlight; }
    // A new line of a job or preview may go out with so many kept in flight.
    bool mayRelease(int window) const { return !held() && inFlight() < window; }
    // Nothing came for a quiet while lines are in flight and nothing is doubted: a firmware that
    // holds an acknowledgement back until the next line arrives waits for one more.
    bool quietWithLines() const;

    // The clock time at which settle() or quietWithLines() may change, or -1 for none.
    qint64 quietDue() const;
    // Lines are in flight and nothing came for kLostMs, or a quiet when that is longer.
    bool answersLost() const;
    // The clock time at which answersLost() becomes true, -1 with nothing in flight.
    qint64 lostDue() const;

    int inFlight() const { return int(m_inFlight.size()); }
    const std::deque<Line> &linesInFlight() const { return m_inFlight; }
    // Since the last answer, or since the first line in flight went out when it came later.
    qint64 msSinceAnswer() const { return now() - m_lastAnswerAt; }
    // The watchdog counts from now (a job resumed, a preview started).
    void restartWatch() { m_lastAnswerAt = now(); }
    // The time of the last kRecentLines lines sent, and of the lines in flight, in seconds.
    double recentSeconds() const;
    double inFlightSeconds() const;
    // The quiet after the last answer that accounts for the lines in flight.
    qint64 quietMs() const;

private:
    Clock m_clock;
    std::deque<Line> m_inFlight;
    std::deque<double> m_recent;
    quint64 m_nextId = 1;
    // The doubt: the oldest line in flight when it came, and the lines after it.
    std::optional<Line> m_candidate;
    QStringList m_later;
    int m_doubts = 0;
    bool m_resyncing = false;
    qint64 m_lastAnswerAt = 0;
    qint64 m_lastEventAt = 0;
    // The usual time between answers, for the quiet.
    double m_answerGapMs = 50;
};
