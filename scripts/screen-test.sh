#!/usr/bin/env bash
# Starts the real Quorvist twice on a virtual X display with a fresh profile
# (the driver stores drawing colours and a tool in it) and checks its window
# through the screen driver (menu bar, tool bars, colour bar, Draw Options bar
# and its change on picking the Paint Brush, the file dialog's preview, status
# bar, closing, placement and bars restored on the second start, a stroke
# with a brush clicked in the Brush Palette and that brush kept).
#   scripts/screen-test.sh <Quorvist> <qv_screen_driver>
set -euo pipefail
program="$(realpath "$1")"
driver="$(realpath "$2")"
root="$(cd "$(dirname "$0")/.." && pwd)"

source "$(dirname "$0")/screen-env.sh"
# The program keeps its brushes (and other stores) in the profile's data
# folder when there is one, never beside the program between runs.
mkdir -p "$XDG_DATA_HOME/quorvista"
# Not exec: the trap removes the work folder once the driver ends.
xvfb-run -a -s "-screen 0 1280x1024x24" "$driver" "$program"
