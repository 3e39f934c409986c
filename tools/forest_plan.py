#!/usr/bin/env python3
"""Generates the forest intro scene: assets/scenes/ForestScene.json (lighting, skies, includes) and
its parts under assets/scenes/forest/ (trees.json: the woods along the path; intro.json: the
camera walk, the grandmother, the sounds, the skip button and the fades; dressing.json: the
nightmare props, the pond and the signpost). The grandmother's figure is copied from
assets/scenes/house/grandma.json so the two stay alike. Run: python3 tools/forest_plan.py"""
import copy
import json
import math
import os
import random
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "assets")
SCENES = os.path.join(ASSETS, "scenes")
OUT = os.path.join(SCENES, "forest")

# The timeline of the intro, seconds from the scene's start (the controller's waits add up to these).
GRANDMA_SHOWN = 50.0
APPEAR_SOUND = 53.0
BLOW = 55.2
END = 60.9

PATH_START, PATH_STOP = -40.0, -4.0   # the camera walks along +z from here and stops here
EYE = 1.65


def mr(mesh, color, surface="plain", gloss=0.1, **extra):
    m = {"color": color, "surface": surface, "glossiness": gloss}
    m.update(extra)
    return {"type": "MeshRenderer", "mesh": mesh, "material": m}


def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, **extra):
    o = {"name": name}
    if pos is not None: o["position"] = [round(v, 3) for v in pos]
    if rot is not None: o["rotation"] = [round(v, 2) for v in rot]
    if scale is not None: o["scale"] = [round(v, 3) for v in scale]
    o.update(extra)
    if comps: o["components"] = comps
    if children: o["children"] = children
    return o


def ui_rect(anchor_min, anchor_max, pivot, pos, size):
    return {"type": "UiRect", "anchorMin": anchor_min, "anchorMax": anchor_max, "pivot": pivot,
            "anchoredPosition": pos, "sizeDelta": size}


# --- Trees ------------------------------------------------------------------------------------

BARK = [0.13, 0.1, 0.08, 1]
NEEDLES = [0.05, 0.09, 0.06, 1]
LEAVES = [0.07, 0.1, 0.05, 1]


def pine(name, x, z, h, rng):
    trunk_r = 0.25 + 0.1 * rng.random()
    parts = [obj("树干", (0, h * 0.5, 0), None, (trunk_r, h * 0.5, trunk_r),
                 [mr("cylinder", BARK, "wood", 0.05)])]
    # Three tiers of needles, each narrower and higher: a pine from spheres.
    for i, (y, w) in enumerate([(0.45, 2.6), (0.65, 1.9), (0.85, 1.1)]):
        parts.append(obj("针叶%d" % (i + 1), (0, h * y, 0), (0, rng.uniform(0, 90), 0),
                         (w * (0.9 + 0.2 * rng.random()), h * 0.28, w), [mr("sphere", NEEDLES, "grass", 0.0)]))
    return obj(name, (x, 0, z), (0, rng.uniform(0, 360), 0), None, None, parts)


def birch(name, x, z, h, rng):
    parts = [obj("树干", (0, h * 0.5, 0), None, (0.18, h * 0.5, 0.18),
                 [mr("cylinder", [0.45, 0.43, 0.4, 1], "wood", 0.05)]),
             obj("树冠", (0, h * 0.85, 0), None, (2.2, 1.8, 2.2), [mr("sphere", LEAVES, "grass", 0.0)])]
    return obj(name, (x, 0, z), (0, rng.uniform(0, 360), 0), None, None, parts)


