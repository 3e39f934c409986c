#!/usr/bin/env python3
"""Builds every carriable kind of the house into assets/scenes/house/items.json: its model (a few
primitives that read as the thing), the world item where it lies, its drop template and the hand
object shown in front of the camera, and wires them into the pickup controller. Also paints the
textures with words on them (the note, the code card). The rest of items.json (controllers, HUD,
sounds) is left as it is. Run: python3 tools/house_items.py"""
import json
import os
import re

import grandpa_weapons
from scene_parts import write_png

HERE = os.path.dirname(os.path.abspath(__file__))
ITEMS = os.path.join(HERE, "..", "assets", "scenes", "house", "items.json")
TEXTURES = os.path.join(HERE, "..", "assets", "textures")

# Size of the world items relative to the metre the models are drawn in: the house's plan scale
# (tools/house_plan.py SCALE). Held items keep their drawn size, as the camera keeps its distance.
S = 1.7
HAND_POS = [0.28, -0.24, 0.55]
HAND_ROT = [10, -15, 0]
HAND_SCALE = 1.3  # held items sit close to the eye; drawn a little larger to read at that distance

# --- Materials ------------------------------------------------------------------------------------


def mat(color, surface="plain", gloss=0.2, metallic=None, texture=None, emission=None):
    m = {"color": list(color) + ([1] if len(color) == 3 else []), "surface": surface, "glossiness": gloss}
    if metallic is not None:
        m["metallic"] = metallic
    if texture:
        m["texture"] = texture
    if emission:
        m["emission"] = list(emission)
    return m


IRON = mat((0.4, 0.4, 0.42), "metal", 0.5, 0.8)
DARK_IRON = mat((0.16, 0.16, 0.17), "metal", 0.4, 0.7)
STEEL = mat((0.62, 0.63, 0.66), "metal", 0.7, 0.9)
BRASS = mat((0.72, 0.56, 0.24), "metal", 0.7, 0.9)
GOLD = mat((0.85, 0.68, 0.2), "metal", 0.8, 0.9)
RUST = mat((0.45, 0.22, 0.1), "metal", 0.15, 0.4)
COPPER = mat((0.7, 0.38, 0.2), "metal", 0.6, 0.9)
WOOD = mat((0.42, 0.27, 0.14), "wood", 0.3)
DARK_WOOD = mat((0.24, 0.14, 0.07), "wood", 0.35)
PALE_WOOD = mat((0.62, 0.48, 0.3), "wood", 0.2)
BLACK = mat((0.05, 0.05, 0.05), "plain", 0.4)
RED = mat((0.6, 0.06, 0.05), "plain", 0.4)
GREEN = mat((0.1, 0.3, 0.08), "plain", 0.3)
PAPER = mat((0.85, 0.8, 0.66), "fabric", 0.0)
CLOTH = mat((0.5, 0.33, 0.2), "fabric", 0.0)
PORCELAIN = mat((0.82, 0.8, 0.74), "tiles", 0.8)
BLUE_PORCELAIN = mat((0.16, 0.27, 0.6), "tiles", 0.8)
GLAZED_BROWN = mat((0.35, 0.2, 0.1), "tiles", 0.7)
FLESH = mat((0.6, 0.14, 0.14), "fabric", 0.5)
BONE = mat((0.85, 0.82, 0.72), "plain", 0.3)
FUR = mat((0.35, 0.33, 0.32), "fabric", 0.0)
PINK = mat((0.8, 0.45, 0.5), "plain", 0.2)
ICE = mat((0.7, 0.85, 0.95), "metal", 0.8, 0.3)
CERAMIC = mat((0.92, 0.92, 0.9), "tiles", 0.7)
PLASTIC = mat((0.1, 0.1, 0.12), "plain", 0.5)
SACK = mat((0.55, 0.45, 0.28), "fabric", 0.0)
CARD = mat((0.9, 0.9, 0.86), "plain", 0.3, texture="密码卡")
NOTE = mat((1, 1, 1), "fabric", 0.0, texture="字条")


def part(mesh, pos, size, material, rot=None):
    return {"mesh": mesh, "pos": pos, "size": size, "mat": material, "rot": rot}


def box(pos, size, material, rot=None):
    return part("box", pos, size, material, rot)


def cyl(pos, size, material, rot=None):
    """A cylinder of diameter size[0] × size[2] and height size[1] (the mesh is 2 units tall)."""
    return part("cylinder", pos, [size[0], size[1] / 2, size[2]], material, rot)


def ball(pos, size, material, rot=None):
    return part("sphere", pos, size, material, rot)


# --- Models (metres; +z is the length of long things, +y up) ---------------------------------------


def key(bow_mat, length=0.1, bow="ring", teeth=2):
    parts = [box([0, 0, 0.01], [0.008, 0.008, length], bow_mat)]
    if bow == "ring":
        parts.append(cyl([0, 0, -length / 2 - 0.008], [0.04, 0.006, 0.04], bow_mat))
    elif bow == "square":
        parts.append(box([0, 0, -length / 2 - 0.01], [0.04, 0.008, 0.03], bow_mat))
    elif bow == "clover":
        for dx in (-0.012, 0.012):
            parts.append(cyl([dx, 0, -length / 2 - 0.01], [0.022, 0.006, 0.022], bow_mat))
        parts.append(cyl([0, 0, -length / 2 - 0.024], [0.022, 0.006, 0.022], bow_mat))
    elif bow == "spider":
        parts.append(ball([0, 0, -length / 2 - 0.012], [0.03, 0.02, 0.03], bow_mat))
        for i, dz in enumerate((-0.02, -0.01, 0.0)):
            for sx in (-1, 1):
                parts.append(box([sx * 0.02, 0, -length / 2 + dz], [0.028, 0.004, 0.004], bow_mat, [0, sx * (20 - 15 * i), 0]))
    for i in range(teeth):
        parts.append(box([0.008, 0, length / 2 - 0.012 - i * 0.016], [0.012, 0.008, 0.008], bow_mat))
    return parts


def vase(body, band, tall=1.0):
    h = 0.22 * tall
    return [
        ball([0, h * 0.4, 0], [0.15, h * 0.6, 0.15], body),
        cyl([0, h * 0.72, 0], [0.07, h * 0.4, 0.07], body),
        cyl([0, h * 0.95, 0], [0.09, 0.02, 0.09], body),
        cyl([0, h * 0.42, 0], [0.152, 0.02, 0.152], band),
        cyl([0, 0.01, 0], [0.09, 0.02, 0.09], body),
    ]


def painting_piece(i):
    """A quarter of the grandmother's portrait on a splinter of its board."""
    u = [(0, 1), (1, 1), (0, 0), (1, 0)][i]
    return [
        box([0, 0, 0], [0.2, 0.16, 0.012], mat((1, 1, 1), "plain", 0.15, texture="painting_portrait")),
        box([0.1, 0, 0.004], [0.012, 0.16, 0.02], mat((0.55, 0.42, 0.15), "metal", 0.6, 0.8)) if u[0] == 0 else
        box([-0.1, 0, 0.004], [0.012, 0.16, 0.02], mat((0.55, 0.42, 0.15), "metal", 0.6, 0.8)),
    ]


def gear(material, r=0.11, teeth=10):
    import math
    parts = [cyl([0, 0, 0], [2 * r, 0.03, 2 * r], material), cyl([0, 0, 0], [0.04, 0.05, 0.04], DARK_IRON)]
    for t in range(teeth):
        a = 2 * math.pi * t / teeth
        parts.append(box([math.sin(a) * (r + 0.012), 0, math.cos(a) * (r + 0.012)], [0.03, 0.03, 0.03], material,
                         [0, math.degrees(a), 0]))
    return parts


