#!/usr/bin/env bash
# Draws the icons and the notification-area picture of the resource script
# with ImageMagick. The results are committed; run this only to redraw them.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A rounded tile with a white "Q" and a small quill stroke.
tile() {  # size background out
  local s=$1 bg=$2 out=$3
  local r=$((s / 5)) pt=$((s * 7 / 10))
  convert -size "${s}x${s}" xc:none \
    -fill "$bg" -draw "roundrectangle 0,0 $((s - 1)),$((s - 1)) $r,$r" \
    -fill white -font DejaVu-Sans-Bold -pointsize "$pt" -gravity center -annotate +0+0 "Q" \
    -stroke white -strokewidth "$(((s + 15) / 16))" \
    -draw "line $((s * 11 / 16)),$((s * 11 / 16)) $((s * 15 / 16)),$((s * 15 / 16))" \
    "PNG32:$out"
}

for s in 16 32 48; do tile "$s" "#1f6fb2" "$tmp/blue$s.png"; done
convert "$tmp/blue16.png" "$tmp/blue32.png" "$tmp/blue48.png" quillo.ico
cp quillo.ico tray_start.ico
tile 16 "#1f6fb2" "$tmp/on.png"
convert "$tmp/on.png" tray_enabled.ico
tile 16 "#8a8a8a" "$tmp/off.png"
convert "$tmp/off.png" -fill "#c0392b" -stroke "#c0392b" -strokewidth 2 -draw "line 1,14 14,1" tray_disabled.ico

# The right end of a taskbar: a few tray icons, ours circled, and a clock.
convert -size 200x40 xc:"#d4d0c8" \
  -fill "#c0c0c0" -stroke "#808080" -draw "rectangle 60,6 196,33" \
  -stroke none -fill "#3a8f3a" -draw "rectangle 68,12 83,27" \
  -fill "#b8860b" -draw "rectangle 90,12 105,27" \
  "$tmp/on.png" -geometry +112+12 -composite \
  -fill none -stroke "#c0392b" -strokewidth 2 -draw "ellipse 120,20 13,13 0,360" \
  -stroke none -fill black -font DejaVu-Sans -pointsize 11 -annotate +148+25 "10:42" \
  -type TrueColor BMP3:notification_area.bmp
