#!/usr/bin/env bash
# Every call ends within the bound (ZYBASE_SERVER_TIMEOUT, 3 s here) when the server stops
# answering while its kernel still does: a stopped server (SIGSTOP), and a commit that waits for
# a synchronous standby that is gone, also when the wait is cancelled and the server commits
# with a warning. Such a call fails, never reports success; an update open answers ZY_LD_LOCKED
# from then on until it opens again, and the other clients go on once the server answers again.
#   bounded_calls_test.sh   (STORE_PROBE names the store probe; needs root)
set -uo pipefail
source "$(dirname "$0")/teams.sh"
teams_up a b || exit 1
team_map a /mnt/plants/
team_map b /srv/shared/
team_trio 3
expect "the writer's open is for update" "1 0" "$(probe_ask writer $'open\t'$pumps)"
motors=/srv/shared/unit1/motors
expect "the reader creates" "1 0" "$(probe_ask reader $'create\t'$motors)"
expect "the reader closes" "1 0" "$(probe_ask reader $'close\t'$motors)"
# A call on a database not open here, as the value objects make it: opened for the call alone.
# Two store calls, each within the bound.
for_call=($'open-for-call\t'"$valves" $'set\t'"$valves"$'\tV-1\tsize\t2 in')
expect_in "the caller writes without an open" "1 0" 8 caller "${for_call[@]}"
probe_ask caller $'close\t'$valves >/dev/null

team_signal STOP
expect_in "a write on the stopped server" "0 8" 5 writer $'set\t'$pumps$'\tP-101\tflow\t13 gpm'
expect_in "a read on the stopped server" $'0 1\t' 5 reader $'get\t/srv/shared/unit1/pumps\tP-101\tflow'
expect_in "a write without an open on the stopped server" "0 1" 8 caller "${for_call[@]}"
probe_ask caller $'close\t'$valves >/dev/null
team_signal CONT
expect "the lost update open stays locked" $'0 8\t' "$(probe_ask writer $'get\t'$pumps$'\tP-101\tflow')"
probe_ask reader $'close\t/srv/shared/unit1/pumps' >/dev/null
expect "the reader opens again" "1 0" "$(probe_ask reader $'open-read-only\t/srv/shared/unit1/pumps')"
# The write that failed may have landed: the server read it before it stopped, and carried it
# out once continued. Failed means unconfirmed, never undone.
read_back=$(probe_ask reader $'get\t/srv/shared/unit1/pumps\tP-101\tflow')
[ "$read_back" = $'1 0\t12 gpm' ] || expect "the reader reads" $'1 0\t13 gpm' "$read_back"
expect_in "the caller goes on" "1 0" 8 caller "${for_call[@]}"
probe_ask caller $'close\t'$valves >/dev/null
probe_ask writer $'close\t'$pumps >/dev/null
expect "the writer opens again" "1 0" "$(probe_ask writer $'open\t'$pumps)"

# A synchronous standby that never answers: the server commits locally and waits. A wait that
# someone cancels ends in the server's warning alone, which must not pass for success.
team_sql "ALTER SYSTEM SET synchronous_standby_names = 'gone'" >/dev/null
team_sql "SELECT pg_reload_conf()" >/dev/null
expect "the writer begins" "1 0" "$(probe_ask writer $'begin\t'$pumps)"
expect "the writer writes in its transaction" "1 0" \
  "$(probe_ask writer $'set\t'$pumps$'\tP-101\tflow\t15 gpm')"
expect_in "a commit waiting for a standby that is gone" "0 8" 5 writer $'commit\t'$pumps
expect_in "a write without an open waiting for the standby" "0 1" 8 caller "${for_call[@]}"
probe_ask caller $'close\t'$valves >/dev/null
# Cancels the commits that wait for the standby; how many.
cancel_waits() {
  team_sql "SELECT count(pg_cancel_backend(pid)) FROM pg_stat_activity WHERE wait_event = 'SyncRep'"
}
# The given-up sessions' commits go first, so that the next wait is the reader's.
for _ in $(seq 1 40); do [ "$(cancel_waits)" = 0 ] && break; sleep 0.1; done
expect "the reader opens for update" "1 0" "$(probe_ask reader $'open\t'$motors)"
(for _ in $(seq 1 40); do [ "$(cancel_waits)" = 0 ] || break; sleep 0.1; done) &
canceller=$!
expect_in "a commit cancelled in its wait" "0 8" 5 reader $'set\t'$motors$'\tM-1\tpower\t5 kW'
wait "$canceller"
grep -q "canceling wait for synchronous replication" "$TEAM_DIR/reader.err" ||
  expect "the reader was told of the server's warning" "told" "not told"
finish
