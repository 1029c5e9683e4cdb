#!/usr/bin/env bash
# A stopped client (SIGSTOP, as a suspended process) keeps its connection and so its update
# lock, idle or inside a transaction: its kernel still answers the server's keepalives, so the
# server never takes it for dead, however soon it would notice a vanished one. Resumed, it
# writes on under its lock; killed, its kernel closes the connection, another host has the lock
# within moments, and what its transaction had not committed is not there.
#   stopped_test.sh   (STORE_PROBE names the store probe; needs root)
set -uo pipefail
source "$(dirname "$0")/teams.sh"
# The server would notice a vanished client within about 3 s: the waits below outlast that.
teams_up a b -- -c tcp_keepalives_idle=1 -c tcp_keepalives_interval=1 -c tcp_keepalives_count=2 \
  -c tcp_user_timeout=3000 -c client_connection_check_interval=1000 || exit 1
team_map a /mnt/plants/
team_map b /srv/shared/
probe_start pa a
probe_start pb b
for p in pa pb; do expect "$p starts" "1 0" "$(probe_ask $p start)"; done
a_db=/mnt/plants/unit1/pumps
b_db=/srv/shared/unit1/pumps

# Prints how many of COUNT update opens of b, a second apart, were refused the lock.
refusals_over_seconds() {
  local count=$1 refused=0 i
  for ((i = 0; i < count; i++)); do
    sleep 1
    [ "$(probe_ask pb "open"$'\t'"$b_db")" = "0 8" ] && refused=$((refused + 1))
  done
  echo "$refused"
}

expect "a creates" "1 0" "$(probe_ask pa "create"$'\t'"$a_db")"
expect "a opens for update" "1 0" "$(probe_ask pa "open"$'\t'"$a_db")"
expect "a writes" "1 0" "$(probe_ask pa "set"$'\t'"$a_db"$'\tP-101\tflow\t12 gpm')"
probe_kill pa STOP
expect "b is refused while a is stopped, idle" "6" "$(refusals_over_seconds 6)"
expect "a's session and lock are still on the server" "1" \
  "$(team_sql "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND granted")"

probe_kill pa CONT
expect "a, resumed, writes under its lock" "1 0" "$(probe_ask pa "set"$'\t'"$a_db"$'\tP-101\tflow\t13 gpm')"
expect "a begins" "1 0" "$(probe_ask pa "begin"$'\t'"$a_db")"
expect "a writes in its transaction" "1 0" "$(probe_ask pa "set"$'\t'"$a_db"$'\tP-101\tflow\t14 gpm')"
expect "a reads its own write" $'1 0\t14 gpm' "$(probe_ask pa "get"$'\t'"$a_db"$'\tP-101\tflow')"
probe_kill pa STOP
expect "b is refused while a is stopped in a transaction" "3" "$(refusals_over_seconds 3)"

probe_kill pa KILL
opened=""
for ((try = 0; try < 20; try++)); do
  opened=$(probe_ask pb "open"$'\t'"$b_db")
  [ "$opened" = "0 8" ] || break
  sleep 0.5
done
expect "b opens for update once a is killed" "1 0" "$opened"
expect "b reads a's last commit alone" $'1 0\t13 gpm' "$(probe_ask pb "get"$'\t'"$b_db"$'\tP-101\tflow')"
expect "b writes" "1 0" "$(probe_ask pb "set"$'\t'"$b_db"$'\tP-101\tflow\t15 gpm')"
finish
