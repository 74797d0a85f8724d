#!/usr/bin/env bash
# Runs the path screen test (the real main window in its own process) on a
# virtual X display (1920 x 1200) with a fresh profile.
#   scripts/path-screen-test.sh <qv_path_screen_test>
set -euo pipefail
program="$(realpath "$1")"

source "$(dirname "$0")/screen-env.sh"
mkdir -p "$work/pictures"
xvfb-run -a -s "-screen 0 1920x1200x24" "$program" "$work/pictures"
