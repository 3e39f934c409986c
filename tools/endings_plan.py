#!/usr/bin/env python3
"""Generates the endings' content:
- assets/scenes/house/executions.json: the six execution sets of the house, the sixth day's set and
  the game-over panel. Each execution set is a small stage of its own, far from the house (the
  camera cuts to it; the real grandmother is posed there), so it does not depend on the house plan.
- assets/scenes/EndScene.json with assets/scenes/end/*.json: the front-door escape's ending.
The grandmother's figure is copied from assets/scenes/house/grandma.json so every copy stays alike.
Run: python3 tools/endings_plan.py"""
import copy
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "assets")
SCENES = os.path.join(ASSETS, "scenes")

# Where the execution stages stand: one row far east of the house, well apart.
STAGE_X0, STAGE_DX, STAGE_Z = 400.0, 60.0, 400.0

# The house is planned in metres and built SCALE times larger (tools/house_plan.py); the stages are
# built for a person of the same size and the grandmother's figure is scaled as in the house.
SCALE = 1.7
STAGE_SCALE = 1.5
GRANDMA_SCALE = [1.5, 1.5, 1.5]
B = -3.2  # the basement floor, plan metres


def P(x, y, z):
    """A place in the house, from plan metres to the house's units."""
    return [x * SCALE, y * SCALE, z * SCALE]


def lerp(a, b, t):
    return [a[i] + (b[i] - a[i]) * t for i in range(3)]


# The sixth day happens in the east part of the real basement, behind 地下室房门 (plan x 12).
SIXTH_DAY_PLAYER = P(16.5, B + 0.35, 9.0)
SIXTH_DAY_GRANDMA_START = P(13.0, B + 0.02, 10.1)
SIXTH_DAY_CAMERA = P(16.8, B + 0.5, 9.6)


def r3(v):
    return [round(float(x), 3) for x in v]


def mr(mesh, color, surface="plain", gloss=0.1):
    return {"type": "MeshRenderer", "mesh": mesh, "material": {"color": color, "surface": surface, "glossiness": gloss}}


def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, **extra):
    o = {"name": name}
    if pos is not None: o["position"] = r3(pos)
    if rot is not None: o["rotation"] = r3(rot)
    if scale is not None: o["scale"] = r3(scale)
    if comps: o["components"] = comps
    if children: o["children"] = children
    o.update(extra)
    return o


def box(name, pos, size, color, surface="plain", collide=True, rot=None, mesh="box", **extra):
    comps = [mr(mesh, color, surface)]
    if collide: comps.append({"type": "BoxCollider"})
    return obj(name, pos, rot, size, comps, **extra)


def light(name, pos, color=(1.0, 0.75, 0.5, 1), intensity=1.2, rng=9, kind="point", rot=None, boost=3.0):
    # The stages are lit for the camera: brighter than the house's dim lamps, so the scene reads.
    c = {"type": "Light", "lightType": kind, "color": list(color), "intensity": round(intensity * boost, 3),
         "range": rng * 1.4}
    if kind == "spot": c["spotAngle"] = 60
    return obj(name, pos, rot, comps=[c])


def camera(name, pos, rot, clip=None, active=False, fov=60, extra_comps=None, children=None):
    comps = [{"type": "Camera", "fieldOfView": fov, "nearClip": 0.05, "farClip": 80, "depth": 20}]
    if clip: comps.append({"type": "Animation", "clips": clip if isinstance(clip, list) else [clip],
                           "defaultClip": clip[0] if isinstance(clip, list) else clip,
                           "playAutomatically": not isinstance(clip, list)})
    comps += extra_comps or []
    return obj(name, pos, rot, comps=comps, children=children, active=active)


def sound_obj(name, clip, active=False, on_awake=True, volume=1.0, pos=None):
    return obj(name, pos, comps=[{"type": "AudioSource", "clip": clip, "playOnAwake": on_awake, "spatialBlend": 0,
                                  "volume": volume}], active=active)


def clip(length, curves, wrap="clamp"):
    return {"length": length, "wrap": wrap, "curves": curves}


def curve(prop, keys, path=None):
    c = {"property": prop, "keys": [[round(t, 3), r3(v)] for t, v in keys]}
    if path: c["path"] = path
    return c


def env(a=0.005, d=0.2, s=0.0, r=0.1):
    return {"attack": a, "decay": d, "sustain": s, "release": r}


# --- Sounds ----------------------------------------------------------------------------------

SOUNDS = {
    "处刑闸刀声": {"comment": "The blade runs down its rails and bites into the block.", "length": 1.0, "seed": 31,
                   "normalize": 0.9, "layers": [
                       {"type": "noise", "color": "white", "length": 0.35, "bandpass": 3000, "bandpassEnd": 6000, "q": 2,
                        "gain": 0.4, "envelope": env(0.05, 0.3, 0, 0.02)},
                       {"type": "noise", "color": "brown", "start": 0.35, "length": 0.5, "lowpass": 400, "gain": 1,
                        "envelope": env(0.002, 0.35, 0, 0.1)},
                       {"type": "tone", "wave": "sine", "start": 0.35, "length": 0.4, "freq": 90, "freqEnd": 45,
                        "gain": 0.7, "envelope": env(0.002, 0.3, 0, 0.1)}]},
    "处刑撞车声": {"comment": "The car hits: a crunch of metal and glass.", "length": 1.6, "seed": 32, "normalize": 0.9,
                   "layers": [
                       {"type": "noise", "color": "brown", "length": 0.8, "lowpass": 500, "gain": 1,
                        "envelope": env(0.002, 0.6, 0, 0.2)},
                       {"type": "noise", "color": "white", "length": 0.6, "highpass": 3000, "gain": 0.5,
                        "envelope": env(0.002, 0.4, 0, 0.2)},
                       {"type": "clicks", "start": 0.05, "length": 0.9, "density": 40, "color": "white", "gain": 0.4}]},
    "处刑地板断裂声": {"comment": "Old boards cracking and giving way.", "length": 1.2, "seed": 33, "normalize": 0.8,
                      "layers": [
                          {"type": "clicks", "length": 0.5, "density": 60, "color": "pink", "gain": 0.8},
                          {"type": "noise", "color": "brown", "start": 0.3, "length": 0.8, "lowpass": 300, "gain": 0.9,
                           "envelope": env(0.01, 0.6, 0, 0.2)}]},
    "处刑夹子声": {"comment": "A bear trap snaps shut.", "length": 0.6, "seed": 34, "normalize": 0.9, "layers": [
        {"type": "noise", "color": "white", "length": 0.12, "bandpass": 2500, "q": 1.2, "gain": 1,
         "envelope": env(0.001, 0.1, 0, 0.02)},
        {"type": "tone", "wave": "triangle", "length": 0.5, "freq": 1400, "freqEnd": 900, "gain": 0.3,
         "envelope": env(0.001, 0.4, 0, 0.05)}]},
    "处刑奶奶笑声": {"comment": "An old woman's low, broken laugh.", "length": 2.0, "seed": 35, "normalize": 0.7, "layers": [
        {"type": "tone", "wave": "saw", "freq": 190, "freqEnd": 150, "lowpass": 1200, "gain": 0.6,
         "jitter": {"rate": 20, "depth": 0.08}, "tremolo": {"rate": 6, "depth": 0.9}, "envelope": env(0.05, 0, 1, 0.3)}]},
    "处刑蜘蛛叫声": {"comment": "The spider-mother's shriek.", "length": 1.4, "seed": 36, "normalize": 0.9, "layers": [
        {"type": "tone", "wave": "saw", "freq": 900, "freqEnd": 1500, "gain": 0.6, "jitter": {"rate": 40, "depth": 0.2},
         "envelope": env(0.02, 0, 1, 0.4)},
        {"type": "noise", "color": "white", "bandpass": 3500, "q": 1.5, "gain": 0.4, "envelope": env(0.02, 0, 1, 0.4)}]},
    "处刑手轮声": {"comment": "A rusty hand wheel turning, the grate scraping up.", "length": 2.0, "seed": 37,
                   "normalize": 0.7, "layers": [
                       {"type": "tone", "wave": "saw", "freq": 120, "freqEnd": 90, "lowpass": 900, "gain": 0.5,
                        "jitter": {"rate": 25, "depth": 0.3}, "envelope": env(0.05, 0, 1, 0.2)},
                       {"type": "clicks", "density": 12, "color": "pink", "gain": 0.5}]},
    "处刑撞墙声": {"comment": "A head knocked against a stone wall.", "length": 0.7, "seed": 38, "normalize": 0.9,
                   "layers": [
                       {"type": "noise", "color": "brown", "length": 0.3, "lowpass": 350, "gain": 1,
                        "envelope": env(0.001, 0.2, 0, 0.05)},
                       {"type": "tone", "wave": "sine", "length": 0.3, "freq": 80, "freqEnd": 50, "gain": 0.8,
                        "envelope": env(0.001, 0.25, 0, 0.05)}]},
    "大门通关声": {"comment": "Locks falling away and the heavy door creaking open.", "length": 2.5, "seed": 40,
                   "normalize": 0.8, "layers": [
                       {"type": "clicks", "length": 0.4, "density": 30, "color": "white", "gain": 0.6},
                       {"type": "tone", "wave": "saw", "start": 0.4, "freq": 140, "freqEnd": 90, "lowpass": 900,
                        "gain": 0.5, "jitter": {"rate": 20, "depth": 0.3}, "envelope": env(0.1, 0, 1, 0.4)}]},
    "游戏结束声": {"comment": "A low bell for the game-over screen.", "length": 3.0, "seed": 39, "normalize": 0.6,
                   "layers": [{"type": "drone", "wave": "sine", "freqs": [55, 110, 164.8], "detune": 0.4,
                               "envelope": env(0.01, 2.5, 0, 0.4)}]},
}


