#!/usr/bin/env python3
"""Writes 2645, the built-in sample picture of the advanced options' preview:
a 160 x 120 BMP, a sky fading to orange over a green hill, a yellow sun."""
import struct

W, H = 160, 120
row_bytes = (W * 3 + 3) & ~3
pixels = bytearray()
for y in range(H - 1, -1, -1):
    row = bytearray()
    for x in range(W):
        t = y * 255 // (H - 1)
        b, g, r = 230 - t * 3 // 4, 140 + t // 4, 60 + t * 3 // 4
        if (x - 110) ** 2 + (y - 35) ** 2 <= 14 ** 2:
            b, g, r = 40, 220, 250
        if y > 85 + ((x - 80) ** 2) // 400:
            b, g, r = 40, 150 - (y - 85), 50
        row += bytes((b, g, r))
    row += b"\0" * (row_bytes - len(row))
    pixels += row
header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
with open("2645", "wb") as f:
    f.write(header + info + pixels)
