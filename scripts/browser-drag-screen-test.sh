#!/usr/bin/env bash
# Starts the browser drag screen driver on a virtual X display (1920 x 1200):
# it starts the real Quorvist twice, for two users of the machine with a home
# folder and a fresh profile each under the work folder.
#   scripts/browser-drag-screen-test.sh <Quorvist> <qv_browser_drag_screen_driver>
set -euo pipefail
program="$(realpath "$1")"
driver="$(realpath "$2")"

source "$(dirname "$0")/screen-env.sh"
require_tools xdotool exiftool
mkdir -p "$work/users"
xvfb-run -a -s "-screen 0 1920x1200x24" "$driver" "$program" "$work/users"
