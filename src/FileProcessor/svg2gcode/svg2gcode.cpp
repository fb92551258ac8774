#include "svg2gcode.h"

#include "svggeometry.h"

#include "Common/bytewriter.h"
#include "Common/gnum.h"
#include "Common/piecefile.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace svg2gcode {

namespace {

constexpr int kLaserTextMax = 39;
constexpr int kHeaderTextMax = 59;
constexpr int kReorderPasses = 30;
constexpr float kTolerance = 0.5f;
constexpr int kMaxLevel = 12;

// One cubic segment of a path (with doBez 0 only x1, y1 are used).
struct Record {
    float x1, y1, x2, y2, x3, y3, x4, y4;
    int path; // -1 once written
    char closed;
};

char pheader[kHeaderTextMax + 1] = "";
char pon[kLaserTextMax + 1] = "";
int g_width = 100;
float feed = 500;
float feed_travel = 2000;
int bLine = 1;

// The tables and figures of one conversion. The routines share one of them, so one conversion
// runs at a time: svgToGcode holds runLock throughout.
struct Run {
    int doBez = 1;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    int shapeCount = 0, pathCount = 0, pointsCount = 0;
    std::vector<float> bezPoints; // x, y pairs of the segment being flattened
    int bezCount = 0;
    std::vector<Record> records;
    std::vector<int> firstRecord;  // per path: its first record, or -1
    std::vector<float> pathStarts; // per path: x, y of its first point
    std::vector<int> order;
    QString refusal; // why the last conversion wrote no file
};
Run run;
std::mutex runLock;

int optionPos = 1; // position inside the current option cluster

// Trials are drawn and judged a block at a time.
constexpr long kTrialBlock = 1L << 20;
// Judging ahead starts once this many trials in a row were rejected, with stretches of these
// lengths for each part.
constexpr long kQuietRun = 1L << 15;
constexpr long kMinStretch = 1L << 13;
constexpr long kMaxStretch = 1L << 17;

struct Point {
    float x, y;
};

inline float dist2(const Point &a, const Point &b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// |A - C|^2 + |B - D|^2 in single precision, with A, B at p[0], p[1] and C, D at q[0], q[1].
inline float across(const Point *p, const Point *q)
{
#ifdef __SSE2__
    // The same operations in the same order, on four lanes at a time.
    const __m128 d = _mm_sub_ps(_mm_loadu_ps(&p->x), _mm_loadu_ps(&q->x)); // A - C, B - D
    const __m128 s = _mm_mul_ps(d, d);
    const __m128 t = _mm_add_ps(s, _mm_shuffle_ps(s, s, _MM_SHUFFLE(2, 3, 0, 1))); // |AC| |AC| |BD| |BD|
    return _mm_cvtss_f32(_mm_add_ss(t, _mm_movehl_ps(t, t)));
#else
    return dist2(p[0], q[0]) + dist2(p[1], q[1]);
#endif
}

// drand48's generator: x = 0x5DEECE66D x + 0xB mod 2^48, each value x / 2^48. The state is taken
// from the C library and handed back at the end, so the numbers drawn and the state left behind
// are those of calling drand48 for every draw. Any stretch of the sequence can be reached in a
// few steps (x after k steps is A_k x + C_k), so blocks of it are drawn side by side.
class Drand48Stream
{
public:
    Drand48Stream()
    {
        unsigned short probe[3] = {0, 0, 0};
        const unsigned short *old = seed48(probe);
        m_x = uint64_t(old[0]) | uint64_t(old[1]) << 16 | uint64_t(old[2]) << 32;
    }
    ~Drand48Stream()
    {
        unsigned short now[3] = {static_cast<unsigned short>(m_x), static_cast<unsigned short>(m_x >> 16),
                                 static_cast<unsigned short>(m_x >> 32)};
        seed48(now);
    }
    Drand48Stream(const Drand48Stream &) = delete;
    Drand48Stream &operator=(const Drand48Stream &) = delete;

    uint64_t state() const { return m_x; }
    // The state after the given number of draws from x.
    static uint64_t ahead(uint64_t x, uint64_t draws)
    {
        uint64_t a = kA, c = kC; // the map of 2^bit steps
        uint64_t ma = 1, mc = 0; // the map of the steps taken so far
        for (; draws; draws >>= 1) {
            if (draws & 1) {
                ma = (ma * a) & kMask;
                mc = (mc * a + c) & kMask;
            }
            c = ((a + 1) * c) & kMask;
            a = (a * a) & kMask;
        }
        return (ma * x + mc) & kMask;
    }
    void skip(uint64_t draws) { m_x = ahead(m_x, draws); }

    // The next two values times 2^48 from state x, which moves on by two; the second is stepped
    // from the same state (x2 = a^2 x + (a + 1) c), so the two do not wait for each other.
    static void nextPair(uint64_t &x, double &first, double &second)
    {
        const uint64_t x1 = (kA * x + kC) & kMask;
        x = (kA2 * x + kC2) & kMask;
        first = double(int64_t(x1));
        second = double(int64_t(x));
    }

private:
    static constexpr uint64_t kMask = (uint64_t(1) << 48) - 1;
    static constexpr uint64_t kA = 0x5DEECE66DULL;
    static constexpr uint64_t kC = 0xB;
    static constexpr uint64_t kA2 = (kA * kA) & kMask;
    static constexpr uint64_t kC2 = ((kA + 1) * kC) & kMask;
    uint64_t m_x;
};

// One trial of the path ordering: the order positions lo < hi, or lo = -1 when the two draws
// fell less than 2 apart.
struct Trial {
    int lo, hi;
};

// count trials from state x into out.
void drawTrials(uint64_t x, int n, long count, Trial *out)
{
    // int(u * (n - 2)) with u = x / 2^48 is int(x * ((n - 2) / 2^48)): scaling by 2^-48 is exact.
    const double range = double(n - 2) / 281474976710656.0;
    for (long i = 0; i < count; ++i) {
        double u1, u2;
        Drand48Stream::nextPair(x, u1, u2);
        const int c = int(u1 * range);
        const int b = int(u2 * range);
        // lo = min(b, c), hi = max(b, c) without a branch: the order of b and c is a coin toss
        const int diff = b - c;
        const int negative = diff & (diff >> 31);
        out[i].lo = diff > -2 && diff < 2 ? -1 : c + negative;
        out[i].hi = b - negative;
    }
}

// A fixed set of threads, made once and kept for the life of the process, that share the work
// of the path ordering with the caller. Between two calls of run() they wait a moment spinning,
// so that the many short rounds of the ordering cost no wake-up, and then sleep.
class TrialPool
{
public:
    // Nullptr when the machine has one core or no thread can be had.
    static TrialPool *instance()
    {
        static TrialPool *pool = make();
        return pool;
    }

    // Parts the work can be cut into: the helpers and the caller.
    int parts() const { return int(m_threads.size()) + 1; }

    // Runs job(0) ... job(count - 1) on the helpers and the calling thread; returns when all are
    // done. count is below 65536.
    void run(int count, const std::function<void(int)> &job)
    {
        m_job = &job;
        m_pending.store(count, std::memory_order_relaxed);
        const uint64_t round = (m_ticket.load(std::memory_order_relaxed) >> 32) + 1;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ticket.store(round << 32 | uint64_t(count) << 16, std::memory_order_release);
        }
        m_wake.notify_all();
        work(round);
        while (m_pending.load(std::memory_order_acquire) != 0)
            pause();
    }

private:
    static TrialPool *make()
    {
        const unsigned cores = std::thread::hardware_concurrency();
        const int helpers = int(std::min(cores, 8u)) - 1;
        if (helpers < 1)
            return nullptr;
        auto *pool = new TrialPool;
        try {
            for (int i = 0; i < helpers; ++i)
                pool->m_threads.emplace_back([pool] { pool->loop(); });
        } catch (const std::system_error &) {
            if (pool->m_threads.empty()) {
                delete pool;
                return nullptr;
            }
        }
        for (std::thread &t : pool->m_threads)
            t.detach();
        return pool;
    }

    static void pause()
    {
#ifdef __SSE2__
        _mm_pause();
#else
        std::this_thread::yield();
#endif
    }

    // Takes parts of this round while there are any. A part is taken by raising the next-part
    // field of the ticket, which also names the round, so no part of a later round is taken
    // for this one.
    void work(uint64_t round)
    {
        uint64_t ticket = m_ticket.load(std::memory_order_acquire);
        for (;;) {
            const uint64_t count = ticket >> 16 & 0xffff, next = ticket & 0xffff;
            if (ticket >> 32 != round || next >= count)
                return;
            if (m_ticket.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acq_rel,
                                               std::memory_order_acquire)) {
                (*m_job)(int(next));
                m_pending.fetch_sub(1, std::memory_order_release);
                ticket = m_ticket.load(std::memory_order_acquire);
            }
        }
    }

