#!/usr/bin/env bash
# The Debian 13 suite, run inside a Debian 13 system (scripts/debian13.sh makes one and runs this
# there): installs what is missing, builds the optimised build with warnings as errors on Debian
# 13's compiler and Qt, and runs its tests: the unit tests, the tools' tests, the display suites
# and the publisher's project built as a Debian package, installed and run. Left to the Debian 12
# run of scripts/test.sh, to keep CI short: the sanitizer build, the Windows clients (the same
# MinGW-w64 cross build), the long soak, and the Windows publisher's project.
set -euo pipefail
cd "$(dirname "$0")/.."

. /etc/os-release
if [ "${VERSION_CODENAME:-}" != trixie ]; then
  echo "test-debian13: this is ${PRETTY_NAME:-not Debian 13}; run it through scripts/debian13.sh" >&2
  exit 1
fi

scripts/install-deps.sh
jobs=$(nproc)
echo "== Debian 13: $(g++ --version | head -1); Qt $(qtpaths6 --qt-version 2>/dev/null || echo '?') =="
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release --no-tests=error -j "$jobs" \
  -E '^(e2e-soak|shipping-publisher-project-windows)$'
