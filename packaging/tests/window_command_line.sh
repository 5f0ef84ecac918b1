#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window's command line: --help and --version answer without a display (on the xcb platform with
# no DISPLAY, opening the window would abort), Qt's translations follow the system language, and
# anything else is a usage error.
set -uo pipefail

velorna=${1:?usage: window_command_line.sh VELORNA VERSION}
version=${2:?usage: window_command_line.sh VELORNA VERSION}
failures=0

# platform | language | arguments | expected status | expected text (grep -E on stdout and stderr)
while IFS='|' read -r platform language arguments status pattern; do
  # shellcheck disable=SC2086
  output=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM="$platform" LC_ALL= LANG=C.UTF-8 \
    LANGUAGE="$language" "$velorna" $arguments 2>&1)
  got=$?
  if [ "$got" -ne "$status" ] || ! grep -qE -- "$pattern" <<<"$output"; then
    echo "FAIL: velorna $arguments (LANGUAGE=$language): status $got, output:" >&2
    echo "$output" >&2
    failures=$((failures + 1))
  fi
done <<EOF_TABLE
xcb||--version|0|^velorna ${version//./\\.}\$
xcb||-v|0|^velorna ${version//./\\.}\$
xcb||--help|0|-h, --help .*Displays help
xcb||-h|0|--version .*Displays version information
xcb||--help-all|0|^Options:
xcb|de|--help|0|Zeigt Hilfe
offscreen||--bogus|2|Unknown option 'bogus'
offscreen||notes.txt|2|Unexpected argument 'notes.txt'
EOF_TABLE

[ "$failures" -eq 0 ]
