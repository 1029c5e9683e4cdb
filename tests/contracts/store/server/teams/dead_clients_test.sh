#!/usr/bin/env bash
# Client machines whose links are cut while they hold the update lock of a database: idle (a),
# inside a transaction whose writes reached the server (b), and during a long pipelined write
# (c, its link throttled so that the write is still going out). The server frees each lock within
# about 30 s and another machine (d) takes it; nothing that a dead client did not see
# acknowledged is there. Once the links are back, the dead opens answer ZY_LD_LOCKED (8) until
# they open again and never write, while read-only opens and calls on databases not open there
# go on by themselves. The three run at once, so that the test waits one detection time.
#   dead_clients_test.sh   (STORE_PROBE names the store probe; needs root)
set -uo pipefail
source "$(dirname "$0")/teams.sh"
teams_up a b c d || exit 1
for host in a b c d; do team_map "$host" /mnt/plants/; done
holders=(a b c)
declare -A db=([a]=/mnt/plants/idle [b]=/mnt/plants/busy [c]=/mnt/plants/long)
spare=/mnt/plants/spare
readonly detection_bound=60

# What each call sends: its fields parted by tabs.
call() {
  local IFS=$'\t'
  echo "$*"
}

# A call of the probe's own on a database it has not open: opened for the call, closed after.
call_on_spare() {
  local probe=$1 wanted=$2
  shift 2
  expect "$probe opens the spare for a call" "1 0" "$(probe_ask "$probe" "$(call open-for-call "$spare")")"
  expect "$probe's call on the spare" "$wanted" "$(probe_ask "$probe" "$(call "$@")")"
  expect "$probe closes the spare" "1 0" "$(probe_ask "$probe" "$(call close "$spare")")"
}

# c's long value: set-long CHARACTER LENGTH, or get-long.
long_value() { call "$1" "${db[c]}" Datasheet Notes "${@:2}"; }

probe_start pd d
expect "d starts" "1 0" "$(probe_ask pd start)"
expect "d makes a database that the holders never open" "1 0" "$(probe_ask pd "$(call create "$spare")")"
expect "d writes it" "1 0" "$(probe_ask pd "$(call set "$spare" P-1 flow spare)")"
expect "d closes it" "1 0" "$(probe_ask pd "$(call close "$spare")")"
for host in "${holders[@]}"; do
  # p$host holds the update lock; r$host reads beside it on the same machine.
  probe_start "p$host" "$host"
  probe_start "r$host" "$host"
  for p in "p$host" "r$host"; do expect "$p starts" "1 0" "$(probe_ask "$p" start)"; done
  expect "$host creates ${db[$host]}" "1 0" "$(probe_ask "p$host" "$(call create "${db[$host]}")")"
  expect "$host opens it" "1 0" "$(probe_ask "p$host" "$(call open "${db[$host]}")")"
  expect "$host writes" "1 0" "$(probe_ask "p$host" "$(call set "${db[$host]}" P-101 flow old)")"
  expect "$host opens it read-only too" "1 0" \
    "$(probe_ask "r$host" "$(call open-read-only "${db[$host]}")")"
  expect "$host reads there" $'1 0\told' "$(probe_ask "r$host" "$(call get "${db[$host]}" P-101 flow)")"
  call_on_spare "p$host" $'1 0\tspare' get "$spare" P-1 flow
done
expect "c writes a long value" "1 0" "$(probe_ask pc "$(long_value set-long A 150000)")"

# b's transaction: its writes go to the server with the read that follows them.
expect "b begins" "1 0" "$(probe_ask pb "$(call begin "${db[b]}")")"
expect "b writes in it" "1 0" "$(probe_ask pb "$(call set "${db[b]}" P-101 flow uncommitted)")"
expect "b makes an object in it" "1 0" "$(probe_ask pb "$(call set "${db[b]}" P-102 flow uncommitted)")"
expect "b reads its writes" $'1 0\tuncommitted' "$(probe_ask pb "$(call get "${db[b]}" P-101 flow)")"