def trees():
    rng = random.Random(1212)
    out = []
    n = 0
    for side in (-1, 1):
        for row in range(4):
            z = -52.0
            while z < 34:
                z += rng.uniform(2.2, 4.2)
                x = side * (3.0 + row * 4.5 + rng.uniform(0, 3.0))
                # Leave the pond's clearing open.
                if (x - 7.5) ** 2 + (z + 18) ** 2 < 16: continue
                n += 1
                h = rng.uniform(7, 12)
                make = birch if rng.random() < 0.25 else pine
                out.append(make("树%d" % n, x, z, h, rng))
    # A few trees behind the grandmother close the path's far end.
    for i, x in enumerate((-2.2, 1.8, 0.2)):
        n += 1
        out.append(pine("树%d" % n, x, 10 + 3 * i, rng.uniform(8, 11), rng))
    # Fallen logs and stumps along the path.
    props = []
    for i in range(10):
        z = rng.uniform(-45, 5)
        x = rng.choice((-1, 1)) * rng.uniform(2.0, 4.0)
        if rng.random() < 0.5:
            props.append(obj("倒木%d" % (i + 1), (x, 0.22, z), (0, rng.uniform(0, 180), 90), (0.45, 1.6, 0.45),
                             [mr("cylinder", BARK, "wood", 0.05)]))
        else:
            props.append(obj("树桩%d" % (i + 1), (x, 0.25, z), None, (0.6, 0.25, 0.6), [mr("cylinder", BARK, "wood", 0.05)]))
    return {"comment": "The woods either side of the path: pines and birches of primitives, logs and stumps.",
            "objects": [obj("树林", children=out), obj("倒木和树桩", children=props)]}


# --- Camera walk ------------------------------------------------------------------------------

def camera_clip():
    pos, rot = [], []
    walk_end = 48.0
    # A slow walk with a gentle step bob; it pauses twice to look around.
    pauses = [(14.0, 17.0), (31.0, 34.5)]
    t, z = 0.0, PATH_START
    speed = (PATH_STOP - PATH_START) / (walk_end - sum(b - a for a, b in pauses))
    dt = 0.5
    while t <= walk_end + 1e-6:
        paused = any(a <= t < b for a, b in pauses)
        bob = 0.0 if paused else 0.03 * math.sin(t * math.pi * 2 / 1.1)
        sway = 0.35 * math.sin(t * 0.21)
        pos.append([round(t, 2), [round(sway, 3), round(EYE + bob, 3), round(z, 3)]])
        if not paused: z += speed * dt
        t += dt
    pos.append([BLOW + 0.2, [0.35 * math.sin(walk_end * 0.21), EYE, PATH_STOP]])
    pos.append([BLOW + 0.9, [0.5, 0.35, PATH_STOP - 0.4]])
    pos.append([END, [0.5, 0.3, PATH_STOP - 0.4]])
    rot = [[0, [4, 0, 0]], [6, [2, -12, 0]], [10, [3, 8, 0]], [14, [2, 0, 0]], [15, [0, -55, 0]], [16.2, [-4, 60, 0]],
           [17, [3, 0, 0]], [24, [6, 14, 0]], [28, [3, -6, 0]], [31, [2, 0, 0]], [32, [10, -70, 0]], [33.5, [0, 35, 0]],
           [34.5, [4, 0, 0]], [42, [2, 10, 0]], [48, [3, 0, 0]], [GRANDMA_SHOWN, [2, 0, 0]],
           [APPEAR_SOUND, [-2, 0, 0]], [BLOW, [-4, 0, 0]], [BLOW + 0.3, [-25, 15, 20]],
           [BLOW + 0.9, [-35, 30, 78]], [END, [-35, 30, 80]]]
    return {"length": END, "wrap": "clamp",
            "curves": [{"property": "position", "keys": pos}, {"property": "rotation", "keys": rot}]}


def grandma_walk_clip():
    # She steps out of the trees ahead and closes in until she stands an arm's length away.
    start = [0.6, 0, 4.5]
    near = [0.1, 0, PATH_STOP + 1.05]
    t_close = BLOW - GRANDMA_SHOWN - 0.2
    return {"length": t_close, "wrap": "clamp",
            "curves": [{"property": "position", "keys": [[0, start], [t_close, near]]},
                       {"property": "rotation", "keys": [[0, [0, 200, 0]], [t_close, [0, 180, 0]]]}]}


def grandma_figure(src):
    """The house grandmother's shapes, without her house behaviour (AI, voice, look-at, eyes camera)."""
    model = copy.deepcopy(next(c for c in src["objects"][0]["children"] if c["name"] == "MauldraTest6"))
    model["name"] = "模型"
    model["components"] = [{"type": "Animation", "clips": ["Walk", "Hit"], "defaultClip": "Walk"}]

    def strip(o):
        o["components"] = [c for c in o.get("components", []) if c["type"] == "MeshRenderer"]
        if not o["components"]: del o["components"]
        if o["name"] == "棒子": o["active"] = True
        for ch in o.get("children", []): strip(ch)
    for ch in model["children"]: strip(ch)
    return model


