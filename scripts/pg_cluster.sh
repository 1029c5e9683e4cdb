#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests: made fresh, reachable on a Unix socket (and, when
# asked, on TCP at one address), gone when stopped.
#
#   pg_cluster.sh start [DIR] [--fsync] [--owner PID] [--port N] [-c NAME=VALUE]...
#                       [--listen ADDRESS] [--tls CERTS] [--hba LINE]... [--standby-of CONNINFO]
#   pg_cluster.sh promote DIR
#   pg_cluster.sh stop DIR
#
# start makes the cluster in DIR (by default a new folder under /tmp, or under $TMPDIR for a
# normal user) and prints, one `export NAME=VALUE` a line for eval, what a client needs:
# ZYBASE_PG_DIR (the folder, for stop), ZYBASE_PG_HOST (the socket folder), ZYBASE_PG_PORT,
# ZYBASE_PG_USER (the cluster's superuser) and ZYBASE_TEST_SERVER (a libpq connection string
# made of those). The port (default 5432) only names the socket, which lives in DIR, so clusters
# in different folders never clash. The newest server under /usr/lib/postgresql serves, or the
# one whose programs ZYBASE_PG_BINDIR names. The cluster trusts whoever reaches its socket, so the socket folder is open to
# the server's user (and root) alone; no password exists anywhere.
#
# The server never runs as root: run by root, the script makes the system user zybase-pg when
# missing (a user of its own, rather than "nobody", whose files every daemon squashed to it may
# touch, or the packaged "postgres", which owns the machine's real clusters) and runs the server
# as that user; run by anyone else, the server runs as the caller. ZYBASE_PG_OS_USER names
# another user for root to use.
#
# --listen serves TCP at ADDRESS too (a test's own namespace address; the cluster trusts only what
# --hba lines let in over TCP, one pg_hba.conf line each, read before initdb's own). --tls CERTS
# serves TLS with CERTS/server.crt and CERTS/server.key (scripts/test_ca.sh makes them).
#
# --standby-of makes the cluster a streaming standby of the server that CONNINFO reaches (a
# pg_hba.conf line there must let its superuser in for replication): a base backup of it,
# following it from then on, with the primary's settings and pg_hba.conf lines, and this start's
# own after them. promote makes a standby the primary, waiting until it takes writes.
#
# fsync is off unless --fsync is given (crash trials need it on); -c passes any other server
# setting. With --owner PID, a watcher stops the cluster once that process is gone, so a caller
# killed before its trap ran leaves no server behind. A DIR left by a killed run is stopped and
# made anew. Every wait is bounded.
set -euo pipefail

readonly marker=.zybase-pg-cluster
readonly ready_seconds=20
script=$(readlink -f "$0")

fail() {
  echo "pg_cluster.sh: $*" >&2
  exit 1
}

# The script's own tools must not follow a caller's PG* settings (a server, a user, a password).
while IFS= read -r name; do unset "$name"; done < <(compgen -e | grep '^PG' || true)

# The newest installed server's programs: Debian keeps them outside PATH, one folder a version.
find_bindir() {
  if [ -n "${ZYBASE_PG_BINDIR:-}" ]; then
    echo "$ZYBASE_PG_BINDIR"
    return
  fi
  local newest
  newest=$(compgen -G '/usr/lib/postgresql/*/bin/initdb' | sort -V | tail -n 1 || true)
  if [ -n "$newest" ]; then
    dirname "$newest"
  elif command -v initdb >/dev/null; then
    dirname "$(command -v initdb)"
  else
    fail "no PostgreSQL server is installed (Debian: apt-get install postgresql)"
  fi
}

is_root() { [ "$(id -u)" -eq 0 ]; }

server_user() {
  if is_root; then echo "${ZYBASE_PG_OS_USER:-zybase-pg}"; else id -un; fi
}

ensure_server_user() {
  is_root || return 0
  local user
  user=$(server_user)
  id -u "$user" >/dev/null 2>&1 && return 0
  # Two runs may race to make it: the loser finds it made.
  useradd --system --user-group --no-create-home --home-dir /nonexistent \
    --shell /usr/sbin/nologin "$user" 2>/dev/null || id -u "$user" >/dev/null 2>&1 ||
    fail "cannot make the system user $user"
}

as_server() {
  if is_root; then runuser -u "$(server_user)" -- "$@"; else "$@"; fi
}

postmaster_pid() {
  local pid_file=$1/data/postmaster.pid
  if [ -f "$pid_file" ]; then head -n 1 "$pid_file" 2>/dev/null || true; fi
}

# A killed server that nobody has reaped yet still answers kill -0.
alive() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [ "${state:0:1}" != Z ]
}

