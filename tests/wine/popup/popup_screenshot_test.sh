#!/usr/bin/env bash
# The real popup on screen: three items below the target's caret, every colour
# where it belongs, the target still in the foreground. Wine draws layered
# windows opaque under Xvfb, so the screenshot's colours are exact.
#
#   popup_screenshot_test.sh <popup_window_helper.exe> <artefact folder>
#
# Needs the prefix and display of tests/wine/run-tier.sh. Keeps the screenshot
# (popup-shot.png) and the helper's report in the artefact folder.
set -u
helper=$1
out=$2
mkdir -p "$out"
geometry=$out/popup-geometry.txt
done_file=$out/popup-done
shot=$out/popup-shot.png
rm -f "$geometry" "$done_file" "$shot"

# Wine's Z: drive is the Unix root. (winepath would hold a pipe open.)
winpath() { local p; p=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); echo "Z:${p//\//\\}"; }
wine "$helper" "$(winpath "$geometry")" "$(winpath "$done_file")" </dev/null >"$out/popup-helper.log" 2>&1 &
pid=$!
finish() {
  touch "$done_file"
  for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}
trap finish EXIT

for _ in $(seq 1 600); do
  grep -qx ready "$geometry" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if ! grep -qx ready "$geometry" 2>/dev/null; then
  echo "the helper did not get the popup on screen:"; cat "$out/popup-helper.log"; exit 1
fi
cat "$geometry"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
field() { awk -v k="$1" -v n="$2" '$1 == k { print $(n + 1) }' "$geometry"; }
rowfield() { awk -v r="$1" -v n="$2" '$1 == "row" && $2 == r { print $(n + 2) }' "$geometry"; }

[ "$(field foreground 1)" = 1 ] || fail "the target lost the foreground"
[ "$(field focus 1)" = 1 ] || fail "the target's edit lost the focus"
[ "$(field visible 1)" = 1 ] || fail "the popup window is not visible"
[ "$(field layered 1)" = 1 ] || fail "the popup window is not layered"
[ "$(field popup 1)" = "$(field caret 1)" ] || fail "popup left $(field popup 1) is not the caret's x $(field caret 1)"
[ "$(field popup 2)" = "$(field caret 2)" ] || fail "popup top $(field popup 2) is not the caret's bottom $(field caret 2)"

# Colour of one pixel as #RRGGBB, and how many pixels of a box have a colour.
pixel() { convert "$shot" -crop "1x1+$1+$2" +repage -depth 8 txt:- | awk 'NR == 2 { print $3 }'; }
count() { convert "$shot" -crop "$3x$4+$1+$2" +repage -depth 8 txt:- | grep -c " $5 "; }

white='#FFFFFF' black='#000000' prefix='#C80000' sel_prefix='#C8C800' sel_rest='#00FFFF' sel_back='#0A0A64'

# The window can be mapped a moment before its pixels reach the screen: retry
# the screenshot until the border and the first row's background are there.
left=$(field popup 1) top=$(field popup 2)
t0=$(rowfield 0 1) l0=$(rowfield 0 3)
for _ in $(seq 1 50); do
  import -window root "$shot" 2>/dev/null
  [ -s "$shot" ] && [ "$(pixel "$left" "$top")" != "$white" ] && [ "$(pixel $((l0 + 2)) $((t0 + 3)))" = "$white" ] && break
  sleep 0.2
done
# The one-pixel border, in the frame colour on all four corners, places the
# window on screen where it reported itself.
right=$(field popup 3) bottom=$(field popup 4)
border=$(pixel "$left" "$top")
[ "$border" != "$white" ] || fail "no border at the popup's top-left corner"
for corner in "$((right - 1)) $top" "$left $((bottom - 1))" "$((right - 1)) $((bottom - 1))"; do
  # shellcheck disable=SC2086
  [ "$(pixel $corner)" = "$border" ] || fail "the border at $corner is $(pixel $corner), not $border"
done
[ "$(pixel $((left + 1)) $((top + 1)))" = "$white" ] || fail "the margin inside the border is not the window colour"

for row in 0 1 2; do
  t=$(rowfield $row 1) b=$(rowfield $row 2) l=$(rowfield $row 3) s=$(rowfield $row 4) r=$(rowfield $row 5)
  h=$((b - t))
  if [ $row = 1 ]; then back=$sel_back p=$sel_prefix q=$sel_rest; else back=$white p=$prefix q=$black; fi
  # The leading and the trailing blank show the text cells' background.
  got=$(pixel $((l + 2)) $((t + h / 2)))
  [ "$got" = "$back" ] || fail "row $row: leading blank is $got, not $back"
  got=$(pixel $((r - 3)) $((t + h / 2)))
  [ "$got" = "$back" ] || fail "row $row: trailing blank is $got, not $back"
  # Glyph edges blend; the strokes hold exact pixels of the text colours.
  [ "$(count "$l" "$t" $((s - l)) "$h" "$p")" -gt 0 ] || fail "row $row: no $p in the typed prefix"
  [ "$(count "$s" "$t" $((r - s)) "$h" "$q")" -gt 0 ] || fail "row $row: no $q in the rest"
  [ "$(count "$l" "$t" $((s - l)) "$h" "$q")" -eq 0 ] || fail "row $row: $q inside the typed prefix"
  [ "$(count "$s" "$t" $((r - s)) "$h" "$p")" -eq 0 ] || fail "row $row: $p inside the rest"
done

if [ $failures -ne 0 ]; then echo "$failures check(s) failed; screenshot kept at $shot"; exit 1; fi
echo "popup screenshot checks passed; screenshot kept at $shot"
