#!/usr/bin/env bash
# Runs the filter plug-in screen test (the real main window in its own
# process) on a virtual X display (1920 x 1200) with a fresh profile; the test
# copies its plug-ins into the profile's plug-in folder before the program
# starts, and holds Esc on the X server with xdotool.
#   scripts/plugin-screen-test.sh <qv_plugin_screen_test>
set -euo pipefail
program="$(realpath "$1")"

source "$(dirname "$0")/screen-env.sh"
require_tools xdotool
mkdir -p "$work/pictures"
xvfb-run -a -s "-screen 0 1920x1200x24" "$program" "$work/pictures"
