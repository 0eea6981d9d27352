#!/usr/bin/env bash
# Sets up the machine, builds and runs every test: a normal build, a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, and a short run of each fuzz target.
# Each stage's time is printed as it ends, and all of them once more at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
"$root/scripts/setup.sh"

werror=-DVANT_WERROR=${VANT_WERROR:-ON}
started=$SECONDS
times=()

# stage <name> <command...>: runs one stage and notes how long it took.
stage() {
  local name=$1 from=$SECONDS
  shift
  "$@"
  times+=("$(printf '%-22s %5d s' "$name" $((SECONDS - from)))")
  echo "-- $name: $((SECONDS - from)) s"
}

echo "== build and test"
# Line tables only: these programs only run tests and benchmarks.
stage "normal build" "$root/scripts/build.sh" "$root/build" "$werror" -DVANT_LINE_TABLES=ON
stage "normal tests" bash -c "cd '$root/build' && ctest -j$jobs --output-on-failure --timeout 300"

echo "== build and test with sanitizers"
stage "sanitizer build" "$root/scripts/build.sh" "$root/build-asan" "$werror" -DVANT_SANITIZE=ON \
  -DVANT_BUILD_BENCH=OFF
# The long window runs of whole races, the battle, the title and the selections are left to the
# normal build: under the sanitizers the same game code runs in their headless counterparts, and
# the window's own code in the shorter window runs (top menu, closing, course, train, dialog).
long_window_runs='^(StoryWindowTest|SelectWindowTest|TitleWindowTest|TrainWindowTest|RoadWindowTest)\.'
long_window_runs+='|^WindowRunTest\.(TheBattleIsDrawn|TheSelectionsMenuStoryCards)'
stage "sanitizer tests" bash -c "cd '$root/build-asan' && ASAN_OPTIONS=detect_leaks=1 ctest -j$jobs \
  --output-on-failure --timeout 600 -E '$long_window_runs'"

echo "== fuzz targets"
stage "fuzz build and runs" "$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-20}"

echo "== benchmarks build"
test -x "$root/build/bin/vant_bench" || { echo "benchmarks missing"; exit 1; }

echo "== stage times on $jobs cores"
printf '%s\n' "${times[@]}"
echo "total                  $((SECONDS - started)) s"