server_alive() {
  local pid
  pid=$(postmaster_pid "$1")
  [ -n "$pid" ] && alive "$pid"
}

# Stops whatever server runs in the folder, gently first, then for certain, within seconds.
stop_server() {
  local dir=$1 bindir pid
  server_alive "$dir" || return 0
  pid=$(postmaster_pid "$dir")
  bindir=$(find_bindir)
  as_server "$bindir/pg_ctl" -D "$dir/data" -m fast -w -t 10 stop >/dev/null 2>&1 ||
    as_server "$bindir/pg_ctl" -D "$dir/data" -m immediate -w -t 5 stop >/dev/null 2>&1 || true
  alive "$pid" && [ "$(readlink -f "/proc/$pid/cwd")" = "$(readlink -f "$dir/data")" ] || return 0
  kill -KILL "$pid" 2>/dev/null || true
  local tries=0
  while alive "$pid" && [ $tries -lt 40 ]; do
    sleep 0.05
    tries=$((tries + 1))
  done
}

# Removes a folder that start made, and nothing else: a wrong argument must never cost a folder.
remove_cluster_dir() {
  local dir=$1
  [ -e "$dir" ] || return 0
  [ -e "$dir/$marker" ] || fail "$dir was not made by pg_cluster.sh start; left alone"
  stop_server "$dir"
  rm -rf -- "$dir"
}

# A folder for the cluster that the server's user may reach, made empty.
prepare_dir() {
  local dir=$1 user
  user=$(server_user)
  if [ -e "$dir" ] && [ -n "$(ls -A "$dir" 2>/dev/null)" ]; then
    [ -e "$dir/$marker" ] || fail "$dir is not empty and was not made by pg_cluster.sh start"
    remove_cluster_dir "$dir"
  fi
  mkdir -p "$dir"
  touch "$dir/$marker"
  mkdir -p "$dir/socket"
  chmod 700 "$dir" "$dir/socket"
  if is_root; then
    chown -R "$user:" "$dir"
    as_server test -w "$dir" || {
      rm -rf -- "$dir"
      fail "the server's user $user cannot reach $dir: choose a folder outside private folders"
    }
  fi
}

new_dir() {
  local base=/tmp
  is_root || base=${TMPDIR:-/tmp}
  mktemp -d "$base/zybase-pg.XXXXXX"
}

