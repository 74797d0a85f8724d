#!/usr/bin/env python3
"""Writes the built-in selection-shape set (resource 2522) as a shape data file.

Run from this folder: python3 make_shapes.py > 2522
Each shape is one closed outline of straight edges through the corners listed
(anchors with zero control offsets), fitted by its first two corners.
"""
import math
import struct
import sys

HEADER = b"Quorvista Selection Shape Data File\0"
PATH_TAG = b"Quorvist Path 1.0\0"
SMOOTH = 0x80


def regular(sides, radius, cx, cy, start_degrees=-90.0):
    return [(round(cx + radius * math.cos(math.radians(start_degrees + 360.0 * i / sides))),
             round(cy + radius * math.sin(math.radians(start_degrees + 360.0 * i / sides))))
            for i in range(sides)]


def star(points, outer, inner, cx, cy):
    corners = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(-90.0 + 180.0 * i / points)
        corners.append((round(cx + r * math.cos(a)), round(cy + r * math.sin(a))))
    return corners


SHAPES = [
    ("Triangle", [(30, 0), (0, 40), (60, 40)]),
    ("Diamond", [(30, 0), (0, 40), (30, 80), (60, 40)]),
    ("Pentagon", regular(5, 40, 40, 40)),
    ("Hexagon", regular(6, 40, 40, 40, 0.0)),
    ("Octagon", regular(8, 40, 40, 40, 22.5)),
    ("Star", star(5, 40, 16, 40, 40)),
    ("Arrow", [(0, 20), (50, 20), (50, 0), (80, 40), (50, 80), (50, 60), (0, 60)]),
    ("Cross", [(25, 0), (55, 0), (55, 25), (80, 25), (80, 55), (55, 55), (55, 80), (25, 80),
               (25, 55), (0, 55), (0, 25), (25, 25)]),
]


def shape_record(name, corners):
    data = bytes([len(name)]) + name.encode("cp1252")
    # Fill rule, fit mode, then references A, B, horizontal and vertical edges as (node, sub-path).
    values = [1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0]
    data += struct.pack("<14i", *values)
    data += PATH_TAG + struct.pack("<i", 1)
    data += struct.pack("<ii", 1, len(corners))
    for x, y in corners:
        data += struct.pack("<6i", 0, 0, 0, 0, x, y) + bytes([SMOOTH, 0, 0, 0])
    return data


def main():
    out = HEADER + struct.pack("<iii", 1, len(SHAPES), 0)
    for name, corners in SHAPES:
        out += shape_record(name, corners)
    sys.stdout.buffer.write(out)


if __name__ == "__main__":
    main()
