#include "pathordering.h"

#include "trialjudge.h"
#include "trialpool.h"

#include <algorithm>
#include <climits>
#include <thread>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PELLION_X86_KERNELS 1
#include <immintrin.h>
#endif

namespace {

constexpr long kNone = -1; // no accepted trial
// Trials drawn at a time; a piece is judged in blocks, with a look between two.
constexpr long kBlock = 256;
// A piece's places are 12 bits.
constexpr long kLength = 1024;
// Below this many trials between two accepted ones the caller judges alone: rounds would end too
// soon to pay for starting them.
constexpr long kSideBySideGap = 6000;
constexpr long kAloneStretch = 16 * kBlock;
// Reversals a round's points may lie behind the base; past them the base is made again.
constexpr long kLogged = 4096;
// When the caller judged most of the last pieces itself, the helpers get too little of the
// processors to help: it judges alone for a while, and the helpers sleep; twice as long each time
// they fail again.
constexpr long kTrustedPieces = 64;
constexpr long kUnhelpedStretch = 1L << 21;
constexpr long kLongestUnhelped = 1L << 26;

constexpr auto kRelaxed = std::memory_order_relaxed;
// Helpers judge side by side only while so many cores are idle.
constexpr int kIdleCoresForHelpers = 2;
// From so many paths on, reading the order back from the points after a pass costs less than
// reversing it with them at every accepted trial.
constexpr long kOrderFromPointsFrom = 32768;
// While accepted trials come closer than this, reversing indices into the points, half their size,
// pays for the longer look-up of each trial; below half of it the caller turns to the index.
constexpr long kThroughIndexGap = 2048;

// Rounds as a report names them; 0 is no round.
constexpr uint32_t kTagBits = 24;
uint64_t tag(uint32_t round)
{
    return round & ((1u << kTagBits) - 1);
}

#ifdef PELLION_X86_KERNELS
// std::reverse, a vector from each end at a time.
__attribute__((target("avx2"))) void reverseAvx2(uint64_t *p, uint64_t *q)
{
    for (; q - p >= 8; p += 4) {
        q -= 4;
        const __m256i front = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
        const __m256i back = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), _mm256_permute4x64_epi64(back, 0x1b));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(q), _mm256_permute4x64_epi64(front, 0x1b));
    }
    _mm256_zeroupper();
    std::reverse(p, q);
}

__attribute__((target("avx2"))) void reverseAvx2(int *p, int *q)
{
    const __m256i backwards = _mm256_set_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (; q - p >= 16; p += 8) {
        q -= 8;
        const __m256i front = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
        const __m256i back = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), _mm256_permutevar8x32_epi32(back, backwards));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(q), _mm256_permutevar8x32_epi32(front, backwards));
    }
    _mm256_zeroupper();
    std::reverse(p, q);
}

// (the masked forms: the plain ones leave GCC warning about their unset fill)
__attribute__((target("avx2,avx512f"))) void reverseAvx512(uint64_t *p, uint64_t *q)
{
    const __m512i backwards = _mm512_set_epi64(0, 1, 2, 3, 4, 5, 6, 7);
    for (; q - p >= 16; p += 8) {
        q -= 8;
        const __m512i front = _mm512_loadu_si512(p);
        const __m512i back = _mm512_loadu_si512(q);
        _mm512_storeu_si512(p, _mm512_maskz_permutexvar_epi64(0xff, backwards, back));
        _mm512_storeu_si512(q, _mm512_maskz_permutexvar_epi64(0xff, backwards, front));
    }
    _mm256_zeroupper();
    std::reverse(p, q);
}

void reverseAvx512(int *p, int *q)
{
    reverseAvx2(p, q);
}
#endif

template <typename T> void reverse(Drand48Stream::Kernel kernel, T *from, T *to)
{
#ifdef PELLION_X86_KERNELS
    if (kernel == Drand48Stream::Kernel::Avx512) {
        reverseAvx512(from, to);
        return;
    }
    if (kernel != Drand48Stream::Kernel::Plain) {
        reverseAvx2(from, to);
        return;
    }
#endif
    (void)kernel;
    std::reverse(from, to);
}

