#!/usr/bin/env bash
# Starts the real Quorvist with a JPEG on its command line on a virtual X
# display (1920 x 1200) with a fresh profile, and lets the image screen driver
# compare the image window's pixels with the picture our reader decodes.
#   scripts/image-screen-test.sh <Quorvist> <qv_image_screen_driver>
set -euo pipefail
program="$(realpath "$1")"
driver="$(realpath "$2")"

source "$(dirname "$0")/screen-env.sh"
mkdir -p "$work/pictures"
xvfb-run -a -s "-screen 0 1920x1200x24" "$driver" "$program" "$work/pictures"
