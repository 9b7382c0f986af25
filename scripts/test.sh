#!/usr/bin/env bash
# Installs what the build needs, builds a Debug build with address/undefined-behaviour sanitizers,
# and runs every test (unit, server-backed and end-to-end).
#   bash scripts/test.sh          the CI test command
#   bash scripts/test.sh --tsan   the same suite in a thread-sanitizer build (build-tsan); a reported
#                                 data race fails the test it happens in
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-}
case "$mode" in
  "") ;;
  --tsan) ;;
  *) echo "usage: scripts/test.sh [--tsan]" >&2; exit 2 ;;
esac
bash scripts/install-deps.sh
if [ "$mode" = "--tsan" ]; then
  build=${BUILD_DIR:-build-tsan}
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCLIENT_TSAN=ON -DCLIENT_TESTS=ON
  export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp}
else
  build=${BUILD_DIR:-build-test}
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCLIENT_SANITIZE=ON -DCLIENT_TESTS=ON
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600
