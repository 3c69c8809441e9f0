#!/bin/bash
# Draws the builder's pictures (run by hand when they change; the results
# are kept in the tree so a build needs no ImageMagick):
#   tree.bmp     the page tree's 16 x 16 icons, one per node, in tree order
#   toolbar.bmp  the toolbar's 16 x 16 buttons: New, Load, Save, Explorer, Build, Help
#   kestrova.ico the builder's icon, 16 and 32 pixels
#   working.avi  the animation of the loading, chooser and build windows
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# icon <file> <fill> <letter>: a rounded tile with a letter, magenta around
# it (the image list's mask colour).
icon() {
  convert -size 16x16 xc:magenta -fill "$2" -stroke '#333333' -draw 'roundrectangle 1,1 14,14 3,3' \
    -stroke none -fill white -font DejaVu-Sans-Bold -pointsize 10 -gravity center -annotate +0+0 "$3" \
    -type TrueColor "$1"
}

# Tree: root, then each category (blue book) and its pages.
n=0
for spec in '#1d5fa8:K' \
  '#3b7dd8:1' '#2f9e44:G' '#2f9e44:W' \
  '#3b7dd8:2' '#e8590c:F' \
  '#3b7dd8:3' '#7048e8:D' '#7048e8:T' '#7048e8:B' \
  '#3b7dd8:4' '#c2255c:P' '#c2255c:I' '#c2255c:R' '#c2255c:r' '#c2255c:O' '#c2255c:X' '#c2255c:E' \
  '#3b7dd8:5' '#0c8599:C' '#0c8599:A' '#0c8599:Q' \
  '#3b7dd8:6' '#e67700:f' '#e67700:U' \
  '#3b7dd8:7' '#c92a2a:S'; do
  icon "$tmp/t$(printf %02d $n).png" "${spec%%:*}" "${spec#*:}"
  n=$((n + 1))
done
convert "$tmp"/t*.png +append -type TrueColor BMP3:tree.bmp

icon "$tmp/b0.png" '#f1f3f5' ''
convert "$tmp/b0.png" -fill white -stroke '#495057' -draw 'polygon 3,1 10,1 13,4 13,14 3,14' "$tmp/b0.png"
convert -size 16x16 xc:magenta -fill '#fab005' -stroke '#845500' -draw 'rectangle 1,4 14,13' -draw 'rectangle 1,2 6,4' "$tmp/b1.png"
convert -size 16x16 xc:magenta -fill '#1c7ed6' -stroke '#0b3d73' -draw 'rectangle 1,1 14,14' -fill white -stroke none -draw 'rectangle 4,2 11,7' "$tmp/b2.png"
convert -size 16x16 xc:magenta -fill '#ffd43b' -stroke '#845500' -draw 'rectangle 1,3 14,13' -fill '#1c7ed6' -stroke none -draw 'rectangle 3,6 12,11' "$tmp/b3.png"
convert -size 16x16 xc:magenta -fill '#868e96' -stroke '#343a40' -draw 'rectangle 2,8 13,14' -fill '#e03131' -draw 'polygon 7,1 12,6 9,6 9,8 6,8 6,6 3,6' "$tmp/b4.png"
icon "$tmp/b5.png" '#1971c2' '?'
convert "$tmp"/b0.png "$tmp"/b1.png "$tmp"/b2.png "$tmp"/b3.png "$tmp"/b4.png "$tmp"/b5.png +append -type TrueColor BMP3:toolbar.bmp

for s in 16 32; do
  convert -size ${s}x${s} xc:none -fill '#1d5fa8' -draw "roundrectangle 0,0 $((s-1)),$((s-1)) $((s/5)),$((s/5))" \
    -fill white -font DejaVu-Sans-Bold -pointsize $((s*3/4)) -gravity center -annotate +0+0 K "$tmp/i$s.png"
done
convert "$tmp/i16.png" "$tmp/i32.png" kestrova.ico

python3 make_avi.py working.avi
