#!/usr/bin/env bash
# Installs zybase and checks what an application meets: exactly the public headers listed in
# cmake/public_headers.txt, <zybase/zybase.h> found with the one include folder of the prefix;
# a program built against the installed copy through find_package and through pkg-config
# (which adds no -std flag, so a C++20 program stays C++20), and against the source tree
# through add_subdirectory; the README's programs in examples/ configured on their own against
# the installed copy; an installed zyobx that runs without help from the environment, with its
# manual page and bash completion where man and bash-completion look.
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
case " $flags " in
  *" -std="*) echo "the pkg-config file forces a language standard: $flags"; exit 1 ;;
esac
# shellcheck disable=SC2086
c++ -std=c++20 -o "$work/pkgconfig-consumer" "$source_dir/tests/packaging/consumer/main.cpp" \
  "$source_dir/tests/packaging/consumer/spelling.cpp" $flags
run "$work/pkgconfig-consumer"

# <zybase/zybase.h> with the prefix's include folder and no other.
c++ -std=c++17 -c -o "$work/spelling.o" "$source_dir/tests/packaging/consumer/spelling.cpp" \
  -I"$prefix/include"

cmake -S "$source_dir/examples" -B "$work/examples" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/examples" >/dev/null
run "$work/examples/zybase_example" "$work/example-run" >/dev/null
run "$work/examples/zybase_first_template" "$work/example-run" >/dev/null

for file in share/man/man1/zyobx.1 share/bash-completion/completions/zyobx; do
  [ -f "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done

env -u LD_LIBRARY_PATH "$prefix/bin/zyobx" --version

cmake -S "$source_dir/tests/packaging/consumer" -B "$work/subproject" \
  -DZYBASE_SOURCE_DIR="$source_dir" >/dev/null
cmake --build "$work/subproject" -j 4 >/dev/null
"$work/subproject/consumer"
