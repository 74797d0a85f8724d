#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need
# (with --bench also the benchmarks' peers).
# Idempotent: it asks apt only for what is missing, and refreshes the package
# lists only when something is.
set -euo pipefail

packages=(
  # toolchain
  cmake ninja-build ccache g++ clang-format
  # a faster linker for the large sanitizer executables (the build falls back
  # to the default linker without it)
  lld
  # Qt 6: Core, Gui, Widgets, PrintSupport, Test, Concurrent
  qt6-base-dev
  # codecs
  libjpeg-dev libpng-dev zlib1g-dev libtiff-dev libfreetype-dev
  # help file reader
  libchm-dev
  # opening a file with the program associated with its type; xdg-mime also
  # checks in the tests which program the desktop opens a type with
  xdg-utils
  # the desktop's side of the file-type associations: update-desktop-database
  # refreshes the applications folder's cache after a change, and the tests
  # check our desktop entry with desktop-file-validate
  desktop-file-utils
  # a virtual display: run.sh without one, and the screen test (with Xlib for its driver)
  xvfb xauth libx11-dev
  # the uninstaller's screen test clicks its wizard (the screen is grabbed with ImageMagick's import)
  xdotool procps
  # the plug-in host's tests build a Windows DLL fixture (resource compiler,
  # assembler and linker; nothing of it runs)
  binutils-mingw-w64-x86-64
  # printing: the tests start a private print server with raw queues as
  # their own user, and rasterise the PDF of each job to check its pixels
  cups-daemon cups-client poppler-utils
  # scanners: SANE's headers (the library itself is loaded at run time);
  # scanimage is the tests' oracle for the test backend's pictures
  libsane-dev sane-utils
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # fonts the text code measures against
  fonts-dejavu-core fonts-liberation2
  # independent tools the format tests compare against
  imagemagick libtiff-tools libjpeg-turbo-progs libimage-exiftool-perl
  # compound files: a Python reader and writer, and libgsf's tool that writes them
  python3-olefile libgsf-bin
  # the tablet screen test's X server: Xorg with the dummy video driver and
  # the input test driver's pen with pressure (its protocol header is in the
  # server's headers); Xvfb has no pen
  xserver-xorg-core xserver-xorg-video-dummy xserver-xorg-dev
  # another program on the X clipboard: the clipboard screen test reads what
  # Copy puts and puts pictures for the pastes
  xclip
  # the screen saver's tests: its two roads on Linux (an idle watcher and
  # xscreensaver) and monitors on one virtual screen (xrandr); xcb's headers
  # for the X window query of the saver's preview
  xautolock xscreensaver x11-xserver-utils libxcb1-dev
  # the browser's delete tests list the trash with another program
  trash-cli
  # the web gallery's pages checked by an HTML checker, an HTML5 parser and a
  # browser's screenshots and DOM
  tidy python3-html5lib chromium-headless-shell
)
# With --bench: the peers the benchmarks are timed beside (vips resize for the
# resampler, vips rotate for the rotation, vips conv and mapim for the effects).
# The tests never need them.
if [ "${1:-}" = "--bench" ]; then
  packages+=(libvips-tools)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
