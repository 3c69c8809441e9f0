#!/usr/bin/env python3
"""Draws the setup engine's icons and its Welcome picture (no image library
needed): a small supersampling rasteriser of polygons and circles, writing
.ico (32-bit with alpha) and .bmp (24-bit) files.

    make_pictures.py OUTDIR
"""
import math
import struct
import sys

SS = 4  # samples per pixel side


def inside_poly(x, y, pts):
    c = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            c = not c
        j = i
    return c


def poly(pts, rgba):
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return (min(xs), min(ys), max(xs), max(ys), lambda x, y: inside_poly(x, y, pts), rgba)


def circle(cx, cy, r, rgba, ring=None):
    def f(x, y):
        d = math.hypot(x - cx, y - cy)
        return d <= r and (ring is None or d >= r - ring)
    return (cx - r, cy - r, cx + r, cy + r, f, rgba)


def rect(x0, y0, x1, y1, rgba):
    return poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], rgba)


def render(w, h, background, shapes):
    """background(x, y) -> (r, g, b, a) in 0..255; returns rows of RGBA."""
    img = []
    for py in range(h):
        row = []
        for px in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x = px + (sx + 0.5) / SS
                    y = py + (sy + 0.5) / SS
                    r, g, b, a = background(x, y)
                    r, g, b, a = r / 255.0, g / 255.0, b / 255.0, a / 255.0
                    for (x0, y0, x1, y1, f, (sr, sg, sb, sa)) in shapes:
                        if x0 <= x <= x1 and y0 <= y <= y1 and f(x, y):
                            k = sa / 255.0
                            na = k + a * (1 - k)
                            if na > 0:
                                r = (sr / 255.0 * k + r * a * (1 - k)) / na
                                g = (sg / 255.0 * k + g * a * (1 - k)) / na
                                b = (sb / 255.0 * k + b * a * (1 - k)) / na
                            a = na
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SS * SS
            a = acc[3] / n
            if a > 0:
                row.append(tuple(int(round(255 * min(1.0, c / acc[3]))) for c in acc[:3]) + (int(round(255 * a)),))
            else:
                row.append((0, 0, 0, 0))
        img.append(row)
    return img


def write_bmp(path, img):
    h = len(img)
    w = len(img[0])
    stride = (w * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(img):
        line = bytearray()
        for (r, g, b, a) in row:
            line += bytes((b, g, r))
        data += line + bytes(stride - len(line))
    head = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(head + info + data)


def median_cut(img, n=256):
    """A palette of at most n colours for the opaque pixels of img."""
    counts = {}
    for row in img:
        for (r, g, b, a) in row:
            counts[(r, g, b)] = counts.get((r, g, b), 0) + 1
    boxes = [list(counts.items())]
    while len(boxes) < n:
        best, best_score, axis = None, -1, 0
        for i, box in enumerate(boxes):
            if len(box) < 2:
                continue
            for ax in range(3):
                vals = [c[0][ax] for c in box]
                score = (max(vals) - min(vals)) * sum(c[1] for c in box)
                if score > best_score:
                    best, best_score, axis = i, score, ax
        if best is None or best_score <= 0:
            break
        box = sorted(boxes.pop(best), key=lambda c: c[0][axis])
        total = sum(c[1] for c in box)
        acc, cut = 0, 1
        for j, c in enumerate(box):
            acc += c[1]
            if acc * 2 >= total:
                cut = max(1, min(len(box) - 1, j + 1))
                break
        boxes += [box[:cut], box[cut:]]
    palette = []
    for box in boxes:
        w = sum(c[1] for c in box)
        palette.append(tuple(int(round(sum(c[0][k] * c[1] for c in box) / w)) for k in range(3)))
    return palette


def write_bmp_rle8(path, img):
    """An 8-bit run-length-encoded bitmap: the picture's rows are mostly one
    colour, so it is a fraction of the plain 24-bit size."""
    h = len(img)
    w = len(img[0])
    palette = median_cut(img)
    cache = {}

    def index(c):
        if c not in cache:
            cache[c] = min(range(len(palette)),
                           key=lambda i: sum((palette[i][k] - c[k]) ** 2 for k in range(3)))
        return cache[c]
    data = bytearray()
    for row in reversed(img):
        idx = [index((r, g, b)) for (r, g, b, a) in row]
        x = 0
        while x < w:
            run = 1
            while x + run < w and run < 255 and idx[x + run] == idx[x]:
                run += 1
            data += bytes((run, idx[x]))
            x += run
        data += b'\x00\x00'      # end of line
    data[-2:] = b'\x00\x01'      # end of bitmap
    pal = bytearray()
    for (r, g, b) in palette:
        pal += bytes((b, g, r, 0))
    offset = 14 + 40 + len(pal)
    head = struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 8, 1, len(data), 2835, 2835, len(palette), 0)
    with open(path, 'wb') as f:
        f.write(head + info + pal + data)


