#!/usr/bin/env python3
"""Draws the built-in pattern and texture sets and writes them as library
files: 2566 (patterns, 24-bit) and 2565 (textures, 8-bit grey).

Run from this folder: python3 make_libraries.py. The output is committed; the
drawing is deterministic, so running it again gives the same bytes.
"""

import math
import struct
import sys
from pathlib import Path


class Rng:
    """A small linear congruential generator, so the tiles never depend on Python's."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state

    def uniform(self):
        return self.next() / 0x7FFFFFFF

    def range(self, lo, hi):
        return lo + self.next() % (hi - lo + 1)


def clamp(v):
    return max(0, min(255, int(round(v))))


def mix(a, b, t):
    return tuple(clamp(x + (y - x) * t) for x, y in zip(a, b))


def shade(c, f):
    return tuple(clamp(x * f) for x in c)


def periodic_noise(w, h, seed, waves=6, amplitude=1.0):
    """A smooth value in -1..1 that repeats every w x h pixels (sums of whole-period waves)."""
    rng = Rng(seed)
    terms = []
    for _ in range(waves):
        fx, fy = rng.range(-3, 3), rng.range(-3, 3)
        if fx == 0 and fy == 0:
            fx = 1
        terms.append((fx, fy, rng.uniform() * 2 * math.pi, 0.5 + rng.uniform() * 0.5))
    total = sum(t[3] for t in terms)

    def value(x, y):
        s = 0.0
        for fx, fy, phase, weight in terms:
            s += weight * math.sin(2 * math.pi * (fx * x / w + fy * y / h) + phase)
        return amplitude * s / total

    return value


def wrapped_cells(w, h, points):
    """Distances to the nearest and second nearest of the points, wrapping at the tile's edges."""

    def cell(x, y):
        best = [(1e9, -1), (1e9, -1)]
        for i, (px, py) in enumerate(points):
            dx = min(abs(x - px), w - abs(x - px))
            dy = min(abs(y - py), h - abs(y - py))
            d = math.hypot(dx, dy)
            if d < best[0][0]:
                best = [(d, i), best[0]]
            elif d < best[1][0]:
                best[1] = (d, i)
        return best[0][0], best[1][0], best[0][1]

    return cell


def bricks(w, h, rows, mortar, brick, joint, seed, grain=12):
    """Running bond: rows of bricks, every other row shifted by half a brick."""
    rng = Rng(seed)
    row_h = h / rows
    per_row = 2
    brick_w = w / per_row
    tints = [[rng.uniform() for _ in range(per_row + 1)] for _ in range(rows)]
    out = []
    for y in range(h):
        r = int(y / row_h)
        yy = y - r * row_h
        shift = brick_w / 2 if r % 2 else 0
        line = []
        for x in range(w):
            xx = (x + shift) % w
            b = int(xx / brick_w)
            bx = xx - b * brick_w
            if yy < mortar or bx < mortar:
                line.append(joint)
                continue
            c = shade(brick, 0.85 + 0.3 * tints[r][b])
            c = shade(c, 1 + (rng.uniform() - 0.5) * grain / 100)
            if yy < mortar + 1:
                c = shade(c, 1.15)
            elif yy >= row_h - 1:
                c = shade(c, 0.8)
            line.append(c)
        out.append(line)
    return out


# Patterns: 24-bit tiles, pixels as (blue, green, red) tuples, top row first.

def rgb(r, g, b):
    return (b, g, r)


def pattern_arcade(w, h):
    stone, shadow, sky = rgb(196, 170, 130), rgb(120, 96, 70), rgb(60, 40, 30)
    out = []
    for y in range(h):
        line = []
        for x in range(w):
            d = math.hypot(x + 0.5 - 16, y + 0.5 - 16)
            if y >= 16 and (x < 5 or x >= 27) or (y < 16 and d >= 11) or y < 3:
                c = stone if not (x == 4 or x == 27 or (y < 16 and d < 12.2)) else shadow
            else:
                c = mix(sky, shadow, y / h)
            line.append(c)
        out.append(line)
    return out


def pattern_argyle(w, h):
    a, b, thread = rgb(40, 70, 140), rgb(180, 40, 50), rgb(235, 225, 200)
    out = []
    for y in range(h):
        line = []
        for x in range(w):
            inside = abs(x + 0.5 - 16) + abs(y + 0.5 - 16) < 16
            on_line = (x + y) % 16 == 8 or (x - y) % 16 == 8
            line.append(thread if on_line else (a if inside else b))
        out.append(line)
    return out


