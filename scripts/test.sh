#!/usr/bin/env bash
# Installs what is missing, builds Pellion and runs every test inside one Xvfb server,
# then runs each fuzz target for a bounded time.
#   scripts/test.sh             the normal build (build/)
#   scripts/test.sh --sanitize  an AddressSanitizer + UndefinedBehaviorSanitizer build (build-asan/)
#   scripts/test.sh --tsan      a ThreadSanitizer build (build-tsan/) of the tests whose code runs on
#                               several threads (the streamer, its pacing and combiner, the job
#                               road, the HTTP server, the open-and-cut road of a large drawing,
#                               the SVG writer and the tracer) and of the SVG writer's benchmark
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

sanitize=0
tsan=0
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=1 ;;
    --tsan) tsan=1 ;;
    *) echo "unknown option: $arg" >&2; exit 2 ;;
  esac
done

./scripts/setup.sh

# Every source file as .clang-format has it: a deviation fails the run.
git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
  'fuzz/*.cpp' 'fuzz/*.h' 'tools/*.cpp' 'tools/*.h' | xargs -r clang-format --dry-run -Werror

# PELLION_JOBS: how many compile and test jobs at once (default: one a core)
jobs=${PELLION_JOBS:-$(nproc)}
if [ $tsan -eq 1 ]; then
  build=build-tsan
  cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLION_TSAN=ON
  threaded=(tst_frontend tst_preview tst_lifecycle tst_longjob tst_pacing tst_combiner tst_replyjudge
    tst_jobroad tst_httpserver tst_largecut tst_svg2gcode tst_trialpool tst_bitmap2svg)
  cmake --build $build -j"$jobs" --target "${threaded[@]}" bench_svg
  # Qt's own synchronisation: tests/support/tsanqt.cpp and scripts/tsan.supp
  export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/scripts/tsan.supp"
  (cd $build && ctest --output-on-failure -j"$jobs" -R "^($(IFS='|'; echo "${threaded[*]}"))\$")
  (cd $build && QT_QPA_PLATFORM=offscreen ./bench/bench_svg)
  echo "no data races found"
  exit 0
fi
if [ $sanitize -eq 1 ]; then
  build=build-asan
  cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPELLION_SANITIZE=ON -DPELLION_BENCH=OFF
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
  build=build
  cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build $build -j"$jobs"

(cd $build && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"$jobs")

# Fuzz targets: each runs for PELLION_FUZZ_SECONDS (default 30) from its seed corpus.
shopt -s nullglob
fuzzers=(fuzz/*_fuzz.cpp)
if [ $sanitize -eq 0 ] && [ ${#fuzzers[@]} -gt 0 ]; then
  CC=clang CXX=clang++ cmake -S fuzz -B build/fuzz -G Ninja
  cmake --build build/fuzz -j"$jobs"
  for source in "${fuzzers[@]}"; do
    name=$(basename "$source" .cpp)
    corpus=build/fuzz/corpus/$name
    mkdir -p "$corpus"
    seeds=fuzz/corpus/${name%_fuzz}
    [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
    echo "fuzzing $name for ${PELLION_FUZZ_SECONDS:-30} s"
    (cd build/fuzz && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
      "./$name" -max_total_time="${PELLION_FUZZ_SECONDS:-30}" -rss_limit_mb=2048 \
      -timeout=10 -print_final_stats=1 "$root/$corpus")
  done
fi
echo "all tests passed"