// Marks bit k of touched (count / 64 words) for each trial k of trials[0, count) with lo or hi in
// one of the stretches [from - 1, to): then one of its four positions lies in [from, to).
void markTouched(const Trial *trials, long count, const std::pair<long, long> *stretches, size_t many,
                 uint64_t *touched)
{
    std::fill(touched, touched + (count + 63) / 64, 0);
    for (long k = 0; k < count; ++k) {
        const uint32_t lo = uint32_t(trials[k].lo), hi = uint32_t(trials[k].hi);
        bool hit = false;
        for (size_t s = 0; s < many; ++s) {
            const uint32_t low = uint32_t(stretches[s].first - 1);
            const uint32_t length = uint32_t(stretches[s].second - stretches[s].first + 1);
            hit |= (lo - low < length) | (hi - low < length);
        }
        touched[k / 64] |= uint64_t(hit) << (k % 64);
    }
}

#ifdef PELLION_X86_KERNELS
__attribute__((target("avx2,avx512f,avx512dq"))) void
markTouchedAvx512(const Trial *trials, long count, const std::pair<long, long> *stretches, size_t many,
                  uint64_t *touched)
{
    std::fill(touched, touched + (count + 63) / 64, 0);
    long k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m512i x = _mm512_loadu_si512(trials + k);
        __mmask16 hit = 0;
        for (size_t s = 0; s < many; ++s) {
            const __m512i low = _mm512_set1_epi32(int(stretches[s].first - 1));
            const __m512i length = _mm512_set1_epi32(int(stretches[s].second - stretches[s].first + 1));
            hit |= _mm512_cmplt_epu32_mask(_mm512_sub_epi32(x, low), length);
        }
        // bit 2j or 2j + 1 for trial j, gathered into bit j
        uint32_t pairs = (hit | hit >> 1) & 0x5555u;
        pairs = (pairs | pairs >> 1) & 0x3333u;
        pairs = (pairs | pairs >> 2) & 0x0f0fu;
        pairs = (pairs | pairs >> 4) & 0x00ffu;
        touched[k / 64] |= uint64_t(pairs) << (k % 64);
    }
    _mm256_zeroupper();
    if (k < count) {
        uint64_t rest[4];
        markTouched(trials + k, count - k, stretches, many, rest);
        touched[k / 64] |= rest[0] << (k % 64);
    }
}
#endif

void markTouched(Drand48Stream::Kernel kernel, const Trial *trials, long count,
                 const std::vector<std::pair<long, long>> &stretches, uint64_t *touched)
{
#ifdef PELLION_X86_KERNELS
    if (kernel == Drand48Stream::Kernel::Avx512) {
        markTouchedAvx512(trials, count, stretches.data(), stretches.size(), touched);
        return;
    }
#endif
    (void)kernel;
    markTouched(trials, count, stretches.data(), stretches.size(), touched);
}

// Which of the pool's helpers runs this: each has its own copy of the points.
int helperIndex()
{
    static std::atomic<int> helpers{0};
    thread_local const int index = helpers.fetch_add(1, std::memory_order_relaxed);
    return index;
}

} // namespace

struct PathOrdering::HelperCopy {
    uint64_t generation = 0; // of the base it began from; 0 for none
    long applied = 0;        // reversals of the log it made
    std::vector<uint64_t> points;
};

PathOrdering::PathOrdering(Drand48Stream::Kernel kernel, bool helpers) : m_kernel(kernel), m_helpers(helpers)
{
}

PathOrdering::~PathOrdering()
{
    if (TrialPool *pool = TrialPool::instance())
        pool->settle();
}

void PathOrdering::release()
{
    if (TrialPool *pool = TrialPool::instance())
        pool->settle();
    for (std::unique_ptr<HelperCopy> &copy : m_helperCopies)
        copy.reset();
    m_points.reset();
    m_basePoints.reset();
    m_index.reset();
    m_indexPoints.reset();
    m_startOrder = {};
    m_capacity = 0;
    m_pathOfPoint = {};
    m_stretches = {};
}

