#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/deps.sh while another installation holds the package manager's lock, against stand-ins
# for apt-get, dpkg-query and sudo put first on PATH: no real package or lock is touched, as root
# or not. The stand-in apt-get finds a lock held while a file names it, as apt 2.6 does: `update`
# fails at once on the lists' lock, `install` waits up to its DPkg::Lock::Timeout for dpkg's,
# saying so every second.
#
# Usage: deps_lock_test.sh PATH/TO/deps.sh
set -euo pipefail
deps=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

# Nothing is installed, and sudo runs what it is given.
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
cat >"$work/bin/apt-get" <<EOF
#!/usr/bin/env bash
set -euo pipefail
work='$work'
EOF
cat >>"$work/bin/apt-get" <<'EOF'
timeout=0
[[ $* =~ DPkg::Lock::Timeout=([0-9]+) ]] && timeout=${BASH_REMATCH[1]}
[[ $* =~ (update|install) ]] && command=${BASH_REMATCH[1]}
echo "$command $timeout" >>"$work/calls"
lock=/var/lib/apt/lists/lock
if [ "$command" = install ]; then
  lock=/var/lib/dpkg/lock-frontend
  for ((tenth = 0; tenth < timeout * 10; ++tenth)); do
    [ -e "$work/held-$command" ] || break
    ((tenth % 10)) ||
      echo "Waiting for cache lock: Could not get lock $lock. It is held by process 4242 (apt-get)..."
    sleep 0.1
  done
fi
if [ -e "$work/held-$command" ]; then
  echo "Reading package lists..."
  echo "E: Could not get lock $lock. It is held by process 4242 (apt-get)" >&2
  echo "E: Unable to lock directory ${lock%/*}/" >&2
  exit 100
fi
echo "Reading package lists..."
echo "$command done"
EOF
chmod +x "$work/bin/"*
export PATH="$work/bin:$PATH"
[ "$(command -v apt-get)" = "$work/bin/apt-get" ] || { echo "not the stand-in apt-get" >&2; exit 1; }

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# Runs deps.sh with the lock held at `command` and let go after `seconds` (never, for -1), under a
# limit of `limit` seconds; its status, output and error are left in $status, $work/out, $work/err.
run() {
  local command=$1 seconds=$2 limit=$3
  rm -f "$work/calls" "$work/held-"*
  touch "$work/held-$command"
  if ((seconds >= 0)); then
    (sleep "$seconds" && rm -f "$work/held-$command") &
  fi
  status=0
  VELORNA_APT_LOCK_WAIT=$limit "$deps" build >"$work/out" 2>"$work/err" || status=$?
  wait
}

expect_waited_once_and_installed() {
  local holder=$1
  [ "$status" -eq 0 ] || fail "$2: status $status: $(cat "$work/err")"
  [ "$(grep -c -i 'waiting' "$work/out")" -eq 1 ] ||
    fail "$2: said it was waiting other than once: $(cat "$work/out")"
  grep -q "another installation is using the package manager (process 4242 (apt-get) holds $holder)" \
    "$work/out" || fail "$2: did not name the lock's holder: $(cat "$work/out")"
  grep -q '^install done$' "$work/out" || fail "$2: did not install: $(cat "$work/out")"
  [ "$(grep -c '^Reading package lists' "$work/out")" -eq 2 ] ||
    fail "$2: said what the tries that found the lock held read: $(cat "$work/out")"
  [ ! -s "$work/err" ] || fail "$2: errors shown: $(cat "$work/err")"
}

# The lists' lock, which apt-get update does not wait for: tried again until it is let go.
run update 3 60
expect_waited_once_and_installed /var/lib/apt/lists/lock "lists' lock let go"
[ "$(grep -c '^update' "$work/calls")" -gt 2 ] || fail "update was not tried again: $(cat "$work/calls")"

# dpkg's lock: apt-get install waits for it itself, for what is left of the limit.
run install 3 60
expect_waited_once_and_installed /var/lib/dpkg/lock-frontend "dpkg's lock let go"
grep -Eq '^install ([1-9]|[1-5][0-9]|60)$' "$work/calls" ||
  fail "install was not given the time left to wait: $(cat "$work/calls")"

# Held past a short limit: a clear failure naming the holder.
for command in update install; do
  run "$command" -1 3
  [ "$status" -eq 1 ] || fail "held past the limit at $command: status $status"
  grep -q "deps.sh: gave up after waiting 3 seconds for the package manager: process 4242 (apt-get) holds" \
    "$work/err" || fail "held past the limit at $command: $(cat "$work/err")"
  ! grep -q '^install done$' "$work/out" || fail "held past the limit at $command: installed"
done

# Nothing held: one update, one install, no word about waiting.
run none -1 60
[ "$status" -eq 0 ] || fail "nothing held: status $status"
[ "$(cat "$work/calls")" = $'update 0\ninstall 0' ] || fail "nothing held: $(cat "$work/calls")"
! grep -q waiting "$work/out" || fail "nothing held: said it was waiting"

if ((failures > 0)); then
  echo "$failures failed" >&2
  exit 1
fi
echo "deps.sh waits for the package manager's lock: all checks passed"
