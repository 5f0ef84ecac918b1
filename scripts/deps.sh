#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs with apt-get the Debian packages that the named groups need, and only when some are
# missing: with everything present it touches neither the package lists nor the network.
set -euo pipefail

declare -A groups=(
  [build]="g++ cmake make pkg-config"
  [test]="libgtest-dev nettle-dev libssl-dev"
  # xvfb: the window's scenarios replayed on X11 as well, where Qt's boxes bind keys that the
  # offscreen platform leaves unbound.
  [gui]="qt6-base-dev qt6-qpa-plugins libqt6svg6 libgl-dev fonts-dejavu-core fonts-dejavu-extra fonts-symbola xvfb"
  [bench]="libbenchmark-dev nettle-dev libgcrypt20-dev libssl-dev libcrypto++-dev libbotan-2-dev"
  [fuzz]="clang libclang-rt-14-dev"
  [clang]="clang"
  [screenshot]="xvfb xauth imagemagick openbox xdotool x11-utils"
  [package]="dpkg-dev file lintian desktop-file-utils appstream man-db bash-completion"
  # ImageMagick's SVG reader (librsvg) is in the -extra codecs, for scripts/make-icon.sh.
  [icon]="imagemagick libmagickcore-6.q16-6-extra"
  # The web page: Debian's emscripten (its optimizer loads Debian's node modules) and the browsers
  # the page's tests drive: chromium, firefox-esr, and WebKit through its WebDriver, whose browser
  # needs a display (Xvfb); npm comes with Node.js, or from the npm group where it does not.
  [web]="emscripten node-acorn binaryen"
  [web-test]="chromium firefox-esr webkit2gtk-driver xvfb xauth fonts-dejavu-core"
  [npm]="npm"
  # What a screen reader learns of the Qt window (scripts/qt-accessibility.sh): AT-SPI from Python.
  [accessibility]="python3-pyatspi at-spi2-core dbus-daemon"
  [windows]="mingw-w64 g++-mingw-w64-x86-64-posix googletest wine wine64 fonts-wine xvfb xauth xdotool xclip openbox imagemagick file nsis"
)

missing=()
for group in "$@"; do
  [[ -v "groups[$group]" ]] || { echo "deps.sh: unknown group '$group'" >&2; exit 2; }
  for package in ${groups[$group]}; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  echo "deps.sh: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi

# Another installation may hold the package manager's locks meanwhile: the system's automatic
# updates (which run on a fresh machine first of all) or a second `make` in another terminal. It
# is waited for, up to this many seconds, as long as a system update may take.
lock_wait=${VELORNA_APT_LOCK_WAIT:-600}
if ! [[ $lock_wait =~ ^[0-9]+$ ]]; then
  echo "deps.sh: VELORNA_APT_LOCK_WAIT must be a number of seconds, not '$lock_wait'" >&2
  exit 2
fi
if ((lock_wait >= 120 && lock_wait % 60 == 0)); then
  lock_wait_shown="$((lock_wait / 60)) minutes"
else
  lock_wait_shown="$lock_wait seconds"
fi
deadline=$((SECONDS + lock_wait))
told_waiting=false
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

# Who holds the lock that apt-get could not get, from its error (in the C locale): "process N
# (NAME) holds FILE", or less where apt-get cannot tell.
lock_holder() {
  local line file
  line=$(grep -m 1 '^E: Could not get lock ' "$errors")
  file=${line#E: Could not get lock }
  file=${file%%. *}
  if [[ $line =~ "It is held by process "([0-9]+)" ("(.*)")" ]]; then
    echo "process ${BASH_REMATCH[1]} (${BASH_REMATCH[2]}) holds $file"
  else
    echo "another process holds $file"
  fi
}

# apt-get's output without what it says while it waits for a lock: "Waiting for cache lock" every
# second, and the "Reading package lists..." of a try that found the lock held and said nothing
# else.
without_lock_noise() {
  awk '/^Waiting for cache lock: / { next }
       !started && /^Reading package lists/ { held = held $0 "\n"; next }
       { if (!started) printf "%s", held; started = 1; print; fflush() }'
}

# apt-get with its arguments, waiting for the locks until the deadline. apt-get waits itself for
# dpkg's locks (DPkg::Lock::Timeout): its first try here does not wait, so that a lock found held
# is named once, here. apt 2.6 does not wait for the package lists' lock (`apt-get update`) nor
# for the downloads' one: those are tried again every few seconds.
apt_get() {
  local timeout=0 status
  "$told_waiting" && timeout=$((deadline > SECONDS ? deadline - SECONDS : 0))
  while :; do
    status=0
    "${run[@]}" env DEBIAN_FRONTEND=noninteractive LC_ALL=C \
      apt-get -o DPkg::Lock::Timeout="$timeout" "$@" 2>"$errors" |
      without_lock_noise || status=${PIPESTATUS[0]}
    if [ "$status" -eq 0 ] || ! grep -q '^E: Could not get lock ' "$errors"; then
      cat "$errors" >&2
      return "$status"
    fi
    if ((SECONDS >= deadline)); then
      echo "deps.sh: gave up after waiting $lock_wait_shown for the package manager: $(lock_holder)." \
        "Run this again once that installation has finished (VELORNA_APT_LOCK_WAIT sets the" \
        "wait, in seconds)." >&2
      exit 1
    fi
    if ! "$told_waiting"; then
      echo "deps.sh: another installation is using the package manager ($(lock_holder));" \
        "waiting up to $lock_wait_shown for it to finish..."
      told_waiting=true
    else
      sleep 2
    fi
    timeout=$((deadline > SECONDS ? deadline - SECONDS : 0))
  done
}

apt_get update
apt_get install -y "${missing[@]}"
