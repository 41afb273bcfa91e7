#!/usr/bin/env bash
# Builds the fuzz preset and runs every libFuzzer target for a bounded time.
#   scripts/fuzz.sh [seconds-per-target] [target...]
# Targets are the fuzz_<name> executables (all of them by default). Each run
# starts from the seeds in fuzz/corpus/<name>/ plus what earlier runs found
# (build/fuzz/corpus/<name>/), so longer runs build on shorter ones. Crashing
# inputs land in build/fuzz/artifacts/<name>/, logs in build/fuzz/logs/.
# FUZZ_JOBS=n runs n targets at once (at most 4). Prints one summary line per
# target and exits non-zero when any target found a fault.
#   scripts/fuzz.sh --coverage [target...]
# replays each target's corpus in a build with source coverage and prints
# the line and branch coverage it reaches in each source file of the program.
set -uo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = --coverage ]; then
  shift
  cov=build/fuzz-coverage
  cmake --preset fuzz-coverage >/dev/null 2>&1 || { echo "fuzz: coverage configure failed"; exit 1; }
  mkdir -p "$cov"
  cmake --build --preset fuzz-coverage -j"$(nproc)" >"$cov/build.log" 2>&1 \
    || { tail -40 "$cov/build.log"; echo "fuzz: coverage build failed"; exit 1; }
  names=("$@")
  if [ ${#names[@]} -eq 0 ]; then
    for exe in "$cov"/fuzz/fuzz_*; do [ -x "$exe" ] && names+=("$(basename "$exe" | sed 's/^fuzz_//')"); done
  fi
  for name in "${names[@]}"; do
    dirs=()
    for d in "build/fuzz/corpus/$name" "fuzz/corpus/$name"; do [ -d "$d" ] && dirs+=("$d"); done
    rm -f "$cov/$name".prof*
    LLVM_PROFILE_FILE="$cov/$name.profraw" "$cov/fuzz/fuzz_$name" -runs=0 "${dirs[@]}" >"$cov/$name.log" 2>&1
    llvm-profdata-14 merge -sparse "$cov/$name.profraw" -o "$cov/$name.profdata" || continue
    inputs=$(find "${dirs[@]}" -type f | wc -l)
    echo "coverage $name ($inputs inputs): lines, branches per source file"
    llvm-cov-14 report "$cov/fuzz/fuzz_$name" -instr-profile="$cov/$name.profdata" app tools 2>/dev/null \
      | awk '$1 ~ /\.cpp$/ && $8 > $9 { printf "    %-34s %8s of %5d lines  %8s of %4d branches\n", $1, $10, $8, $13, $11 }'
  done
  exit 0
fi

seconds=${1:-60}
shift || true
jobs=${FUZZ_JOBS:-1}
[ "$jobs" -gt 4 ] && jobs=4

if ! command -v clang++-14 >/dev/null; then
  echo "fuzz: clang++-14 is missing (scripts/setup.sh installs it); skipped"
  exit 0
fi
cmake --preset fuzz >/dev/null 2>&1 || { echo "fuzz: configure failed"; cmake --preset fuzz 2>&1 | tail -20; exit 1; }
cmake --build --preset fuzz -j"$(nproc)" >build/fuzz/build.log 2>&1 \
  || { tail -40 build/fuzz/build.log; echo "fuzz: build failed"; exit 1; }

out=build/fuzz
mkdir -p "$out/logs" "$out/corpus" "$out/artifacts"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$out"/fuzz/fuzz_*; do
    [ -x "$exe" ] && targets+=("$(basename "$exe" | sed 's/^fuzz_//')")
  done
fi

run_one() {
  local name=$1 exe="$out/fuzz/fuzz_$1" log="$out/logs/$1.log"
  local work="$out/corpus/$1" art="$out/artifacts/$1/"
  mkdir -p "$work" "$art"
  local seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  "$exe" -max_total_time="$seconds" -print_final_stats=1 -timeout=20 -rss_limit_mb=2560 \
    -artifact_prefix="$art" "$work" "${seeds[@]}" </dev/null >"$log" 2>&1
  local rc=$?
  local runs cov ft
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  local corpus
  corpus=$(find "$work" -type f | wc -l)
  if [ $rc -eq 0 ]; then
    echo "fuzz $name: ${runs:-?} runs in ${seconds}s, cov ${cov:-?}, ft ${ft:-?}, corpus $corpus: ok"
  else
    local crash
    crash=$(grep -o "Test unit written to .*" "$log" | tail -1 | sed 's/Test unit written to //')
    echo "fuzz $name: FAULT after ${runs:-?} runs (exit $rc), input ${crash:-none}, log $log"
    grep -m3 -E 'ERROR: |check failed|runtime error' "$log" | sed 's/^/    /'
    return 1
  fi
}

status=0
pids=()
for name in "${targets[@]}"; do
  if [ ! -x "$out/fuzz/fuzz_$name" ]; then
    echo "fuzz $name: no such target"
    status=1
    continue
  fi
  run_one "$name" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
