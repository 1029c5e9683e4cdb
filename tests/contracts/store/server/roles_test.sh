#!/usr/bin/env bash
# The roles script on the test cluster: what the owner makes afterwards is open to the writer
# for reads and writes and to the reader for reads, and each role is refused the rest. It works
# in a database and under role names of its own, both dropped at the end, and runs the script
# twice, since IT runs it again. Then the library itself as each role, through the store probe
# (a program that makes the store calls it reads), on a database of the owner's making.
#   roles_test.sh ROLES_SQL STORE_PROBE   (ZYBASE_TEST_SERVER names the cluster, as its superuser)
set -uo pipefail
roles_sql=$1
probe=$2
: "${ZYBASE_TEST_SERVER:?names the test cluster}"

run=$$_$RANDOM
db=zybase_roles_test_$run
library_db=zybase_roles_library_$run
scratch=$(mktemp -d)
owner=zybase_owner_$run
writer=zybase_writer_$run
reader=zybase_reader_$run
outsider=zybase_outsider_$run
failures=0
checks=0

sql_as() {
  local role=$1 database=$2
  shift 2
  psql "$ZYBASE_TEST_SERVER dbname=$database user=$role" -X -q -At -v ON_ERROR_STOP=1 "$@"
}
admin() { sql_as postgres postgres -c "$1"; }

cleanup() {
  admin "DROP DATABASE IF EXISTS $db WITH (FORCE)" >/dev/null 2>&1
  admin "DROP DATABASE IF EXISTS $library_db WITH (FORCE)" >/dev/null 2>&1
  rm -rf "$scratch"
  for role in "$owner" "$writer" "$reader" "$outsider"; do
    admin "DROP ROLE IF EXISTS $role" >/dev/null 2>&1
  done
}
trap cleanup EXIT

# expect allowed|denied ROLE SQL: denied means refused for want of a privilege, not any error.
expect() {
  local want=$1 role=$2 statement=$3 error
  checks=$((checks + 1))
  if error=$(sql_as "$role" "$db" -c "$statement" 2>&1 >/dev/null); then
    [ "$want" = allowed ] && return 0
    echo "FAIL: $role may: $statement"
  else
    [ "$want" = denied ] && [[ $error == *"permission denied"* || $error == *"must be owner"* ]] &&
      return 0
    echo "FAIL: $role ($want): $statement: $error"
  fi
  failures=$((failures + 1))
}

admin "CREATE DATABASE $db" >/dev/null || exit 1
admin "CREATE ROLE $outsider LOGIN" >/dev/null || exit 1
for round in 1 2; do
  sql_as postgres "$db" -v owner="$owner" -v writer="$writer" -v reader="$reader" \
    -f "$roles_sql" >/dev/null || { echo "FAIL: the roles script, run $round"; exit 1; }
done

# The owner makes the catalog and a database's schema, as the library does on first use.
expect allowed "$owner" "CREATE TABLE zybase.catalog (id bigserial PRIMARY KEY, name bytea)"
expect allowed "$owner" "CREATE SCHEMA zybase_db_1"
expect allowed "$owner" "CREATE TABLE zybase_db_1.slots (id bigserial PRIMARY KEY, value bytea)"

while IFS='|' read -r want role statement; do
  expect "$want" "${!role}" "$statement"
done <<'EOF'
allowed|writer|INSERT INTO zybase_db_1.slots (value) VALUES ('\x00ff')
allowed|writer|UPDATE zybase_db_1.slots SET value = '\x01'
allowed|writer|SELECT count(*) FROM zybase_db_1.slots
allowed|writer|INSERT INTO zybase.catalog (name) VALUES ('unit1/pumps')
allowed|writer|SELECT setval('zybase_db_1.slots_id_seq', 10)
allowed|writer|DELETE FROM zybase_db_1.slots
allowed|reader|SELECT count(*) FROM zybase_db_1.slots
allowed|reader|SELECT name FROM zybase.catalog
allowed|reader|SELECT last_value FROM zybase_db_1.slots_id_seq
denied|writer|CREATE SCHEMA zybase_db_2
denied|writer|CREATE TABLE zybase_db_1.more (id int)
denied|writer|DROP TABLE zybase_db_1.slots
denied|writer|ALTER TABLE zybase_db_1.slots ADD COLUMN extra int
denied|writer|CREATE TABLE zybase.more (id int)
denied|reader|INSERT INTO zybase_db_1.slots (value) VALUES ('\x00')
denied|reader|UPDATE zybase_db_1.slots SET value = '\x01'
denied|reader|DELETE FROM zybase_db_1.slots
denied|reader|INSERT INTO zybase.catalog (name) VALUES ('x')
denied|reader|SELECT nextval('zybase_db_1.slots_id_seq')
denied|reader|CREATE SCHEMA zybase_db_3
denied|outsider|SELECT count(*) FROM zybase_db_1.slots
denied|outsider|SELECT name FROM zybase.catalog
EOF

