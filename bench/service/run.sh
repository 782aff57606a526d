#!/usr/bin/env bash
# Service benchmarks under Wine: CPU time while sleeping, stop latency (sleeping
# and during a hanging HTTP request) and peak memory over a cycle of 100 games,
# each next to a do-nothing service of ours. Not part of ctest.
#   bench/service/run.sh [WINDOWS_BUILD_DIR]      (default build/windows)
# BENCH_SECONDS, BENCH_REPEATS and BENCH_GAMES change the run's size.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$repo/build/windows}")
[ -f "$build/CMakeCache.txt" ] || cmake --preset windows -S "$repo" -B "$build" >/dev/null
cmake --build "$build" -j2 --target Velmor wtsapi32_stub svcconfig msgbox
tools=$build/bench-service
cmake -S "$repo/bench/service" -B "$tools" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64.cmake" >/dev/null
cmake --build "$tools" -j2
VELMOR_BUILD_DIR=$build BENCH_TOOLS=$tools exec /usr/bin/python3 "$repo/bench/service/bench.py"
