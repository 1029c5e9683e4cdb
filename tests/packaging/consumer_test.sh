#!/usr/bin/env bash
# Installs zybase and checks what an application meets: exactly the public headers listed in
# cmake/public_headers.txt; a program built against the installed copy through find_package and
# through pkg-config, and against the source tree through add_subdirectory; an installed zyobx
# that runs without help from the environment.
set -euo pipefail
source_dir=$1
build_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

expected=$(grep -v '^#' "$source_dir/cmake/public_headers.txt" | sort)
installed=$(cd "$prefix/include/zybase" && find . -type f | sed 's|^\./||' | sort)
if [ "$expected" != "$installed" ]; then
  echo "installed headers differ from cmake/public_headers.txt:"
  diff <(echo "$expected") <(echo "$installed") || true
  exit 1
fi

libdir=$(dirname "$(find "$prefix" -name 'libzybase.so' | head -n 1)")
run() { LD_LIBRARY_PATH="$libdir:${LD_LIBRARY_PATH:-}" "$@"; }

cmake -S "$source_dir/tests/packaging/consumer" -B "$work/installed" \
  -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/installed" >/dev/null
run "$work/installed/consumer"

flags=$(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs zybase)
# shellcheck disable=SC2086
c++ -o "$work/pkgconfig-consumer" "$source_dir/tests/packaging/consumer/main.cpp" \
  "$source_dir/tests/packaging/consumer/spelling.cpp" $flags
run "$work/pkgconfig-consumer"

env -u LD_LIBRARY_PATH "$prefix/bin/zyobx" --version

cmake -S "$source_dir/tests/packaging/consumer" -B "$work/subproject" \
  -DZYBASE_SOURCE_DIR="$source_dir" >/dev/null
cmake --build "$work/subproject" -j 4 >/dev/null
"$work/subproject/consumer"