void PathOrdering::load(const std::vector<int> &order, const std::vector<float> &starts)
{
    const long n = long(order.size());
    // no helper of the last pass may still read the base or the log
    if (TrialPool *pool = TrialPool::instance())
        pool->settle();
    if (n > m_capacity) {
        m_points.reset(new uint64_t[size_t(n)]);
        m_basePoints.reset(new uint64_t[size_t(n)]);
        m_index.reset();
        m_indexPoints.reset();
        m_capacity = n;
    }
    for (long k = 0; k < n; ++k) {
        const size_t path = size_t(order[size_t(k)]);
        m_points[k] = packPoint(starts[path * 2], starts[path * 2 + 1]);
    }
    if (!m_log)
        m_log.reset(new Trial[size_t(kLogged)]);
    m_logged = 0;
    m_stretches.clear();
    m_baseStale = true;
    m_n.store(int(n), kRelaxed);
}

// Whether every path's start point (as loaded) differs from every other one's, bit for bit, so
// that the points after the pass name the order; from so many paths on, that is cheaper than
// reversing the order with them.
bool PathOrdering::pointsNameTheirPaths(const std::vector<int> &order)
{
    const long n = long(order.size());
    if (n < kOrderFromPointsFrom)
        return false;
    m_pathOfPoint.resize(size_t(n));
    for (long k = 0; k < n; ++k)
        m_pathOfPoint[size_t(k)] = {m_points[k], order[size_t(k)]};
    std::sort(m_pathOfPoint.begin(), m_pathOfPoint.end());
    for (size_t k = 1; k < m_pathOfPoint.size(); ++k)
        if (m_pathOfPoint[k].first == m_pathOfPoint[k - 1].first)
            return false;
    return true;
}

void PathOrdering::recoverOrder(std::vector<int> &order) const
{
    for (size_t k = 0; k < order.size(); ++k) {
        const auto at = std::lower_bound(m_pathOfPoint.begin(), m_pathOfPoint.end(),
                                         std::make_pair(m_points[long(k)], INT_MIN));
        order[k] = at->second;
    }
}

void PathOrdering::accept(const Trial &t, std::vector<int> &order)
{
    if (!m_orderFromPoints)
        reverse(m_kernel, order.data() + t.lo + 1, order.data() + t.hi + 1);
    reverse(m_kernel, m_points.get() + t.lo + 1, m_points.get() + t.hi + 1);
    m_stretches.emplace_back(t.lo + 1, t.hi + 1);
    if (m_logged < kLogged)
        m_log[m_logged] = t;
    ++m_logged;
}

// From here on the caller's points are its index into the points as they are now.
void PathOrdering::enterIndex(const std::vector<int> &order)
{
    const long n = m_n.load(kRelaxed);
    if (!m_index) {
        m_index.reset(new uint32_t[size_t(m_capacity)]);
        m_indexPoints.reset(new uint64_t[size_t(m_capacity)]);
    }
    for (long k = 0; k < n; ++k)
        m_index[k] = uint32_t(k);
    std::copy(m_points.get(), m_points.get() + n, m_indexPoints.get());
    if (!m_orderFromPoints)
        m_startOrder = order;
    m_throughIndex = true;
}

// The points and the order again from the index.
void PathOrdering::leaveIndex(std::vector<int> &order)
{
    if (!m_throughIndex)
        return;
    const long n = m_n.load(kRelaxed);
    for (long k = 0; k < n; ++k)
        m_points[k] = m_indexPoints[m_index[k]];
    if (!m_orderFromPoints)
        for (long k = 0; k < n; ++k)
            order[size_t(k)] = m_startOrder[m_index[k]];
    m_throughIndex = false;
    m_baseStale = true;
}

// Makes the base the points as they are, while no helper is inside a part.
void PathOrdering::rebase(TrialPool *pool)
{
    pool->settle();
    const long n = m_n.load(kRelaxed);
    std::copy(m_points.get(), m_points.get() + n, m_basePoints.get());
    m_logged = 0;
    m_baseStale = false;
    m_generation.fetch_add(1, kRelaxed);
    // Reports name a round by its low bits: long before those come round again, the reports are
    // cleared.
    if (pool->nextRound() - m_slotsCleared >= (1u << (kTagBits - 2))) {
        for (Report &r : m_found)
            r.word.store(0, kRelaxed);
        m_slotsCleared = pool->nextRound();
    }
}

// The first accepted trial of [from, to) on the caller's points from state x (the state before
// trial from), or kNone.
long PathOrdering::judge(long from, long to, uint64_t x) const
{
    const int n = m_n.load(kRelaxed);
    const long k = m_throughIndex ? firstAcceptedDrawnThrough(m_kernel, m_index.get(), m_indexPoints.get(), x,
                                                              n, to - from)
                                  : firstAcceptedDrawn(m_kernel, m_points.get(), x, n, to - from);
    return k < 0 ? kNone : from + k;
}

