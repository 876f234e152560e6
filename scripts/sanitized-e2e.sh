#!/usr/bin/env bash
# The display tests against a launcher built with AddressSanitizer and UndefinedBehaviorSanitizer.
# Sanitizer reports go to files and are sorted afterwards: faults and leaks in our code fail the
# run; those that lie wholly in the web engine, Qt or system libraries are listed apart.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)" --target microclient microclient-noconfig microclient-nolinks \
  microclient-brokenskin

reports=$(mktemp -d /tmp/microclient-sanitizers.XXXXXX)
# The engine deletes some of its own objects through a base of another size (a fault inside
# Chromium, not here); reported as an error it would end every run at its first page.
export ASAN_OPTIONS="detect_leaks=1:log_path=$reports/asan:exitcode=0:new_delete_type_mismatch=0"
export UBSAN_OPTIONS="print_stacktrace=1:log_path=$reports/ubsan"
export E2E_TIME_SCALE=3
status=0
ctest --preset dev -L display --no-tests=error || status=$?
python3 scripts/sort-sanitizer-reports.py "$reports" || status=$?
exit "$status"
