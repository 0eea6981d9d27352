#!/usr/bin/env bash
# Sets up the machine, builds and runs every test: a normal build, a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, and a short run of each fuzz target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
"$root/scripts/setup.sh"

werror=-DVANT_WERROR=${VANT_WERROR:-ON}

echo "== build and test"
"$root/scripts/build.sh" "$root/build" "$werror"
(cd "$root/build" && ctest -j"$jobs" --output-on-failure --timeout 300)

echo "== build and test with sanitizers"
"$root/scripts/build.sh" "$root/build-asan" "$werror" -DVANT_SANITIZE=ON -DVANT_BUILD_BENCH=OFF
# The long window runs of whole races, the title and the selection are left to the normal build:
# under the sanitizers the same game code runs in their headless counterparts, and the window's
# own code in the shorter window runs.
long_window_runs='^(StoryWindowTest|SelectWindowTest|TitleWindowTest|TrainWindowTest)\.|^RoadWindowTest\.AStoryRaceShowsItsStationCaption'
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 ctest -j"$jobs" --output-on-failure --timeout 600 -E "$long_window_runs")

echo "== fuzz targets"
"$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-20}"

echo "== benchmarks build"
test -x "$root/build/bin/vant_bench" || { echo "benchmarks missing"; exit 1; }