# Schemas that the owner made before the script ran get their grants on the next run.
expect allowed "$owner" "CREATE SCHEMA zybase_db_old; CREATE TABLE zybase_db_old.slots (value bytea)"
expect allowed postgres "REVOKE ALL ON SCHEMA zybase_db_old FROM $reader;
  REVOKE ALL ON zybase_db_old.slots FROM $reader"
expect denied "$reader" "SELECT count(*) FROM zybase_db_old.slots"
sql_as postgres "$db" -v owner="$owner" -v writer="$writer" -v reader="$reader" \
  -f "$roles_sql" >/dev/null || { echo "FAIL: the roles script, run 3"; exit 1; }
expect allowed "$reader" "SELECT count(*) FROM zybase_db_old.slots"

# The library as each role: the owner makes a database, the writer writes it, the reader opens
# it read-only only (ZY_LD_NOT_WRITABLE for an update open, ZY_LD_READ_ONLY for a write).
admin "CREATE DATABASE $library_db" >/dev/null || exit 1
sql_as postgres "$library_db" -v owner="$owner" -v writer="$writer" -v reader="$reader" \
  -f "$roles_sql" >/dev/null || { echo "FAIL: the roles script, in $library_db"; exit 1; }
plant=$scratch/plants/unit1
# as ROLE CALL...: each call's answer, one a line, from a process of the library of its own.
as() {
  local role=$1
  shift
  printf '%s\n' "$ZYBASE_TEST_SERVER dbname=$library_db user=$role" |
    sed "s|^|$scratch/plants/ |" >"$scratch/$role.map"
  printf '%s\n' "start" "$@" |
    ZYBASE_SERVERS=$scratch/$role.map timeout 60 "$probe" 2>>"$scratch/messages"
}
# expect_calls ROLE ANSWERS CALL...: the answers, "|" between them, "start" first.
expect_calls() {
  local role=$1 want=$2 got
  shift 2
  checks=$((checks + 1))
  got=$(as "$role" "$@" | tr '\t\n' ' |')
  [ "$got" = "1 0|$want|" ] && return 0
  echo "FAIL: the library as $role: $* answered $got, not 1 0|$want|"
  failures=$((failures + 1))
}
t=$'\t'
expect_calls "$owner" "1 0|1 0|1 0" "create$t$plant" "set$t$plant${t}Pump${t}Price${t}12" \
  "close$t$plant"
expect_calls "$writer" "1 0|1 0|1 0" "open$t$plant" "set$t$plant${t}Pump${t}Price${t}14" \
  "close$t$plant"
expect_calls "$reader" "0 10|1 0|1 0 14|0 6|1 0 14|1 0" "open$t$plant" "open-read-only$t$plant" \
  "get$t$plant${t}Pump${t}Price" "set$t$plant${t}Pump${t}Price${t}15" \
  "get$t$plant${t}Pump${t}Price" "close$t$plant"

# No role that the script makes has a password.
checks=$((checks + 1))
with_password=$(admin "SELECT count(*) FROM pg_authid WHERE rolname IN
  ('$owner', '$writer', '$reader') AND rolpassword IS NOT NULL")
[ "$with_password" = 0 ] || { echo "FAIL: a role got a password"; failures=$((failures + 1)); }

echo "$((checks - failures)) passed, $failures failed"
[ $failures -eq 0 ]