# --- The grandmother's figure ----------------------------------------------------------------

def grandma_figure(src, name, clips, default=None, pos=None, rot=None, active=True, auto=True, scale=None):
    """The house grandmother's shapes without her house behaviour; its animation player carries `clips`."""
    model = copy.deepcopy(next(c for c in src["objects"][0]["children"] if c["name"] == "MauldraTest6"))
    model["name"] = name
    model["components"] = [{"type": "Animation", "clips": clips, "defaultClip": default or clips[0],
                            "playAutomatically": auto}]

    def strip(o):
        o["components"] = [c for c in o.get("components", []) if c["type"] == "MeshRenderer"]
        if not o["components"]: del o["components"]
        if o["name"] == "棒子": o["active"] = True
        for ch in o.get("children", []): strip(ch)
    model["children"] = [c for c in model["children"] if "components" in c or "children" in c]
    for ch in model["children"]: strip(ch)
    model["children"] = [c for c in model["children"] if c.get("components") or c.get("children")]
    if pos is not None: model["position"] = r3(pos)
    if rot is not None: model["rotation"] = r3(rot)
    if not active: model["active"] = False
    if scale is not None: model["scale"] = scale
    return model


def figure_clips():
    return {
        "处刑奶奶站着": clip(2.0, [curve("rotation", [(0, [0, 0, 0]), (1, [6, 0, 0]), (2, [0, 0, 0])], "头")], "loop"),
        "MauldraLooking": clip(4.0, [curve("rotation", [(0, [20, -25, 0]), (2, [25, 25, 0]), (4, [20, -25, 0])], "头")],
                               "loop"),
        "MauldraPullGiljotin": clip(0.5, [curve("rotation", [(0, [0, 0, 0]), (0.2, [-160, 0, 0]), (0.5, [-30, 0, 0])],
                                                "右臂"),
                                          curve("rotation", [(0, [0, 0, 0]), (0.2, [-150, 0, 0]), (0.5, [-30, 0, 0])],
                                                "左臂")]),
        # Her body pivots at the feet, so she only leans a little; the head bows to look down.
        "MauldraEnd": clip(1.5, [curve("rotation", [(0, [0, 0, 0]), (1.5, [8, 0, 0])], "身体"),
                                 curve("rotation", [(0, [0, 0, 0]), (1.5, [30, 0, 0])], "头"),
                                 curve("rotation", [(0, [0, 0, 0]), (1.5, [-55, 0, 0])], "右臂"),
                                 curve("rotation", [(0, [0, 0, 0]), (1.5, [-55, 0, 0])], "左臂")]),
        "处刑奶奶开车": clip(2.0, [curve("rotation", [(0, [0, -10, 0]), (1, [0, 10, 0]), (2, [0, -10, 0])], "头"),
                                   curve("rotation", [(0, [-70, 0, 0]), (2, [-70, 0, 0])], "右臂"),
                                   curve("rotation", [(0, [-70, 0, 0]), (2, [-70, 0, 0])], "左臂")], "loop"),
        "处刑奶奶弯腰": clip(2.0, [curve("rotation", [(0, [25, 0, 0]), (1, [30, 0, 0]), (2, [25, 0, 0])], "身体"),
                                   curve("rotation", [(0, [30, 0, 0]), (2, [30, 0, 0])], "头")], "loop"),
    }


# --- The spider-mother's figure (for the sewer execution when she is not in the house) --------

def spider_figure(name, pos, rot):
    legs = []
    for i in range(8):
        side = 1 if i < 4 else -1
        k = i % 4
        z = 0.45 - k * 0.3
        legs.append(obj(f"腿{i}", [0.35 * side, 0.35, z], [0, 0, -60 * side], [0.07, 0.55, 0.07],
                        [mr("cylinder", [0.08, 0.06, 0.06, 1], "fabric")]))
    # Her rules ask for "idle" and "walk", names other figures use too: hers go by the owner's prefix.
    model = obj("MomSpiderHead6", comps=[{"type": "Animation", "clips": ["处刑蜘蛛::idle", "处刑蜘蛛::walk"],
                                          "defaultClip": "idle"}],
                children=[obj("身体", [0, 0.55, -0.2], None, [0.8, 0.55, 1.0], [mr("sphere", [0.1, 0.07, 0.07, 1], "fabric")]),
                          obj("头", [0, 0.75, 0.45], None, [0.45, 0.45, 0.45], [mr("sphere", [0.75, 0.68, 0.6, 1], "plain")],
                              children=[obj("左眼", [-0.25, 0.15, 0.45], None, [0.18, 0.18, 0.1], [mr("sphere", [0.9, 0.05, 0.05, 1])]),
                                        obj("右眼", [0.25, 0.15, 0.45], None, [0.18, 0.18, 0.1], [mr("sphere", [0.9, 0.05, 0.05, 1])]),
                                        obj("发", [0, 0.35, -0.2], None, [1.1, 0.6, 1.1], [mr("sphere", [0.05, 0.04, 0.04, 1], "fabric")])])]
                + legs)
    return obj(name, pos, rot, comps=[{"type": "Animation", "clips": ["处刑蜘蛛冲过来"], "defaultClip": "处刑蜘蛛冲过来",
                                       "playAutomatically": False}], children=[model])


