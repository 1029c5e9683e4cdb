#!/usr/bin/env bash
# Builds the library and its command-line tool zyobx, then runs the main job: `zyobx demo`,
# which builds a sample equipment database in the folder given (default: ./zybase-demo) and
# prints it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:-$PWD/zybase-demo}"
bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release \
  -DZYBASE_BUILD_TESTS=OFF -DZYBASE_BUILD_BENCHMARKS=OFF
cmake --build "$root/build/release" -j "$(nproc)"
mkdir -p "$folder"
"$root/build/release/tools/zyobx" demo "$folder"
