#!/usr/bin/env python3
"""Writes the built-in selection-shape set (resource 2522) as a shape data file.

Run from this folder: python3 make_shapes.py > 2522
Each shape is one closed outline of straight edges through the corners listed
(anchors with zero control offsets), fitted by its first two corners unless it names its two reference corners.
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


def heart(steps, scale, cx, cy):
    corners = []
    for i in range(steps):
        t = 2.0 * math.pi * i / steps
        x = 16.0 * math.sin(t) ** 3
        y = 13.0 * math.cos(t) - 5.0 * math.cos(2 * t) - 2.0 * math.cos(3 * t) - math.cos(4 * t)
        corners.append((round(cx + scale * x), round(cy - scale * y)))
    return corners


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
    ("Trapezoid", [(20, 0), (60, 0), (80, 50), (0, 50)]),
    ("Parallelogram", [(20, 0), (90, 0), (70, 50), (0, 50)]),
    # Fitted across its widest row and from its top to its point.
    ("Heart", heart(32, 2.5, 40, 35), (24, 8)),
    ("Chevron", [(0, 0), (30, 0), (60, 40), (30, 80), (0, 80), (30, 40)]),
    ("Lightning", [(30, 0), (60, 0), (42, 34), (64, 34), (14, 100), (28, 48), (6, 48)]),
    ("Speech Bubble", [(0, 0), (90, 0), (90, 50), (40, 50), (15, 70), (22, 50), (0, 50)]),
]
# The shape current after a fresh start.
DEFAULT_SHAPE = 10


def shape_record(name, corners, points=(0, 1)):
    data = bytes([len(name)]) + name.encode("cp1252")
    # The edges run from the leftmost to the rightmost corner and from the
    # topmost to the lowest, so each spans the whole outline.
    xs = [x for x, _ in corners]
    ys = [y for _, y in corners]
    refs = points + (xs.index(min(xs)), xs.index(max(xs)), ys.index(min(ys)), ys.index(max(ys)))
    # Fill rule, fit mode, then references A, B, horizontal and vertical edges as (node, sub-path).
    values = [1, 0]
    for node in refs:
        values += [node, 0]
    data += struct.pack("<14i", *values)
    data += PATH_TAG + struct.pack("<i", 1)
    data += struct.pack("<ii", 1, len(corners))
    for x, y in corners:
        data += struct.pack("<6i", 0, 0, 0, 0, x, y) + bytes([SMOOTH, 0, 0, 0])
    return data


def main():
    out = HEADER + struct.pack("<iii", 1, len(SHAPES), DEFAULT_SHAPE)
    for shape in SHAPES:
        out += shape_record(*shape)
    sys.stdout.buffer.write(out)


if __name__ == "__main__":
    main()