MODELS = {
    "花瓶": vase(PORCELAIN, mat((0.55, 0.12, 0.12), "tiles", 0.8)),
    "爷爷花瓶": vase(GLAZED_BROWN, mat((0.12, 0.3, 0.15), "tiles", 0.8), 1.3),
    "蓝色花瓶": vase(BLUE_PORCELAIN, PORCELAIN),
    "画1": painting_piece(0), "画2": painting_piece(1), "画3": painting_piece(2), "画4": painting_piece(3),
    "钳子": [box([0.018, 0, -0.05], [0.014, 0.012, 0.11], RED, [0, 8, 0]), box([-0.018, 0, -0.05], [0.014, 0.012, 0.11], RED, [0, -8, 0]),
             box([0, 0, 0.04], [0.02, 0.014, 0.07], IRON), cyl([0, 0, 0.01], [0.02, 0.02, 0.02], STEEL)],
    "大钳子": [box([0.04, 0, -0.15], [0.02, 0.02, 0.32], RED, [0, 6, 0]), box([-0.04, 0, -0.15], [0.02, 0.02, 0.32], RED, [0, -6, 0]),
               box([0.012, 0, 0.1], [0.018, 0.025, 0.16], IRON, [0, -4, 0]), box([-0.012, 0, 0.1], [0.018, 0.025, 0.16], IRON, [0, 4, 0]),
               cyl([0, 0, 0.02], [0.04, 0.03, 0.04], STEEL)],
    "木棒": [cyl([0, 0, 0], [0.045, 0.8, 0.045], PALE_WOOD, [90, 0, 0])],
    "生锈钥匙": key(RUST, 0.1, "ring", 3),
    "枪托": [box([0, 0, 0], [0.05, 0.1, 0.3], DARK_WOOD, [8, 0, 0]), box([0, 0.03, 0.16], [0.04, 0.05, 0.08], DARK_WOOD)],
    "扳机": [box([0, 0.02, 0], [0.04, 0.05, 0.12], DARK_IRON), box([0, -0.02, 0.01], [0.008, 0.035, 0.008], STEEL, [20, 0, 0]),
             box([0, -0.04, 0.01], [0.01, 0.006, 0.06], DARK_IRON)],
    "枪管": [cyl([0, 0, 0], [0.035, 0.55, 0.035], DARK_IRON, [90, 0, 0]), cyl([0, 0, 0.27], [0.04, 0.02, 0.04], IRON, [90, 0, 0])],
    "字条": [box([0, 0, 0], [0.16, 0.2, 0.004], NOTE)],
    "旋轮": [cyl([0, 0, 0], [0.28, 0.03, 0.28], IRON), cyl([0, 0, 0], [0.22, 0.034, 0.22], BLACK),
             box([0, 0, 0], [0.26, 0.02, 0.02], IRON), box([0, 0, 0], [0.02, 0.02, 0.26], IRON),
             cyl([0.1, 0.05, 0], [0.025, 0.08, 0.025], WOOD)],
    "隧道钥匙": key(BLACK, 0.1, "spider", 2),
    "西瓜": [ball([0, 0, 0], [0.3, 0.26, 0.3], mat((0.12, 0.32, 0.1), "plain", 0.5)),
             ball([0, 0, 0], [0.302, 0.2, 0.302], mat((0.2, 0.45, 0.14), "plain", 0.5)),
             cyl([0, 0.13, 0], [0.015, 0.03, 0.015], WOOD)],
    "书": [box([0, 0, 0], [0.2, 0.05, 0.26], mat((0.45, 0.08, 0.06), "fabric", 0.2)),
           box([0.005, 0, 0], [0.195, 0.04, 0.25], PAPER), box([-0.098, 0, 0], [0.008, 0.052, 0.26], mat((0.3, 0.05, 0.04), "fabric", 0.2))],
    "弩": [box([0, 0, -0.05], [0.05, 0.06, 0.42], DARK_WOOD), box([0, 0.01, 0.15], [0.5, 0.02, 0.03], DARK_IRON),
           box([0, 0.01, 0.1], [0.48, 0.005, 0.005], PAPER), box([0, -0.04, -0.12], [0.03, 0.08, 0.04], DARK_WOOD, [20, 0, 0])],
    "齿轮1": gear(BRASS, 0.11),
    "齿轮2": gear(IRON, 0.08, 8),
    "井把手": [box([0, 0, 0], [0.03, 0.03, 0.3], IRON), box([0, 0.09, 0.15], [0.03, 0.2, 0.03], IRON),
               cyl([0, 0.2, 0.15], [0.04, 0.1, 0.04], WOOD, [90, 0, 0]), box([0, 0, -0.15], [0.05, 0.05, 0.05], DARK_IRON)],
    "泰迪": [ball([0, 0, 0], [0.2, 0.24, 0.16], CLOTH), ball([0, 0.17, 0], [0.15, 0.14, 0.13], CLOTH),
             ball([0.05, 0.24, 0], [0.05, 0.05, 0.03], CLOTH), ball([-0.05, 0.24, 0], [0.05, 0.05, 0.03], CLOTH),
             ball([0, 0.15, -0.06], [0.05, 0.04, 0.04], mat((0.7, 0.55, 0.4), "fabric", 0)),
             ball([0.025, 0.19, -0.06], [0.015, 0.015, 0.015], BLACK), ball([-0.025, 0.19, -0.06], [0.015, 0.015, 0.015], BLACK),
             ball([0.1, 0.02, 0], [0.06, 0.12, 0.06], CLOTH, [0, 0, 30]), ball([-0.1, 0.02, 0], [0.06, 0.12, 0.06], CLOTH, [0, 0, -30]),
             ball([0.05, -0.12, -0.02], [0.07, 0.08, 0.09], CLOTH), ball([-0.05, -0.12, -0.02], [0.07, 0.08, 0.09], CLOTH)],
    "挂锁钥匙": key(BRASS, 0.07, "ring", 2),
    "大门钥匙": key(DARK_IRON, 0.16, "clover", 3),
    "保险柜钥匙": key(STEEL, 0.08, "square", 4),
    "武器库钥匙": key(mat((0.3, 0.3, 0.2), "metal", 0.4, 0.7), 0.1, "square", 2),
    "玩具屋钥匙": key(PINK, 0.06, "ring", 1),
    "阁楼钥匙": key(GOLD, 0.12, "clover", 2),
    "防狼喷雾": [cyl([0, 0, 0], [0.045, 0.14, 0.045], RED), cyl([0, 0.08, 0], [0.035, 0.03, 0.035], BLACK),
                 box([0, 0.09, -0.018], [0.01, 0.01, 0.012], BLACK)],
    "螺丝刀": [cyl([0, 0, -0.06], [0.032, 0.1, 0.032], mat((0.8, 0.6, 0.05), "plain", 0.5), [90, 0, 0]),
               cyl([0, 0, 0.05], [0.008, 0.13, 0.008], STEEL, [90, 0, 0]), box([0, 0, 0.115], [0.012, 0.003, 0.012], STEEL)],
    "汽车钥匙": [box([0, 0, -0.03], [0.035, 0.015, 0.05], PLASTIC), box([0, 0, 0.03], [0.012, 0.004, 0.06], STEEL),
                 cyl([0, 0.008, -0.035], [0.012, 0.002, 0.012], RED)],
    "油桶": [box([0, 0, 0], [0.3, 0.34, 0.16], RED), box([0, 0.2, -0.03], [0.14, 0.03, 0.04], RED),
             cyl([0.11, 0.21, 0.03], [0.04, 0.07, 0.04], mat((0.1, 0.1, 0.1), "metal", 0.5, 0.5), [0, 0, -30])],
    "遥控器": [box([0, 0, 0], [0.05, 0.02, 0.14], PLASTIC), cyl([0, 0.012, -0.03], [0.014, 0.004, 0.014], RED),
               cyl([0, 0.012, 0.0], [0.012, 0.004, 0.012], mat((0.1, 0.6, 0.15), "plain", 0.4)),
               box([0, 0.02, 0.06], [0.004, 0.04, 0.004], STEEL)],
    "大门电池": [box([0, 0, 0], [0.1, 0.16, 0.07], BLACK), box([0, 0.04, -0.036], [0.08, 0.04, 0.002], mat((0.9, 0.7, 0.1), "plain", 0.3)),
                 cyl([0.025, 0.09, 0], [0.015, 0.02, 0.015], COPPER), cyl([-0.025, 0.09, 0], [0.015, 0.02, 0.015], STEEL)],
    "锤子": [cyl([0, 0, -0.03], [0.03, 0.3, 0.03], WOOD, [90, 0, 0]), box([0, 0, 0.13], [0.12, 0.04, 0.04], DARK_IRON),
             box([-0.07, 0.01, 0.13], [0.04, 0.03, 0.03], DARK_IRON, [0, 0, -20])],
    "木板": [box([0, 0, 0], [0.25, 0.03, 1.4], PALE_WOOD), box([0, 0.017, 0.55], [0.24, 0.004, 0.02], DARK_WOOD),
             box([0, 0.017, -0.55], [0.24, 0.004, 0.02], DARK_WOOD)],
    "鸟食": [box([0, 0, 0], [0.16, 0.2, 0.08], SACK), ball([0, 0.1, 0], [0.16, 0.06, 0.08], SACK),
             box([0, 0.02, -0.041], [0.1, 0.08, 0.002], mat((0.8, 0.75, 0.3), "plain", 0.2))],
    "冰冻陷阱": [cyl([0, 0, 0], [0.24, 0.04, 0.24], DARK_IRON), ball([0, 0.03, 0], [0.16, 0.1, 0.16], ICE),
                 cyl([0, 0.0, 0], [0.25, 0.01, 0.25], mat((0.3, 0.6, 0.9), "plain", 0.5, emission=(0.05, 0.15, 0.3)))],
    "汽车引擎": [box([0, 0, 0], [0.3, 0.22, 0.26], mat((0.3, 0.32, 0.34), "metal", 0.4, 0.7)),
                 cyl([-0.08, 0.14, 0], [0.06, 0.08, 0.06], IRON), cyl([0, 0.14, 0], [0.06, 0.08, 0.06], IRON),
                 cyl([0.08, 0.14, 0], [0.06, 0.08, 0.06], IRON), box([0, 0.07, -0.14], [0.2, 0.06, 0.03], BLACK)],
    "扳手": [box([0, 0, 0], [0.025, 0.01, 0.26], STEEL), box([0.02, 0, 0.14], [0.015, 0.012, 0.04], STEEL),
             box([-0.02, 0, 0.14], [0.015, 0.012, 0.04], STEEL), cyl([0, 0, -0.135], [0.04, 0.012, 0.04], STEEL)],
    "汽车电池": [box([0, 0, 0], [0.26, 0.18, 0.17], PLASTIC), box([0, 0.095, 0], [0.26, 0.01, 0.17], mat((0.2, 0.2, 0.22), "plain", 0.4)),
                 cyl([0.08, 0.11, 0.05], [0.025, 0.03, 0.025], RED), cyl([-0.08, 0.11, 0.05], [0.025, 0.03, 0.025], BLACK)],
    "肉": [box([0, 0, 0], [0.2, 0.07, 0.14], FLESH), box([0, 0.036, 0], [0.18, 0.004, 0.12], mat((0.75, 0.6, 0.55), "fabric", 0.3)),
           cyl([0.13, 0, 0], [0.03, 0.1, 0.03], BONE, [0, 0, 90]), ball([0.18, 0, 0], [0.04, 0.04, 0.04], BONE)],
    "火花塞": [cyl([0, 0, -0.03], [0.02, 0.05, 0.02], CERAMIC, [90, 0, 0]), cyl([0, 0, 0.005], [0.026, 0.02, 0.026], STEEL, [90, 0, 0]),
               cyl([0, 0, 0.03], [0.014, 0.03, 0.014], IRON, [90, 0, 0]), cyl([0, 0, -0.06], [0.008, 0.012, 0.008], STEEL, [90, 0, 0])],
    "密码卡": [box([0, 0, 0], [0.09, 0.057, 0.003], CARD)],
    "厨房钥匙": key(mat((0.6, 0.45, 0.2), "metal", 0.5, 0.8), 0.09, "square", 3),
    "老鼠": [ball([0, 0, 0], [0.07, 0.06, 0.14], FUR), ball([0, 0.005, 0.08], [0.05, 0.045, 0.06], FUR),
             ball([0.018, 0.03, 0.09], [0.02, 0.02, 0.008], PINK), ball([-0.018, 0.03, 0.09], [0.02, 0.02, 0.008], PINK),
             cyl([0, -0.01, -0.13], [0.008, 0.14, 0.008], PINK, [80, 0, 0])],
    "猎枪": [cyl([0, 0.02, 0.2], [0.035, 0.55, 0.035], DARK_IRON, [90, 0, 0]), box([0, 0, -0.06], [0.045, 0.07, 0.16], DARK_IRON),
             box([0, -0.03, -0.26], [0.05, 0.1, 0.28], DARK_WOOD, [8, 0, 0]), box([0, -0.04, -0.05], [0.008, 0.03, 0.008], STEEL),
             box([0, -0.005, 0.12], [0.05, 0.04, 0.18], DARK_WOOD)],
    # Not in the hand slot: ammunition and the crossbow's bolt lie in the world.
    "子弹": [box([0, 0, 0], [0.1, 0.06, 0.07], mat((0.55, 0.12, 0.08), "plain", 0.2)),
             box([0, 0.031, 0], [0.08, 0.002, 0.05], mat((0.9, 0.85, 0.7), "plain", 0.2))],
    "弩针": [cyl([0, 0, 0], [0.008, 0.3, 0.008], DARK_WOOD, [90, 0, 0]), box([0, 0, 0.15], [0.012, 0.012, 0.03], STEEL),
             box([0, 0.008, -0.13], [0.002, 0.016, 0.04], RED), box([0.008, -0.004, -0.13], [0.016, 0.002, 0.04], RED)],
}

