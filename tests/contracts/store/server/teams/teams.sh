# Sourced by the teams tests: a server and client machines made of network namespaces of the
# test's own (scripts/netns_hosts.sh), the server reached over TCP with TLS from a throwaway CA,
# and store probes (programs that make the store calls they are sent, one process each) running
# on the client hosts. Everything the test made goes when it exits, however it exits; a test
# killed outright leaves nothing for long either, since the namespaces and the cluster watch it.
#
#   teams_up HOST... [-- CLUSTER_OPTION...]   server "srv" and the other hosts; sets TEAM_TAG,
#                                             TEAM_DIR (scratch), TEAM_CA (the CA certificate),
#                                             TEAM_SERVER (the server's address), TEAM_PG_DIR;
#                                             hosts after --delay MS get links with that delay.
#                                             Hosts named srv2, srv3... may serve too: the
#                                             server certificate names every srv* host
#   team_standby HOST                         a streaming standby of the server on HOST (a srv*
#                                             host); sets TEAM_STANDBY (its address) and
#                                             TEAM_STANDBY_DIR
#   team_certificate STEM                     the server serves the CA's STEM.crt from now on:
#                                             "server" (its own, as at first) or "other" (the
#                                             same CA's certificate for another name)
#   team_line [FIELD=VALUE...]                the mapping line's connection string (TLS verified;
#                                             a field given again replaces the line's own)
#   team_map HOST PREFIX [FIELD=VALUE...]     writes HOST's mapping file: PREFIX on the server
#   probe_start NAME HOST [VAR=VALUE...]      a probe on HOST under HOST's mapping file, with the
#                                             environment variables given
#   probe_ask NAME CALL [SECONDS]             sends one call (fields parted by tabs), prints the
#                                             answer; fails when none comes in time
#   probe_send NAME CALL                      sends one call without waiting for its answer
#   probe_answer NAME [SECONDS]               prints the answer to the oldest call not read yet
#   probe_kill NAME [SIGNAL]                  signals the probe (KILL by default) and reaps it
#   expect WHAT WANTED GOT                    counts a failure, saying what differs
#   expect_said NAME PART                     counts a failure unless the library's messages
#                                             in probe NAME hold PART (none at all for "")
#   expect_in WHAT WANTED SECONDS NAME CALL...  sends the calls to the probe in turn; counts a
#                                             failure when the last one's answer differs or they
#                                             took more than SECONDS
#   team_signal SIGNAL [CLUSTER_DIR]          signals the server's processes (STOP, CONT)
#   team_sql SQL [CLUSTER_DIR]                runs SQL on the server (or that cluster) as its
#                                             superuser
#   team_trio SECONDS                         three probes under the time bound SECONDS: writer
#                                             on a, which creates $pumps and writes it; reader on
#                                             b, which opens it read-only; caller on b, which
#                                             creates $valves and closes it (hosts a and b mapped
#                                             to /mnt/plants/ and /srv/shared/ first)
#   team_link cut|mend HOST                   takes HOST's link away, or gives it back
#   team_throttle HOST RATE                   HOST sends at most RATE (tc's token bucket: 200kbit)
#   finish                                    the test's exit: 0 when nothing failed and no
#                                             probe's messages showed a connection string
#
# Needs root (namespaces), ip, openssl and a PostgreSQL server; without root, ip or openssl the
# test skips (exit 77). STORE_PROBE names the probe that probe_start runs.
# The server's settings notice a vanished client within about 30 s, as the README tells IT.

teams_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../../.." && pwd)
teams_failures=0
declare -A teams_probe_pid teams_probe_in teams_probe_out
teams_clusters=()

teams_cleanup() {
  local name
  for name in "${!teams_probe_pid[@]}"; do
    kill -KILL "${teams_probe_pid[$name]}" 2>/dev/null
    wait "${teams_probe_pid[$name]}" 2>/dev/null
  done
  for name in "${teams_clusters[@]}"; do
    team_signal CONT "$name"
    bash "$teams_root/scripts/pg_cluster.sh" stop "$name" >/dev/null 2>&1
  done
  [ -z "${TEAM_TAG:-}" ] || bash "$teams_root/scripts/netns_hosts.sh" down "$TEAM_TAG" >/dev/null 2>&1
  [ -z "${TEAM_DIR:-}" ] || rm -rf "$TEAM_DIR"
}

