#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the two Debian packages in the given folder: names, control fields and dependencies, file
# lists, the command line run from an extracted package, its completion, the window's command line,
# the desktop entry and metainfo, the manual pages, and lintian. Installs nothing into the system.
set -euo pipefail

folder=${1:?usage: test-package.sh BUILD_FOLDER}
version=$(sed -n 's/^project(velorna VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt")
arch=$(dpkg --print-architecture)
cli_deb=$folder/velorna-cli_${version}_${arch}.deb
gui_deb=$folder/velorna_${version}_${arch}.deb
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for deb in "$cli_deb" "$gui_deb"; do
  [ -f "$deb" ] || { echo "FAIL: $deb was not built" >&2; exit 1; }
done

# --- Control fields -----------------------------------------------------------------------------
field() { dpkg-deb --field "$1" "$2"; }
# Package names in a relation field, without versions or alternatives' bars.
relation_names() { field "$1" "$2" | tr ',|' '\n' | sed 's/(.*)//; s/:.*//; s/ //g' | sed '/^$/d' | sort -u; }

for deb in "$cli_deb" "$gui_deb"; do
  [ "$(field "$deb" Section)" = utils ] || fail "$deb: section is not utils"
  [ "$(field "$deb" Version)" = "$version" ] || fail "$deb: version is not $version"
  [ "$(field "$deb" Description | wc -l)" -ge 5 ] || fail "$deb: no extended description"
done

# The command line depends on the C and C++ runtimes and nothing else (above all, not on Qt).
unexpected=$(relation_names "$cli_deb" Depends | grep -vxE 'libc6|libgcc-s1|libstdc\+\+6' || true)
if [ -z "$unexpected" ]; then pass "velorna-cli depends only on the C and C++ runtimes"; else
  fail "velorna-cli depends on: $unexpected"
fi
relation_names "$cli_deb" Depends | grep -qx libc6 || fail "velorna-cli: libc6 missing from Depends"

gui_depends=$(relation_names "$gui_deb" Depends)
for needed in libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 fonts-dejavu-extra fonts-symbola; do
  grep -qx "$needed" <<<"$gui_depends" || fail "velorna does not depend on $needed"
done
gui_recommends=$(relation_names "$gui_deb" Recommends)
for wanted in velorna-cli qt6-translations-l10n; do
  grep -qx "$wanted" <<<"$gui_recommends" || fail "velorna does not recommend $wanted"
done
pass "velorna depends on Qt 6, its SVG plugins and both fonts, recommends velorna-cli and Qt's translations"

# --- File lists ---------------------------------------------------------------------------------
files_of() { dpkg-deb --contents "$1" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|' | sort; }
check_files() {
  local deb=$1
  shift
  local expected
  expected=$(printf '%s\n' "$@" | sort)
  if [ "$(files_of "$deb")" = "$expected" ]; then
    pass "$(basename "$deb"): file list"
  else
    fail "$(basename "$deb"): file list differs:"
    diff <(echo "$expected") <(files_of "$deb") >&2 || true
  fi
}
check_files "$cli_deb" \
  /usr/bin/velorna-cli \
  /usr/share/bash-completion/completions/velorna-cli \
  /usr/share/doc/velorna-cli/changelog.gz \
  /usr/share/doc/velorna-cli/copyright \
  /usr/share/man/man1/velorna-cli.1.gz
check_files "$gui_deb" \
  /usr/bin/velorna \
  /usr/share/applications/io.velorna.Velorna.desktop \
  /usr/share/doc/velorna/changelog.gz \
  /usr/share/doc/velorna/copyright \
  /usr/share/icons/hicolor/scalable/apps/io.velorna.Velorna.svg \
  /usr/share/man/man1/velorna.1.gz \
  /usr/share/metainfo/io.velorna.Velorna.metainfo.xml \
  /usr/share/velorna/velorna.html

# --- The command line, run from the extracted package -------------------------------------------
cli_root=$work/cli
dpkg-deb --extract "$cli_deb" "$cli_root"
cli=$cli_root/usr/bin/velorna-cli

if "$cli" selftest >"$work/selftest" 2>&1; then pass "velorna-cli selftest"; else
  fail "velorna-cli selftest: $(cat "$work/selftest")"
fi

printf 'prima riga\n\nèé€ seconda riga\r\nterza' >"$work/plain.txt"
if VP=Segreto "$cli" encode "$work/plain.txt" -o "$work/plain.enc" --passphrase-env VP &&
  VP=segreto "$cli" decode "$work/plain.enc" -o "$work/plain.dec" --passphrase-env VP &&
  cmp -s "$work/plain.txt" "$work/plain.dec" && ! grep -q riga "$work/plain.enc"; then
  pass "velorna-cli encode/decode round trip"
else
  fail "velorna-cli encode/decode round trip"
fi

# --- Completion, as bash-completion loads it ----------------------------------------------------
completion=$cli_root/usr/share/bash-completion/completions/velorna-cli
# Prints the candidates for the command line $1 (the word being completed is its last word).
complete_line() {
  (
    cd "$work/completion-files"
    # shellcheck disable=SC1091
    source /usr/share/bash-completion/bash_completion
    # shellcheck disable=SC1090
    source "$completion"
    COMP_LINE=$1
    COMP_POINT=${#COMP_LINE}
    read -r -a COMP_WORDS <<<"$COMP_LINE"
    [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _velorna_cli velorna-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' '
  )
}
mkdir -p "$work/completion-files"
touch "$work/completion-files/notes.txt" "$work/completion-files/notes.enc"
export VELORNA_TEST_PASS=x
while IFS='|' read -r line expected; do
  got=$(complete_line "$line")
  if [ "$got" = "$expected" ]; then pass "completion of '$line'"; else
    fail "completion of '$line': got '$got', expected '$expected'"
  fi
done <<'EOF_TABLE'
velorna-cli |--help --version decode encode selftest
velorna-cli en|encode
velorna-cli encode --passphrase-|--passphrase-env --passphrase-fd --passphrase-file
velorna-cli encode --passphrase-env VELORNA_TEST_|VELORNA_TEST_PASS
velorna-cli encode --passphrase-env=VELORNA_TEST_|VELORNA_TEST_PASS
velorna-cli decode notes.|notes.enc notes.txt
velorna-cli decode -o notes.e|notes.enc
velorna-cli selftest |
EOF_TABLE

# --- The window: its command line without a display, desktop entry, metainfo ---------------------
gui_root=$work/gui
dpkg-deb --extract "$gui_deb" "$gui_root"
if [ "$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$gui_root/usr/bin/velorna" --version)" = \
  "velorna $version" ]; then
  pass "velorna --version without a display"
else
  fail "velorna --version without a display"
fi
if out=$(desktop-file-validate "$gui_root/usr/share/applications/io.velorna.Velorna.desktop" 2>&1) &&
  [ -z "$out" ]; then
  pass "desktop-file-validate"
else
  fail "desktop-file-validate: $out"
fi
if appstreamcli validate --no-net "$gui_root/usr/share/metainfo/io.velorna.Velorna.metainfo.xml"; then
  pass "appstreamcli validate --no-net"
else
  fail "appstreamcli validate"
fi

# --- Manual pages: render without a warning, and say what the format does not give ---------------
for page in "$cli_root/usr/share/man/man1/velorna-cli.1.gz" "$gui_root/usr/share/man/man1/velorna.1.gz"; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 \
    >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
  text=$(zcat "$page" | tr '\n' ' ')
  for phrase in "integrity check" "salt" "SHA-1 digest of the lower-cased passphrase" \
    "authenticated modern format"; do
    grep -q "$phrase" <<<"$text" || fail "$(basename "$page"): says nothing of '$phrase'"
  done
done
for section in SYNOPSIS OPTIONS "EXIT STATUS" ENVIRONMENT EXAMPLES SECURITY; do
  zgrep -qx "\.SH $section" "$cli_root/usr/share/man/man1/velorna-cli.1.gz" ||
    fail "velorna-cli.1: no $section section"
done
pass "manual pages"

# --- lintian: no error; warnings are shown ------------------------------------------------------
if lintian --fail-on error --display-info "$cli_deb" "$gui_deb"; then pass "lintian: no error"; else
  fail "lintian reports errors"
fi

if [ "$failures" -ne 0 ]; then
  echo "test-package: $failures check(s) failed" >&2
  exit 1
fi
echo "test-package: all checks passed"
