#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The test suite once more as an ordinary user, as Debian's package builders and most developers
# run it: a copy of the sources that only that user (nobody) owns, configured, built and tested by
# that user, with a home and temporary folder of its own, and with a second group (as most users
# have), given to this run alone. Run as root, after `make build` has installed what the build
# needs; a test that can only mean something as root skips itself and says why.
#
# Usage: JOBS=N scripts/test-as-user.sh [CMAKE_ARGUMENTS...]
set -euo pipefail
cd "$(dirname "$0")/.."

user=nobody
group=$(id -gn "$user")
second_group=users
jobs=${JOBS:-$(nproc)}
[ "$(id -u)" -eq 0 ] || { echo "test-as-user.sh: run as root, to become $user" >&2; exit 2; }
getent group "$second_group" >/dev/null ||
  { echo "test-as-user.sh: no group '$second_group' to give $user" >&2; exit 2; }

work=$(mktemp -d /tmp/velorna-as-user.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/source" "$work/home" "$work/tmp" "$work/runtime"
# The files of the working tree that git knows or would add, without any build folder.
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
  xargs -0 cp --parents --no-dereference -t "$work/source"
chown -R "$user:" "$work"
chmod 0700 "$work/runtime"

# setpriv sets the groups for this process alone: the system's group list stays as it is.
setpriv --reuid="$user" --regid="$group" --groups="$group,$second_group" -- \
  env -i PATH="$PATH" HOME="$work/home" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" LANG=C.UTF-8 \
  bash -c 'set -euo pipefail
    cmake -S "$1/source" -B "$1/build" "${@:3}"
    cmake --build "$1/build" -j "$2"
    cd "$1/build" && ctest --output-on-failure -j "$2"' \
  test-as-user "$work" "$jobs" "$@"
