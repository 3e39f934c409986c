#!/usr/bin/env python3
"""Writes the house's other residents into assets/scenes/house/: the spider-mother and her sewer
volumes, the ghost girl and the summoning apparition, the skeleton, the spider, the crow and the
rats. Figures are built from primitives like the grandmother's; every clip their rules play is
here. Run it again after moving an anchor (PLACES) to follow the house plan."""
import math
import os

import scene_parts
from scene_parts import mat

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "scenes", "house")

PLAYER = "/主角/Player"
CAMERA = "/主角/Player/CameraShakeAnim/看Morv姐相机/摄像机旋转/Main Camera"

SCALE = 1.7  # player units per plan metre, as tools/house_plan.py builds the house
# How much larger than its parts each figure stands (the grandmother stands 1.5).
SIZE = {"mom": 1.5, "girl": 1.3, "skeleton": 1.5, "spider": 1.4, "crow": 1.4, "rat": 1.4, "cauldron": 1.5, "summon": 1.5}

# Where each resident lives, in plan metres (docs/house.md); scaled to units below. Sewer first:
# she only acts there.
PLAN = {
    # Until the sewer, the spider room, the crow cage and the summoning place are built, the
    # creatures that live there wait in the yard west and north of the house.
    "sewer": {"mom": [-8, 0, 4.5], "patrol": [[-10.5, 0, 2], [-5.5, 0, 2], [-5.5, 0, 7], [-10.5, 0, 7]],
              "start": [[-10.5, 0, 7], [-5.5, 0, 2]], "in": [-3.2, 1, 4.5], "out": [-1.2, 1, 4.5], "box": [0.6, 2, 4]},
    "ghost": {"wait": [-40, -30, 40], "figure": None},
    "summon": {"at": [-6, 0, 16]},
    "skeleton": {"at": [17, -3.2, 3], "patrol": [[17, -3.2, 3], [4, 3.2, 10.5], [10, 3.2, 4], [4, 3.2, 3.5], [16, 3.2, 7], [10, 0, 3], [4, 0, 3.5]]},
    "spider": {"nest": [-12, 0, 23], "yaw": 180, "enter": [-12, 1, 19], "exit": [-12, 1, 15.5], "plate": [-10.5, 0, 21.5]},
    "crow": {"cage": [-4, 0, 22], "bowl": [-2.5, 0, 22]},
    "rats": {"points": [[2, -3.2, 6], [7, -3.2, 12], [7, -3.2, 4], [2, -3.2, 11]], "rats": [[3, -3.2, 6], [6, -3.2, 11]]},
    "cauldron": {"at": [-8, 0, 11]},
}


def _units(v, key=""):
    if key == "yaw" or v is None:
        return v
    if isinstance(v, dict):
        return {k: _units(x, k) for k, x in v.items()}
    if isinstance(v, list):
        return [_units(x) for x in v] if v and isinstance(v[0], list) else [x * SCALE for x in v]
    return v


PLACES = _units(PLAN)

# The areas the house plan builds (tools/house_plan.py), in units as it writes them; their fixtures
# (plate, bowl, cage door, feathers, the nest marker) are the house's own objects, found by path.
FLOOR_SEWER = -6.8
PLACES.update({
    "sewer": {"mom": [-50, FLOOR_SEWER, 7.8],
              "patrol": [[-36, FLOOR_SEWER, 7.8], [-50, FLOOR_SEWER, 7.8], [-66, FLOOR_SEWER, 7.8], [-78, FLOOR_SEWER, 12.6],
                         [-60, FLOOR_SEWER, 12.6], [-40, FLOOR_SEWER, 12.6]],
              "start": [[-66, FLOOR_SEWER, 7.8], [-60, FLOOR_SEWER, 12.6]],
              # Just inside the sewer's iron door (x -30.6, z 10.2) and just outside it, in the cellar.
              "in": [-33.0, FLOOR_SEWER + 1.7, 10.2], "out": [-28.4, FLOOR_SEWER + 1.7, 10.2], "box": [1.0, 3.4, 6.8],
              "ragdoll": [-72, FLOOR_SEWER, 12.6]},
    "summon": {"at": [6.8, 10.88, 17.0]},
    "spider": {"nest": [-27.2, FLOOR_SEWER, 22.1], "yaw": 180, "enter": [-25.5, -5.1, 18.53], "exit": [-25.5, -5.1, 15.47],
               "volume": [2.72, 3.4, 1.7], "meat": "/蜘蛛地窖/蜘蛛盘子/蜘蛛肉", "home": "/蜘蛛地窖/开始位置"},
    "crow": {"cage": [19.04, 10.9, 22.44], "bowl": [16.32, 10.9, 19.38], "root": "/三楼/乌鸦笼"},
    "cauldron": {"at": [6.8, -3.91, 20.06], "volume": [1.36, 0.68, 1.36]},
})


# --- small builders ------------------------------------------------------------------------------

part, group = scene_parts.builders(scene_parts.RESIDENTS_PART, scene_parts.RESIDENTS_GROUP)


def audio(name, clip=None, loop=False, volume=1, dist=(1.5, 25), play_on_awake=False):
    src = {"type": "AudioSource", "spatialBlend": 1, "minDistance": dist[0], "maxDistance": dist[1], "volume": volume}
    if clip:
        src["clip"] = clip
    if loop:
        src["loop"] = True
        src["playOnAwake"] = play_on_awake
    return group(name, [0, 1, 0], components=[src])


def light(name, pos, color, intensity, rng):
    return group(name, pos, components=[{"type": "Light", "lightType": "point", "color": list(color) + [1],
                                         "intensity": intensity, "range": rng}])


def eye_camera(name, pos, fov=70):
    return group(name, pos, components=[{"type": "Camera", "renders": False, "fieldOfView": fov, "nearClip": 0.05}])


def rot_keys(path, keys, prop="rotation"):
    c = {"property": prop, "keys": [[t, v] for t, v in keys]}
    if path:
        c["path"] = path
    return c


def clip(length, curves, wrap="loop", events=None):
    c = {"length": length, "wrap": wrap, "curves": curves}
    if events:
        c["events"] = [{"time": t, "function": f} for t, f in events]
    return c


def owned(owner, names):
    """Clip assets are named scene-wide: each figure's own clips are "owner::name", played as "name"."""
    return [owner + "::" + n for n in names]


def own_clips(owner, clips):
    return {owner + "::" + k: v for k, v in clips.items()}


def write(name, comment, objects, assets):
    scene_parts.write_json(os.path.join(ROOT, name), {"comment": comment, "assets": assets, "objects": objects})


def add(a, b):
    return [x + y for x, y in zip(a, b)]


# --- the spider-mother ---------------------------------------------------------------------------

CHITIN = mat([0.07, 0.05, 0.06], 0.55)
CHITIN_HI = mat([0.16, 0.08, 0.12], 0.6)
SKIN = mat([0.72, 0.66, 0.62], 0.25)
HAIR = mat([0.03, 0.02, 0.02], 0.1, "fabric")
RED_EYE = mat([0.9, 0.05, 0.02], 0.8, emission=[2.0, 0.05, 0.0])
DARK_EYE = mat([0.02, 0.02, 0.02], 0.9, emission=[0.25, 0.02, 0.02])


def spider_leg(i, side, angle, hip, femur, tibia, material, tip=None):
    """One leg: a hip pivot turned `angle` degrees out from the body, a femur rising out, a tibia down."""
    name = "腿" + str(i)
    sx = 1 if side > 0 else -1
    return group(name, hip, rot=[0, angle, 0], children=[
        group("膝", [sx * femur * 0.95, femur * 0.55, 0], children=[
            part("胫", "capsule", [sx * tibia * 0.18, -tibia * 0.5, 0], [0.07, tibia * 0.52, 0.07], material, rot=[0, 0, sx * 20]),
        ]),
        part("股", "capsule", [sx * femur * 0.48, femur * 0.28, 0], [0.09, femur * 0.55, 0.09], material, rot=[0, 0, -sx * 60]),
    ])


