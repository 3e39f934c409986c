#!/usr/bin/env python3
"""Generates assets/scenes/house/dressing.json: what makes the house look lived in and wrong —
paintings, curtains and window glass, a standing clock, candles, stains. Purely visual: nothing
here collides (except the clock, which stands on the floor like furniture), so nothing here
changes how the house plays. Coordinates are plan metres, as in tools/house_plan.py, and are
scaled into the player's units on writing.
Run: python3 tools/house_dressing.py"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from house_plan import scaled  # noqa: E402  (plan metres in, player units out)

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "scenes", "house", "dressing.json")
G, U, B, T = 0.0, 3.2, -3.2, 6.4   # floor levels
FACE = 0.08                # half a wall: where a wall's face is


def mat(color, surface="plain", gloss=0.2, **extra):
    m = {"color": list(color), "surface": surface, "glossiness": gloss}
    m.update(extra)
    return m


FRAME = mat((0.16, 0.1, 0.04, 1), "wood", 0.5)
GILT = mat((0.35, 0.26, 0.1, 1), "metal", 0.55, metallic=0.6)
CURTAIN = mat((0.22, 0.04, 0.05, 1), "fabric", 0.0)
GLASS = mat((0.35, 0.45, 0.6, 0.22), "plain", 0.95, transparent=True)
BLOOD = mat((0.18, 0.01, 0.01, 1), "plain", 0.85)
WAX = mat((0.75, 0.7, 0.58, 1), "plain", 0.3)
FLAME = mat((1.0, 0.7, 0.3, 1), "plain", 0.0, emission=[1.4, 0.75, 0.25, 1])
BRASS = mat((0.5, 0.38, 0.15, 1), "metal", 0.7, metallic=0.8)
CLOCKFACE = mat((0.7, 0.66, 0.55, 1), "plain", 0.3)
DARK = mat((0.02, 0.02, 0.02, 1), "plain", 0.2)


def part(name, pos, scale, material, mesh="box", rot=None, collide=False):
    comps = [{"type": "MeshRenderer", "mesh": mesh, "material": material}]
    if collide:
        comps.append({"type": "BoxCollider"})
    o = {"name": name, "position": [round(v, 4) for v in pos], "scale": [round(v, 4) for v in scale], "components": comps}
    if rot:
        o["rotation"] = rot
    return o


def group(name, pos, children, rot=None):
    o = {"name": name, "position": [round(v, 4) for v in pos], "children": children}
    if rot:
        o["rotation"] = [0, rot, 0]
    return o


def painting(name, pos, yaw, w, h, texture, frame=FRAME):
    """A framed picture hanging on a wall; its local -z looks into the room, so yaw turns it."""
    canvas = mat((1, 1, 1, 1), "plain", 0.15, texture=texture)
    t = 0.04
    return group(name, pos, [
        part("画布", (0, 0, -0.005), (w, h, 0.02), canvas),
        part("框上", (0, h / 2 + t / 2, 0), (w + 2 * t, t, 0.05), frame),
        part("框下", (0, -h / 2 - t / 2, 0), (w + 2 * t, t, 0.05), frame),
        part("框左", (-w / 2 - t / 2, 0, 0), (t, h, 0.05), frame),
        part("框右", (w / 2 + t / 2, 0, 0), (t, h, 0.05), frame),
    ], yaw)


def window(name, pos, yaw, y0):
    """Glass and a pair of heavy curtains in a 1.2 m window opening (sill 0.9, top 2.1)."""
    return group(name, (pos[0], y0, pos[1]), [
        part("玻璃", (0, 1.5, 0), (1.2, 1.2, 0.01), GLASS),
        part("窗框横", (0, 1.5, 0), (1.2, 0.04, 0.05), FRAME),
        part("窗框竖", (0, 1.5, 0), (0.04, 1.2, 0.05), FRAME),
        part("左窗帘", (-0.72, 1.45, -0.14), (0.3, 1.9, 0.05), CURTAIN),
        part("右窗帘", (0.72, 1.45, -0.14), (0.3, 1.9, 0.05), CURTAIN),
        part("窗帘杆", (0, 2.42, -0.14), (1.9, 0.03, 0.03), BRASS),
    ], yaw)


def candle(name, pos):
    return group(name, pos, [
        part("烛台", (0, 0.01, 0), (0.12, 0.02, 0.12), BRASS, "cylinder"),
        part("蜡烛", (0, 0.1, 0), (0.05, 0.08, 0.05), WAX, "cylinder"),
        part("火焰", (0, 0.205, 0), (0.025, 0.045, 0.025), FLAME, "sphere"),
    ])


def stain(name, pos, size, yaw=0):
    return part(name, (pos[0], pos[1] + 0.006, pos[2]), (size[0], 0.004, size[1]), BLOOD, rot=[0, yaw, 0])


def standing_clock(name, pos, yaw):
    return group(name, pos, [
        part("钟身", (0, 1.0, 0), (0.5, 2.0, 0.4), FRAME, collide=True),
        part("钟顶", (0, 2.08, 0), (0.58, 0.16, 0.46), FRAME),
        part("表盘", (0, 1.6, -0.205), (0.34, 0.34, 0.01), CLOCKFACE, "cylinder", rot=[90, 0, 0]),
        part("时针", (0.04, 1.62, -0.213), (0.012, 0.1, 0.004), DARK, rot=[0, 0, -60]),
        part("分针", (0, 1.65, -0.213), (0.01, 0.14, 0.004), DARK),
        part("钟摆窗", (0, 0.9, -0.202), (0.22, 0.7, 0.01), mat((0.05, 0.04, 0.03, 1), "plain", 0.8)),
        part("钟摆", (0, 0.8, -0.21), (0.09, 0.09, 0.01), BRASS, "cylinder", rot=[90, 0, 0]),
    ], yaw)


def build():
    objs = []
    # Yaw that turns a picture's face (-z) to look: north wall → 0 (faces -z, into the room from
    # z = 14), south wall → 180, west wall → -90 (faces +x), east wall → 90 (faces -x).
    n, s, w, e = 0, 180, -90, 90
    objs.append(painting("客厅肖像", (6.5, G + 2.05, 14 - FACE - 0.03), n, 0.64, 0.8, "painting_portrait", GILT))
    objs.append(painting("大厅全家福", (9.25, G + 1.75, 14 - FACE - 0.03), n, 0.9, 0.6, "painting_family"))
    objs.append(painting("卧室山屋", (12 + FACE + 0.03, G + 1.7, 10.8), w, 0.9, 0.6, "painting_hillhouse"))
    objs.append(painting("书房肖像", (17.5, G + 1.7, 7 - FACE - 0.03), n, 0.5, 0.62, "painting_portrait"))
    objs.append(painting("二楼走廊画", (8 + FACE + 0.03, U + 1.7, 6.6), w, 0.8, 0.54, "painting_hillhouse"))
    objs.append(painting("客房全家福", (0 + FACE + 0.03, U + 1.7, 11.0), w, 0.75, 0.5, "painting_family"))

    # Windows: (x, z) of the opening's centre and the yaw that puts the curtains inside.
    ground = [((3.0, 0), s), ((16.0, 0), s), ((4.0, 14), n), ((16.0, 14), n), ((0, 3.5), w), ((0, 10.5), w),
              ((20, 3.5), e), ((20, 10.5), e)]
    upper = [((3.0, 0), s), ((16.0, 0), s), ((4.0, 14), n), ((16.0, 14), n), ((0, 7.0), w), ((20, 7.0), e)]
    for i, ((x, z), yaw) in enumerate(ground):
        objs.append(window(f"1楼窗{i}", (x, z), yaw, G))
    for i, ((x, z), yaw) in enumerate(upper):
        objs.append(window(f"二楼窗{i}", (x, z), yaw, U))

    third = [((4.0, 0), s), ((17.5, 0), s), ((4.0, 14), n), ((17.5, 14), n), ((0, 3.5), w), ((20, 3.5), e), ((20, 10.5), e)]
    for i, ((x, z), yaw) in enumerate(third):
        objs.append(window(f"三楼窗{i}", (x, z), yaw, T))
    objs.append(painting("三楼走廊画", (8 + FACE + 0.03, T + 1.7, 7.0), w, 0.8, 0.6, "painting_family"))
    objs.append(painting("阁楼肖像", (0 + FACE + 0.03, T + 1.6, 11.0), w, 0.5, 0.62, "painting_portrait", GILT))
    objs.append(painting("监控室画", (20 - FACE - 0.03, T + 1.7, 12.5), e, 0.7, 0.5, "painting_hillhouse"))
    objs.append(candle("阁楼蜡烛", (1.0, T + 0.8, 8.0)))
    objs.append(candle("监控台蜡烛", (16.4, T + 0.9, 13.3)))
    objs.append(stain("三楼血迹", (11.0, T, 9.0), (0.6, 0.3), 40))
    objs.append(stain("地窖血迹", (-12.5, -4.0, 8.5), (1.0, 0.5), -20))
    objs.append(stain("下水道血迹", (-30.0, -4.0, 7.4), (0.7, 0.3), 10))
    objs.append(standing_clock("落地钟", (8 + FACE + 0.25, G, 2.6), w))
    objs.append(candle("餐桌蜡烛", (4.2, G + 0.76, 3.4)))
    objs.append(candle("壁炉蜡烛", (6.0, G + 1.4, 13.75)))
    objs.append(candle("床头蜡烛", (16.95, G + 0.6, 12.45)))
    objs.append(candle("工作台蜡烛", (15.1, B + 0.9, 13.4)))

    objs.append(stain("大厅血迹", (9.3, G, 6.2), (0.7, 0.35), 20))
    objs.append(stain("大厅血迹2", (9.9, G, 6.9), (0.25, 0.18), -10))
    objs.append(stain("楼梯口血迹", (10.9, U, 7.6), (0.5, 0.3), 65))
    objs.append(stain("地下室血迹", (4.0, B, 9.0), (1.2, 0.6), 35))
    objs.append(stain("地下室血迹2", (5.1, B, 8.2), (0.3, 0.2), 10))
    objs.append(stain("厨房血迹", (2.2, G + 0.02, 2.8), (0.4, 0.25), -30))
    return {"objects": [scaled({"name": "装饰", "children": objs})]}


if __name__ == "__main__":
    with open(OUT, "w") as f:
        json.dump(build(), f, ensure_ascii=False, indent=1)
        f.write("\n")