    uint64_t round() const
    {
        return m_ticket.load(std::memory_order_acquire) >> 32;
    }

    void loop()
    {
        uint64_t seen = round();
        for (;;) {
            for (int spin = 0; spin < 4000 && round() == seen; ++spin)
                pause();
            if (round() == seen) {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return round() != seen; });
            }
            seen = round();
            work(seen);
        }
    }

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // round << 32 | parts of the round << 16 | next part to take
    std::atomic<uint64_t> m_ticket{0};
    std::atomic<int> m_pending{0};
    const std::function<void(int)> *m_job = nullptr;
};

void copyBounded(char *to, const char *from, int max)
{
    std::strncpy(to, from ? from : "", size_t(max));
    to[max] = '\0';
}

QByteArray fixed6(double v)
{
    return QByteArray::number(v, 'f', 6);
}

// Text of the file goes to a ByteWriter, or for a stretch of paths to bytes of its own.
struct Bytes {
    QByteArray data;
    void append(const char *text, size_t size) { data.append(text, int(size)); }
};

template <typename Out> void appendText(Out &out, const char *text)
{
    out.append(text, std::strlen(text));
}

// "G0 X%.1f Y%.1f Z%.1f" or "G1 ..." with Z always 1.0, then the line end given.
template <typename Out> void appendMove(Out &out, const char *head, float x, float y, const char *end)
{
    char line[2 * GNum::F1_MAX + 32];
    char *p = line;
    auto put = [&p](const char *text) {
        while (*text)
            *p++ = *text++;
    };
    put(head);
    p = GNum::f1(x, p);
    put(" Y");
    p = GNum::f1(y, p);
    put(" Z1.0");
    put(end);
    out.append(line, size_t(p - line));
}

