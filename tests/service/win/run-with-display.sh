#!/usr/bin/env bash
# Runs a Windows test program under Wine in a prefix of its own, with an X
# display of its own (the window tests need one) and the recording
# wtsapi32.dll beside the program preferred over Wine's.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export VELMOR_UNIT_WINEPREFIX=${VELMOR_UNIT_WINE_DISPLAY_PREFIX:-/tmp/velmor-wine-unit-display-$(id -u)}
export WINEDLLOVERRIDES="mscoree,mshtml=;wtsapi32=n,b"
# The prefix's server ends with the display, so that no Wine process goes on
# talking to an X server that is gone.
exec xvfb-run -a -s "-nolisten tcp" bash -c \
  '"$0" "$@"; rc=$?; WINEPREFIX=$VELMOR_UNIT_WINEPREFIX wineserver -k || true; exit $rc' \
  "$here/../../wine-run.sh" "$@"
