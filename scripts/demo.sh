#!/usr/bin/env bash
# Installs what is missing, builds the launcher and runs it against the bundled demo site:
# on your display when there is one, otherwise on a virtual desktop, saving a screenshot.
# With --windows, the Windows client under Wine follows as a second act (scripts/demo-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

windows_act=false
for argument in "$@"; do
  case $argument in
    --windows) windows_act=true ;;
    *) echo "usage: demo.sh [--windows]" >&2; exit 2 ;;
  esac
done
if $windows_act; then
  "$0"
  exec scripts/demo-windows.sh
fi

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

launcher=build/release/microclient
scripts/demo-server.sh start
trap 'scripts/demo-server.sh stop' EXIT
# The web engine's sandbox cannot run as root; only this script turns it off, and only then.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi

if [ -n "${DISPLAY:-}" ]; then
  echo "Running $launcher on $DISPLAY; close it with its close mark."
  "$launcher"
  exit
fi

eval "$(scripts/virtual-desktop.sh start --tray)"
trap 'scripts/virtual-desktop.sh stop "$DISPLAY"; scripts/demo-server.sh stop' EXIT
alive() { [ -d "/proc/$1" ] && ! grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null; }
"$launcher" &
pid=$!
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^wd$' >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 4
import -window root build/demo-login.png
# Play through: log in on the login page, which hands over to the game.
x=$(( (1920 - 997) / 2 )) y=$(( (1080 - 595) / 2 ))
xdotool mousemove $((x + 716)) $((y + 318)) click 1 sleep 0.3 type --delay 30 player1
xdotool mousemove $((x + 716)) $((y + 358)) click 1 sleep 0.3 type --delay 30 secret
xdotool mousemove $((x + 716)) $((y + 432)) click 1
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^Quillmere$' >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 4
import -window root build/demo-game.png

# The tray icon sits at the right end of trayer's panel, at the bottom right of the screen; its
# menu quits through the game's own question.
xdotool mousemove 1908 1066 click 3
sleep 1.5
import -window root build/demo-tray-menu.png
xdotool mousemove 1858 1041 click 1
for _ in $(seq 50); do
  question=$(xdotool search --onlyvisible --name '^提示$' 2>/dev/null | head -n1) && [ -n "$question" ] && break
  sleep 0.1
done
sleep 0.5
import -window root build/demo-quit.png
xdotool windowactivate --sync "${question:-0}" key Return 2>/dev/null || true
status=0
for _ in $(seq 100); do
  alive "$pid" || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid" 2>/dev/null || true
  status=1
fi
wait "$pid" 2>/dev/null || status=$?
echo "No display here: the launcher ran on a virtual desktop."
echo "Login window: build/demo-login.png; the game after logging in: build/demo-game.png;"
echo "the tray menu: build/demo-tray-menu.png; the question on quitting: build/demo-quit.png."
echo "It quit through the tray menu with exit code $status."