SOUND = {"钥匙落地": ["生锈钥匙", "隧道钥匙", "挂锁钥匙", "大门钥匙", "保险柜钥匙", "武器库钥匙", "玩具屋钥匙", "阁楼钥匙", "汽车钥匙", "厨房钥匙"],
         "瓷器落地": ["花瓶", "爷爷花瓶", "蓝色花瓶"],
         "木头落地": ["画1", "画2", "画3", "画4", "木棒", "枪托", "书", "木板", "弩", "弩针"],
         "软物落地": ["字条", "西瓜", "泰迪", "鸟食", "肉", "密码卡", "老鼠"]}


def sound_of(x):
    for clip, kinds in SOUND.items():
        if x in kinds:
            return clip
    return "金属落地"


# (tag, X). Order of the pickup table; the broom and the grandfather's gun come with their hunters.
KINDS = [("vas", "花瓶"), ("vas3", "爷爷花瓶"), ("vas2", "蓝色花瓶"), ("tb1", "画1"), ("tb2", "画2"), ("tb3", "画3"), ("tb4", "画4"),
         ("avbitare", "钳子"), ("chaincutter", "大钳子"), ("woodenstick", "木棒"), ("rustypadlockkey", "生锈钥匙"), ("shotgunp2", "枪托"),
         ("shotgunp1", "扳机"), ("shotgunp3", "枪管"), ("message", "字条"), ("wheelcrank", "旋轮"), ("spiderkey", "隧道钥匙"),
         ("melon", "西瓜"), ("book", "书"), ("armborst", "弩"), ("kugg1", "齿轮1"), ("kugg2", "齿轮2"), ("brunnsvevpickup", "井把手"),
         ("teddy", "泰迪"), ("hanglockkey", "挂锁钥匙"), ("exitkey", "大门钥匙"), ("safekey", "保险柜钥匙"), ("weaponkey", "武器库钥匙"),
         ("playhousekey", "玩具屋钥匙"), ("specialkey", "阁楼钥匙"), ("pepperspray", "防狼喷雾"), ("screwdriver", "螺丝刀"),
         ("carkey", "汽车钥匙"), ("gascan", "油桶"), ("remotecontrol", "遥控器"), ("battery", "大门电池"), ("hammer", "锤子"),
         ("plankawalk", "木板"), ("birdseed", "鸟食"), ("freezetrap", "冰冻陷阱"), ("topplock", "汽车引擎"), ("wrench", "扳手"),
         ("carbattery", "汽车电池"), ("meat", "肉"), ("sparkplug", "火花塞"), ("dpadlockCode", "密码卡"), ("shedkey", "厨房钥匙"),
         ("deadrat", "老鼠"), ("shotgun", "猎枪")]