teams_up() {
  local hosts=("srv") options=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do hosts+=("$1"); shift; done
  [ "${1:-}" != -- ] || { shift; options=("$@"); }
  if [ "$(id -u)" -ne 0 ] || ! command -v ip >/dev/null || ! command -v openssl >/dev/null; then
    echo "teams: skipped: needs root, ip and openssl (machines are network namespaces)"
    exit 77
  fi
  trap teams_cleanup EXIT
  TEAM_TAG=zt$(( $$ % 100000000 ))
  TEAM_DIR=$(mktemp -d /tmp/zybase-teams.XXXXXX)
  chmod 755 "$TEAM_DIR"
  eval "$(bash "$teams_root/scripts/netns_hosts.sh" up "$TEAM_TAG" "${hosts[@]}" --owner $$)" ||
    return 1
  TEAM_SERVER=$ZYBASE_HOST_SRV
  TEAM_CA=$TEAM_DIR/ca/ca.crt
  local host servers=()
  for host in "${hosts[@]}"; do
    [[ $host != srv* ]] || servers+=("$(bash "$teams_root/scripts/netns_hosts.sh" address "$TEAM_TAG" "$host")")
  done
  bash "$teams_root/scripts/test_ca.sh" "$TEAM_DIR/ca" "${servers[@]}" --other elsewhere.test ||
    return 1
  chmod 755 "$TEAM_DIR/ca"
  TEAM_PG_DIR=$TEAM_DIR/pg
  team_cluster srv "$TEAM_PG_DIR" "$TEAM_SERVER" "${options[@]}"
}

# Starts a cluster in the folder on the host, listening at the address with TLS, with the
# settings the README gives IT and the options given.
team_cluster() {
  local host=$1 dir=$2 address=$3
  shift 3
  teams_clusters+=("$dir")
  ip netns exec "$TEAM_TAG-$host" bash "$teams_root/scripts/pg_cluster.sh" start \
    "$dir" --owner $$ --listen "$address" --tls "$TEAM_DIR/ca" \
    --hba "hostssl all all 10.213.0.0/24 trust" --hba "hostssl replication all 10.213.0.0/24 trust" \
    --hba "host all all 0.0.0.0/0 reject" \
    -c tcp_keepalives_idle=10 -c tcp_keepalives_interval=5 -c tcp_keepalives_count=3 \
    -c tcp_user_timeout=30000 -c client_connection_check_interval=10000 "$@" >/dev/null
}

team_standby() {
  local host=$1
  TEAM_STANDBY=$(bash "$teams_root/scripts/netns_hosts.sh" address "$TEAM_TAG" "$host") || return 1
  TEAM_STANDBY_DIR=$TEAM_DIR/pg-$host
  # Promoted, it waits for no standby of its own.
  team_cluster "$host" "$TEAM_STANDBY_DIR" "$TEAM_STANDBY" \
    --standby-of "$(team_line application_name="$host")" -c synchronous_standby_names=
}

team_certificate() {
  local stem=$1
  # Written over the served files, which keeps their owner and mode; a reload makes the server
  # serve them to the connections that come next.
  cat "$TEAM_DIR/ca/$stem.crt" >"$TEAM_PG_DIR/data/server.crt" &&
    cat "$TEAM_DIR/ca/$stem.key" >"$TEAM_PG_DIR/data/server.key" &&
    [ "$(team_sql "SELECT pg_reload_conf()")" = t ] && sleep 1
}

team_line() {
  echo "host=$TEAM_SERVER port=5432 dbname=postgres user=postgres sslmode=verify-full sslrootcert=$TEAM_CA $*"
}

team_map() {
  local host=$1 prefix=$2
  shift 2
  printf '%s %s\n' "$prefix" "$(team_line "$@")" >"$TEAM_DIR/$host.map"
}

probe_start() {
  local name=$1 host=$2
  : "${STORE_PROBE:?names the store probe program}"
  shift 2
  mkfifo "$TEAM_DIR/$name.in" "$TEAM_DIR/$name.out"
  ip netns exec "$TEAM_TAG-$host" env ZYBASE_SERVERS="$TEAM_DIR/$host.map" TMPDIR="$TEAM_DIR" "$@" \
    "$STORE_PROBE" <"$TEAM_DIR/$name.in" >"$TEAM_DIR/$name.out" 2>>"$TEAM_DIR/$name.err" &
  teams_probe_pid[$name]=$!
  local in out
  exec {in}>"$TEAM_DIR/$name.in"
  exec {out}<"$TEAM_DIR/$name.out"
  teams_probe_in[$name]=$in
  teams_probe_out[$name]=$out
}

