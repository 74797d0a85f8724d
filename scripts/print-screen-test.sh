#!/usr/bin/env bash
# Runs the printing screen test (the real main window in its own process, a
# private print server and a new start of the real Quorvist with /p) on a
# virtual X display (1920 x 1200) with a fresh profile.
#   scripts/print-screen-test.sh <qv_print_screen_test>
set -euo pipefail
program="$(realpath "$1")"

source "$(dirname "$0")/screen-env.sh"
require_tools pdftoppm lp /usr/sbin/cupsd /usr/sbin/lpadmin
mkdir -p "$work/pictures"
xvfb-run -a -s "-screen 0 1920x1200x24" "$program" "$work/pictures"
