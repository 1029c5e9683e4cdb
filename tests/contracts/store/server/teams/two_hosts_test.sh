#!/usr/bin/env bash
# Two client machines share one database over TCP with TLS, each with its own folder prefix
# mapped to the one server: one writer at a time (a write on a database not open there is refused
# beside it and writes nothing), reads beside it that see a transaction's writes only once it
# commits, and what one commits the other reads.
#   two_hosts_test.sh   (STORE_PROBE names the store probe; needs root)
set -uo pipefail
source "$(dirname "$0")/teams.sh"
teams_up a b || exit 1
team_map a /mnt/plants/
team_map b /srv/shared/
probe_start pa a
probe_start pb b
for p in pa pb; do expect "$p starts" "1 0" "$(probe_ask $p start)"; done

expect "a creates" "1 0" "$(probe_ask pa $'create\t/mnt/plants/unit1/pumps')"
expect "a opens for update" "1 0" "$(probe_ask pa $'open\t/mnt/plants/unit1/pumps')"
expect "b is refused the update lock" "0 8" "$(probe_ask pb $'open\t/srv/shared/unit1/pumps')"
expect "b opens for one call" "1 0" "$(probe_ask pb $'open-for-call\t/srv/shared/unit1/pumps')"
expect "b's write for one call is refused" "0 8" \
  "$(probe_ask pb $'set\t/srv/shared/unit1/pumps\tP-102\tflow\t5 gpm')"
expect "b's open for one call closes" "1 0" "$(probe_ask pb $'close\t/srv/shared/unit1/pumps')"
expect "b opens read-only beside a" "1 0" "$(probe_ask pb $'open-read-only\t/srv/shared/unit1/pumps')"
expect "a writes" "1 0" "$(probe_ask pa $'set\t/mnt/plants/unit1/pumps\tP-101\tflow\t12 gpm')"
expect "b reads a's write" $'1 0\t12 gpm' "$(probe_ask pb $'get\t/srv/shared/unit1/pumps\tP-101\tflow')"
expect "the refused write left nothing" $'1 0\tP-101' "$(probe_ask pb $'objects\t/srv/shared/unit1/pumps')"

# a's transaction: a reads its own writes (which sends them), b reads the old values until the
# commit.
expect "a begins" "1 0" "$(probe_ask pa $'begin\t/mnt/plants/unit1/pumps')"
expect "a writes in its transaction" "1 0" "$(probe_ask pa $'set\t/mnt/plants/unit1/pumps\tP-101\tflow\t13 gpm')"
expect "a adds an object" "1 0" "$(probe_ask pa $'set\t/mnt/plants/unit1/pumps\tP-103\tflow\t7 gpm')"
expect "a reads its own write" $'1 0\t13 gpm' "$(probe_ask pa $'get\t/mnt/plants/unit1/pumps\tP-101\tflow')"
expect "b reads the old value" $'1 0\t12 gpm' "$(probe_ask pb $'get\t/srv/shared/unit1/pumps\tP-101\tflow')"
expect "b sees no new object" $'1 0\tP-101' "$(probe_ask pb $'objects\t/srv/shared/unit1/pumps')"
expect "a commits" "1 0" "$(probe_ask pa $'commit\t/mnt/plants/unit1/pumps')"
expect "b reads the committed value" $'1 0\t13 gpm' "$(probe_ask pb $'get\t/srv/shared/unit1/pumps\tP-101\tflow')"
expect "b sees the new object" $'1 0\tP-101|P-103' "$(probe_ask pb $'objects\t/srv/shared/unit1/pumps')"
expect "b is refused writes on a read-only open" "0 6" \
  "$(probe_ask pb $'set\t/srv/shared/unit1/pumps\tP-101\tflow\t13 gpm')"
expect "a closes" "1 0" "$(probe_ask pa $'close\t/mnt/plants/unit1/pumps')"
expect "b closes" "1 0" "$(probe_ask pb $'close\t/srv/shared/unit1/pumps')"
expect "b now opens for update" "1 0" "$(probe_ask pb $'open\t/srv/shared/unit1/pumps')"
expect "b writes" "1 0" "$(probe_ask pb $'set\t/srv/shared/unit1/pumps\tP-101\tflow\t14 gpm')"
expect "a opens read-only beside b" "1 0" "$(probe_ask pa $'open-read-only\t/mnt/plants/unit1/pumps')"
expect "a reads b's write" $'1 0\t14 gpm' "$(probe_ask pa $'get\t/mnt/plants/unit1/pumps\tP-101\tflow')"
expect "the sessions use TLS" "t" \
  "$(team_sql "SELECT bool_and(ssl) FROM pg_stat_ssl JOIN pg_stat_activity USING (pid) WHERE application_name = 'zybase'")"
finish
