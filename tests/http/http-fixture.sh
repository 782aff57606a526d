#!/usr/bin/env bash
# Serves the HTTP client tests' files from a private nginx on a free loopback
# port. The tests find everything under STATE_DIR:
#   base_url            the server's address, e.g. http://127.0.0.1:40123/
#   root/               the served files
#   nginx/access.log    one line per request (see tests/tools/nginx-fixture.sh)
#
#   http-fixture.sh start STATE_DIR
#   http-fixture.sh stop STATE_DIR
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
nginx_fixture="$here/../tools/nginx-fixture.sh"
cmd=${1:?start or stop}
state=${2:?state directory}

case "$cmd" in
start)
  "$nginx_fixture" stop "$state/nginx" || true
  rm -rf "$state"
  mkdir -p "$state/root/text" "$state/nginx"
  # Bytes of every value, in an order that shows a shifted or repeated piece.
  /usr/bin/python3 - "$state/root/blob.bin" <<'PY'
import random, sys
random.seed(4711)
with open(sys.argv[1], "wb") as out:
    out.write(random.randbytes(3 * 1024 * 1024 + 123))
PY
  printf 'caf\303\251' >"$state/root/text/utf8.txt"
  printf 'caf\303\251' >"$state/root/text/quoted-utf8.txt"
  printf 'caf\303\251' >"$state/root/text/none.txt"
  printf 'caf\303\251' >"$state/root/text/unknown.txt"
  printf 'caf\351' >"$state/root/text/latin1.txt"
  printf 'caf\351' >"$state/root/text/cp1252.txt"
  printf '\300\341' >"$state/root/text/cp1251.txt"
  printf 'plain' >"$state/root/text/ascii.txt"
  # A text answer of exactly the client's limit, and one byte over it.
  head -c $((2 * 1024 * 1024)) /dev/zero | tr '\0' 'x' >"$state/root/text/limit.txt"
  head -c $((2 * 1024 * 1024 + 1)) /dev/zero | tr '\0' 'x' >"$state/root/text/over-limit.txt"
  "$nginx_fixture" serve "$state" "$here/nginx-extra.conf"
  ;;
stop)
  "$nginx_fixture" stop "$state/nginx"
  ;;
*)
  echo "usage: $0 start|stop STATE_DIR" >&2
  exit 2
  ;;
esac
