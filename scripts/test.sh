#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: all of them on the optimised build,
# the unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer, then the Windows
# clients (MinGW-w64): the 64-bit one's tests under Wine, the 32-bit one built (and tested where
# this machine runs 32-bit programs). On Debian 12, last, the Debian 13 suite in a Debian 13 system
# made with debootstrap (scripts/debian13.sh).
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

# The Windows builds run the optimised build's tools (skin packer, pack tool) rather than their own.
host_tools="-DMICROCLIENT_HOST_TOOLS=$PWD/build/release"
echo "== Windows client, 64-bit (windows-x64, tests under Wine) =="
cmake --preset windows-x64 "$host_tools" >/dev/null
cmake --build --preset windows-x64 -j "$jobs"
ctest --preset windows-x64 --no-tests=error

echo "== Windows client, 32-bit (windows-x86) =="
cmake --preset windows-x86 "$host_tools" >/dev/null
cmake --build --preset windows-x86 -j "$jobs"
# Wine runs 32-bit programs only with its 32-bit side on a kernel that runs 32-bit programs.
if [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1; then
  ctest --preset windows-x86 --no-tests=error
else
  echo "windows-x86: built only; this machine runs no 32-bit Windows programs (Wine's 32-bit side)"
fi

# Debian 13 beside Debian 12: the same sources built and tested there, from a clean clone.
if [ "$(. /etc/os-release && echo "${VERSION_CODENAME:-}")" = bookworm ]; then
  echo "== Debian 13 (trixie, in a debootstrap system: scripts/debian13.sh) =="
  status=0
  scripts/debian13.sh || status=$?
  if [ "$status" -eq 3 ]; then
    echo "Debian 13: not run, this machine cannot host a Debian 13 system (see above)"
  elif [ "$status" -ne 0 ]; then
    exit "$status"
  fi
fi