# c's long write goes out at 200 kbit/s: about six seconds for 150,000 characters.
team_throttle c 200kbit || expect "c's link is throttled" 0 1
probe_send pc "$(long_value set-long B 150000)"
sleep 2
for host in "${holders[@]}"; do team_link cut "$host" || expect "$host's link is cut" 0 1; done
cut_at=$SECONDS
# A read of a's read-only open while the link is down fails, its new connection too.
probe_send ra "$(call get "${db[a]}" P-101 flow)"

declare -A taken=()
while [ ${#taken[@]} -lt ${#holders[@]} ] && [ $((SECONDS - cut_at)) -lt $detection_bound ]; do
  for host in "${holders[@]}"; do
    [ -z "${taken[$host]:-}" ] || continue
    [ "$(probe_ask pd "$(call open "${db[$host]}")")" != "1 0" ] || taken[$host]=$((SECONDS - cut_at))
  done
  [ ${#taken[@]} -eq ${#holders[@]} ] || sleep 1
done
for host in "${holders[@]}"; do
  expect "d takes the lock of ${db[$host]} within $detection_bound s" yes "${taken[$host]:+yes}"
  echo "teams: d took the lock of ${db[$host]} ${taken[$host]:-(never)} s after the cut"
done

# Nothing that the dead clients sent without an answer landed, whole or in part.
expect "the idle holder's value" $'1 0\told' "$(probe_ask pd "$(call get "${db[a]}" P-101 flow)")"
expect "b's uncommitted write is not there" $'1 0\told' \
  "$(probe_ask pd "$(call get "${db[b]}" P-101 flow)")"
expect "b's uncommitted object is not there" $'0 4\t' \
  "$(probe_ask pd "$(call get "${db[b]}" P-102 flow)")"
expect "c's long write in flight is not there, not a chunk of it" $'1 3\t150000 A' \
  "$(probe_ask pd "$(call get-long "${db[c]}" Datasheet Notes)")"
for host in "${holders[@]}"; do
  expect "d writes ${db[$host]}" "1 0" "$(probe_ask pd "$(call set "${db[$host]}" P-101 flow 'by d')")"
done

expect "a's read-only open fails to read while cut off" $'0 1\t' "$(probe_answer ra $detection_bound)"
for host in "${holders[@]}"; do team_link mend "$host" || expect "$host's link is mended" 0 1; done
expect "c's write in flight fails" "0 8" "$(probe_answer pc $detection_bound)"
expect "b's commit fails" "0 8" "$(probe_ask pb "$(call commit "${db[b]}")")"
for host in "${holders[@]}"; do
  expect "$host's dead open refuses reads" $'0 8\t' \
    "$(probe_ask "p$host" "$(call get "${db[$host]}" P-101 flow)")"
  expect "$host's dead open refuses writes" "0 8" \
    "$(probe_ask "p$host" "$(call set "${db[$host]}" P-101 flow "by $host")")"
  expect "$host's dead open refuses them again" "0 8" \
    "$(probe_ask "p$host" "$(call set "${db[$host]}" P-101 flow "by $host")")"
  call_on_spare "p$host" "1 0" set "$spare" P-1 flow "by $host"
  expect "$host's read-only open reads again" $'1 0\tby d' \
    "$(probe_ask "r$host" "$(call get "${db[$host]}" P-101 flow)")"
  expect "d's value stands in ${db[$host]}" $'1 0\tby d' \
    "$(probe_ask pd "$(call get "${db[$host]}" P-101 flow)")"
done

# Opened again once d is done, the holders write again.
for host in "${holders[@]}"; do
  expect "d closes ${db[$host]}" "1 0" "$(probe_ask pd "$(call close "${db[$host]}")")"
  expect "$host closes its dead open" "1 0" "$(probe_ask "p$host" "$(call close "${db[$host]}")")"
  expect "$host opens again" "1 0" "$(probe_ask "p$host" "$(call open "${db[$host]}")")"
  expect "$host writes again" "1 0" \
    "$(probe_ask "p$host" "$(call set "${db[$host]}" P-101 flow "by $host")")"
  expect "d opens it read-only" "1 0" "$(probe_ask pd "$(call open-read-only "${db[$host]}")")"
  expect "d reads it" $'1 0\tby '"$host" "$(probe_ask pd "$(call get "${db[$host]}" P-101 flow)")"
done
call_on_spare pd $'1 0\tby c' get "$spare" P-1 flow
finish
