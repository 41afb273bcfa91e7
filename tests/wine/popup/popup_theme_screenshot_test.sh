#!/usr/bin/env bash
# The real popup in light mode, in dark mode (AppsUseLightTheme = 0 in this
# prefix, announced with WM_SETTINGCHANGE "ImmersiveColorSet") and under high
# contrast where Wine switches it on: the background and the highlighted row
# on screen are the colours the palette code gives for each mode, and light
# differs from dark.
#
#   popup_theme_screenshot_test.sh <popup_theme_helper.exe> <artefact folder>
#
# Needs the prefix and display of tests/wine/run-tier.sh. Keeps one screenshot
# per mode (popup-light.png, popup-dark.png, popup-contrast.png) and the
# helper's reports in the artefact folder.
set -u
helper=$1
out=$2
mkdir -p "$out"
rm -f "$out"/{light,dark,contrast}.{txt,taken} "$out"/popup-{light,dark,contrast}.png

winpath() { local p; p=$(cd "$1" && pwd); echo "Z:${p//\//\\}"; }
wine "$helper" "$(winpath "$out")" </dev/null >"$out/theme-helper.log" 2>&1 &
pid=$!
finish() {
  touch "$out"/{light,dark,contrast}.taken
  for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}
trap finish EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pixel() { convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- | awk 'NR == 2 { print $3 }'; }

# Waits for the helper's report of one mode; false when it never came.
wait_report() {
  for _ in $(seq 1 900); do
    grep -qx ready "$out/$1.txt" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -qx ready "$out/$1.txt" 2>/dev/null
}

# Screenshot of one mode and its pixel checks; the helper goes on once the
# script marks the mode taken.
check_mode() {
  local mode=$1 report=$out/$1.txt shot=$out/popup-$1.png
  field() { awk -v k="$1" -v n="$2" '$1 == k { print $(n + 1) }' "$report"; }
  rowfield() { awk -v r="$1" -v n="$2" '$1 == "row" && $2 == r { print $(n + 2) }' "$report"; }
  echo "-- $mode:"; cat "$report"
  local back sel fill left top
  back=$(field background 1) sel=$(field selected 1) fill=$(field fill 1)
  left=$(field popup 1) top=$(field popup 2)
  [ "$(field switched 1)" = 1 ] || fail "$mode: the popup never took the $mode colours"
  [ "$(field palette 1)" = 1 ] || fail "$mode: the popup's palette is not the one the palette code gives"
  [ "$(field visible 1)" = 1 ] || fail "$mode: the popup window is not visible"
  local t0 b0 l0 t1 b1 l1
  t0=$(rowfield 0 1) b0=$(rowfield 0 2) l0=$(rowfield 0 3)
  t1=$(rowfield 1 1) b1=$(rowfield 1 2) l1=$(rowfield 1 3)
  local x0=$((l0 + 2)) y0=$(((t0 + b0) / 2)) x1=$((l1 + 2)) y1=$(((t1 + b1) / 2))
  # The new colours can reach the screen a moment after the report: retry
  # the screenshot until both rows show them.
  for _ in $(seq 1 50); do
    import -window root "$shot" 2>/dev/null
    [ -s "$shot" ] && [ "$(pixel "$shot" $x0 $y0)" = "$back" ] && [ "$(pixel "$shot" $x1 $y1)" = "$sel" ] && break
    sleep 0.2
  done
  touch "$out/$mode.taken"
  [ -s "$shot" ] || { fail "$mode: no screenshot"; return; }
  local got
  got=$(pixel "$shot" $x0 $y0); [ "$got" = "$back" ] || fail "$mode: row 0's background is $got, not $back"
  got=$(pixel "$shot" $((l0 + 2)) $((t0 + 1))); [ "$got" = "$back" ] || fail "$mode: row 0's top is $got, not $back"
  got=$(pixel "$shot" $x1 $y1); [ "$got" = "$sel" ] || fail "$mode: the highlighted row is $got, not $sel"
  got=$(pixel "$shot" $((l0 + 2)) $((b1 - 1))); [ "$got" = "$sel" ] || fail "$mode: the highlighted row's foot is $got, not $sel"
  got=$(pixel "$shot" $((left + 1)) $((top + 1))); [ "$got" = "$fill" ] || fail "$mode: the margin is $got, not $fill"
  shown_back[$mode]=$back shown_sel[$mode]=$sel
}

declare -A shown_back=() shown_sel=()
for mode in light dark; do
  if wait_report $mode; then check_mode $mode; else
    fail "the helper gave no $mode report:"; cat "$out/theme-helper.log"; break
  fi
done
if [ -n "${shown_back[light]:-}" ] && [ -n "${shown_back[dark]:-}" ]; then
  [ "${shown_back[light]}" != "${shown_back[dark]}" ] || fail "light and dark backgrounds are both ${shown_back[light]}"
  [ "${shown_sel[light]}" != "${shown_sel[dark]}" ] || fail "light and dark highlights are both ${shown_sel[light]}"
fi

if [ $failures -eq 0 ]; then
  if ! wait_report contrast; then
    fail "the helper gave no high-contrast report:"; cat "$out/theme-helper.log"
  elif [ "$(awk '$1 == "highcontrast" { print $2 }' "$out/contrast.txt")" = 1 ]; then
    check_mode contrast
    # Under high contrast the rows are the system's own colours.
    [ "$(awk '$1 == "background" { print $2 }' "$out/contrast.txt")" = "$(awk '$1 == "syswindow" { print $2 }' "$out/contrast.txt")" ] ||
      fail "contrast: the background is not COLOR_WINDOW"
    [ "$(awk '$1 == "selected" { print $2 }' "$out/contrast.txt")" = "$(awk '$1 == "syshighlight" { print $2 }' "$out/contrast.txt")" ] ||
      fail "contrast: the highlight is not COLOR_HIGHLIGHT"
  else
    touch "$out/contrast.taken"
    echo "SKIPPED high contrast: Wine did not switch it on (SPI_SETHIGHCONTRAST then SPI_GETHIGHCONTRAST reports it off); the high-contrast palette is proven natively"
  fi
fi

if [ $failures -ne 0 ]; then echo "$failures check(s) failed; screenshots kept in $out"; exit 1; fi
for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid"; status=$?
[ $status = 0 ] || { echo "the helper exited with $status:"; cat "$out/theme-helper.log"; exit 1; }
echo "popup theme screenshot checks passed; screenshots kept in $out"
