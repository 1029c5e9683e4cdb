#!/usr/bin/env bash
# Before the server runs: checks that ZYBASE_TEST_SERVER names a server that lets its role log
# in, and writes the mapping file that maps the runs' scratch folder to it.
#   server_setup.sh MAP_FILE TMP_FOLDER
# Neither the connection string nor libpq's messages, which may quote it, are printed.
set -euo pipefail
map=$1
tmp=$2

fail() {
  echo "server runs: $*" >&2
  exit 1
}

[ -n "${ZYBASE_TEST_SERVER:-}" ] ||
  fail "ZYBASE_TEST_SERVER is not set: start a cluster (eval \"\$(scripts/pg_cluster.sh start)\")" \
    "or configure without it"
case $ZYBASE_TEST_SERVER in
  *password=*) fail "ZYBASE_TEST_SERVER holds a password: use ~/.pgpass or PGPASSFILE" ;;
esac

field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p" <<<"$ZYBASE_TEST_SERVER"; }
answer=$(psql "$ZYBASE_TEST_SERVER connect_timeout=5" -X -w -At -c 'SELECT 1' 2>/dev/null) ||
  answer=""
[ "$answer" = 1 ] ||
  fail "cannot log in to the server that ZYBASE_TEST_SERVER names" \
    "(host $(field host), port $(field port)): is the cluster running?"

mkdir -p "$tmp" "$(dirname "$map")"
{
  echo "# The server runs' scratch folder lives on the test cluster."
  printf '%s/ %s\n' "$tmp" "$ZYBASE_TEST_SERVER"
} >"$map.new"
mv "$map.new" "$map"
echo "server runs: $tmp/ maps to the test cluster"
