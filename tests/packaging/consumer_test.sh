#!/usr/bin/env bash
# Builds a small application against zybase twice: from an installed copy through
# find_package, and from the source tree through add_subdirectory. Both must link and run.
set -euo pipefail
source_dir=$1
build_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
cmake -S "$source_dir/tests/packaging/consumer" -B "$work/installed" \
  -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/installed" >/dev/null
LD_LIBRARY_PATH="$work/prefix/lib:$work/prefix/lib64:${LD_LIBRARY_PATH:-}" "$work/installed/consumer"

cmake -S "$source_dir/tests/packaging/consumer" -B "$work/subproject" \
  -DZYBASE_SOURCE_DIR="$source_dir" >/dev/null
cmake --build "$work/subproject" -j 4 >/dev/null
"$work/subproject/consumer"
