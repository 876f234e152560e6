#!/usr/bin/env bash
# Installs the Debian packages the build, the demo and the tests need.
# Idempotent: asks apt only for what is missing, so a second run is quick.
set -euo pipefail

# Package names that differ between the Debian releases this runs on, chosen by /etc/os-release.
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
case $release in
  bookworm) clang_runtime=libclang-rt-14-dev ;;  # Debian 12
  trixie) clang_runtime=libclang-rt-19-dev ;;    # Debian 13
  *)
    echo "install-deps: Debian 12 (bookworm) and 13 (trixie) are supported; this is" \
      "'${release:-unknown}' (/etc/os-release)" >&2
    exit 1
    ;;
esac

packages=(
  # toolchain; MinGW-w64 (both architectures) and its zlib for the Windows clients, Wine to run
  # the 64-bit one and its tests, GoogleTest's sources to build for Windows
  build-essential dpkg-dev cmake ninja-build pkg-config git clang clang-format "$clang_runtime"
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev wine wine64 googletest
  # shipping the Windows clients: code signing (and a throw-away certificate in the tests), the
  # NSIS installer
  osslsigncode openssl nsis
  # libraries
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-webengine-dev qt6-translations-l10n libgl-dev libxcb1-dev libxcb-shape0-dev zlib1g-dev libpng-dev nlohmann-json3-dev libpsl-dev publicsuffix
  # the desktop's input methods for Chinese: IBus (its Qt 6 frontend comes with Qt) with Pinyin,
  # which the tests type through, and Fcitx 5's Qt 6 frontend
  ibus ibus-libpinyin fcitx5-frontend-qt6
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev python3
  # the differential test of the address reading runs Node's WHATWG URL class
  nodejs
  # virtual desktop for window tests and the headless demo
  xvfb xauth dbus-daemon dbus-bin xdg-utils openbox trayer xdotool x11-utils x11-xserver-utils imagemagick fonts-wqy-zenhei
  # checks of what a client installs: its desktop entry, AppStream data and AppArmor profile
  desktop-file-utils appstream apparmor
  # CPack looks at what it packs with file(1)
  file
)

# The benchmarks also measure a bare WebKitGTK window, and take PixiJS from the npm registry for
# their game page: `install-deps.sh --bench` adds both (npm only where no npm is installed).
for argument in "$@"; do
  case $argument in
    --bench)
      packages+=(libwebkit2gtk-4.1-dev)
      command -v npm >/dev/null || packages+=(npm)
      ;;
    *) echo "usage: install-deps.sh [--bench]" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages (${missing[*]}); run as root to install them" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# A dropped download from the archive is tried again rather than failing the whole install.
apt-get update -qq -o Acquire::Retries=3
apt-get install -y -qq -o Acquire::Retries=3 --no-install-recommends "${missing[@]}" >/dev/null
