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

BENCHMARK_MAIN();
