#!/usr/bin/env bash
# Checks the exports and the shared section of tapwatch.dll and what
# Quillo.exe imports from it, with objdump.
#   check_binaries.sh <objdump> <tapwatch.dll> <Quillo.exe>
set -uo pipefail
objdump=$1 dll=$2 exe=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

exports=$("$objdump" -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk '/^\t\[/ {print $NF}' | sort)
for name in setCallBack TapWatch setMouseCallBack MouseInputHook fnTapwatch nTapwatch \
            _ZN9CTapwatchC1Ev _ZN9CTapwatchaSERKS_; do
  grep -qx "$name" <<<"$exports" || fail "tapwatch.dll does not export $name"
done
# Only the documented names: the C names undecorated, the class members mangled.
unexpected=$(grep -vxE 'setCallBack|TapWatch|setMouseCallBack|MouseInputHook|fnTapwatch|nTapwatch|_ZN9CTapwatch(C1|C2)Ev|_ZN9CTapwatchaSERKS_' <<<"$exports")
[ -z "$unexpected" ] || fail "tapwatch.dll exports more: $unexpected"

# "  2 .Mern  00000008  vma  lma  offset  align" and the flags on the next line.
section=$("$objdump" -h "$dll" | grep -A1 -E '^ +[0-9]+ \.Mern ')
[ -n "$section" ] || fail "tapwatch.dll has no .Mern section"
size=$(awk 'NR == 1 {print $3}' <<<"$section")
[ "$size" = "00000008" ] || fail ".Mern is $size bytes, not 8"
flags=$(sed -n 2p <<<"$section")
for flag in ALLOC LOAD DATA SHARED; do
  grep -qw "$flag" <<<"$flags" || fail ".Mern lacks $flag (flags: $flags)"
done
grep -qw READONLY <<<"$flags" && fail ".Mern is read-only"

imports=$("$objdump" -p "$exe" | sed -n '/DLL Name: tapwatch.dll/,/^$/p' | awk 'NR > 2 && NF >= 3 {print $NF}' | sort)
[ -n "$imports" ] || fail "Quillo.exe does not import tapwatch.dll at load time"
# setCallBack joins the required imports once start-up registers a keystroke
# handler; until then the program passes every key on and need not import it.
required_imports="TapWatch setMouseCallBack"
for name in $required_imports; do
  grep -qx "$name" <<<"$imports" || fail "Quillo.exe does not import $name"
done
unexpected=$(grep -vxE 'TapWatch|setMouseCallBack|setCallBack' <<<"$imports")
[ -z "$unexpected" ] || fail "Quillo.exe imports more from tapwatch.dll: $unexpected"

if [ $failures -ne 0 ]; then
  echo "exports:"; echo "$exports"; echo "imports from tapwatch.dll:"; echo "$imports"
  exit 1
fi
echo "tapwatch.dll exports, .Mern and Quillo.exe's imports are as expected"
