#!/usr/bin/env bash
# Runs one Wine test tier of the windows build:
#   run-tier.sh wine   the Windows side under Wine (label "wine")
#   run-tier.sh e2e    the real program end to end (label "e2e")
# with a private Wine prefix and a private Xvfb display for the whole run,
# both removed afterwards. Extra arguments go to ctest (for example -R name).
# Set QL_KEEP_PREFIX=1 to keep the prefix folder for inspection.
set -uo pipefail
tier=${1:?usage: run-tier.sh wine|e2e [ctest arguments...]}
shift
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"

work=$(mktemp -d "${TMPDIR:-/tmp}/quillo-$tier.XXXXXX")
export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
xvfb_pid=""

cleanup() {
  # Only this run's server and display.
  WINEPREFIX=$work/prefix wineserver -k </dev/null >/dev/null 2>&1
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  if [ "${QL_KEEP_PREFIX:-0}" = 1 ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start=$(date +%s)
# A display of its own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" </dev/null >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; fi
export DISPLAY=":$(head -n1 "$work/display")"
for _ in $(seq 1 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done

# Creating a prefix can fail on a loaded machine (seen: "could not load
# kernel32.dll, status c0000135" while another prefix was being created), so
# a failure is retried once in a fresh prefix.
make_prefix() {
  wineserver -p </dev/null >/dev/null 2>&1
  wineboot -i </dev/null >"$work/wineboot.log" 2>&1
}
if ! make_prefix; then
  echo "-- $tier tier: wineboot failed, retrying once with a fresh prefix:"
  tail -5 "$work/wineboot.log"
  wineserver -k </dev/null >/dev/null 2>&1
  rm -rf "$WINEPREFIX"
  if ! make_prefix; then
    echo "wineboot failed again:"; tail -20 "$work/wineboot.log"; exit 1
  fi
fi
ready=$(date +%s)
echo "-- $tier tier: prefix and display $DISPLAY ready in $((ready - start)) s"

# Tests of a tier share the desktop (hooks, focus, the single-instance
# mutex), so they run one after another.
ctest --preset windows -L "^$tier\$" --output-on-failure "$@"
status=$?
echo "-- $tier tier: $(( $(date +%s) - ready )) s of tests, exit status $status"
exit $status
