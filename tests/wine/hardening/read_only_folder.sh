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
cp "$dir/config.dat" "$dir.expected"

if [ "$(id -u)" -eq 0 ]; then
  chattr +i "$dir"/* "$dir" 2>/dev/null && locked=chattr
else
  chmod a-w "$dir"/* "$dir" && locked=chmod
fi
if [ -z "$locked" ] || touch "$dir/probe" 2>/dev/null || : 2>/dev/null >>"$dir/config.dat"; then
  rm -f "$dir/probe"
  echo "cannot make a read-only folder here (root on a file system without chattr +i); skipped"
  rm -f "$dir.expected"
  exit 77
fi

export QL_READ_ONLY_FOLDER='C:\ql-read-only'
"$emulator" "$exe" --gtest_filter='ReadOnlyProgramFolder.*'
status=$?

if ! cmp -s "$dir/config.dat" "$dir.expected"; then
  echo "config.dat changed in the read-only folder"
  status=1
fi
if [ "$(find "$dir" -mindepth 1 | wc -l)" -ne 1 ]; then
  echo "files appeared in the read-only folder:"; ls -la "$dir"
  status=1
fi
rm -f "$dir.expected"
exit $status
