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

constexpr long kNone = -1;    // no accepted trial
constexpr long kGivenUp = -2; // stopped before the end
// Trials drawn at a time; a piece is judged in blocks, with a look between two.
constexpr long kBlock = 256;
constexpr long kMinLength = 4 * kBlock;
constexpr long kMaxLength = 16 * kBlock;
// Below this many trials between two accepted ones the caller judges alone: rounds would cost
// more than they save, not least as every reversal takes the points from the helpers' caches.
constexpr long kSideBySideGap = 16000;
constexpr long kAloneStretch = 16 * kBlock;
// When the caller judged most of the last pieces itself, the helpers get too little of the
// processors to help: it judges alone for a while, and the helpers sleep; twice as long each time
// they fail again.
constexpr long kTrustedPieces = 64;
constexpr long kUnhelpedStretch = 1L << 21;
constexpr long kLongestUnhelped = 1L << 26;

constexpr auto kRelaxed = std::memory_order_relaxed;
// From so many paths on, reading the order back from the points after a pass costs less than
// reversing it with them at every accepted trial.
constexpr long kOrderFromPointsFrom = 32768;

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
#endif

template <typename T> void reverse(Drand48Stream::Kernel kernel, T *from, T *to)
{
#ifdef PELLION_X86_KERNELS
    if (kernel != Drand48Stream::Kernel::Plain) {
        reverseAvx2(from, to);
        return;
    }
#endif
    (void)kernel;
    std::reverse(from, to);
}

} // namespace

PathOrdering::~PathOrdering()
{
    if (TrialPool *pool = TrialPool::instance())
        pool->settle();
}