def pattern_blocks(w, h):
    return [[rgb(*c) for c in line] for line in blocks_rgb(w, h)]


def blocks_rgb(w, h):
    base = (150, 140, 125)
    out = []
    for y in range(h):
        line = []
        r = y // 24
        yy = y % 24
        for x in range(w):
            xx = (x + (13 if r % 2 else 0)) % w
            bx = xx % 27
            if yy < 2 or bx < 2:
                c = (70, 65, 60)
            elif yy < 4 or bx < 4:
                c = (200, 192, 178)
            elif yy >= 21 or bx >= 24:
                c = (105, 98, 88)
            else:
                c = shade(base, 0.92 + 0.16 * ((r * 3 + xx // 27) % 3) / 2)
            line.append(c)
        out.append(line)
    return out


def pattern_circles(w, h):
    ground, ring, fill = rgb(250, 240, 210), rgb(30, 90, 60), rgb(120, 180, 130)
    out = []
    for y in range(h):
        line = []
        for x in range(w):
            d = math.hypot(x + 0.5 - 16, y + 0.5 - 16)
            line.append(ring if 10 <= d < 13 else fill if d < 10 else ground)
        out.append(line)
    return out


def pattern_honey(w, h):
    cell = wrapped_cells(w, h, [(0, 0), (w / 2, h / 2)])
    wax, honey = rgb(120, 70, 10), rgb(240, 180, 40)
    out = []
    for y in range(h):
        line = []
        for x in range(w):
            d1, d2, _ = cell(x + 0.5, y + 0.5)
            if d2 - d1 < 2.0:
                line.append(wax)
            else:
                line.append(mix(honey, rgb(255, 230, 140), max(0.0, 1 - d1 / 10)))
        out.append(line)
    return out


def pattern_red_bricks(w, h):
    rows = bricks(w, h, 4, 1, (150, 60, 45), (190, 185, 175), 7)
    return [[rgb(*c) for c in line] for line in rows]


def rivet_rgb(w, h, plate, radius):
    out = []
    cx, cy = w / 2, h / 2
    for y in range(h):
        line = []
        for x in range(w):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            d = math.hypot(dx, dy)
            if d < radius:
                light = 1.25 - 0.5 * (dx + dy) / (2 * radius)
                line.append(shade(plate, light))
            elif d < radius + 1.5:
                line.append(shade(plate, 0.6))
            else:
                line.append(shade(plate, 1.0 + 0.04 * math.sin(y * 1.7)))
        out.append(line)
    return out


def pattern_rivets(w, h):
    return [[rgb(*c) for c in line] for line in rivet_rgb(w, h, (150, 155, 165), 5)]


def pattern_squares(w, h):
    colours = [rgb(30, 60, 120), rgb(90, 140, 200), rgb(220, 230, 245), rgb(90, 140, 200)]
    out = []
    for y in range(h):
        line = []
        for x in range(w):
            ring = int(max(abs(x + 0.5 - 16), abs(y + 0.5 - 16)) // 4)
            line.append(colours[ring % 4])
        out.append(line)
    return out


def pattern_stone(w, h):
    rng = Rng(11)
    points = [(rng.uniform() * w, rng.uniform() * h) for _ in range(7)]
    tints = [0.8 + 0.35 * rng.uniform() for _ in points]
    cell = wrapped_cells(w, h, points)
    noise = periodic_noise(w, h, 5)
    base = rgb(150, 140, 120)
    out = []
    for y in range(h):
        line = []
        for x in range(w):
            d1, d2, i = cell(x + 0.5, y + 0.5)
            if d2 - d1 < 1.2:
                line.append(rgb(70, 64, 56))
            else:
                line.append(shade(base, tints[i] + 0.08 * noise(x, y)))
        out.append(line)
    return out


def pattern_straw_mat(w, h):
    straw, dark = rgb(220, 190, 120), rgb(150, 115, 60)
    out = []
    for y in range(h):
        line = []
        for x in range(w):
            horizontal = (x // 15 + y // 16) % 2 == 0
            along = y % 16 if horizontal else x % 15
            strand = along % 4
            c = straw if strand in (1, 2) else dark
            line.append(shade(c, 0.95 + 0.1 * math.sin((x if horizontal else y) * 0.9)))
        out.append(line)
    return out


def pattern_thatch(w, h):
    rng = Rng(23)
    offsets = [rng.range(0, h - 1) for _ in range(w)]
    light, dark = rgb(200, 170, 100), rgb(110, 85, 40)
    out = []
    for y in range(h):
        line = []
        for x in range(w):
            t = ((y + offsets[x]) % 10) / 10.0
            line.append(mix(light, dark, t * t))
        out.append(line)
    return out


def pattern_tiles(w, h):
    glaze, grout = rgb(60, 120, 170), rgb(225, 225, 215)
    out = []
    for y in range(h):
        line = []
        for x in range(w):
            tx, ty = x % 16, y % 16
            if tx == 0 or ty == 0:
                line.append(grout)
            else:
                light = 1.25 - 0.03 * (tx + ty)
                line.append(shade(glaze, light))
        out.append(line)
    return out


def pattern_triangles(w, h):
    a, b = rgb(230, 120, 40), rgb(50, 50, 90)
    out = []
    for y in range(h):
        line = []
        for x in range(w):
            line.append(a if abs(x + 0.5 - w / 2) < (y + 1) / 2 else b)
        out.append(line)
    return out


def pattern_waves(w, h):
    deep, light = rgb(20, 60, 130), rgb(120, 180, 230)
    out = []
    for y in range(h):
        line = []
        for x in range(w):
            v = (y + 4 * math.sin(2 * math.pi * x / w)) % 16
            line.append(mix(deep, light, abs(v - 8) / 8))
        out.append(line)
    return out


def pattern_white_bricks(w, h):
    rows = bricks(w, h, 3, 1, (238, 236, 228), (150, 150, 150), 13, grain=4)
    return [[rgb(*c) for c in line] for line in rows]


def pattern_zigzag(w, h):
    colours = [rgb(200, 30, 60), rgb(250, 240, 220), rgb(30, 30, 30), rgb(250, 240, 220)]
    out = []
    for y in range(h):
        line = []
        for x in range(w):
            tri = abs(x % 16 - 8)
            line.append(colours[((y + tri) // 4) % 4])
        out.append(line)
    return out


# Textures: 8-bit grey tiles, top row first.

def texture_blocks(w, h):
    return [[clamp((c[0] + c[1] + c[2]) / 3) for c in line] for line in blocks_rgb(w, h)]


def texture_bubbles(w, h):
    rng = Rng(31)
    bubbles = [(rng.uniform() * w, rng.uniform() * h, 4 + rng.uniform() * 9) for _ in range(9)]
    out = []
    for y in range(h):
        line = []
        for x in range(w):
            v = 200.0
            for bx, by, r in bubbles:
                dx = min(abs(x + 0.5 - bx), w - abs(x + 0.5 - bx))
                dy = min(abs(y + 0.5 - by), h - abs(y + 0.5 - by))
                d = math.hypot(dx, dy)
                if d < r:
                    v = 120 + 120 * (d / r) ** 3
                    if math.hypot(dx + r / 3, dy + r / 3) < r / 4:
                        v = 250
            line.append(clamp(v))
        out.append(line)
    return out


def texture_bricks(w, h, rows):
    g = bricks(w, h, rows, 1, (170, 170, 170), (90, 90, 90), 41 + rows)
    return [[c[0] for c in line] for line in g]


def texture_carved_stone(w, h):
    noise = periodic_noise(w, h, 3, waves=8)
    out = []
    for y in range(h):
        line = []
        for x in range(w):
            n = noise(x, y)
            # a relief lit from the top left: the difference to the neighbour down-right
            relief = n - noise(x + 1, y + 1)
            line.append(clamp(150 + 60 * n + 400 * relief))
        out.append(line)
    return out


def texture_marble(w, h):
    noise = periodic_noise(w, h, 17, waves=7)
    out = []
    for y in range(h):
        line = []
        for x in range(w):
            v = math.sin(2 * math.pi * (x / w + y / h) * 2 + 4 * noise(x, y))
            line.append(clamp(205 - 90 * abs(v) ** 0.3 + 50))
        out.append(line)
    return out


def texture_pavers(w, h):
    out = []
    for y in range(h):
        line = []
        for x in range(w):
            tx, ty = x % 12, y % 12
            if tx == 0 or ty == 0:
                v = 70
            elif tx == 1 or ty == 1:
                v = 215
            elif tx == 11 or ty == 11:
                v = 120
            else:
                v = 170 + 8 * math.sin(x * 2.1 + y * 1.3)
            line.append(clamp(v))
        out.append(line)
    return out


def texture_rivets(w, h):
    return [[clamp(c[0]) for c in line] for line in rivet_rgb(w, h, (160, 160, 160), 4)]


def texture_stucko(w, h):
    rng = Rng(77)
    noise = periodic_noise(w, h, 9, waves=10)
    out = []
    for y in range(h):
        line = []
        for x in range(w):
            line.append(clamp(175 + 45 * noise(x, y) + rng.range(-14, 14)))
        out.append(line)
    return out


def texture_triangles(w, h):
    out = []
    for y in range(h):
        line = []
        for x in range(w):
            inside = abs(x + 0.5 - w / 2) < (y + 1) / 2
            edge = abs(abs(x + 0.5 - w / 2) - (y + 1) / 2) < 1
            line.append(230 if edge and inside else 160 if inside else 90)
        out.append(line)
    return out


PATTERNS = [
    ("Arcade", 32, 32, pattern_arcade),
    ("Argyle", 32, 32, pattern_argyle),
    ("Blocks", 54, 96, pattern_blocks),
    ("Circles", 32, 32, pattern_circles),
    ("Honey", 28, 46, pattern_honey),
    ("Red Bricks", 32, 32, pattern_red_bricks),
    ("Rivets", 32, 32, pattern_rivets),
    ("Squares", 32, 32, pattern_squares),
    ("Stone", 32, 32, pattern_stone),
    ("Straw Mat", 30, 32, pattern_straw_mat),
    ("Thatch", 31, 30, pattern_thatch),
    ("Tiles", 32, 32, pattern_tiles),
    ("Triangles", 16, 16, pattern_triangles),
    ("Waves", 32, 32, pattern_waves),
    ("White Bricks", 33, 33, pattern_white_bricks),
    ("ZigZag", 32, 32, pattern_zigzag),
]

TEXTURES = [
    ("Blocks", 54, 96, texture_blocks),
    ("Bubbles", 64, 64, texture_bubbles),
    ("Bricks: Large", 48, 48, lambda w, h: texture_bricks(w, h, 4)),
    ("Bricks: Medium", 25, 24, lambda w, h: texture_bricks(w, h, 3)),
    ("Bricks: Small", 12, 12, lambda w, h: texture_bricks(w, h, 2)),
    ("Carved Stone", 32, 32, texture_carved_stone),
    ("Marble", 64, 54, texture_marble),
    ("Pavers", 24, 24, texture_pavers),
    ("Rivets", 16, 16, texture_rivets),
    ("Stucko", 77, 77, texture_stucko),
    ("Triangles", 16, 16, texture_triangles),
]


def image_record(rows, w, h, is24):
    """The native image record: sizes, flags (24-bit, continuous tone), byte count, rows bottom-up."""
    assert len(rows) == h and all(len(r) == w for r in rows)
    row_bytes = (w * (3 if is24 else 1) + 3) // 4 * 4
    pixels = bytearray()
    for line in reversed(rows):
        data = bytearray()
        for px in line:
            data += bytes(px) if is24 else bytes([px])
        pixels += data + bytes(row_bytes - len(data))
    return struct.pack("<iiBBi", w, h, 1 if is24 else 0, 1, len(pixels)) + bytes(pixels)


def library(library_tag, item_tag, items, is24):
    out = bytearray(library_tag.encode("ascii") + struct.pack("<ii", 1, len(items)))
    for name, w, h, draw in items:
        stored = name.encode("cp1252")
        assert len(stored) <= 50
        out += item_tag.encode("ascii") + struct.pack("<ii", 1, len(stored)) + stored
        out += struct.pack("<i", 0)  # no mask
        out += image_record(draw(w, h), w, h, is24)
    return bytes(out)


def main():
    here = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent
    (here / "2566").write_bytes(library("KZRPTF", "KZRPT", PATTERNS, True))
    (here / "2565").write_bytes(library("KZRTXF", "KZRTX", TEXTURES, False))


if __name__ == "__main__":
    main()
