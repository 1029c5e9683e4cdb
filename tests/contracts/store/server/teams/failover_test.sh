#!/usr/bin/env bash
# Failover: a primary with a synchronous streaming standby, each on a host of its own. While a
# client writes, the primary stops and the standby is promoted. Clients whose mapping line names
# both hosts find the new primary: the update open that lost its lock answers ZY_LD_LOCKED until
# it opens again, the read-only open and the calls on a database not open here go on by
# themselves, the call in flight fails, and every acknowledged write is there afterwards.
#   failover_test.sh   (STORE_PROBE names the store probe; needs root)
set -uo pipefail
source "$(dirname "$0")/teams.sh"
# Each acknowledged write is on the standby too.
teams_up srv2 a b -- -c 'synchronous_standby_names=*' || exit 1
team_standby srv2 || exit 1
for _ in $(seq 1 100); do
  [ "$(team_sql "SELECT count(*) FROM pg_stat_replication WHERE sync_state = 'sync'")" = 1 ] && break
  sleep 0.1
done
expect "the standby follows synchronously" 1 \
  "$(team_sql "SELECT count(*) FROM pg_stat_replication WHERE sync_state = 'sync'")"
both=("host=$TEAM_SERVER,$TEAM_STANDBY" target_session_attrs=read-write)
team_map a /mnt/plants/ "${both[@]}"
team_map b /srv/shared/ "${both[@]}"
team_trio 10

# Writes, one call each, until one fails: at most 5000, for at most 60 s.
writes=$TEAM_DIR/writes
(
  started=$SECONDS
  for i in $(seq 1 5000); do
    answer=$(probe_ask writer $'set\t'$pumps$'\tLog\tW'$i$'\t'$i 30) || answer=none
    printf '%s %s\n' "$i" "$answer" >>"$writes"
    [ "$answer" = "1 0" ] && [ $((SECONDS - started)) -lt 60 ] || break
  done
) &
writing=$!
for _ in $(seq 1 100); do
  [ -f "$writes" ] && [ "$(wc -l <"$writes")" -ge 50 ] && break
  sleep 0.1
done
bash "$teams_root/scripts/pg_cluster.sh" stop "$TEAM_PG_DIR"
# No host takes writes until the standby is promoted.
expect_in "the caller fails while no primary serves" "0 1" 20 caller $'open-for-call\t'$valves \
  $'set\t'$valves$'\tV-1\tsize\t1 in'
probe_ask caller $'close\t'$valves >/dev/null
bash "$teams_root/scripts/pg_cluster.sh" promote "$TEAM_STANDBY_DIR"
wait "$writing"
acknowledged=$(grep -c ' 1 0$' "$writes")
last=$(tail -n 1 "$writes")
expect "the write in flight fails" "0" "$(cut -d' ' -f2 <<<"$last")"
echo "teams: $acknowledged writes acknowledged before the failover"
[ "$acknowledged" -ge 50 ] || expect "writes acknowledged before the failover" "50 or more" "$acknowledged"

expect "the lost update open answers locked" $'0 8\t' "$(probe_ask writer $'get\t'$pumps$'\tP-101\tflow')"
expect "the writer closes" "1 0" "$(probe_ask writer $'close\t'$pumps)"
expect "the writer opens on the new primary" "1 0" "$(probe_ask writer $'open\t'$pumps)"
expect "the writer writes there" "1 0" "$(probe_ask writer $'set\t'$pumps$'\tP-101\tflow\t14 gpm')"
expect "the reader goes on" $'1 0\t14 gpm' "$(probe_ask reader $'get\t/srv/shared/unit1/pumps\tP-101\tflow')"
expect "the caller goes on" "1 0" "$(probe_ask caller $'open-for-call\t'$valves)"
expect "the caller writes there" "1 0" "$(probe_ask caller $'set\t'$valves$'\tV-1\tsize\t2 in')"
expect "the caller closes" "1 0" "$(probe_ask caller $'close\t'$valves)"

missing=0
for i in $(grep ' 1 0$' "$writes" | cut -d' ' -f1); do
  [ "$(probe_ask writer $'get\t'$pumps$'\tLog\tW'$i)" = $'1 0\t'$i ] || missing=$((missing + 1))
done
expect "acknowledged writes missing on the new primary" 0 "$missing"
expect "the new primary is the standby" f "$(team_sql "SELECT pg_is_in_recovery()" "$TEAM_STANDBY_DIR")"
finish
