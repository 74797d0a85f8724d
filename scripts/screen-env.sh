# Sourced by the screen tests: checks for xvfb-run and gives the real program
# a fresh profile in a work folder ($work, removed on exit) on the real X
# window system, not the tests' off-screen one. Leaks are the unit tests'
# business; here only the window counts. require_tools fails the test when a
# program it needs is missing.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "FAILED: $tool is missing (scripts/install-deps.sh installs it)" >&2
      exit 1
    fi
  done
}
require_tools xvfb-run
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/data" "$work/tmp" "$work/runtime"
chmod 700 "$work/runtime"
export QUORVISTA_REGISTRY="$work/registry"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
export ASAN_OPTIONS="detect_leaks=0"
