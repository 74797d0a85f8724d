#!/usr/bin/env python3
"""Writes 2621, the slide show's built-in picture: a 320 x 240 BMP, blue to
violet from top to bottom with a lighter frame of 8 pixels."""
import struct

W, H, EDGE = 320, 240, 8
row_bytes = (W * 3 + 3) & ~3
pixels = bytearray()
for y in range(H - 1, -1, -1):
    row = bytearray()
    for x in range(W):
        t = y * 255 // (H - 1)
        b, g, r = 200, 60 + t // 4, 40 + t * 3 // 5
        if x < EDGE or y < EDGE or x >= W - EDGE or y >= H - EDGE:
            b, g, r = 235, 225, 215
        row += bytes((b, g, r))
    row += b"\0" * (row_bytes - len(row))
    pixels += row
header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
with open("2621", "wb") as f:
    f.write(header + info + pixels)