template <typename Out> void appendFeed(Out &out, const char *head, float value)
{
    char line[GNum::F1_MAX + 16];
    const size_t size = std::strlen(head);
    std::memcpy(line, head, size);
    char *p = GNum::f1(value, line + size);
    *p++ = ' ';
    *p++ = '\n';
    out.append(line, size_t(p - line));
}

// Flattens one cubic into points (x, y pairs; its start point is not added), as cubicBez.
void flatten(std::vector<float> &points, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
             float y4, float tol, int level)
{
    if (level > kMaxLevel)
        return;
    const float x12 = (x1 + x2) * 0.5f, y12 = (y1 + y2) * 0.5f;
    const float x23 = (x2 + x3) * 0.5f, y23 = (y2 + y3) * 0.5f;
    const float x34 = (x3 + x4) * 0.5f, y34 = (y3 + y4) * 0.5f;
    const float x123 = (x12 + x23) * 0.5f, y123 = (y12 + y23) * 0.5f;
    const float x234 = (x23 + x34) * 0.5f, y234 = (y23 + y34) * 0.5f;
    const float x1234 = (x123 + x234) * 0.5f, y1234 = (y123 + y234) * 0.5f;
    const float d = distPtSeg(x1234, y1234, x1, y1, x4, y4);
    // The deepest level keeps its end point, so that no piece of the curve is left out.
    if (d > tol * tol && level < kMaxLevel) {
        flatten(points, x1, y1, x12, y12, x123, y123, x1234, y1234, tol, level + 1);
        flatten(points, x1234, y1234, x234, y234, x34, y34, x4, y4, tol, level + 1);
    } else {
        points.push_back(x4);
        points.push_back(y4);
    }
}

