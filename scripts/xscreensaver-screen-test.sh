#!/usr/bin/env bash
# Runs the screen saver under the real xscreensaver: the daemon's one
# program is `Quorvist /SAVER p $XSCREENSAVER_WINDOW`. xscreensaver refuses
# to run as root: then the driver runs it as nobody, so the work folder is
# opened to others and the X server lets every client in (-ac).
#   scripts/xscreensaver-screen-test.sh <Quorvist> <qv_xsaver_screen_driver>
set -euo pipefail
program="$(realpath "$1")"
driver="$(realpath "$2")"

source "$(dirname "$0")/screen-env.sh"
require_tools xscreensaver xscreensaver-command
if [ "$(id -u)" -eq 0 ]; then
  chmod 755 "$work"
fi
xvfb-run -a -s "-screen 0 1024x768x24 -ac -noreset" "$driver" xscreensaver "$program" "$work"
