#!/usr/bin/env bash
# Runs the hand-off screen test (the real main window in its own process, and
# a second start of the real Quorvist) on a virtual X display (1920 x 1200)
# with a fresh profile.
#   scripts/handoff-screen-test.sh <qv_handoff_screen_test>
set -euo pipefail
program="$(realpath "$1")"

source "$(dirname "$0")/screen-env.sh"
mkdir -p "$work/pictures"
xvfb-run -a -s "-screen 0 1920x1200x24" "$program" "$work/pictures"
