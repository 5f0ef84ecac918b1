#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes velorna.ico from the program's SVG icon, in the sizes the Windows shell asks for. Run it by
# hand after changing the SVG (needs ImageMagick) and commit the result, so that the Windows build
# itself needs no image tools.
set -euo pipefail
here=$(dirname "$0")
convert -density 384 -background none "$here/../gui/velorna.svg" \
  -define icon:auto-resize=64,48,32,24,16 "$here/velorna.ico"