// The first accepted trials of the piece on the given points (as the round began); false when the
// round is over or the piece was reported meanwhile.
bool PathOrdering::judgePiece(int piece, uint32_t round, const uint64_t *points, Found &found) const
{
    const long length = std::min(m_length.load(kRelaxed), kLength);
    const long trials = m_trials.load(kRelaxed);
    const long from = m_base.load(kRelaxed) + piece * length;
    if (from < 0 || from >= trials || length <= 0)
        return false;
    const long to = std::min(trials, from + length);
    uint64_t x = Drand48Stream::ahead(m_state.load(kRelaxed), 2 * uint64_t(piece * length));
    const TrialPool *pool = TrialPool::instance();
    const int n = m_n.load(kRelaxed);
    const std::atomic<uint64_t> &slot = m_found[size_t(piece)].word;
    for (long i = from; i < to; i += kBlock) {
        const long count = std::min(kBlock, to - i);
        for (long k = 0; k < count;) {
            const long hit = firstAcceptedDrawn(
                m_kernel, points, k ? Drand48Stream::ahead(x, 2 * uint64_t(k)) : x, n, count - k);
            if (hit < 0)
                break;
            if (found.count == 3) {
                found.full = true;
                return true;
            }
            found.place[found.count++] = i + k + hit - from;
            k += hit + 1;
        }
        if (i + count < to) {
            if ((pool && pool->round() != round) || (slot.load(kRelaxed) >> 40) == tag(round))
                return false;
            x = Drand48Stream::ahead(x, 2 * kBlock);
        }
    }
    return true;
}

void PathOrdering::report(int piece, uint32_t round, const Found &found)
{
    std::atomic<uint64_t> &slot = m_found[size_t(piece)].word;
    uint64_t word = tag(round) << 40 | uint64_t(found.full) << 38 | uint64_t(found.count) << 36;
    for (int k = 0; k < found.count; ++k)
        word |= uint64_t(found.place[k]) << (12 * k);
    uint64_t old = slot.load(kRelaxed);
    // a report of an older round never covers a newer one
    auto older = [round](uint64_t w) {
        const uint32_t diff = uint32_t((tag(round) - (w >> 40)) & ((1u << kTagBits) - 1));
        return diff != 0 && diff < (1u << (kTagBits - 1));
    };
    while (older(old) && !slot.compare_exchange_weak(old, word, std::memory_order_release, kRelaxed)) {
    }
}

void PathOrdering::helperPart(void *context, int piece, uint32_t round)
{
    auto *self = static_cast<PathOrdering *>(context);
    const size_t index = size_t(helperIndex());
    if (index >= self->m_helperCopies.size())
        return;
    std::unique_ptr<HelperCopy> &copy = self->m_helperCopies[index];
    if (!copy)
        copy.reset(new HelperCopy);
    // after the log's reversals up to it were written; a helper behind its round may bring its
    // copy up to a later round
    const long version = self->m_roundVersion.load(std::memory_order_acquire);
    const uint64_t generation = self->m_generation.load(kRelaxed);
    const long n = self->m_n.load(kRelaxed);
    if (copy->generation != generation) {
        copy->points.assign(self->m_basePoints.get(), self->m_basePoints.get() + n);
        copy->generation = generation;
        copy->applied = 0;
    }
    for (; copy->applied < version; ++copy->applied) {
        const Trial &t = self->m_log[size_t(copy->applied)];
        reverse(self->m_kernel, copy->points.data() + t.lo + 1, copy->points.data() + t.hi + 1);
    }
    Found found;
    if (self->judgePiece(piece, round, copy->points.data(), found))
        self->report(piece, round, found);
}

