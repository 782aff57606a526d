#!/usr/bin/env bash
# Runs a Windows test program under Wine in a prefix of its own, created on
# first use. Used by CTest as the cross-compiling emulator.
set -euo pipefail
export WINEDEBUG=${WINEDEBUG:--all}
export WINEPREFIX=${VELMOR_UNIT_WINEPREFIX:-/tmp/velmor-wine-unit-$(id -u)}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wineboot -i >/dev/null 2>&1
      wineserver -w
    fi
  ) 9>"$WINEPREFIX.lock"
fi
exec wine "$@"
