#!/usr/bin/env python3
"""Paints the menu's creator cards into assets/textures/ (creator_<name>.png and the
creator_<name>_nightmare.png variants) and the house's paintings (painting_<name>.png). Pure Python so it runs on a bare machine; the output is
committed, so the game never needs this at run time. Run it again after changing a card."""
import math
import os
import random

from scene_parts import write_png

W, H = 300, 180
OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "textures")


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def smooth(edge0, edge1, x):
    t = max(0.0, min(1.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


# Each card is a function (u, v) -> rgb in 0..1, u right, v down, both 0..1 over the card.
def candle(u, v):
    aspect = W / H
    sky = mix((0.05, 0.035, 0.03), (0.16, 0.09, 0.05), 1 - v)
    dx, dy = (u - 0.5) * aspect, v - 0.42
    glow = math.exp(-(dx * dx + dy * dy) * 9) * 0.55
    c = tuple(min(1, s + glow * k) for s, k in zip(sky, (1.0, 0.62, 0.28)))
    # wax body
    if abs(u - 0.5) * aspect < 0.07 and 0.5 < v < 0.86:
        c = mix((0.55, 0.48, 0.38), (0.8, 0.72, 0.58), 1 - abs(u - 0.5) * aspect / 0.07)
    # flame
    fx, fy = (u - 0.5) * aspect / 0.035, (v - 0.42) / 0.08
    if fx * fx + fy * fy * (0.6 if fy < 0 else 1.4) < 1:
        c = mix((1.0, 0.55, 0.15), (1.0, 0.95, 0.75), 1 - math.sqrt(fx * fx + fy * fy))
    # table edge
    if v > 0.86:
        c = mix((0.12, 0.07, 0.04), (0.05, 0.03, 0.02), (v - 0.86) / 0.14)
    return c


def moon(u, v):
    aspect = W / H
    c = mix((0.02, 0.03, 0.07), (0.1, 0.12, 0.2), v)
    dx, dy = (u - 0.72) * aspect, v - 0.3
    d = math.sqrt(dx * dx + dy * dy)
    c = tuple(min(1, s + 0.25 * math.exp(-d * d * 12)) for s in c)
    if d < 0.13:
        c = mix((0.85, 0.86, 0.78), (0.65, 0.66, 0.6), d / 0.13)
    # roof line of a house, with a lit window
    roof = 0.62 - 0.22 * max(0.0, 1 - abs(u - 0.3) / 0.25)
    if v > roof or v > 0.8:
        c = (0.015, 0.015, 0.02)
        if 0.26 < u < 0.34 and 0.66 < v < 0.75:
            c = (0.55, 0.42, 0.18)
    return c


def window(u, v):
    aspect = W / H
    c = mix((0.06, 0.055, 0.05), (0.02, 0.02, 0.02), abs(u - 0.5) * 1.6)
    inside = 0.32 < u < 0.68 and 0.16 < v < 0.84
    if inside:
        c = mix((0.16, 0.2, 0.26), (0.05, 0.06, 0.09), v)
        # bars
        for bx in (0.41, 0.5, 0.59):
            if abs(u - bx) * aspect < 0.012:
                c = (0.03, 0.03, 0.03)
        if abs(v - 0.5) < 0.012:
            c = (0.03, 0.03, 0.03)
    elif 0.30 < u < 0.70 and 0.13 < v < 0.87:
        c = (0.2, 0.13, 0.08)  # frame
    return c


def nightmare(card, seed):
    rnd = random.Random(seed)
    drips = [(rnd.random(), 0.15 + rnd.random() * 0.5, 0.006 + rnd.random() * 0.01) for _ in range(14)]
    eyes = (0.18 + rnd.random() * 0.1, 0.3 + rnd.random() * 0.1)

    def paint(u, v):
        r, g, b = card(u, v)
        lum = 0.3 * r + 0.59 * g + 0.11 * b
        c = (min(1, lum * 1.6 + 0.05), lum * 0.35, lum * 0.3)
        for x, length, width in drips:
            if abs(u - x) < width and v < length * (1 - 0.3 * abs(math.sin(x * 40))):
                c = (0.45, 0.02, 0.02)
        # two red eyes in the dark corner
        aspect = W / H
        for ex in (eyes[0], eyes[0] + 0.07):
            dx, dy = (u - ex) * aspect, (v - eyes[1]) * 1.6
            if dx * dx + dy * dy < 0.0009:
                c = (1.0, 0.1, 0.05)
        return c

    return paint


def vignette(card):
    def paint(u, v):
        c = card(u, v)
        k = 1 - 0.55 * smooth(0.35, 0.75, math.hypot(u - 0.5, v - 0.5))
        return tuple(x * k for x in c)

    return paint


def render(card, seed):
    rnd = random.Random(seed)
    px = []
    for y in range(H):
        for x in range(W):
            r, g, b = card((x + 0.5) / W, (y + 0.5) / H)
            n = (rnd.random() - 0.5) * 0.03  # film grain
            px.append(bytes([max(0, min(255, int((ch + n) * 255))) for ch in (r, g, b)] + [255]))
    return px


# The house's paintings: portrait format, u right, v down.
def portrait(u, v):
    c = mix((0.12, 0.1, 0.07), (0.04, 0.035, 0.03), v)
    # shoulders and shawl
    sh = (u - 0.5) ** 2 * 3.2 + 0.62
    if v > sh:
        c = mix((0.08, 0.05, 0.06), (0.03, 0.02, 0.02), (v - sh) * 2)
    # a pale face, eyes too dark
    fx, fy = (u - 0.5) / 0.16, (v - 0.4) / 0.21
    if fx * fx + fy * fy < 1:
        c = mix((0.62, 0.56, 0.46), (0.4, 0.34, 0.27), math.sqrt(fx * fx + fy * fy))
        for ex in (0.44, 0.56):
            dx, dy = (u - ex) / 0.035, (v - 0.38) / 0.025
            if dx * dx + dy * dy < 1:
                c = (0.02, 0.015, 0.01)
        if abs(u - 0.5) < 0.04 and abs(v - 0.5) < 0.006:
            c = (0.25, 0.1, 0.08)
    # grey hair in a bun
    hx, hy = (u - 0.5) / 0.19, (v - 0.3) / 0.16
    if hx * hx + hy * hy < 1 and v < 0.3:
        c = (0.45, 0.44, 0.42)
    bx, by = (u - 0.5) / 0.08, (v - 0.14) / 0.06
    if bx * bx + by * by < 1:
        c = (0.4, 0.39, 0.37)
    return c


def hillhouse(u, v):
    c = mix((0.05, 0.06, 0.1), (0.14, 0.12, 0.14), v)
    dx, dy = u - 0.75, (v - 0.2) * 1.4
    if dx * dx + dy * dy < 0.004:
        c = (0.8, 0.78, 0.65)
    hill = 0.68 - 0.12 * math.cos((u - 0.45) * 3.2)
    if v > hill:
        c = mix((0.05, 0.07, 0.04), (0.02, 0.03, 0.02), (v - hill) * 3)
    # the house on the hill with one lit window
    if 0.33 < u < 0.57 and 0.44 < v < hill:
        c = (0.03, 0.025, 0.025)
        if 0.41 < u < 0.45 and 0.5 < v < 0.55:
            c = (0.7, 0.5, 0.2)
    if v < 0.44 and v > 0.3 + abs(u - 0.45) * 1.2 and 0.3 < u < 0.6:
        c = (0.03, 0.025, 0.025)
    return c


def family(u, v):
    c = mix((0.16, 0.13, 0.09), (0.07, 0.06, 0.04), v)
    for i, (x, h) in enumerate(((0.25, 0.3), (0.5, 0.22), (0.75, 0.33))):
        fx, fy = (u - x) / 0.08, (v - h) / 0.1
        bx, by = (u - x) / 0.12, (v - h - 0.22) / 0.13
        body = bx * bx + by * by < 1 or (v > h + 0.22 and abs(u - x) < 0.12 + (v - h - 0.22) * 0.15)
        if body:
            c = (0.06, 0.05, 0.05)
        if fx * fx + fy * fy < 1:
            c = (0.55, 0.5, 0.42)
            if i == 1:  # someone scratched this face out
                if abs(math.sin((u + v) * 90)) > 0.55:
                    c = (0.12, 0.05, 0.04)
    return c


def main():
    os.makedirs(OUT, exist_ok=True)
    global W, H
    for name, card in (("portrait", portrait), ("hillhouse", hillhouse), ("family", family)):
        W, H = (160, 200) if name == "portrait" else (240, 160)
        # Lit by a torch on a dark wall, a painting needs more light in it than a menu card.
        bright = (lambda c: lambda u, v: tuple(min(1.0, x * 1.9 + 0.02) for x in c(u, v)))(card)
        write_png(os.path.join(OUT, f"painting_{name}.png"), W, H, render(vignette(bright), 3))
    W, H = 300, 180
    for i, (name, card) in enumerate((("tizo", candle), ("marn", moon), ("zeppa", window))):
        write_png(os.path.join(OUT, f"creator_{name}.png"), W, H, render(vignette(card), i))
        write_png(os.path.join(OUT, f"creator_{name}_nightmare.png"), W, H, render(vignette(nightmare(card, 7 + i)), i))


if __name__ == "__main__":
    main()
