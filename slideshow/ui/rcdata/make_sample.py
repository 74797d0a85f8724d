#!/usr/bin/env python3
"""Writes 2645, the built-in sample picture of the advanced options' preview:
a 160 x 120 BMP, a sky fading to orange over a green hill, a yellow sun."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from bmp24 import write_bmp24

W, H = 160, 120


def colour(x, y):
    t = y * 255 // (H - 1)
    b, g, r = 230 - t * 3 // 4, 140 + t // 4, 60 + t * 3 // 4
    if (x - 110) ** 2 + (y - 35) ** 2 <= 14 ** 2:
        b, g, r = 40, 220, 250
    if y > 85 + ((x - 80) ** 2) // 400:
        b, g, r = 40, 150 - (y - 85), 50
    return b, g, r


write_bmp24("2645", W, H, colour)
