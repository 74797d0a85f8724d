#!/usr/bin/env bash
# Runs the clipboard screen test (the real main window in its own process,
# xclip as the other program) on a virtual X display with a fresh profile.
#   scripts/clipboard-screen-test.sh <qv_clipboard_screen_test>
set -euo pipefail
program="$(realpath "$1")"

source "$(dirname "$0")/screen-env.sh"
require_tools xclip
mkdir -p "$work/pictures"
xvfb-run -a -s "-screen 0 1920x1200x24" "$program" "$work/pictures"