def icon_image(img):
    """(bit count, image bytes) of one icon image: 8-bit with a palette when
    the image has at most 256 colours and no partial transparency (the same
    pixels in half the bytes), 32-bit with alpha otherwise."""
    h = len(img)
    w = len(img[0])
    mask_stride = ((w + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(img):
        bits = bytearray(mask_stride)
        for x, (r, g, b, a) in enumerate(row):
            if a < 128:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    colours = sorted({(r, g, b) for row in img for (r, g, b, a) in row if a == 255})
    if all(a in (0, 255) for row in img for (r, g, b, a) in row) and len(colours) <= 256:
        index = {c: i for i, c in enumerate(colours)}
        palette = bytearray()
        for i in range(256):
            r, g, b = colours[i] if i < len(colours) else (0, 0, 0)
            palette += bytes((b, g, r, 0))
        stride = (w + 3) // 4 * 4
        xor = bytearray()
        for row in reversed(img):
            line = bytearray(stride)
            for x, (r, g, b, a) in enumerate(row):
                line[x] = index[(r, g, b)] if a == 255 else 0
            xor += line
        info = struct.pack('<IiiHHIIiiII', 40, w, h * 2, 1, 8, 0, len(xor) + len(mask), 0, 0, 0, 0)
        return 8, info + palette + xor + mask
    xor = bytearray()
    for row in reversed(img):
        for (r, g, b, a) in row:
            xor += bytes((b, g, r, a))
    info = struct.pack('<IiiHHIIiiII', 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return 32, info + xor + mask


def write_ico(path, images):
    count = len(images)
    out = bytearray(struct.pack('<HHH', 0, 1, count))
    made = [icon_image(img) for img in images]
    blobs = [blob for _, blob in made]
    offset = 6 + 16 * count
    for img, (bits, blob) in zip(images, made):
        w = len(img[0])
        h = len(img)
        out += struct.pack('<BBBBHHII', w % 256, h % 256, 0, 0, 1, bits, len(blob), offset)
        offset += len(blob)
    for blob in blobs:
        out += blob
    with open(path, 'wb') as f:
        f.write(out)


CLEAR = lambda x, y: (0, 0, 0, 0)


def package_shapes(s, ox=0.0, oy=0.0):
    """An open carton with a disc rising from it, in a box of s x s."""
    u = s / 32.0
    P = lambda x, y: (ox + x * u, oy + y * u)
    return [
        poly([P(4, 13), P(16, 18), P(16, 31), P(4, 26)], (176, 122, 62, 255)),    # left face
        poly([P(16, 18), P(28, 13), P(28, 26), P(16, 31)], (214, 160, 92, 255)),  # right face
        circle(ox + 16 * u, oy + 10 * u, 8.5 * u, (40, 90, 170, 255)),
        circle(ox + 16 * u, oy + 10 * u, 7.5 * u, (200, 225, 250, 255)),
        circle(ox + 16 * u, oy + 10 * u, 2.4 * u, (40, 90, 170, 255)),
        poly([P(4, 13), P(16, 18), P(13, 21), P(1, 16)], (236, 190, 120, 255)),   # left flap
        poly([P(28, 13), P(16, 18), P(19, 21), P(31, 16)], (236, 190, 120, 255)),  # right flap
    ]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else '.'

    # 128: the setup program's icon.
    write_ico(out + '/setup.ico', [render(32, 32, CLEAR, package_shapes(32)),
                                   render(16, 16, CLEAR, package_shapes(16))])

    # 136: the page header's icon: a screen with the package on it.
    def header(s):
        u = s / 32.0
        P = lambda x, y: (x * u, y * u)
        return [
            rect(*P(2, 3), *P(30, 23), (70, 70, 80, 255)),
            rect(*P(4, 5), *P(28, 21), (30, 110, 160, 255)),
            rect(*P(13, 23), *P(19, 27), (110, 110, 120, 255)),
            rect(*P(8, 27), *P(24, 29), (90, 90, 100, 255)),
        ] + package_shapes(14 * u, 9 * u, 6 * u)
    # Shown only by the pages' icon controls, which take the system's large
    # icon size: no 16 x 16 image.
    write_ico(out + '/header.ico', [render(32, 32, CLEAR, header(32))])

    # 141: the information icon of the restart question.
    def info(s):
        u = s / 32.0
        return [
            circle(16 * u, 16 * u, 15 * u, (20, 70, 170, 255)),
            circle(16 * u, 16 * u, 13.5 * u, (60, 120, 220, 255)),
            circle(16 * u, 9 * u, 2.4 * u, (255, 255, 255, 255)),
            rect(13.6 * u, 13 * u, 18.4 * u, 25 * u, (255, 255, 255, 255)),
        ]
    write_ico(out + '/restart.ico', [render(32, 32, CLEAR, info(32))])  # an icon control too

    # 130: the Welcome and Complete pages' picture, 164 x 314.
    w, h = 164, 314

    def sky(x, y):
        t = y / h
        return (int(10 + 20 * t), int(40 + 100 * t), int(110 + 60 * t), 255)
    shapes = [
        circle(20, 40, 90, (255, 255, 255, 18)),
        circle(150, 120, 70, (255, 255, 255, 14)),
        circle(60, 250, 110, (255, 255, 255, 12)),
        circle(82, 165, 58, (255, 255, 255, 40), ring=3),
    ] + package_shapes(96, 34, 116)
    write_bmp_rle8(out + '/welcome.bmp', render(w, h, sky, shapes))


if __name__ == '__main__':
    main()
