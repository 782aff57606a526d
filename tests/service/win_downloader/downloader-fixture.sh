#!/usr/bin/env bash
# A private nginx on a free loopback port for the update run's Windows tests.
# The tests write the feeds and patches they serve into STATE_DIR/root and
# find the address in STATE_DIR/base_url and the requests in
# STATE_DIR/nginx/access.log (layout: tests/tools/nginx-fixture.sh).
#
#   downloader-fixture.sh start STATE_DIR
#   downloader-fixture.sh stop STATE_DIR
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
nginx_fixture="$here/../../tools/nginx-fixture.sh"
cmd=${1:?start or stop}
state=${2:?state directory}

case "$cmd" in
start)
  "$nginx_fixture" stop "$state/nginx" || true
  rm -rf "$state"
  mkdir -p "$state/root/norange" "$state/nginx" "$state/games"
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
