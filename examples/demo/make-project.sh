#!/usr/bin/env bash
# Lays out the example project in OUTDIR, ready for kestrova-build:
#   OUTDIR/Demo.psi   the project, its source paths pointing into OUTDIR/files
#   OUTDIR/Demo.lan   its language file (the stock English file, as the
#                     builder copies it for a new project)
#   OUTDIR/files/     the application: shipped texts, demo.exe and kvdemo.dll
#                     compiled here, generated bitmaps and binary sample data
# Usage: make-project.sh OUTDIR [i686|x86_64]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
out=${1:?usage: make-project.sh OUTDIR [i686|x86_64]}
arch=${2:-i686}
mkdir -p "$out"
out=$(cd "$out" && pwd)
files="$out/files"

rm -rf "$files"
mkdir -p "$files"
cp -R "$here/files/." "$files/"

# The program and the shared DLL, for the chosen Windows architecture. The
# timestamps are left out so the same sources give the same bytes.
cc=""
for c in "$arch-w64-mingw32-gcc-posix" "$arch-w64-mingw32-gcc"; do
  if command -v "$c" >/dev/null 2>&1; then cc=$c; break; fi
done
if [ -z "$cc" ]; then
  echo "make-project: no $arch-w64-mingw32-gcc: install mingw-w64 (scripts/setup-machine.sh)" >&2
  exit 1
fi
"$cc" -Os -s -mwindows -Wl,--no-insert-timestamp "$here/src/demo.c" -o "$files/demo.exe"
"$cc" -Os -s -shared -Wl,--kill-at -Wl,--no-insert-timestamp "$here/src/kvdemo.c" -o "$files/kvdemo.dll"

# Bitmaps and binary data, made rather than shipped.
python3 - "$files" <<'PY'
import struct, sys
out = sys.argv[1]

def bmp(path, w, h, pixel):
    row = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):          # bottom-up rows
        line = bytearray()
        for x in range(w):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        data += line + bytes(row - len(line))
    head = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(head + info + data)

# Splash: a blue gradient with a lighter band.
bmp(out + '/splash.bmp', 320, 200,
    lambda x, y: (20 + x // 8, 60 + y // 4, 160 + (95 * x) // 320) if not 90 <= y < 110
    else (230, 236, 250))
# Welcome page's left picture: a vertical teal gradient.
bmp(out + '/welcome.bmp', 164, 314,
    lambda x, y: (0, 64 + (128 * y) // 314, 96 + (96 * y) // 314))

# 96 KiB of sample data that spans several 32 KiB compression blocks.
seed = 12345
buf = bytearray()
while len(buf) < 96 * 1024:
    seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
    buf += bytes(((seed >> 16) & 0xFF, (seed >> 8) & 0x3F, len(buf) & 0xFF))
with open(out + '/data/colors.dat', 'wb') as f:
    f.write(bytes(buf[:96 * 1024]))
PY

# The project: the template with its source paths filled in, CRLF as the
# builder writes it.
sed -e "s|@FILES@|$files|g" -e 's/$/\r/' "$here/Demo.psi.in" > "$out/Demo.psi"

lan="$top/data/languages/english.dat"
if [ ! -f "$lan" ]; then
  echo "make-project: $lan not found" >&2
  exit 1
fi
cp "$lan" "$out/Demo.lan"
echo "$out/Demo.psi"
