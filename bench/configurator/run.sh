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
printf '1 24 "%s"\n' "$here/../../configurator/win/Velmorcfg.manifest" >"$out/manifest.rc"
x86_64-w64-mingw32-windres "$out/manifest.rc" -O coff -o "$out/manifest.o"
x86_64-w64-mingw32-g++-posix -O2 -static -mwindows -DWITH_CONFIGURATOR_IMPORTS -o "$out/MinimalImports.exe" \
  "$here/MinimalWindow.cpp" "$out/manifest.o" -lcomctl32 -lshell32 -lwinhttp
VELMOR_BUILD_DIR="$build" /usr/bin/python3 "$here/bench.py" "$out/MinimalWindow.exe" "$out/MinimalImports.exe"
