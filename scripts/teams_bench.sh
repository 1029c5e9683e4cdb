#!/usr/bin/env bash
# Many clients of one server, each on a host of its own whose link holds every packet a few
# milliseconds each way: N clients writing N databases, and N clients reading one database while
# one more client writes it, each beside one client alone at the same delay, in one run. Prints
# the round trip time measured through the delay and, for each round, the calls per second of
# the clients together, per client, the round trips per call, and the ratio of N clients to one.
#
#   scripts/teams_bench.sh [BUILD_DIR] [--clients N] [--delay MS] [--seconds S]
#
# BUILD_DIR is the plain build (build/plain by default; its bench/teams_load is the client).
# By default 10 clients, 5 ms each way and windows of 10 s; the whole run takes about a minute.
# The goals, for 10 clients at 5 ms: 10 writers on 10 databases at least 5 times one writer, 10
# readers at least 5 times one reader (the reader alone reads beside the writer too). The server is a throwaway cluster (scripts/pg_cluster.sh) on a host of its
# own, over TCP with TLS, with fsync and synchronous_commit on as a team's server has them.
#
# Needs root (network namespaces), ip, openssl, python3 and a PostgreSQL server; the delay is
# VDE's wirefilter (the kernel has no netem), from Debian's vde2, installed when missing. The
# hosts, wires, cluster and files go when the run ends, however it ends (scripts/netns_hosts.sh
# and pg_cluster.sh watch the run; a run killed outright leaves its scratch folder in /tmp). The
# exit status is 1 when a client failed, 0 otherwise; a missed goal is printed as such.
#
# Measured on a 15-core machine shared with other builds (10 clients, 5 ms each way, round trip
# 10.7 ms): slot writes 85 calls/s alone, 863 for 10 writers (10.1x); point reads 92 calls/s
# alone, 931 for 10 readers (10.1x); every call one round trip, so a client's rate is bound by
# the round trip (a write adds about 1 ms of commit, a read 0.1-0.3 ms), and the writer beside the
# readers kept its 86 calls/s.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=build/plain
clients=10
delay=5
seconds=10
readonly setup_ms=3000 goal=5 goal_clients=10 goal_delay=5

fail() {
  echo "teams_bench.sh: $*" >&2
  exit 1
}

whole() { [[ $2 =~ ^[0-9]+$ ]] && [ "$2" -ge "$3" ] && [ "$2" -le "$4" ] || fail "$1 $2: $3 to $4"; }

while [ $# -gt 0 ]; do
  case $1 in
    --clients) whole "$1" "${2:-}" 1 100 && clients=$2 && shift ;;
    --delay) whole "$1" "${2:-}" 0 1000 && delay=$2 && shift ;;
    --seconds) whole "$1" "${2:-}" 1 300 && seconds=$2 && shift ;;
    -*) fail "unknown option $1" ;;
    *) build=$1 ;;
  esac
  shift
done
program=$(readlink -f "$build/bench/teams_load") && [ -x "$program" ] ||
  fail "no $build/bench/teams_load: build the plain build with its benchmarks first"
[ "$(id -u)" -eq 0 ] || fail "needs root (the client hosts are network namespaces)"
command -v python3 >/dev/null || fail "needs python3"
if ! command -v vde_switch >/dev/null || ! command -v wirefilter >/dev/null; then
  echo "teams_bench.sh: installing vde2 (vde_switch, wirefilter)" >&2
  DEBIAN_FRONTEND=noninteractive timeout 600 apt-get install -y -q vde2 >/dev/null ||
    fail "vde2 did not install"
fi

# shellcheck source=../tests/contracts/store/server/teams/teams.sh
source "$root/tests/contracts/store/server/teams/teams.sh"
hosts=()
for number in $(seq 1 $((clients + 1))); do hosts+=("c$number"); done
teams_up --delay "$delay" "${hosts[@]}" -- --fsync || fail "the hosts or the server did not start"
team_map clients "$TEAM_DIR/plants/"
lone_writer=${hosts[$clients]}

