#!/usr/bin/env bash
# Installs what is missing, builds the Release tree into build/release and
# starts Quorvist with the files named on the command line. Without a
# display it runs on a virtual one (xvfb-run).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# The caller's folder stays the working folder: relative file names are theirs.
"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF
cmake --build "$root/build/release" --parallel "$(nproc)" --target Quorvist

program="$root/build/release/app/Quorvist"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display (DISPLAY and WAYLAND_DISPLAY are empty): starting Quorvist under xvfb-run -a." >&2
  exec xvfb-run -a "$program" "$@"
fi
exec "$program" "$@"
