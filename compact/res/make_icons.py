#!/usr/bin/env python3
"""Draws the compact engine's three step-state icons (16 x 16, 32-bit with
alpha) with the setup engine's little rasteriser:

    make_icons.py OUTDIR

130 waiting: a grey ring; 131 working: a blue arrow; 132 done: a green tick.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'setup', 'wizard', 'res'))
from make_pictures import CLEAR, circle, poly, render, write_ico  # noqa: E402


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else '.'
    waiting = [circle(8, 8, 4.5, (150, 150, 150, 255), ring=1.4)]
    working = [poly([(4, 3), (13, 8), (4, 13)], (40, 90, 200, 255))]
    done = [poly([(2.5, 8.5), (5, 6.5), (7, 9), (12.5, 3), (14.5, 5), (7, 13)], (30, 150, 50, 255))]
    write_ico(out + '/waiting.ico', [render(16, 16, CLEAR, waiting)])
    write_ico(out + '/working.ico', [render(16, 16, CLEAR, working)])
    write_ico(out + '/done.ico', [render(16, 16, CLEAR, done)])


if __name__ == '__main__':
    main()
