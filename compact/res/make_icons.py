#!/usr/bin/env python3
"""Draws the compact engine's three step-state pictures (16 x 16, 32-bit with
alpha) with the setup engine's little rasteriser:

    make_icons.py OUTDIR

waiting: a grey ring; working: a blue arrow; done: a green tick.

They go into one file, step_icons.bin: the three icon images (as an icon
resource holds them: header, colour rows, mask), in that order, as one raw
DEFLATE stream. The soft edges need the 32 bits, and 3.4 KB of them pack
into 0.3 KB; the engine carries the decoder anyway.
"""
import os
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'setup', 'wizard', 'res'))
from make_pictures import CLEAR, circle, icon_image, poly, render  # noqa: E402


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else '.'
    waiting = [circle(8, 8, 4.5, (150, 150, 150, 255), ring=1.4)]
    working = [poly([(4, 3), (13, 8), (4, 13)], (40, 90, 200, 255))]
    done = [poly([(2.5, 8.5), (5, 6.5), (7, 9), (12.5, 3), (14.5, 5), (7, 13)], (30, 150, 50, 255))]
    images = b''.join(icon_image(render(16, 16, CLEAR, shapes))[1] for shapes in (waiting, working, done))
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    with open(out + '/step_icons.bin', 'wb') as f:
        f.write(packer.compress(images) + packer.flush())


if __name__ == '__main__':
    main()
