#!/usr/bin/env bash
# Test hosts on one machine: network namespaces of the test's own, joined by a bridge that
# lives in a namespace of its own, so that traffic between them crosses TCP as between machines
# and never reaches the machine's own network. Needs root (ip netns).
#
#   netns_hosts.sh up TAG HOST... [--delay MS HOST...] [--owner PID]
#   netns_hosts.sh down TAG
#   netns_hosts.sh cut TAG HOST       (removes the host's link: its peers see nothing more)
#   netns_hosts.sh mend TAG HOST      (gives a cut host its link and address back)
#   netns_hosts.sh address TAG HOST
#
# up makes the namespaces TAG-net (the bridge) and TAG-HOST for each host, the hosts numbered in
# the order given and addressed 10.213.0.N/24 on their eth0, and prints one `export NAME=VALUE`
# a line for eval: ZYBASE_HOSTS_TAG and ZYBASE_HOST_<HOST>=ADDRESS (the host's name in upper
# case). A command runs on a host with `ip netns exec TAG-HOST COMMAND`. Every interface is made
# inside its namespace, so that runs with different tags never clash; the addresses exist only
# inside them. With --owner PID, a watcher removes the namespaces once that process is gone, so
# a test killed before its trap ran leaves none behind. A TAG left by a killed run is removed and
# made anew. down removes every namespace of the tag and whatever still runs in them.
#
# The hosts named after --delay MS (up to the next --delay; --delay 0 ends them) reach the bridge
# through a wire that holds each packet MS milliseconds each way, since the kernel may have no
# netem: their eth0 is the tap of a VDE switch of the host's own, wired by VDE's wirefilter to a
# switch in TAG-net whose tap is on the bridge (needs vde_switch and wirefilter, Debian's vde2).
# A round trip between two such hosts crosses two wires. cut and mend take bridged hosts only.
set -euo pipefail

script=$(readlink -f "$0")
readonly subnet=10.213.0

fail() {
  echo "netns_hosts.sh: $*" >&2
  exit 1
}

check_tag() {
  # Namespace names become file names, and interface names hold 15 bytes.
  [[ $1 =~ ^[a-z][a-z0-9]{0,9}$ ]] || fail "tag $1: a lower-case letter, then up to 9 letters or digits"
}

check_host() {
  [[ $1 =~ ^[a-z][a-z0-9]{0,9}$ ]] || fail "host $1: a lower-case letter, then up to 9 letters or digits"
}

namespaces_of() {
  ip netns list 2>/dev/null | awk '{print $1}' | grep -E "^$1-[a-z0-9]+$" || true
}

# Ends what still runs in a namespace, then removes it.
remove_namespace() {
  local name=$1 pids
  pids=$(ip netns pids "$name" 2>/dev/null || true)
  if [ -n "$pids" ]; then
    # shellcheck disable=SC2086 # one process id a word
    kill -KILL $pids 2>/dev/null || true
    local tries=0
    while [ -n "$(ip netns pids "$name" 2>/dev/null || true)" ] && [ $tries -lt 100 ]; do
      sleep 0.05
      tries=$((tries + 1))
    done
  fi
  ip netns delete "$name" 2>/dev/null || true
}

# The sockets and process ids of the tag's VDE switches and wires.
wires_of() { echo "/run/zybase-hosts-$1.wires"; }

down() {
  local tag=$1 name
  check_tag "$tag"
  for name in $(namespaces_of "$tag"); do
    [ "$name" = "$tag-net" ] || remove_namespace "$name"
  done
  [ -z "$(namespaces_of "$tag")" ] || remove_namespace "$tag-net"
  rm -rf "/run/zybase-hosts-$tag" "$(wires_of "$tag")"
}

# The host's number, from the list that up wrote.
host_number() {
  local tag=$1 host=$2 number
  number=$(grep -n -x -- "$host" "/run/zybase-hosts-$tag" 2>/dev/null | cut -d: -f1 | head -n 1)
  [ -n "$number" ] || fail "no host $host in $tag"
  echo "$number"
}

link_host() {
  local tag=$1 host=$2 number=$3
  ip -n "$tag-net" link add "p-$host" type veth peer name eth0 netns "$tag-$host"
  ip -n "$tag-net" link set "p-$host" master br0 up
  ip -n "$tag-$host" addr add "$subnet.$number/24" dev eth0
  ip -n "$tag-$host" link set eth0 up
}

# Waits, bounded, until the command succeeds.
await() {
  local what=$1 tries=0
  shift
  until "$@" >/dev/null 2>&1; do
    [ $tries -lt 100 ] || fail "$what did not come within 5 s"
    sleep 0.05
    tries=$((tries + 1))
  done
}

# A VDE switch in the namespace whose tap is the interface named: its socket folder is wires/NAME.
vde_switch_in() {
  local namespace=$1 tap=$2 wires=$3 name=$4
  command -v vde_switch >/dev/null && command -v wirefilter >/dev/null ||
    fail "delayed links need vde_switch and wirefilter (Debian: apt-get install vde2)"
  ip netns exec "$namespace" vde_switch --sock "$wires/$name" --tap "$tap" --daemon \
    --pidfile "$wires/$name.pid" </dev/null >/dev/null 2>&1 || fail "no VDE switch for $name"
  await "the switch of $name" test -S "$wires/$name/ctl"
  await "the tap of $name" ip -n "$namespace" link show "$tap"
}

