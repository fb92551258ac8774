#include "trialjudge.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PELLION_X86_KERNELS 1
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

// Every kernel does the same single-precision operations on each trial; only the number of
// trials per instruction differs. A trial whose draws fell less than 2 apart (lo = -1) is judged
// on position 0 and then not taken.

namespace {

inline int position(int lo)
{
    return lo & ~(lo >> 31); // -1 gives 0
}

#ifdef __SSE2__
// A and B, or C and D: two neighbouring points.
inline __m128 pair(const uint64_t *points, int k)
{
    return _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(points + k)));
}

inline bool accepted(const uint64_t *points, const Trial &t)
{
    const __m128 ab = pair(points, position(t.lo));
    const __m128 cd = pair(points, t.hi);
    const __m128 crossed = _mm_sub_ps(ab, cd);                                     // A - C, B - D
    const __m128 steps = _mm_sub_ps(_mm_movelh_ps(ab, cd), _mm_movehl_ps(cd, ab)); // A - B, C - D
    const __m128 s = _mm_mul_ps(steps, steps);
    const __m128 x = _mm_mul_ps(crossed, crossed);
    const __m128 s2 = _mm_add_ps(s, _mm_shuffle_ps(s, s, _MM_SHUFFLE(2, 3, 0, 1))); // |AB| . |CD| .
    const __m128 x2 = _mm_add_ps(x, _mm_shuffle_ps(x, x, _MM_SHUFFLE(2, 3, 0, 1))); // |AC| . |BD| .
    return t.lo >= 0 &&
           _mm_comigt_ss(_mm_add_ss(s2, _mm_movehl_ps(s2, s2)), _mm_add_ss(x2, _mm_movehl_ps(x2, x2)));
}
#else
inline float coordinate(uint64_t p, int shift)
{
    const uint32_t bits = uint32_t(p >> shift);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

inline float dist2(uint64_t p, uint64_t q)
{
    const float dx = coordinate(p, 0) - coordinate(q, 0);
    const float dy = coordinate(p, 32) - coordinate(q, 32);
    return dx * dx + dy * dy;
}

inline bool accepted(const uint64_t *points, const Trial &t)
{
    if (t.lo < 0)
        return false;
    const uint64_t *a = points + t.lo, *c = points + t.hi;
    return dist2(a[0], a[1]) + dist2(c[0], c[1]) > dist2(a[0], c[0]) + dist2(a[1], c[1]);
}
#endif

long firstPlain(const uint64_t *points, const Trial *trials, long from, long count)
{
    for (long i = from; i < count; ++i) {
        if (accepted(points, trials[i]))
            return i;
    }
    return -1;
}

#ifdef PELLION_X86_KERNELS

// Two trials side by side, one in each 128-bit half.
__attribute__((target("avx2"))) long firstAvx2(const uint64_t *points, const Trial *trials, long count)
{
    long i = 0;
    for (; i + 2 <= count; i += 2) {
        const Trial *t = trials + i;
        const __m256 ab = _mm256_set_m128(pair(points, position(t[1].lo)), pair(points, position(t[0].lo)));
        const __m256 cd = _mm256_set_m128(pair(points, t[1].hi), pair(points, t[0].hi));
        const __m256 crossed = _mm256_sub_ps(ab, cd);
        const __m256 steps = _mm256_sub_ps(_mm256_shuffle_ps(ab, cd, _MM_SHUFFLE(1, 0, 1, 0)),
                                           _mm256_shuffle_ps(ab, cd, _MM_SHUFFLE(3, 2, 3, 2)));
        const __m256 s = _mm256_mul_ps(steps, steps);
        const __m256 x = _mm256_mul_ps(crossed, crossed);
        const __m256 s2 = _mm256_add_ps(s, _mm256_permute_ps(s, _MM_SHUFFLE(2, 3, 0, 1)));
        const __m256 x2 = _mm256_add_ps(x, _mm256_permute_ps(x, _MM_SHUFFLE(2, 3, 0, 1)));
        const __m256 s4 = _mm256_add_ps(s2, _mm256_permute_ps(s2, _MM_SHUFFLE(1, 0, 3, 2)));
        const __m256 x4 = _mm256_add_ps(x2, _mm256_permute_ps(x2, _MM_SHUFFLE(1, 0, 3, 2)));
        const int shorter = _mm256_movemask_ps(_mm256_cmp_ps(s4, x4, _CMP_GT_OQ));
        if ((shorter & 1) && t[0].lo >= 0) {
            _mm256_zeroupper();
            return i;
        }
        if ((shorter & 0x10) && t[1].lo >= 0) {
            _mm256_zeroupper();
            return i + 1;
        }
    }
    // Left dirty, the upper halves of the vector registers slow down the SSE code that follows.
    _mm256_zeroupper();
    return firstPlain(points, trials, i, count);
}

// Four trials side by side, one in each 128-bit quarter.
__attribute__((target("avx2,avx512f,avx512dq"))) long firstAvx512(const uint64_t *points, const Trial *trials,
                                                                  long count)
{
    long i = 0;
    for (; i + 4 <= count; i += 4) {
        const Trial *t = trials + i;
        __m512 ab = _mm512_castps128_ps512(pair(points, position(t[0].lo)));
        ab = _mm512_insertf32x4(ab, pair(points, position(t[1].lo)), 1);
        ab = _mm512_insertf32x4(ab, pair(points, position(t[2].lo)), 2);
        ab = _mm512_insertf32x4(ab, pair(points, position(t[3].lo)), 3);
        __m512 cd = _mm512_castps128_ps512(pair(points, t[0].hi));
        cd = _mm512_insertf32x4(cd, pair(points, t[1].hi), 1);
        cd = _mm512_insertf32x4(cd, pair(points, t[2].hi), 2);
        cd = _mm512_insertf32x4(cd, pair(points, t[3].hi), 3);
        const __m512 crossed = _mm512_sub_ps(ab, cd);
        const __m512 steps = _mm512_sub_ps(_mm512_shuffle_ps(ab, cd, _MM_SHUFFLE(1, 0, 1, 0)),
                                           _mm512_shuffle_ps(ab, cd, _MM_SHUFFLE(3, 2, 3, 2)));
        const __m512 s = _mm512_mul_ps(steps, steps);
        const __m512 x = _mm512_mul_ps(crossed, crossed);
        // (the masked forms: the plain ones leave GCC warning about their unset fill)
        const __m512 s2 = _mm512_add_ps(s, _mm512_maskz_permute_ps(0xffff, s, _MM_SHUFFLE(2, 3, 0, 1)));
        const __m512 x2 = _mm512_add_ps(x, _mm512_maskz_permute_ps(0xffff, x, _MM_SHUFFLE(2, 3, 0, 1)));
        const __m512 s4 = _mm512_add_ps(s2, _mm512_maskz_permute_ps(0xffff, s2, _MM_SHUFFLE(1, 0, 3, 2)));
        const __m512 x4 = _mm512_add_ps(x2, _mm512_maskz_permute_ps(0xffff, x2, _MM_SHUFFLE(1, 0, 3, 2)));
        // lane 0 of each quarter holds its trial's sums
        unsigned shorter = _mm512_cmp_ps_mask(s4, x4, _CMP_GT_OQ) & 0x1111u;
        for (; shorter; shorter &= shorter - 1) {
            const int j = __builtin_ctz(shorter) / 4;
            if (t[j].lo >= 0) {
                _mm256_zeroupper();
                return i + j;
            }
        }
    }
    _mm256_zeroupper();
    return firstPlain(points, trials, i, count);
}

constexpr uint64_t kMask = (uint64_t(1) << 48) - 1;

// drand48's next state
constexpr uint64_t drand48Step(uint64_t x)
{
    return (0x5DEECE66DULL * x + 0xB) & kMask;
}

// The map of 16 draws, x -> a16 x + c16.
constexpr uint64_t c16 = [] {
    uint64_t c = 0;
    for (int k = 0; k < 16; ++k)
        c = drand48Step(c);
    return c;
}();
constexpr uint64_t a16 = [] {
    uint64_t a = 1;
    for (int k = 0; k < 16; ++k)
        a = (a * 0x5DEECE66DULL) & kMask;
    return a;
}();

// |p - q|^2 of the two points in each pair of lanes (x low, y high), in the pair's even lane.
__attribute__((target("avx2,avx512f,avx512dq"))) inline __m512 squares(__m512 p, __m512 q)
{
    const __m512 d = _mm512_sub_ps(p, q);
    const __m512 s = _mm512_mul_ps(d, d);
    return _mm512_add_ps(s, _mm512_maskz_permute_ps(0xffff, s, _MM_SHUFFLE(2, 3, 0, 1)));
}

// The points at the eight positions (the masked form: the plain one leaves GCC warning about its
// unset fill).
__attribute__((target("avx2,avx512f,avx512dq"))) inline __m512 gather(__m256i at, const long long *base)
{
    return _mm512_castsi512_ps(_mm512_mask_i32gather_epi64(_mm512_setzero_si512(), 0xff, at, base, 8));
}

// Drawn and judged in one: eight trials a round, their draws never leaving the registers, the
// four points of each gathered. The same operations as drawAvx512 and firstAvx512, lane by lane.
// Through an index, the point at position k is points[index[k]].
template <bool kThrough>
__attribute__((target("avx2,avx512f,avx512dq"))) long
firstDrawnAvx512(const uint32_t *index, const uint64_t *points, uint64_t x, int n, long count)
{
    constexpr int kLanes = 8;
    static_assert(2 * kLanes == 16, "a round moves on by a16, c16");
    alignas(64) uint64_t first[kLanes], second[kLanes];
    uint64_t y = x;
    for (int j = 0; j < kLanes; ++j) {
        first[j] = y = drand48Step(y);
        second[j] = y = drand48Step(y);
    }
    __m512i u1 = _mm512_load_si512(first);
    __m512i u2 = _mm512_load_si512(second);
    const __m512i a = _mm512_set1_epi64(static_cast<long long>(a16));
    const __m512i c = _mm512_set1_epi64(static_cast<long long>(c16));
    const __m512i mask = _mm512_set1_epi64(static_cast<long long>(kMask));
    const __m512d range = _mm512_set1_pd(double(n - 2) / 281474976710656.0);
    const __m256i two = _mm256_set1_epi32(2);
    const __m256i zero = _mm256_setzero_si256();
    const long long *base = reinterpret_cast<const long long *>(points);
    long i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        const __m256i cs = _mm512_maskz_cvttpd_epi32(0xff, _mm512_mul_pd(_mm512_cvtepi64_pd(u1), range));
        const __m256i bs = _mm512_maskz_cvttpd_epi32(0xff, _mm512_mul_pd(_mm512_cvtepi64_pd(u2), range));
        const __m256i hi = _mm256_max_epi32(cs, bs);
        const __m256i lo = _mm256_min_epi32(cs, bs);
        // draws less than 2 apart name no trial; position 0 stands in for them
        const __m256i near = _mm256_cmpgt_epi32(two, _mm256_sub_epi32(hi, lo));
        const unsigned apart = ~unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(near))) & 0xffu;
        const __m256i at = _mm256_max_epi32(lo, zero);
        __m512 pa, pb, pc, pd;
        if constexpr (kThrough) {
            // the indices at lo, lo + 1 and at hi, hi + 1, two to a lane
            const __m512i ab = _mm512_mask_i32gather_epi64(_mm512_setzero_si512(), 0xff, at, index, 4);
            const __m512i cd = _mm512_mask_i32gather_epi64(_mm512_setzero_si512(), 0xff, hi, index, 4);
            pa = gather(_mm512_maskz_cvtepi64_epi32(0xff, ab), base);
            pb = gather(_mm512_maskz_cvtepi64_epi32(0xff, _mm512_maskz_srli_epi64(0xff, ab, 32)), base);
            pc = gather(_mm512_maskz_cvtepi64_epi32(0xff, cd), base);
            pd = gather(_mm512_maskz_cvtepi64_epi32(0xff, _mm512_maskz_srli_epi64(0xff, cd, 32)), base);
        } else {
            pa = gather(at, base);
            pb = gather(at, base + 1);
            pc = gather(hi, base);
            pd = gather(hi, base + 1);
        }
        const __m512 steps = _mm512_add_ps(squares(pa, pb), squares(pc, pd));
        const __m512 crossed = _mm512_add_ps(squares(pa, pc), squares(pb, pd));
        // the even lanes' bits, one a trial
        for (unsigned shorter = _mm512_cmp_ps_mask(steps, crossed, _CMP_GT_OQ) & 0x5555u; shorter;
             shorter &= shorter - 1) {
            const int j = __builtin_ctz(shorter) / 2;
            if (apart >> j & 1) {
                _mm256_zeroupper();
                return i + j;
            }
        }
        u1 = _mm512_and_si512(_mm512_add_epi64(_mm512_mullo_epi64(u1, a), c), mask);
        u2 = _mm512_and_si512(_mm512_add_epi64(_mm512_mullo_epi64(u2, a), c), mask);
        x = (a16 * x + c16) & kMask;
    }
    _mm256_zeroupper();
    Trial rest[kLanes];
    Drand48Stream::drawTrials(Drand48Stream::Kernel::Plain, x, n, count - i, rest);
    const auto point = [index, points](int k) { return points[kThrough ? index[k] : uint32_t(k)]; };
    for (long k = 0; k < count - i; ++k) {
        const Trial &t = rest[k];
        if (t.lo < 0)
            continue;
        const uint64_t four[4] = {point(t.lo), point(t.lo + 1), point(t.hi), point(t.hi + 1)};
        const Trial local{0, 2};
        if (firstPlain(four, &local, 0, 1) == 0)
            return i + k;
    }
    return -1;
}