// The text of the path at order position k, and the notes on its skipped points for standard
// output. Each path owns its records, so paths are written side by side.
void writePath(int k, float scale, Bytes &text, QByteArray &notes, std::vector<float> &points)
{
    const int path = run.order[size_t(k)];
    int r = run.firstRecord[size_t(path)];
    if (r < 0 || run.records[size_t(r)].path != path)
        return;
    const float sx = (run.records[size_t(r)].x1 - run.minX) * scale;
    const float sy = (run.records[size_t(r)].y1 - run.minY) * scale;
    const bool closed = run.records[size_t(r)].closed;
    appendMove(text, "G0 X", sx, sy, "\n");
    appendText(text, pon);
    appendFeed(text, "G1 F", feed);
    for (; r < int(run.records.size()) && run.records[size_t(r)].path == path; ++r) {
        Record &rec = run.records[size_t(r)];
        if (run.doBez) {
            points.clear();
            flatten(points, rec.x1, rec.y1, rec.x2, rec.y2, rec.x3, rec.y3, rec.x4, rec.y4, kTolerance, 0);
            for (size_t i = 0; i < points.size() / 2; ++i) {
                const float x = points[i * 2];
                const float y = points[i * 2 + 1];
                if (x > run.maxX || x < run.minX || std::isnan(x))
                    notes += "bezPoints " + fixed6(x) + " " + fixed6(run.minX) + "\n";
                else if (y > run.maxY)
                    notes += "bezPoints Y " + QByteArray::number(qulonglong(i)) + "\n";
                else
                    appendMove(text, "G1 X", (x - run.minX) * scale, (y - run.minY) * scale, " \n");
            }
        } else {
            appendMove(text, "G1 X", (rec.x1 - run.minX) * scale, (rec.y1 - run.minY) * scale, " \n");
        }
        rec.path = -1;
    }
    if (closed || bLine)
        appendMove(text, "G1 X", sx, sy, " \n");
    appendText(text, "M4 P0\n");
    appendFeed(text, "G0 F", feed_travel);
}

void releaseTables()
{
    run.records.clear();
    run.records.shrink_to_fit();
    run.firstRecord.clear();
    run.pathStarts.clear();
    run.order.clear();
    run.bezPoints.clear();
    run.bezPoints.shrink_to_fit();
}

} // namespace

QString lastRefusal()
{
    return run.refusal;
}

void setPrintLaster(const char *text)
{
    copyBounded(pon, text, kLaserTextMax);
}

void setPrintHead(const char *text)
{
    copyBounded(pheader, text, kHeaderTextMax);
}

void setPrintWidth(int width)
{
    g_width = width;
}

void setPrintSpeed(float value)
{
    feed = value;
}

void setTravelSpeed(float value)
{
    feed_travel = value;
}

void setCloseLines(int closeLines)
{
    bLine = closeLines;
}

void calcBounds(const NSVGimage *image)
{
    run.minX = run.minY = FLT_MAX;
    run.maxX = run.maxY = -FLT_MAX;
    run.shapeCount = run.pathCount = run.pointsCount = 0;
    for (const NSVGshape &shape : image->shapes) {
        for (const NSVGpath &path : shape.paths) {
            ++run.pathCount;
            if (path.npts < 2)
                continue;
            for (int i = 0; i < path.npts; ++i) {
                const float x = path.pts[size_t(i) * 2];
                const float y = path.pts[size_t(i) * 2 + 1];
                run.minX = std::min(run.minX, x);
                run.minY = std::min(run.minY, y);
                run.maxX = std::max(run.maxX, x);
                run.maxY = std::max(run.maxY, y);
            }
            run.pointsCount += path.npts - 1;
        }
        ++run.shapeCount;
    }
}