# Kinds whose only world item is a fixture's content: the assembled gun on its panel, the crossbow
# in its cabinet (`武器弩`).
FIXTURE_CONTENT = {"猎枪", "弩"}
# Where each world item lies: name → (x, y, z[, yaw]), y being the surface it rests on.
PLACES = {
    # Ground floor (floor at 0)
    "挂锁钥匙": (0.85, 1.53, 8.5), "密码卡": (29.75, 0.85, 4.76), "遥控器": (19.55, 0.85, 4.1), "钳子": (24.0, -5.44, 19.0), "厨房钥匙": (0.85, 1.53, 7.0), "画2": (31.0, 0, 9.5), "扳手": (48.5, 0, 4.0), "爷爷花瓶": (12.0, 2.38, 23.3),
    "老鼠": (3.2, 0, 9.4), "汽车钥匙": (29.5, 0, 18.0), "冰冻陷阱": (19.5, 0, 8.5), "子弹": (28.0, 0, 10.5), "油桶": (27.0, -5.44, 4.0),
    # Upper floor (5.44)
    "画4": (11.0, 5.44, 8.5), "生锈钥匙": (33.49, 6.8, 11.56), "枪托": (9.0, 5.44, 10.5), "扳机": (30.0, 5.44, 8.0),
    "阁楼钥匙": (0.51, 6.8, 7.31), "鸟食": (6.0, 5.44, 9.0), "火花塞": (37.0, 0, 4.0),
    # Basement (−5.44)
    "枪管": (12.0, -5.44, 8.0), "隧道钥匙": (31.0, -5.44, 9.5), "齿轮2": (28.0, -5.44, 8.0), "井把手": (18.0, -5.44, 10.0),
    "大门钥匙": (30.0, -5.44, 18.0), "武器库钥匙": (31.0, -5.44, 12.0), "木板": (20.0, -5.44, 20.0), "汽车引擎": (48.0, 0, 12.5),
    "汽车电池": (36.5, 0, 12.0), "弩针": (23.5, -5.44, 22.0),
    # More shells and bolts: the study, the basement's east part, the upper corridor.
    "子弹2": (22.1, 0, 2.04), "子弹3": (28.9, -5.44, 17.0), "子弹4": (15.64, 5.44, 5.1), "弩针2": (28.05, -5.44, 15.3),
}
# The world items of the ammunition: (name, kind, tag).
AMMO = [("弩针", "弩针", "arrow"), ("弩针2", "弩针", "arrow"), ("子弹", "子弹", "ammo"), ("子弹2", "子弹", "ammo"),
        ("子弹3", "子弹", "ammo"), ("子弹4", "子弹", "ammo")]

# How a world item lies on a surface (flat things on their face).
LIE = {"字条": [90, 0, 0], "画1": [90, 0, 0], "画2": [90, 0, 0], "画3": [90, 0, 0], "画4": [90, 0, 0], "密码卡": [90, 0, 0]}
# How it is held (relative to the hand pose).
HOLD = {"字条": [-10, 15, 0], "密码卡": [-10, 15, 0], "木板": [0, 0, 0], "画1": [-10, 15, 0], "画2": [-10, 15, 0],
        "画3": [-10, 15, 0], "画4": [-10, 15, 0]}
# Big things are held smaller, or they would fill the view.
HOLD_SCALE = {"油桶": 0.75, "汽车引擎": 0.7, "汽车电池": 0.75, "西瓜": 0.85, "泰迪": 0.9, "木板": 1.0}
HOLD_POS = {"木板": [0.35, -0.35, 0.5], "字条": [0.09, -0.06, 0.4],
            "密码卡": [0.14, -0.14, 0.4]}


def r4(v):
    return [round(x, 4) for x in v]


def model(x, layer=None, scale=S, shadows=True):
    out = []
    for i, p in enumerate(MODELS[x]):
        o = {"name": "模型" if i == 0 else f"模型{i}", "position": r4([c * scale for c in p["pos"]]),
             "scale": r4([c * scale for c in p["size"]]),
             "components": [{"type": "MeshRenderer", "mesh": p["mesh"], "material": p["mat"]}]}
        if not shadows:
            o["components"][0]["castShadows"] = False
        if p["rot"]:
            o["rotation"] = p["rot"]
        if layer is not None:
            o["layer"] = layer
        out.append(o)
    return out


def bounds(x):
    lo, hi = [1e9] * 3, [-1e9] * 3
    for p in MODELS[x]:
        half = [abs(v) / 2 for v in p["size"]]
        if p["mesh"] == "cylinder":
            half[1] *= 2
        if p["rot"] and (abs(p["rot"][0]) > 45 or abs(p["rot"][2]) > 45):
            half = [half[0], half[2], half[1]] if abs(p["rot"][0]) > 45 else [half[1], half[0], half[2]]
        for a in range(3):
            lo[a] = min(lo[a], p["pos"][a] - half[a])
            hi[a] = max(hi[a], p["pos"][a] + half[a])
    return lo, hi


def rest_height(x, surface):
    """The height of a world item's origin resting on a surface (lying flat when LIE turns it)."""
    lo, hi = bounds(x)
    bottom = -(hi[2] - lo[2]) / 2 if x in LIE else lo[1]
    return surface - bottom * S + 0.02


def world_item(name, tag, x, path):
    lo, hi = bounds(x)
    centre = [(a + b) / 2 * S for a, b in zip(lo, hi)]
    # The ray's target is kept at least a hand's width across, so a key on a shelf can be aimed at.
    size = [max((b - a) * S, 0.12 * S) for a, b in zip(lo, hi)]
    clip = sound_of(x)
    return {"name": name, "tag": tag, "components": [
        {"type": "BoxCollider", "center": r4(centre), "size": r4(size), "navStatic": False},
        {"type": "Rigidbody", "mass": 1},
        {"type": "AudioSource", "clip": clip, "spatialBlend": 1, "minDistance": 1, "maxDistance": 30},
        {"type": "掉落物品发声", "音频": clip, "主物体": path, "噪声": "/奶奶模板/噪声", "爷爷噪声": "/奶奶模板/爷爷噪声"}],
        "children": model(x) + [{"name": "触发", "layer": 7, "components": [
            {"type": "BoxCollider", "isTrigger": True, "center": r4(centre), "size": r4([v * 1.2 for v in size]), "navStatic": False}]}]}


def hand_object(x):
    o = {"name": "手上的" + x, "active": False, "layer": 7, "position": HOLD_POS.get(x, HAND_POS), "rotation": HOLD.get(x, HAND_ROT),
         "children": model(x, 7, HOLD_SCALE.get(x, HAND_SCALE), False)}
    return o


