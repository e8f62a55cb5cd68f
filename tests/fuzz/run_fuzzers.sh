#!/usr/bin/env bash
# Runs every fuzzer of the fuzz build at once, each for SECONDS on its corpus in tests/fuzz/corpus
# (read only: what a fuzzer finds goes into a folder of the build), and fails when one of them
# finds a crash, a leak or a timeout; what it found is kept in the build folder and named.
#   run_fuzzers.sh BUILD_FOLDER SECONDS
set -u
build=$1
seconds=$2
corpus=$(cd "$(dirname "$0")" && pwd)/corpus
# Each corpus folder belongs to the fuzzer of its name (tests/fuzz/fuzz_targets.cmake).
declare -A corpus_of=()
for folder in "$corpus"/*/; do
  name=$(basename "$folder")
  corpus_of[${name}_fuzz]=$name
done
pids=()
trap 'kill "${pids[@]}" 2> /dev/null' EXIT
for fuzzer in "${!corpus_of[@]}"; do
  work=$build/fuzz-runs/$fuzzer
  rm -rf "$work"
  mkdir -p "$work/found" "$work/artifacts"
  "$build/tests/fuzz/$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
    "$work/found" "$corpus/${corpus_of[$fuzzer]}" > "$work/log" 2>&1 &
  pids+=($!)
done
failures=0
# A fuzzer that ends early has found something: its artifact and its log say what.
wait "${pids[@]}"
pids=()
for fuzzer in "${!corpus_of[@]}"; do
  work=$build/fuzz-runs/$fuzzer
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log" | grep -o '[0-9]*$')
  if compgen -G "$work/artifacts/*" > /dev/null || ! grep -q 'Done [0-9]* runs' "$work/log"; then
    echo "FAIL: $fuzzer found a fault; input(s): $(ls "$work"/artifacts/* 2> /dev/null | tr '\n' ' ')"
    grep -A 30 -m 1 -E '==ERROR|ERROR: libFuzzer|deadly signal|runtime error' "$work/log" | head -40
    failures=$((failures + 1))
  else
    echo "ok: $fuzzer: ${runs:-?} inputs in ${seconds} s, no fault"
  fi
done
((failures == 0)) || exit 1
