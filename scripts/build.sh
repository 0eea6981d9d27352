#!/usr/bin/env bash
# Configures and builds one build folder: scripts/build.sh <folder> [cmake options...]
# VANT_BUILD_TARGET names one target to build instead of all of them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:?build folder}
shift
jobs=$(nproc 2>/dev/null || echo 2)
# ccache serves every checkout: paths below the checkout are hashed relative to it, so a fresh
# clone (as CI makes) finds what an earlier build of the same sources compiled.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
cmake --build "$dir" -j"$jobs" ${VANT_BUILD_TARGET:+--target "$VANT_BUILD_TARGET"}