// The piece's report. Until it is there, the caller judges a piece that nobody took yet, or else
// this one.
PathOrdering::Found PathOrdering::collect(int piece, uint32_t round, TrialPool *pool)
{
    const std::atomic<uint64_t> &slot = m_found[size_t(piece)].word;
    for (;;) {
        const uint64_t word = slot.load(std::memory_order_acquire);
        if ((word >> 40) == tag(round)) {
            Found found;
            found.full = (word >> 38 & 1) != 0;
            found.count = int(word >> 36 & 3);
            for (int k = 0; k < found.count; ++k)
                found.place[k] = long(word >> (12 * k) & 0xfff);
            return found;
        }
        const int next = pool->take(round);
        const int mine = next >= 0 ? next : piece;
        Found found;
        if (judgePiece(mine, round, m_points.get(), found)) {
            report(mine, round, found);
            if (mine == piece && piece > 0)
                ++m_ownPieces;
        }
    }
}

// Follows the trials [from, to) of a piece with the verdicts its report gave, and accepts each
// trial accepted on the caller's points. Returns the last one accepted, or kNone.
long PathOrdering::follow(long from, long to, const Found &found, uint64_t start, std::vector<int> &order)
{
    const int n = m_n.load(kRelaxed);
    long i = from;
    // past the last place of a full report the verdicts are not known
    const long known = found.full ? from + found.place[found.count - 1] + 1 : to;
    long last = kNone;
    Trial block[kBlock];
    Trial mine[kBlock];
    int where[kBlock];
    while (i < to) {
        int next = 0; // the first place at i or after it
        while (next < found.count && from + found.place[next] < i)
            ++next;
        if (m_stretches.empty() && i < known) {
            // nothing changed since the round began: the report's verdicts hold
            if (next == found.count) {
                i = known;
                continue;
            }
            const long hit = from + found.place[next];
            Drand48Stream::drawTrials(m_kernel, Drand48Stream::ahead(start, 2 * uint64_t(hit)), n, 1, block);
            accept(block[0], order);
            last = hit;
            i = hit + 1;
            continue;
        }
        const long count = std::min(kBlock, to - i);
        Drand48Stream::drawTrials(m_kernel, Drand48Stream::ahead(start, 2 * uint64_t(i)), n, count, block);
        uint64_t touched[kBlock / 64];
        markTouched(m_kernel, block, count, m_stretches, touched);
        for (long k = std::max(0L, known - i); k < count; ++k)
            touched[k / 64] |= uint64_t(1) << (k % 64);
        // the first place whose trial kept its points, and the trials before it that did not
        long held = count;
        for (int p = next; p < found.count && from + found.place[p] < i + count; ++p) {
            const long k = from + found.place[p] - i;
            if (!(touched[k / 64] >> (k % 64) & 1)) {
                held = k;
                break;
            }
        }
        int m = 0;
        for (long w = 0; w * 64 < held; ++w) {
            uint64_t bits = touched[w];
            if ((w + 1) * 64 > held)
                bits &= ~uint64_t(0) >> (64 - (held - w * 64));
            for (; bits; bits &= bits - 1) {
                const int k = int(w * 64 + __builtin_ctzll(bits));
                mine[m] = block[k];
                where[m++] = k;
            }
        }
        const long hit = firstAcceptedTrial(m_kernel, m_points.get(), mine, m);
        const long k = hit >= 0 ? where[hit] : held;
        if (k == count) {
            i += count;
            continue;
        }
        accept(block[k], order);
        last = i + k;
        i += k + 1;
    }
    return last;
}

