#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# velorna-cli.exe reading text typed at a real console (Wine's, on a private X display): accented
# lines typed as key presses and ended with Ctrl+Z must give the Linux build's cipher text byte for
# byte, and cipher text typed must decode to the Linux build's text. Ctrl+C while it reads ends the
# run as SIGINT does on Linux: the unfinished -o file is removed and the target is untouched.
#
# usage: windows_console_test.sh VELORNA_CLI_EXE CONSOLE_INPUT_DRIVER_EXE LINUX_VELORNA_CLI
set -euo pipefail

exe=$(realpath "$1")
driver=$(realpath "$2")
linux=$(realpath "$3")

fail() {
  echo "console_test: $*" >&2
  exit 1
}
# shellcheck source=tests/win32/x_session.sh
source "$(dirname "$(realpath "$0")")/../win32/x_session.sh"

# Typed at a console, each line ends in CR LF, as the console gives Enter.
plain=$'citt\u00e0 \u00e8 pi\u00f9 \u20ac\nriga due\n'
cipher=$(printf '%s' "${plain//$'\n'/$'\r\n'}" | P=segreto "$linux" encode --passphrase-env P)
for command in encode decode; do
  typed=$plain
  [ $command = encode ] || typed="${cipher//$'\r'/}"$'\n'
  printf '%s' "$typed" >"$work/typed.txt"
  P=segreto "$wine_run" "$driver" "$work/typed.txt" "$work/out.txt" "$work/err.txt" "$exe" \
    "$command" --passphrase-env P </dev/null >"$work/driver.log" 2>&1 ||
    fail "$command: failed: $(cat "$work/err.txt" "$work/driver.log" 2>/dev/null)"
  printf '%s' "${typed//$'\n'/$'\r\n'}" | P=segreto "$linux" "$command" --passphrase-env P \
    >"$work/expected.txt"
  cmp -s "$work/out.txt" "$work/expected.txt" ||
    fail "$command: got $(od -c "$work/out.txt" | head -5), expected $(od -c "$work/expected.txt" | head -5)"
done

mkdir "$work/out"
printf 'old contents\n' >"$work/out/target.txt"
printf 'a line typed, and no end of the text\n' >"$work/typed.txt"
status=0
P=segreto "$wine_run" "$driver" --interrupt-in "$work/out" "$work/typed.txt" \
  "$work/out.txt" "$work/err.txt" "$exe" encode --passphrase-env P -o "$work/out/target.txt" \
  </dev/null >"$work/driver.log" 2>&1 || status=$?
grep -q 'console_input_driver:' "$work/driver.log" && fail "Ctrl+C: $(cat "$work/driver.log")"
[ $status != 0 ] || fail "Ctrl+C: the run ended with success"
grep -q "the program's status: 0xc000013a" "$work/driver.log" ||
  fail "Ctrl+C: not ended as interrupted: $(cat "$work/driver.log")"
[ "$(cat "$work/out/target.txt")" = "old contents" ] || fail "Ctrl+C: the target was changed"
[ "$(ls -A "$work/out")" = target.txt ] || fail "Ctrl+C: left behind: $(ls -A "$work/out")"

echo "console_test: typed text encodes and decodes as the Linux build does; Ctrl+C leaves nothing"
