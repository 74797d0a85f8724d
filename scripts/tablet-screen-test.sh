#!/usr/bin/env bash
# Runs the tablet screen test (the real main window in its own process) on an
# X server of its own: Xorg with the dummy video driver (1600 x 1200) and the
# X input test driver's pen ("Test Stylus Pen", with pressure), fed through a
# socket in the work folder, with a fresh profile.
#   scripts/tablet-screen-test.sh <qv_tablet_screen_test>
set -euo pipefail
program="$(realpath "$1")"

source "$(dirname "$0")/screen-env.sh"
xorg=/usr/lib/xorg/Xorg
if [ ! -x "$xorg" ] || [ ! -e /usr/lib/xorg/modules/input/inputtest_drv.so ] ||
   [ ! -e /usr/lib/xorg/modules/drivers/dummy_drv.so ]; then
  echo "Xorg with its dummy video and input test drivers is missing (scripts/install-deps.sh installs them)" >&2
  exit 1
fi
mkdir -p "$work/pictures"
socket="$work/pen.socket"
cat > "$work/xorg.conf" <<CONF
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "AutoAddGPU" "false"
EndSection
Section "Device"
  Identifier "card"
  Driver "dummy"
  VideoRam 64000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Modeline "1600x1200" 162.00 1600 1664 1856 2160 1200 1201 1204 1250 +hsync +vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "card"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1600x1200"
  EndSubSection
EndSection
Section "InputDevice"
  Identifier "Test Stylus Pen"
  Driver "inputtest"
  Option "SocketPath" "$socket"
  Option "DeviceType" "PointerAbsoluteProximity"
  Option "PointerHasPressure" "true"
  Option "PointerButtonCount" "3"
EndSection
Section "InputDevice"
  Identifier "Test Keyboard"
  Driver "inputtest"
  Option "SocketPath" "$work/keyboard.socket"
  Option "DeviceType" "Keyboard"
EndSection
Section "ServerLayout"
  Identifier "layout"
  Screen "screen"
  InputDevice "Test Stylus Pen" "CorePointer"
  InputDevice "Test Keyboard" "CoreKeyboard"
EndSection
CONF

# A free display number: the first without a lock file.
display=90
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
"$xorg" ":$display" -config "$work/xorg.conf" -logfile "$work/Xorg.log" -noreset -nolisten tcp \
  -novtswitch -sharevts >"$work/Xorg.out" 2>&1 &
server=$!
stop_server() {
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap stop_server EXIT
for _ in $(seq 100); do
  [ -S "$socket" ] && [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
if [ ! -S "$socket" ]; then
  echo "Xorg did not start:" >&2
  tail -20 "$work/Xorg.log" >&2 || true
  exit 1
fi
DISPLAY=":$display" "$program" "$work/pictures" "$socket"
