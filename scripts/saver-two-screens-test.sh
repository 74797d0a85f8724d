#!/usr/bin/env bash
# Runs the screen saver's two-monitor test: one virtual screen of 1600 x 600
# that xrandr cuts into two monitors of 800 x 600, and the real
# `Quorvist /SAVER s` with a fresh profile.
#   scripts/saver-two-screens-test.sh <Quorvist> <qv_xsaver_screen_driver>
set -euo pipefail
program="$(realpath "$1")"
driver="$(realpath "$2")"

source "$(dirname "$0")/screen-env.sh"
require_tools xrandr xdotool
xvfb-run -a -s "-screen 0 1600x600x24 -noreset" "$driver" two-screens "$program" "$work"
