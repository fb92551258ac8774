// The path ordering's 30 passes over 30,000 paths whose start points lie scattered over the
// drawing (720 million trials), with the helper threads and with the calling thread alone; range
// 1 is the number of busy processes run beside (busyload.h). The wall time is the benchmark's;
// cpu_s is the processor time of the whole process (every thread) per run.
// Run: ./bench/bench_ordering
#include "../tests/support/busyload.h"
#include "FileProcessor/svg2gcode/pathordering.h"

#include <benchmark/benchmark.h>

#include <numeric>
#include <sys/resource.h>
#include <vector>

namespace {

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_Ordering(benchmark::State &state)
{
    const bool helpers = state.range(0) == 1;
    const int paths = 30000;
    std::vector<float> starts;
    quint32 seed = 4711;
    auto next = [&seed] {
        return float((seed = seed * 1664525u + 1013904223u) >> 8) / float(1 << 24) * 4000;
    };
    for (int i = 0; i < 2 * paths; ++i)
        starts.push_back(next());
    BusyLoad load(int(state.range(1)));
    PathOrdering ordering(Drand48Stream::fastest(), helpers);
    double cpu = 0;
    for (auto _ : state) {
        std::vector<int> order(static_cast<size_t>(paths));
        std::iota(order.begin(), order.end(), 0);
        const double before = processorSeconds();
        for (int pass = 0; pass < 30; ++pass)
            ordering.pass(order, starts);
        cpu += processorSeconds() - before;
        benchmark::DoNotOptimize(order.data());
    }
    state.counters["cpu_s"] = cpu / double(state.iterations());
    state.counters["load_average"] = BusyLoad::loadAverage();
    state.SetLabel(helpers ? "helpers" : "alone");
}
BENCHMARK(BM_Ordering)
    ->ArgsProduct({{1, 0}, {0, 8, 16}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