def spider_clips():
    legs_idle = [curve("rotation", [(0, [0, 0, -60 * (1 if i < 4 else -1)]), (1, [10, 0, -60 * (1 if i < 4 else -1)]),
                                    (2, [0, 0, -60 * (1 if i < 4 else -1)])], f"腿{i}") for i in range(8)]
    legs_walk = [curve("rotation", [(0, [(-25 if i % 2 else 25), 0, -60 * (1 if i < 4 else -1)]),
                                    (0.4, [(25 if i % 2 else -25), 0, -60 * (1 if i < 4 else -1)]),
                                    (0.8, [(-25 if i % 2 else 25), 0, -60 * (1 if i < 4 else -1)])], f"腿{i}") for i in range(8)]
    return {"处刑蜘蛛::idle": clip(2.0, legs_idle, "loop"), "处刑蜘蛛::walk": clip(0.8, legs_walk, "loop"),
            "处刑蜘蛛冲过来": clip(1.0, [curve("position", [(0, [0, 0, 0]), (1.0, [0, 0, 4.5])])])}


# --- Stage helpers ---------------------------------------------------------------------------

def room(prefix, w, d, h, floor=(0.24, 0.2, 0.17, 1), wall=(0.3, 0.27, 0.24, 1), surface="wood", open_side=None):
    parts = [box(prefix + "地面", [0, -0.1, 0], [w, 0.2, d], list(floor), surface)]
    walls = {"北": ([0, h / 2, d / 2], [w, h, 0.2]), "南": ([0, h / 2, -d / 2], [w, h, 0.2]),
             "东": ([w / 2, h / 2, 0], [0.2, h, d]), "西": ([-w / 2, h / 2, 0], [0.2, h, d])}
    for k, (p, s) in walls.items():
        if k != open_side: parts.append(box(prefix + k + "墙", p, s, list(wall), "plaster"))
    parts.append(box(prefix + "天花板", [0, h + 0.1, 0], [w, 0.2, d], list(wall), "plaster"))
    return parts


def stage(i):
    return [STAGE_X0 + STAGE_DX * i, 0, STAGE_Z]


def staged(o):
    """A stage far from the house, built for the house's people (1.5 times the plan's)."""
    o["scale"] = [STAGE_SCALE] * 3
    return o