def sounds():
    return {
        "森林环境": {
            "comment": "Loop: night woods — wind in the crowns, crickets, a far owl.",
            "length": 12, "seed": 1101, "normalize": 0.5,
            "layers": [
                {"type": "noise", "color": "pink", "bandpass": 380, "q": 1.2, "gain": 0.5,
                 "tremolo": {"rate": 0.25, "depth": 0.6}, "envelope": {"attack": 0, "release": 0}},
                {"type": "noise", "color": "brown", "lowpass": 220, "gain": 0.4, "tremolo": {"rate": 0.0833, "depth": 0.5},
                 "envelope": {"attack": 0, "release": 0}},
                {"type": "tone", "wave": "sine", "freq": 4300, "gain": 0.05, "length": 0.05,
                 "tremolo": {"rate": 60, "depth": 1}, "envelope": {"attack": 0.005, "decay": 0.02, "sustain": 0.5, "release": 0.02},
                 "repeat": {"count": 24, "every": 0.5, "decay": 1, "spread": 0.15}},
                {"type": "tone", "wave": "sine", "freq": 380, "freqEnd": 340, "start": 3.0, "length": 0.45, "gain": 0.12,
                 "lowpass": 900, "envelope": {"attack": 0.05, "decay": 0.1, "sustain": 0.7, "release": 0.2},
                 "repeat": {"count": 2, "every": 0.7, "decay": 0.8}},
                {"type": "tone", "wave": "sine", "freq": 370, "freqEnd": 330, "start": 8.5, "length": 0.6, "gain": 0.1,
                 "lowpass": 900, "envelope": {"attack": 0.05, "decay": 0.1, "sustain": 0.7, "release": 0.3}}]},
        "奶奶出现": {
            "comment": "A sting as she comes close: a grating low cluster and a cracked old laugh.",
            "length": 2.2, "seed": 1102, "normalize": 0.85,
            "layers": [
                {"type": "drone", "wave": "saw", "freqs": [73.4, 77.8, 110], "detune": 1.5, "lowpass": 900, "gain": 0.5,
                 "envelope": {"attack": 0.02, "decay": 0.4, "sustain": 0.6, "release": 1.2}},
                {"type": "tone", "wave": "saw", "freq": 240, "freqEnd": 180, "start": 0.3, "length": 0.16, "gain": 0.45,
                 "bandpass": 800, "q": 1.5, "jitter": {"rate": 20, "depth": 0.1},
                 "envelope": {"attack": 0.01, "decay": 0.05, "sustain": 0.6, "release": 0.05},
                 "repeat": {"count": 5, "every": 0.22, "decay": 0.85}},
                {"type": "noise", "color": "white", "highpass": 3000, "gain": 0.08,
                 "envelope": {"attack": 0.3, "decay": 0.5, "sustain": 0.3, "release": 0.8}}]},
        "被打": {
            "comment": "The blow: a dull crack and the ringing in the ears after it.",
            "length": 2.5, "seed": 1103, "normalize": 0.95,
            "layers": [
                {"type": "noise", "color": "brown", "length": 0.25, "lowpass": 600, "gain": 1,
                 "envelope": {"attack": 0.001, "decay": 0.12, "sustain": 0, "release": 0.1}},
                {"type": "tone", "wave": "sine", "freq": 90, "freqEnd": 40, "length": 0.4, "gain": 0.8,
                 "envelope": {"attack": 0.001, "decay": 0.3, "sustain": 0, "release": 0.1}},
                {"type": "noise", "color": "white", "length": 0.05, "highpass": 1500, "gain": 0.5,
                 "envelope": {"attack": 0.001, "decay": 0.04, "sustain": 0, "release": 0.01}},
                {"type": "tone", "wave": "sine", "freq": 3100, "start": 0.1, "gain": 0.08,
                 "envelope": {"attack": 0.2, "decay": 0.5, "sustain": 0.6, "release": 1.5}}]},
    }


