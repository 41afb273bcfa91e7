#!/usr/bin/env bash
# Runs the read-only program folder cases of the save-failure test program:
#   read_only_folder.sh <wine_save_failure_test.exe>
# Makes a folder in the Wine prefix holding a settings file, makes both
# unwritable for everyone (chattr +i when running as root, who ignores
# permissions; chmod otherwise), runs the cases that need it, and unlocks and
# removes it again. Exits 77 when no such folder can be made here.
set -u
exe=${1:?usage: read_only_folder.sh <test program>}
here=$(cd "$(dirname "$0")" && pwd)
emulator=$here/../wine-emulator.sh
if [ -z "${WINEPREFIX:-}" ]; then
  echo "WINEPREFIX is not set; run through tests/wine/run-tier.sh wine"
  exit 2
fi
dir=$WINEPREFIX/drive_c/ql-read-only
locked=""

unlock() {
  if [ "$locked" = chattr ]; then chattr -i "$dir" "$dir"/* 2>/dev/null; fi
  chmod -R u+w "$dir" 2>/dev/null
  rm -rf "$dir"
}
trap unlock EXIT

rm -rf "$dir"
mkdir -p "$dir"
# An empty settings file: version 258, no entries.
printf '\002\001\000\000\000\000\000\000\000\000\000\000' >"$dir/config.dat"
# A learned word list of one entry: version 258, count 1, frequency 5, "the".
{ printf '\002\001\000\000\001\000\000\000\005\000\000\000t\000h\000e\000'; head -c 94 /dev/zero; } >"$dir/en_cst.bin"
mkdir -p "$dir.expected"
cp "$dir/config.dat" "$dir/en_cst.bin" "$dir.expected/"

if [ "$(id -u)" -eq 0 ]; then
  chattr +i "$dir"/* "$dir" 2>/dev/null && locked=chattr
else
  chmod a-w "$dir"/* "$dir" && locked=chmod
fi
if [ -z "$locked" ] || touch "$dir/probe" 2>/dev/null || : 2>/dev/null >>"$dir/config.dat"; then
  rm -f "$dir/probe"
  echo "cannot make a read-only folder here (root on a file system without chattr +i); skipped"
  rm -rf "$dir.expected"
  exit 77
fi

export QL_READ_ONLY_FOLDER='C:\ql-read-only'
"$emulator" "$exe" --gtest_filter='ReadOnlyProgramFolder.*'
status=$?

# The learned list's save ends the program: exit code 101.
"$emulator" "$exe" --gtest_also_run_disabled_tests \
  --gtest_filter='ReadOnlyProgramFolder.DISABLED_LearnedListSaveEndsTheProgramWith101'
code=$?
if [ $code -ne 101 ]; then
  echo "the failed save of the learned list ended with exit code $code, not 101"
  status=1
fi

for f in config.dat en_cst.bin; do
  if ! cmp -s "$dir/$f" "$dir.expected/$f"; then
    echo "$f changed in the read-only folder"
    status=1
  fi
done
if [ "$(find "$dir" -mindepth 1 | wc -l)" -ne 2 ]; then
  echo "files appeared in the read-only folder:"; ls -la "$dir"
  status=1
fi
rm -rf "$dir.expected"
exit $status
