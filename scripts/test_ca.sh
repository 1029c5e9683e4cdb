#!/usr/bin/env bash
# A throwaway certificate authority for tests that serve TLS: a CA and one server certificate
# signed by it, for the names given (IP addresses or host names, as subject alternative names).
#
#   test_ca.sh DIR NAME... [--other NAME...]
#
# Writes DIR/ca.crt (what a client's sslrootcert names), DIR/server.crt and DIR/server.key (what
# pg_cluster.sh --tls DIR serves). With --other, DIR/other.crt and DIR/other.key too: a second
# server certificate from the same CA, for the names after it (a server that a client must
# refuse, since it is not the one the client asked for). The CA's key is removed once the
# certificates are signed, so nothing else can ever be signed by it. Keys stay private to the
# caller.
set -euo pipefail

fail() {
  echo "test_ca.sh: $*" >&2
  exit 1
}

# The subject alternative names of the names given.
alternative_names() {
  local name names=()
  for name in "$@"; do
    if [[ $name =~ ^[0-9.]+$ || $name == *:* ]]; then names+=("IP:$name"); else names+=("DNS:$name"); fi
  done
  (IFS=,; echo "${names[*]}")
}

# Writes DIR/STEM.crt and DIR/STEM.key, a certificate for the names signed by the CA.
sign() {
  local stem=$1
  shift
  openssl req -newkey rsa:2048 -nodes -subj "/CN=$1" -keyout "$dir/$stem.key" \
    -out "$dir/$stem.csr" 2>/dev/null &&
    openssl x509 -req -in "$dir/$stem.csr" -CA "$dir/ca.crt" -CAkey "$dir/ca.key" \
      -CAcreateserial -days 2 -extfile <(printf 'subjectAltName=%s\n' "$(alternative_names "$@")") \
      -out "$dir/$stem.crt" 2>/dev/null &&
    rm -f "$dir/$stem.csr"
}

[ $# -ge 2 ] || fail "usage: test_ca.sh DIR NAME... [--other NAME...]"
dir=$1
shift
names=()
while [ $# -gt 0 ] && [ "$1" != --other ]; do names+=("$1"); shift; done
[ ${#names[@]} -gt 0 ] || fail "no name for the server certificate"
others=()
if [ $# -gt 0 ]; then
  shift
  [ $# -gt 0 ] || fail "--other needs a name"
  others=("$@")
fi
command -v openssl >/dev/null || fail "openssl is not installed"
mkdir -p "$dir"
chmod 700 "$dir"
(
  umask 077
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=zybase test CA" \
    -keyout "$dir/ca.key" -out "$dir/ca.crt" 2>/dev/null &&
    sign server "${names[@]}" &&
    { [ ${#others[@]} -eq 0 ] || sign other "${others[@]}"; }
) || fail "openssl could not make the certificates in $dir"
rm -f "$dir/ca.key" "$dir/ca.srl"
chmod 644 "$dir"/*.crt