# --- Textures with words ----------------------------------------------------------------------------

FONT = {  # 5 × 7, rows top to bottom
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01110 10001 10000 10000 10000 10001 01110", "D": "11100 10010 10001 10001 10001 10010 11100",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01110 10001 10000 10111 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "01110 00100 00100 00100 00100 00100 01110", "J": "00111 00010 00010 00010 00010 10010 01100",
    "K": "10001 10010 10100 11000 10100 10010 10001", "L": "10000 10000 10000 10000 10000 10000 11111",
    "M": "10001 11011 10101 10101 10001 10001 10001", "N": "10001 10001 11001 10101 10011 10001 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110", "P": "11110 10001 10001 11110 10000 10000 10000",
    "Q": "01110 10001 10001 10001 10101 10010 01101", "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110", "V": "10001 10001 10001 10001 10001 01010 00100",
    "W": "10001 10001 10001 10101 10101 10101 01010", "X": "10001 10001 01010 00100 01010 10001 10001",
    "Y": "10001 10001 01010 00100 00100 00100 00100", "Z": "11111 00001 00010 00100 01000 10000 11111",
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111", "3": "11111 00010 00100 00010 00001 10001 01110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
    ".": "00000 00000 00000 00000 00000 01100 01100", "'": "00100 00100 01000 00000 00000 00000 00000",
    ",": "00000 00000 00000 00000 01100 00100 01000", "!": "00100 00100 00100 00100 00100 00000 00100",
    "-": "00000 00000 00000 11111 00000 00000 00000", " ": "00000 00000 00000 00000 00000 00000 00000",
}


def lettered(path, w, h, paper, ink, lines, scale, top, left, jitter=0, rule=None):
    """Paper of one colour with lines of block letters; a little wobble makes them look written."""
    import random
    rnd = random.Random(7)
    px = []
    for y in range(h):
        for x in range(w):
            n = rnd.random() * 0.06 - 0.03
            c = [max(0, min(255, int((paper[i] + n) * 255))) for i in range(3)]
            if rule and (y - top) % rule == rule - 2 and y > top:
                c = [int(c[i] * 0.85) for i in range(3)]
            px.append(bytes(c + [255]))
    for li, line in enumerate(lines):
        y0 = top + li * (8 * scale + scale * 2)
        x0 = left + (rnd.randint(-jitter, jitter) if jitter else 0)
        for ch in line:
            glyph = FONT.get(ch.upper(), FONT[" "]).split()
            dy = rnd.randint(-jitter, jitter) if jitter else 0
            for gy, row in enumerate(glyph):
                for gx, bit in enumerate(row):
                    if bit != "1":
                        continue
                    for sy in range(scale):
                        for sx in range(scale):
                            X, Y = x0 + gx * scale + sx, y0 + dy + gy * scale + sy
                            if 0 <= X < w and 0 <= Y < h:
                                px[Y * w + X] = bytes([int(ink[i] * 255) for i in range(3)] + [255])
            x0 += 6 * scale
    write_png(path, w, h, px)


def textures():
    lettered(os.path.join(TEXTURES, "字条.png"), 320, 400, (0.86, 0.81, 0.66), (0.12, 0.08, 0.08),
             ["FIVE MORNINGS.", "", "THE FRONT DOOR", "HAS SEVEN LOCKS.", "", "DON'T DROP", "ANYTHING.", "",
              "SHE HEARS", "EVERYTHING."], 3, 40, 14, 1, rule=30)
    lettered(os.path.join(TEXTURES, "密码卡.png"), 256, 160, (0.92, 0.92, 0.88), (0.1, 0.1, 0.35),
             ["CODE", "", "4 7 1 9"], 5, 18, 24)


SOUNDS = {
    "上锁": {"length": 0.35, "seed": 11, "normalize": 0.8, "layers": [
        {"type": "noise", "color": "white", "gain": 0.6, "bandpass": 2500, "q": 2,
         "envelope": {"attack": 0.001, "decay": 0.04, "sustain": 0, "release": 0.01}, "repeat": {"count": 3, "every": 0.08, "decay": 0.7}},
        {"type": "tone", "wave": "square", "freq": 420, "gain": 0.2,
         "envelope": {"attack": 0.001, "decay": 0.03, "sustain": 0, "release": 0.01}, "repeat": {"count": 3, "every": 0.08, "decay": 0.7}}]},
    "开锁": {"length": 0.4, "seed": 12, "normalize": 0.8, "layers": [
        {"type": "noise", "color": "white", "gain": 0.5, "highpass": 2000,
         "envelope": {"attack": 0.001, "decay": 0.02, "sustain": 0, "release": 0.01}, "repeat": {"count": 2, "every": 0.18, "decay": 0.8}},
        {"type": "tone", "wave": "triangle", "freq": 1600, "freqEnd": 1200, "gain": 0.3,
         "envelope": {"attack": 0.001, "decay": 0.05, "sustain": 0, "release": 0.01}, "repeat": {"count": 2, "every": 0.18, "decay": 0.8}}]},
    "装填": {"length": 0.5, "seed": 13, "normalize": 0.8, "layers": [
        {"type": "noise", "color": "pink", "gain": 0.6, "lowpass": 4000,
         "envelope": {"attack": 0.002, "decay": 0.06, "sustain": 0, "release": 0.01}, "repeat": {"count": 2, "every": 0.22, "decay": 0.9}},
        {"type": "tone", "wave": "triangle", "freq": 300, "freqEnd": 180, "gain": 0.4,
         "envelope": {"attack": 0.001, "decay": 0.08, "sustain": 0, "release": 0.01}, "repeat": {"count": 2, "every": 0.22, "decay": 0.9}}]},
    "电梯门声": {"length": 1.0, "seed": 15, "normalize": 0.6, "layers": [
        {"type": "noise", "color": "pink", "gain": 0.5, "bandpass": 900, "q": 1.5, "envelope": {"attack": 0.05, "decay": 0.6, "sustain": 0, "release": 0.1}},
        {"type": "tone", "wave": "triangle", "freq": 220, "freqEnd": 160, "gain": 0.2, "envelope": {"attack": 0.01, "decay": 0.3, "sustain": 0, "release": 0.05}}]},
    "木门声": {"length": 0.6, "seed": 16, "normalize": 0.6, "layers": [
        {"type": "noise", "color": "brown", "gain": 0.5, "lowpass": 1200, "envelope": {"attack": 0.02, "decay": 0.4, "sustain": 0, "release": 0.05}},
        {"type": "tone", "wave": "saw", "freq": 140, "freqEnd": 110, "gain": 0.15, "envelope": {"attack": 0.02, "decay": 0.3, "sustain": 0, "release": 0.05}}]},
    "电梯运行": {"length": 7.0, "seed": 17, "normalize": 0.5, "layers": [
        {"type": "noise", "color": "brown", "gain": 0.4, "lowpass": 500, "envelope": {"attack": 0.4, "decay": 0.2, "sustain": 0.8, "release": 0.6}},
        {"type": "tone", "wave": "saw", "freq": 58, "gain": 0.2, "tremolo": {"rate": 3, "depth": 0.3},
         "envelope": {"attack": 0.4, "decay": 0.2, "sustain": 0.8, "release": 0.6}}]},
    "摇井": {"length": 1.2, "seed": 14, "normalize": 0.6, "layers": [
        {"type": "noise", "color": "brown", "gain": 0.5, "lowpass": 900, "envelope": {"attack": 0.05, "decay": 0.2, "sustain": 0.8, "release": 0.05}},
        {"type": "tone", "wave": "saw", "freq": 70, "gain": 0.25, "tremolo": {"rate": 6, "depth": 0.6},
         "envelope": {"attack": 0.05, "decay": 0.2, "sustain": 0.8, "release": 0.05}}]},
}