def intro(grandma_src):
    ui = [
        obj("跳过按钮", comps=[ui_rect([1, 0], [1, 0], [1, 0], [-48, 48], [240, 84]),
                               {"type": "Image", "color": [0.05, 0.02, 0.02, 0.6]},
                               {"type": "Button", "onClick": [{"target": "/森林控制", "operation": "跳过动画"}]}],
            children=[obj("跳过", comps=[ui_rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
                                         {"type": "Text", "text": "", "fontSize": 36, "color": [0.85, 0.8, 0.75, 1],
                                          "alignment": "MiddleCenter"}])]),
        obj("血屏", active=False, comps=[ui_rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
                                        {"type": "Image", "color": [0.45, 0.0, 0.0, 0.6], "raycastTarget": False}]),
        # Starts opaque; lets clicks through to the skip button while it is clear.
        obj("黑幕", comps=[{"type": "FadePanel", "color": [0, 0, 0, 1], "raycastTarget": False}]),
    ]
    camera = obj("玩家相机", (0, EYE, PATH_START), (4, 0, 0), tag="MainCamera", comps=[
        {"type": "Camera", "fieldOfView": 62, "nearClip": 0.05, "farClip": 120},
        {"type": "AudioListener"},
        {"type": "AudioSource", "clip": "森林环境", "loop": True, "playOnAwake": False, "spatialBlend": 0, "volume": 0.8},
        {"type": "Animation", "clips": ["森林漫步"], "defaultClip": "森林漫步"},
    ], children=[
        # The one light the player brings: a weak torch glow just ahead.
        obj("手电光", (0.2, -0.2, 0.1), comps=[{"type": "Light", "lightType": "spot", "color": [1.0, 0.92, 0.78, 1],
                                              "intensity": 4, "range": 22, "spotAngle": 55}]),
        drizzle(),
    ])
    model = grandma_figure(grandma_src)
    grandma = obj("奶奶", (0.6, 0, 4.5), (0, 200, 0), comps=[
        {"type": "Animation", "clips": ["奶奶走近"], "defaultClip": "奶奶走近"}], children=[model])
    clips = {"森林漫步": camera_clip(), "奶奶走近": grandma_walk_clip()}
    for name in ("Walk", "Hit"):
        clips[name] = copy.deepcopy(grandma_src["assets"]["clip"][name])
    return {
        "comment": "The intro: the camera's walk down the path, the grandmother stepping out of the trees, "
                   "the appearance sound and the blow, the skip button, the blood overlay and the black fade.",
        "assets": {"clip": clips, "sound": sounds()},
        "objects": [
            camera,
            grandma,
            obj("奶奶出现音频", active=False, comps=[
                {"type": "AudioSource", "clip": "奶奶出现", "playOnAwake": True, "spatialBlend": 0, "volume": 1}]),
            obj("被打音效", active=False, comps=[
                {"type": "AudioSource", "clip": "被打", "playOnAwake": True, "spatialBlend": 0, "volume": 1}]),
            obj("森林画布", comps=[{"type": "Canvas", "referenceResolution": [1920, 1080]}], children=ui),
            obj("森林控制", comps=[{
                "type": "森林入场动画", "奶奶": "/奶奶", "奶奶动画": "/奶奶/模型", "奶奶出现音频": "/奶奶出现音频",
                "被打音效": "/被打音效", "黑幕": "/森林画布/黑幕", "玩家相机": "/玩家相机", "血屏": "/森林画布/血屏",
                "跳过": "/森林画布/跳过按钮/跳过"}]),
        ]}


def drizzle():
    # Rides above the camera, so the rain is always where the player is.
    return obj("细雨", (0, 8, 3), (180, 0, 0), comps=[
        {"type": "ParticleSystem", "rate": 260, "lifetime": 1.2, "startSpeed": 7, "startSize": 0.025,
         "startColor": [0.7, 0.75, 0.85, 0.35], "endColor": [0.7, 0.75, 0.85, 0.25], "gravity": 0.5, "coneAngle": 4,
         "radius": 9, "maxParticles": 600, "trailEmission": [0.05, 0.06, 0.08, 1]},
        {"type": "雨天噩梦", "正常颜色": [0.05, 0.06, 0.08, 1], "噩梦颜色": [0.35, 0.02, 0.02, 1]}])


# --- Ground, pond, nightmare props ------------------------------------------------------------

