#!/usr/bin/env bash
# Start-up time and memory of the configurator under Wine, beside a minimal
# Win32 window program of ours. Needs the windows build (Velmorcfg.exe,
# Velmor.exe, the driver and the e2e helpers):
#   cmake --preset windows && cmake --build --preset windows
#   bash bench/configurator/run.sh [build-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../../build/windows}")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
x86_64-w64-mingw32-g++-posix -O2 -static -mwindows -o "$out/MinimalWindow.exe" "$here/MinimalWindow.cpp"
VELMOR_BUILD_DIR="$build" /usr/bin/python3 "$here/bench.py" "$out/MinimalWindow.exe"
