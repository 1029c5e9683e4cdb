#!/usr/bin/env bash
# Builds the library and runs the main job: the example program, which creates a database in
# the folder given (default: ./zybase-demo), writes slots and reads them back.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:-$PWD/zybase-demo}"
bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release \
  -DZYBASE_BUILD_TESTS=OFF -DZYBASE_BUILD_BENCHMARKS=OFF
cmake --build "$root/build/release" -j "$(nproc)"
"$root/build/release/examples/zybase_example" "$folder"