def executions(src):
    assets = {"sound": SOUNDS, "clip": {}}
    assets["clip"].update(figure_clips())
    assets["clip"].update(spider_clips())
    C = assets["clip"]
    objs = []

    # 地下室处刑, in the real basement: the player tumbles down the cellar stairs; she waits by the
    # stairs' foot, and a second figure of her bends over the player.
    top, foot = P(8.8, 0.95, 7.9), P(8.8, B + 0.25, 13.2)
    C["处刑摔下去"] = clip(6.0, [curve("position", [(0, top), (1.5, lerp(top, foot, 0.3)), (3, lerp(top, foot, 0.6)),
                                                   (4.5, lerp(top, foot, 0.9)), (6, foot)]),
                                  curve("rotation", [(0, [35, 0, 0]), (1.5, [80, 0, 40]), (3, [160, 0, 90]),
                                                     (4.5, [10, 10, 80]), (6, [-10, 60, 85])])])
    objs.append(obj("地下室处刑总物体", active=False, children=[
        light("楼梯灯", P(9.0, B + 2.6, 11.0), (1.0, 0.55, 0.3, 1), 1.2, 8),
        light("楼梯底灯", P(9.3, B + 1.6, 13.3), (1.0, 0.45, 0.25, 1), 0.8, 5),
        camera("摔下去相机", top, [35, 0, 0], clip="处刑摔下去"),
        camera("被奶奶吃相机", P(8.8, B + 0.15, 13.2), [-45, 90, 0]),
        light("吃玩家灯", P(8.9, B + 1.1, 12.9), (1.0, 0.55, 0.35, 1), 1.2, 5),
        grandma_figure(src, "吃玩家奶奶", ["MauldraEnd"], pos=P(10.3, B, 13.2), rot=[0, -90, 0], active=False,
                       scale=GRANDMA_SCALE),
    ]))
    # Where she waits for both the fall and the sixth day: in the basement doorway, facing east.
    objs.append(obj("奶奶位置", P(10.7, B + 0.02, 10.1), [0, 90, 0]))

    # 断头台处刑: strapped under the blade, looking up at her hand on the rope.
    C["giljotinOn"] = clip(0.3, [curve("position", [(0, [0, 2.6, 0]), (0.3, [0, 0.75, 0])], "刀片")])
    base = stage(1)
    objs.append(staged(obj("断头台结局", base, active=False, children=room("断头台结局", 8, 8, 3.4) + [
        light("灯", [0, 2.8, 1.0], (1.0, 0.6, 0.35, 1), 1.3, 8),
        obj("处刑断头台", [0, 0, 0], None, None, [{"type": "Animation", "clips": ["giljotinOn"], "defaultClip": "giljotinOn",
                                                   "playAutomatically": False}], children=[
            box("左柱", [-0.5, 1.6, 0], [0.12, 3.2, 0.12], [0.3, 0.18, 0.1, 1], "wood"),
            box("右柱", [0.5, 1.6, 0], [0.12, 3.2, 0.12], [0.3, 0.18, 0.1, 1], "wood"),
            box("横梁", [0, 3.15, 0], [1.2, 0.14, 0.14], [0.3, 0.18, 0.1, 1], "wood"),
            box("底座", [0, 0.35, 0], [1.2, 0.7, 0.5], [0.25, 0.15, 0.08, 1], "wood"),
            box("刀片", [0, 2.6, 0], [0.9, 0.35, 0.04], [0.6, 0.6, 0.62, 1], "metal", collide=False)]),
        camera("断头台摄像机", [0, 0.82, 0.6], [-50, 180, 0], fov=80),
        grandma_figure(src, "断头台奶奶", ["MauldraLooking", "MauldraPullGiljotin"], pos=[0.35, 0, -1.1], rot=[0, 0, 0],
                       active=False),
        sound_obj("被砍声音", "处刑闸刀声"),
    ])))

    # 汽车处刑: in front of the car in the garage; she backs it up and drives into the player.
    base = stage(2)
    car_body = [box("车身", [0, 0.75, 0], [1.9, 0.8, 4.2], [0.45, 0.08, 0.06, 1], "metal"),
                box("车顶", [0, 1.4, -0.3], [1.7, 0.6, 2.2], [0.4, 0.07, 0.05, 1], "metal"),
                box("挡风玻璃", [0, 1.4, 0.82], [1.6, 0.5, 0.05], [0.2, 0.25, 0.3, 1], "plain", collide=False),
                light("车灯", [0, 0.8, 2.2], (1.0, 0.95, 0.8, 1), 3.0, 14, "spot", rot=[180, 0, 0])]
    for n, (x, z) in {"左前轮": (-0.95, 1.3), "右前轮": (0.95, 1.3), "左后轮": (-0.95, -1.3), "右后轮": (0.95, -1.3)}.items():
        car_body.append(obj(n, [x, 0.35, z], [0, 0, 90], [0.7, 0.12, 0.7], [mr("cylinder", [0.05, 0.05, 0.05, 1])]))
    objs.append(staged(obj("汽车结局", base, active=False, children=room("汽车结局", 7, 14, 3.0, (0.3, 0.3, 0.3, 1),
                                                               (0.35, 0.33, 0.3, 1), "stone") + [
        light("灯", [0, 2.7, -2.0], (0.9, 0.85, 0.7, 1), 1.0, 10),
        obj("处刑汽车座", [0, 0, -1.5], children=[
        obj("处刑汽车", [0, 0, 0], [0, 180, 0], None,
            [{"type": "Animation", "clips": ["CarReverse", "CarForward"], "defaultClip": "CarReverse",
              "playAutomatically": False}],
            children=car_body + [grandma_figure(src, "车库里的奶奶", ["处刑奶奶开车"], pos=[-0.4, 0.25, -0.2], rot=[0, 0, 0])])]),
        camera("汽车相机", [0.1, 0.45, -4.5], [-8, 0, 0], fov=70),
        sound_obj("汽车撞击声", "处刑撞车声"),
    ])))
    # The car faces the camera: backing up is +z, and the forward drive ends where the camera is.
    # The car plays the garage car's own "CarReverse" and "CarForward" (scenes/house/doors.json): back
    # 5.1 from where it stands, then forward; 0.4 s into the forward drive it reaches the camera.

    # 三楼处刑: she waits across the attic boards; they break and the player drops onto a trap.
    C["处刑三楼掉下去"] = clip(28.0, [curve("position", [(0, [0, 1.6, -2.5]), (27.0, [0, 1.6, -2.5]), (27.6, [0, -2.0, -2.3]),
                                                        (28.0, [0, -2.3, -2.3])]),
                                     curve("rotation", [(0, [10, 0, 0]), (27.0, [10, 0, 0]), (27.6, [70, 10, 0]),
                                                        (28.0, [80, 10, 0])])])
    base = stage(3)
    boards = []
    for k in range(4):
        boards.append(obj(f"破碎地板{k + 1}", [-0.75 + 0.5 * k, -0.05, -2.4], None, [0.48, 0.1, 1.6],
                          [mr("box", [0.35, 0.26, 0.18, 1], "wood"), {"type": "BoxCollider"},
                           {"type": "Rigidbody", "mass": 4, "isKinematic": True}]))
    objs.append(staged(obj("三楼结局", base, active=False, children=[
        box("阁楼地面北", [0, -0.1, 1.6], [6, 0.2, 6.4], [0.3, 0.22, 0.15, 1], "wood"),
        box("阁楼地面南", [0, -0.1, -4.6], [6, 0.2, 2.8], [0.3, 0.22, 0.15, 1], "wood"),
        box("阁楼地面东", [2.0, -0.1, -2.4], [2.0, 0.2, 1.6], [0.3, 0.22, 0.15, 1], "wood"),
        box("阁楼地面西", [-2.0, -0.1, -2.4], [2.0, 0.2, 1.6], [0.3, 0.22, 0.15, 1], "wood"),
        box("楼下地面", [0, -3.3, -2.0], [6, 0.2, 6], [0.22, 0.18, 0.15, 1], "wood"),
        box("屋顶左", [-1.8, 2.0, -1.5], [0.2, 4.6, 7], [0.25, 0.2, 0.16, 1], "wood", rot=[0, 0, -35]),
        box("屋顶右", [1.8, 2.0, -1.5], [0.2, 4.6, 7], [0.25, 0.2, 0.16, 1], "wood", rot=[0, 0, 35]),
        light("灯", [0.5, 2.4, 1.0], (1.0, 0.6, 0.35, 1), 1.2, 8),
        light("楼下灯", [0, -1.5, -2.0], (0.8, 0.5, 0.3, 1), 0.8, 5),
        *boards,
        camera("三楼相机", [0, 1.6, -2.5], [10, 0, 0], clip="处刑三楼掉下去", active=True),
        obj("三楼奶奶", [0, 0, 2.0], [0, 180, 0], active=False, children=[
            grandma_figure(src, "三楼奶奶动画", ["处刑奶奶站着"], pos=[0, 0, 0])]),
        obj("普通夹子", [0, -3.2, -2.3], active=False,
            comps=[{"type": "AudioSource", "clip": "处刑夹子声", "playOnAwake": False, "spatialBlend": 0}],
            children=[obj("夹子", [0, 0.03, 0], None, [0.6, 0.05, 0.6], [mr("cylinder", [0.3, 0.3, 0.32, 1], "metal")])]),
        obj("噩梦夹子", [0, -3.2, -2.3], active=False,
            comps=[{"type": "AudioSource", "clip": "处刑夹子声", "playOnAwake": False, "spatialBlend": 0, "pitch": 0.8}],
            children=[obj("夹子", [0, 0.03, 0], None, [0.7, 0.06, 0.7], [mr("cylinder", [0.45, 0.1, 0.08, 1], "metal")])]),
        obj("破碎地板声", comps=[{"type": "AudioSource", "clip": "处刑地板断裂声", "playOnAwake": False, "spatialBlend": 0}]),
    ])))
    # The grandmother's laugh sits on her animation player's object.
    objs[-1]["children"][-4]["children"][0]["components"].append(
        {"type": "AudioSource", "clip": "处刑奶奶笑声", "playOnAwake": False, "spatialBlend": 0})

    # 下水道处刑: at the grate she turns the wheel; behind it the spider-mother comes.
    C["处刑栅栏打开"] = clip(1.9, [curve("position", [(0, [0, 1.2, 0]), (1.9, [0, 3.4, 0])])])
    base = stage(4)
    grate_bars = [box(f"栏{k}", [-1.2 + 0.3 * k, 0, 0], [0.06, 2.4, 0.06], [0.2, 0.2, 0.2, 1], "metal", collide=False)
                  for k in range(9)]
    objs.append(staged(obj("下水道结局", base, active=False, children=[
        box("地面", [0, -0.1, 0], [4, 0.2, 20], [0.15, 0.17, 0.16, 1], "stone"),
        box("水", [0, 0.02, 0], [1.6, 0.04, 20], [0.05, 0.08, 0.07, 1], "plain", collide=False),
        box("左墙", [-2.1, 1.6, 0], [0.2, 3.2, 20], [0.2, 0.22, 0.2, 1], "stone"),
        box("右墙", [2.1, 1.6, 0], [0.2, 3.2, 20], [0.2, 0.22, 0.2, 1], "stone"),
        box("顶", [0, 3.3, 0], [4.4, 0.2, 20], [0.2, 0.22, 0.2, 1], "stone"),
        light("灯", [0, 2.8, -2.0], (0.5, 0.7, 0.55, 1), 1.2, 9),
        light("远灯", [0, 2.6, 4.5], (0.8, 0.45, 0.35, 1), 1.6, 8),
        obj("栅栏", [0, 0, 0], children=[obj("下水道栅栏", [0, 1.2, 0], comps=[
            {"type": "Animation", "clips": ["处刑栅栏打开"], "defaultClip": "处刑栅栏打开", "playAutomatically": False}],
            children=grate_bars)]),
        obj("下水道奶奶位置", [1.4, 0, -0.8], [0, -90, 0]),
        camera("下水道摄像机1", [-0.4, 1.5, -4.0], [5, 15, 0]),
        camera("下水道摄像机2", [0.3, 1.1, -2.6], [3, -3, 0]),
        obj("Morv妈位置", [0, 0, 6.0], [0, 180, 0]),
        spider_figure("处刑Morv妈", [0, 0, 6.0], [0, 180, 0]),
        obj("手轮", [1.9, 1.3, -0.5], [0, 0, 90], [0.5, 0.05, 0.5], active=False,
            comps=[mr("cylinder", [0.3, 0.12, 0.08, 1], "metal"),
                   {"type": "AudioSource", "clip": "处刑手轮声", "playOnAwake": False, "spatialBlend": 0}]),
        sound_obj("Morv妈叫声", "处刑蜘蛛叫声"),
    ])))

    # Pimsy死亡结局: she knocks the player out at the sewer wall, then feasts on a drumstick.
    base = stage(5)
    objs.append(staged(obj("Pimsy结局", base, active=False, children=room("Pimsy结局", 8, 8, 3.0, (0.17, 0.17, 0.17, 1),
                                                                 (0.22, 0.22, 0.2, 1), "stone") + [
        light("灯", [0, 2.6, 0], (1.0, 0.55, 0.3, 1), 1.4, 9),
        obj("Pimsy奶奶地下室位置", [0, 0, 1.0], [0, 180, 0]),
        obj("Pimsy奶奶鸡腿位置", [2.0, 0, 2.5], [0, 210, 0]),
        camera("Pimsy下水道相机", [0, 1.0, -1.0], [-10, 0, 0]),
        camera("Pimsy鸡腿相机", [0.5, 1.3, -0.8], [5, 30, 0]),
        box("桌子", [2.0, 0.4, 1.8], [1.2, 0.8, 0.8], [0.3, 0.2, 0.12, 1], "wood"),
        obj("鸡腿", [2.0, 0.9, 1.8], [0, 0, 70], [0.25, 0.35, 0.25], [mr("capsule", [0.55, 0.3, 0.12, 1])]),
        sound_obj("Pimsy奶奶笑声", "处刑奶奶笑声"),
        sound_obj("Pimsy头撞墙声音", "处刑撞墙声"),
    ])))

    # 地下室第六天: in the east part of the basement. The player comes to on the floor by the
    # workbench and sees her in the open doorway; then she is gone and the door shuts.
    objs.append(obj("第六天", active=False, children=[
        light("第六天灯", P(15.5, B + 2.4, 9.5), (1.0, 0.4, 0.25, 1), 0.9, 7),
        box("第六天椅子", P(17.4, B + 0.25, 8.3), [0.85, 0.85, 0.85], [0.3, 0.2, 0.12, 1], "wood"),
        box("第六天绳子", P(17.4, B + 0.52, 8.3), [0.9, 0.07, 0.9], [0.5, 0.4, 0.25, 1], "fabric", collide=False),
    ]))
    objs.append(obj("第六天点", children=[
        obj("第六天玩家位置", SIXTH_DAY_PLAYER, [0, -90, 0]),
        obj("奶奶初始位置", SIXTH_DAY_GRANDMA_START, [0, 0, 0]),
        camera("第六天开始相机", SIXTH_DAY_CAMERA, [-8, -95, 20]),
    ]))

    # The front door giving way at last.
    objs.append(obj("大门通关音频", comps=[{"type": "AudioSource", "clip": "大门通关声", "playOnAwake": False,
                                             "spatialBlend": 0}]))
    # The game-over panel, over the black.
    objs.append(obj("游戏结束界面", comps=[{"type": "Canvas", "referenceResolution": [1920, 1080], "sortingOrder": 60}],
                    children=[obj("游戏结束", active=False, comps=[
                        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                         "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                        {"type": "Image", "color": [0, 0, 0, 1], "raycastTarget": False},
                        {"type": "AudioSource", "clip": "游戏结束声", "playOnAwake": True, "spatialBlend": 0}],
                        children=[obj("文字", comps=[
                            {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                             "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                            {"type": "Text", "text": "GAME OVER", "fontSize": 96, "color": [0.6, 0.05, 0.04, 1],
                             "alignment": "MiddleCenter"},
                            {"type": "文字语言切换", "语言": "GAME OVER", "语言中文": "游戏结束"}])]),
                        # The car's and the sewer's ways out end on this one: a win is no game over.
                        obj("逃出", active=False, comps=[
                            {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                             "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                            {"type": "Image", "color": [0, 0, 0, 1], "raycastTarget": False}],
                            children=[obj("文字", comps=[
                                {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                 "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                                {"type": "Text", "text": "You escaped from the house!", "fontSize": 72,
                                 "color": [0.88, 0.86, 0.82, 1], "alignment": "MiddleCenter"},
                                {"type": "文字语言切换", "语言": "You escaped from the house!", "语言中文": "你逃出了房子!"}])])]))
    # 第六天处刑, on the player's camera (the rig's 玩家动画, scenes/house/player.json): coming to on the
    # basement floor, propping up, looking round at the door and the room, standing. It ends at the
    # camera's rest pose, so the mouse look takes over where it stops.
    C["第六天处刑"] = clip(15.0, [
        curve("position", [(0, [0, -1.35, 0.3]), (3, [0, -1.3, 0.3]), (5.5, [0, -0.95, 0.2]), (8, [0, -0.55, 0.1]),
                           (10.5, [0, -0.15, 0.02]), (12.5, [0, 0, 0]), (15, [0, 0, 0])]),
        curve("rotation", [(0, [55, 10, 30]), (1.5, [50, 15, 28]), (3, [45, 5, 24]), (5.5, [20, -25, 10]),
                           (8, [5, -50, 3]), (10.5, [-5, 35, 0]), (12.5, [2, -10, 0]), (15, [0, 0, 0])])], "once")
    return {"comment": "Generated by tools/endings_plan.py. The execution stages (far east of the house, each with its own "
                       "light and camera), the sixth day's set in the basement and the game-over panel.",
            "assets": assets, "objects": objs}


CAPTIONS = {
    "天数0": ("Day One\n5 mornings left", "第一天\n还剩5个早晨"),
    "天数1": ("Day Two\n4 mornings left", "第二天\n还剩4个早晨"),
    "天数2": ("Day Three\n3 mornings left", "第三天\n还剩3个早晨"),
    "天数3": ("Day Four\n2 mornings left", "第四天\n还剩2个早晨"),
    "天数4": ("Day Five · Bonus Day\n2 mornings left", "第五天 · 奖励日\n还剩2个早晨"),
    "天数5": ("The Last Day\nThe last morning", "最后一天\n最后一个早晨"),
    "天数6": ("Day Six\nThe last morning", "第六天\n最后一个早晨"),
}


def sewer_end(src):
    """The sewer's way out: the ending stage, far from the house like the execution stages. The escape
    volume is the sewer's own at its far end (scenes/house/sewer.json); main() attaches the component."""
    base = [STAGE_X0, 0, STAGE_Z + 80]
    clips = {}
    path = [(0, [0, 1.65, -6]), (5, [0, 1.65, -1]), (9, [0, 1.65, 4]), (11.5, [0.4, 1.7, 7]), (14.5, [0.6, 1.75, 9])]
    look = [(0, [0, 0, 0]), (5, [0, 0, 0]), (9, [-5, 0, 0]), (11.5, [0, 160, 0]), (14.5, [-4, 180, 0])]
    clips["escapeSceneCam"] = clip(14.5, [curve("position", path), curve("rotation", look)])
    clips["escapeSceneCamNoMauldra"] = clip(14.5, [curve("position", path), curve("rotation", [
        (0, [0, 0, 0]), (9, [-5, 0, 0]), (12, [-10, 20, 0]), (14.5, [-12, 30, 0])])])
    spider = spider_figure("结局Morv妈", [-1.2, 0, 5.5], [0, 150, 0])
    spider["children"][0]["children"][1]["components"].append({"type": "LookAtConstraint", "weight": 0})
    objs = [staged(obj("下水道通关结局", base, active=False, children=[
        box("地面", [0, -0.1, 0], [4, 0.2, 16], [0.15, 0.17, 0.16, 1], "stone"),
        box("水", [0, 0.02, 0], [1.6, 0.04, 16], [0.05, 0.08, 0.07, 1], "water", collide=False),
        box("左墙", [-2.1, 1.6, 0], [0.2, 3.2, 16], [0.2, 0.22, 0.2, 1], "stone"),
        box("右墙", [2.1, 1.6, 0], [0.2, 3.2, 16], [0.2, 0.22, 0.2, 1], "stone"),
        box("顶", [0, 3.3, 0], [4.4, 0.2, 16], [0.2, 0.22, 0.2, 1], "stone"),
        box("草地", [0, -0.1, 20], [40, 0.2, 24], [0.08, 0.12, 0.07, 1], "grass"),
        light("洞口月光", [0, 6, 14], (0.45, 0.5, 0.7, 1), 1.6, 16),
        light("管道灯", [0, 2.7, -3], (0.5, 0.7, 0.55, 1), 1.8, 9),
        light("蜘蛛灯", [-0.6, 2.6, 5.5], (0.9, 0.5, 0.4, 1), 1.6, 6),
        obj("Morv妈位置", [-1.2, 0, 5.5], [0, 150, 0]),
        grandma_figure(src, "结局奶奶", ["处刑奶奶站着"], pos=[0.3, 0, -5], rot=[0, 0, 0]),
        camera("下水道摄像机", [0, 1.65, -6], [0, 0, 0], clip=["escapeSceneCam", "escapeSceneCamNoMauldra"], active=True),
    ]))]
    objs[0]["children"].append(spider)
    global SEWER_WIRING
    SEWER_WIRING = {
        "type": "下水道通关", "奶奶": "/下水道通关结局/结局奶奶", "Morv妈": "/下水道通关结局/结局Morv妈",
        "Morv妈位置": "/下水道通关结局/Morv妈位置", "Morv妈动画": "/下水道通关结局/结局Morv妈/MomSpiderHead6",
        "Morv妈头部": "/下水道通关结局/结局Morv妈/MomSpiderHead6/头", "玩家": "/主角/Player",
        "下水道通关结局": "/下水道通关结局", "游戏结束": "/游戏结束界面/逃出", "黑幕": "/游戏界面/黑幕",
        "手上的东西": "/手上的物品", "物品": "/手上的物品", "下水道摄像机": "/下水道通关结局/下水道摄像机",
        "准心": "/游戏界面/准心", "手机版图标": "/手机版图标", "物品名字": "/物品界面/物品名字"}
    return {"comment": "Generated by tools/endings_plan.py. The sewer's way out: the ending stage and the escape volume "
                       "(the escape volume is the sewer's, in scenes/house/sewer.json).",
            "assets": {"clip": clips}, "objects": objs}


CAR = "/车库/汽车座/汽车"


def ui_rect(anchor, pos, size):
    return {"type": "UiRect", "anchorMin": anchor, "anchorMax": anchor, "pivot": [0.5, 0.5], "anchoredPosition": pos,
            "sizeDelta": size}


def ui_text(text, size=30, anchor_fill=True):
    return [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0],
             "sizeDelta": [0, 0]},
            {"type": "Text", "text": text, "fontSize": size, "color": [0.92, 0.9, 0.85, 1], "alignment": "MiddleCenter"}]


