#!/usr/bin/env bash
# Draws the welcome player's icon (welcome.ico) and the designer's
# (glimwright.ico), 32 and 16 pixels, with ImageMagick: a disc with a
# window on it, on the suite's blue for the designer.
#     make_icons.sh    (writes beside the script and into designer/res)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
disc() {  # $1 out.png, $2 size, $3 window colour
  local s=$2 c=$(( $2 / 2 )) r=$(( $2 / 2 - 1 ))
  convert -size ${s}x${s} xc:none \
    -fill '#c9d3e6' -stroke '#3f4f80' -strokewidth 1 -draw "circle $c,$c $c,$(( c - r ))" \
    -fill white -stroke '#8a94b0' -draw "circle $c,$c $c,$(( c - s / 8 ))" \
    -fill "$3" -stroke '#1d2540' -draw "rectangle $(( s / 4 )),$(( s / 4 )) $(( s * 3 / 4 )),$(( s * 5 / 8 ))" \
    -fill white -stroke none -draw "rectangle $(( s / 4 + 2 )),$(( s / 4 + 2 )) $(( s * 3 / 4 - 2 )),$(( s / 4 + 3 ))" \
    "$1"
}
disc "$work/w32.png" 32 '#3f4f80'
disc "$work/w16.png" 16 '#3f4f80'
# The player's icon travels on every disc: 16 colours keep it under 1 KB.
convert "$work/w32.png" "$work/w16.png" -colors 16 -depth 4 "$here/welcome.ico"
disc "$work/g32.png" 32 '#d08a1e'
disc "$work/g16.png" 16 '#d08a1e'
convert "$work/g32.png" "$work/g16.png" "$here/../../../designer/res/glimwright.ico"
