#!/usr/bin/env bash
# Starts or stops a private nginx on a loopback port, serving a folder. It plays
# the publisher's patch servers and the maker's web server in the tests.
#
#   nginx-fixture.sh start STATE_DIR PORT ROOT [EXTRA_CONF_FILE]
#   nginx-fixture.sh serve STATE_DIR [EXTRA_CONF_FILE]
#   nginx-fixture.sh serve-fresh STATE_DIR EXTRA_CONF_FILE [FOLDER...]
#   nginx-fixture.sh stop STATE_DIR
#   nginx-fixture.sh free-port
#
# "free-port" prints a loopback port that is free now. "serve" picks a free
# loopback port, serves STATE_DIR/root with its nginx state in STATE_DIR/nginx,
# and writes the base address ("http://127.0.0.1:PORT/") to STATE_DIR/base_url.
# "serve-fresh" is a CTest fixture's start: it stops the nginx a previous run
# may have left in STATE_DIR/nginx, empties STATE_DIR, creates each FOLDER
# under STATE_DIR (for the files the tests serve or work in), then serves
# (stop it with "stop STATE_DIR/nginx").
#
# STATE_DIR receives nginx.conf, the pid file and access.log, whose lines read
#   "METHOD URI STATUS range=<Range header> ua=<User-Agent> bytes=<body bytes>",
# and wire.log, whose lines count whole requests and answers, heads included:
#   "METHOD URI STATUS received=<request bytes> sent=<answer bytes>".
# EXTRA_CONF_FILE, if given, is included inside the server block (extra
# locations: redirects, error statuses, throttled folders).
set -euo pipefail

cmd=${1:?start, serve, serve-fresh, stop or free-port}
[ "$cmd" = free-port ] || state=${2:?state directory}

case "$cmd" in
start)
  port=${3:?port}
  root=$(realpath "${4:?root folder}")
  extra=${5:-}
  mkdir -p "$state/tmp"
  state=$(realpath "$state")
  include=""
  [ -n "$extra" ] && include="include $(realpath "$extra");"
  # Started as root, nginx runs its workers as an unprivileged user, who
  # cannot read a folder that only root may enter (root's home, a mktemp -d
  # folder): every answer would be 403. They run as the invoking user instead.
  user=""
  [ "$(id -u)" = 0 ] && user="user $(id -un) $(id -gn);"
  cat >"$state/nginx.conf" <<CONF
$user
worker_processes 1;
daemon on;
pid $state/nginx.pid;
error_log $state/error.log warn;
events { worker_connections 256; }
http {
  default_type application/octet-stream;
  types { text/xml xml rss; }
  client_body_temp_path $state/tmp/body;
  proxy_temp_path $state/tmp/proxy;
  fastcgi_temp_path $state/tmp/fastcgi;
  uwsgi_temp_path $state/tmp/uwsgi;
  scgi_temp_path $state/tmp/scgi;
  log_format velmor '\$request_method \$request_uri \$status range=\$http_range ua=\$http_user_agent bytes=\$body_bytes_sent';
  access_log $state/access.log velmor;
  log_format velmor_wire '\$request_method \$request_uri \$status received=\$request_length sent=\$bytes_sent';
  access_log $state/wire.log velmor_wire;
  sendfile on;
  server {
    listen 127.0.0.1:$port;
    root $root;
    location ~ /rss/\$ { try_files \$uri \$uri/index.xml =404; charset utf-8; charset_types text/xml; }
    $include
  }
}
CONF
  nginx -c "$state/nginx.conf" -p "$state" -e "$state/error.log"
  for _ in $(seq 1 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && exit 0
    sleep 0.05
  done
  echo "nginx did not start on port $port" >&2
  cat "$state/error.log" >&2 || true
  exit 1
  ;;
free-port)
  exec /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
  ;;
serve)
  port=$("$0" free-port)
  "$0" start "$state/nginx" "$port" "$state/root" ${3:+"$3"}
  echo "http://127.0.0.1:$port/" >"$state/base_url"
  ;;
serve-fresh)
  extra=${3:?extra configuration file}
  "$0" stop "$state/nginx"
  rm -rf "$state"
  mkdir -p "$state/root" "$state/nginx"
  for folder in "${@:4}"; do
    mkdir -p "$state/$folder"
  done
  "$0" serve "$state" "$extra"
  ;;
stop)
  if [ -f "$state/nginx.pid" ]; then
    kill "$(cat "$state/nginx.pid")" 2>/dev/null || true
    for _ in $(seq 1 100); do
      [ -f "$state/nginx.pid" ] || break
      sleep 0.05
    done
  fi
  ;;
*)
  echo "usage: $0 start|serve|serve-fresh|stop|free-port ..." >&2
  exit 2
  ;;
esac
