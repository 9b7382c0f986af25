#!/usr/bin/env bash
# Installs what the build needs and runs every test (unit, server-backed and end-to-end) twice: in a
# Debug build with address/undefined-behaviour sanitizers and in an optimised RelWithDebInfo build,
# each in its own build folder, so a test that depends on the build type cannot pass unnoticed.
# Fails when either run fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
debug=${BUILD_DIR:-build-test}
optimised=${OPT_BUILD_DIR:-build-test-rwd}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Called in an || list, where set -e does not apply: each step is chained on the one before.
run_suite() {  # build-folder cmake-arguments...
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCLIENT_TESTS=ON "$@" &&
    cmake --build "$dir" -j "$(nproc)" &&
    ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 600
}

status=0
echo "== Debug build with sanitizers ($debug)"
run_suite "$debug" -DCMAKE_BUILD_TYPE=Debug -DCLIENT_SANITIZE=ON || status=1
echo "== RelWithDebInfo build ($optimised)"
run_suite "$optimised" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLIENT_SANITIZE=OFF || status=1
if [ "$status" -ne 0 ]; then echo "test.sh: a test run failed (see above)" >&2; fi
exit "$status"
