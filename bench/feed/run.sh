#!/usr/bin/env bash
# Bytes on the wire per check of an unchanged 100-item feed served by nginx:
# plain GETs, as every check made them before, next to conditional GETs that
# an unchanged feed answers with 304. The figures come from nginx's own count
# ($bytes_sent and $request_length); the first conditional check, which has
# nothing kept yet, is left out of the steady figure.
# Builds nothing: expects the Windows build.
#
#   bench/feed/run.sh [BUILD_DIR] [CHECKS]
#     BUILD_DIR  default build/windows (cmake --build build/windows --target feed_bench)
#     CHECKS     checks per mode, default 10
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$repo/build/windows}")
checks=${2:-10}
exe="$build/bench/feed/feed_bench.exe"
[ -f "$exe" ] || { echo "missing $exe: build the target feed_bench first" >&2; exit 1; }

work=$(mktemp -d /tmp/velmor-feed-bench.XXXXXX)
mkdir -p "$work/root/eu/rss"
/usr/bin/python3 - "$work/root/eu/rss/index.xml" <<'PY'
import sys
items = "".join(
    f"    <item><title>demo_0.{n + 1}_0.{n}_client.pkg</title>"
    f"<link>http://patches.example/eu/files/demo_0.{n + 1}_0.{n}_client.pkg</link>"
    f"<description>Step patch from 0.{n} to 0.{n + 1}</description>"
    f"<pubDate>Mon, 14 Dec 2026 10:00:00 GMT</pubDate></item>\n"
    for n in range(1, 101))
with open(sys.argv[1], "w") as out:
    out.write('<?xml version="1.0" encoding="UTF-8"?>\n<rss version="2.0">\n  <channel>\n'
              "    <title>Patches</title>\n" + items + "  </channel>\n</rss>\n")
PY

"$repo/tests/support/nginx-fixture.sh" serve "$work"
trap '"$repo/tests/support/nginx-fixture.sh" stop "$work/nginx"; rm -rf "$work"' EXIT
base=$(cat "$work/base_url")

"$repo/tests/wine-run.sh" "$exe" "${base}eu/rss/" "$checks" | tr -d '\r'

/usr/bin/python3 - "$work/nginx/wire.log" "$(stat -c %s "$work/root/eu/rss/index.xml")" <<'PY'
import sys
lines = [line.split() for line in open(sys.argv[1])]
def wire(mode):
    rows = [l for l in lines if l[1].endswith("?" + mode)]
    fields = [{k: int(v) for k, v in (f.split("=") for f in l[3:])} for l in rows]
    return [l[2] for l in rows], fields
plain_status, plain = wire("plain")
cond_status, cond = wire("conditional")
steady = cond[1:]
def mean(rows, key):
    return sum(r[key] for r in rows) / len(rows)
print(f"feed of 100 items: {sys.argv[2]} bytes; statuses plain {' '.join(plain_status)}, "
      f"conditional {' '.join(cond_status)}")
print(f"{'bytes per check':24} {'request':>8} {'answer':>8} {'total':>8}")
for label, rows in (("plain GET", plain), ("conditional GET", steady)):
    print(f"{label:24} {mean(rows, 'received'):8.0f} {mean(rows, 'sent'):8.0f} "
          f"{mean(rows, 'received') + mean(rows, 'sent'):8.0f}")
total = lambda rows: mean(rows, "received") + mean(rows, "sent")
print(f"conditional / plain bytes per check: {total(steady) / total(plain):.4f}")
PY