#endif

} // namespace

bool judgesThroughIndex(Drand48Stream::Kernel kernel)
{
    return kernel == Drand48Stream::Kernel::Avx512;
}

long firstAcceptedDrawnThrough(Drand48Stream::Kernel kernel, const uint32_t *index, const uint64_t *points,
                               uint64_t x, int n, long count)
{
#ifdef PELLION_X86_KERNELS
    if (kernel == Drand48Stream::Kernel::Avx512)
        return firstDrawnAvx512<true>(index, points, x, n, count);
#endif
    (void)kernel, (void)index, (void)points, (void)x, (void)n, (void)count;
    return -1;
}

long firstAcceptedDrawn(Drand48Stream::Kernel kernel, const uint64_t *points, uint64_t x, int n, long count)
{
#ifdef PELLION_X86_KERNELS
    if (kernel == Drand48Stream::Kernel::Avx512)
        return firstDrawnAvx512<false>(nullptr, points, x, n, count);
#endif
    constexpr long kBlock = 256;
    Trial block[kBlock];
    for (long i = 0; i < count; i += kBlock) {
        const long many = std::min(kBlock, count - i);
        Drand48Stream::drawTrials(kernel, x, n, many, block);
        const long k = firstAcceptedTrial(kernel, points, block, many);
        if (k >= 0)
            return i + k;
        x = Drand48Stream::ahead(x, 2 * uint64_t(many));
    }
    return -1;
}

long firstAcceptedTrial(Drand48Stream::Kernel kernel, const uint64_t *points, const Trial *trials, long count)
{
    switch (kernel) {
#ifdef PELLION_X86_KERNELS
    case Drand48Stream::Kernel::Avx512:
        return firstAvx512(points, trials, count);
    case Drand48Stream::Kernel::Avx2:
        return firstAvx2(points, trials, count);
#endif
    default:
        return firstPlain(points, trials, 0, count);
    }
}

uint64_t packPoint(float x, float y)
{
    uint32_t bx, by;
    std::memcpy(&bx, &x, sizeof bx);
    std::memcpy(&by, &y, sizeof by);
    return uint64_t(bx) | uint64_t(by) << 32;
}
