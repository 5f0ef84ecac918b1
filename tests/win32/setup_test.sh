#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer's round trip under Wine, in a prefix of its own on a private X display: a silent
# per-user install with the CLI put on the PATH; the files, the Start-menu shortcut and the
# uninstall entry; velorna-cli.exe run from the installed folder and the window started through
# its shortcut; then the silent uninstall, after which nothing of it is left.
#
# usage: setup_test.sh SETUP_EXE
set -euo pipefail

setup=$(realpath "$1")
[ -f "$setup" ] || { echo "setup_test: no installer at $1 (make windows builds it)" >&2; exit 1; }
fail() {
  echo "setup_test: $*" >&2
  exit 1
}
# x_session.sh makes the prefix beside $exe: one of this test's own, which no other test shares, so
# that waiting for its programs waits for this test's alone.
exe=$(dirname "$setup")/setup-test/setup.exe
mkdir -p "$(dirname "$exe")"
# shellcheck source=tests/win32/x_session.sh
source "$(dirname "$(realpath "$0")")/x_session.sh"
export WINEPREFIX=$VELORNA_WINEPREFIX WINEDEBUG=-all
run() { "$wine_run" "$@"; }

uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velorna'
user_path() { run reg query 'HKCU\Environment' /v Path 2>/dev/null | tr -d '\r' | sed -n 's/^ *Path *REG_[A-Z_]* *//p'; }
windows_dir() { run cmd /c echo "%$1%" | tr -d '\r'; }

# Something the user had on the PATH before, which must survive both ways.
run reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d 'C:\tools' /f >/dev/null
local_app_data=$(windows_dir LOCALAPPDATA)
folder="$local_app_data\\Programs\\Velorna"
unix_folder=$(WINEPREFIX=$VELORNA_WINEPREFIX winepath -u "$folder")
shortcut=$(WINEPREFIX=$VELORNA_WINEPREFIX winepath -u "$(windows_dir APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs\\Velorna.lnk")

# As a download arrives: a file without the execute bit, which Wine starts by its Windows path.
cp "$setup" "$work/velorna-setup.exe"
run "$(WINEPREFIX=$VELORNA_WINEPREFIX winepath -w "$work/velorna-setup.exe")" /S /ADDTOPATH
wait_for_wine

for file in velorna.exe velorna-cli.exe LICENSE.txt README.txt uninstall.exe; do
  [ -f "$unix_folder/$file" ] || fail "the install has no $file in $unix_folder"
done
[ -f "$shortcut" ] || fail "no Start-menu shortcut at $shortcut"
strings -a "$shortcut" | grep -qi 'velorna\.exe' || fail "the shortcut does not lead to velorna.exe"
entry=$(run reg query "$uninstall_key" | tr -d '\r')
for value in "DisplayName *REG_SZ *Velorna\$" "DisplayVersion *REG_SZ *1\\.0\\.0" \
  "UninstallString *REG_SZ *\"C:.*\\\\uninstall\\.exe\"" "Publisher"; do
  grep -Eq "$value" <<<"$entry" || fail "the uninstall entry lacks $value:"$'\n'"$entry"
done
[ "$(user_path)" = "C:\\tools;$folder" ] || fail "PATH after the install: $(user_path)"

# The command line from where it was installed, on the published session's first line.
cipher=$(printf 'ciao mondo\n' | P=segreto run "$unix_folder/velorna-cli.exe" encode --passphrase-env P | tr -d '\r')
[ "$cipher" = "j+RGCxgUeXYJUw==" ] || fail "the installed velorna-cli encoded: $cipher"

# The window, started as a user starts it: through its Start-menu entry; then closed with Alt+F4.
run start "$(WINEPREFIX=$VELORNA_WINEPREFIX winepath -w "$shortcut")" >"$work/window.log" 2>&1
wait_for_window Velorna 60 "$work/window.log"
wait_until 30 "the process of the window titled Velorna" has_window_pid Velorna
close_program Velorna "$window_pid" 60
wait_for_wine

run "$unix_folder/uninstall.exe" /S
# The uninstaller runs on from a copy of itself; waiting for the prefix waits for that copy too.
wait_for_wine
[ ! -e "$unix_folder" ] || fail "the uninstall left $(ls -A "$unix_folder")"
[ ! -e "$shortcut" ] || fail "the uninstall left the shortcut"
if run reg query "$uninstall_key" >/dev/null 2>&1; then fail "the uninstall left its entry"; fi
[ "$(user_path)" = 'C:\tools' ] || fail "PATH after the uninstall: $(user_path)"
echo "setup_test: installed, ran, and uninstalled without a trace"
