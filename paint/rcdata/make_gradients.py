#!/usr/bin/env python3
"""Writes the built-in gradient set (resource 2516) as a gradient data file.

Run from this folder: python3 make_gradients.py > 2516
Each row: name | colour stops | opacity stops. A stop is a COLORREF in hex
(0x00BBGGRR), or "fg" / "bg" for the foreground / background kinds, then
:position/midpoint in percent. The opacity column may say "as <name>" to reuse
another row's opacity stops.
"""
import struct
import sys

DEFAULT_INDEX = 23  # "Red-White-Blue"

TABLE = """
Black-White | 000000:0/50, FFFFFF:100/50 | FFFFFF:0/80, FFFFFF:100/50
Blue Metallic | D8B2A8:1/51, 800000:17/51, EEDAD6:47/50, FFC0C0:83/51, 800000:98/50 | FFFFFF:0/50, FFFFFF:100/50
Blue Neon | 808000:0/51, FFFF00:10/50, FFFFFF:50/51, FFFF00:89/51, C0C000:100/50 | FFFFFF:0/50, BFBFBF:25/50, FFFFFF:50/51, BFBFBF:75/50, FFFFFF:100/50
Chrome Reflect | 00789A:0/50, E3F9FF:48/58, FFFFFF:50/125, FFFFFF:51/50, 800000:100/50 | FFFFFF:0/50, FFFFFF:100/50
Custom Paint | 000080:0/50, 0000DE:37/57, 0000C0:42/110, 8080FF:44/51, 0000FF:54/50, AF00F0:100/50 | FFFFFF:0/50, FFFFFF:100/50
Cyan-Magenta-Yellow | FFFF00:0/50, FF00FF:48/50, 00FFFF:100/50 | FFFFFF:0/50, FFFFFF:100/50
Dark Chrome | 000000:0/50, 00789A:48/58, A0A0A0:50/51, 800000:75/82, 000000:100/50 | FFFFFF:0/50, FFFFFF:100/50
Electric Stripe | 800080:0/50, FF00FF:25/50, C00068:50/51, FFFF00:75/50, C00000:100/50 | 808080:0/50, FFFFFF:25/50, 808080:48/51, FFFFFF:75/50, 808080:100/50
Fading Background | bg:0/50, bg:100/50 | FFFFFF:0/75, 000000:100/50
Fading Foreground | fg:0/50, bg:100/50 | FFFFFF:0/75, 000000:100/50
Fading Spectrum | 0000FF:12/51, 00FBFF:28/52, 39B401:44/52, FFEA00:60/61, 900200:75/37, C800FF:87/50 | FFFFFF:0/50, 000000:100/50
Foreground-Background | fg:0/50, bg:100/50 | FFFFFF:0/50, FFFFFF:100/50
Forest Greens | 005600:0/51, 008000:34/51, 005600:46/59, 008000:50/51, 008271:82/50 | FFFFFF:0/50, FFFFFF:100/50
Green Neon | 008000:0/51, 00FF00:10/50, FFFFFF:50/51, 00FF00:89/51, 00C000:100/50 | as Blue Neon
Hot Edge | C00000:0/51, 800000:39/50, 800000:89/52, FFFFFF:97/56, FFC0C0:100/50 | 999999:0/50, E6E6E6:50/51, E6E6E6:75/51, CCCCCC:89/52, FFFFFF:97/56, 808080:100/50
Metallic | A0A0A0:0/50, FFFFFF:32/50, 606060:100/50 | FFFFFF:0/50, FFFFFF:100/50
Metallic 2 | bg:0/53, 606060:12/52, A0A0A0:26/51, E1E1E1:46/52, FFFFFF:62/51, E1E1E1:80/51, 606060:100/50 | FFFFFF:0/50, FFFFFF:100/50
Pink Neon | 800080:0/51, FF00FF:10/50, FFFFFF:50/51, FF00FF:89/51, C000C0:100/50 | as Blue Neon
Purple-Blue-Orange | FF00FF:0/50, FF0000:50/50, 007CFD:100/50 | FFFFFF:0/50, FFFFFF:100/50
Red Candy | FFFFFF:0/52, FFFFFF:7/54, 0000FF:16/51, FFFFFF:28/53, FFFFFF:40/51, 8080FF:50/52, FFFFFF:58/51, FFFFFF:76/52, 0000FF:84/53, FFFFFF:90/52, FFFFFF:98/50 | FFFFFF:0/52, E6E6E6:16/51, FFFFFF:34/52, E6E6E6:50/51, FFFFFF:66/51, E6E6E6:84/52, FFFFFF:100/50
Red Metallic | A8A8D8:1/51, 000080:17/51, D5D5EF:47/50, C1C1FF:83/51, 000080:98/50 | FFFFFF:0/50, FFFFFF:100/50
Red-Dark Green | 1900E1:0/50, 1B6000:100/50 | FFFFFF:0/50, FFFFFF:100/50
Red-Green-Blue | 0000FF:0/50, 00FF00:50/50, FF0000:100/50 | FFFFFF:0/50, FFFFFF:100/50
Red-White-Blue | 0000FF:0/33, FFFFFF:50/67, FF0000:100/50 | FFFFFF:0/50, FFFFFF:100/50
Red-Yellow-Red | 0000FF:10/33, 00FFFF:50/66, 0000FF:89/50 | FFFFFF:0/50, FFFFFF:100/50
Summer Field | 008000:0/50, C0FFC0:41/54, FFFFFF:50/55, 008000:50/50, FFFFC0:57/50, FF8080:100/50 | FFFFFF:0/50, FFFFFF:100/50
Sunset | 800000:0/50, 800000:25/52, FF8080:42/110, C00095:44/53, 437DFF:50/52, 40FFFF:58/52, FFFFC0:75/50, FF8080:100/50 | FFFFFF:0/50, FFFFFF:100/50
Transparent Sky | 014701:0/50, FFFFFF:37/50, FFC0C0:37/50, 008000:37/50 | FFFFFF:0/50, FFFFFF:37/50, 000000:100/50
Ultraviolet | FF40FF:0/50, FF4040:50/50, FFFF40:100/50 | CCCCCC:0/50, CCCCCC:100/50
Violet-Orange | 4F2F4F:0/50, 007CFF:100/50 | FFFFFF:0/50, FFFFFF:100/50
Yellow Metallic | C0C0C0:0/53, 43E7FF:13/50, FFFFFF:54/52, C0FFFF:70/52, 43E7FF:84/52, C0C0C0:100/50 | FFFFFF:0/50, FFFFFF:100/50
Yellow Neon | 008080:0/51, 00FFFF:10/50, FFFFFF:50/51, 00FFFF:89/51, 00C0C0:100/50 | as Blue Neon
"""

