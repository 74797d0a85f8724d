#!/usr/bin/env bash
# Starts the real Quorvist twice on a virtual X display with a fresh profile
# (the driver stores drawing colours and a tool in it) and checks its window
# through the screen driver (menu bar, tool bars, colour bar, Draw Options bar
# and its change on picking the Paint Brush, the file dialog's preview, status
# bar, closing, placement and bars restored on the second start).
#   scripts/screen-test.sh <Quorvist> <qv_screen_driver>
set -euo pipefail
program="$(realpath "$1")"
driver="$(realpath "$2")"
root="$(cd "$(dirname "$0")/.." && pwd)"

if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/data" "$work/tmp" "$work/runtime"
chmod 700 "$work/runtime"
export QUORVISTA_REGISTRY="$work/registry"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp"
# The real window system, not the tests' off-screen one.
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
# Leaks are the unit tests' business; here only the window counts.
export ASAN_OPTIONS="detect_leaks=0"
# Not exec: the trap removes the work folder once the driver ends.
xvfb-run -a -s "-screen 0 1280x1024x24" "$driver" "$program"
