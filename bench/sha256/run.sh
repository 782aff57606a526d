#!/usr/bin/env bash
# SHA-256 throughput under Wine: the service's CNG hash over 1 GiB in 1 MiB
# pieces, next to native openssl's SHA-256 on the same CPU and, when the
# download benchmark has run, its bare WinHTTP loop (the rate at which a
# patch can arrive under Wine). Builds nothing: expects the Windows build.
#
#   bench/sha256/run.sh [BUILD_DIR] [PASSES]
#     BUILD_DIR  default build/windows (cmake --build --preset windows --target sha256_bench)
#     PASSES     warm passes, default 3; the best pass counts
# VELMOR_BENCH_DIR (default /tmp/velmor-download-bench) is where the download
# benchmark left its results.
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$repo/build/windows}")
passes=${2:-3}
exe="$build/bench/sha256/sha256_bench.exe"
download_results=${VELMOR_BENCH_DIR:-/tmp/velmor-download-bench}/results.txt
[ -f "$exe" ] || { echo "missing $exe: build the target sha256_bench first" >&2; exit 1; }

ours=$("$repo/tests/wine-run.sh" "$exe" "$passes" | tr -d '\r')
native=$(openssl speed -elapsed -evp sha256 -bytes 1048576 -seconds 3 2>/dev/null | awk '$1 == "sha256" {print $2}')
/usr/bin/python3 - "$ours" "$native" "$download_results" <<'PY'
import os, sys
ours, native, download = sys.argv[1:4]
runs = [{k: float(v) for k, v in (f.split("=") for f in line.split()[1:])} for line in ours.splitlines()]
rate = lambda r: r["bytes"] / r["seconds"] / 1e6
best = max(runs, key=rate)
print(f"{'SHA-256 of 1 GiB':34} {'best MB/s':>9} {'CPU s/GiB':>10}   every pass, MB/s")
print(f"{'CNG under Wine, 1 MiB pieces':34} {rate(best):9.1f} {best['cpu'] * 2**30 / best['bytes']:10.2f}   "
      + " ".join(f"{rate(r):.1f}" for r in runs))
print(f"{'openssl speed (native)':34} {float(native.rstrip('k')) / 1000:9.1f}")
if os.path.exists(download):
    bare = [{k: float(v) for k, v in (f.split("=") for f in line.split()[1:])}
            for line in open(download) if line.startswith("bare ")]
    if bare:
        print(f"{'bare WinHTTP loop (download bench)':34} {max(rate(r) for r in bare):9.1f}")
else:
    print(f"(no {download}: run bench/download/run.sh for the bare WinHTTP rate)")
PY
