#!/usr/bin/env python3
"""Writes 2621, the slide show's built-in picture: a 320 x 240 BMP, blue to
violet from top to bottom with a lighter frame of 8 pixels."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from bmp24 import write_bmp24

W, H, EDGE = 320, 240, 8


def colour(x, y):
    if x < EDGE or y < EDGE or x >= W - EDGE or y >= H - EDGE:
        return 235, 225, 215
    t = y * 255 // (H - 1)
    return 200, 60 + t // 4, 40 + t * 3 // 5


write_bmp24("2621", W, H, colour)
