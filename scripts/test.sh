#!/usr/bin/env bash
# Builds the library twice, plainly and with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs the whole test suite in each build. ZYBASE_WARNINGS_AS_ERRORS=ON makes every warning
# an error (CI sets it). The plain build's tests also run on a PostgreSQL server: a throwaway
# cluster that lives for that run (scripts/pg_cluster.sh), or the server that ZYBASE_TEST_SERVER
# already names; the sanitizer build keeps to files.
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

cluster=""
stop_cluster() {
  [ -z "$cluster" ] || bash scripts/pg_cluster.sh stop "$cluster"
  cluster=""
}
trap stop_cluster EXIT
if [ -z "${ZYBASE_TEST_SERVER:-}" ]; then
  # Should this script be killed before its trap runs, the cluster stops when it is gone.
  started=$(bash scripts/pg_cluster.sh start --owner $$)
  eval "$started"
  cluster=$ZYBASE_PG_DIR
fi
run_suite build/plain
stop_cluster
unset ZYBASE_TEST_SERVER

ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build/sanitize -DZYBASE_SANITIZE=ON -DZYBASE_BUILD_BENCHMARKS=OFF
