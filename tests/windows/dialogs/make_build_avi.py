#!/usr/bin/env python3
"""Writes build.avi, the builder's animation (resource AVI 226): a page flying
into a package box, in a loop. The animation control plays only uncompressed
or RLE8 clips, so this is an uncompressed 8-bit clip with its own palette,
drawn here rather than kept as an opaque binary without a source.

    python3 make_build_avi.py build.avi
"""
import struct
import sys

W, H, FRAMES = 64, 40, 12
WHITE, BLACK, BOX, BOX_DARK, BLUE, GREY, PAPER, FLAP = range(8)
PALETTE = [(255, 255, 255), (0, 0, 0), (214, 170, 104), (150, 104, 48),
           (63, 79, 128), (160, 160, 160), (246, 248, 255), (190, 142, 76)]


def rect(img, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(H, y1)):
        for x in range(max(0, x0), min(W, x1)):
            img[y][x] = colour


def page(img, x, y, w, h):
    rect(img, x, y, x + w, y + h, BLUE)
    rect(img, x + 1, y + 1, x + w - 1, y + h - 1, PAPER)
    for line in range(y + 3, y + h - 2, 3):
        rect(img, x + 3, line, x + w - 3, line + 1, GREY)


def frame(n):
    img = [[WHITE] * W for _ in range(H)]
    # The box: open at the top, flaps out.
    rect(img, 40, 22, 62, 38, BOX)
    rect(img, 40, 22, 62, 23, BOX_DARK)
    rect(img, 40, 37, 62, 38, BOX_DARK)
    rect(img, 40, 22, 41, 38, BOX_DARK)
    rect(img, 61, 22, 62, 38, BOX_DARK)
    rect(img, 36, 18, 41, 22, FLAP)
    rect(img, 61, 18, 66, 22, FLAP)
    # The page: along an arc from the left into the box, smaller as it goes.
    t = n / (FRAMES - 1)
    x = int(4 + t * 40)
    y = int(14 - 12 * (4 * t * (1 - t)) + t * 10)
    w = int(14 - t * 6)
    h = int(18 - t * 8)
    if t < 0.95:
        page(img, x, y, w, h)
    # The front of the box covers the page once it is inside.
    if y + h > 24:
        rect(img, 41, 26, 61, 37, BOX)
    return img


def chunk(fourcc, data):
    pad = b'\0' if len(data) % 2 else b''
    return fourcc + struct.pack('<I', len(data)) + data + pad


def lst(kind, data):
    return chunk(b'LIST', kind + data)


def main(path):
    stride = (W + 3) & ~3
    frames = []
    for n in range(FRAMES):
        img = frame(n)
        rows = b''.join(bytes(img[y]) + b'\0' * (stride - W) for y in reversed(range(H)))
        frames.append(rows)
    size = stride * H
    usec = 100000  # 10 frames a second
    avih = struct.pack('<14I', usec, size * 10, 0, 0x10, FRAMES, 0, 1, size, W, H, 0, 0, 0, 0)
    strh = struct.pack('<4s4sIHHIIIIIIiI4h', b'vids', b'DIB ', 0, 0, 0, 0, 1, 10, 0, FRAMES, size, -1, 0,
                       0, 0, W, H)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
    palette += b'\0' * (256 * 4 - len(palette))
    bih = struct.pack('<IiiHHIIiiII', 40, W, H, 1, 8, 0, size, 0, 0, 256, 0)
    hdrl = lst(b'hdrl', chunk(b'avih', avih) + lst(b'strl', chunk(b'strh', strh) + chunk(b'strf', bih + palette)))
    movi_data = b''
    index = b''
    offset = 4  # from the 'movi' type
    for rows in frames:
        index += struct.pack('<4sIII', b'00db', 0x10, offset, len(rows))
        c = chunk(b'00db', rows)
        movi_data += c
        offset += len(c)
    body = b'AVI ' + hdrl + lst(b'movi', movi_data) + chunk(b'idx1', index)
    with open(path, 'wb') as f:
        f.write(b'RIFF' + struct.pack('<I', len(body)) + body)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'build.avi')