# The host's eth0 on a switch of its own, wired with the delay to the switch on the bridge.
wire_host() {
  local tag=$1 host=$2 number=$3 delay=$4 wires
  wires=$(wires_of "$tag")
  if [ ! -d "$wires/hub" ]; then
    mkdir -p "$wires"
    vde_switch_in "$tag-net" hub0 "$wires" hub
    ip -n "$tag-net" link set hub0 master br0 up
  fi
  vde_switch_in "$tag-$host" eth0 "$wires" "$host"
  ip netns exec "$tag-net" wirefilter -v "$wires/$host:$wires/hub" -d "$delay" --daemon \
    --pidfile "$wires/$host.wire.pid" </dev/null >/dev/null 2>&1 || fail "no wire for $host"
  await "the wire of $host" test -s "$wires/$host.wire.pid"
  ip -n "$tag-$host" addr add "$subnet.$number/24" dev eth0
  ip -n "$tag-$host" link set eth0 up
}

refuse_wired() {
  [ ! -d "$(wires_of "$1")/$2" ] || fail "$2 is on a delayed wire: cut and mend take bridged hosts"
}

watch_owner() {
  local tag=$1 owner=$2
  # Detached and with no inherited output, so that the caller's $(...) does not wait for it.
  # shellcheck disable=SC2016 # the watcher expands its own arguments
  setsid bash -c 'while kill -0 "$1" 2>/dev/null && [ -e "$2" ]; do sleep 1; done
    [ -e "$2" ] && exec bash "$3" down "$4"' watcher "$owner" "/run/zybase-hosts-$tag" \
    "$script" "$tag" </dev/null >/dev/null 2>&1 &
}

up() {
  local tag=${1:-} owner="" hosts=() delay=0
  declare -A delays
  [ -n "$tag" ] || fail "up needs a tag"
  shift
  while [ $# -gt 0 ]; do
    case $1 in
      --owner) owner=${2:?--owner needs a process id}; shift ;;
      --delay)
        delay=${2:?--delay needs milliseconds}
        [[ $delay =~ ^[0-9]{1,4}$ ]] || fail "--delay $delay: whole milliseconds, below 10000"
        shift
        ;;
      -*) fail "unknown option $1" ;;
      *) check_host "$1"; hosts+=("$1"); delays[$1]=$delay ;;
    esac
    shift
  done
  check_tag "$tag"
  [ ${#hosts[@]} -gt 0 ] && [ ${#hosts[@]} -le 200 ] || fail "up needs 1 to 200 hosts"
  [ "$(id -u)" -eq 0 ] || fail "network namespaces need root"
  down "$tag"
  trap 'down "$tag"' EXIT
  mkdir -p /run
  printf '%s\n' "${hosts[@]}" >"/run/zybase-hosts-$tag"
  ip netns add "$tag-net"
  ip -n "$tag-net" link add br0 type bridge
  ip -n "$tag-net" link set br0 up
  local number=1 host
  for host in "${hosts[@]}"; do
    ip netns add "$tag-$host"
    ip -n "$tag-$host" link set lo up
    if [ "${delays[$host]}" -eq 0 ]; then
      link_host "$tag" "$host" "$number"
    else
      wire_host "$tag" "$host" "$number" "${delays[$host]}"
    fi
    number=$((number + 1))
  done
  trap - EXIT
  [ -z "$owner" ] || watch_owner "$tag" "$owner"
  printf 'export ZYBASE_HOSTS_TAG=%q\n' "$tag"
  number=1
  for host in "${hosts[@]}"; do
    printf 'export ZYBASE_HOST_%s=%s\n' "${host^^}" "$subnet.$number"
    number=$((number + 1))
  done
}

cut_host() {
  local tag=$1 host=$2
  host_number "$tag" "$host" >/dev/null
  refuse_wired "$tag" "$host"
  ip -n "$tag-net" link delete "p-$host"
}

mend_host() {
  local tag=$1 host=$2 number
  number=$(host_number "$tag" "$host")
  refuse_wired "$tag" "$host"
  ip -n "$tag-net" link delete "p-$host" 2>/dev/null || true
  link_host "$tag" "$host" "$number"
}

case ${1:-} in
  up) shift; up "$@" ;;
  down) [ $# -eq 2 ] || fail "usage: netns_hosts.sh down TAG"; down "$2" ;;
  cut) [ $# -eq 3 ] || fail "usage: netns_hosts.sh cut TAG HOST"; check_tag "$2"; cut_host "$2" "$3" ;;
  mend) [ $# -eq 3 ] || fail "usage: netns_hosts.sh mend TAG HOST"; check_tag "$2"; mend_host "$2" "$3" ;;
  address)
    [ $# -eq 3 ] || fail "usage: netns_hosts.sh address TAG HOST"
    check_tag "$2"
    echo "$subnet.$(host_number "$2" "$3")"
    ;;
  *) fail "usage: netns_hosts.sh up TAG HOST... [--delay MS HOST...] [--owner PID] | down TAG | cut TAG HOST | mend TAG HOST | address TAG HOST" ;;
esac
