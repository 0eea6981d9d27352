#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a few seconds, as many side by side as
# there are cores: scripts/fuzz.sh [seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
dir="$root/build-fuzz"
jobs=$(nproc 2>/dev/null || echo 2)
# Only the fuzz targets and what they link: the tools, plug-ins and the game are not needed.
from=$SECONDS
CC=clang-14 CXX=clang++-14 VANT_BUILD_TARGET=all_fuzz_targets "$root/scripts/build.sh" "$dir" \
  -DVANT_BUILD_FUZZ=ON -DVANT_BUILD_TESTS=OFF -DVANT_BUILD_BENCH=OFF -DVANT_BUILD_DATA=OFF
echo "-- fuzz build: $((SECONDS - from)) s"
shopt -s nullglob
targets=("$dir"/bin/fuzz_*)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vant_fuzz_XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# One target: its corpus seeded from fuzz/seeds, its output in its own log. It runs in a fresh
# empty folder of its own, since a target may write files (a save file) where it runs.
run_target() {
  local target=$1 name corpus seeds work
  name=$(basename "$target")
  corpus="$dir/corpus/$name"
  mkdir -p "$corpus"
  seeds="$root/fuzz/seeds/${name#fuzz_}"
  if [ -d "$seeds" ]; then cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true; fi
  work="$scratch/$name"
  mkdir -p "$work"
  (cd "$work" && "$target" -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$dir/$name-" \
    "$corpus") >"$dir/$name.log" 2>&1
}

declare -A running=()
failed=()
# Waits for one running target and notes it when it failed.
reap_one() {
  local pid
  wait -n -p pid "${!running[@]}" && status=0 || status=$?
  [ "$status" -eq 0 ] || failed+=("${running[$pid]}")
  unset "running[$pid]"
}

echo "-- ${#targets[@]} targets, ${seconds}s each, up to $jobs at a time"
from=$SECONDS
for target in "${targets[@]}"; do
  while [ "${#running[@]}" -ge "$jobs" ]; do reap_one; done
  run_target "$target" &
  running[$!]=$(basename "$target")
done
while [ "${#running[@]}" -gt 0 ]; do reap_one; done

for name in "${failed[@]}"; do
  echo "-- $name failed:"
  tail -n 40 "$dir/$name.log"
done
echo "-- fuzz runs: $((SECONDS - from)) s"
[ "${#failed[@]}" -eq 0 ] || exit 1
echo "fuzz: ${#targets[@]} targets ran clean"
