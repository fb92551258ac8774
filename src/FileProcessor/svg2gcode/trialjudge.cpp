#include "trialjudge.h"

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

#endif

} // namespace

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
