"""Writes a small uncompressed 8-bit AVI that the animation control plays:
a box whose pages fly from left to right (the builder at work)."""
import struct
import sys

W, H, FRAMES = 48, 32, 12
PALETTE = [(255, 255, 255), (168, 95, 29), (216, 125, 59), (255, 255, 255), (80, 80, 80), (5, 176, 250)]


def frame(i):
    px = [[0] * W for _ in range(H)]

    def rect(x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(H, y1)):
            for x in range(max(0, x0), min(W, x1)):
                px[y][x] = c

    rect(2, 12, 16, 28, 1)   # the source box
    rect(32, 12, 46, 28, 2)  # the package
    rect(3, 13, 15, 27, 5)
    x = 12 + (i * 22) // (FRAMES - 1)
    y = 14 - (4 if 3 <= i <= 8 else 0)
    rect(x, y, x + 8, y + 10, 3)  # the page on its way
    rect(x, y, x + 8, y + 1, 4)
    rect(x, y + 9, x + 8, y + 10, 4)
    rect(x, y, x + 1, y + 10, 4)
    rect(x + 7, y, x + 8, y + 10, 4)
    rows = []
    for row in reversed(px):  # DIBs are bottom-up
        rows.append(bytes(row))
    return b"".join(rows)  # 48 is a multiple of 4: no row padding


def chunk(tag, data):
    pad = b"\0" if len(data) % 2 else b""
    return tag + struct.pack("<I", len(data)) + data + pad


def lst(kind, data):
    return chunk(b"LIST", kind + data)


size = W * H
avih = struct.pack("<IIIIIIIIII4I", 100000, size * 10, 0, 0x10, FRAMES, 0, 1, size, W, H, 0, 0, 0, 0)
strh = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"vids", b"DIB ", 0, 0, 0, 0, 1, 10, 0, FRAMES, size, 0xFFFFFFFF, 0,
                   0, 0, W, H)
bih = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 8, 0, size, 0, 0, len(PALETTE), 0)
pal = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in PALETTE)
hdrl = lst(b"hdrl", chunk(b"avih", avih) + lst(b"strl", chunk(b"strh", strh) + chunk(b"strf", bih + pal)))
frames = [chunk(b"00db", frame(i)) for i in range(FRAMES)]
movi = lst(b"movi", b"".join(frames))
index = b""
offset = 4
for f in frames:
    index += struct.pack("<4sIII", b"00db", 0x10, offset, size)
    offset += len(f)
body = b"AVI " + hdrl + movi + chunk(b"idx1", index)
with open(sys.argv[1], "wb") as out:
    out.write(b"RIFF" + struct.pack("<I", len(body)) + body)
