#pragma once

// drand48's generator: x = 0x5DEECE66D x + 0xB mod 2^48, each value x / 2^48. A stream takes the
// state from the C library and hands it back when it goes, so the numbers drawn and the state
// left behind are those of calling drand48 for every draw. Any stretch of the sequence can be
// reached in a few steps (x after k steps is A_k x + C_k), so stretches are drawn side by side.

#include <cstdint>

// One trial of the path ordering: the order positions lo < hi, or lo = -1 when the two draws
// fell less than 2 apart.
struct Trial {
    int lo, hi;
};

class Drand48Stream
{
public:
    Drand48Stream();
    ~Drand48Stream();
    Drand48Stream(const Drand48Stream &) = delete;
    Drand48Stream &operator=(const Drand48Stream &) = delete;

    uint64_t state() const { return m_x; }
    void setState(uint64_t x);
    void skip(uint64_t draws) { m_x = ahead(m_x, draws); }

    // The state after the given number of draws from x.
    static uint64_t ahead(uint64_t x, uint64_t draws);

    // The instruction sets the ordering's kernels are written for; all give the same results.
    enum class Kernel { Plain, Avx2, Avx512 };
    static bool supported(Kernel kernel);
    // The fastest kernel this processor has.
    static Kernel fastest();
    // count trials over n paths from state x: two draws each, c = int(u1 (n - 2)) and
    // b = int(u2 (n - 2)). The kernel must be supported.
    static void drawTrials(Kernel kernel, uint64_t x, int n, long count, Trial *out);

private:
    uint64_t m_x;
};
