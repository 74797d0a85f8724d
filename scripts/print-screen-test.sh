#!/usr/bin/env bash
# Runs the printing screen test (the real main window in its own process, a
# private print server and a new start of the real Quorvist with /p) on a
# virtual X display (1920 x 1200) with a fresh profile.
#   scripts/print-screen-test.sh <qv_print_screen_test>
set -euo pipefail
program="$(realpath "$1")"

for tool in pdftoppm lp /usr/sbin/cupsd /usr/sbin/lpadmin; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done
source "$(dirname "$0")/screen-env.sh"
mkdir -p "$work/pictures"
xvfb-run -a -s "-screen 0 1920x1200x24" "$program" "$work/pictures"
