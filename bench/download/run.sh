#!/usr/bin/env bash
# Download throughput of a 1 GiB file from nginx on loopback: our HTTP client
# writing through the service's download path (its SHA-256 taken as the bytes
# arrive, as with a publisher's key installed), a bare synchronous WinHTTP
# loop, both under the same Wine in one process, and native curl to the same
# disk; then our client's peak working set for 100 MiB and 1 GiB.
# Builds nothing: expects the Windows build.
#
#   bench/download/run.sh [BUILD_DIR] [PASSES]
#     BUILD_DIR  default build/windows (cmake --preset windows && cmake --build build/windows --target download_bench)
#     PASSES     warm passes per client, default 3; the best pass counts
# VELMOR_BENCH_DIR (default /tmp/velmor-download-bench) holds the served files
# and the downloads; keep it on the disk you mean to measure.
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$repo/build/windows}")
passes=${2:-3}
exe="$build/bench/download/download_bench.exe"
work=${VELMOR_BENCH_DIR:-/tmp/velmor-download-bench}
[ -f "$exe" ] || { echo "missing $exe: build the target download_bench first" >&2; exit 1; }

mkdir -p "$work/root" "$work/out"
work=$(realpath "$work")
make_file() {  # name, MiB
  local file="$work/root/$1"
  if [ "$(stat -c %s "$file" 2>/dev/null || echo 0)" != $(($2 * 1024 * 1024)) ]; then
    head -c $(($2 * 1024 * 1024)) /dev/urandom >"$file"
  fi
}
make_file patch-1g.bin 1024
make_file patch-100m.bin 100

"$repo/tests/support/nginx-fixture.sh" serve "$work"
trap '"$repo/tests/support/nginx-fixture.sh" stop "$work/nginx"' EXIT
base=$(cat "$work/base_url")
base=${base%/}
out_win="Z:${work//\//\\}\\out"

# Served from the page cache for everyone.
curl -s -o /dev/null "$base/patch-1g.bin"
curl -s -o /dev/null "$base/patch-100m.bin"

results="$work/results.txt"
: >"$results"
"$repo/tests/wine-run.sh" "$exe" compare "$base/patch-1g.bin" "$out_win" "$passes" | tr -d '\r' >>"$results"
for _ in $(seq "$passes"); do
  /usr/bin/time -f "%e %U %S" -o "$work/curl.time" curl -s -o "$work/out/curl.bin" "$base/patch-1g.bin"
  read -r wall user sys <"$work/curl.time"
  echo "curl bytes=$(stat -c %s "$work/out/curl.bin") seconds=$wall cpu=$(echo "$user + $sys" | bc) peak=0" >>"$results"
  rm -f "$work/out/curl.bin"
done
"$repo/tests/wine-run.sh" "$exe" peak "$base/patch-100m.bin" "$out_win\\peak.bin" | tr -d '\r' | sed 's/^ours/peak100m/' >>"$results"
"$repo/tests/wine-run.sh" "$exe" peak "$base/patch-1g.bin" "$out_win\\peak.bin" | tr -d '\r' | sed 's/^ours/peak1g/' >>"$results"

/usr/bin/python3 - "$results" <<'PY'
import sys
runs = {}
for line in open(sys.argv[1]):
    name, *fields = line.split()
    runs.setdefault(name, []).append({k: float(v) for k, v in (f.split("=") for f in fields)})

def best(name):
    return max(runs[name], key=lambda r: r["bytes"] / r["seconds"])

gib = 1024 ** 3
def rate(r):
    return r["bytes"] / r["seconds"] / 1e6

print(f"{'download of 1 GiB':28} {'best MB/s':>9} {'CPU s/GiB':>10}   every pass, MB/s")
for name, label in (("ours", "our client (path + SHA-256)"), ("bare", "bare WinHTTP loop"), ("curl", "curl (native)")):
    r = best(name)
    passes = " ".join(f"{rate(p):.1f}" for p in runs[name])
    print(f"{label:28} {rate(r):9.1f} {r['cpu'] * gib / r['bytes']:10.2f}   {passes}")
ours, bare = best("ours"), best("bare")
cpu_ours = min(r["cpu"] for r in runs["ours"])
cpu_bare = min(r["cpu"] for r in runs["bare"])
print(f"ours / bare throughput: {rate(ours) / rate(bare):.3f} (target >= 0.9 with the SHA-256); "
      f"ours / bare CPU: {cpu_ours / cpu_bare:.3f} (least of the passes)")
p100, p1g = runs["peak100m"][0]["peak"], runs["peak1g"][0]["peak"]
print(f"peak working set: 100 MiB download {p100 / 2**20:.1f} MiB, 1 GiB download {p1g / 2**20:.1f} MiB, "
      f"ratio {p1g / p100:.3f} (target within 10%)")
PY