void calcPaths(const NSVGimage *image)
{
    run.records.clear();
    run.firstRecord.assign(size_t(run.pathCount), -1);
    run.pathStarts.assign(size_t(run.pathCount) * 2, 0.0f);
    run.order.resize(size_t(run.pathCount));
    int number = 0;
    for (const NSVGshape &shape : image->shapes) {
        for (const NSVGpath &path : shape.paths) {
            const float *p = path.pts.data();
            if (path.npts > 0) {
                run.pathStarts[size_t(number) * 2] = p[0];
                run.pathStarts[size_t(number) * 2 + 1] = p[1];
            }
            if (path.npts >= 2) {
                const size_t first = run.records.size();
                const int step = run.doBez ? 3 : 1;
                for (int j = 0; j < path.npts - 1; j += step) {
                    const float *q = p + size_t(j) * 2;
                    Record r{q[0], q[1], 0, 0, 0, 0, 0, 0, number, path.closed};
                    if (run.doBez && j + 3 < path.npts) {
                        r.x2 = q[2];
                        r.y2 = q[3];
                        r.x3 = q[4];
                        r.y3 = q[5];
                        r.x4 = q[6];
                        r.y4 = q[7];
                    } else if (run.doBez) {
                        continue; // a chain that does not end on a segment end
                    }
                    run.records.push_back(r);
                }
                if (run.records.size() > first)
                    run.firstRecord[size_t(number)] = int(first);
            }
            run.order[size_t(number)] = number;
            ++number;
        }
    }
}