def dressing():
    rng = random.Random(77)
    marks = []
    for i in range(7):
        z = -36 + i * 6 + rng.uniform(-1, 1)
        x = rng.choice((-1, 1)) * rng.uniform(2.6, 3.6)
        marks.append(obj("血手印%d" % (i + 1), (x, 1.3 + rng.uniform(0, 0.5), z), (0, 90 if x < 0 else -90, 0),
                         (0.35, 0.4, 0.02), [mr("box", [0.35, 0.0, 0.0, 1], "plain", 0.6, emission=[0.12, 0, 0, 1])]))
    for i in range(4):
        z = -30 + i * 9
        marks.append(obj("挂着的娃娃%d" % (i + 1), (rng.choice((-1.8, 1.8)), 2.4, z), None, None, None, [
            obj("绳", (0, 0.5, 0), None, (0.02, 0.5, 0.02), [mr("cylinder", [0.3, 0.28, 0.2, 1])]),
            obj("身子", (0, -0.15, 0), None, (0.18, 0.25, 0.12), [mr("capsule", [0.4, 0.35, 0.3, 1], "fabric", 0.0)]),
            obj("头", (0, 0.18, 0), None, (0.16, 0.16, 0.16), [mr("sphere", [0.55, 0.5, 0.45, 1], "fabric", 0.0)])]))
    marks.append(obj("红光", (0, 3, 2), comps=[{"type": "Light", "lightType": "point", "color": [0.9, 0.1, 0.05, 1],
                                               "intensity": 1.2, "range": 14}]))
    ground = [
        obj("地面", (0, 0, -8), None, (14, 1, 14), tag="grus",
            comps=[mr("plane", [0.09, 0.1, 0.06, 1], "grass", 0.0, tiling=1.5)]),
        obj("小路", (0, 0.01, -18), None, (2.2, 0.02, 64), tag="grus",
            comps=[mr("box", [0.16, 0.12, 0.08, 1], "stone", 0.05, tiling=2)]),
        obj("池塘", (7.5, 0.03, -18), None, (0.55, 1, 0.4),
            comps=[mr("plane", [0.05, 0.08, 0.1, 1], "water", 0.9, colors=[{"name": "_watercolor", "color": [0.04, 0.07, 0.1, 1]}]),
                   {"type": "水面噩梦", "正常颜色": [0.04, 0.07, 0.1, 1], "噩梦颜色": [0.22, 0.01, 0.01, 1], "选项": 0}]),
        obj("池塘边", (7.5, 0.0, -18), None, (5.8, 0.1, 4.3), comps=[mr("cylinder", [0.12, 0.1, 0.07, 1], "stone", 0.1)]),
        obj("路牌", (-1.9, 0, -34), (0, 20, 0), None, None, [
            obj("牌杆", (0, 0.8, 0), None, (0.09, 0.8, 0.09), [mr("cylinder", BARK, "wood", 0.05)]),
            obj("木牌", (0, 1.5, 0.06), None, (0.9, 0.45, 0.05), [
                mr("box", [0.8, 0.75, 0.7, 1], "plain", 0.1, texture="木牌"),
                {"type": "噩梦加载", "正常贴图": "木牌", "噩梦贴图": "木牌噩梦", "旧噩梦贴图": "木牌旧噩梦",
                 "万圣节贴图": "木牌万圣节", "选项": 0}])]),
    ]
    return {"comment": "The forest floor and path (tagged grus), the pond, the signpost and the "
                       "nightmare-only props that 天空切换 shows.",
            "objects": ground + [
                obj("月光", rot=(28, 160, 0), comps=[{"type": "Light", "lightType": "directional",
                                                      "color": [0.5, 0.6, 0.85, 1], "intensity": 0.7}]),
                obj("噩梦东西", children=marks),
                obj("噩梦装饰", comps=[{"type": "天空切换", "正常天空盒": "夜空", "梦魇天空盒": "梦魇夜空", "乌云天空盒": "乌云",
                                        "噩梦乌云天空盒": "噩梦乌云", "万圣节天空盒": "万圣节夜空", "噩梦东西": "/噩梦东西"}]),
            ]}


