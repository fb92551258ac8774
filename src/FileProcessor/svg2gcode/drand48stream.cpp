#include "drand48stream.h"

#include <cstdlib>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PELLION_X86_KERNELS 1
#include <immintrin.h>
#endif

namespace {

constexpr uint64_t kMask = (uint64_t(1) << 48) - 1;
constexpr uint64_t kA = 0x5DEECE66DULL;
constexpr uint64_t kC = 0xB;

// The map x -> a x + c of the given number of steps.
struct Step {
    uint64_t a, c;
};

constexpr Step steps(uint64_t count)
{
    uint64_t a = kA, c = kC; // the map of 2^bit steps
    Step taken{1, 0};
    for (; count; count >>= 1) {
        if (count & 1) {
            taken.a = (taken.a * a) & kMask;
            taken.c = (taken.c * a + c) & kMask;
        }
        c = ((a + 1) * c) & kMask;
        a = (a * a) & kMask;
    }
    return taken;
}

constexpr Step kTwoSteps = steps(2);

// int(u * (n - 2)) with u = x / 2^48 is int(x * ((n - 2) / 2^48)): scaling by 2^-48 is exact.
inline double trialRange(int n)
{
    return double(n - 2) / 281474976710656.0;
}

void drawPlain(uint64_t x, int n, long count, Trial *out)
{
    const double range = trialRange(n);
    for (long i = 0; i < count; ++i) {
        // the second value is stepped from the same state, so the two do not wait for each other
        const uint64_t x1 = (kA * x + kC) & kMask;
        x = (kTwoSteps.a * x + kTwoSteps.c) & kMask;
        const int c = int(double(int64_t(x1)) * range);
        const int b = int(double(int64_t(x)) * range);
        // lo = min(b, c), hi = max(b, c) without a branch: the order of b and c is a coin toss
        const int diff = b - c;
        const int negative = diff & (diff >> 31);
        out[i].lo = diff > -2 && diff < 2 ? -1 : c + negative;
        out[i].hi = b - negative;
    }
}

#ifdef PELLION_X86_KERNELS

// Lane j of the first vector holds the first draw of trial j, lane j of the second its second
// draw; every round moves all lanes on by 2 * lanes steps. A value below 2^52 becomes a double
// exactly by placing it in the mantissa of 2^52.

// The two draws of the next lanes trials after state x.
inline void seedLanes(uint64_t x, int lanes, uint64_t *first, uint64_t *second)
{
    for (int j = 0; j < lanes; ++j) {
        x = (kA * x + kC) & kMask;
        first[j] = x;
        x = (kA * x + kC) & kMask;
        second[j] = x;
    }
}

__attribute__((target("avx2"))) inline __m256i times(__m256i x, __m256i aLow, __m256i aHigh)
{
    // x a mod 2^64 from 32-bit halves; x and a are below 2^48
    const __m256i low = _mm256_mul_epu32(x, aLow);
    const __m256i cross =
        _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(x, 32), aLow), _mm256_mul_epu32(x, aHigh));
    return _mm256_add_epi64(low, _mm256_slli_epi64(cross, 32));
}

__attribute__((target("avx2"))) void drawAvx2(uint64_t x, int n, long count, Trial *out)
{
    constexpr int kLanes = 4;
    constexpr Step kRound = steps(2 * kLanes);
    alignas(32) uint64_t first[kLanes], second[kLanes];
    seedLanes(x, kLanes, first, second);
    __m256i u1 = _mm256_load_si256(reinterpret_cast<const __m256i *>(first));
    __m256i u2 = _mm256_load_si256(reinterpret_cast<const __m256i *>(second));
    const __m256i aLow = _mm256_set1_epi64x(static_cast<long long>(kRound.a & 0xffffffffu));
    const __m256i aHigh = _mm256_set1_epi64x(static_cast<long long>(kRound.a >> 32));
    const __m256i c = _mm256_set1_epi64x(static_cast<long long>(kRound.c));
    const __m256i mask = _mm256_set1_epi64x(static_cast<long long>(kMask));
    const __m256i exponent = _mm256_set1_epi64x(0x4330000000000000LL);
    const __m256d offset = _mm256_set1_pd(4503599627370496.0);
    const __m256d range = _mm256_set1_pd(trialRange(n));
    const __m128i two = _mm_set1_epi32(2);
    long i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        const __m256d d1 = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(u1, exponent)), offset);
        const __m256d d2 = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(u2, exponent)), offset);
        const __m128i cs = _mm256_cvttpd_epi32(_mm256_mul_pd(d1, range));
        const __m128i bs = _mm256_cvttpd_epi32(_mm256_mul_pd(d2, range));
        const __m128i hi = _mm_max_epi32(cs, bs);
        const __m128i near = _mm_cmpgt_epi32(two, _mm_sub_epi32(hi, _mm_min_epi32(cs, bs)));
        const __m128i lo = _mm_or_si128(_mm_min_epi32(cs, bs), near); // near: all ones, -1
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi32(lo, hi));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 2), _mm_unpackhi_epi32(lo, hi));
        u1 = _mm256_and_si256(_mm256_add_epi64(times(u1, aLow, aHigh), c), mask);
        u2 = _mm256_and_si256(_mm256_add_epi64(times(u2, aLow, aHigh), c), mask);
        x = (kRound.a * x + kRound.c) & kMask;
    }
    // Left dirty, the upper halves of the vector registers slow down the SSE code that follows.
    _mm256_zeroupper();
    drawPlain(x, n, count - i, out + i);
}

