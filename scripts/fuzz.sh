#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a few seconds: scripts/fuzz.sh [seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
dir="$root/build-fuzz"
CC=clang-14 CXX=clang++-14 "$root/scripts/build.sh" "$dir" -DVANT_BUILD_FUZZ=ON \
  -DVANT_BUILD_TESTS=OFF -DVANT_BUILD_BENCH=OFF -DVANT_BUILD_DATA=OFF -DCMAKE_CXX_COMPILER_LAUNCHER= -DCMAKE_C_COMPILER_LAUNCHER=
shopt -s nullglob
targets=("$dir"/bin/fuzz_*)
for target in "${targets[@]}"; do
  name=$(basename "$target")
  corpus="$dir/corpus/$name"
  mkdir -p "$corpus"
  seeds="$root/fuzz/seeds/${name#fuzz_}"
  [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
  echo "-- $name (${seconds}s)"
  "$target" -max_total_time="$seconds" -print_final_stats=0 "$corpus" >"$dir/$name.log" 2>&1 || {
    tail -n 40 "$dir/$name.log"
    exit 1
  }
done
echo "fuzz: ${#targets[@]} targets ran clean"
