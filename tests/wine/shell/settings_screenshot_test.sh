#!/usr/bin/env bash
# Screenshots of every page of the settings dialog in English and in German,
# kept as artefacts: the shell test program opens the dialog in each
# interface language, checks that every text fits, and waits, open, for each
# shot the artefact folder asks for.
#
#   settings_screenshot_test.sh <wine_shell_test.exe> <artefact folder>
#
# Needs the prefix and display of tests/wine/run-tier.sh. Keeps
# settings-<en|de>-<page>.png and the test program's log.
set -u
program=$1
out=$2
shots=""
for language in en de; do
  for page in suggestions dictionary filters appearance; do shots="$shots $language-$page"; done
done
mkdir -p "$out"
rm -f "$out"/settings-*

# Wine's Z: drive is the Unix root. (winepath would hold a pipe open.)
winpath() { local p; p=$(cd "$1" && pwd); echo "Z:${p//\//\\}"; }
for code in $shots; do touch "$out/settings-$code.wanted"; done
QL_SETTINGS_SHOT_DIR=$(winpath "$out") wine "$program" --gtest_filter='AllLanguages/SettingsDialogTexts.*' \
  </dev/null >"$out/settings-dialog-test.log" 2>&1 &
pid=$!
finish() {
  for code in $shots; do touch "$out/settings-$code.taken"; done
  for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}
trap finish EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# How many pixels of the shot have this colour.
count() { convert "$1" -depth 8 txt:- | grep -c " $2 "; }

for code in $shots; do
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
# The two languages, and the pages, really differ on screen.
differ() {
  [ -s "$out/settings-$1.png" ] && [ -s "$out/settings-$2.png" ] || return 0
  difference=$(compare -metric AE "$out/settings-$1.png" "$out/settings-$2.png" null: 2>&1)
  [ "${difference%% *}" != 0 ] || fail "settings-$1 and settings-$2 look the same"
}
pages="suggestions dictionary filters appearance"
for page in $pages; do
  differ "en-$page" "de-$page"
  for other in $pages; do [ "$page" \< "$other" ] && differ "en-$page" "en-$other"; done
done
rm -f "$out"/settings-*.wanted "$out"/settings-*.ready "$out"/settings-*.taken

if [ $failures -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "settings dialog screenshots kept at $out/settings-{en,de}-<page>.png"
