#!/usr/bin/env bash
# Starts the real Quorvist with a JPEG on its command line on a virtual X
# display (1920 x 1200) with a fresh profile, and lets the image screen driver
# compare the image window's pixels with the picture our reader decodes.
#   scripts/image-screen-test.sh <Quorvist> <qv_image_screen_driver>
set -euo pipefail
program="$(realpath "$1")"
driver="$(realpath "$2")"

if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/data" "$work/tmp" "$work/runtime" "$work/pictures"
chmod 700 "$work/runtime"
export QUORVISTA_REGISTRY="$work/registry"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
export ASAN_OPTIONS="detect_leaks=0"
xvfb-run -a -s "-screen 0 1920x1200x24" "$driver" "$program" "$work/pictures"
