#!/usr/bin/env bash
# Runs the new user's screen test (the real main window in its own process) on
# a virtual X display (1920 x 1200) with a fresh profile and a camera JPEG:
# ImageMagick's encoder (4:2:0, quality 85) with the Exif tags a camera writes.
#   scripts/new-user-screen-test.sh <qv_new_user_screen_test>
set -euo pipefail
program="$(realpath "$1")"

source "$(dirname "$0")/screen-env.sh"
require_tools /usr/bin/convert exiftool
mkdir -p "$work/pictures"
/usr/bin/convert -seed 7 -size 1200x900 plasma:fractal -blur 0x1 -sampling-factor 4:2:0 -quality 85 \
  "$work/pictures/camera.jpg"
exiftool -q -overwrite_original -Make="Quorvista Test" -Model="Camera One" \
  -DateTimeOriginal="2026:12:15 10:30:00" -ExposureTime=1/125 -FNumber=5.6 -ISO=200 -Orientation#=1 \
  "$work/pictures/camera.jpg"
xvfb-run -a -s "-screen 0 1920x1200x24" "$program" "$work/pictures"
