#!/usr/bin/env bash
# Shows the service at work on this machine: installs what it needs, builds
# the Windows programs, serves a sample game's patch feed from nginx on
# loopback, installs and starts Velmor.exe as a service under Wine, and
# follows its log, the player's messages and the game launcher's log until
# the sample game has been patched to the newest version over successive
# check cycles. Then it stops and uninstalls the service. Ctrl-C ends it
# cleanly. Run on a fresh Debian 12 machine as root.
#
#   bash scripts/demo.sh
# VELMOR_DEMO_DIR picks the work folder (default /tmp/velmor-demo),
# VELMOR_DEMO_BUILD the build folder (default build/windows).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
py=/usr/bin/python3
demo=${VELMOR_DEMO_DIR:-/tmp/velmor-demo}
build=${VELMOR_DEMO_BUILD:-$repo/build/windows}
service=VelmorSvc

say() { echo; echo "==== $*"; }

cat <<'INTRO'
Velmor demo: the real Velmor service, under Wine on this machine, patches a sample game to its
newest version, one patch per check, from a patch server on this machine. Below, [service] tells
what Velmor does, [player] shows the message boxes a player would see, and [launcher] the game
launcher's own log.

The sample game allows its launcher to run with the system's rights (trust_launcher in its
entry of Velmor.cfg). Velmor gives a launcher those rights by itself only when nobody but an
administrator can change it and the folders it lies in. The demo's folder is one that accounts
other than administrators can change: under Wine nothing enforces permissions, so every folder
is. On a real PC, Velmor would otherwise start the launcher as the player logged on at the
console, with that player's own rights.
INTRO

say "Installing what the demo needs (Debian packages)"
bash scripts/install-deps.sh

say "Building Velmor.exe, the test launcher and the message recorder (preset windows)"
cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target Velmor test_launcher wtsapi32_stub

say "Laying out the demo in $demo"
rm -rf "$demo"
mkdir -p "$demo/program" "$demo/nginx"
port=$(bash tests/support/nginx-fixture.sh free-port)
final_version=$($py scripts/demo/sample.py "$demo" "$port" "$build/tests/launcher/test_launcher.exe")
cp "$build/service/Velmor.exe" "$build/tests/e2e/wtsapi32.dll" "$demo/program/"

export WINEPREFIX=$demo/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
xvfb_pid=""
installed=""

stop_service() {
  wine sc stop "$service" >/dev/null 2>&1 || true
  for _ in $(seq 1 120); do
    wine sc query "$service" 2>/dev/null | grep -q RUNNING || wine sc query "$service" 2>/dev/null | grep -q PENDING || return 0
    sleep 0.5
  done
}

cleanup() {
  trap - EXIT INT TERM
  set +e  # clean up as much as possible, whatever fails
  [ -n "${follow_pid:-}" ] && kill "$follow_pid" 2>/dev/null
  if [ -n "$installed" ]; then
    echo "==== Stopping and uninstalling the service"
    stop_service
    wine "$demo/program/Velmor.exe" /UNINSTALL /SILENT >/dev/null 2>&1 || true
  fi
  [ -f "$WINEPREFIX/system.reg" ] && wineserver -k 2>/dev/null
  bash tests/support/nginx-fixture.sh stop "$demo/nginx"
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  installed="" xvfb_pid=""
}
trap cleanup EXIT
trap 'echo; echo "==== Interrupted"; exit 130' INT TERM

say "Starting nginx on 127.0.0.1:$port, serving the patch feed http://127.0.0.1:$port/eu/rss/"
bash tests/support/nginx-fixture.sh start "$demo/nginx" "$port" "$demo/www"

say "Starting a virtual display (Xvfb) and a fresh Wine prefix"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$demo/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$demo/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$demo/display")"
wineboot -i >/dev/null 2>&1
wineserver -w
# A persistent wineserver: without it, Wine ends services.exe and the service a
# few seconds after the last ordinary program (here: the game's launcher) exits.
wineserver -p
# The recording wtsapi32.dll beside Velmor.exe shows the player's messages here.
wine reg add 'HKCU\Software\Wine\DllOverrides' /v wtsapi32 /t REG_SZ /d native,builtin /f >/dev/null 2>&1

say "Installing and starting the service $service"
wine "$demo/program/Velmor.exe" /INSTALL /SILENT >/dev/null 2>&1
installed=1
wine sc start "$service" >/dev/null
echo "The game is checked at service start and then every minute (its interval);"
echo "each check takes the one patch that moves it forward."

say "Following the service until the game is at $final_version"
$py scripts/demo/follow.py "$demo" "$final_version" 300 &
follow_pid=$!
status=0
wait "$follow_pid" || status=$?
follow_pid=""

cleanup
if [ "$status" -ne 0 ]; then
  echo "==== The game did not reach $final_version in time; everything was left in $demo"
  exit 1
fi
cat <<DONE

==== Done. Everything was left in $demo:
  program/      Velmor.exe, Velmor.cfg, Velmorcfg.cfg, Velmor.log (the service's log),
                UserMessages.txt (the player's messages)
  game/         the sample game: DemoLauncher.exe, DemoLauncher.cfg (client_ver),
                DemoLauncher.log, Updates/ (downloads), Applied/ (applied patches)
  www/          what nginx served; nginx/access.log shows every request
  wineprefix/   the Wine prefix the service ran in
DONE