void reorder()
{
    const int n = run.pathCount;
    if (n <= 0)
        return;
    // The start points in order position, reversed together with the order, and the squared
    // distance from each to the next.
    std::vector<Point> at(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        at[size_t(k)] = {run.pathStarts[size_t(run.order[size_t(k)]) * 2],
                         run.pathStarts[size_t(run.order[size_t(k)]) * 2 + 1]};
    std::vector<float> edge(static_cast<size_t>(n));
    for (int k = 0; k + 1 < n; ++k)
        edge[size_t(k)] = dist2(at[size_t(k)], at[size_t(k) + 1]);

    // |A - B|^2 + |C - D|^2 > |A - C|^2 + |B - D|^2: the first such trial of [from, to), or to.
    auto firstAccepted = [&at, &edge](const Trial *trials, long from, long to) {
        for (long i = from; i < to; ++i) {
            const Trial &t = trials[i];
            if (t.lo >= 0 &&
                edge[size_t(t.lo)] + edge[size_t(t.hi)] > across(&at[size_t(t.lo)], &at[size_t(t.hi)]))
                return i;
        }
        return to;
    };
    auto accept = [&at, &edge](const Trial &t) {
        const size_t lo = size_t(t.lo), hi = size_t(t.hi);
        std::reverse(run.order.begin() + t.lo + 1, run.order.begin() + t.hi + 1);
        std::reverse(at.begin() + t.lo + 1, at.begin() + t.hi + 1);
        std::reverse(edge.begin() + t.lo + 1, edge.begin() + t.hi);
        edge[lo] = dist2(at[lo], at[lo + 1]);
        edge[hi] = dist2(at[hi], at[hi + 1]);
    };

    TrialPool *pool = TrialPool::instance();
    const int parts = pool ? pool->parts() : 1;
    Drand48Stream random;
    const long trials = 800L * n;
    std::vector<Trial> block(size_t(std::min(kTrialBlock, trials)));
    std::vector<long> found(static_cast<size_t>(parts));
    // Judging ahead: where accepted trials are rare, the parts look for the first accepted trial
    // in consecutive stretches, all on the same state. The trials before the first one found
    // are rejected as they would be one by one, so only that one is taken and the search goes
    // on after it. Where accepted trials come often, the caller judges one by one.
    long stretch = kMinStretch;
    long quiet = 0; // trials judged one by one since the last accepted one
    for (long done = 0; done < trials;) {
        const long count = std::min(kTrialBlock, trials - done);
        Trial *out = block.data();
        const uint64_t x = random.state();
        if (pool) {
            const long share = (count + parts - 1) / parts;
            pool->run(parts, [&](int j) {
                const long from = std::min(count, share * j), to = std::min(count, from + share);
                drawTrials(Drand48Stream::ahead(x, uint64_t(from) * 2), n, to - from, out + from);
            });
        } else {
            drawTrials(x, n, count, out);
        }
        random.skip(uint64_t(count) * 2);

        for (long i = 0; i < count;) {
            long next = count;
            if (pool && quiet >= kQuietRun && count - i >= stretch * parts) {
                pool->run(parts, [&](int j) {
                    const long from = i + stretch * j, to = from + stretch;
                    const long first = firstAccepted(out, from, to);
                    found[size_t(j)] = first < to ? first : -1;
                });
                int part = 0;
                while (part < parts && found[size_t(part)] < 0)
                    ++part;
                if (part == parts) {
                    i += stretch * parts;
                    stretch = std::min(stretch * 2, kMaxStretch);
                    continue;
                }
                next = found[size_t(part)];
                // found early: accepted trials come too often to judge ahead
                if (part == 0) {
                    quiet = 0;
                    stretch = kMinStretch;
                } else {
                    stretch = std::max(stretch / 2, kMinStretch);
                }
            } else {
                const long to = pool ? std::min(count, i + kQuietRun) : count;
                next = firstAccepted(out, i, to);
                if (next == to) {
                    quiet += to - i;
                    i = to;
                    continue;
                }
                quiet = 0;
            }
            accept(out[next]);
            i = next + 1;
        }
        done += count;
    }
}

void cubicBez(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float tol,
              int level)
{
    run.bezPoints.resize(size_t(run.bezCount) * 2);
    flatten(run.bezPoints, x1, y1, x2, y2, x3, y3, x4, y4, tol, level);
    run.bezCount = int(run.bezPoints.size() / 2);
}

int pathOrder(int position)
{
    return run.order.at(size_t(position));
}

int svgToGcode(const char *input, const char *output, int bez)
{
    std::lock_guard<std::mutex> lock(runLock);
    run.doBez = bez;
    run.refusal.clear();
    QString why;
    NSVGimage *image = nsvgParseFromFile(input, "mm", 0.1f, &why);
    if (!image) {
        std::printf("error: Can't open input %s\n", input);
        run.refusal = QString("the drawing %1 cannot be read: %2").arg(QFile::decodeName(input), why);
        qWarning().noquote() << run.refusal;
        return -1;
    }
    calcBounds(image);
    std::printf("shapes %d\n", run.shapeCount);

    const float width = std::fabs(run.minX - run.maxX);
    const float height = std::fabs(run.minY - run.maxY);
    // A drawing without width (or too narrow for a finite scale) is scaled by its height; one
    // without any extent, or whose scaled extent is no finite number, writes no paths.
    float scale = g_width / width;
    if (width == 0 || !std::isfinite(scale))
        scale = height > 0 ? g_width / height : 0;
    std::printf("ccbounds 0=%s 1=%s 2=%s 3=%s scale=%s\n", fixed6(run.minX).constData(),
                fixed6(run.minY).constData(), fixed6(run.maxX).constData(), fixed6(run.maxY).constData(),
                fixed6(scale).constData());

    PieceFile file(QFile::decodeName(output));
    if (!file.open()) {
        run.refusal = QString("%1 cannot be written: %2").arg(file.path(), file.errorString());
        qWarning().noquote() << run.refusal;
        nsvgDelete(image);
        return -1;
    }
    std::printf("paths %d points %d\n", run.pathCount, run.pointsCount);
    calcPaths(image);
    std::printf("total paths %d, total points %d\n", run.pathCount, int(run.records.size()));

    std::printf("reorder ");
    for (int pass = 0; pass < kReorderPasses; ++pass) {
        reorder();
        std::printf("%d... ", pass);
        std::fflush(stdout);
    }
    std::printf("\n");

    ByteWriter text(file.device());
    appendText(text, pheader);
    const bool writePaths =
        (width > 0 || height > 0) && std::isfinite(scale) && std::isfinite(std::max(width, height) * scale);
    // Stretches of paths are written side by side, a batch at a time, and put in order.
    TrialPool *pool = TrialPool::instance();
    const int stretches = pool ? pool->parts() * 4 : 1;
    std::vector<Bytes> texts(static_cast<size_t>(stretches));
    std::vector<QByteArray> notes(static_cast<size_t>(stretches));
    const int pathsEach = 64;
    for (int first = 0; writePaths && first < run.pathCount; first += stretches * pathsEach) {
        auto write = [&](int j) {
            std::vector<float> points;
            texts[size_t(j)].data.clear();
            notes[size_t(j)].clear();
            const int from = first + j * pathsEach, to = std::min(run.pathCount, from + pathsEach);
            for (int k = from; k < to; ++k)
                writePath(k, scale, texts[size_t(j)], notes[size_t(j)], points);
        };
        if (pool)
            pool->run(stretches, write);
        else
            write(0);
        for (int j = 0; j < stretches; ++j) {
            text.append(texts[size_t(j)].data);
            std::fputs(notes[size_t(j)].constData(), stdout);
        }
    }
    text.appendLiteral("G0 X0 Y0\nM4 P0\n");
    // A file cut short can end with the laser on: leave none rather than that one.
    const bool written = text.flush() && file.commit();
    if (!written) {
        run.refusal = QString("%1 cannot be written: %2").arg(file.path(), file.errorString());
        qWarning().noquote() << run.refusal;
        file.discard();
    }
    releaseTables();
    nsvgDelete(image);
    return written ? 0 : -1;
}

// --- remnants of the command-line tool ---

long seed = 1;
int optind = 1;
char *optarg = nullptr;

long rand31()
{
    return long((static_cast<long long>(seed) * 16807) % 2147483647LL);
}

void seedrand(float s)
{
    seed = std::lround(s);
    if (seed == 0)
        seed = long(std::time(nullptr));
    seed = rand31();
    seed = rand31();
}

double drnd31()
{
    double v;
    do {
        seed = rand31();
        v = std::fabs(double(seed) - double((1L << 30) - 1)) * 1.8626451509385755e-9;
    } while (v > 1);
    return v;
}

float distPtSeg(float x, float y, float px, float py, float qx, float qy)
{
    const float pqx = qx - px;
    const float pqy = qy - py;
    float dx = x - px;
    float dy = y - py;
    const float d = pqx * pqx + pqy * pqy;
    float t = pqx * dx + pqy * dy;
    if (d > 0)
        t /= d;
    t = std::min(std::max(t, 0.0f), 1.0f);
    dx = px + t * pqx - x;
    dy = py + t * pqy - y;
    return dx * dx + dy * dy;
}

int pcomp(const void *p1, const void *p2)
{
    const float *a = static_cast<const float *>(p1);
    const float *b = static_cast<const float *>(p2);
    return a[0] * a[0] + a[1] * a[1] > b[0] * b[0] + b[1] * b[1] ? 1 : -1;
}

int getopt(int argc, char *const argv[], const char *options)
{
    optarg = nullptr;
    if (optionPos == 1) {
        if (optind >= argc || argv[optind][0] != '-' || argv[optind][1] == '\0')
            return -1;
        if (std::strcmp(argv[optind], "--") == 0) {
            ++optind;
            return -1;
        }
    }
    const char *arg = argv[optind];
    const char letter = arg[optionPos];
    const char *spec = letter != ':' ? std::strchr(options, letter) : nullptr;
    auto next = [&]() {
        if (arg[++optionPos] == '\0') {
            ++optind;
            optionPos = 1;
        }
    };
    if (!spec) {
        next();
        return '?';
    }
    if (spec[1] != ':') {
        next();
        return letter;
    }
    if (arg[optionPos + 1] != '\0') {
        optarg = const_cast<char *>(arg + optionPos + 1);
        ++optind;
    } else if (optind + 1 < argc) {
        optarg = argv[optind + 1];
        optind += 2;
    } else {
        ++optind;
        optionPos = 1;
        return '?';
    }
    optionPos = 1;
    return letter;
}

} // namespace svg2gcode
