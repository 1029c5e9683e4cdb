#!/usr/bin/env bash
# Builds the library twice, plainly and with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs the whole test suite in each build. ZYBASE_WARNINGS_AS_ERRORS=ON makes every warning
# an error (CI sets it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZYBASE_WARNINGS_AS_ERRORS="${ZYBASE_WARNINGS_AS_ERRORS:-OFF}" "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite build/plain
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build/sanitize -DZYBASE_SANITIZE=ON -DZYBASE_BUILD_BENCHMARKS=OFF