def touch_button(name, pos, en, zh, op):
    return obj(name, active=False, comps=[ui_rect([1, 0], pos, [220, 90]), {"type": "Image", "color": [0.05, 0.05, 0.05, 0.6]},
                                          {"type": "Button", "onClick": [{"target": CAR, "operation": op}]}],
               children=[obj("文字", comps=ui_text(zh) + [{"type": "文字语言切换", "语言": en, "语言中文": zh}])])


CAR_SOUNDS = {
    "汽车启动声": {"comment": "A starter motor cranking and the engine catching.", "length": 1.6, "seed": 61, "normalize": 0.8,
                   "layers": [{"type": "tone", "wave": "saw", "length": 0.8, "freq": 30, "lowpass": 600, "gain": 0.6,
                               "tremolo": {"rate": 9, "depth": 0.9}},
                              {"type": "tone", "wave": "saw", "start": 0.7, "freq": 70, "freqEnd": 45, "lowpass": 500,
                               "gain": 0.7, "envelope": env(0.05, 0, 1, 0.2)}]},
    "汽车运行声": {"comment": "Loop: an old engine idling.", "length": 2.0, "seed": 62, "normalize": 0.5,
                   "layers": [{"type": "tone", "wave": "saw", "freq": 42, "lowpass": 380, "gain": 0.7,
                               "tremolo": {"rate": 14, "depth": 0.4}},
                              {"type": "noise", "color": "brown", "lowpass": 250, "gain": 0.3}]},
    "汽车熄火声": {"comment": "The engine dying.", "length": 1.0, "seed": 63, "normalize": 0.6,
                   "layers": [{"type": "tone", "wave": "saw", "freq": 42, "freqEnd": 15, "lowpass": 380, "gain": 0.7,
                               "tremolo": {"rate": 10, "depth": 0.5}, "envelope": env(0.01, 0.9, 0, 0.1)}]},
    "汽车前行声": {"comment": "Revving hard forward.", "length": 1.5, "seed": 64, "normalize": 0.8,
                   "layers": [{"type": "tone", "wave": "saw", "freq": 60, "freqEnd": 140, "lowpass": 900, "gain": 0.7,
                               "envelope": env(0.05, 0, 1, 0.2)}]},
    "汽车后退声": {"comment": "Reversing: a lower whine.", "length": 2.7, "seed": 65, "normalize": 0.7,
                   "layers": [{"type": "tone", "wave": "saw", "freq": 55, "freqEnd": 80, "lowpass": 700, "gain": 0.6,
                               "envelope": env(0.1, 0, 1, 0.3)}]},
    "倒汽油声": {"comment": "Loop: petrol glugging into the tank.", "length": 1.5, "seed": 66, "normalize": 0.5,
                 "layers": [{"type": "noise", "color": "pink", "bandpass": 700, "q": 2, "gain": 0.6,
                             "tremolo": {"rate": 7, "depth": 0.8}}]},
}