MAGIC = 7117


def parse_stops(text):
    stops = []
    for item in text.split(","):
        colour, place = item.strip().split(":")
        position, midpoint = (int(v) for v in place.split("/"))
        if colour == "fg":
            stops.append((0, None, position, midpoint))
        elif colour == "bg":
            stops.append((1, None, position, midpoint))
        else:
            stops.append((2, int(colour, 16), position, midpoint))
    return stops


def stop_set(stops):
    out = struct.pack("<Hi", MAGIC, len(stops))
    for kind, colour, position, midpoint in stops:
        out += struct.pack("<i", kind)
        if kind == 2:
            out += struct.pack("<I", colour)
        out += struct.pack("<BB", position, midpoint)
    return out


def main():
    rows = [line.split("|") for line in TABLE.strip().splitlines()]
    opacity_by_name = {}
    gradients = []
    for name, colours, opacities in rows:
        name = name.strip()
        opacities = opacities.strip()
        if opacities.startswith("as "):
            opacity = opacity_by_name[opacities[3:]]
        else:
            opacity = parse_stops(opacities)
        opacity_by_name[name] = opacity
        gradients.append((name, parse_stops(colours), opacity))
    names = [g[0] for g in gradients]
    assert names == sorted(names) and len(names) == 32

    out = b"Quorvista Gradient Data File\0"
    out += struct.pack("<iii", 1, len(gradients), DEFAULT_INDEX)
    for name, colours, opacity in gradients:
        encoded = name.encode("cp1252")
        out += struct.pack("<HB", MAGIC, len(encoded)) + encoded
        out += stop_set(colours) + stop_set(opacity)
    sys.stdout.buffer.write(out)


if __name__ == "__main__":
    main()
