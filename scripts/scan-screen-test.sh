#!/usr/bin/env bash
# Runs the scanner screen test (the real main window in its own process) on a
# virtual X display (1920 x 1200) with a fresh profile. The SANE test backend
# is the only scanner: one device whose defaults give a small colour pattern,
# and scanimage writes that device's picture first as the test's oracle.
#   scripts/scan-screen-test.sh <qv_scan_screen_test>
set -euo pipefail
program="$(realpath "$1")"

if ! command -v scanimage >/dev/null; then
  echo "scanimage is missing (scripts/install-deps.sh installs sane-utils)" >&2
  exit 1
fi
source "$(dirname "$0")/screen-env.sh"
mkdir -p "$work/pictures" "$work/sane"

# Only this folder is searched (no trailing colon): no system backend loads.
export SANE_CONFIG_DIR="$work/sane"
echo test >"$SANE_CONFIG_DIR/dll.conf"
# 80 x 60 mm at 75 dpi: 236 x 177 pixels, shown whole at 100 %.
cat >"$SANE_CONFIG_DIR/test.conf" <<'CONF'
number_of_devices 1
mode Color
depth 8
resolution 75.0
test-picture "Color pattern"
tl_x 0.0
tl_y 0.0
br_x 80.0
br_y 60.0
CONF
oracle="$work/pictures/scanimage.pnm"
scanimage -d test:0 --format=pnm --mode Color --depth 8 --resolution 75 --test-picture "Color pattern" \
  -l 0 -t 0 -x 80 -y 60 -o "$oracle"
xvfb-run -a -s "-screen 0 1920x1200x24" "$program" "$work/pictures" "$oracle"
