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

# -- -o naming the input itself: Windows does not replace a file that is open, so the input is
# closed (and opened so that it may be replaced) before the rename.
cp "$work/session.txt" "$work/same.txt"
VELORNA_PW=segreto windows encode "$work/same.txt" -o "$work/same.txt" --passphrase-env VELORNA_PW \
  </dev/null 2>"$work/error" || fail "-o over the input: $(cat "$work/error")"
cmp -s "$work/same.txt" "$work/session.expected" || fail "-o over the input: not replaced"

# -- A passphrase file as Notepad saves it: UTF-8 with a mark, "Unicode" (UTF-16 LE with its mark),
# UTF-16 BE; the same key as the plain UTF-8 file on Linux.
printf 'Pass W\xc3\xb6rd\r\n' >"$work/plain.key"
setsid -w "$linux" encode "$work/session.txt" --passphrase-file "$work/plain.key" >"$work/key.linux"
printf '\xef\xbb\xbfPass W\xc3\xb6rd\r\n' >"$work/utf8-mark.key"
printf '\xff\xfeP\0a\0s\0s\0 \0W\0\xf6\0r\0d\0\r\0\n\0' >"$work/utf16le.key"
printf '\xfe\xff\0P\0a\0s\0s\0 \0W\0\xf6\0r\0d' >"$work/utf16be.key"
for key in utf8-mark utf16le utf16be; do
  windows encode "$work/session.txt" --passphrase-file "$work/$key.key" </dev/null \
    >"$work/key.windows" 2>"$work/error" || fail "$key passphrase file: $(cat "$work/error")"
  cmp -s "$work/key.windows" "$work/key.linux" || fail "$key passphrase file: another key"
done

# -- The window's passphrase rule, as the Linux build applies it: a tab kept, the line cut at U+2028,
# capitals lower-cased, a character without a Windows-1252 byte refused.
for key in 'seg\treto' 'segreto\xe2\x80\xa8dopo' 'SEGRETO \xc3\x89\xe2\x82\xac' '\xd0\xbfass'; do
  printf "$key\n" >"$work/rule.key"
  linux_status=0 windows_status=0
  setsid -w "$linux" encode "$work/session.txt" --passphrase-file "$work/rule.key" \
    >"$work/rule.linux" 2>/dev/null || linux_status=$?
  windows encode "$work/session.txt" --passphrase-file "$work/rule.key" </dev/null \
    >"$work/rule.windows" 2>/dev/null || windows_status=$?
  [ $windows_status = $linux_status ] || fail "passphrase '$key': status $windows_status, not $linux_status"
  cmp -s "$work/rule.windows" "$work/rule.linux" || fail "passphrase '$key': another cipher text"
done

# -- Text saved as "Unicode" (UTF-16 LE with its mark) or UTF-16 BE: read as the text it is.
for order in LE BE; do
  mark=$([ $order = LE ] && printf '\xff\xfe' || printf '\xfe\xff')
  { printf '%s' "$mark"; iconv -f UTF-8 -t UTF-16$order "$work/session.txt"; } >"$work/utf16.txt"
  VELORNA_PW=segreto windows encode "$work/utf16.txt" --passphrase-env VELORNA_PW </dev/null \
    >"$work/utf16.out" 2>"$work/error" || fail "UTF-16 $order text: $(cat "$work/error")"
  cmp -s "$work/utf16.out" "$work/session.expected" || fail "UTF-16 $order text: another cipher text"
done

