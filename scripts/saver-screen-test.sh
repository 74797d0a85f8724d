#!/usr/bin/env bash
# Starts the real Quorvist as a screen saver on a virtual X display (640 x 480)
# in one of the driver's ways (full, xautolock, preview, settings), each start
# with a fresh profile; the driver checks the grabbed pixels and the settings.
#   scripts/saver-screen-test.sh <mode> <Quorvist> <qv_saver_screen_driver>
set -euo pipefail
mode="$1"
program="$(realpath "$2")"
driver="$(realpath "$3")"

source "$(dirname "$0")/screen-env.sh"
if [ "$mode" = xautolock ]; then
  require_tools xautolock
fi
xvfb-run -a -s "-screen 0 640x480x24" "$driver" "$mode" "$program" "$work"
