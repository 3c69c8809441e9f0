#!/usr/bin/env bash
# Remakes the builder's pictures of our own setup windows (the previews of
# the dialog boxes and text and messages pages, the build settings page's
# style pictures) from the real engines under Wine, so that they show the
# windows as they look today:
#
#   scripts/make-pictures.sh [build dir, default build/x86_64]
#
# It builds kv_wizard_pictures, setup.exe and wrenlet.exe, runs the program in
# a Wine prefix of its own on display KV_DISPLAY (default 77), crops each
# screenshot to its window and writes 8-bit run-length encoded bitmaps into
# builder/pages/res/ (kestrova.exe compiles them in through
# builder/pages/pictures.rc). Look at them before committing: the shots are
# also kept as PNG files in build dir/pictures/. KV_PICTURES_KEEP_SHOTS=1
# makes the bitmaps again from the shots there without running Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/x86_64}
res=$root/builder/pages/res
shots=$build/pictures
export CCACHE_DIR=${CCACHE_DIR:-/work/.ccache} CCACHE_BASEDIR=${CCACHE_BASEDIR:-/work}
# The prefix beside the build folders, not in one: the import check looks at
# every program under build/x86_64.
export KV_WINE_RUN=${KV_WINE_RUN:-$root/build/wine-pictures}

if [ -z "${KV_PICTURES_KEEP_SHOTS:-}" ]; then
  ninja -C "$build" -j2 kv_wizard_pictures setup wrenlet
  rm -rf "$shots"
  mkdir -p "$shots"
  "$root/scripts/wine-env.sh" start "$KV_WINE_RUN"
  trap '"$root/scripts/wine-env.sh" stop "$KV_WINE_RUN"' EXIT
  "$root/tests/windows/wizard/run_e2e.sh" "$build/tests/windows/wizard/kv_wizard_pictures.exe" \
    "$build/setup/wizard/setup.exe" "$build/compact/wrenlet.exe" "Z:${shots//\//\\}"
fi

# crop NAME: the window of NAME.bmp by NAME.rect, as NAME.png.
crop() {
  read -r x y w h < "$shots/$1.rect"
  convert "$shots/$1.bmp" -crop "${w}x${h}+${x}+${y}" +repage "$shots/$1.png"
}
# picture NAME OUT [WIDTH]: NAME.png reduced to at most 256 colours (no
# dithering: the flat window colours compress well) and run-length encoded.
picture() {
  local resize=()
  [ -n "${3:-}" ] && resize=(-resize "${3}x")
  convert "$shots/$1.png" "${resize[@]}" +dither -colors 256 -compress RLE BMP3:"$res/$2"
}

for n in start welcome license readme user destination setuptype programfolder startcopying progress complete \
         quit compact desktop; do
  crop "$n"
done
picture start wizard_start.bmp
picture welcome wizard_welcome.bmp
picture license wizard_license.bmp
picture readme wizard_readme.bmp
picture user wizard_user.bmp
picture destination wizard_destination.bmp
picture setuptype wizard_setup_type.bmp
picture programfolder wizard_program_folder.bmp
picture startcopying wizard_start_copying.bmp
picture progress wizard_progress.bmp
picture complete wizard_complete.bmp
picture quit wizard_quit.bmp
# The style pictures fill a small frame: a third of the screen's width.
picture welcome style_full.bmp 176
picture compact style_compact.bmp 176
# The silent style shows no window: a piece of the bare desktop of the same
# shape as the wizard's picture.
read -r _ _ w h < "$shots/welcome.rect"
convert "$shots/desktop.png" -crop "${w}x${h}+0+0" +repage "$shots/desktop.png"
picture desktop style_silent.bmp 176
ls -l "$res"/wizard_*.bmp "$res"/style_*.bmp
