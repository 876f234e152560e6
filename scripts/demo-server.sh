#!/usr/bin/env bash
# Runs the demo publisher site in the background on 127.0.0.1.
# usage: demo-server.sh start|stop|status [PORT]   (PORT defaults to the one in demo/port)
# start and stop are idempotent; status exits 0 while the site runs and 3 when it does not.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  echo "usage: demo-server.sh start|stop|status [PORT]" >&2
  exit 2
}

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  usage
fi
command=$1
port=${2:-$(python3 "$root/demo/serve.py" --print-port)}
if ! [[ $port =~ ^[0-9]{1,5}$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  echo "demo-server: port '$port' is not a number from 1 to 65535" >&2
  exit 2
fi

state=${XDG_RUNTIME_DIR:-/tmp}
pidfile=$state/microclient-demo-$port.pid
requests=$state/microclient-demo-$port.log
errors=$state/microclient-demo-$port.err
url=http://127.0.0.1:$port/

# Running, and not merely a zombie waiting for whoever adopted it to collect it.
alive() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# The pid in the file only counts while it still names our server: pids get reused.
server_pid() {
  local pid
  pid=$(cat "$pidfile" 2>/dev/null) || return 1
  [[ $pid =~ ^[0-9]+$ ]] || return 1
  tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q "demo/serve.py --port $port " || return 1
  echo "$pid"
}

start() {
  local pid
  if pid=$(server_pid); then
    echo "demo-server: already running at $url (pid $pid)"
    return 0
  fi
  if ! [ -d "$state" ]; then
    echo "demo-server: folder $state for the pid file does not exist" >&2
    return 1
  fi
  if python3 - "$port" <<'PY'
import socket, sys
with socket.socket() as probe:
    sys.exit(0 if probe.connect_ex(("127.0.0.1", int(sys.argv[1]))) == 0 else 1)
PY
  then
    echo "demo-server: port $port is already in use by another program" >&2
    return 1
  fi
  rm -f "$pidfile"
  setsid python3 "$root/demo/serve.py" --port "$port" --log "$requests" \
    </dev/null >/dev/null 2>"$errors" &
  pid=$!
  echo "$pid" >"$pidfile"
  # Ready once the home page answers; give up when the server ends or after ten seconds.
  if ! python3 - "$pid" "$url" <<'PY'
import sys, time, urllib.request
pid, url = int(sys.argv[1]), sys.argv[2]
opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
deadline = time.monotonic() + 10
while time.monotonic() < deadline:
    try:
        with open(f"/proc/{pid}/stat") as stat:
            if stat.read().rsplit(")", 1)[1].split()[0] == "Z":
                sys.exit(1)
    except FileNotFoundError:
        sys.exit(1)
    try:
        with opener.open(url, timeout=1) as reply:
            sys.exit(0 if reply.status == 200 else 1)
    except OSError:
        time.sleep(0.1)
sys.exit(1)
PY
  then
    local reason
    reason=$(cat "$errors" 2>/dev/null || true)
    echo "demo-server: the site did not start at $url${reason:+: $reason}" >&2
    kill "$pid" 2>/dev/null || true
    rm -f "$pidfile"
    return 1
  fi
  echo "demo-server: running at $url (pid $pid, requests logged to $requests)"
}

stop() {
  local pid
  if ! pid=$(server_pid); then
    rm -f "$pidfile"
    echo "demo-server: not running on port $port"
    return 0
  fi
  kill "$pid"
  for _ in $(seq 50); do
    alive "$pid" || break
    sleep 0.1
  done
  if alive "$pid"; then
    kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -f "$pidfile"
  echo "demo-server: stopped (pid $pid)"
}

status() {
  local pid
  if pid=$(server_pid); then
    echo "demo-server: running at $url (pid $pid, requests logged to $requests)"
    return 0
  fi
  echo "demo-server: not running on port $port"
  return 3
}

case $command in
  start) start ;;
  stop) stop ;;
  status) status ;;
  *) usage ;;
esac