// One round of pieces from trial i on, on the points as they are: returns the trial after it. The
// round ends after the piece with the first accepted trial.
long PathOrdering::sideBySide(long i, uint64_t start, TrialPool *pool, std::vector<int> &order,
                              long &lastAccepted)
{
    const long threads = pool->parts();
    const long trials = m_trials.load(kRelaxed);
    const long length = kLength;
    const long wanted = std::max(4 * threads, 4 * m_gap / length);
    const int pieces = int(std::min({wanted, long(kMaxPieces), (trials - i + length - 1) / length}));
    m_base.store(i, kRelaxed);
    m_state.store(Drand48Stream::ahead(start, 2 * uint64_t(i)), kRelaxed);
    m_length.store(length, kRelaxed);
    if (tag(pool->nextRound()) == 0)
        pool->end();
    // before the first round, so that no helper looks at them yet
    if (m_helperCopies.empty())
        m_helperCopies.resize(size_t(pool->parts() - 1));
    if (m_baseStale || m_logged > kLogged)
        rebase(pool);
    m_stretches.clear();
    m_roundVersion.store(m_logged, std::memory_order_release);
    const uint32_t round = pool->start(pieces, &PathOrdering::helperPart, this);
    int piece = 0;
    for (; piece < pieces; ++piece) {
        const long from = i;
        const long to = std::min(trials, from + length);
        const Found found = collect(piece, round, pool);
        const long hit = follow(from, to, found, start, order);
        i = to;
        if (hit == kNone) {
            m_gap = std::max(m_gap, i - lastAccepted);
            continue;
        }
        m_gap = (3 * m_gap + (hit - lastAccepted)) / 4;
        m_slowGap = (63 * m_slowGap + (hit - lastAccepted)) / 64;
        lastAccepted = hit;
        // the next round begins on the points with the change
        ++piece;
        break;
    }
    pool->end();
    m_pieces += piece;
    if (m_pieces >= kTrustedPieces) {
        if (4 * m_ownPieces > 3 * m_pieces) {
            m_aloneTrials = m_unhelpedStretch;
            m_unhelpedStretch = std::min(2 * m_unhelpedStretch, kLongestUnhelped);
            m_keptUp = false;
        } else {
            m_unhelpedStretch = kUnhelpedStretch;
        }
        m_pieces = m_ownPieces = 0;
    }
    return i;
}

void PathOrdering::pass(std::vector<int> &order, const std::vector<float> &starts)
{
    const int n = int(order.size());
    if (n <= 0)
        return;
    Drand48Stream random;
    const long trials = 800L * n;
    // Below 5 paths no two positions below n - 2 lie 2 apart: only the draws are left.
    if (n < 5) {
        random.skip(2 * uint64_t(trials));
        return;
    }
    load(order, starts);
    m_orderFromPoints = pointsNameTheirPaths(order);
    // On a machine without an idle core the helpers cost others more than they bring: the pass
    // is judged alone, and so are the paths written after it.
    TrialPool *pool = m_helpers ? TrialPool::instance() : nullptr;
    const bool coresIdle = pool && TrialPool::idleCores() >= kIdleCoresForHelpers;
    if (!coresIdle)
        pool = nullptr;
    const uint64_t start = random.state();
    m_trials.store(trials, kRelaxed);
    long lastAccepted = -1;
    m_keptUp = m_aloneTrials == 0 && coresIdle;
    for (long i = 0; i < trials;) {
        const bool rounds = pool && m_gap >= kSideBySideGap && m_aloneTrials == 0;
        const bool throughIndex = !rounds && judgesThroughIndex(m_kernel) &&
                                  m_slowGap < (m_throughIndex ? kThroughIndexGap : kThroughIndexGap / 2);
        if (m_throughIndex && !throughIndex)
            leaveIndex(order);
        else if (!m_throughIndex && throughIndex)
            enterIndex(order);
        if (rounds) {
            i = sideBySide(i, start, pool, order, lastAccepted);
            continue;
        }
        const uint64_t x = Drand48Stream::ahead(start, 2 * uint64_t(i));
        const long to = std::min(trials, i + kAloneStretch);
        const long hit = judge(i, to, x);
        m_aloneTrials = std::max(0L, m_aloneTrials - ((hit == kNone ? to : hit + 1) - i));
        if (hit == kNone) {
            i = to;
            m_gap = std::max(m_gap, i - lastAccepted);
            m_slowGap = std::max(m_slowGap, (63 * m_slowGap + (i - lastAccepted)) / 64);
            continue;
        }
        Trial t;
        Drand48Stream::drawTrials(m_kernel, Drand48Stream::ahead(start, 2 * uint64_t(hit)), n, 1, &t);
        if (m_throughIndex)
            reverse(m_kernel, reinterpret_cast<int *>(m_index.get()) + t.lo + 1,
                    reinterpret_cast<int *>(m_index.get()) + t.hi + 1);
        else
            accept(t, order);
        m_stretches.clear(); // only a round's follow looks at them
        m_gap = (3 * m_gap + (hit - lastAccepted)) / 4;
        m_slowGap = (63 * m_slowGap + (hit - lastAccepted)) / 64;
        lastAccepted = hit;
        i = hit + 1;
    }
    leaveIndex(order);
    if (m_orderFromPoints)
        recoverOrder(order);
    random.setState(Drand48Stream::ahead(start, 2 * uint64_t(trials)));
}
