#!/usr/bin/env bash
# Peak memory of one service check cycle whose feed is endless, beside the
# same cycle with a normal feed, under Wine. Not part of ctest.
#   bench/feed_memory/run.sh [WINDOWS_BUILD_DIR]      (default build/windows)
# BENCH_REPEATS (default 3) service starts per feed; the medians count.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$repo/build/windows}")
[ -f "$build/CMakeCache.txt" ] || cmake --preset windows -S "$repo" -B "$build" >/dev/null
nice -n 10 cmake --build "$build" -j2 --target Velmor wtsapi32_stub svcconfig msgbox
VELMOR_BUILD_DIR=$build exec /usr/bin/python3 "$repo/bench/feed_memory/bench.py"
