#!/usr/bin/env bash
# Rebuilds resources/help/Quorvist.chm from the pages in resources/help with
# chmcmd (Debian package fp-utils). The built file is committed, so neither CI
# nor a normal build needs the compiler. The pages are compiled in a scratch
# folder so that no path of the developer's machine ends up in the file.
# A new page: put it in resources/help/topics, list it under [FILES] in
# Quorvist.hhp, give it a line in Alias.ali and in Map.h, add its id to
# resources/HelpContexts.h, and run this script.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
src="$root/resources/help"
if ! command -v chmcmd >/dev/null; then
  echo "build-help.sh: chmcmd not found (install fp-utils)" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$src/topics" "$src/Quorvist.hhp" "$src/Alias.ali" "$src/Map.h" "$work/"
(cd "$work" && chmcmd --no-html-scan Quorvist.hhp >"$work/log" 2>&1) || { cat "$work/log" >&2; exit 1; }
if grep -qi "error" "$work/log"; then
  cat "$work/log" >&2
  exit 1
fi
# Replace the committed file only with a complete one.
cp "$work/Quorvist.chm" "$src/Quorvist.chm.tmp"
mv "$src/Quorvist.chm.tmp" "$src/Quorvist.chm"
echo "resources/help/Quorvist.chm rebuilt"
