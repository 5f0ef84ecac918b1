#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# velorna-cli.exe under Wine as a user runs it: the self test, a published session, cipher text
# byte for byte equal to the Linux build's, -o over an existing file with a name beyond any code
# page, and the same messages and exit statuses as the Linux build for a table of failures.
#
# usage: cli_test.sh VELORNA_CLI_EXE LINUX_VELORNA_CLI
set -euo pipefail

exe=$(realpath "$1")
linux=$(realpath "$2")
wine_run=$(dirname "$(realpath "$0")")/../win32/wine-run.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "cli_test: $*" >&2
  failures=$((failures + 1))
}

# Never a console to prompt on: standard input is a file or /dev/null.
windows() { "$wine_run" "$exe" "$@"; }

# -- The self test.
if ! windows selftest </dev/null >"$work/selftest"; then
  fail "selftest failed: $(cat "$work/selftest")"
fi
[ "$(grep -c ': passed' "$work/selftest")" = 2 ] || fail "selftest: $(cat "$work/selftest")"

# -- A published session, from standard input with Windows line breaks, which stay as they are;
# the passphrase in capitals acts as its small letters.
printf 'ciao mondo\r\n\r\nriga due\r\nciao mondo' >"$work/session.txt"
printf 'j+RGCxgUeXYJUw==\r\n\r\nxGKAm4DwzxU=\r\ncILpJinuI5lYTA==' >"$work/session.expected"
VELORNA_PW=SEGRETO windows encode --passphrase-env VELORNA_PW <"$work/session.txt" \
  >"$work/session.out" || fail "encode of the published session failed"
cmp -s "$work/session.out" "$work/session.expected" ||
  fail "published session: got $(od -c "$work/session.out")"

# -- The same cipher text as the Linux build, and back: text with Windows-1252 letters, a
# byte-order mark, every kind of line break; bytes 0..255 with --raw. Files named beyond any code
# page; the passphrase from a file with a Windows line break.
name=$'\u0444\u0430\u0439\u043b-\u00e9t\u00e9-\u20ac'
printf '\xef\xbb\xbfZ\xc3\xbcrich \xe2\x82\xac 5\r\n\xc5\x93uvre \xe2\x80\x94 na\xc3\xafve\n\n\ttab\rlast' \
  >"$work/$name.txt"
for i in $(seq 0 255); do printf "\\x$(printf %02x "$i")"; done >"$work/$name.bin"
printf 'Pass W\xc3\xb6rd\r\nnot this line\n' >"$work/$name.key"
for mode in text raw; do
  input="$work/$name.txt" raw=()
  [ $mode = raw ] && input="$work/$name.bin" raw=(--raw)
  windows encode "$input" "${raw[@]}" --passphrase-file "$work/$name.key" </dev/null \
    >"$work/$mode.windows" || fail "$mode: encode failed"
  setsid -w "$linux" encode "$input" "${raw[@]}" --passphrase-file "$work/$name.key" >"$work/$mode.linux"
  cmp -s "$work/$mode.windows" "$work/$mode.linux" || fail "$mode: cipher text differs from Linux"
  windows decode "$work/$mode.windows" "${raw[@]}" --passphrase-file "$work/$name.key" \
    </dev/null >"$work/$mode.back" || fail "$mode: decode failed"
  setsid -w "$linux" decode "$work/$mode.linux" "${raw[@]}" --passphrase-file "$work/$name.key" \
    >"$work/$mode.linux-back"
  cmp -s "$work/$mode.back" "$work/$mode.linux-back" || fail "$mode: decoded text differs from Linux"
done
cmp -s "$work/raw.back" "$work/$name.bin" || fail "raw: the bytes did not come back"

# -- -o over an existing file: replaced on success, untouched on failure, no temporary file left.
mkdir "$work/out"
target="$work/out/$name.enc"
echo "old contents" >"$target"
VELORNA_PW=segreto windows encode "$work/session.txt" -o "$target" --passphrase-env VELORNA_PW \
  </dev/null || fail "-o: encode failed"
cmp -s "$target" "$work/session.expected" || fail "-o: the target was not replaced"
printf 'fine\n\xd0\x96 has no Windows-1252 byte\n' >"$work/bad.txt"
if VELORNA_PW=segreto windows encode "$work/bad.txt" -o "$target" --passphrase-env VELORNA_PW \
  </dev/null 2>/dev/null; then
  fail "-o: a line that cannot be encoded succeeded"
fi
cmp -s "$target" "$work/session.expected" || fail "-o: a failure changed the target"
[ "$(ls -A "$work/out")" = "$name.enc" ] || fail "-o: left behind: $(ls -A "$work/out")"
# A target named the Windows way, with backslashes; Wine shows the Linux root as drive Z:.
windows_target="Z:$(tr / '\\' <<<"$work/out/new.enc")"
VELORNA_PW=segreto windows encode "$work/session.txt" -o "$windows_target" \
  --passphrase-env VELORNA_PW </dev/null || fail "-o $windows_target: encode failed"
cmp -s "$work/out/new.enc" "$work/session.expected" || fail "-o $windows_target: wrong contents"

# -- Failures: the Linux build's message and exit status, but for --passphrase-fd, which Windows
# refuses as a usage error.
mkdir "$work/folder"
printf 'plain\n' >"$work/plain.txt"
failing_calls=(
  "encode $work/missing.txt --passphrase-env VELORNA_PW"
  "encode $work/folder --passphrase-env VELORNA_PW"
  "encode $work/plain.txt -o $work/folder --passphrase-env VELORNA_PW"
  "encode $work/plain.txt -o $work/no/such/folder/f --passphrase-env VELORNA_PW"
  "encode $work/plain.txt --passphrase-env VELORNA_UNSET"
  "encode $work/plain.txt --passphrase-env VELORNA_EMPTY"
  "encode $work/plain.txt --passphrase-file $work/missing.key"
  "encode $work/bad.txt --passphrase-env VELORNA_PW"
  "encode $work/plain.txt"
  "encode --passphrase secret"
  "frobnicate"
)
for call in "${failing_calls[@]}"; do
  read -ra arguments <<<"$call"
  status=0 expected_status=0
  VELORNA_PW=segreto VELORNA_EMPTY= windows "${arguments[@]}" </dev/null >/dev/null \
    2>"$work/error.windows" || status=$?
  VELORNA_PW=segreto VELORNA_EMPTY= setsid -w "$linux" "${arguments[@]}" </dev/null >/dev/null \
    2>"$work/error.linux" || expected_status=$?
  tr -d '\r' <"$work/error.windows" >"$work/error.windows.lf"
  [ "$status" = "$expected_status" ] || fail "$call: status $status, Linux $expected_status"
  cmp -s "$work/error.windows.lf" "$work/error.linux" ||
    fail "$call: '$(cat "$work/error.windows.lf")', Linux '$(cat "$work/error.linux")'"
done

status=0
windows encode --passphrase-fd 0 </dev/null 2>"$work/error" || status=$?
[ $status = 2 ] || fail "--passphrase-fd: status $status, not the usage error"
grep -q 'not available on Windows' "$work/error" || fail "--passphrase-fd: $(cat "$work/error")"

[ $failures = 0 ] || exit 1
echo "cli_test: all passed"
