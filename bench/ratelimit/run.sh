#!/usr/bin/env bash
# The rate our client holds under download limits of 1 MiB/s and 4 MiB/s
# over a fixed time, from nginx on loopback, and the CPU that costs.
# Builds nothing: expects the Windows build.
#
#   bench/ratelimit/run.sh [BUILD_DIR] [SECONDS]
#     BUILD_DIR  default build/windows (cmake --preset windows && cmake --build build/windows --target ratelimit_bench)
#     SECONDS    how long each limit is held, default 60
# VELMOR_BENCH_DIR (default /tmp/velmor-ratelimit-bench) holds the served file.
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$repo/build/windows}")
seconds=${2:-60}
exe="$build/bench/ratelimit/ratelimit_bench.exe"
work=${VELMOR_BENCH_DIR:-/tmp/velmor-ratelimit-bench}
[ -f "$exe" ] || { echo "missing $exe: build the target ratelimit_bench first" >&2; exit 1; }

mkdir -p "$work/root"
work=$(realpath "$work")
# Larger than the fastest limit brings in the time.
size=$((5 * 1024 * 1024 * seconds))
file="$work/root/large.bin"
if [ "$(stat -c %s "$file" 2>/dev/null || echo 0)" != "$size" ]; then
  head -c "$size" /dev/urandom >"$file"
fi

"$repo/tests/support/nginx-fixture.sh" serve "$work"
trap '"$repo/tests/support/nginx-fixture.sh" stop "$work/nginx"' EXIT
base=$(cat "$work/base_url")
base=${base%/}

printf '%-12s %12s %12s %8s %10s\n' "limit" "held B/s" "held/limit" "CPU s" "CPU %"
for limit in $((1024 * 1024)) $((4 * 1024 * 1024)); do
  line=$("$repo/tests/wine-run.sh" "$exe" "$base/large.bin" "$limit" "$seconds" | tr -d '\r')
  /usr/bin/python3 - "$line" <<'PY'
import sys
f = {k: float(v) for k, v in (p.split("=") for p in sys.argv[1].split())}
rate = f["bytes"] / f["seconds"]
print(f"{f['limit'] / 2**20:7.0f} MiB/s {rate:12.0f} {rate / f['limit']:12.3f} {f['cpu']:8.2f} "
      f"{100 * f['cpu'] / f['seconds']:9.2f}%")
PY
done
echo "each limit held for $seconds s; the bytes are counted, not written"
