#!/usr/bin/env bash
# The server engine's benchmarks in one run, each library figure beside its raw libpq twin: the
# wall-clock time per call of both, the round trips per call of both, and their ratio
# (library / raw).
#
#   scripts/server_bench.sh [BUILD_DIR] [benchmark options...]
#
# BUILD_DIR is the plain build (build/plain by default). The server comes from ZYBASE_SERVERS
# (the first line of the mapping) or ZYBASE_TEST_SERVER, for example a throwaway cluster:
#
#   eval "$(bash scripts/pg_cluster.sh start)"
#   bash scripts/server_bench.sh build/plain --benchmark_repetitions=3
#   bash scripts/pg_cluster.sh stop "$ZYBASE_PG_DIR"
#
# With repetitions the medians are compared. The benchmarks' own output goes to stderr.
set -euo pipefail

build=${1:-build/plain}
[ $# -eq 0 ] || shift
program=$build/bench/contracts_store_server_bench
[ -x "$program" ] || {
  echo "server_bench.sh: no $program: build the plain build first" >&2
  exit 1
}
if [ -z "${ZYBASE_SERVERS:-}" ] && [ -z "${ZYBASE_TEST_SERVER:-}" ]; then
  echo "server_bench.sh: no server given: set ZYBASE_TEST_SERVER or ZYBASE_SERVERS" >&2
  exit 1
fi

# The server's notices (a database's schema dropped with its tables) would crowd the output.
export PGOPTIONS="${PGOPTIONS:+$PGOPTIONS }-c client_min_messages=warning"

results=$(mktemp)
trap 'rm -f "$results"' EXIT
"$program" --benchmark_out="$results" --benchmark_out_format=json "$@" >&2

python3 - "$results" <<'EOF'
import json
import sys

PER_SECOND = {"ns": 1e9, "us": 1e6, "ms": 1e3, "s": 1.0}

runs = {}
for run in json.load(open(sys.argv[1]))["benchmarks"]:
    name = run.get("run_name", run["name"]).replace("/real_time", "")
    # A single run, or the median of repetitions.
    if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
        continue
    if run.get("run_type") == "iteration" and name in runs and "aggregate_name" in runs[name]:
        continue
    if run.get("run_type") == "iteration" and run.get("repetitions", 1) > 1:
        continue
    runs[name] = run


def figure(run):
    """The time per call in microseconds (None when there is none) and its columns."""
    if run is None:
        return None, "%23s" % "absent"
    if run.get("error_occurred"):
        return None, "%23s" % "skipped"
    micros = run["real_time"] / PER_SECOND[run["time_unit"]] * 1e6
    return micros, "%14.1f %8.2f" % (micros, run.get("round_trips", float("nan")))


print("%-16s %14s %8s %14s %8s %8s" % ("work", "library us", "trips", "raw us", "trips", "ratio"))
for name in sorted(runs):
    if not name.startswith("Server"):
        continue
    work = name[len("Server"):]
    library, library_columns = figure(runs[name])
    raw, raw_columns = figure(runs.get("Raw" + work))
    ratio = "%7.2fx" % (library / raw) if library and raw else "%8s" % "-"
    print("%-16s %s %s %s" % (work, library_columns, raw_columns, ratio))
EOF
