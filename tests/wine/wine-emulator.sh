#!/usr/bin/env bash
# Runs one Windows test program under Wine for ctest (the windows preset's
# CMAKE_CROSSCOMPILING_EMULATOR). The prefix and the display come from
# tests/wine/run-tier.sh, which gives every tier run private ones.
#
# Wine's background processes inherit open streams and keep them open until
# the server exits, so wine never writes to ctest's pipe directly: its output
# goes to a file that is shown when the program has ended.
set -u
if [ -z "${WINEPREFIX:-}" ]; then
  echo "wine-emulator.sh: WINEPREFIX is not set; run the Wine tiers through tests/wine/run-tier.sh" >&2
  exit 2
fi
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
log=$(mktemp "${TMPDIR:-/tmp}/ql-wine-run.XXXXXX")
trap 'rm -f "$log"' EXIT
wineserver -p </dev/null >/dev/null 2>&1
wine "$@" </dev/null >"$log" 2>&1
status=$?
cat "$log"
exit $status
