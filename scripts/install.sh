#!/usr/bin/env bash
# Installs Quorvista for this user: installs what is missing, builds the
# Release tree into build/release, then puts the programs into
# <parent>/Quorvista 2006 - Full Version with their menu entries, desktop
# shortcut, file types and registry record, as Purgix's setup package
# describes them (Purgix removes them again).
#   scripts/install.sh [parent folder]     (default: $HOME/.local/opt)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
parent="${1:-$HOME/.local/opt}"

"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF
cmake --build "$root/build/release" --parallel "$(nproc)" --target Quorvist Purgix QuorvistaSetup

mkdir -p "$parent"
"$root/build/release/purgix/setup/QuorvistaSetup" "$parent" "$root/build/release/app" "$root/build/release/purgix"
