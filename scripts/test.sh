#!/usr/bin/env bash
# Installs what is missing, builds Korpel and runs every test: the whole suite
# headless, then the engine and command-line tests again under AddressSanitizer
# and UndefinedBehaviorSanitizer, then each fuzz target for a bounded time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

"$root/scripts/install-deps.sh"

KORPEL_BUILD_DIR="$root/build" "$root/scripts/build.sh"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

echo "== engine and command-line tests under ASan and UBSan"
KORPEL_BUILD_DIR="$root/build-sanitize" "$root/scripts/build.sh" \
  -DKORPEL_SANITIZE=ON -DKORPEL_GUI=OFF -DKORPEL_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs"

echo "== fuzz targets under ASan and UBSan"
"$root/scripts/fuzz.sh"
