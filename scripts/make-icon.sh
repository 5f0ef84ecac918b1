#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes win32/velorna.ico from the program's SVG icon, in the sizes the Windows shell asks for. Run
# it by hand after changing the SVG (needs ImageMagick with its SVG reader) and commit the result,
# so that the Windows build itself needs no image tools. 8 bits a channel: the 256 px image is
# stored as PNG, which the shell reads at that depth.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" icon
convert -density 384 -background none "$root/packaging/io.velorna.Velorna.svg" \
  -depth 8 -define icon:auto-resize=256,64,48,32,24,16 "$root/win32/velorna.ico"
