#!/usr/bin/env bash
# Fuzzing campaigns: each reader of outside bytes under libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer, starting from the committed seeds. New inputs go to a scratch
# corpus under build/fuzz/, anything that fails to build/fuzz/findings/.
#
# usage: scripts/fuzz.sh [SECONDS]   (each target's time, 180 unless given)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-180}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || { echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2; }

scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

# The fuzz targets as the build names them (tests/fuzz/CMakeLists.txt).
mapfile -t fuzzers < build/fuzz/tests/fuzz/fuzzers.txt
if [ "${#fuzzers[@]}" -eq 0 ]; then
  echo "build/fuzz/tests/fuzz/fuzzers.txt names no fuzz target" >&2
  exit 1
fi

mkdir -p build/fuzz/findings
status=0
for fuzzer in "${fuzzers[@]}"; do
  corpus=build/fuzz/corpus-$fuzzer
  mkdir -p "$corpus"
  echo "== $fuzzer, $seconds s =="
  if ! build/fuzz/tests/fuzz/$fuzzer -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="build/fuzz/findings/$fuzzer-" "$corpus" "tests/fuzz/corpus/$fuzzer" \
      2>"build/fuzz/$fuzzer.log"; then
    status=1
    echo "$fuzzer found a fault: see build/fuzz/findings/ and build/fuzz/$fuzzer.log"
  fi
  grep -E "^stat::(number_of_executed_units|peak_rss_mb)|^#[0-9]+.*DONE" "build/fuzz/$fuzzer.log" || true
done
exit "$status"
