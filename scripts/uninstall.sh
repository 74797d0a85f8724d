#!/usr/bin/env bash
# Removes the Quorvista that scripts/install.sh installed: starts the installed
# uninstaller, <parent>/Quorvista 2006 - Full Version/Purgix, whose wizard
# removes the programs, menu folder, desktop shortcut, file types and registry
# record (it runs from a copy in the temporary folder, which it keeps).
#   scripts/uninstall.sh [parent folder]   (default: $HOME/.local/opt)
set -euo pipefail
parent="${1:-$HOME/.local/opt}"
program="$parent/Quorvista 2006 - Full Version/Purgix"

if [ ! -x "$program" ]; then
  echo "No installed uninstaller at $program: nothing installed under $parent?" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display (DISPLAY and WAYLAND_DISPLAY are empty): starting Purgix under xvfb-run -a." >&2
  # Purgix goes on in a copy of itself and exits at once: the virtual display
  # stays up until that copy has ended too.
  exec xvfb-run -a bash -c '"$1"; while pgrep -u "$(id -u)" -f -- "/purgix-$(id -u)/Purgix" >/dev/null; do sleep 1; done' \
    uninstall "$program"
fi
exec "$program"
