#!/usr/bin/env bash
# Runs the README's examples as a reader runs them: every line of its ```sh blocks, in order
# and as written, in a folder where the demo was just built (zyobx demo zybase-demo), with the
# built zyobx first on PATH. Each line must exit 0, or with the code its "# exit N" comment
# names. Where Graphviz is not installed, a stand-in dot takes a DOT digraph and nothing else.
set -uo pipefail
readme=$(realpath "$1")
zyobx=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
if ! command -v dot >/dev/null; then
  printf '#!/bin/sh\nhead -n 1 | grep -q "^digraph " && cat >/dev/null && echo "<svg/>"\n' \
    >"$work/bin/dot"
  chmod +x "$work/bin/dot"
fi
PATH="$(dirname "$zyobx"):$work/bin:$PATH"
export PATH
export ZY_SYSTEM_CACHE_DIR="$work/cache"
unset ZYBASE_WAIT
cd "$work" || exit 1
if ! zyobx demo zybase-demo >/dev/null; then
  echo "zyobx demo zybase-demo failed"
  exit 1
fi

# The lines of the sh blocks, comments and blank lines left out.
lines=$(awk '/^```sh$/ { inside = 1; next } /^```/ { inside = 0 } inside' "$readme" |
  grep -v -e '^#' -e '^[[:space:]]*$')
if [ -z "$lines" ]; then
  echo "README.md holds no sh block"
  exit 1
fi

failed=0
while IFS= read -r line; do
  expected=0
  if [[ $line =~ \#\ exit\ ([0-9]+) ]]; then expected=${BASH_REMATCH[1]}; fi
  bash -o pipefail -c "$line" >/dev/null 2>"$work/err" </dev/null
  code=$?
  if [ "$code" != "$expected" ]; then
    echo "exit $code, not $expected: $line"
    sed 's/^/  /' "$work/err"
    failed=1
  fi
done <<<"$lines"
exit $failed