# --- Fixture references -----------------------------------------------------------------------------

# The pickup controller's and the door controller's references to the house's fixtures. The house
# files name each such object after the field (CONTENT's backticked names); a field is wired to the
# one object of its name, or to the name given here.
PICKUP_FIXTURES = ["上锁音频播放", "上面的电灯", "上面的电灯1", "下面的电灯", "下面的电灯1", "电匝电线", "大门电线", "监控室电线", "风扇",
                   "风扇空气墙", "挂锁", "安装大门电池", "枪零件1", "枪零件2", "枪零件3", "枪", "拼画1", "拼画2", "拼画3", "拼画4",
                   "奶奶花瓶额外锁", "蓝色花瓶额外锁", "爷爷花瓶额外锁", "隧道挡门石头", "齿轮1", "齿轮2", "齿轮触发器", "齿轮主物体",
                   "后院电匝盖板", "地下室铁板", "下水道铁板", "下水道大门", "车上的电池", "车上的火花塞", "车上的引擎", "三楼木板",
                   "书架上的书", "墙上的旋轮", "断头台上的西瓜", "井把手", "蜘蛛肉", "倒出来的饲料", "正常监控", "损坏监控",
                   "检测触发器"]
DOOR_FIXTURES = ["微波炉发声位置", "断头台发声位置", "乌鸦噪声位置", "微波炉火花", "打开的锁", "乌鸦", "车库门", "泰迪熊门", "泰迪熊门触发器",
                 "风扇声音", "箱子1爆炸", "箱子2爆炸", "柜子开关", "柜子", "书柜", "断头台", "西瓜", "切开的西瓜", "断头台放东西位置",
                 "西瓜里的东西", "电梯", "电梯门", "电梯音频", "桑拿房门", "桑拿房开关", "桑拿房烟雾", "桑拿房检测", "监控室门", "监控"]
# Fields whose object goes by another name.
ALIASES = {"断头台上的西瓜": "西瓜", "齿轮触发器": "齿轮座"}


def house_paths():
    """Every object path of the house files but this one, by object name."""
    import glob
    found = {}

    def walk(o, path):
        p = path + "/" + o.get("name", "")
        found.setdefault(o.get("name", ""), []).append(p)
        for c in o.get("children", []):
            walk(c, p)

    for f in sorted(glob.glob(os.path.join(os.path.dirname(ITEMS), "*.json"))):
        if os.path.basename(f) == "items.json":
            continue
        with open(f, encoding="utf-8") as fh:
            doc = json.load(fh)
        for o in doc.get("objects", []):
            if "include" not in o:
                walk(o, "")
    return found


def wire(component, fields, found):
    for field in fields:
        name = ALIASES.get(field, field)
        # Furniture shares some of these words (a cabinet is not the bookcase's cabinet).
        paths = [p for p in found.get(name, []) if "/家具/" not in p]
        if len(paths) == 1:
            component[field] = paths[0]
        elif not paths and component.get(field, "").startswith("/物品/"):
            del component[field]  # a world item of the same name is not the fixture
        elif len(paths) > 1:
            print(f"house_items: {len(paths)} objects named {name}; {field} left as it was")


def falling_picture(doc):
    """A small picture on the hall's west wall that drops when the player brushes past it."""
    doc["objects"] = [o for o in doc["objects"] if o["name"] != "会掉的画"]
    face = 8.0 * 1.7 + 0.16 * 1.7 / 2 + 0.05
    doc["objects"].append({"name": "会掉的画", "position": r4([face, 1.7 * 1.6, 1.7 * 2.2]), "rotation": [0, -90, 0], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [2.4, 2.2, 2.6], "center": [0, -0.6, -0.9], "navStatic": False},
        {"type": "Rigidbody", "isKinematic": True, "mass": 1},
        {"type": "AudioSource", "spatialBlend": 1, "minDistance": 1, "maxDistance": 25},
        {"type": "玩家碰到画", "发声": True, "碰撞声音": "木头落地"}], "children": [
        {"name": "画框", "components": [{"type": "BoxCollider", "size": [0.75, 0.6, 0.06], "navStatic": False}]},
        {"name": "画布", "position": [0, 0, 0.01], "scale": [0.68, 0.53, 0.02],
         "components": [{"type": "MeshRenderer", "mesh": "box", "material": mat((1, 1, 1), "plain", 0.15, texture="painting_hillhouse")}]},
        {"name": "框", "scale": [0.75, 0.6, 0.04], "components": [{"type": "MeshRenderer", "mesh": "box", "material": DARK_WOOD}]}]})


def freeze_trap(t):
    """The freeze trap's drop template made a working trap: dropped on a floor it arms (its plate
    lights up), the first creature or player on it sets off the frost cloud, and the cloud freezes
    whoever is inside. The world item lying in the house stays a plain item until it is dropped.
    The trap's renderer and its tag must be on one object (the trap retags the renderer's object
    while its cloud is up), so the body is the iron plate itself, scaled, with the rest under it
    scaled back."""
    path = "/物品模板/" + t["name"]
    plate = MODELS["冰冻陷阱"][0]
    bs = [c * S for c in plate["size"]]
    back = lambda v: r4([v[i] / bs[i] for i in range(3)])
    t["scale"] = r4(bs)
    for c in t["components"]:
        if c["type"] == "BoxCollider":
            c["center"], c["size"] = back(c["center"]), back(c["size"])
    t["components"] += [
        {"type": "MeshRenderer", "mesh": plate["mesh"], "material": mat((0.75, 0.8, 0.85), "metal", 0.4, 0.6, texture="冰冻陷阱未触发")},
        {"type": "冰冻陷阱", "触发冰冻陷阱碰撞器": path + "/冰冻触发器", "冰冻陷阱贴图": path,
         "未触发冰冻陷阱": "冰冻陷阱未触发", "触发冰冻陷阱": "冰冻陷阱触发"}]
    kids = []
    for c in t["children"]:
        if c["name"] == "模型":
            continue  # the plate, now the body's own
        if "position" in c: c["position"] = back(c["position"])
        if "scale" in c: c["scale"] = back(c["scale"])
        for k in c.get("components", []):
            if k["type"] == "BoxCollider":
                k["center"], k["size"] = back(k["center"]), back(k["size"])
        kids.append(c)
    unit = back([1, 1, 1])
    # Stepped on: only what walks over the plate itself, so the player who drops it in front of
    # their feet is not caught by their own trap.
    kids.append({"name": "冰冻触发器", "active": False, "scale": unit, "components": [
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.3, 0], "size": [0.5, 0.6, 0.5], "navStatic": False},
        {"type": "有人触发冰冻陷阱", "烟雾": path + "/冰冻烟雾", "碰撞识别": path + "/冰冻范围", "冰冻陷阱": path,
         "未触发": "冰冻陷阱未触发"},
        {"type": "触发冰冻陷阱"}]})
    kids.append({"name": "冰冻烟雾", "active": False, "scale": unit, "components": [
        {"type": "ParticleSystem", "rate": 40, "lifetime": 2.2, "startSpeed": 1.1, "startSize": 0.4, "endSize": 1.1,
         "startColor": [0.8, 0.92, 1, 0.35], "endColor": [0.7, 0.85, 1, 0], "coneAngle": 70, "radius": 0.4, "gravity": -0.05,
         "maxParticles": 200}]})
    # The cloud: wide enough to hold a hunter standing on the trap, as tall as the house's people.
    kids.append({"name": "冰冻范围", "active": False, "scale": unit, "components": [
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.4, 0], "size": [3.0, 2.8, 3.0], "navStatic": False},
        {"type": "玩家在冰冻陷阱内", "冰冻陷阱": path + "/冰冻触发器"},
        {"type": "冰冻陷阱检测范围修正"}]})
    t["children"] = kids


