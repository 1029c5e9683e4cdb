#!/usr/bin/env bash
# Regenerates abi/zybase.symbols from a built library (default build/plain/libzybase.so).
# Refuses when the new list loses a symbol of the committed one while the project's major
# version is still the list's: an application built against the old library would fail to
# load, so the major version must go up first (project() in CMakeLists.txt).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
lib=${1:-$root/build/plain/libzybase.so}
list=$root/abi/zybase.symbols
[ -f "$lib" ] || { echo "no library at $lib: build first" >&2; exit 1; }
major=$(sed -nE 's/^project\(zybase VERSION ([0-9]+)\..*/\1/p' "$root/CMakeLists.txt")
[ -n "$major" ] || { echo "cannot read the major version from CMakeLists.txt" >&2; exit 1; }
new=$(bash "$root/scripts/abi_symbols.sh" "$lib")
if [ -f "$list" ]; then
  old_major=$(sed -nE 's/^# major ([0-9]+)$/\1/p' "$list")
  lost=$(LC_ALL=C comm -23 <(grep -v '^#' "$list" | LC_ALL=C sort -u) <(echo "$new"))
  if [ -n "$lost" ] && [ "$major" = "$old_major" ]; then
    echo "these symbols would go away while the major version stays $major;" >&2
    echo "raise the major version in CMakeLists.txt first:" >&2
    echo "$lost" | sed 's/^/  - /' >&2
    exit 1
  fi
fi
{
  echo "# The exported interface of libzybase, checked by the test abi.symbols."
  echo "# Regenerate with scripts/update_abi.sh; a lost symbol needs a new major version."
  echo "# major $major"
  echo "$new"
} >"$list"
echo "abi/zybase.symbols: $(echo "$new" | wc -l) symbols, major $major"
