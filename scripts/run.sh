#!/usr/bin/env bash
# Installs what is missing, builds the Release tree into build/release and
# starts Quorvist with the files named on the command line.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/install-deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF
cmake --build build/release --parallel "$(nproc)"

program="build/release/app/Quorvist"
if [ ! -x "$program" ]; then
  echo "Built the libraries in build/release. The Quorvist program comes with the application shell."
  exit 0
fi
exec "$program" "$@"