def bell(doc):
    """A brass bell hung over the head of the basement stairs (plan 8.8, 8.4): whoever brushes past
    on the way down sets it swinging, and she hears it."""
    doc["objects"] = [o for o in doc["objects"] if o["name"] != "铃铛"]
    k = 1.7
    at = [8.8 * k, 0, 8.45 * k]
    swing = {"length": 2.4, "wrap": "once", "curves": [{"property": "rotation", "keys": [
        [0, [0, 0, 0]], [0.25, [22, 0, 6]], [0.6, [-16, 0, -4]], [0.95, [11, 0, 3]], [1.3, [-7, 0, -2]],
        [1.7, [4, 0, 1]], [2.05, [-2, 0, 0]], [2.4, [0, 0, 0]]]}]}
    doc["assets"].setdefault("clip", {})["铃铛摆动"] = swing
    brass = BRASS
    doc["objects"].append({"name": "铃铛", "position": r4(at), "components": [
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.2 * k, 0], "size": r4([1.6 * k, 2.2 * k, 0.5 * k]),
         "navStatic": False},
        {"type": "碰到铃铛", "发声物品": "/铃铛/铃铛挂钩", "音频资源": "bell_ring", "铃铛": True, "噪声": "/奶奶模板/噪声",
         "奶奶可以听到": True}], "children": [
        # The hook under the ceiling is the pivot the bell swings from.
        {"name": "铃铛挂钩", "position": r4([0, 2.98 * k, 0]), "components": [
            {"type": "AudioSource", "spatialBlend": 1, "minDistance": 1, "maxDistance": 30},
            {"type": "Animation", "clips": ["铃铛摆动"], "defaultClip": "铃铛摆动", "playAutomatically": False}], "children": [
            {"name": "绳", "position": r4([0, -0.12 * k, 0]), "scale": r4([0.01 * k, 0.12 * k, 0.01 * k]),
             "components": [{"type": "MeshRenderer", "mesh": "cylinder", "material": mat((0.3, 0.25, 0.2), "fabric", 0.0)}]},
            {"name": "铃身", "position": r4([0, -0.3 * k, 0]), "scale": r4([0.12 * k, 0.07 * k, 0.12 * k]),
             "components": [{"type": "MeshRenderer", "mesh": "cylinder", "material": brass}]},
            {"name": "铃口", "position": r4([0, -0.37 * k, 0]), "scale": r4([0.16 * k, 0.015 * k, 0.16 * k]),
             "components": [{"type": "MeshRenderer", "mesh": "cylinder", "material": brass}]},
            {"name": "铃舌", "position": r4([0, -0.4 * k, 0]), "scale": r4([0.035 * k, 0.035 * k, 0.035 * k]),
             "components": [{"type": "MeshRenderer", "mesh": "sphere", "material": DARK_IRON}]}]}]})


def frost_plates():
    """The freeze trap's plate, dull while unarmed and glowing once armed; the frost over the view."""
    import math
    for name, rim, core in (("冰冻陷阱未触发", (0.25, 0.27, 0.3), (0.35, 0.42, 0.5)),
                            ("冰冻陷阱触发", (0.2, 0.5, 0.85), (0.75, 0.95, 1.0))):
        n, px = 64, []
        for y in range(n):
            for x in range(n):
                r = math.hypot(x - n / 2 + 0.5, y - n / 2 + 0.5) / (n / 2)
                ring = 1.0 if abs(r - 0.62) < 0.05 or abs(r - 0.3) < 0.04 else 0.0
                t = min(1.0, r)
                c = [rim[i] * t + core[i] * (1 - t) + ring * 0.15 for i in range(3)]
                px.append(bytes([max(0, min(255, int(v * 255))) for v in c] + [255]))
        write_png(os.path.join(TEXTURES, name + ".png"), n, n, px)
    # The frost over the view inside the cloud (the HUD's 冰冻 panel): clear in the middle, rimed
    # at the edges.
    import random
    rnd = random.Random(23)
    w, h = 256, 144
    px = []
    for y in range(h):
        for x in range(w):
            u, v = (x + 0.5) / w * 2 - 1, (y + 0.5) / h * 2 - 1
            r = math.sqrt(u * u * 0.8 + v * v * 1.2) / math.sqrt(2.0)
            a = max(0.0, min(1.0, (r - 0.38) / 0.42)) ** 1.6
            # Soft ripples of thicker and thinner rime rather than grain.
            a *= 0.8 + 0.12 * math.sin(x * 0.23 + y * 0.11) * math.sin(y * 0.19 - x * 0.07) + 0.08 * rnd.random()
            c = (0.86, 0.94, 1.0)
            px.append(bytes([int(c[0] * 255), int(c[1] * 255), int(c[2] * 255), int(min(1.0, a) * 255)]))
    write_png(os.path.join(TEXTURES, "冰冻边框.png"), w, h, px)


def well_crank(doc, by, found):
    """The well's winding: its hold prompt, progress bar and touch button on the item HUD, and the
    crank component pointed at the house's rope and mounted handle."""
    hud = by["物品界面"]
    hud["children"] = [c for c in hud["children"] if c["name"] not in ("摇井F", "绳子进度条")]
    rect = lambda a, pos, size: {"type": "UiRect", "anchorMin": a, "anchorMax": a, "pivot": [0.5, 0.5], "anchoredPosition": pos, "sizeDelta": size}
    hud["children"] += [
        {"name": "摇井F", "active": False, "components": [rect([0.5, 0.5], [0, -190], [700, 50]),
                                                         {"type": "Text", "text": "Hold F  /  按住", "fontSize": 30, "alignment": "MiddleCenter",
                                                          "color": [0.92, 0.9, 0.85, 1]}],
         "children": [{"name": "长按检测", "components": [rect([0.5, 0.5], [560, -60], [180, 180]),
                                                          {"type": "Image", "color": [0.9, 0.88, 0.8, 0.35]}, {"type": "长按检测"}]}]},
        {"name": "绳子进度条", "active": False, "components": [rect([0.5, 0.5], [0, -240], [420, 18]), {"type": "Image", "color": [0, 0, 0, 0.6]}],
         "children": [{"name": "绳子进度", "components": [rect([0.5, 0.5], [0, 0], [412, 12]),
                                                          {"type": "Image", "color": [0.8, 0.7, 0.45, 0.9], "fillAmount": 0, "fillMethod": "Horizontal"}]}]},
    ]
    doc["objects"] = [o for o in doc["objects"] if o["name"] != "摇井"]
    crank = {"type": "摇井类", "摄像机": "/主角/Player/CameraShakeAnim/看Morv姐相机/摄像机旋转/Main Camera",
             "绳子进度条": "/物品界面/绳子进度条", "绳子进度": "/物品界面/绳子进度条/绳子进度", "摇井F": "/物品界面/摇井F",
             "长按检测": "/物品界面/摇井F/长按检测", "井把手转动速度": 120}
    wire(crank, ["绳子", "井把手"], found)
    crank["摇井声音"] = "/摇井/摇井声音"
    doc["objects"].append({"name": "摇井", "components": [crank], "children": [
        {"name": "摇井声音", "components": [{"type": "AudioSource", "clip": "摇井", "loop": True, "playOnAwake": True, "volume": 0,
                                            "spatialBlend": 0}]}]})