# The median of 20 TCP handshakes from the first client to a closed port of the server: the
# server's kernel answers at once, so each takes one round trip through the wires.
round_trip_ms() {
  ip netns exec "$TEAM_TAG-c1" python3 - "$TEAM_SERVER" <<'EOF'
import socket
import sys
import time

times = []
for _ in range(20):
    s = socket.socket()
    s.settimeout(5)
    start = time.monotonic()
    try:
        s.connect((sys.argv[1], 9))
    except OSError:
        pass
    times.append((time.monotonic() - start) * 1000)
    s.close()
print("%.2f" % sorted(times)[len(times) // 2])
EOF
}

# Runs the client on HOST with ARGS, its answer into TEAM_DIR/NAME.out, bounded in time.
load_on() {
  local host=$1 name=$2
  shift 2
  timeout -k 5 $((setup_ms / 1000 + seconds + 60)) ip netns exec "$TEAM_TAG-$host" \
    env ZYBASE_SERVERS="$TEAM_DIR/clients.map" TMPDIR="$TEAM_DIR" "$program" "$@" \
    >"$TEAM_DIR/$name.out" 2>>"$TEAM_DIR/$name.err"
}

# Waits for the clients started in the background; fails, showing their messages, when one did.
await_clients() {
  local pid failed=0
  for pid in "$@"; do wait "$pid" || failed=1; done
  [ $failed -eq 0 ] && return 0
  echo "teams_bench.sh: a client failed; its messages:" >&2
  cat "$TEAM_DIR"/*.err >&2
  exit 1
}

# Makes each database, from the first client host.
make_databases() {
  local db pids=()
  for db in "$@"; do
    load_on c1 "make-${db##*/}" make "$db" &
    pids+=($!)
  done
  await_clients "${pids[@]}"
}

# One round: the clients, each "HOST MODE DB", in one window; their answers go to
# TEAM_DIR/ROUND.MODE.HOST.out.
run_round() {
  local round=$1 start client host mode db pids=()
  shift
  start=$(($(date +%s%3N) + setup_ms))
  for client in "$@"; do
    read -r host mode db <<<"$client"
    load_on "$host" "$round.$mode.$host" "$mode" "$db" "$start" "$seconds" &
    pids+=($!)
  done
  await_clients "${pids[@]}"
}

# "CALLS_PER_SECOND PER_CLIENT ROUND_TRIPS_PER_CALL FAILURES LATE" of a round's MODE clients.
tally() {
  awk -v window="$seconds" '
    { rate += $2 / $4; calls += $2; trips += $6; failures += $8; clients++
      if ($4 < 0.95 * window) late++ }
    END { printf "%.1f %.1f %.2f %d %d\n", rate, rate / clients, calls ? trips / calls : 0,
          failures, late }' "$TEAM_DIR/$1.$2".*.out
}

# One line of the table: WHAT CLIENTS ROUND MODE [ONE_CLIENT_RATE]; sets line_rate.
report() {
  local what=$1 count=$2 round=$3 mode=$4 alone=${5:-} rate per_client trips failures late ratio=""
  read -r rate per_client trips failures late <<<"$(tally "$round" "$mode")"
  line_rate=$rate
  [ "$failures" -eq 0 ] || run_failed=1
  if [ -n "$alone" ]; then
    ratio=$(awk -v many="$rate" -v one="$alone" 'BEGIN { printf "%6.2fx", many / one }')
    [ "$clients" -ne $goal_clients ] || [ "$delay" -ne $goal_delay ] ||
      ratio+=$(awk -v many="$rate" -v one="$alone" -v goal="$goal" 'BEGIN {
        printf "  goal >= %dx: %s", goal, (many >= goal * one) ? "met" : "MISSED" }')
  fi
  printf '%-30s %7d %10s %10s %10s %8d  %s\n' "$what" "$count" "$rate" "$per_client" "$trips" \
    "$failures" "$ratio"
  [ "$late" -eq 0 ] || echo "  ($late clients joined the window late: raise the setup time)"
}

writer_dbs=()
for number in $(seq 1 "$clients"); do writer_dbs+=("$TEAM_DIR/plants/unit$number/pumps"); done
shared=$TEAM_DIR/plants/shared/pumps
make_databases "${writer_dbs[@]}" "$shared"

run_round write-one "c1 write ${writer_dbs[0]}"
many=()
for number in $(seq 1 "$clients"); do many+=("c$number write ${writer_dbs[$((number - 1))]}"); done
run_round write-many "${many[@]}"
run_round read-one "c1 read $shared" "$lone_writer write $shared"
many=()
for number in $(seq 1 "$clients"); do many+=("c$number read $shared"); done
run_round read-many "${many[@]}" "$lone_writer write $shared"

run_failed=0
echo "teams bench: $clients clients, each on a host whose link adds $delay ms each way;" \
  "windows of $seconds s"
trip=$(round_trip_ms)
echo "round trip through the delay (TCP handshake, median of 20): $trip ms"
awk -v trip="$trip" -v delay="$delay" 'BEGIN { exit !(trip < 1.8 * delay) }' &&
  echo "  (less than the two delays it crosses: the wires do not hold the packets as asked)"
printf '%-30s %7s %10s %10s %10s %8s  %s\n' work clients calls/s "per client" trips/call failed \
  "ratio to one client"
report "slot writes, own databases" 1 write-one write
report "slot writes, own databases" "$clients" write-many write "$line_rate"
report "point reads, one database" 1 read-one read
report "point reads, one database" "$clients" read-many read "$line_rate"
report "  its writer, beside 1 reader" 1 read-one write
report "  its writer, beside $clients" 1 read-many write
exit $run_failed
