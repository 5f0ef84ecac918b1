#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Windows test program under Wine on a private X display, for tests that open windows;
# exits with the program's status.
#
# usage: run-on-display.sh PROGRAM_EXE [ARGUMENTS...]
set -euo pipefail

exe=$(realpath "$1")
shift
fail() {
  echo "run-on-display: $*" >&2
  exit 1
}
# shellcheck source=tests/win32/x_session.sh
source "$(dirname "$(realpath "$0")")/x_session.sh"

"$wine_run" "$exe" "$@"
