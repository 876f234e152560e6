#!/usr/bin/env bash
# The Windows client's act of the demo: builds the 64-bit client (MinGW-w64) and runs it under Wine
# against the demo site, on your display or on a virtual desktop, saving screenshots of its login
# window and of its game window after the hand-over. Debian's Wine has no HTML engine: the windows
# show, the pages in them do not; the hand-over is the browser control's own navigation to the
# game's address (a copy of the client whose login entry is that address).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target microclient-pack microclient-skinpack
cmake --preset windows-x64 "-DMICROCLIENT_HOST_TOOLS=$PWD/build/release" >/dev/null
cmake --build --preset windows-x64 -j "$(nproc)" --target microclient

client=build/windows-x64/microclient.exe
game_client=build/windows-x64/microclient-demo-game.exe
cp "$client" "$game_client"
site=http://127.0.0.1:$(python3 demo/serve.py --print-port)
build/release/tools/microclient-pack links set "$game_client" \
  "$site/game/play.html?client=1|$site/service.htm"

export WINEPREFIX=$PWD/build/windows-x64/wine-prefix-demo WINELOADER=/usr/lib/wine/wine64
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
wine=/usr/lib/wine/wine64
scripts/demo-server.sh start
cleanup() { wineserver -k 2>/dev/null || true; scripts/demo-server.sh stop; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  eval "$(scripts/virtual-desktop.sh start)"
  trap 'cleanup; scripts/virtual-desktop.sh stop "$DISPLAY"' EXIT
fi
"$wine" wineboot --init >/dev/null 2>&1

wait_for_window() {
  for _ in $(seq 300); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "demo-windows: no window '$1' appeared" >&2
  return 1
}

"$wine" "$client" &
wait_for_window '^wd$'
sleep 2
import -window root build/demo-windows-login.png
wineserver -k
wait || true

"$wine" "$game_client" &
wait_for_window '^Quillmere$'
sleep 2
import -window root build/demo-windows-game.png
wineserver -k
wait || true
echo "The Windows client ran under Wine: its login window is build/demo-windows-login.png, its"
echo "game window after the hand-over build/demo-windows-game.png (no page shows: Wine here has"
echo "no HTML engine)."