def spider_mother():
    p = PLACES["sewer"]
    legs = []
    for i, (z, ang) in enumerate([(0.55, 35), (0.25, 10), (-0.05, -12), (-0.35, -35)]):
        legs.append(spider_leg(2 * i + 1, -1, -ang, [-0.32, 0.78, z], 0.95, 1.05, CHITIN))
        legs.append(spider_leg(2 * i + 2, 1, ang, [0.32, 0.78, z], 0.95, 1.05, CHITIN))
    body = group("身体", [0, 0, 0], components=[{"type": "Animation", "clips": owned("Morv妈", ["冰冻动画", "奶奶溶解", "解冻", "奶奶出现"]),
                                                   "playAutomatically": False}], children=[
        part("腹部", "sphere", [0, 1.0, -0.95], [1.15, 0.95, 1.45], CHITIN_HI),
        part("腹纹", "sphere", [0, 1.32, -1.0], [0.5, 0.3, 0.9], mat([0.35, 0.06, 0.08], 0.5, emission=[0.12, 0.0, 0.0])),
        part("胸部", "sphere", [0, 0.85, 0.15], [0.8, 0.55, 0.95], CHITIN),
        part("人身", "capsule", [0, 1.2, 0.55], [0.42, 0.34, 0.34], SKIN, rot=[-25, 0, 0]),
        part("左臂", "capsule", [-0.3, 1.2, 0.85], [0.09, 0.32, 0.09], SKIN, rot=[-70, 0, 15]),
        part("右臂", "capsule", [0.3, 1.2, 0.85], [0.09, 0.32, 0.09], SKIN, rot=[-70, 0, -15]),
    ] + legs)
    head = group("头", [0, 1.58, 0.72], components=[{"type": "LookAtConstraint", "weight": 0, "worldUp": [0, 1, 0]}], children=[
        part("脸", "sphere", [0, 0, 0], [0.36, 0.42, 0.36], SKIN),
        part("头发", "sphere", [0, 0.06, -0.05], [0.42, 0.44, 0.42], HAIR),
        part("长发", "box", [0, -0.3, -0.16], [0.38, 0.6, 0.12], HAIR),
        group("正常眼", [0, 0, 0], children=[
            part("左眼", "sphere", [-0.08, 0.04, 0.16], [0.07, 0.07, 0.04], DARK_EYE),
            part("右眼", "sphere", [0.08, 0.04, 0.16], [0.07, 0.07, 0.04], DARK_EYE),
            part("左小眼", "sphere", [-0.05, 0.12, 0.15], [0.04, 0.04, 0.03], DARK_EYE),
            part("右小眼", "sphere", [0.05, 0.12, 0.15], [0.04, 0.04, 0.03], DARK_EYE),
        ]),
        group("红眼", [0, 0, 0], active=False, children=[
            part("左红眼", "sphere", [-0.08, 0.04, 0.17], [0.075, 0.075, 0.04], RED_EYE),
            part("右红眼", "sphere", [0.08, 0.04, 0.17], [0.075, 0.075, 0.04], RED_EYE),
            part("左小红眼", "sphere", [-0.05, 0.12, 0.16], [0.045, 0.045, 0.03], RED_EYE),
            part("右小红眼", "sphere", [0.05, 0.12, 0.16], [0.045, 0.045, 0.03], RED_EYE),
            light("红光", [0, 0.05, 0.3], [1, 0.1, 0.05], 1.2, 4),
        ]),
        part("嘴", "box", [0, -0.11, 0.16], [0.12, 0.04, 0.03], mat([0.25, 0.02, 0.03], 0.6)),
        part("左獠牙", "capsule", [-0.04, -0.16, 0.17], [0.015, 0.05, 0.015], mat([0.85, 0.8, 0.7], 0.5)),
        part("右獠牙", "capsule", [0.04, -0.16, 0.17], [0.015, 0.05, 0.015], mat([0.85, 0.8, 0.7], 0.5)),
    ])
    model = group("MomSpiderHead6", [0, 0, 0], components=[
        {"type": "Animation", "clips": owned("Morv妈", ["idle", "walk", "gethit", "eat"]), "defaultClip": "idle"},
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "AudioSource", "spatialBlend": 1, "minDistance": 1.5, "maxDistance": 22},
        {"type": "Morv妈走路声", "Morv妈脚步声": ["Morv妈脚步1", "Morv妈脚步2", "Morv妈脚步3"]},
    ], children=[body, head, light("微光", [0, 2.3, 0.9], [0.55, 0.5, 0.7], 0.9, 4), light("背光", [0, 2.2, -1.6], [0.5, 0.35, 0.55], 0.6, 3.5)])
    eaten = group("玩家被吃相机", [0, 1.7, 2.1], rot=[15, 180, 0], active=False,
                  components=[{"type": "Camera", "fieldOfView": 60, "depth": 20, "nearClip": 0.05}],
                  children=[light("被吃灯", [0, 0.2, 0], [0.8, 0.7, 0.7], 1.0, 4)])
    root = group("Morv妈", p["mom"], tag="spiderMom", layer=7, scale=[0, 0, 0], components=[
        {"type": "NavMeshAgent", "speed": 3, "angularSpeed": 300, "acceleration": 14, "radius": 0.45, "height": 1.6},
        {"type": "AudioSource", "spatialBlend": 1, "minDistance": 1.5, "maxDistance": 25},
        {"type": "Morv妈AI", "enabled": False, "玩家": PLAYER, "玩家相机": CAMERA, "摄像机": "/Morv妈/眼睛相机",
         "身体": "/Morv妈/MomSpiderHead6/身体", "头部": "/Morv妈/MomSpiderHead6/头",
         "巡逻点": ["/Morv妈点/巡逻点/" + str(i) for i in range(len(p["patrol"]))],
         "开局巡逻点": ["/Morv妈点/开局巡逻点/" + str(i) for i in range(len(p["start"]))],
         "追击速度": 4.3, "发现距离": 300, "转向速度": 5, "初始大小": [SIZE["mom"]] * 3, "等待位置": [40, -40, 40],
         "叫声": "/Morv妈/叫声", "受伤叫声": "/Morv妈/受伤叫声", "被吃音效": "/Morv妈/被吃音效", "喘息声": "/Morv妈/喘息声",
         "红眼": "/Morv妈/MomSpiderHead6/头/红眼", "玩家被吃相机": "/Morv妈/玩家被吃相机", "手上的物品": "/手上的物品",
         "黑幕": "/游戏界面/黑幕", "拾取": "/玩家交互", "死亡字幕": "/奶奶界面/奶奶消失字幕", "可以看到玩家": False},
    ], children=[
        model,
        group("身体碰撞", [0, 0.95, -0.3], tag="spiderMom", layer=13,
              components=[{"type": "BoxCollider", "size": [1.3, 1.0, 2.4], "navStatic": False}]),
        eye_camera("眼睛相机", [0, 1.65, 0.95], 80),
        eaten,
        audio("叫声", "Morv妈叫声", dist=(3, 40)),
        audio("受伤叫声", "Morv妈受伤叫声", dist=(3, 35)),
        audio("被吃音效", "Morv妈吃人", dist=(2, 20)),
        audio("喘息声", "Morv妈喘息", loop=True, volume=0, dist=(1.5, 14), play_on_awake=True),
    ])
    points = group("Morv妈点", children=[
        group("巡逻点", children=[group(str(i), q) for i, q in enumerate(p["patrol"])]),
        group("开局巡逻点", children=[group(str(i), q) for i, q in enumerate(p["start"])]),
    ])
    vol = lambda name, at, going_in: group(name, at, layer=2, components=[
        {"type": "BoxCollider", "isTrigger": True, "size": p["box"]},
        {"type": "激活Morv妈", "进入下水道": going_in, **({"Morv妈激活声音": "/" + name} if going_in else {})},
    ] + ([{"type": "AudioSource", "clip": "Morv妈醒来", "spatialBlend": 0}] if going_in else []))
    objects = [root, points, vol("进入下水道", p["in"], True), vol("离开下水道", p["out"], False), ragdoll(p["ragdoll"])]
    walk_events = [(0.05, "脚步声"), (0.35, "脚步声"), (0.65, "脚步声")]
    crawl = [(0, [0, 0, 0]), (0.4, [0, 0, 0]), (6, [-9, 0, 0]), (12, [-18, 0, 1.5])]
    leg_swing = []
    for i in range(1, 9):
        phase = 1 if i in (1, 4, 5, 8) else -1
        leg_swing.append(rot_keys("身体/腿%d/膝" % i, [(0, [0, 0, 0]), (0.45, [0, 0, 14 * phase]), (0.9, [0, 0, 0])]))
        leg_swing.append(rot_keys("身体/腿%d/股" % i, [(0, [0, 0, -60 if i % 2 == 0 else 60]), (0.45, [12 * phase, 0, -60 if i % 2 == 0 else 60]),
                                                   (0.9, [0, 0, -60 if i % 2 == 0 else 60])]))
    assets = {"clip": own_clips("Morv妈", {
        "idle": clip(3, [rot_keys("身体", [(0, [0, 0, 0]), (1.5, [0, 0.03, 0]), (3, [0, 0, 0])], "position"),
                         rot_keys("头", [(0, [0, 0, 0]), (1.5, [6, -8, 0]), (3, [0, 0, 0])])]),
        "walk": clip(0.9, [rot_keys("身体", [(0, [0, 0, 0]), (0.225, [0, 0.05, 0]), (0.45, [0, 0, 0]), (0.675, [0, 0.05, 0]), (0.9, [0, 0, 0])], "position")] + leg_swing,
                     events=walk_events),
        "gethit": clip(1.2, [rot_keys("身体", [(0, [0, 0, 0]), (0.15, [-18, 0, 0]), (0.6, [-8, 0, 4]), (1.2, [0, 0, 0])]),
                             rot_keys("头", [(0, [0, 0, 0]), (0.15, [-30, 0, 10]), (1.2, [0, 0, 0])])], wrap="once"),
        "eat": clip(1.0, [rot_keys("头", [(0, [0, 0, 0]), (0.35, [35, 0, 0]), (0.6, [10, 0, 0]), (1.0, [0, 0, 0])]),
                          rot_keys("身体", [(0, [0, 0, 0]), (0.35, [8, 0, 0]), (1.0, [0, 0, 0])])]),
        "冰冻动画": clip(0.6, [rot_keys("", [(0, [1, 1, 1]), (0.6, [1.04, 0.98, 1.04])], "scale")], wrap="clamp"),
        "奶奶溶解": clip(3, [rot_keys("", [(0, [1.04, 0.98, 1.04]), (2.5, [0.05, 0.05, 0.05]), (3, [0, 0, 0])], "scale")], wrap="clamp"),
        "解冻": clip(0.6, [rot_keys("", [(0, [0, 0, 0]), (0.6, [0, 0, 0])], "scale")], wrap="clamp"),
        "奶奶出现": clip(2, [rot_keys("", [(0, [0, 0, 0]), (2, [1, 1, 1])], "scale")], wrap="clamp"),
        "爬行": clip(12, [rot_keys("", [(0, [0, 0, 0]), (0.4, [SIZE["mom"]] * 3), (12, [SIZE["mom"]] * 3)], "scale"),
                          rot_keys("", crawl, "position")], wrap="clamp"),
    })}
    write("spider_mother.json",
          "The spider-mother of the sewer: a spider body of primitives with a pale face, red eyes when angry, her eye camera "
          "and eating camera, voice and breathing; her patrol and starting points; the two sewer volumes that wake her "
          "and put her to sleep. Written by tools/residents_plan.py.", objects, assets)


