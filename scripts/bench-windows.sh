#!/usr/bin/env bash
# The Windows figures: both clients' sizes with the demo skin, the installer's size, the 64-bit
# client's start under Wine against a bare Win32 window under Wine (with Wine's HTML component off
# and loaded), and the GDI painter's first frame and hover repaint of the login window. Prints them and writes them as
# the last section of docs/benchmarks.md.
#
# usage: scripts/bench-windows.sh [RUNS]   (RUNS of each program, 5 unless given)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-5}
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "usage: scripts/bench-windows.sh [RUNS]" >&2; exit 2; }

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target microclient-pack microclient-skinpack
for preset in windows-x86 windows-x64; do
  cmake --preset "$preset" -DMICROCLIENT_HOST_TOOLS="$PWD/build/release" >/dev/null
done
cmake --build --preset windows-x86 --target microclient
cmake --build --preset windows-x64 --target microclient bench-bare-win32-window bench-win32-paint
(cd build/windows-x64 && cpack -G NSIS >/dev/null)
installer=$(ls build/windows-x64/microclient-*-win64.exe)

python3 bench/measure-windows-startup.py build/windows-x64/microclient.exe \
  build/windows-x64/bench/windows/bench-bare-win32-window.exe "$runs" \
  --x86 build/windows-x86/microclient.exe --installer "$installer" \
  --html --paint build/windows-x64/bench/windows/bench-win32-paint.exe skin \
  --markdown docs/benchmarks.md
echo "Written: docs/benchmarks.md (its Windows section)"
