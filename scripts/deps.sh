#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs with apt-get the Debian packages that the named groups need, and only when some are
# missing: with everything present it touches neither the package lists nor the network.
set -euo pipefail

declare -A groups=(
  [build]="g++ cmake make pkg-config"
  [test]="libgtest-dev nettle-dev libssl-dev"
  [gui]="qt6-base-dev qt6-qpa-plugins libqt6svg6 libgl-dev fonts-dejavu-core fonts-dejavu-extra fonts-symbola"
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
"${run[@]}" apt-get update
"${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
