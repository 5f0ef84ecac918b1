#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the Windows zip: it holds exactly the named files in its one folder; the programs are
# 64-bit Windows executables without debug information that import only DLLs of Windows itself;
# the text files have CRLF line ends.
# Usage: zip_test.sh ZIP FOLDER FILE... (empty FILE arguments, for programs not built, are skipped)
set -euo pipefail

zip=$1 folder=$2
shift 2
names=()
for name in "$@"; do [ -z "$name" ] || names+=("$name"); done
set -- "${names[@]}"
[ -f "$zip" ] || { echo "no zip at $zip (make windows packs it)" >&2; exit 1; }

fail() { echo "zip_test: $*" >&2; status=1; }
status=0

expected=$(printf "$folder/%s\n" "$@" | sort)
actual=$(cmake -E tar tf "$zip" | grep -v '/$' | sort)
[ "$actual" = "$expected" ] || fail "the zip holds"$'\n'"$actual"$'\n'"instead of"$'\n'"$expected"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip")

# DLLs that come with every Windows the programs run on (lower case).
system_dlls=" kernel32.dll user32.dll gdi32.dll comctl32.dll comdlg32.dll advapi32.dll shell32.dll 
  ole32.dll oleaut32.dll oleacc.dll uxtheme.dll msvcrt.dll ws2_32.dll bcrypt.dll "

for name in "$@"; do
  file=$work/$folder/$name
  case $name in
    *.exe)
      description=$(file -b "$file")
      [[ $description == "PE32+ executable"*"x86-64"*"for MS Windows"* ]] ||
        fail "$name: file calls it: $description"
      objdump=x86_64-w64-mingw32-objdump
      for dll in $($objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
        [[ $system_dlls == *" ${dll,,} "* ]] || fail "$name imports $dll, which Windows lacks"
      done
      if $objdump -h "$file" | grep -q '\.debug_'; then fail "$name still holds debug information"; fi
      ;;
    *.html) ;;  # the web page: a browser reads any line end
    *)
      # Every line feed follows a carriage return.
      if LC_ALL=C grep -qv $'\r$' "$file"; then fail "$name has lines without CRLF"; fi
      ;;
  esac
done
exit $status