def scene():
    def grad(top, hor, bot):
        return {"mode": "gradient", "top": top, "horizon": hor, "bottom": bot}

    def clouds(top, hor, bot, cloud, cover):
        return {"mode": "clouds", "top": top, "horizon": hor, "bottom": bot, "cloudColor": cloud, "cover": cover, "speed": 0.008}
    skies = {
        "夜空": grad([0.02, 0.03, 0.07], [0.1, 0.12, 0.17], [0.0, 0.0, 0.0]),
        "梦魇夜空": grad([0.05, 0.0, 0.0], [0.2, 0.03, 0.02], [0.0, 0.0, 0.0]),
        "乌云": clouds([0.02, 0.02, 0.03], [0.06, 0.06, 0.07], [0.0, 0.0, 0.0], [0.1, 0.1, 0.11], 0.8),
        "噩梦乌云": clouds([0.05, 0.0, 0.0], [0.16, 0.03, 0.02], [0.0, 0.0, 0.0], [0.22, 0.04, 0.03], 0.8),
        "万圣节夜空": grad([0.04, 0.01, 0.07], [0.3, 0.12, 0.03], [0.0, 0.0, 0.0]),
    }
    return {
        "name": "ForestScene",
        "comment": "The intro: a night walk down a forest path that ends with the grandmother's blow. "
                   "Generated by tools/forest_plan.py.",
        "settings": {"render": {"ambient": [0.14, 0.15, 0.2],
                                "fog": {"mode": "exponentialSquared", "color": [0.02, 0.025, 0.035], "density": 0.03},
                                "sky": skies["夜空"], "skies": skies, "exposure": 1.5}},
        "objects": [{"include": "scenes/forest/dressing.json"}, {"include": "scenes/forest/trees.json"},
                    {"include": "scenes/forest/intro.json"}],
    }


# --- The signpost's textures ------------------------------------------------------------------

def png(path, w, h, pixel):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw.extend(pixel(x, y))

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def textures():
    folder = os.path.join(ASSETS, "textures")
    os.makedirs(folder, exist_ok=True)
    W, H = 64, 32

    def plank(base, stain=None, stain_at=None):
        def pixel(x, y):
            grain = 0.85 + 0.15 * math.sin(x * 0.45 + math.sin(y * 0.7) * 2.0)
            edge = 0.6 if y in (0, H - 1) or x in (0, W - 1) or y == H // 2 else 1.0
            c = [int(min(255, v * grain * edge)) for v in base]
            if stain and stain_at(x, y):
                c = list(stain)
            return (c[0], c[1], c[2], 255)
        return pixel

    # An arrow pointing down the path; the nightmare boards scrawl over it.
    def arrow(x, y):
        return (18 <= x <= 40 and 14 <= y <= 17) or (40 <= x <= 48 and abs(y - 15.5) <= (48 - x) * 0.8)

    def scrawl(x, y):
        return arrow(x, y) or abs((x - 8) * 0.45 - y) < 1.2 or abs((56 - x) * 0.45 - y) < 1.2

    png(os.path.join(folder, "木牌.png"), W, H, plank((150, 110, 70), (40, 30, 20), arrow))
    png(os.path.join(folder, "木牌噩梦.png"), W, H, plank((90, 60, 50), (150, 10, 10), scrawl))
    png(os.path.join(folder, "木牌旧噩梦.png"), W, H, plank((70, 70, 65), (110, 20, 20), scrawl))
    png(os.path.join(folder, "木牌万圣节.png"), W, H, plank((170, 90, 30), (30, 10, 40), arrow))


def write(path, data, compact=False):
    with open(path, "w", encoding="utf-8") as f:
        if compact:  # hundreds of trees: one object a line keeps the file small and diffable
            objs = data["objects"]
            f.write('{"comment": %s,\n "objects": [\n' % json.dumps(data["comment"], ensure_ascii=False))
            groups = []
            for g in objs:
                head = {k: v for k, v in g.items() if k != "children"}
                kids = ",\n".join("   " + json.dumps(c, ensure_ascii=False, separators=(",", ":")) for c in g["children"])
                groups.append("  " + json.dumps(head, ensure_ascii=False)[:-1] + ', "children": [\n' + kids + "]}")
            f.write(",\n".join(groups) + "]}\n")
            return
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(SCENES, "house", "grandma.json"), encoding="utf-8") as f:
        grandma_src = json.load(f)
    write(os.path.join(SCENES, "ForestScene.json"), scene())
    write(os.path.join(OUT, "trees.json"), trees(), compact=True)
    write(os.path.join(OUT, "intro.json"), intro(grandma_src))
    write(os.path.join(OUT, "dressing.json"), dressing())
    textures()


if __name__ == "__main__":
    main()
