#include "Common/gnum.h"

#include <benchmark/benchmark.h>

static void BM_FormatG(benchmark::State &state)
{
    double v = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GNum::g(v));
        v += 0.1;
    }
}
BENCHMARK(BM_FormatG);

// In place, on coordinates as the placement filter writes them: a float point plus a position.
static void BM_FormatGInPlace(benchmark::State &state)
{
    char text[GNum::G_MAX];
    float x = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GNum::g(30.0 + double(x), text));
        benchmark::ClobberMemory();
        x = x < 400.0f ? x + 0.37f : 0.0f;
    }
}
BENCHMARK(BM_FormatGInPlace);

BENCHMARK_MAIN();