def car():
    """The car escape's parts that the garage does not carry: the driver's seat as a hiding place, the
    car's sounds, its instruction line, touch buttons and fuel bar. The components themselves are
    attached to the garage's car by main()."""
    seat_at = [42.5 - 2.4, 1.5, 7.82 + 0.2]
    objs = [
        obj("汽车座位", seat_at, None, None, [
            {"type": "BoxCollider", "isTrigger": True, "size": [1.8, 3.0, 2.6]},
            {"type": "AudioSource", "volume": 0.9, "spatialBlend": 1.0, "playOnAwake": False},
            {"type": "躲藏模块", "主角": "/主角/Player", "摄像机高度": "/主角/Player/CameraShakeAnim",
             "躲藏图标": "/汽车界面/汽车躲藏图标", "出来图标": "/汽车界面/汽车出来图标", "汽车": True, "床": False,
             "箱子": False, "躲藏位置": CAR + "/玩家躲藏位置", "出来位置": "/汽车座位/出来位置", "躲藏音频": "箱子躲藏",
             "出来音频": "箱子出来", "玩家主物体": "/主角", "水平躲藏视角": 180, "水平进入视角": 180,
             "滑动视角": "/手机版图标/滑动视角"}],
            children=[obj("出来位置", [-0.6, -0.9, 0], [0, 180, 0])], layer=7),
        # The yard behind the garage's stone wall, where the car comes out at the end.
        light("车库外灯", [42.5, 4.6, -6.0], (0.8, 0.8, 0.9, 1), 1.0, 14, boost=2.0),
        obj("汽车声音", children=[
            obj(n, comps=[{"type": "AudioSource", "clip": c, "playOnAwake": False, "spatialBlend": 0, "loop": loop}])
            for n, c, loop in [("汽车启动", "汽车启动声", False), ("汽车运行", "汽车运行声", True),
                               ("汽车引擎关闭", "汽车熄火声", False), ("汽车前行", "汽车前行声", False),
                               ("汽车后退", "汽车后退声", False), ("撞击音", "处刑撞车声", False)]]),
        obj("汽车界面", comps=[{"type": "Canvas", "referenceResolution": [1920, 1080], "sortingOrder": 1}], children=[
            obj("汽车躲藏图标", active=False, comps=[ui_rect([0.5, 0], [0, 170], [150, 64]),
                                                      {"type": "Image", "color": [0.05, 0.05, 0.05, 0.6], "raycastTarget": False}],
                children=[obj("文字", comps=ui_text("上车 [R]", 28) + [{"type": "文字语言切换", "语言": "Get in [R]",
                                                                     "语言中文": "上车 [R]", "手柄": True,
                                                                     "手柄语言": "Get in [B]", "手柄语言中文": "上车 [B]"}])]),
            obj("汽车出来图标", active=False, comps=[ui_rect([0.5, 0], [0, 170], [150, 64]),
                                                      {"type": "Image", "color": [0.05, 0.05, 0.05, 0.6], "raycastTarget": False}],
                children=[obj("文字", comps=ui_text("下车 [R]", 28) + [{"type": "文字语言切换", "语言": "Get out [R]",
                                                                     "语言中文": "下车 [R]", "手柄": True,
                                                                     "手柄语言": "Get out [B]", "手柄语言中文": "下车 [B]"}])]),
            obj("开车逃离文字", comps=[ui_rect([0.5, 0], [0, 260], [900, 60])] + ui_text("", 34)[1:]),
            obj("给汽车加油", comps=[ui_rect([0.5, 0], [0, 330], [900, 60])] + ui_text("", 30)[1:]),
            obj("进度条", active=False, comps=[ui_rect([0.5, 0], [0, 390], [420, 26]),
                                              {"type": "Image", "color": [0.1, 0.1, 0.1, 0.7], "raycastTarget": False}],
                children=[obj("油桶进度", comps=[{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 0.5],
                                                   "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                                                  {"type": "Image", "color": [0.75, 0.55, 0.1, 1], "fillAmount": 0,
                                                   "raycastTarget": False}]),
                          obj("加油长按", comps=[ui_rect([0.5, 0.5], [0, -90], [200, 90]),
                                                 {"type": "Image", "color": [0.05, 0.05, 0.05, 0.5]},
                                                 {"type": "长按检测", "longPressTime": 0.2}],
                              children=[obj("文字", comps=ui_text("加油", 28) + [
                                  {"type": "文字语言切换", "语言": "Pour", "语言中文": "加油"}])])]),
            touch_button("手机版启动汽车", [-200, 300], "Start", "启动", "手机版尝试开车"),
            touch_button("手机版前进按钮", [-200, 190], "Forward", "前进", "手机版前进"),
            touch_button("手机版后退按钮", [-200, 80], "Reverse", "后退", "手机版后退"),
        ]),
    ]
    # The driver's head (the rig's CameraShakeAnim, scenes/house/player.json) thrown back when the car
    # stops at the back and forward at each ram; rotation only, since hiding in the seat moves it.
    head = {
        "HeadBackward": clip(0.7, [curve("rotation", [(0, [0, 0, 0]), (0.12, [-9, 0, 1]), (0.35, [3, 0, -0.5]),
                                                      (0.55, [-1, 0, 0]), (0.7, [0, 0, 0])])], "once"),
        "HeadForward": clip(0.9, [curve("rotation", [(0, [0, 0, 0]), (0.08, [16, 2, 3]), (0.3, [-5, -1, -1.5]),
                                                     (0.55, [2, 0, 0.5]), (0.9, [0, 0, 0])])], "once")}
    return {"comment": "Generated by tools/endings_plan.py. The car escape's seat, sounds and interface (the car and the "
                       "garage are scenes/house/garage.json).", "assets": {"sound": CAR_SOUNDS, "clip": head}, "objects": objs}


