#!/usr/bin/env bash
# Compares the built library's exported interface with abi/zybase.symbols and names every
# symbol that came or went. A symbol gone while the major version is still the list's breaks
# applications built against the list; one added, or a new major version, means the list
# must be regenerated (scripts/update_abi.sh), so that every change to the interface is made
# on purpose.
set -euo pipefail
source_dir=$1
lib=$2
major=$3
list=$source_dir/abi/zybase.symbols
[ -f "$list" ] || { echo "no committed list at abi/zybase.symbols"; exit 1; }
list_major=$(sed -nE 's/^# major ([0-9]+)$/\1/p' "$list")
now=$(bash "$source_dir/scripts/abi_symbols.sh" "$lib")
lost=$(LC_ALL=C comm -23 <(grep -v '^#' "$list" | LC_ALL=C sort -u) <(echo "$now"))
added=$(LC_ALL=C comm -13 <(grep -v '^#' "$list" | LC_ALL=C sort -u) <(echo "$now"))
status=0
if [ -n "$lost" ]; then
  if [ "$major" = "$list_major" ]; then
    echo "symbols gone while the major version stays $major (raise it, then regenerate):"
  else
    echo "symbols gone with the major version raised to $major (regenerate the list):"
  fi
  echo "$lost" | sed 's/^/  - /'
  status=1
fi
if [ -n "$added" ]; then
  echo "symbols added (regenerate the list with scripts/update_abi.sh):"
  echo "$added" | sed 's/^/  + /'
  status=1
fi
if [ "$status" -eq 0 ] && [ "$major" != "$list_major" ]; then
  echo "the list was made for major version $list_major, the library is $major: regenerate it"
  status=1
fi
[ "$status" -eq 0 ] && echo "interface: $(echo "$now" | wc -l) symbols, as committed"
exit "$status"