write_settings() {
  local dir=$1 port=$2 fsync=$3 listen=$4
  shift 4
  {
    echo "# Written by pg_cluster.sh: a Unix socket private to the server's user, TCP if asked."
    echo "listen_addresses = '$listen'"
    echo "unix_socket_directories = '$dir/socket'"
    echo "unix_socket_permissions = 0700"
    echo "port = $port"
    echo "fsync = $fsync"
    # Test processes run in parallel, and each may keep up to 64 databases open at once.
    echo "max_connections = 500"
    local setting value
    for setting in "$@"; do
      value=${setting#*=}
      echo "${setting%%=*} = '${value//\'/\'\'}'"
    done
  } >>"$dir/data/postgresql.conf"
}

# The --hba lines go first: the server takes the first line that matches.
write_hba() {
  local dir=$1
  shift
  [ $# -gt 0 ] || return 0
  local hba=$dir/data/pg_hba.conf
  { printf '%s\n' "$@"; cat "$hba"; } >"$hba.new"
  mv "$hba.new" "$hba"
}

install_tls() {
  local dir=$1 certs=$2
  [ -n "$certs" ] || return 0
  [ -f "$certs/server.crt" ] && [ -f "$certs/server.key" ] || fail "no server.crt and server.key in $certs"
  install -m 0644 "$certs/server.crt" "$dir/data/server.crt"
  install -m 0600 "$certs/server.key" "$dir/data/server.key"
  if is_root; then chown "$(server_user):" "$dir/data/server.crt" "$dir/data/server.key"; fi
  printf '%s\n' "ssl = on" "ssl_cert_file = 'server.crt'" "ssl_key_file = 'server.key'" \
    >>"$dir/data/postgresql.conf"
}

# Waits until the server accepts connections, or fails with the end of its log: at once when
# the server is gone (a bad setting), at the latest after ready_seconds.
wait_ready() {
  local dir=$1 port=$2 bindir=$3 started=$SECONDS
  while ! "$bindir/pg_isready" -q -h "$dir/socket" -p "$port" -t 1; do
    if [ $((SECONDS - started)) -ge $ready_seconds ] ||
      { [ $((SECONDS - started)) -ge 2 ] && ! server_alive "$dir"; }; then
      tail -n 20 "$dir/server.log" >&2 2>/dev/null || true
      fail "the server in $dir did not become ready"
    fi
    sleep 0.05
  done
}

# The cluster's data: made new, or a base backup of the primary that CONNINFO reaches, which
# the copy then follows (standby.signal and primary_conninfo).
make_data() {
  local dir=$1 bindir=$2 primary=$3
  if [ -n "$primary" ]; then
    as_server timeout 60 "$bindir/pg_basebackup" -D "$dir/data" -d "$primary" -R -X stream \
      -c fast --no-sync >"$dir/initdb.log" 2>&1 || {
      tail -n 20 "$dir/initdb.log" >&2
      fail "pg_basebackup failed in $dir"
    }
    return
  fi
  as_server timeout 60 "$bindir/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C \
    --no-sync >"$dir/initdb.log" 2>&1 || {
    tail -n 20 "$dir/initdb.log" >&2
    fail "initdb failed in $dir"
  }
}

promote() {
  local dir=$1
  [ -e "$dir/$marker" ] || fail "$dir was not made by pg_cluster.sh start"
  as_server "$(find_bindir)/pg_ctl" -D "$dir/data" -w -t "$ready_seconds" promote >/dev/null 2>&1 ||
    fail "the standby in $dir was not promoted"
}

watch_owner() {
  local dir=$1 owner=$2
  # Detached and with no inherited output, so that the caller's $(...) does not wait for it.
  # shellcheck disable=SC2016 # the watcher expands its own arguments
  setsid bash -c 'while kill -0 "$1" 2>/dev/null && [ -e "$2" ]; do sleep 1; done
    [ -e "$2" ] && exec bash "$3" stop "$4"' watcher "$owner" "$dir/$marker" "$script" "$dir" \
    </dev/null >/dev/null 2>&1 &
}

emit() { printf 'export %s=%q\n' "$1" "$2"; }

print_exports() {
  local dir=$1 port=$2
  emit ZYBASE_PG_DIR "$dir"
  emit ZYBASE_PG_HOST "$dir/socket"
  emit ZYBASE_PG_PORT "$port"
  emit ZYBASE_PG_USER postgres
  emit ZYBASE_TEST_SERVER "host=$dir/socket port=$port dbname=postgres user=postgres"
}

start() {
  local dir="" fsync=off owner="" port=5432 settings=() listen="" certs="" hba=() primary=""
  while [ $# -gt 0 ]; do
    case $1 in
      --standby-of) primary=${2:?--standby-of needs a connection string}; shift ;;
      --listen) listen=${2:?--listen needs an address}; shift ;;
      --tls) certs=$(readlink -f "${2:?--tls needs a folder}"); shift ;;
      --hba) hba+=("${2:?--hba needs a line}"); shift ;;
      --fsync) fsync=on ;;
      --owner) owner=${2:?--owner needs a process id}; shift ;;
      --port) port=${2:?--port needs a number}; shift ;;
      -c) settings+=("${2:?-c needs NAME=VALUE}"); shift ;;
      -*) fail "unknown option $1" ;;
      *) [ -z "$dir" ] || fail "one folder only"; dir=$1 ;;
    esac
    shift
  done
  local bindir
  bindir=$(find_bindir)
  ensure_server_user
  if [ -z "$dir" ]; then dir=$(new_dir); fi
  dir=$(readlink -m "$dir")
  # A socket's path is limited to 107 bytes.
  [ ${#dir} -le 80 ] || fail "$dir is too long a path for the server's socket"
  prepare_dir "$dir"
  # A start that fails leaves nothing behind: its caller never learnt the folder.
  trap 'remove_cluster_dir "$dir"' EXIT
  cd /  # the server's user may not reach the caller's folder
  make_data "$dir" "$bindir" "$primary"
  write_settings "$dir" "$port" "$fsync" "$listen" "${settings[@]}"
  write_hba "$dir" "${hba[@]}"
  install_tls "$dir" "$certs"
  as_server "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -W start >/dev/null 2>&1 ||
    fail "pg_ctl could not start the server in $dir"
  wait_ready "$dir" "$port" "$bindir"
  trap - EXIT
  [ -z "$owner" ] || watch_owner "$dir" "$owner"
  print_exports "$dir" "$port"
}

case ${1:-} in
  start) shift; start "$@" ;;
  promote) [ $# -eq 2 ] || fail "usage: pg_cluster.sh promote DIR"; promote "$(readlink -m "$2")" ;;
  stop) [ $# -eq 2 ] || fail "usage: pg_cluster.sh stop DIR"; remove_cluster_dir "$(readlink -m "$2")" ;;
  *) fail "usage: pg_cluster.sh start [DIR] [--fsync] [--owner PID] [--port N] [-c NAME=VALUE]... [--listen ADDRESS] [--tls CERTS] [--hba LINE]... [--standby-of CONNINFO] | promote DIR | stop DIR" ;;
esac
