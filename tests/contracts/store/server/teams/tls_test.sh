#!/usr/bin/env bash
# The server's certificate decides whom a client talks to: a mapping line that verifies it
# against the team's CA connects; a server whose certificate is for another name (from the same
# CA), or comes from a CA the client does not trust, is refused with a message that says so; a
# line without TLS is refused where the server lets in TLS alone. No message shows the line.
#   tls_test.sh   (STORE_PROBE names the store probe; needs root)
set -uo pipefail
source "$(dirname "$0")/teams.sh"
teams_up a || exit 1
bash "$teams_root/scripts/test_ca.sh" "$TEAM_DIR/stranger" "$TEAM_SERVER" || exit 1
db=/mnt/plants/unit1/pumps

# tls_case NAME WANTED SAID [FIELD=VALUE...]: a probe on a, under a team line with the fields,
# opens the database read-only and answers WANTED; its messages hold SAID (nothing for "").
tls_case() {
  local name=$1 wanted=$2 said=$3
  shift 3
  team_map a /mnt/plants/ "$@"
  probe_start "$name" a
  expect "$name: starts" "1 0" "$(probe_ask "$name" start)"
  expect "$name: opens read-only" "$wanted" "$(probe_ask "$name" "open-read-only"$'\t'"$db")"
  probe_kill "$name"
  expect_said "$name" "$said"
}

refused="the server's certificate was refused"
team_map a /mnt/plants/
probe_start maker a
expect "the database is made" "1 0 1 0" \
  "$(probe_ask maker start) $(probe_ask maker "create"$'\t'"$db")"
probe_kill maker

tls_case verified "1 0" ""
tls_case stranger "0 1" "$refused" "sslrootcert=$TEAM_DIR/stranger/ca.crt"
tls_case plain "0 1" "the server $TEAM_SERVER" sslmode=disable
team_certificate other || exit 1
tls_case elsewhere "0 1" "$refused"
tls_case unverified "1 0" "" sslmode=require
finish