def ragdoll(at):
    """释放Morv妈: a dead spider-mother whose ten parts fall loose when the house loads; once the player
    has come near and gone 20 units away, the heap is gone and something crawls off down the sewer."""
    names = ["左大腿", "右大腿", "左小腿", "右小腿", "身体", "左大臂", "右大臂", "左小臂", "右小臂", "整体"]
    spots = [[-0.5, 0.9, 0.3], [0.5, 0.9, 0.3], [-0.9, 0.5, 0.5], [0.9, 0.5, 0.5], [0, 1.0, -0.4],
             [-0.4, 1.3, 0.8], [0.4, 1.3, 0.8], [-0.6, 1.0, 1.1], [0.6, 1.0, 1.1], [0, 1.4, 0.5]]
    parts = []
    for n, pos in zip(names, spots):
        big = n in ("身体", "整体")
        size = [0.8, 0.6, 1.0] if n == "身体" else [0.5, 0.5, 0.5] if n == "整体" else [0.12, 0.5, 0.12]
        mesh = "sphere" if big else "capsule"
        parts.append(part("Morv妈" + n, mesh, pos, size, SKIN if n == "整体" else CHITIN_HI if big else CHITIN, components=[
            {"type": "BoxCollider" if not big else "SphereCollider", **({"size": [1, 1, 1]} if not big else {"radius": 0.5}), "navStatic": False},
            {"type": "Rigidbody", "isKinematic": True, "mass": 4 if big else 1}], layer=9))
    crawler = group("Morv妈爬行", [0, 0, 0], scale=[0, 0, 0], components=[
        {"type": "Animation", "clips": ["Morv妈::爬行"], "defaultClip": "爬行", "playAutomatically": False}], children=[
        part("爬行腹", "sphere", [0, 0.45, -0.4], [0.9, 0.6, 1.1], CHITIN_HI),
        part("爬行头", "sphere", [0, 0.55, 0.4], [0.35, 0.4, 0.35], SKIN),
        part("爬行发", "sphere", [0, 0.62, 0.36], [0.4, 0.42, 0.4], HAIR)] + [
        part("爬行腿%d" % i, "capsule", [(-1 if i % 2 else 1) * 0.55, 0.25, 0.3 - 0.25 * (i // 2)], [0.06, 0.5, 0.06], CHITIN,
             rot=[0, 0, (-1 if i % 2 else 1) * 70]) for i in range(8)])
    paths = {"Morv妈" + n: "/释放Morv妈/Morv妈尸体/Morv妈" + n for n in names}
    return group("释放Morv妈", at, components=[
        {"type": "释放Morv妈", "玩家": PLAYER, **paths, "Morv妈尸体": "/释放Morv妈/Morv妈尸体", "Morv妈爬行": "/释放Morv妈/Morv妈爬行"}],
        children=[group("Morv妈尸体", [0, 0, 0], children=parts), crawler,
                  light("尸体微光", [0, 1.6, 0], [0.5, 0.45, 0.6], 0.5, 4)])


# --- the ghost girl ------------------------------------------------------------------------------

GHOST_SKIN = mat([0.78, 0.8, 0.84], 0.3, emission=[0.12, 0.13, 0.16])
GHOST_DRESS = mat([0.82, 0.82, 0.8], 0.1, "fabric", emission=[0.05, 0.05, 0.06])
GHOST_HAIR = mat([0.02, 0.02, 0.025], 0.2, "fabric")
HOLLOW = mat([0.0, 0.0, 0.0], 0.0)


def girl_figure(prefix="", alpha=None, head_name="头"):
    """The ghost girl: a small pale girl in a white dress, her black hair over her face, a lantern."""
    def m(base):
        if alpha is None:
            return base
        c = dict(base)
        c["color"] = base["color"][:3] + [alpha]
        c["transparent"] = True
        return c
    head = group(head_name, [0, 1.22, 0], children=[
        part(prefix + "脸", "sphere", [0, 0, 0], [0.22, 0.26, 0.22], m(GHOST_SKIN)),
        part(prefix + "头发", "sphere", [0, 0.04, -0.02], [0.26, 0.28, 0.26], m(GHOST_HAIR)),
        part(prefix + "左刘海", "box", [-0.07, -0.1, 0.1], [0.08, 0.36, 0.05], m(GHOST_HAIR)),
        part(prefix + "右刘海", "box", [0.075, -0.12, 0.1], [0.07, 0.4, 0.05], m(GHOST_HAIR)),
        part(prefix + "嘴", "box", [0.0, -0.08, 0.105], [0.05, 0.02, 0.01], HOLLOW),
        part(prefix + "后发", "box", [0, -0.26, -0.08], [0.26, 0.5, 0.08], m(GHOST_HAIR)),
        part(prefix + "左眼", "sphere", [-0.05, 0.02, 0.105], [0.045, 0.05, 0.02], HOLLOW),
        part(prefix + "右眼", "sphere", [0.05, 0.02, 0.105], [0.045, 0.05, 0.02], HOLLOW),
    ])
    return [
        part(prefix + "裙子", "cylinder", [0, 0.5, 0], [0.36, 0.5, 0.32], m(GHOST_DRESS)),
        part(prefix + "上身", "capsule", [0, 0.95, 0], [0.24, 0.2, 0.18], m(GHOST_DRESS)),
        part(prefix + "左臂", "capsule", [-0.16, 0.82, 0.02], [0.06, 0.2, 0.06], m(GHOST_SKIN), rot=[0, 0, 8]),
        part(prefix + "右臂", "capsule", [0.16, 0.82, 0.08], [0.06, 0.2, 0.06], m(GHOST_SKIN), rot=[-35, 0, -8]),
        group(prefix + "灯笼", [0.2, 0.6, 0.25], children=[
            part("灯罩", "cylinder", [0, 0, 0], [0.12, 0.08, 0.12], mat([0.9, 0.55, 0.2], 0.3, emission=[0.9, 0.45, 0.12])),
            light("灯光", [0, 0.05, 0], [1.0, 0.6, 0.3], 0.9, 3.5),
        ]),
        head,
    ]


def ghost_girl():
    p = PLACES["ghost"]
    wait = p["wait"]
    body = girl_figure()
    # Her head's collider answers the player's line and ray; it keeps its own name.
    for o in body:
        if o["name"] == "头":
            o["name"] = "Morv姐头部"
            o["components"] = [{"type": "SphereCollider", "radius": 0.16, "navStatic": False}]
    root = group("Morv姐", wait, layer=0, scale=[SIZE["girl"]] * 3, components=[
        {"type": "MorvAI", "玩家": PLAYER, "玩家头部": CAMERA, "玩家相机": CAMERA, "Morv姐头部": "/Morv姐/Morv姐头部",
         "Morv姐位置修复": "/Morv姐位置修复", "Morv姐待机位置": "/Morv姐待机位置", "看向速度": 2.2, "游戏控制": "/游戏控制.2",
         "Morv姐信息": "/Morv姐界面/Morv姐信息", "死亡时间": 3, "幽魂爷爷": "/爷爷模板/幽魂爷爷"},
    ], children=body + [light("冷光", [0, 1.6, 0.5], [0.6, 0.7, 0.9], 0.7, 3.5)])
    ui = group("Morv姐界面", components=[{"type": "Canvas", "referenceResolution": [1920, 1080], "sortingOrder": 6}], children=[
        group("Morv姐信息", components=[
            {"type": "UiRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 0.5], "anchoredPosition": [0, -220], "sizeDelta": [1400, 60]},
            {"type": "Text", "text": "", "fontSize": 36, "alignment": "MiddleCenter", "color": [0.8, 0.85, 0.95, 1]}]),
        group("Morv姐离开提示", components=[
            {"type": "UiRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 0.5], "anchoredPosition": [0, -280], "sizeDelta": [1400, 60]},
            {"type": "Text", "text": "", "fontSize": 36, "alignment": "MiddleCenter", "color": [0.8, 0.85, 0.95, 1]}]),
    ])
    objects = [root,
               group("Morv姐位置修复", wait, components=[{"type": "NavMeshAgent", "enabled": False, "radius": 0.25, "height": 1.4, "speed": 0}]),
               group("Morv姐待机位置", wait), ui, summoning_place()]
    assets = {}
    write("ghost_girl.json",
          "The ghost girl: a pale girl with a lantern whose head (named Morv姐头部) carries the collider the stare tests; her "
          "waiting place and the placement helper on the navigation surface; the summoning place where the teddy bear "
          "raises her friendly apparition and reveals a key. Written by tools/residents_plan.py.", objects, assets)


def summoning_place():
    at = PLACES["summon"]["at"]
    # The smoke rises with the summoning (an idle emitter would draw on the house's random stream all game).
    smoke = lambda name, pos: group(name, pos, components=[{"type": "ParticleSystem", "playOnAwake": False, "rate": 14, "lifetime": 2.5, "startSpeed": 0.25,
                                                             "startSize": 0.35, "endSize": 0.9, "gravity": -0.05, "coneAngle": 40,
                                                             "radius": 0.5, "startColor": [0.75, 0.8, 0.9, 0.35],
                                                             "endColor": [0.75, 0.8, 0.9, 0]}])
    apparition = group("友好Morv姐", [0, 0, 0.6], rot=[0, 180, 0], active=False, children=girl_figure("友好", alpha=0))
    return group("召唤法阵", at, scale=[SIZE["summon"]] * 3, children=[
        group("召唤触发", [0, 0.5, 0], components=[
            {"type": "BoxCollider", "isTrigger": True, "size": [1.6, 1.0, 1.6]},
            {"type": "泰迪熊召唤Morv姐", "光球": "/召唤法阵/光球", "Morv姐": "/召唤法阵/友好Morv姐",
             "Morv姐身子": "/召唤法阵/友好Morv姐/友好裙子", "Morv姐头发": "/召唤法阵/友好Morv姐/头/友好头发",
             "Morv姐透明度": [0.82, 0.82, 0.8, 0], "Morv姐头发透明度": [0.02, 0.02, 0.025, 0], "烟雾": "/召唤法阵/烟雾",
             "烟雾2": "/召唤法阵/烟雾2", "敌人Morv姐": "/Morv姐", "Morv姐离开提示": "/Morv姐界面/Morv姐离开提示",
             "钥匙": "/召唤法阵/钥匙", "透明度": 0}]),
        group("光球", [0, 1.3, 0], active=False, children=[
            part("球", "sphere", [0, 0, 0], [0.25, 0.25, 0.25], mat([0.9, 0.9, 1], 0.5, emission=[1.5, 1.5, 1.8])),
            light("球光", [0, 0, 0], [0.8, 0.85, 1.0], 1.6, 5)]),
        smoke("烟雾", [0.5, 0.05, 0.2]), smoke("烟雾2", [-0.5, 0.05, -0.2]),
        apparition,
        group("钥匙", [0, 0.06, 0], active=False, children=[
            part("钥匙柄", "cylinder", [0, 0.02, 0], [0.06, 0.01, 0.06], mat([0.75, 0.62, 0.25], 0.7, "metal", emission=[0.2, 0.15, 0.04])),
            part("钥匙杆", "box", [0, 0.02, 0.08], [0.015, 0.012, 0.12], mat([0.75, 0.62, 0.25], 0.7, "metal", emission=[0.2, 0.15, 0.04]))]),
        light("法阵光", [0, 1.0, 0], [0.7, 0.15, 0.15], 0.5, 3),
    ])


# --- the skeleton --------------------------------------------------------------------------------

BONE = mat([0.78, 0.74, 0.62], 0.35)
BONE_DARK = mat([0.45, 0.4, 0.32], 0.3)
SOCKET = mat([0.02, 0.03, 0.02], 0.1, emission=[0.1, 0.45, 0.12])
GRANNY_CLOTH = mat([0.16, 0.13, 0.17], 0.15, "fabric")
GRANNY_SKIN = mat([0.62, 0.52, 0.45], 0.15)
GRANDPA_SHIRT = mat([0.28, 0.3, 0.26], 0.15, "fabric")
GRANDPA_TROUSERS = mat([0.12, 0.11, 0.1], 0.15, "fabric")
WOOD = mat([0.35, 0.22, 0.12], 0.3, "wood")
GUN = mat([0.1, 0.1, 0.11], 0.6, "metal")


def skeleton_model():
    ribs = [part("肋骨%d" % i, "cylinder", [0, 1.12 - 0.07 * i, 0.0], [0.3 - 0.015 * i, 0.012, 0.2], BONE) for i in range(5)]
    limb = lambda name, pos, length, rot=None, kids=None: group(name, pos, rot=rot, children=[
        part("骨", "capsule", [0, -length / 2, 0], [0.05, length / 2, 0.05], BONE)] + (kids or []))
    return group("骷髅", [0, 0, 0], components=[
        {"type": "Animator", "clips": ["骷髅站立", "骷髅走路"], "defaultClip": "骷髅站立", "parameters": [{"name": "Speed", "value": 0}],
         "states": [{"name": "move", "blendParameter": "Speed", "blend": [{"clip": "骷髅站立", "at": 0}, {"clip": "骷髅走路", "at": 1}]}]}],
        children=[
            part("脊椎", "cylinder", [0, 1.05, -0.06], [0.05, 0.32, 0.05], BONE_DARK),
            part("骨盆", "box", [0, 0.82, -0.04], [0.3, 0.1, 0.16], BONE),
            part("锁骨", "capsule", [0, 1.33, 0], [0.04, 0.2, 0.04], BONE, rot=[0, 0, 90]),
        ] + ribs + [
            group("头骨", [0, 1.55, 0], children=[
                part("颅", "sphere", [0, 0, 0], [0.22, 0.24, 0.24], BONE),
                part("颌", "box", [0, -0.11, 0.04], [0.14, 0.06, 0.14], BONE),
                part("左眼窝", "sphere", [-0.05, 0.01, 0.1], [0.06, 0.06, 0.04], SOCKET),
                part("右眼窝", "sphere", [0.05, 0.01, 0.1], [0.06, 0.06, 0.04], SOCKET),
                part("牙", "box", [0, -0.08, 0.1], [0.1, 0.025, 0.02], mat([0.9, 0.88, 0.8], 0.4))]),
            limb("左臂", [-0.22, 1.33, 0], 0.62, rot=[0, 0, 8]),
            limb("右臂", [0.22, 1.33, 0], 0.62, rot=[0, 0, -8]),
            limb("左腿", [-0.1, 0.8, 0], 0.8),
            limb("右腿", [0.1, 0.8, 0], 0.8),
            light("磷光", [0, 1.6, 0.3], [0.4, 1.0, 0.45], 0.5, 3),
        ])


def lookalike_granny():
    return group("奶奶", [0, 0, 0], active=False, components=[{"type": "Animation", "clips": owned("骷髅奶奶", ["idle", "Walk", "Look"]), "defaultClip": "idle"}], children=[
        part("裙子", "cylinder", [0, 0.45, 0], [0.5, 0.45, 0.44], GRANNY_CLOTH),
        part("躯干", "capsule", [0, 1.05, -0.02], [0.38, 0.28, 0.3], GRANNY_CLOTH, rot=[8, 0, 0]),
        part("驼背", "sphere", [0, 1.25, -0.09], [0.34, 0.22, 0.22], GRANNY_CLOTH),
        group("左臂", [-0.25, 1.28, 0], rot=[0, 0, 6], children=[part("臂", "capsule", [0, -0.28, 0.02], [0.08, 0.28, 0.08], GRANNY_CLOTH)]),
        group("右臂", [0.25, 1.28, 0], rot=[0, 0, -6], children=[
            part("臂", "capsule", [0, -0.28, 0.02], [0.08, 0.28, 0.08], GRANNY_CLOTH),
            group("棍子", [0, -0.6, 0.08], active=False, children=[part("杖身", "cylinder", [0, -0.15, 0.05], [0.04, 0.5, 0.04], WOOD)]),
            group("扫帚", [0, -0.6, 0.08], active=False, children=[
                part("帚柄", "cylinder", [0, 0.05, 0.05], [0.035, 0.6, 0.035], WOOD),
                part("帚头", "cylinder", [0, -0.62, 0.05], [0.16, 0.12, 0.16], mat([0.55, 0.45, 0.2], 0.1, "fabric"))])]),
        group("头", [0, 1.52, 0.02], components=[{"type": "LookAtConstraint", "weight": 0}], children=[
            part("脸", "sphere", [0, 0, 0], [0.24, 0.27, 0.25], GRANNY_SKIN),
            part("头发", "sphere", [0, 0.05, -0.03], [0.26, 0.25, 0.26], mat([0.6, 0.6, 0.62], 0.1, "fabric")),
            part("左眼", "sphere", [-0.05, 0.02, 0.115], [0.04, 0.035, 0.02], SOCKET),
            part("右眼", "sphere", [0.05, 0.02, 0.115], [0.04, 0.035, 0.02], SOCKET)]),
        eye_camera("眼", [0, 1.55, 0.14]),
        group("身体碰撞", [0, 0.85, 0], tag="伪装奶奶", layer=13, components=[{"type": "CapsuleCollider", "radius": 0.3, "height": 1.7, "navStatic": False}]),
    ])


def lookalike_grandpa():
    return group("爷爷", [0, 0, 0], active=False, components=[{"type": "Animation", "clips": owned("骷髅爷爷", ["idle", "walk", "Look"]), "defaultClip": "idle"}], children=[
        part("裤子", "capsule", [0, 0.5, 0], [0.36, 0.5, 0.26], GRANDPA_TROUSERS),
        part("上衣", "capsule", [0, 1.2, 0], [0.44, 0.36, 0.3], GRANDPA_SHIRT),
        group("左臂", [-0.28, 1.45, 0], rot=[0, 0, 6], children=[part("臂", "capsule", [0, -0.32, 0], [0.09, 0.32, 0.09], GRANDPA_SHIRT)]),
        group("右臂", [0.28, 1.45, 0], rot=[0, 0, -6], children=[
            part("臂", "capsule", [0, -0.32, 0], [0.09, 0.32, 0.09], GRANDPA_SHIRT),
            group("猎枪", [0, -0.6, 0.2], active=False, children=[
                part("枪管", "cylinder", [0, 0, 0.3], [0.04, 0.4, 0.04], GUN, rot=[90, 0, 0]),
                part("枪托", "box", [0, -0.03, -0.15], [0.06, 0.1, 0.3], WOOD)]),
            group("拐杖", [0, -0.62, 0.06], active=False, children=[part("杖", "cylinder", [0, -0.2, 0], [0.035, 0.45, 0.035], WOOD)])]),
        group("头", [0, 1.75, 0.02], components=[{"type": "LookAtConstraint", "weight": 0}], children=[
            part("脸", "sphere", [0, 0, 0], [0.26, 0.29, 0.27], GRANNY_SKIN),
            part("胡子", "box", [0, -0.1, 0.1], [0.2, 0.1, 0.06], mat([0.75, 0.75, 0.75], 0.1, "fabric")),
            part("左眼", "sphere", [-0.055, 0.03, 0.125], [0.04, 0.035, 0.02], SOCKET),
            part("右眼", "sphere", [0.055, 0.03, 0.125], [0.04, 0.035, 0.02], SOCKET)]),
        eye_camera("眼", [0, 1.8, 0.15]),
        group("身体碰撞", [0, 0.95, 0], tag="伪装爷爷", layer=13, components=[{"type": "CapsuleCollider", "radius": 0.32, "height": 1.9, "navStatic": False}]),
    ])


def skeleton():
    p = PLACES["skeleton"]
    root = group("骷髅", p["at"], tag="骷髅", layer=7, scale=[SIZE["skeleton"]] * 3, components=[
        {"type": "NavMeshAgent", "speed": 2.3, "angularSpeed": 360, "acceleration": 12, "radius": 0.3, "height": 1.7},
        {"type": "骷髅AI", "enabled": False, "巡逻点": ["/骷髅点/%d" % i for i in range(len(p["patrol"]))],
         "骷髅": "/骷髅/骷髅", "奶奶": "/骷髅/奶奶", "爷爷": "/骷髅/爷爷", "奶奶头部": "/骷髅/奶奶/头", "爷爷头部": "/骷髅/爷爷/头",
         "摄像机": "/骷髅/眼", "奶奶摄像机": "/骷髅/奶奶/眼", "爷爷摄像机": "/骷髅/爷爷/眼",
         "扫帚": "/骷髅/奶奶/右臂/扫帚", "棍子": "/骷髅/奶奶/右臂/棍子", "猎枪": "/骷髅/爷爷/右臂/猎枪", "拐杖": "/骷髅/爷爷/右臂/拐杖",
         "AI组件": "/骷髅", "玩家": PLAYER, "玩家相机": CAMERA, "比例": 0.43, "看门位置": "/骷髅/看门位置", "开门声": "奶奶开门声",
         "奶奶语言": ["奶奶语言1", "奶奶语言2"], "爷爷语言": ["骷髅爷爷语言"], "爷爷追击语言": ["骷髅爷爷发现"],
         "奶奶说话": "/骷髅/奶奶说话", "爷爷说话": "/骷髅/爷爷说话", "伪装烟雾": "/骷髅/伪装烟雾", "伪装声": "/骷髅/伪装声",
         "骷髅毒液": "/骷髅/骷髅毒液", "骷髅声音": "/骷髅/骷髅声音", "毒液屏幕": "/骷髅界面/毒液屏幕", "有毒液": False,
         "发现距离": 300, "追击速度": 4.3},
    ], children=[
        skeleton_model(), lookalike_granny(), lookalike_grandpa(),
        group("骨碰撞", [0, 0.9, 0], layer=13, components=[{"type": "CapsuleCollider", "radius": 0.25, "height": 1.75, "navStatic": False}]),
        eye_camera("眼", [0, 1.56, 0.14]),
        group("看门位置", [0, 1.0, 0.2]),
        audio("奶奶说话"), audio("爷爷说话"), audio("伪装声", "骷髅变身"), audio("骷髅声音", "骷髅喷毒", dist=(2, 25)),
        group("伪装烟雾", [0, 0.9, 0], components=[{"type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 0.6,
                                                     "rate": 0, "burst": 40, "lifetime": 1.4, "startSpeed": 1.2, "startSize": 0.4, "endSize": 1.1,
                                                     "coneAngle": 90, "radius": 0.4, "startColor": [0.5, 0.55, 0.5, 0.6], "endColor": [0.4, 0.45, 0.4, 0]}]),
        group("骷髅毒液", [0, 1.5, 0.2], components=[{"type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 1.2,
                                                      "rate": 60, "lifetime": 0.9, "startSpeed": 4.5, "startSize": 0.12, "endSize": 0.5,
                                                      "coneAngle": 12, "radius": 0.05, "startColor": [0.35, 0.85, 0.2, 0.9], "endColor": [0.25, 0.6, 0.1, 0]}]),
    ])
    points = group("骷髅点", children=[group(str(i), q) for i, q in enumerate(p["patrol"])])
    ui = group("骷髅界面", components=[{"type": "Canvas", "referenceResolution": [1920, 1080], "sortingOrder": 7}], children=[
        group("毒液屏幕", components=[{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                    {"type": "FadePanel", "color": [0.18, 0.42, 0.08, 0]}])])
    bone_walk = [rot_keys("左腿", [(0, [25, 0, 0]), (0.45, [-25, 0, 0]), (0.9, [25, 0, 0])]),
                 rot_keys("右腿", [(0, [-25, 0, 0]), (0.45, [25, 0, 0]), (0.9, [-25, 0, 0])]),
                 rot_keys("左臂", [(0, [-20, 0, 8]), (0.45, [20, 0, 8]), (0.9, [-20, 0, 8])]),
                 rot_keys("右臂", [(0, [20, 0, -8]), (0.45, [-20, 0, -8]), (0.9, [20, 0, -8])]),
                 rot_keys("头骨", [(0, [0, 0, 4]), (0.45, [0, 0, -4]), (0.9, [0, 0, 4])])]
    arms = lambda a: [rot_keys("左臂", [(0, [a, 0, 6]), (0.45, [-a, 0, 6]), (0.9, [a, 0, 6])]),
                      rot_keys("右臂", [(0, [-a, 0, -6]), (0.45, [a, 0, -6]), (0.9, [-a, 0, -6])])]
    idle = clip(3, [rot_keys("头", [(0, [0, 0, 0]), (1.5, [4, 5, 0]), (3, [0, 0, 0])])])
    look = clip(2.4, [rot_keys("头", [(0, [0, 0, 0]), (0.6, [0, -45, 0]), (1.2, [0, 0, 0]), (1.8, [0, 45, 0]), (2.4, [0, 0, 0])])])
    clips = {
        "骷髅站立": clip(2.4, [rot_keys("头骨", [(0, [0, 0, 0]), (1.2, [5, 10, 0]), (2.4, [0, 0, 0])]),
                              rot_keys("", [(0, [0, 0, 0]), (1.2, [0, 0.015, 0]), (2.4, [0, 0, 0])], "position")]),
        "骷髅走路": clip(0.9, bone_walk),
    }
    clips.update(own_clips("骷髅奶奶", {"idle": idle, "Look": look, "Walk": clip(0.9, arms(22) + [rot_keys("", [(0, [0, 0, 0]), (0.225, [0, 0.03, 0]), (0.45, [0, 0, 0]), (0.675, [0, 0.03, 0]), (0.9, [0, 0, 0])], "position")])}))
    clips.update(own_clips("骷髅爷爷", {"idle": idle, "Look": look, "walk": clip(1.0, arms(18) + [rot_keys("", [(0, [0, 0, 0]), (0.25, [0, 0.03, 0]), (0.5, [0, 0, 0]), (0.75, [0, 0.03, 0]), (1.0, [0, 0, 0])], "position")])}))
    assets = {"clip": clips}
    write("skeleton.json",
          "The skeleton: its own bony figure (an animator blending stand and walk by Speed) and the two look-alikes of the "
          "grandmother and the grandfather with their eyes, props and colliders tagged 伪装奶奶 / 伪装爷爷; the disguise "
          "smoke, the poison spray and the green screen it blinds; its patrol points. Written by tools/residents_plan.py.",
          [root, points, ui], assets)


# --- the spider, the crow, the rats ------------------------------------------------------------

def small_spider(prefix=""):
    legs = []
    for i, (z, ang) in enumerate([(0.14, 40), (0.05, 12), (-0.04, -14), (-0.13, -40)]):
        for side in (-1, 1):
            legs.append(group("腿%d%s" % (i, "左" if side < 0 else "右"), [side * 0.12, 0.22, z], rot=[0, side * ang, 0], children=[
                part("股", "capsule", [side * 0.14, 0.08, 0], [0.035, 0.17, 0.035], CHITIN, rot=[0, 0, -side * 55]),
                part("胫", "capsule", [side * 0.33, 0.0, 0], [0.03, 0.19, 0.03], CHITIN, rot=[0, 0, side * 25])]))
    return [
        part("腹", "sphere", [0, 0.3, -0.28], [0.42, 0.34, 0.5], CHITIN_HI),
        part("腹斑", "sphere", [0, 0.44, -0.3], [0.2, 0.12, 0.3], mat([0.5, 0.08, 0.05], 0.5, emission=[0.15, 0.01, 0.0])),
        part("胸", "sphere", [0, 0.24, 0.04], [0.3, 0.2, 0.32], CHITIN),
        part("螯左", "capsule", [-0.05, 0.17, 0.22], [0.025, 0.06, 0.025], CHITIN_HI, rot=[70, 0, 0]),
        part("螯右", "capsule", [0.05, 0.17, 0.22], [0.025, 0.06, 0.025], CHITIN_HI, rot=[70, 0, 0]),
        group("眼", [0, 0.3, 0.18], children=[
            part("眼%d" % k, "sphere", [x, y, 0], [0.035, 0.035, 0.02], RED_EYE) for k, (x, y) in
            enumerate([(-0.04, 0), (0.04, 0), (-0.07, 0.03), (0.07, 0.03)])]),
    ] + legs


def spider():
    p = PLACES["spider"]
    spider_root = group("Spider2Parent", p["nest"], rot=[0, p["yaw"], 0], tag="Spider", layer=13, scale=[SIZE["spider"]] * 3, components=[
        {"type": "BoxCollider", "size": [0.9, 0.5, 0.9], "center": [0, 0.25, -0.05], "navStatic": False},
        {"type": "蜘蛛AI", "摄像机": CAMERA, "肉": p["meat"], "手上的肉": "/手上的物品/手上的肉", "玩家": PLAYER,
         "开始位置": p["home"], "游戏控制": "/游戏控制.2", "动画组件": "/Spider2Parent", "消失动画": "/Spider2Parent/消失",
         "声音播放": "/Spider2Parent", "出来声音": "蜘蛛出来", "咬玩家声音": "蜘蛛咬人", "死亡声音": "蜘蛛死亡",
         "移动速度": 2.6, "转向速度": 7, "相机转向速度": 9},
        {"type": "Animator", "clips": ["蜘蛛待机", "蜘蛛爬", "蜘蛛咬", "蜘蛛死"], "defaultClip": "蜘蛛待机",
         "parameters": [{"name": "walk", "value": 0}, {"name": "attack", "value": 0}, {"name": "die", "value": 0}],
         "states": [{"name": "die", "clip": "蜘蛛死", "conditions": [{"parameter": "die", "test": "true"}]},
                    {"name": "attack", "clip": "蜘蛛咬", "conditions": [{"parameter": "attack", "test": "true"}]},
                    {"name": "walk", "clip": "蜘蛛爬", "conditions": [{"parameter": "walk", "test": "true"}]}]},
        {"type": "AudioSource", "spatialBlend": 1, "minDistance": 1.5, "maxDistance": 20},
    ], children=[group("消失", [0, 0, 0], components=[{"type": "Animation", "clips": ["蜘蛛消失", "蜘蛛::冰冻动画"], "defaultClip": "蜘蛛消失",
                                                              "playAutomatically": False}], children=small_spider()),
                 light("蛛光", [0, 0.8, 0.3], [0.9, 0.3, 0.25], 0.35, 2.5)])
    room = group("蜘蛛房", children=[
        group("玩家进入触发器", p["enter"], layer=2, components=[{"type": "BoxCollider", "isTrigger": True, "size": p["volume"]},
                                                                {"type": "玩家进入触发器", "蜘蛛": "/Spider2Parent"}]),
        group("玩家离开触发器", p["exit"], layer=2, components=[{"type": "BoxCollider", "isTrigger": True, "size": p["volume"]},
                                                                {"type": "玩家离开触发器", "蜘蛛": "/Spider2Parent"}]),
    ])
    legs_walk = []
    for i in range(4):
        for side, ph in (("左", 1 if i % 2 == 0 else -1), ("右", -1 if i % 2 == 0 else 1)):
            legs_walk.append(rot_keys("消失/腿%d%s" % (i, side), [(0, [0, (40 - 26 * i) * (1 if side == "右" else -1), 0]),
                                                                   (0.2, [0, (40 - 26 * i) * (1 if side == "右" else -1) + 14 * ph, 0]),
                                                                   (0.4, [0, (40 - 26 * i) * (1 if side == "右" else -1), 0])]))
    assets = {"clip": {
        "蜘蛛待机": clip(2, [rot_keys("消失", [(0, [0, 0, 0]), (1, [0, 0.015, 0]), (2, [0, 0, 0])], "position")]),
        "蜘蛛爬": clip(0.4, legs_walk),
        "蜘蛛咬": clip(0.5, [rot_keys("消失", [(0, [0, 0, 0]), (0.15, [-25, 0, 0]), (0.3, [10, 0, 0]), (0.5, [0, 0, 0])])]),
        "蜘蛛死": clip(1.0, [rot_keys("消失", [(0, [0, 0, 0]), (1.0, [0, 0, 180])])], wrap="clamp"),
        "蜘蛛消失": clip(2.4, [rot_keys("", [(0, [1, 1, 1]), (2.4, [0.01, 0.01, 0.01])], "scale")], wrap="clamp"),
        "蜘蛛::冰冻动画": clip(0.6, [rot_keys("", [(0, [1, 1, 1]), (0.6, [1.05, 0.95, 1.05])], "scale")], wrap="clamp"),
    }}
    write("spider.json",
          "The spider of the spider room (Spider2Parent, tag Spider): eight legs of primitives, an animator with walk, attack "
          "and die; its nest, its plate (platevind) with the hidden meat, and the room's entrance and exit volumes. "
          "Written by tools/residents_plan.py.", [spider_root, room], assets)


FEATHER = mat([0.07, 0.07, 0.09], 0.6, emission=[0.01, 0.01, 0.02])


def crow_figure(name, pos, rot=None, active=True, tag=None, collider=False, anim=None):
    comps = []
    if anim:
        comps.append({"type": "Animation", "clips": anim, "defaultClip": anim[0].split("::")[-1]})
    if collider:
        comps.append({"type": "BoxCollider", "size": [0.25, 0.25, 0.4], "center": [0, 0.15, 0]})
    return group(name, pos, rot=rot, active=active, tag=tag, components=comps or None, children=[
        part("身", "sphere", [0, 0.15, 0], [0.18, 0.17, 0.3], FEATHER),
        part("头", "sphere", [0, 0.27, 0.13], [0.12, 0.12, 0.13], FEATHER),
        part("喙", "box", [0, 0.26, 0.22], [0.03, 0.03, 0.08], mat([0.15, 0.14, 0.12], 0.5)),
        part("左眼", "sphere", [-0.04, 0.29, 0.18], [0.02, 0.02, 0.015], mat([0.8, 0.7, 0.1], 0.8, emission=[0.6, 0.5, 0.05])),
        part("右眼", "sphere", [0.04, 0.29, 0.18], [0.02, 0.02, 0.015], mat([0.8, 0.7, 0.1], 0.8, emission=[0.6, 0.5, 0.05])),
        part("左翅", "box", [-0.1, 0.16, -0.02], [0.03, 0.12, 0.26], FEATHER, rot=[0, 0, 10]),
        part("右翅", "box", [0.1, 0.16, -0.02], [0.03, 0.12, 0.26], FEATHER, rot=[0, 0, -10]),
        part("尾", "box", [0, 0.12, -0.2], [0.1, 0.02, 0.14], FEATHER, rot=[-15, 0, 0]),
    ])


def crow():
    p = PLACES["crow"]
    cage, bowl = p["cage"], p["bowl"]
    rel = [(b - c) / SIZE["crow"] for b, c in zip(bowl, cage)]  # inside the scaled cage
    h = p["root"]
    # The cage, its door and collider, the bowl, the seed and the feathers are the house's; the
    # birds and their flight are ours.
    root = group("乌鸦", cage, scale=[SIZE["crow"]] * 3, components=[
        {"type": "乌鸦AI", "笼子里的乌鸦": "/乌鸦/笼子里的乌鸦", "乌鸦识别碰撞器": h + "/乌鸦识别碰撞器", "乌鸦笼子门": h + "/乌鸦笼子门座/乌鸦笼子门",
         "飞行": "/乌鸦/飞行", "飞向碗乌鸦": "/乌鸦/飞行/飞向碗乌鸦", "吃食的乌鸦": "/乌鸦/飞行/吃食的乌鸦", "飞回来乌鸦": "/乌鸦/飞行/飞回来乌鸦",
         "饲料": h + "/倒出来的饲料", "饲料碗": h + "/饲料碗", "饲料羽毛": h + "/饲料羽毛", "笼子羽毛": h + "/笼子羽毛"},
        {"type": "AudioSource", "spatialBlend": 1, "clip": "乌鸦叫"}], children=[
        crow_figure("笼子里的乌鸦", [0, 0.05, 0], anim=["乌鸦::CrowIdle", "乌鸦::CrowEat 1"]),
        group("飞行", [0, 0, 0], active=False, components=[{"type": "Animation", "clips": ["乌鸦::FlyEat", "乌鸦::CrowFlyBack"]}], children=[
            crow_figure("飞向碗乌鸦", [rel[0] / 2, 0.8, rel[2] / 2], rot=[0, -135, 0], active=False),
            crow_figure("吃食的乌鸦", [rel[0], 0.05, rel[2]], rot=[20, -135, 0], active=False, tag="croweat", collider=True),
            crow_figure("飞回来乌鸦", [rel[0] / 2, 0.8, rel[2] / 2], rot=[0, 45, 0], active=False)]),
        light("笼光", [0, 1.2, 0.5], [0.75, 0.7, 0.6], 0.9, 3),
    ])
    wing = lambda t: rot_keys("身", [(0, [0, 0, 0]), (t / 2, [0, 0, 0]), (t, [0, 0, 0])])
    assets = {"clip": {
        "乌鸦::CrowIdle": clip(2, [rot_keys("头", [(0, [0, 0, 0]), (0.6, [0, 25, 0]), (1.2, [0, -20, 0]), (2, [0, 0, 0])])]),
        "乌鸦::CrowEat 1": clip(0.6, [rot_keys("头", [(0, [0, 0, 0]), (0.3, [40, 0, 0]), (0.6, [0, 0, 0])])]),
        "乌鸦::FlyEat": clip(1, [rot_keys("飞向碗乌鸦/左翅", [(0, [0, 0, 10]), (0.12, [0, 0, 70]), (0.25, [0, 0, 10])]),
                           rot_keys("飞向碗乌鸦/右翅", [(0, [0, 0, -10]), (0.12, [0, 0, -70]), (0.25, [0, 0, -10])]),
                           rot_keys("吃食的乌鸦/头", [(0, [0, 0, 0]), (0.5, [45, 0, 0]), (1, [0, 0, 0])])]),
        "乌鸦::CrowFlyBack": clip(1, [rot_keys("飞回来乌鸦/左翅", [(0, [0, 0, 10]), (0.12, [0, 0, 70]), (0.25, [0, 0, 10])]),
                                rot_keys("飞回来乌鸦/右翅", [(0, [0, 0, -10]), (0.12, [0, 0, -70]), (0.25, [0, 0, -10])])]),
    }}
    del wing
    write("crow.json",
          "The crow in its cage: the caged crow, its cage door (burdoor) and the interaction collider (crowbur), the flight rig "
          "with the three crows of the feeding trip (the eating one tagged croweat), the bowl (birdseedplate) with the poured "
          "seed, and the feathers a shot leaves. Written by tools/residents_plan.py.", [root], assets)


def rat(name, pos, patrol):
    fur = mat([0.3, 0.26, 0.22], 0.15, "fabric")
    return group(name, pos, scale=[SIZE["rat"]] * 3, components=[
        {"type": "NavMeshAgent", "speed": 7, "angularSpeed": 720, "acceleration": 30, "radius": 0.12, "height": 0.2},
        {"type": "AudioSource", "spatialBlend": 1, "clip": "老鼠吱吱", "minDistance": 1, "maxDistance": 15},
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.35, "center": [0, 0.15, 0], "navStatic": False},
        {"type": "老鼠AI", "巡逻点": patrol, "噪声": "/奶奶模板/噪声"}], children=[
        group("rat_02", [0, 0, 0], components=[
            {"type": "Animator", "clips": ["老鼠待机", "老鼠跑"], "defaultClip": "老鼠待机", "parameters": [{"name": "run", "value": 0}],
             "states": [{"name": "run", "clip": "老鼠跑", "conditions": [{"parameter": "run", "test": "true"}]}]}], children=[
            part("身", "sphere", [0, 0.08, 0], [0.14, 0.12, 0.26], fur),
            part("头", "sphere", [0, 0.09, 0.14], [0.09, 0.08, 0.12], fur),
            part("左耳", "sphere", [-0.035, 0.14, 0.12], [0.04, 0.04, 0.01], mat([0.75, 0.5, 0.5], 0.2)),
            part("右耳", "sphere", [0.035, 0.14, 0.12], [0.04, 0.04, 0.01], mat([0.75, 0.5, 0.5], 0.2)),
            part("左眼", "sphere", [-0.03, 0.11, 0.19], [0.015, 0.015, 0.01], mat([0.8, 0.1, 0.1], 0.8, emission=[0.6, 0.05, 0.05])),
            part("右眼", "sphere", [0.03, 0.11, 0.19], [0.015, 0.015, 0.01], mat([0.8, 0.1, 0.1], 0.8, emission=[0.6, 0.05, 0.05])),
            part("尾巴", "capsule", [0, 0.04, -0.26], [0.012, 0.14, 0.012], mat([0.7, 0.5, 0.48], 0.2), rot=[80, 0, 0])])])


def rats():
    p = PLACES["rats"]
    patrol = ["/老鼠点/%d" % i for i in range(len(p["points"]))]
    group_ = group("老鼠", children=[rat("老鼠%d" % i, q, patrol) for i, q in enumerate(p["rats"])])
    points = group("老鼠点", children=[group(str(i), q) for i, q in enumerate(p["points"])])
    c = PLACES["cauldron"]["at"]
    ghost_mat = mat([0.6, 0.75, 0.7, 0.55], 0.2, emission=[0.15, 0.3, 0.25], transparent=True)
    cauldron_ghost = group("鬼魂", [0, 0.5, 0], active=False, components=[{"type": "Animation", "clips": ["鬼魂出现", "游荡"], "defaultClip": "鬼魂出现"}], children=[
        part("魂身", "capsule", [0, 0.3, 0], [0.35, 0.45, 0.3], ghost_mat),
        part("魂头", "sphere", [0, 0.95, 0], [0.3, 0.32, 0.3], ghost_mat),
        part("魂左眼", "sphere", [-0.06, 0.98, 0.13], [0.06, 0.07, 0.03], HOLLOW),
        part("魂右眼", "sphere", [0.06, 0.98, 0.13], [0.06, 0.07, 0.03], HOLLOW),
        light("魂光", [0, 0.8, 0], [0.5, 0.9, 0.75], 0.8, 4)])
    # The pot is the house's; ours are the volume that takes the rat, the ghost and the smoke.
    cauldron = group("坩埚", c, scale=[SIZE["cauldron"]] * 3, children=[
        group("坩埚老鼠识别", [0, 0, 0], components=[{"type": "BoxCollider", "isTrigger": True, "size": [0.9, 0.45, 0.9]},
                                                   {"type": "坩埚老鼠识别", "鬼魂": "/坩埚/鬼魂", "烟雾": "/坩埚/烟雾"}]),
        cauldron_ghost,
        group("烟雾", [0, 0.1, 0], active=False, components=[{"type": "ParticleSystem", "rate": 12, "lifetime": 3, "startSpeed": 0.4,
                                                             "startSize": 0.3, "endSize": 1.0, "coneAngle": 20, "radius": 0.3,
                                                             "startColor": [0.4, 0.7, 0.4, 0.4], "endColor": [0.3, 0.5, 0.3, 0]}]),
        light("锅光", [0, 0.6, 0], [0.3, 0.8, 0.35], 0.5, 3),
    ])
    assets = {"clip": {
        "老鼠待机": clip(1.2, [rot_keys("头", [(0, [0, 0, 0]), (0.6, [-10, 15, 0]), (1.2, [0, 0, 0])])]),
        "老鼠跑": clip(0.25, [rot_keys("", [(0, [0, 0, 0]), (0.125, [0, 0.03, 0]), (0.25, [0, 0, 0])], "position"),
                              rot_keys("尾巴", [(0, [80, -20, 0]), (0.125, [80, 20, 0]), (0.25, [80, -20, 0])])]),
        "鬼魂出现": clip(2, [rot_keys("", [(0, [0.1, 0.1, 0.1]), (2, [1, 1, 1])], "scale")], wrap="clamp"),
        "游荡": clip(4, [rot_keys("", [(0, [0, 0, 0]), (1, [0.4, 0.2, 0.3]), (2, [0, 0.35, 0.5]), (3, [-0.4, 0.2, 0.2]), (4, [0, 0, 0])], "position")]),
    }}
    write("rats.json",
          "The rats (group 老鼠): small furry runners on the navigation mesh with a bite volume and a squeak; their patrol "
          "points; the cauldron that raises a ghost from a dead rat. Written by tools/residents_plan.py.",
          [group_, points, cauldron], assets)


if __name__ == "__main__":
    spider_mother()
    ghost_girl()
    skeleton()
    spider()
    crow()
    rats()
