#!/usr/bin/env bash
# A virtual X desktop for window tests and the headless demo: Xvfb (1920x1080x24, no TCP),
# openbox as window manager and, with --tray, trayer as system-tray host.
#
#   eval "$(scripts/virtual-desktop.sh start [--tray])"   # sets DISPLAY to the new desktop
#   scripts/virtual-desktop.sh stop [:N]                  # ends it (default: $DISPLAY)
set -euo pipefail

state=${XDG_RUNTIME_DIR:-/tmp}

usage() {
  echo "usage: virtual-desktop.sh start [--tray] | stop [:N]" >&2
  exit 2
}

fail() {
  echo "virtual-desktop: $*" >&2
  exit 1
}

# Polls a command for up to ten seconds.
wait_until() {
  for _ in $(seq 100); do
    if "$@" >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Running, and not merely a zombie waiting for whoever adopted it to collect it.
alive() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# The pid in a file only counts while it still names the program we started: pids get reused.
recorded_pid() {
  local file=$1 program=$2 pid
  pid=$(cat "$file" 2>/dev/null) || return 1
  [[ $pid =~ ^[0-9]+$ ]] || return 1
  [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$program" ] || return 1
  echo "$pid"
}

end_process() {
  local pid=$1
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do
    alive "$pid" || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
}

stop_desktop() {
  local dir=$1 pid
  for program in trayer openbox dbus-daemon Xvfb; do
    if pid=$(recorded_pid "$dir/$program.pid" "$program"); then
      end_process "$pid"
    fi
  done
  rm -rf "$dir"
}

# Starts a program of the desktop in DIR that writes one line to descriptor 3 once it is ready;
# the line lands in DIR/FILE. Without it the desktop is taken down and the script fails.
# usage: start_for_line DIR NAME FILE COMMAND...
start_for_line() {
  local dir=$1 name=$2 file=$3 pid reason
  shift 3
  setsid "$@" 3>"$dir/$file" </dev/null >"$dir/$name.log" 2>&1 &
  pid=$!
  echo "$pid" >"$dir/$name.pid"
  wait_until eval "grep -q . '$dir/$file' || ! alive $pid" || true
  if ! grep -q . "$dir/$file"; then
    reason=$(tail -n 3 "$dir/$name.log" 2>/dev/null || true)
    stop_desktop "$dir"
    fail "$name did not start: ${reason:-no output}"
  fi
}

window_manager_ready() {
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"
}

tray_ready() {
  python3 - <<'PY'
import ctypes, ctypes.util, os, sys
x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XGetSelectionOwner.restype = ctypes.c_ulong
x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(os.environ["DISPLAY"].encode())
if not display:
    sys.exit(1)
owner = x11.XGetSelectionOwner(display, x11.XInternAtom(display, b"_NET_SYSTEM_TRAY_S0", 0))
x11.XCloseDisplay(display)
sys.exit(0 if owner else 1)
PY
}

start() {
  local tray=no
  while [ $# -gt 0 ]; do
    case $1 in
      --tray) tray=yes ;;
      *) usage ;;
    esac
    shift
  done
  for program in Xvfb dbus-daemon openbox xdpyinfo xprop python3; do
    command -v "$program" >/dev/null || fail "$program is not installed (scripts/install-deps.sh installs it)"
  done
  if [ $tray = yes ]; then
    command -v trayer >/dev/null || fail "trayer is not installed (scripts/install-deps.sh installs it)"
  fi
  [ -d "$state" ] || fail "folder $state for the desktop's pid files does not exist"

  local dir number reason
  dir=$(mktemp -d "$state/microclient-desktop.XXXXXX")
  trap 'stop_desktop "$dir"' ERR

  # Xvfb picks a free display number itself and writes it to descriptor 3 once it accepts clients.
  start_for_line "$dir" Xvfb display Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset
  number=$(head -n 1 "$dir/display")
  export DISPLAY=:$number
  # A desktop that ended without stop leaves its folder behind; this display number is ours now.
  rm -rf "$state/microclient-desktop-$number"
  mv "$dir" "$state/microclient-desktop-$number"
  dir=$state/microclient-desktop-$number
  if ! wait_until xdpyinfo; then
    reason=$(tail -n 3 "$dir/Xvfb.log" 2>/dev/null || true)
    stop_desktop "$dir"
    fail "display $DISPLAY does not answer: ${reason:-no output}"
  fi

  # Every desktop session has a bus; without one Qt's accessibility bridge can wait forever for a
  # connection.
  start_for_line "$dir" dbus-daemon bus dbus-daemon --session --nofork --nopidfile --print-address=3
  export DBUS_SESSION_BUS_ADDRESS
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$dir/bus")

  setsid openbox --sm-disable </dev/null >"$dir/openbox.log" 2>&1 &
  echo $! >"$dir/openbox.pid"
  if ! wait_until window_manager_ready; then
    reason=$(tail -n 3 "$dir/openbox.log" 2>/dev/null || true)
    stop_desktop "$dir"
    fail "openbox did not take over $DISPLAY: ${reason:-no output}"
  fi

  if [ $tray = yes ]; then
    setsid trayer --edge bottom --align right --widthtype request --height 28 --SetDockType true \
      --SetPartialStrut true --transparent false --tint 0x203060 </dev/null >"$dir/trayer.log" 2>&1 &
    echo $! >"$dir/trayer.pid"
    if ! wait_until tray_ready; then
      reason=$(tail -n 3 "$dir/trayer.log" 2>/dev/null || true)
      stop_desktop "$dir"
      fail "trayer did not become the tray host of $DISPLAY: ${reason:-no output}"
    fi
  fi
  trap - ERR
  echo "export DISPLAY=$DISPLAY"
  printf 'export DBUS_SESSION_BUS_ADDRESS=%q\n' "$DBUS_SESSION_BUS_ADDRESS"
}

stop() {
  [ $# -le 1 ] || usage
  local display=${1:-${DISPLAY:-}}
  [[ $display =~ ^:([0-9]+)(\.[0-9]+)?$ ]] || fail "'$display' is not a local display such as :1"
  local dir=$state/microclient-desktop-${BASH_REMATCH[1]}
  if ! [ -d "$dir" ]; then
    echo "virtual-desktop: no desktop of ours on $display" >&2
    return 0
  fi
  stop_desktop "$dir"
}

[ $# -ge 1 ] || usage
command=$1
shift
case $command in
  start) start "$@" ;;
  stop) stop "$@" ;;
  *) usage ;;
esac
