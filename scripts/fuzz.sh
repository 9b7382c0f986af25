#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer with address and undefined-behaviour sanitizers) and
# runs each one for SECONDS (default 30) from its seed corpus in fuzz/corpus/<target>/.
#   bash scripts/fuzz.sh [SECONDS]
# New inputs go to a working corpus in the build folder, never into the repository's seeds. A
# target that crashes, leaks, hangs or fails a check is a finding: its reproducer is kept under
# <build>/fuzz-findings/<target>/ and named in the output, and the script exits 1 once every
# target has run. Replay one with: <build>/fuzz/<target> <reproducer>
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
seconds=${1:-30}
build=${FUZZ_BUILD_DIR:-build-fuzz}
jobs=${FUZZ_BUILD_JOBS:-$(nproc)}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCLIENT_FUZZ=ON -DCLIENT_TESTS=OFF -DCLIENT_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzzers -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
for seeds in fuzz/corpus/*/; do
  target=$(basename "$seeds")
  bin="$build/fuzz/$target"
  if [ ! -x "$bin" ]; then
    echo "fuzz: $target has seeds but no target was built" >&2
    failed+=("$target (not built)")
    continue
  fi
  work="$build/fuzz-corpus/$target"
  findings="$build/fuzz-findings/$target"
  rm -rf "$findings"
  mkdir -p "$work" "$findings"
  log="$build/fuzz-findings/$target.log"
  echo "fuzz: $target for ${seconds}s"
  if "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$work" "$seeds" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^stat::new_units_added' "$log" | sed "s/^/  /"
  else
    tail -n 60 "$log" >&2
    for reproducer in "$findings"/*; do
      [ -f "$reproducer" ] && echo "fuzz: FINDING in $target, reproducer: $reproducer" >&2
    done
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: no findings"
