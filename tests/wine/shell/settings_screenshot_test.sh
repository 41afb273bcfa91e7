#!/usr/bin/env bash
# Screenshots of the settings dialog in Romanian and in German, kept as
# artefacts: the shell test program opens the dialog in each interface
# language, checks that every text fits, and waits, open, for each shot the
# artefact folder asks for.
#
#   settings_screenshot_test.sh <wine_shell_test.exe> <artefact folder>
#
# Needs the prefix and display of tests/wine/run-tier.sh. Keeps
# settings-ro.png, settings-de.png and the test program's log.
set -u
program=$1
out=$2
codes="ro de"
mkdir -p "$out"
rm -f "$out"/settings-*

# Wine's Z: drive is the Unix root. (winepath would hold a pipe open.)
winpath() { local p; p=$(cd "$1" && pwd); echo "Z:${p//\//\\}"; }
for code in $codes; do touch "$out/settings-$code.wanted"; done
QL_SETTINGS_SHOT_DIR=$(winpath "$out") wine "$program" --gtest_filter='AllLanguages/SettingsDialogTexts.*' \
  </dev/null >"$out/settings-dialog-test.log" 2>&1 &
pid=$!
finish() {
  for code in $codes; do touch "$out/settings-$code.taken"; done
  for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}
trap finish EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# How many pixels of the shot have this colour.
count() { convert "$1" -depth 8 txt:- | grep -c " $2 "; }

for code in $codes; do
  ready=$out/settings-$code.ready shot=$out/settings-$code.png
  for _ in $(seq 1 1200); do
    [ -s "$ready" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$ready" ]; then
    fail "the dialog in '$code' was not offered"
    continue
  fi
  read -r x y w h <"$ready"
  # The window can be mapped a moment before its pixels reach the screen:
  # retry until text is there.
  for _ in $(seq 1 50); do
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$shot" 2>/dev/null
    [ -s "$shot" ] && [ "$(count "$shot" '#000000')" -gt 500 ] && break
    sleep 0.2
  done
  touch "$out/settings-$code.taken"
  [ -s "$shot" ] || { fail "no screenshot in '$code'"; continue; }
  size=$(identify -format '%wx%h' "$shot")
  [ "$size" = "${w}x${h}" ] || fail "the '$code' shot is $size, not the dialog's ${w}x${h}"
  [ "$(count "$shot" '#000000')" -gt 500 ] || fail "the '$code' shot shows no text"
done

wait "$pid"
status=$?
trap - EXIT
[ "$status" = 0 ] || { fail "the dialog test failed ($status):"; tail -40 "$out/settings-dialog-test.log"; }
# The two languages really differ on screen.
if [ -s "$out/settings-ro.png" ] && [ -s "$out/settings-de.png" ]; then
  difference=$(compare -metric AE "$out/settings-ro.png" "$out/settings-de.png" null: 2>&1)
  [ "${difference%% *}" != 0 ] || fail "the Romanian and German dialogs look the same"
fi
rm -f "$out"/settings-*.wanted "$out"/settings-*.ready "$out"/settings-*.taken

if [ $failures -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "settings dialog screenshots kept at $out/settings-ro.png and $out/settings-de.png"
