#!/usr/bin/env bash
# Installs what is missing, checks that every C++ file is formatted, builds
# everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build/test, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/install-deps.sh

# Every C++ file of the repository must be as clang-format leaves it.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list_sources() {
    git ls-files -z -- '*.cpp' '*.h' | while IFS= read -r -d '' f; do
      [ ! -f "$f" ] || printf '%s\0' "$f"  # skips files deleted but not yet committed
    done
  }
else
  list_sources() { find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0; }
fi
if ! report="$(list_sources | xargs -0 -r -n 40 -P "$(nproc)" clang-format --dry-run -Werror 2>&1)"; then
  unformatted="$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)"
  if [ -z "$unformatted" ]; then
    echo "$report" >&2  # clang-format itself failed
    echo "The format check could not run." >&2
  else
    echo "These files are not formatted; run clang-format -i on them:" >&2
    sed 's/^/  /' <<<"$unformatted" >&2
  fi
  exit 1
fi

jobs="$(nproc)"
# The program's own tree (scripts/run.sh, scripts/install.sh) is configured
# without the tests: a build file that only works with them fails here.
cmake -S . -B build/check-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF >/dev/null
# A missing comparison tool or virtual display fails the run rather than
# skipping its tests (set before configuring too: the window tests are only
# registered where xvfb-run is found).
export QV_REQUIRE_ORACLES=1
# Unity batches make a full build much cheaper (a developer building one
# target may leave them off).
# Line tables are all a sanitizer's report needs; full debug information would
# double every object file and link.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_BUILD_TESTS=ON -DQV_UNITY_BUILD=ON \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1
cmake --build build/test --parallel "$jobs"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Verbose: every case of every test program is listed with its result.
# A test without a time limit of its own fails after ten minutes rather than
# holding the run (the longest takes about one on two cores).
ctest --test-dir build/test --output-on-failure --verbose --parallel "$jobs" --timeout 600
