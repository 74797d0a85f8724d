#!/usr/bin/env bash
# Starts the catalog screen driver on a virtual X display (1920 x 1200): it
# starts the real Quorvist with a home folder and a fresh profile under the
# work folder. The pictures lie in a short-named folder of their own, so that
# a record's whole path fits the status bar's path pane.
#   scripts/catalog-screen-test.sh <Quorvist> <qv_catalog_screen_driver>
set -euo pipefail
program="$(realpath "$1")"
driver="$(realpath "$2")"

source "$(dirname "$0")/screen-env.sh"
require_tools xdotool
pictures="$(mktemp -d /tmp/qvcXXXX)"
trap 'rm -rf "$work" "$pictures"' EXIT
mkdir -p "$work/user"
xvfb-run -a -s "-screen 0 1920x1200x24" "$driver" "$program" "$work/user" "$pictures"