def pointer_stick(by):
    """The pointer-driven stick on the item HUD at the left edge, with its knob; it follows a press
    and drag and springs back on release. Nothing reads its output, so it draws nothing: seen, it
    was a pale square floating over the view on a desktop and a second stick beside the real one
    on a phone."""
    hud = by["物品界面"]
    hud["children"] = [c for c in hud["children"] if c["name"] != "摇杆"]
    rect = lambda a, pos, size: {"type": "UiRect", "anchorMin": a, "anchorMax": a, "pivot": [0.5, 0.5], "anchoredPosition": pos, "sizeDelta": size}
    hud["children"].append({"name": "摇杆", "components": [
        rect([0, 0.5], [150, 120], [200, 200]), {"type": "Image", "color": [0.9, 0.88, 0.8, 0]},
        {"type": "摇杆", "摇杆圆心": "/物品界面/摇杆/摇杆圆心", "最大距离": 70}], "children": [
        {"name": "摇杆圆心", "components": [rect([0.5, 0.5], [0, 0], [80, 80]),
                                           {"type": "Image", "color": [0.9, 0.88, 0.8, 0], "raycastTarget": False}]}]})


# --- Writing ---------------------------------------------------------------------------------------


# The weapons' hand objects carry the components that fire them; tools/grandpa_weapons.py builds
# them (and their drop templates) and they join this rig.
WEAPON_HANDS = {"猎枪", "双管猎枪", "弩", "遥控器", "扫帚"}


def main():
    with open(ITEMS, encoding="utf-8") as f:
        doc = json.load(f)
    by = {o["name"]: o for o in doc["objects"]}
    rig, items, templates = by["手上的物品"], by["物品"], by["物品模板"]
    pickup = next(c for c in by["玩家交互"]["components"] if c["type"] == "拾取")

    old_places = {c["name"]: c["position"] for c in items["children"] if "position" in c}
    keep_hand = [c for c in rig["children"] if c["name"] in ("手上的手电筒", "手上的煤油灯")]
    keep_world = [c for c in items["children"] if c.get("tag") in ("flashlight", "lykta")]
    rig["children"] = keep_hand
    items["children"] = keep_world
    templates["children"] = []

    for tag, x in KINDS:
        if x not in WEAPON_HANDS:
            rig["children"].append(hand_object(x))
            pickup["手上的" + x] = "/手上的物品/手上的" + x
            t = world_item("丢弃" + x, tag, x, "/物品模板/丢弃" + x)
            if x == "冰冻陷阱":
                freeze_trap(t)
            templates["children"].append(t)
            pickup["丢弃" + x] = "/物品模板/丢弃" + x
        if x in FIXTURE_CONTENT:
            continue
        if x in PLACES:
            place = list(PLACES[x])
            place[1] = rest_height(x, place[1])
        else:
            place = old_places.get(x)
        if place is None:
            continue
        w = world_item(x, tag, x, "/物品/" + x)
        w["position"] = r4(place[:3])
        rot = list(LIE.get(x, [0, 0, 0]))
        if len(place) > 3:
            rot[1] = place[3]
        if any(rot):
            w["rotation"] = rot
        items["children"].append(w)
    rig["children"] += grandpa_weapons.weapon_hands()
    for x in sorted(WEAPON_HANDS):
        pickup["手上的" + x] = "/手上的物品/手上的" + x
        pickup["丢弃" + x] = "/武器模板/丢弃" + x
    # The bolts lying in the world and their drop template; boxes of shells.
    pickup["丢弃弩针"] = "/武器模板/丢弃弩针"
    for name, kind, tag in AMMO:
        if name in PLACES:
            w = world_item(name, tag, kind, "/物品/" + name)
            p = list(PLACES[name][:3])
            p[1] = rest_height(kind, p[1])
            w["position"] = r4(p)
            items["children"].append(w)
    pickup["猎枪动画"] = "/手上的物品/手上的猎枪"
    # The crossbow waits, hidden, in the weapon cabinet of the third floor's play room until its
    # door is opened.
    bow = world_item("武器弩", "armborst", "弩", "/物品/武器弩")
    bow["position"] = r4([11.6, rest_height("弩", 10.88), 1.7])
    bow["active"] = False
    items["children"].append(bow)
    pickup["武器弩"] = "/物品/武器弩"
    # The lock sounds: a rattle when something is locked, a click when a key turns; the guns' loading.
    doc["assets"]["sound"].update(SOUNDS)
    controllers = by["玩家交互"]
    controllers["children"] = [c for c in controllers.get("children", []) if c["name"] != "上锁音频播放"] + [
        {"name": "上锁音频播放", "components": [{"type": "AudioSource", "spatialBlend": 0}]}]
    pickup.update({"上锁音频播放": "/玩家交互/上锁音频播放", "上锁音频": "上锁", "打开保险柜": "开锁", "猎枪装填": "装填",
                   "双管猎枪装填": "装填"})
    found = house_paths()
    wire(pickup, PICKUP_FIXTURES, found)
    doors = next(c for c in by["玩家交互"]["components"] if c["type"] == "玩家开关门")
    wire(doors, DOOR_FIXTURES, found)
    # The sounds the mechanisms play once over their own source.
    doors.update({"电梯开门声音": "电梯门声", "电梯关门声音": "电梯门声", "桑拿房开门": "木门声", "桑拿房关门": "木门声", "桑拿房木板放下": "木头落地"})
    # The hand guns play the weapons' own clips (tools/grandpa_weapons.py): clip names are scene-wide,
    # and a second "Shoot" here was silently the one loaded first, then overwritten.
    for k in ("Load", "OpenEmpty", "Shoot"):
        doc["assets"].get("clip", {}).pop(k, None)

    placed = [(c["name"], c["position"]) for c in items["children"]]
    for i, (a, pa) in enumerate(placed):
        for b, pb in placed[i + 1:]:
            if sum((u - v) ** 2 for u, v in zip(pa, pb)) < 0.6 ** 2:
                print(f"house_items: {a} and {b} lie on top of each other")
    well_crank(doc, by, found)
    pointer_stick(by)
    falling_picture(doc)
    bell(doc)
    text = json.dumps(doc, ensure_ascii=False, indent=1)
    # Vectors on one line, so the file reads (and diffs) by object rather than by number.
    text = re.sub(r"\[\s*(-?[\d.e-]+(?:,\s*-?[\d.e-]+)*)\s*\]", lambda m: "[" + ", ".join(m.group(1).split()).replace(",,", ",") + "]", text)
    with open(ITEMS, "w", encoding="utf-8") as f:
        f.write(text + "\n")
    textures()
    frost_plates()
    item_map(items, found)


def item_map(items, found):
    """docs/items.md: where each world item lies, in plan metres, by the area it is in."""
    import collections
    scale = 1.7
    areas = collections.OrderedDict()
    for c in items["children"]:
        x, y, z = c["position"]
        storey = "basement (地下室)" if y < -1.5 else "ground floor (1楼)" if y < 5.0 else "upper floor (二楼)" if y < 10.5 else "third floor (三楼)"
        if x > 34:
            storey = "garage (车库)"
        hidden = " (hidden until its cabinet opens)" if c.get("active") is False else ""
        areas.setdefault(storey, []).append(f"| {c['name']} | \"{c['tag']}\" | {x / scale:.1f}, {y / scale:.1f}, {z / scale:.1f}{hidden} |")
    lines = ["# Items of the house", "",
             "Written by `tools/house_items.py` (run it again after moving an item or the house). Each carriable kind has",
             "its world item under `/物品`, its drop template under `/物品模板` and its hand object under `/手上的物品`",
             "(`assets/scenes/house/items.json`). Positions are plan metres (× 1.7 for the scene), x west to east,",
             "y up, z south to north, as in docs/house.md. The broom and the grandfather's gun come with their",
             "hunters; the assembled shotgun appears on the gun panel.", ""]
    for area, rows in areas.items():
        lines += [f"## {area}", "", "| Item | Tag | Where (x, y, z) |", "|---|---|---|"] + rows + [""]
    with open(os.path.join(HERE, "..", "docs", "items.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
