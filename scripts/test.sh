#!/usr/bin/env bash
# Builds everything and runs every test: native (ASan+UBSan, then TSan for the
# threaded code), the Windows build under Wine (unit and end to end), and a
# short fuzz run. Works on a fresh Debian 12 machine as root.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
# Each step says how long the script has run so far.
step() { echo; echo "==== [$((SECONDS / 60))m$((SECONDS % 60))s] $*"; }

step "native build and tests (AddressSanitizer, UndefinedBehaviorSanitizer)"
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

step "threaded code under ThreadSanitizer"
cmake --preset tsan >/dev/null
# Only the threaded code runs under ThreadSanitizer.
cmake --build --preset tsan -j "$jobs" --target base_tests service_core_tests scheduling_tests
ctest --preset tsan -j "$jobs"

step "Windows build, tests under Wine"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
# The Wine unit tests share one prefix (tests/wine-run.sh); on a new machine
# it is made here, on its own, before the tests start their own prefixes
# side by side.
tests/wine-run.sh cmd /c exit
# Several at a time (the preset says how many): the end-to-end entries mostly
# wait on the service's timers.
ctest --preset windows

step "fuzzing the parsers that see the network for a fixed time"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target xml_fuzz patch_transfer_fuzz patch_selection_fuzz launcher_log_fuzz der_fuzz \
  xml_tests xml_cfg_tests
ctest --test-dir build/fuzz --output-on-failure -j "$jobs"

echo
echo "All tests passed in $((SECONDS / 60))m$((SECONDS % 60))s."