# -- Failures: the Linux build's message and exit status, but for --passphrase-fd, which Windows
# refuses as a usage error and offers nowhere: the help and every message list only the passphrase
# sources it takes; and for the system's reason for a failure, which is in Windows' own words.
without_fd() {
  sed -e 's/--passphrase-env VAR, --passphrase-file F or --passphrase-fd N/--passphrase-env VAR or --passphrase-file F/' \
    -e 's/--passphrase-env, --passphrase-file \(and\|or\) --passphrase-fd/--passphrase-env \1 --passphrase-file/'
}
windows --help </dev/null >"$work/help.windows"
"$linux" --help | grep -v -- '--passphrase-fd N' >"$work/help.linux"
cmp -s "$work/help.windows" "$work/help.linux" || fail "--help: $(diff "$work/help.windows" "$work/help.linux")"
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
  "encode $work/plain.txt --passphrase-file $work/folder"
  "encode $work/bad.txt --passphrase-env VELORNA_PW"
  "encode $work/plain.txt"
  "encode --passphrase secret"
  "encode --passphrase-env VELORNA_PW --passphrase-file $work/plain.key"
  "frobnicate"
)
# The system's reasons among the Linux messages (strerror's words).
linux_reasons=("No such file or directory")
for call in "${failing_calls[@]}"; do
  read -ra arguments <<<"$call"
  status=0 expected_status=0
  VELORNA_PW=segreto VELORNA_EMPTY= windows "${arguments[@]}" </dev/null >/dev/null \
    2>"$work/error.windows" || status=$?
  VELORNA_PW=segreto VELORNA_EMPTY= setsid -w "$linux" "${arguments[@]}" </dev/null >/dev/null \
    2>"$work/error.linux" || expected_status=$?
  got=$(tr -d '\r' <"$work/error.windows")
  expected=$(without_fd <"$work/error.linux")
  [ "$status" = "$expected_status" ] || fail "$call: status $status, Linux $expected_status"
  # Where the reason is the system's, Windows gives its own words for it, not Linux's.
  for reason in "${linux_reasons[@]}"; do
    [[ $expected == *": $reason" ]] || continue
    windows_reason=${got##*: }
    [ -n "$windows_reason" ] && [ "$windows_reason" != "$reason" ] ||
      fail "$call: '$got' gives no reason of Windows' own"
    expected="${expected%": $reason"}: $windows_reason"
  done
  [ "$got" = "$expected" ] || fail "$call: '$got', Linux '$(cat "$work/error.linux")'"
done

status=0
windows encode --passphrase-fd 0 </dev/null 2>"$work/error" || status=$?
[ $status = 2 ] || fail "--passphrase-fd: status $status, not the usage error"
grep -q 'not available' "$work/error" || fail "--passphrase-fd: $(cat "$work/error")"

# A folder as passphrase file is named as one (Windows itself says "access denied").
windows encode "$work/plain.txt" --passphrase-file "$work/folder" </dev/null 2>"$work/error" || true
grep -q 'it is a directory' "$work/error" || fail "folder as passphrase file: $(cat "$work/error")"

# -- A pipe whose reader has gone: the message gives Windows' words for it, not the run-time's
# "Invalid argument".
head -c 3000000 /dev/zero | tr '\0' 'x' | fold -w 100 >"$work/long.txt"
VELORNA_PW=segreto windows encode "$work/long.txt" --passphrase-env VELORNA_PW </dev/null \
  2>"$work/error" | head -c 10 >/dev/null || true
grep -qi '^velorna-cli: cannot write the output: .*pipe' "$work/error" ||
  fail "closed pipe: '$(cat "$work/error")'"

# -- A console shows the user's text: Wine gives a program on a pseudo-terminal a console, which
# shows its characters as the terminal's UTF-8. Written as bytes instead, the UTF-8 would be read
# in the console's code page (437 here): "citt├á".
console() { LC_ALL=C.UTF-8 script -qec "$(printf '%q ' "$wine_run" "$exe" "$@")" /dev/null; }
printf 'citt\xc3\xa0 \xe2\x82\xac\n' >"$work/accents.txt"
VELORNA_PW=segreto windows encode "$work/accents.txt" --passphrase-env VELORNA_PW </dev/null \
  >"$work/accents.enc"
VELORNA_PW=segreto console decode "$work/accents.enc" --passphrase-env VELORNA_PW \
  </dev/null >"$work/console" 2>&1 || true
shown() { cat -v "$work/console" | head -c 300; }
grep -q $'citt\xc3\xa0 \xe2\x82\xac' "$work/console" || fail "console output: $(shown)"
console --help </dev/null >"$work/console" 2>&1 || true
grep -q $'\xe2\x90\x80' "$work/console" || fail "console --help: $(shown)"
# Standard error too, with a file name beyond any code page (short: the console wraps at 80).
(cd "$work" && console encode "$name-x.txt" --passphrase-env VELORNA_PW </dev/null) \
  >"$work/console" 2>&1 || true
grep -q "$name-x.txt" "$work/console" || fail "console error: $(shown)"

[ $failures = 0 ] || exit 1
echo "cli_test: all passed"