__attribute__((target("avx2,avx512f,avx512dq"))) void drawAvx512(uint64_t x, int n, long count, Trial *out)
{
    constexpr int kLanes = 8;
    constexpr Step kRound = steps(2 * kLanes);
    alignas(64) uint64_t first[kLanes], second[kLanes];
    seedLanes(x, kLanes, first, second);
    __m512i u1 = _mm512_load_si512(first);
    __m512i u2 = _mm512_load_si512(second);
    const __m512i a = _mm512_set1_epi64(static_cast<long long>(kRound.a));
    const __m512i c = _mm512_set1_epi64(static_cast<long long>(kRound.c));
    const __m512i mask = _mm512_set1_epi64(static_cast<long long>(kMask));
    const __m512d range = _mm512_set1_pd(trialRange(n));
    const __m256i two = _mm256_set1_epi32(2);
    long i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        // the masked form: the plain one leaves GCC warning about its unset fill
        const __m256i cs = _mm512_maskz_cvttpd_epi32(0xff, _mm512_mul_pd(_mm512_cvtepi64_pd(u1), range));
        const __m256i bs = _mm512_maskz_cvttpd_epi32(0xff, _mm512_mul_pd(_mm512_cvtepi64_pd(u2), range));
        const __m256i hi = _mm256_max_epi32(cs, bs);
        const __m256i near = _mm256_cmpgt_epi32(two, _mm256_sub_epi32(hi, _mm256_min_epi32(cs, bs)));
        const __m256i lo = _mm256_or_si256(_mm256_min_epi32(cs, bs), near);
        // unpacking works within 128-bit halves: trials 0, 1, 4, 5 and 2, 3, 6, 7
        const __m256i even = _mm256_unpacklo_epi32(lo, hi);
        const __m256i odd = _mm256_unpackhi_epi32(lo, hi);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), _mm256_permute2x128_si256(even, odd, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i + 4),
                            _mm256_permute2x128_si256(even, odd, 0x31));
        u1 = _mm512_and_si512(_mm512_add_epi64(_mm512_mullo_epi64(u1, a), c), mask);
        u2 = _mm512_and_si512(_mm512_add_epi64(_mm512_mullo_epi64(u2, a), c), mask);
        x = (kRound.a * x + kRound.c) & kMask;
    }
    // Left dirty, the upper halves of the vector registers slow down the SSE code that follows.
    _mm256_zeroupper();
    drawPlain(x, n, count - i, out + i);
}

#endif

} // namespace

Drand48Stream::Drand48Stream()
{
    unsigned short probe[3] = {0, 0, 0};
    const unsigned short *old = seed48(probe);
    m_x = uint64_t(old[0]) | uint64_t(old[1]) << 16 | uint64_t(old[2]) << 32;
}

Drand48Stream::~Drand48Stream()
{
    unsigned short now[3] = {static_cast<unsigned short>(m_x), static_cast<unsigned short>(m_x >> 16),
                             static_cast<unsigned short>(m_x >> 32)};
    seed48(now);
}

void Drand48Stream::setState(uint64_t x)
{
    m_x = x & kMask;
}

uint64_t Drand48Stream::ahead(uint64_t x, uint64_t draws)
{
    const Step step = steps(draws);
    return (step.a * x + step.c) & kMask;
}

bool Drand48Stream::supported(Kernel kernel)
{
    switch (kernel) {
    case Kernel::Plain:
        return true;
#ifdef PELLION_X86_KERNELS
    case Kernel::Avx2:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2");
    case Kernel::Avx512:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
               __builtin_cpu_supports("avx512dq");
#else
    default:
        return false;
#endif
    }
    return false;
}

Drand48Stream::Kernel Drand48Stream::fastest()
{
    static const Kernel kernel = supported(Kernel::Avx512) ? Kernel::Avx512
                                 : supported(Kernel::Avx2) ? Kernel::Avx2
                                                           : Kernel::Plain;
    return kernel;
}

void Drand48Stream::drawTrials(Kernel kernel, uint64_t x, int n, long count, Trial *out)
{
    switch (kernel) {
#ifdef PELLION_X86_KERNELS
    case Kernel::Avx512:
        drawAvx512(x, n, count, out);
        return;
    case Kernel::Avx2:
        drawAvx2(x, n, count, out);
        return;
#endif
    default:
        drawPlain(x, n, count, out);
        return;
    }
}
