#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: all of them on the optimised build,
# the unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)

echo "== sanitizer build (dev) =="
cmake --preset dev >/dev/null
cmake --build --preset dev --target unit-tests -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --preset dev -L unit --no-tests=error -j "$jobs"

echo "== optimised build (release) =="
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
cmake --build --preset release --target format-check
ctest --preset release --no-tests=error -j "$jobs"
