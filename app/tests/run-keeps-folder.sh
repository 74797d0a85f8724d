#!/usr/bin/env bash
# scripts/run.sh starts the program in the caller's folder with the caller's
# arguments as they were given, so relative file names name the caller's
# files. The install and the build are stood in for; only the start counts.
#   run-keeps-folder.sh <scripts/run.sh>
set -euo pipefail
run="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$work/root"
mkdir -p "$root/scripts" "$root/build/release/app" "$work/bin" "$work/here"
cp "$run" "$root/scripts/run.sh"
printf '#!/bin/sh\nexit 0\n' >"$root/scripts/install-deps.sh"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/cmake"
cat >"$root/build/release/app/Quorvist" <<PROGRAM
#!/bin/sh
pwd >"$work/seen"
printf '%s\n' "\$@" >>"$work/seen"
PROGRAM
chmod +x "$root/scripts/run.sh" "$root/scripts/install-deps.sh" "$work/bin/cmake" \
  "$root/build/release/app/Quorvist"

cd "$work/here"
PATH="$work/bin:$PATH" DISPLAY=:0 "$root/scripts/run.sh" "sea view.jpg" photos/b.png
expected="$(printf '%s\n' "$work/here" "sea view.jpg" "photos/b.png")"
if [ "$(cat "$work/seen")" != "$expected" ]; then
  echo "FAILED: the program saw:" >&2
  cat "$work/seen" >&2
  echo "expected:" >&2
  echo "$expected" >&2
  exit 1
fi
echo "ok: run.sh starts the program in the caller's folder with its arguments"
