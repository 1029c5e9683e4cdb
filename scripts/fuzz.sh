#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each for SECONDS (default 60), two at a time, starting from its seed inputs in
# fuzz/corpus/<target>/. Inputs the run finds go to a scratch corpus, never into the repo.
# Fails when a target crashes, leaks, hangs, breaks one of its properties or prints a message
# of the library (the targets silence its sink); the input that did it is kept in
# build/fuzz/artifacts/ (add it to the target's corpus with the mend).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${ZYBASE_FUZZ_JOBS:-2}
bash scripts/deps.sh fuzz

build=build/fuzz
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZYBASE_BUILD_FUZZERS=ON \
  -DZYBASE_BUILD_TESTS=OFF -DZYBASE_BUILD_BENCHMARKS=OFF -DZYBASE_BUILD_TOOLS=OFF \
  -DZYBASE_WARNINGS_AS_ERRORS="${ZYBASE_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
cmake --build "$build" -j "$(nproc)"

read -r -a targets <<<"$(tr ';' ' ' <"$build/fuzz/targets.txt")"
mkdir -p "$build/artifacts" "$build/logs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_target() {
  local target=$1
  local corpus=$build/corpus/$target
  mkdir -p "$corpus"
  "$build/fuzz/fuzz_$target" "$corpus" "$PWD/fuzz/corpus/$target" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target-" >"$build/logs/$target.log" 2>&1
}

failed=()
running=0
declare -A pids
for target in "${targets[@]}"; do
  run_target "$target" &
  pids[$target]=$!
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
for target in "${targets[@]}"; do
  wait "${pids[$target]}" || failed+=("$target")
done

# The targets silence the library's message sink: a message printed per input slows a run
# down to the speed of its log. The library's messages are these three texts.
messages=("GetListValuesIntoArray FAILED" "Could not instantiate New Name cross reference"
  "The specified product name is invalid")
for target in "${targets[@]}"; do
  runs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$build/logs/$target.log")
  printf '%-18s %10s executions\n' "$target" "${runs:-?}"
  for message in "${messages[@]}"; do
    if grep -qF "$message" "$build/logs/$target.log"; then
      echo "$target printed the library's message \"$message\": its sink is not silenced"
      failed+=("$target")
      break
    fi
  done
done
if [ ${#failed[@]} -ne 0 ]; then
  for target in "${failed[@]}"; do
    echo "---- $target failed; the end of its log ($build/logs/$target.log):"
    tail -n 40 "$build/logs/$target.log"
  done
  exit 1
fi
echo "fuzzing: every target ran ${seconds}s without a fault"
