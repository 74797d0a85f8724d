#!/usr/bin/env bash
# Installs what is missing, builds Release with the benchmark programs into
# build/bench and runs every one of them. Extra arguments go to each program
# (for example --benchmark_filter=Composite).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/install-deps.sh --bench

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_BENCH=ON -DQV_BUILD_TESTS=OFF
cmake --build build/bench --parallel "$(nproc)"

status=0
for program in build/bench/bench/qv_*_bench; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" --benchmark_min_time=0.5 "$@" || status=1
done
exit $status
