#!/usr/bin/env python3
"""Draws the game's icon (an old house at night with one lit window under a pale moon) at the sizes
a Linux desktop looks for, as PNGs under dist/icons/. Standard library only. Run: python3 tools/make_icon.py"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dist", "icons")
SIZES = (16, 32, 48, 64, 128, 256, 512)


def png(path, w, h, rgba):
    raw = b"".join(b"\x00" + bytes(rgba[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def inside_house(x, y):
    """The silhouette in unit coordinates (0,0 top left): a gabled house with a chimney."""
    body = 0.22 <= x <= 0.78 and 0.52 <= y <= 0.9
    roof = 0.14 <= x <= 0.86 and 0.3 <= y <= 0.53 and y >= 0.3 + abs(x - 0.5) * 0.62
    chimney = 0.64 <= x <= 0.71 and 0.27 <= y <= 0.42
    return body or roof or chimney


def colour(x, y):
    """Colour of one sample point, RGBA floats."""
    # Rounded tile: outside the corners is transparent.
    r = 0.16
    cx, cy = min(max(x, r), 1 - r), min(max(y, r), 1 - r)
    if math.hypot(x - cx, y - cy) > r:
        return (0, 0, 0, 0)
    # Night sky fading to a dark ground, the moon with a soft halo.
    sky = (0.05 + 0.05 * (1 - y), 0.06 + 0.05 * (1 - y), 0.12 + 0.08 * (1 - y))
    d = math.hypot(x - 0.72, y - 0.2)
    if d < 0.1:
        sky = (0.86, 0.86, 0.78)
    else:
        halo = max(0.0, 0.25 - d) * 1.2
        sky = tuple(min(1.0, c + halo * k) for c, k in zip(sky, (0.8, 0.8, 0.7)))
    if y > 0.9:
        sky = (0.03, 0.04, 0.03)
    if inside_house(x, y):
        c = (0.02, 0.02, 0.03)
        # One lit window upstairs, the door below it dark red.
        if 0.42 <= x <= 0.58 and 0.58 <= y <= 0.7:
            c = (0.95, 0.62, 0.22) if not (abs(x - 0.5) < 0.012 or abs(y - 0.64) < 0.012) else (0.1, 0.06, 0.03)
        elif 0.45 <= x <= 0.55 and 0.76 <= y <= 0.9:
            c = (0.22, 0.03, 0.02)
        return (*c, 1)
    return (*sky, 1)


def draw(size):
    ss = 4 if size <= 64 else 2  # supersampling keeps the small sizes readable
    px = []
    for j in range(size):
        for i in range(size):
            acc = [0.0] * 4
            for sj in range(ss):
                for si in range(ss):
                    c = colour((i + (si + 0.5) / ss) / size, (j + (sj + 0.5) / ss) / size)
                    a = c[3]
                    acc[0] += c[0] * a; acc[1] += c[1] * a; acc[2] += c[2] * a; acc[3] += a
            n = ss * ss
            a = acc[3] / n
            rgb = [acc[k] / acc[3] if acc[3] else 0 for k in range(3)]
            px += [round(rgb[0] * 255), round(rgb[1] * 255), round(rgb[2] * 255), round(a * 255)]
    return px


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for s in SIZES:
        png(os.path.join(OUT, f"{s}.png"), s, s, draw(s))
    print("icons:", ", ".join(str(s) for s in SIZES))