probe_ask() {
  probe_send "$1" "$2" && probe_answer "$1" "${3:-90}"
}

probe_send() {
  printf '%s\n' "$2" >&"${teams_probe_in[$1]}"
}

probe_answer() {
  local name=$1 seconds=${2:-90} answer
  IFS= read -r -t "$seconds" -u "${teams_probe_out[$name]}" answer || return 1
  printf '%s\n' "$answer"
}

probe_kill() {
  local name=$1 signal=${2:-KILL}
  kill "-$signal" "${teams_probe_pid[$name]}" 2>/dev/null
  if [ "$signal" = KILL ]; then
    wait "${teams_probe_pid[$name]}" 2>/dev/null
    unset "teams_probe_pid[$name]"
  fi
  return 0
}

expect() {
  local what=$1 wanted=$2 got=$3
  [ "$wanted" = "$got" ] && return 0
  echo "FAIL: $what: wanted [$wanted], got [$got]"
  teams_failures=$((teams_failures + 1))
}

expect_said() {
  local name=$1 part=$2 said
  said=$(cat "$TEAM_DIR/$name.err" 2>/dev/null)
  if [ -z "$part" ]; then
    expect "$name says nothing" "" "$said"
  elif [[ $said != *"$part"* ]]; then
    echo "FAIL: $name's messages do not say [$part]: [$said]"
    teams_failures=$((teams_failures + 1))
  fi
}

expect_in() {
  local what=$1 wanted=$2 seconds=$3 name=$4 started answer took call
  shift 4
  started=$EPOCHREALTIME
  for call in "$@"; do answer=$(probe_ask "$name" "$call" $((seconds + 60))); done
  took=$(awk -v from="$started" -v to="$EPOCHREALTIME" 'BEGIN { printf "%.1f", to - from }')
  expect "$what" "$wanted" "$answer"
  awk -v took="$took" -v most="$seconds" 'BEGIN { exit !(took <= most) }' && return 0
  echo "FAIL: $what: took ${took}s, more than ${seconds}s"
  teams_failures=$((teams_failures + 1))
}

# The cluster's postmaster and its children, the server processes that serve the clients.
team_signal() {
  local signal=$1 dir=${2:-$TEAM_PG_DIR} postmaster
  postmaster=$(head -n 1 "$dir/data/postmaster.pid" 2>/dev/null) || return 0
  [ -n "$postmaster" ] || return 0
  # shellcheck disable=SC2046 # one process id a word
  kill "-$signal" "$postmaster" $(pgrep -P "$postmaster") 2>/dev/null
  return 0
}

team_sql() {
  psql "host=${2:-$TEAM_PG_DIR}/socket port=5432 dbname=postgres user=postgres" -X -q -At -c "$1"
}

team_trio() {
  local seconds=$1 p
  for p in writer reader caller; do
    probe_start $p "$([ $p = writer ] && echo a || echo b)" ZYBASE_SERVER_TIMEOUT="$seconds"
    expect "$p starts" "1 0" "$(probe_ask $p start)"
  done
  pumps=/mnt/plants/unit1/pumps
  valves=/srv/shared/unit1/valves
  expect "the writer creates" "1 0" "$(probe_ask writer $'create\t'$pumps)"
  expect "the writer writes" "1 0" "$(probe_ask writer $'set\t'$pumps$'\tP-101\tflow\t12 gpm')"
  expect "the reader opens read-only" "1 0" \
    "$(probe_ask reader $'open-read-only\t/srv/shared/unit1/pumps')"
  expect "the caller creates" "1 0" "$(probe_ask caller $'create\t'$valves)"
  expect "the caller closes" "1 0" "$(probe_ask caller $'close\t'$valves)"
}

team_link() {
  bash "$teams_root/scripts/netns_hosts.sh" "$1" "$TEAM_TAG" "$2"
}

# A token bucket on the host's side of its link: a long write stays in flight for seconds.
team_throttle() {
  ip netns exec "$TEAM_TAG-$1" tc qdisc replace dev eth0 root tbf rate "$2" burst 16kb latency 10s
}

finish() {
  # Every team line names the CA: a message holding that field holds the connection string.
  if grep -l -F "sslrootcert=" "$TEAM_DIR"/*.err 2>/dev/null; then
    echo "FAIL: the messages above show a connection string"
    teams_failures=$((teams_failures + 1))
  fi
  [ "$teams_failures" -eq 0 ] && echo "teams: all checks passed" && exit 0
  echo "teams: $teams_failures checks failed"
  exit 1
}
