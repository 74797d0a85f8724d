#!/usr/bin/env python3
"""Writes the maze walker's sprites, each picture (24-bit BMP) with its mask
(8-bit grey BMP, 255 opaque), all facing east:

  2657, 2658  eating: a round yellow walker with its mouth wide open
  2659, 2660  goal: a chequered flag on a pole
  2661, 2662  walking: the same walker with its mouth shut

Edges are smoothed by 4 x 4 samples per pixel, in integers only, so the
output is the same on every machine. Writes into the folder given, or
beside this script.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from bmp24 import write_bmp24

SIZE = 96
SUB = 4  # samples per pixel along each axis

# Walker geometry in pixels; the eye sits up and forward so that every
# turn of the sprite shows.
CX, CY, RADIUS = 48, 48, 44
EYE_X, EYE_Y, EYE_RADIUS = 58, 26, 6
# The open mouth: |dy| * 4 <= dx * 3 to the right of the centre.
MOUTH_RISE, MOUTH_RUN = 3, 4

BODY = (0, 210, 255)
RIM = (0, 140, 200)
EYE = (40, 20, 20)
LIPS = (0, 90, 150)

POLE = (70, 90, 110)
KNOB = (0, 200, 240)
POLE_LEFT, POLE_RIGHT, POLE_TOP, POLE_BOTTOM = 14, 21, 10, 92
KNOB_X, KNOB_Y, KNOB_RADIUS = 17, 8, 6
FLAG_LEFT, FLAG_RIGHT, FLAG_TOP, FLAG_BOTTOM = 21, 89, 14, 54
CHECK = 17


def write_bmp8(path, width, height, value):
    """value(x, y) gives a grey level, y from the top; a 256-entry grey table."""
    row_bytes = (width + 3) & ~3
    pixels = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray(value(x, y) for x in range(width))
        row += b"\0" * (row_bytes - len(row))
        pixels += row
    table = b"".join(bytes((i, i, i, 0)) for i in range(256))
    offset = 54 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835, 256, 256)
    with open(path, "wb") as f:
        f.write(header + info + table + pixels)


def samples(x, y):
    """The sample points of pixel (x, y), in units of 1 / (2 SUB) pixel."""
    for j in range(SUB):
        for i in range(SUB):
            yield 2 * (SUB * x + i) + 1, 2 * (SUB * y + j) + 1


def in_disc(sx, sy, cx, cy, r):
    scale = 2 * SUB
    dx, dy = sx - cx * scale, sy - cy * scale
    return dx * dx + dy * dy <= (r * scale) * (r * scale)


def in_mouth(sx, sy):
    scale = 2 * SUB
    dx, dy = sx - CX * scale, sy - CY * scale
    return dx > 0 and abs(dy) * MOUTH_RUN <= dx * MOUTH_RISE


def in_box(sx, sy, left, top, right, bottom):
    scale = 2 * SUB
    return left * scale <= sx < right * scale and top * scale <= sy < bottom * scale


def coverage(x, y, inside):
    return sum(1 for sx, sy in samples(x, y) if inside(sx, sy)) * 255 // (SUB * SUB)


def walker_part(sx, sy, open_mouth):
    """What a sample of the walker shows, or None outside it."""
    if not in_disc(sx, sy, CX, CY, RADIUS) or (open_mouth and in_mouth(sx, sy)):
        return None
    if in_disc(sx, sy, EYE_X, EYE_Y, EYE_RADIUS):
        return EYE
    scale = 2 * SUB
    if not open_mouth and sx > CX * scale and abs(sy - CY * scale) <= scale:
        return LIPS
    if not in_disc(sx, sy, CX, CY, RADIUS - 3):
        return RIM
    return BODY


def flag_part(sx, sy):
    if in_disc(sx, sy, KNOB_X, KNOB_Y, KNOB_RADIUS):
        return KNOB
    if in_box(sx, sy, POLE_LEFT, POLE_TOP, POLE_RIGHT, POLE_BOTTOM):
        return POLE
    if in_box(sx, sy, FLAG_LEFT, FLAG_TOP, FLAG_RIGHT, FLAG_BOTTOM):
        scale = 2 * SUB
        column = (sx // scale - FLAG_LEFT) // CHECK
        row = (sy // scale - FLAG_TOP) // CHECK
        return (245, 245, 245) if (column + row) % 2 == 0 else (20, 20, 20)
    return None


def colour_of(part):
    """The mean colour of the covered samples (black where none is)."""
    def colour(x, y):
        found = [c for c in (part(sx, sy) for sx, sy in samples(x, y)) if c is not None]
        if not found:
            return 0, 0, 0
        return tuple(sum(c[k] for c in found) // len(found) for k in range(3))
    return colour


def mask_of(part):
    return lambda x, y: coverage(x, y, lambda sx, sy: part(sx, sy) is not None)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    sprites = (
        ("2657", "2658", lambda sx, sy: walker_part(sx, sy, True)),
        ("2659", "2660", flag_part),
        ("2661", "2662", lambda sx, sy: walker_part(sx, sy, False)),
    )
    for picture, mask, part in sprites:
        write_bmp24(os.path.join(folder, picture), SIZE, SIZE, colour_of(part))
        write_bmp8(os.path.join(folder, mask), SIZE, SIZE, mask_of(part))


if __name__ == "__main__":
    main()