// Waits until no helper reads the points, and lets none begin before the next round.
void PathOrdering::takePoints()
{
    m_version.fetch_add(1, std::memory_order_seq_cst);
    while (m_readers.load(std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
}

void PathOrdering::load(const std::vector<int> &order, const std::vector<float> &starts)
{
    const long n = long(order.size());
    if (n > m_capacity) {
        if (TrialPool *pool = TrialPool::instance())
            pool->settle();
        m_points.reset(new uint64_t[size_t(n)]);
        m_capacity = n;
    }
    takePoints();
    for (long k = 0; k < n; ++k) {
        const size_t path = size_t(order[size_t(k)]);
        m_points[k] = packPoint(starts[path * 2], starts[path * 2 + 1]);
    }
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
    takePoints();
    if (!m_orderFromPoints)
        reverse(m_kernel, order.data() + t.lo + 1, order.data() + t.hi + 1);
    reverse(m_kernel, m_points.get() + t.lo + 1, m_points.get() + t.hi + 1);
}

// The first accepted trial of [from, to) from state x (the state before trial from), kNone, or
// kGivenUp when giveUp() said so between two blocks. A helper gives its round's version of the
// points, and gives up when they are no longer so.
template <typename GiveUp>
long PathOrdering::judge(long from, long to, uint64_t x, GiveUp giveUp, const uint64_t *version) const
{
    const int n = m_n.load(kRelaxed);
    Trial block[kBlock];
    for (long i = from; i < to; i += kBlock) {
        const long count = std::min(kBlock, to - i);
        Drand48Stream::drawTrials(m_kernel, x, n, count, block);
        long k;
        if (version) {
            m_readers.fetch_add(1, std::memory_order_seq_cst);
            const bool same = m_version.load(std::memory_order_seq_cst) == *version;
            k = same ? firstAcceptedTrial(m_kernel, m_points.get(), block, count) : kGivenUp;
            m_readers.fetch_sub(1, std::memory_order_release);
            if (!same)
                return kGivenUp;
        } else {
            k = firstAcceptedTrial(m_kernel, m_points.get(), block, count);
        }
        if (k >= 0)
            return i + k;
        if (i + count < to) {
            if (giveUp())
                return kGivenUp;
            x = Drand48Stream::ahead(x, 2 * kBlock);
        }
    }
    return kNone;
}

// The place of the first accepted trial in the piece of the round, kNone, or kGivenUp when the
// round is over or the piece was reported meanwhile.
long PathOrdering::judgePiece(int piece, uint32_t round, const uint64_t *version) const
{
    const TrialPool *pool = TrialPool::instance();
    const long length = std::min(m_length.load(kRelaxed), kMaxLength);
    const long trials = m_trials.load(kRelaxed);
    const long from = m_base.load(kRelaxed) + piece * length;
    if (from < 0 || from >= trials)
        return kGivenUp;
    const long to = std::min(trials, from + length);
    const uint64_t x = Drand48Stream::ahead(m_state.load(kRelaxed), 2 * uint64_t(piece * length));
    const std::atomic<uint64_t> &slot = m_found[size_t(piece)].word;
    const long hit = judge(
        from, to, x,
        [&] { return (pool && pool->round() != round) || uint32_t(slot.load(kRelaxed) >> 32) == round; },
        version);
    return hit == kNone || hit == kGivenUp ? hit : hit - from;
}

void PathOrdering::report(int piece, uint32_t round, long place)
{
    std::atomic<uint64_t> &slot = m_found[size_t(piece)].word;
    const uint64_t word = uint64_t(round) << 32 | uint64_t(place + 1);
    uint64_t old = slot.load(kRelaxed);
    // a report of an older round never covers a newer one
    while (int32_t(uint32_t(old >> 32) - round) < 0 &&
           !slot.compare_exchange_weak(old, word, std::memory_order_release, kRelaxed)) {
    }
}

void PathOrdering::helperPart(void *context, int piece, uint32_t round)
{
    auto *self = static_cast<PathOrdering *>(context);
    // the points as the round has them, or as a later round has them
    const uint64_t version = self->m_roundVersion.load(std::memory_order_acquire);
    const long place = self->judgePiece(piece, round, &version);
    if (place != kGivenUp)
        self->report(piece, round, place);
}

// The place of the first accepted trial in the piece, or kNone. Until its report is there, the
// caller judges a piece that nobody took yet, or else this one.
long PathOrdering::collect(int piece, uint32_t round, TrialPool *pool)
{
    const std::atomic<uint64_t> &slot = m_found[size_t(piece)].word;
    for (;;) {
        const uint64_t word = slot.load(std::memory_order_acquire);
        if (uint32_t(word >> 32) == round)
            return long(uint32_t(word)) - 1;
        const int next = pool->take(round);
        const int mine = next >= 0 ? next : piece;
        const long place = judgePiece(mine, round);
        if (place != kGivenUp) {
            report(mine, round, place);
            ++m_ownPieces;
        }
    }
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
    TrialPool *pool = TrialPool::instance();
    const long threads = pool ? pool->parts() : 1;
    const uint64_t start = random.state();
    m_trials.store(trials, kRelaxed);
    bool published = false;
    long lastAccepted = -1;
    m_keptUp = m_aloneTrials == 0;
    for (long i = 0; i < trials;) {
        const uint64_t x = Drand48Stream::ahead(start, 2 * uint64_t(i));
        long hit = kNone;
        if (!pool || m_gap < kSideBySideGap || m_aloneTrials > 0) {
            const long to = std::min(trials, i + kAloneStretch);
            hit = judge(i, to, x, [] { return false; });
            m_aloneTrials = std::max(0L, m_aloneTrials - ((hit == kNone ? to : hit + 1) - i));
            if (hit == kNone) {
                i = to;
                m_gap = std::max(m_gap, i - lastAccepted);
                continue;
            }
        } else {
            // Pieces of about the helpers' share of the trials expected until the next accepted
            // one, as many as cover a few of those.
            const long share = (m_gap / threads + kBlock - 1) / kBlock * kBlock;
            const long length = std::min(kMaxLength, std::max(kMinLength, share));
            const long wanted = std::max(threads, 3 * m_gap / length);
            const int pieces = int(std::min({wanted, long(kMaxPieces), (trials - i + length - 1) / length}));
            m_base.store(i, kRelaxed);
            m_state.store(x, kRelaxed);
            m_length.store(length, kRelaxed);
            // after the points of the round were written
            m_roundVersion.store(m_version.load(kRelaxed), std::memory_order_release);
            const uint32_t round = pool->start(pieces, &PathOrdering::helperPart, this);
            published = true;
            int piece = 0;
            for (; piece < pieces && hit == kNone; ++piece) {
                const long place = collect(piece, round, pool);
                if (place != kNone)
                    hit = i + piece * length + place;
            }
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
            if (hit == kNone) {
                i += pieces * length;
                m_gap = std::max(m_gap, i - lastAccepted);
                continue;
            }
            // ends the helpers' pieces early; what one reads while the order changes is not taken
            pool->end();
        }
        Trial t;
        Drand48Stream::drawTrials(m_kernel, Drand48Stream::ahead(start, 2 * uint64_t(hit)), n, 1, &t);
        accept(t, order);
        m_gap = (3 * m_gap + (hit - lastAccepted)) / 4;
        lastAccepted = hit;
        i = hit + 1;
    }
    if (published)
        pool->end();
    if (m_orderFromPoints)
        recoverOrder(order);
    random.setState(Drand48Stream::ahead(start, 2 * uint64_t(trials)));
}
