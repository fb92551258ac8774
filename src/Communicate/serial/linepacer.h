#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <optional>

// The pacing of the lines to the engraver, apart from any port, timer or window: which line each
// reply answers, how many lines are in flight, and when the next one may go.
//
// Replies come in the order of the lines: each answers the oldest line in flight. A refusal
// takes that line off and puts it on the resend list; until the resent line is acknowledged, or
// a quiet has passed (a firmware that merges replies may hold an acknowledgement until the next
// line arrives), no new line goes out. A refusal may also have been noise that answered nothing,
// so each one counts as a doubt: the lines in flight and the doubts together never exceed
// kMaxInFlight, whatever the replies.
class LinePacer
{
public:
    // Job: a line of the job file; Preview: a line of the bounding-box preview; Own: any other
    // line (the streamer's fixed lines, a window's command line).
    enum class Kind { Job, Preview, Own };
    struct Line {
        QString text;
        Kind kind = Kind::Own;
        // Refusals of this very line in a row.
        int refusals = 0;
        // Sent while the job moved in relative steps ("G91").
        bool relative = false;
        // The time it can take on the machine, in seconds.
        double seconds = 0;
    };
    enum class Reply { Acknowledgement, Refusal };

    // Lines kept unanswered while a job streams.
    static constexpr int kInFlight = 2;
    // Lines in flight, doubts counted, never exceed this.
    static constexpr int kMaxInFlight = 3;
    // The watchdog's reach: the time of so many lines sent last.
    static constexpr int kRecentLines = 32;
    // What counts as a quiet: a few times the usual gap between answers, within these bounds.
    static constexpr qint64 kMinQuietMs = 20;
    static constexpr qint64 kMaxQuietMs = 300;

    // The clock, in milliseconds, that the quiet and the watchdog read.
    using Clock = std::function<qint64()>;
    explicit LinePacer(Clock clock);
    void setClock(Clock clock);
    qint64 now() const { return m_clock(); }

    // Forgets every line in flight, the resend list, the doubts and the hold.
    void reset();
    // A line went out.
    void sent(const Line &line);
    // A reply answered the oldest line in flight, which is returned (none when nothing was in
    // flight). A refused line is returned with its refusal counted; the caller puts it on the
    // resend list or gives it up.
    std::optional<Line> answer(Reply reply);

    // The resend list: refused lines that go again, oldest first.
    void resendLater(const Line &line);
    bool hasResend() const { return !m_resend.empty(); }
    // Takes the first line on the list that `wanted` accepts, when one may go out now.
    std::optional<Line> takeResend(const std::function<bool(const Line &)> &wanted);
    const Line *firstResend() const { return m_resend.empty() ? nullptr : &m_resend.front(); }
    void clearResends() { m_resend.clear(); }

    // One more line may go out without passing kMaxInFlight.
    bool maySend() const;
    // A new line may go out: nothing held, nothing to resend, fewer than kInFlight in flight.
    bool mayRelease() const;

    // Called from time to time: once a quiet has passed, the hold ends, and with nothing in flight
    // every doubt is cleared. True when that may let a line go.
    bool checkQuiet();
    // The clock time at which checkQuiet() may change something, or -1 for none.
    qint64 quietDue() const;

    int inFlight() const { return int(m_inFlight.size()); }
    int doubts() const { return m_doubts; }
    bool holding() const { return m_holding; }
    // Since the last answer, or since the first line in flight went out when it came later.
    qint64 msSinceAnswer() const { return now() - m_lastAnswerAt; }
    // The watchdog counts from now (a job resumed, a preview started).
    void restartWatch() { m_lastAnswerAt = now(); }
    // The time of the last kRecentLines lines sent, and of the lines in flight, in seconds.
    double recentSeconds() const;
    double inFlightSeconds() const;
    qint64 quietMs() const;

private:
    Clock m_clock;
    std::deque<Line> m_inFlight;
    std::deque<Line> m_resend;
    std::deque<double> m_recent;
    int m_doubts = 0;
    bool m_holding = false;
    qint64 m_lastAnswerAt = 0;
    qint64 m_lastEventAt = 0;
    // The usual time between answers, for the quiet.
    double m_answerGapMs = 50;
};
