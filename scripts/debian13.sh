#!/usr/bin/env bash
# Debian 13 beside Debian 12: makes a Debian 13 (trixie) system with debootstrap from the Debian
# archive (once, kept for later runs), puts a clean clone of this checkout's last commit in it,
# and runs a command there as root: by default the Debian 13 suite (scripts/test-debian13.sh).
#
# usage: scripts/debian13.sh [--keep] [COMMAND [ARGUMENT...]]   (run as root on Debian)
#   --keep                                   run in the clone (and build) of the last run
#   scripts/debian13.sh                      the Debian 13 suite
#   scripts/debian13.sh scripts/test.sh      the README's test command
#   scripts/debian13.sh scripts/demo.sh      the README's demo command (screenshots in the clone's
#                                            build/, copied back to build/debian13/)
# Exit code 3: this machine allows no mounts, so no Debian 13 system can run here.
# MICROCLIENT_DEBIAN13_ROOT names the system's folder (/var/tmp/microclient-debian13 by default).
# While a run lasts, the host's /dev is mounted inside it: remove the folder only when no run is
# going (rm --one-file-system keeps to the folder's own file system).
set -euo pipefail
cd "$(dirname "$0")/.."

keep=false
if [ "${1:-}" = --keep ]; then
  keep=true
  shift
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "debian13: debootstrap and chroot need root" >&2
  exit 1
fi
# A system of its own needs mounts; a machine (or container) that allows none cannot host it.
if ! unshare --mount true 2>/dev/null; then
  echo "debian13: this machine allows no mounts, which a Debian 13 system needs: not run" >&2
  exit 3
fi
root=${MICROCLIENT_DEBIAN13_ROOT:-/var/tmp/microclient-debian13}
mirror=http://deb.debian.org/debian

if [ ! -x "$root/usr/bin/apt-get" ]; then
  if ! command -v debootstrap >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
  fi
  echo "debian13: making a Debian 13 system in $root"
  # What an interrupted attempt left mounted goes before its folder does. Finding nothing is the
  # usual case, not a failure (grep's status would otherwise end the script under pipefail).
  unmount_partial() {
    findmnt -rn -o TARGET | { grep "^$root.partial/" || true; } | sort -r | xargs -r -d '\n' umount -l
    rm -rf --one-file-system "$root.partial"
  }
  unmount_partial
  # The archive is across the network: a dropped download is tried again, and a last failure
  # shows debootstrap's own log instead of ending the run without a word.
  made=false
  for attempt in 1 2 3; do
    if debootstrap --variant=minbase trixie "$root.partial" "$mirror" >"$root.log" 2>&1; then
      made=true
      break
    fi
    echo "debian13: debootstrap from $mirror failed (attempt $attempt of 3)" >&2
    tail -n 5 "$root.log" >&2
    unmount_partial
    if [ "$attempt" -lt 3 ]; then
      sleep $((attempt * 20))
    fi
  done
  if ! $made; then
    echo "debian13: no Debian 13 system could be made from $mirror; debootstrap's output: $root.log" >&2
    exit 1
  fi
  mv "$root.partial" "$root"
fi
# Security updates as a Debian 13 machine has them.
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror trixie main
deb $mirror trixie-updates main
deb http://deb.debian.org/debian-security trixie-security main
EOF
cp /etc/resolv.conf "$root/etc/resolv.conf"

# The kernel's file systems the build, the web engine and the virtual desktop need; unmounted
# again however the run ends.
mounted=()
unmount() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -l "${mounted[i]}" 2>/dev/null || true
  done
}
trap unmount EXIT
mount_into() { # TYPE-or-bind SOURCE TARGET
  mkdir -p "$root/$3"
  if [ "$1" = bind ]; then
    mount --bind "$2" "$root/$3"
  else
    mount -t "$1" "$2" "$root/$3"
  fi
  mounted+=("$root/$3")
}
mount_into proc proc proc
mount_into sysfs sys sys
mount_into bind /dev dev
mount_into devpts devpts dev/pts
mount_into tmpfs shm dev/shm
mount_into tmpfs tmp tmp

# A clean clone of what is committed, as a new user would have it.
if ! $keep || [ ! -d "$root/work/microclient" ]; then
  rm -rf "$root/work/microclient"
  mkdir -p "$root/work"
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git clone --quiet --no-hardlinks "$PWD" "$root/work/microclient"
  else
    # Sources without their history: copied as they are, without any build.
    mkdir "$root/work/microclient"
    tar -c --exclude=./build . | tar -x -C "$root/work/microclient"
  fi
fi

if [ $# -eq 0 ]; then
  set -- scripts/test-debian13.sh
fi
status=0
chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  /bin/bash -c 'cd /work/microclient && exec "$@"' debian13 "$@" || status=$?

# Screenshots and logs of the run, where the caller can look at them.
mkdir -p build/debian13
find "$root/work/microclient/build" -maxdepth 1 -name '*.png' -exec cp {} build/debian13/ \; 2>/dev/null || true
exit $status
