#!/usr/bin/env bash
# Builds the native preset (portable core, host tools) and then the windows
# preset (MinGW-w64), which assembles the program folder dist/. Prints the
# end of a failed build's log and exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
for preset in native windows; do
  echo "== building $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs" >"build-$preset.log" 2>&1 \
    || { tail -50 "build-$preset.log"; echo "$preset build failed"; exit 1; }
  rm -f "build-$preset.log"
done