CAR_WIRING = {
    "type": "尝试开车逃离", "拾取": "/玩家交互", "汽车电池": CAR + "/引擎舱/电池位置/车上的电池",
    "火花塞": CAR + "/引擎舱/火花塞位置/车上的火花塞", "油桶": CAR + "/加油口", "玩家开关门": "/玩家交互",
    "开车逃离文字": "/汽车界面/开车逃离文字", "车灯": CAR + "/车灯", "汽车启动": "/汽车声音/汽车启动",
    "汽车运行": "/汽车声音/汽车运行", "汽车引擎关闭": "/汽车声音/汽车引擎关闭", "汽车前行": "/汽车声音/汽车前行",
    "汽车后退": "/汽车声音/汽车后退", "撞击音": "/汽车声音/撞击音", "玩家": "/主角/Player", "主角": "/主角",
    "玩家躲藏位置": CAR + "/玩家躲藏位置", "玩家头部": "/主角/Player/CameraShakeAnim", "撞死奶奶触发器": CAR + "/撞死奶奶触发器", "石墙": "/车库/石墙",
    "石墙破碎": "/车库/石墙破碎", "石墙烟雾1": "/车库/石墙/石墙烟雾1", "石墙烟雾2": "/车库/石墙/石墙烟雾2",
    "汽车通关": "/车库/汽车通关", "结局摄像机": "/车库/汽车通关/结局摄像机", "奶奶": "/奶奶", "手上的物品": "/手上的物品",
    "E": "/物品界面/E", "物品名字": "/物品界面/物品名字", "UI": "/物品界面", "黑幕": "/游戏界面/黑幕",
    "游戏结束": "/游戏结束界面/逃出", "物品": CAR + "/物品", "手机版启动汽车": "/汽车界面/手机版启动汽车",
    "手机版前进按钮": "/汽车界面/手机版前进按钮", "手机版后退按钮": "/汽车界面/手机版后退按钮"}
FUEL_WIRING = {
    "type": "汽车加油", "拾取": "/玩家交互", "油桶盖": CAR + "/加油口/油桶盖座/油桶盖",
    "摄像机": "/主角/Player/CameraShakeAnim/看Morv姐相机/摄像机旋转/Main Camera", "油桶进度": "/汽车界面/进度条/油桶进度",
    "进度条": "/汽车界面/进度条", "给汽车加油": "/汽车界面/给汽车加油", "倒汽油": CAR + "/加油口/倒汽油",
    "长按检测": "/汽车界面/进度条/加油长按", "倒油": CAR + "/加油口/倒油"}


def wire_sewer():
    path = os.path.join(SCENES, "house", "sewer.json")
    with open(path, encoding="utf-8") as f:
        sewer = json.load(f)
    root = next(o for o in sewer["objects"] if o.get("name") == "下水道")
    volume = next(c for c in root["children"] if c.get("name") == "下水道通关")
    volume["components"] = [c for c in volume["components"] if c["type"] != "下水道通关"] + [SEWER_WIRING]
    # The house plan leaves a bare stand-in for the ending's set under the volume; the set that plays
    # is scenes/house/sewer_end.json's, and two objects of one name would make lookups by name a draw.
    volume["children"] = [c for c in volume.get("children", []) if c.get("name") != "下水道通关结局"]
    if not volume["children"]: del volume["children"]
    write(path, sewer)


