#!/usr/bin/env bash
# A throwaway certificate authority for tests that serve TLS: a CA and one server certificate
# signed by it, for the names given (IP addresses or host names, as subject alternative names).
#
#   test_ca.sh DIR NAME...
#
# Writes DIR/ca.crt (what a client's sslrootcert names), DIR/server.crt and DIR/server.key (what
# pg_cluster.sh --tls DIR serves). The CA's key is removed once the server certificate is signed,
# so nothing else can ever be signed by it. Keys stay private to the caller.
set -euo pipefail

fail() {
  echo "test_ca.sh: $*" >&2
  exit 1
}

[ $# -ge 2 ] || fail "usage: test_ca.sh DIR NAME..."
dir=$1
shift
command -v openssl >/dev/null || fail "openssl is not installed"
mkdir -p "$dir"
chmod 700 "$dir"
names=()
for name in "$@"; do
  if [[ $name =~ ^[0-9.]+$ || $name == *:* ]]; then names+=("IP:$name"); else names+=("DNS:$name"); fi
done
san=$(IFS=,; echo "${names[*]}")
(
  umask 077
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=zybase test CA" \
    -keyout "$dir/ca.key" -out "$dir/ca.crt" 2>/dev/null
  openssl req -newkey rsa:2048 -nodes -subj "/CN=$1" -keyout "$dir/server.key" \
    -out "$dir/server.csr" 2>/dev/null
  openssl x509 -req -in "$dir/server.csr" -CA "$dir/ca.crt" -CAkey "$dir/ca.key" \
    -CAcreateserial -days 2 -extfile <(printf 'subjectAltName=%s\n' "$san") \
    -out "$dir/server.crt" 2>/dev/null
) || fail "openssl could not make the certificates in $dir"
rm -f "$dir/ca.key" "$dir/server.csr" "$dir/ca.srl"
chmod 644 "$dir/ca.crt" "$dir/server.crt"
