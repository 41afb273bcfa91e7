#!/usr/bin/env bash
# Types a few thousand keys with xdotool (real input for Wine) into the
# end-to-end target, another process, while wine_hook_time_bench.exe owns the
# hook, and prints the hook's own time without and with the foreground cache.
# Run inside a tier's prefix and display (run-tier.sh wine).
#   hook_time_bench.sh <bench exe> <program folder> <target exe> [keys per phase]
set -uo pipefail
exe=$1
folder=$2
target=$3
keys=${4:-1500}
work=$(mktemp -d "${TMPDIR:-/tmp}/quillo-bench.XXXXXX")
bench_pid=""
target_pid=""
cleanup() {
  for pid in $bench_pid $target_pid; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
winpath() { echo "Z:$1" | sed 's|/|\\|g'; }

wine "$exe" "$(winpath "$folder")" "$keys" "$(winpath "$work/result.txt")" "$(winpath "$work/ready")" \
  </dev/null >"$work/bench.log" 2>&1 &
bench_pid=$!
wine "$target" "$(winpath "$work/text.txt")" "$(winpath "$work/keys.txt")" </dev/null >"$work/target.log" 2>&1 &
target_pid=$!
window=""
for _ in $(seq 1 600); do
  [ -z "$window" ] && window=$(xdotool search --onlyvisible --name '^Quillo e2e target$' 2>/dev/null | head -n1)
  [ -n "$window" ] && [ -e "$work/ready" ] && [ -e "$work/text.txt" ] && break
  kill -0 "$bench_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$window" ] || [ ! -e "$work/ready" ]; then
  echo "the bench or its target did not start"; cat "$work/bench.log" "$work/target.log"; exit 1
fi
timeout 30 xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" 300 200 click 1
# Ordinary text in short lines, typed in chunks until the program has
# counted its keys and ended.
line="the quick brown fox jumps over the lazy dog then there were help hello because"
start=$(date +%s)
while kill -0 "$bench_pid" 2>/dev/null && [ $(( $(date +%s) - start )) -lt 400 ]; do
  xdotool type --delay 2 -- "$line
$line
" </dev/null >/dev/null 2>&1
done
wait "$bench_pid"
status=$?
bench_pid=""
cat "$work/result.txt" 2>/dev/null || { echo "no result"; cat "$work/bench.log"; }
exit $status