def wire_garage():
    path = os.path.join(SCENES, "house", "garage.json")
    with open(path, encoding="utf-8") as f:
        garage = json.load(f)

    def find(o, names):
        if not names: return o
        for c in o.get("children", []):
            if c.get("name") == names[0]: return find(c, names[1:])
        raise KeyError(names[0])
    root = next(o for o in garage["objects"] if o.get("name") == "车库")
    for names, wiring in [(["汽车座", "汽车"], CAR_WIRING), (["汽车座", "汽车", "加油口"], FUEL_WIRING),
                          (["汽车座", "汽车", "撞死奶奶触发器"], {"type": "撞死奶奶"})]:
        o = find(root, names)
        o["components"] = [c for c in o.get("components", []) if c["type"] != wiring["type"]] + [wiring]
    # The tank cap sits in front of the filler: on the debris layer the fuelling ray passes it.
    find(root, ["汽车座", "汽车", "加油口", "油桶盖座", "油桶盖"])["layer"] = 9
    write(path, garage)


def endings_wiring():
    """The references of 死亡结局 on the house controller."""
    return {
        "type": "死亡结局",
        "手机版图标": "/手机版图标", "物品名字": "/物品界面/物品名字", "游戏音乐": "/游戏控制.2/游戏音乐",
        "黑幕": "/游戏界面/黑幕", "游戏结束": "/游戏结束界面/游戏结束", "奶奶": "/奶奶", "奶奶动画": "/奶奶/MauldraTest6",
        "手里的物品": "/手上的物品", "玩家": "/主角/Player",
        "玩家摄像机": "/主角/Player/CameraShakeAnim/看Morv姐相机/摄像机旋转/Main Camera",
        "玩家动画": "/主角/Player/CameraShakeAnim/看Morv姐相机/摄像机旋转/Main Camera",
        "地下室处刑总物体": "/地下室处刑总物体", "奶奶位置": "/奶奶位置",
        "摔下去相机": "/地下室处刑总物体/摔下去相机", "地下室房门": "/地下室/地下室房门框/地下室房门",
        "被奶奶吃相机": "/地下室处刑总物体/被奶奶吃相机", "吃玩家奶奶": "/地下室处刑总物体/吃玩家奶奶",
        "吃玩家奶奶动画": "/地下室处刑总物体/吃玩家奶奶",
        "断头台结局": "/断头台结局", "断头台奶奶": "/断头台结局/断头台奶奶", "断头台摄像机": "/断头台结局/断头台摄像机",
        "断头台": "/断头台结局/处刑断头台", "断头台奶奶动画": "/断头台结局/断头台奶奶", "被砍声音": "/断头台结局/被砍声音",
        "汽车结局": "/汽车结局", "汽车相机": "/汽车结局/汽车相机", "车库里的奶奶": "/汽车结局/处刑汽车座/处刑汽车/车库里的奶奶",
        "汽车": "/汽车结局/处刑汽车座/处刑汽车", "汽车撞击声": "/汽车结局/汽车撞击声",
        "三楼结局": "/三楼结局", "三楼奶奶": "/三楼结局/三楼奶奶", "三楼奶奶动画": "/三楼结局/三楼奶奶/三楼奶奶动画",
        "三楼相机": "/三楼结局/三楼相机", "破碎地板1": "/三楼结局/破碎地板1", "破碎地板2": "/三楼结局/破碎地板2",
        "破碎地板3": "/三楼结局/破碎地板3", "破碎地板4": "/三楼结局/破碎地板4", "破碎地板声": "/三楼结局/破碎地板声",
        "普通夹子": "/三楼结局/普通夹子", "噩梦夹子": "/三楼结局/噩梦夹子",
        "下水道结局": "/下水道结局", "下水道奶奶位置": "/下水道结局/下水道奶奶位置",
        "下水道摄像机1": "/下水道结局/下水道摄像机1", "下水道摄像机2": "/下水道结局/下水道摄像机2",
        "Morv妈": "/下水道结局/处刑Morv妈", "Morv妈位置": "/下水道结局/Morv妈位置",
        "Morv妈动画": "/下水道结局/处刑Morv妈/MomSpiderHead6", "Morv妈叫声": "/下水道结局/Morv妈叫声",
        "下水道栅栏": "/下水道结局/栅栏/下水道栅栏", "栅栏位置": [0, 1.2, 0], "栅栏动画": "/下水道结局/栅栏/下水道栅栏",
        "手轮": "/下水道结局/手轮",
        "奶奶初始位置": "/第六天点/奶奶初始位置", "第六天开始相机": "/第六天点/第六天开始相机", "第六天": "/第六天",
        "第六天玩家位置": "/第六天点/第六天玩家位置",
        "Pimsy结局": "/Pimsy结局", "Pimsy奶奶地下室位置": "/Pimsy结局/Pimsy奶奶地下室位置",
        "Pimsy奶奶鸡腿位置": "/Pimsy结局/Pimsy奶奶鸡腿位置", "Pimsy下水道相机": "/Pimsy结局/Pimsy下水道相机",
        "Pimsy鸡腿相机": "/Pimsy结局/Pimsy鸡腿相机",
        "Pimsy奶奶笑声": "/Pimsy结局/Pimsy奶奶笑声", "Pimsy头撞墙声音": "/Pimsy结局/Pimsy头撞墙声音",
    }


def write(path, data):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    with open(os.path.join(SCENES, "house", "grandma.json"), encoding="utf-8") as f:
        grandma_src = json.load(f)
    write(os.path.join(SCENES, "house", "executions.json"), executions(grandma_src))
    write(os.path.join(SCENES, "house", "sewer_end.json"), sewer_end(grandma_src))
    write(os.path.join(SCENES, "house", "car.json"), car())
    wire_garage()
    wire_sewer()
    # Wire the controller's 死亡结局 (the rest of controller.json is left as it is).
    cpath = os.path.join(SCENES, "house", "controller.json")
    with open(cpath, encoding="utf-8") as f:
        ctrl = json.load(f)
    comps = ctrl["objects"][0]["components"]
    for k, c in enumerate(comps):
        if c["type"] == "死亡结局": comps[k] = endings_wiring()
        if c["type"] == "尝试通关":
            c.update({"拾取": "/玩家交互", "玩家": "/主角/Player", "黑幕": "/游戏界面/黑幕", "通关音频": "/大门通关音频",
                      "门锁": "/1楼/大门/门锁"})
    # The day captions say how many mornings are left (the bonus day adds one when it comes).
    for ui in ctrl["objects"]:
        if ui["name"] != "游戏界面": continue
        for panel in ui["children"]:
            if panel["name"] in CAPTIONS:
                en, zh = CAPTIONS[panel["name"]]
                for c in panel["children"][0]["components"]:
                    if c["type"] == "Text": c["text"] = zh + "\n" + en
                    if c["type"] == "文字语言切换": c["语言"], c["语言中文"] = en.replace("\n", "[换行]"), zh.replace("\n", "[换行]")
    write(cpath, ctrl)
    import end_scene  # noqa: E402  (the front-door ending, same helpers)
    end_scene.main(grandma_src)


if __name__ == "__main__":
    main()
