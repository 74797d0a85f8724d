#!/usr/bin/env bash
# Runs the screen test in a temporary folder of its own and fails when the
# test fails or leaves anything behind there.
#   leaves-nothing.sh <screen-test.sh> <Quorvist> <qv_screen_driver>
set -uo pipefail
outer="$(mktemp -d)"
TMPDIR="$outer" "$1" "$2" "$3"
status=$?
left="$(find "$outer" -mindepth 1 -maxdepth 1 -printf '%f\n')"
rm -rf "$outer"
if [ -n "$left" ]; then
  echo "FAILED: the screen test left behind: $left" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
