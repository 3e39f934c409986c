#!/usr/bin/env python3
"""Generates the house's geometry (floors, walls with door and window openings, ceilings, stairs,
furniture) as scene files under assets/scenes/house/. The plan below is the one source of truth
for the layout; docs/house.md describes it for people. Run: python3 tools/house_plan.py

The plan is drawn in plan metres, the sizes of an ordinary house; the files are written in the
player's units, every length multiplied by SCALE. The player's capsule is 2.45 high and it checks
2.5 above its camera (at 2.39) before standing up, so a storey must leave more than 4.9 clear
under the ceiling: 3.2 plan metres × 1.7 = 5.44 floor to floor, 5.1 clear. Walking at 6 a second,
an 8-metre room (13.6 units) takes over two seconds to cross."""
import json
import os

import furniture_models

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "scenes", "house")

SCALE = 1.7         # player units per plan metre (see above); everything below is in plan metres
STOREY = 3.2        # floor to floor
SLAB = 0.2          # floor thickness
WALL = 0.16         # wall thickness
DOOR_W, DOOR_H = 1.0, 2.1
WIN_SILL, WIN_TOP = 0.9, 2.1

MAT = {
    "wood_floor": {"color": [0.32, 0.2, 0.11, 1], "surface": "wood", "glossiness": 0.35},
    "dark_wood": {"color": [0.2, 0.12, 0.07, 1], "surface": "wood", "glossiness": 0.3},
    "wallpaper": {"color": [0.42, 0.36, 0.27, 1], "surface": "wallpaper", "glossiness": 0.1},
    "green_paper": {"color": [0.25, 0.32, 0.24, 1], "surface": "wallpaper", "glossiness": 0.1},
    "plaster": {"color": [0.55, 0.53, 0.48, 1], "surface": "plaster", "glossiness": 0.05},
    "tiles": {"color": [0.6, 0.6, 0.55, 1], "surface": "tiles", "glossiness": 0.6},
    "stone": {"color": [0.3, 0.3, 0.29, 1], "surface": "stone", "glossiness": 0.1},
    "metal": {"color": [0.4, 0.4, 0.42, 1], "surface": "metal", "metallic": 0.8, "glossiness": 0.5},
    "fabric": {"color": [0.35, 0.1, 0.1, 1], "surface": "fabric", "glossiness": 0.0},
    "linen": {"color": [0.6, 0.57, 0.5, 1], "surface": "fabric", "glossiness": 0.0},
    "grass": {"color": [0.12, 0.16, 0.08, 1], "surface": "grass", "glossiness": 0.0},
}


def box(name, centre, size, mat, tag="Untagged", collide=True, nav=True, rot=None, mesh="box", extra=None, layer=0):
    comps = [{"type": "MeshRenderer", "mesh": mesh, "material": MAT[mat]}]
    if collide:
        c = {"type": "BoxCollider"} if mesh == "box" else {"type": "MeshCollider", "mesh": mesh}
        if not nav:
            c["navStatic"] = False
        comps.append(c)
    o = {"name": name, "tag": tag, "position": [round(v, 4) for v in centre], "scale": [round(v, 4) for v in size],
         "components": comps}
    if layer:
        o["layer"] = layer
    if rot:
        o["rotation"] = rot
    if extra:
        o["components"] += extra
    return furniture_models.dress(o, SCALE)


def rect_minus(r, holes):
    """Splits rectangle r = (x0, z0, x1, z1) into rectangles that avoid the holes."""
    xs = sorted({r[0], r[2]} | {h[i] for h in holes for i in (0, 2) if r[0] < h[i] < r[2]})
    zs = sorted({r[1], r[3]} | {h[i] for h in holes for i in (1, 3) if r[1] < h[i] < r[3]})
    out = []
    for i in range(len(xs) - 1):
        for j in range(len(zs) - 1):
            cx, cz = (xs[i] + xs[i + 1]) / 2, (zs[j] + zs[j + 1]) / 2
            if any(h[0] <= cx <= h[2] and h[1] <= cz <= h[3] for h in holes):
                continue
            out.append((xs[i], zs[j], xs[i + 1], zs[j + 1]))
    # Merge strips along z to keep the object count down.
    merged = True
    while merged:
        merged = False
        for a in out:
            for b in out:
                if a is not b and a[0] == b[0] and a[2] == b[2] and a[3] == b[1]:
                    out.remove(a); out.remove(b); out.append((a[0], a[1], a[2], b[3])); merged = True
                    break
            if merged:
                break
    return out


def slab(name, y, r, holes, mat, tag="golv"):
    parts = []
    for k, q in enumerate(rect_minus(r, holes)):
        parts.append(box(f"{name}{k}", [(q[0] + q[2]) / 2, y - SLAB / 2, (q[1] + q[3]) / 2],
                         [q[2] - q[0], SLAB, q[3] - q[1]], mat, tag))
    return parts


def wall(name, y, a, b, mat, openings=(), height=STOREY - SLAB):
    """A straight wall from a to b (x, z) with openings [(t, kind)] at distance t along it."""
    (x0, z0), (x1, z1) = a, b
    length = abs(x1 - x0) + abs(z1 - z0)
    along_x = z0 == z1
    parts = []
    cuts = []
    for t, kind in openings:
        w = DOOR_W + 0.1 if kind == "door" else 1.2
        lo, hi = (0, DOOR_H) if kind == "door" else (WIN_SILL, WIN_TOP)
        cuts.append((t - w / 2, t + w / 2, lo, hi))
    cuts.sort()

    def piece(k, s0, s1, y0, y1):
        if s1 - s0 < 1e-3 or y1 - y0 < 1e-3:
            return
        mid = (s0 + s1) / 2
        cx = (x0 + (mid if x1 > x0 else -mid)) if along_x else x0
        cz = z0 if along_x else (z0 + (mid if z1 > z0 else -mid))
        size = [s1 - s0, y1 - y0, WALL] if along_x else [WALL, y1 - y0, s1 - s0]
        parts.append(box(f"{name}_{k}", [cx, y + (y0 + y1) / 2, cz], size, mat))

    s = 0.0
    k = 0
    for c0, c1, lo, hi in cuts:
        piece(k, s, c0, 0, height); k += 1
        piece(k, c0, c1, 0, lo); k += 1
        piece(k, c0, c1, hi, height); k += 1
        s = c1
    piece(k, s, length, 0, height)
    return parts


def door(name, y, a, b, t, swing=1, tag=None, at=None, size=(DOOR_W - 0.04, DOOR_H - 0.02, 0.05), side=1,
         motion="hinge", clips=None, open_tag=None, closed_tag=None, locked_tag=None, locked=False, carve=True,
         mat="dark_wood", close_clip=True):
    """A door, drawer or cabinet door. Room doors hang in a wall opening (a, b, t); furniture doors
    give `at` = (x, y, z, yaw) of their frame, whose +z points out of the furniture. The moving
    part is the object named `name`, under a fixed frame "<name>框": it carries the tag that tells
    its state, its collider, clips (rotation about the hinge, or a slide for drawers), its own
    sound source, the door state component and, for room doors, a carving obstacle.
    `tag` is the starting tag (its family's Closed, Open or Locked value); None gives a plain
    panel that nothing works (the front door, whose locks belong to the escape)."""
    if at is None:
        (x0, z0), (x1, z1) = a, b
        along_x = z0 == z1
        hinge_s = t - DOOR_W / 2
        if along_x:
            hx, hz = (x0 + hinge_s if x1 > x0 else x0 - hinge_s), z0
            yaw = 0 if x1 > x0 else 180
        else:
            hx, hz = x0, (z0 + hinge_s if z1 > z0 else z0 - hinge_s)
            yaw = -90 if z1 > z0 else 90
        at = (hx, y, hz, yaw)
    fx, fy, fz, fyaw = at
    w, h, d = size
    if tag is None:
        panel = box("门板", [DOOR_W / 2, DOOR_H / 2, 0], [w, h, d], mat, nav=False)
        knob = box("门把手", [DOOR_W - 0.12, 1.0, 0.05], [0.06, 0.06, 0.08], "metal", collide=False)
        return {"name": name, "position": [fx, fy, fz], "rotation": [0, fyaw, 0], "children": [panel, knob]}

    family = next(tag[:-len(k)] for k in ("Closed", "closed", "Open", "open", "Locked") if tag.endswith(k)) \
        if tag != "gallerhole" else "gallerhole"
    lower = tag[len(family):] in ("closed", "open")
    open_tag = open_tag or (family + ("open" if lower else "Open"))
    closed_tag = closed_tag or (family + ("closed" if lower else "Closed"))
    locked_tag = locked_tag or (family + "Locked")
    starts_open = tag == open_tag
    if motion == "drawer":
        clips = clips or ("DrawerOpen", "DrawerClose", "DrawerRattle")
        centre = [0, h / 2, d / 2 + 0.005]
        rest = {"position": [0, 0, 0.3] if starts_open else [0, 0, 0]}
        knob_at = [0, h / 2, d + 0.02]
    else:
        angle = -90 * side * swing
        clips = clips or (f"Hinge{'L' if side * swing > 0 else 'R'}Open", f"Hinge{'L' if side * swing > 0 else 'R'}Close",
                          "HingeRattle")
        centre = [side * w / 2, h / 2, d / 2 + 0.005]
        rest = {"rotation": [0, angle, 0]} if starts_open else {}
        knob_at = [side * (w - 0.1), min(1.0, h / 2), d + 0.02]
    state = {"type": "门状态刷新", "开门标签": open_tag, "关门标签": closed_tag, "锁门标签": locked_tag,
             "开门动画": clips[0], "关门动画": clips[1] if close_clip else "", "锁门动画": clips[2],
             "开门": "door_creak", "关门": "door_slam", "上锁的门": "door_locked_rattle",
             "开门刷新数字": 0, "关门刷新数字": 0, "这是上锁的门": locked}
    comps = [{"type": "BoxCollider", "center": centre, "size": [w, h, d], "navStatic": False},
             {"type": "Animation", "clips": list(clips), "playAutomatically": False},
             {"type": "AudioSource", "spatialBlend": 1, "minDistance": 1, "maxDistance": 25},
             state]
    if carve:
        comps.append({"type": "NavMeshObstacle", "center": centre, "size": [w, h, 0.12], "carving": False})
    leaf = {"name": name, "tag": tag, "components": comps, "children": [
        box("板", centre, [w, h, d], mat, collide=False),
        box("把手", knob_at, [0.05, 0.05, 0.05], "metal", collide=False)]} | rest
    # The clips live in doors.json; every frame includes it, so each storey file loads on its own.
    return {"name": name + "框", "position": [round(fx, 4), fy, round(fz, 4)], "rotation": [0, fyaw, 0],
            "children": [{"include": "scenes/house/doors.json"}, leaf]}


def turn(length, a, b, wrap="once", prop="rotation", path=None):
    curve = {"property": prop, "keys": [[0, a], [length, b]]}
    if path:
        curve["path"] = path
    return {"length": length, "wrap": wrap, "curves": [curve]}


def door_clips():
    """The clips every door frame includes: rotation about the hinge (L opens to -90, R to +90), the
    drawer slide, the rattles, and the sauna's door, plank and switch."""
    z = [0, 0, 0]
    return {
        "HingeLOpen": turn(0.5, z, [0, -90, 0]), "HingeLClose": turn(0.5, [0, -90, 0], z),
        "HingeROpen": turn(0.5, z, [0, 90, 0]), "HingeRClose": turn(0.5, [0, 90, 0], z),
        "SmallDoorOpen": turn(0.5, z, [0, -90, 0]), "SmallDoorClose": turn(0.5, [0, -90, 0], z),
        "HingeRattle": {"length": 0.45, "wrap": "once", "curves": [{"property": "rotation", "keys": [
            [0, z], [0.08, [0, -2.5, 0]], [0.16, [0, 0.5, 0]], [0.26, [0, -2, 0]], [0.36, [0, 0.3, 0]], [0.45, z]]}]},
        "DrawerOpen": turn(0.45, z, [0, 0, 0.3], prop="position"),
        "DrawerClose": turn(0.45, [0, 0, 0.3], z, prop="position"),
        "DrawerRattle": {"length": 0.3, "wrap": "once", "curves": [{"property": "position", "keys": [
            [0, z], [0.1, [0, 0, 0.02]], [0.2, z], [0.3, [0, 0, 0.01]]]}]},
        # The sauna door swings out into the basement; broken, it falls out flat.
        "InnerdoorOpen": turn(0.6, z, [0, -90, 0]), "InnerdoorClose": turn(0.6, [0, -90, 0], z),
        "损坏": {"length": 0.6, "wrap": "clamp", "curves": [
            {"property": "rotation", "keys": [[0, z], [0.15, [8, -4, 0]], [0.6, [86, -12, 3]]]},
            {"property": "position", "keys": [[0, z], [0.6, [0.1, 0.05, 0.25]]]}]},
        # The plank turns about its east end: up stands it by the door, down lays it across.
        "BastuBomUpp": turn(0.5, z, [0, 0, -90]), "BastuBomNer": turn(0.5, [0, 0, -90], z),
        "BastuSpakOn": turn(0.25, [35, 0, 0], [-35, 0, 0], path="拨杆"),
        "BastuSpakOff": turn(0.25, [-35, 0, 0], [35, 0, 0], path="拨杆"),
    }


def stairs(name, centre, width, rise, run, yaw, mat="dark_wood", tag="golv"):
    steps = max(2, round(rise * SCALE / 0.2))   # steps a fifth of a unit high, under the capsule's step
    return box(name, centre, [width, rise, run], mat, tag, mesh="stairs", rot=[0, yaw, 0]) | {"components": [
                   {"type": "MeshRenderer", "mesh": "stairs", "steps": steps, "material": MAT[mat]},
                   {"type": "MeshCollider", "mesh": "stairs", "steps": steps}]}


def lamp(name, pos, colour=(1.0, 0.72, 0.45), intensity=0.6, rng=6.0):
    return {"name": name, "position": list(pos), "components": [
        {"type": "Light", "lightType": "point", "color": [*colour, 1], "intensity": intensity, "range": rng}],
        "children": [box("灯泡", [0, 0, 0], [0.12, 0.12, 0.12], "plaster", collide=False)]}


# ---------------------------------------------------------------------------------------------
# The plan. x runs west to east (0..20), z south to north (0..14); the front door is on the south.
W, D = 20.0, 14.0
G, U, B = 0.0, STOREY, -STOREY   # floor levels: ground, upper, basement

UP_STAIRS = (10.4, 8.2, 12.0, 12.8)      # hall, rising north to the upper floor
DOWN_STAIRS = (8.0, 8.2, 9.6, 12.8)      # hall, falling north to the basement


def ground_floor():
    objs = []
    objs += slab("1楼地板", G, (0, 0, W, D), [DOWN_STAIRS], "wood_floor")
    # Kitchen floor reads as tiles: an inlay on top of the boards.
    objs.append(box("厨房地砖", [4, G + 0.005, 3.5], [7.8, 0.01, 6.8], "tiles", "golv", collide=False))
    # Outer walls.
    objs += wall("南墙", G, (0, 0), (W, 0), "wallpaper", [(10.0, "door"), (3.0, "window"), (16.0, "window")])
    objs += wall("北墙", G, (0, D), (W, D), "wallpaper", [(4.0, "window"), (16.0, "window")])
    objs += wall("西墙", G, (0, 0), (0, D), "wallpaper", [(3.5, "window"), (10.5, "window")])
    objs += wall("东墙", G, (W, 0), (W, D), "wallpaper", [(3.5, "window"), (10.5, "window")])
    # Inner walls: the hall runs north-south between x = 8 and x = 12.
    objs += wall("厨房东墙", G, (8, 0), (8, 7), "green_paper", [(4.5, "door")])
    objs += wall("客厅东墙", G, (8, 7), (8, D), "green_paper", [(0.8, "door")])
    objs += wall("书房西墙", G, (12, 0), (12, 7), "green_paper", [(4.5, "door")])
    objs += wall("卧室西墙", G, (12, 7), (12, D), "green_paper", [(0.8, "door")])
    objs += wall("厨房北墙", G, (0, 7), (8, 7), "wallpaper", [(6.5, "door")])
    objs += wall("书房北墙", G, (12, 7), (W, 7), "wallpaper")
    # Doors.
    objs.append({"name": "大门", "children": [door("大门门轴", G, (0, 0), (W, 0), 10.0)]})
    objs.append(door("厨房门", G, (8, 0), (8, 7), 4.5, tag="innerdoorClosed"))
    objs.append(door("客厅门", G, (8, 7), (8, D), 0.8, tag="innerdoorOpen"))
    objs.append(door("书房门", G, (12, 0), (12, 7), 4.5, tag="innerdoorClosed"))
    objs.append(door("卧室门", G, (12, 7), (12, D), 0.8, tag="innerdoorClosed"))
    objs.append(door("厨房客厅门", G, (0, 7), (8, 7), 6.5, tag="innerdoorOpen"))
    # Stairs.
    objs.append(stairs("上楼楼梯", [(UP_STAIRS[0] + UP_STAIRS[2]) / 2, G + STOREY / 2, (UP_STAIRS[1] + UP_STAIRS[3]) / 2],
                       UP_STAIRS[2] - UP_STAIRS[0], STOREY, UP_STAIRS[3] - UP_STAIRS[1], 0))
    objs.append(stairs("地下室楼梯", [(DOWN_STAIRS[0] + DOWN_STAIRS[2]) / 2, G - STOREY / 2, (DOWN_STAIRS[1] + DOWN_STAIRS[3]) / 2],
                       DOWN_STAIRS[2] - DOWN_STAIRS[0], STOREY, DOWN_STAIRS[3] - DOWN_STAIRS[1], 180, "stone"))
    objs.append(box("楼梯栏杆", [10.2, G + 0.5, 10.5], [0.08, 1.0, 4.6], "dark_wood"))
    # Furniture.
    f = []
    # Bedroom (north-east): the bed the player wakes in.
    f.append(box("床", [18.4, G + 0.3, 11.5], [1.6, 0.6, 2.2], "dark_wood"))
    f.append(box("床垫", [18.4, G + 0.65, 11.5], [1.5, 0.15, 2.1], "linen", collide=False))
    f.append(box("床头板", [18.4, G + 0.8, 12.65], [1.6, 1.0, 0.1], "dark_wood"))
    f.append(box("床头柜", [16.9, G + 0.3, 12.5], [0.6, 0.6, 0.5], "dark_wood"))
    f.append(box("衣柜", [13.0, G + 1.0, 13.4], [1.4, 2.0, 0.6], "dark_wood"))
    f.append(box("地毯", [16.5, G + 0.005, 10.5], [3.0, 0.01, 2.0], "fabric", collide=False))
    # Kitchen (south-west).
    f.append(box("灶台", [0.5, G + 0.45, 3.5], [0.8, 0.9, 4.0], "stone"))
    f.append(box("吊柜", [0.3, G + 2.0, 3.5], [0.5, 0.7, 4.0], "dark_wood"))
    f.append(box("餐桌", [4.5, G + 0.38, 3.5], [1.6, 0.76, 0.9], "wood_floor"))
    f.append(box("冰箱", [1.0, G + 0.9, 6.4], [0.8, 1.8, 0.7], "metal"))
    # Living room (north-west).
    f.append(box("沙发", [2.0, G + 0.4, 12.8], [2.4, 0.8, 0.9], "fabric"))
    f.append(box("茶几", [2.0, G + 0.25, 11.0], [1.2, 0.5, 0.6], "dark_wood"))
    f.append(box("书架", [0.3, G + 1.1, 9.5], [0.4, 2.2, 1.6], "dark_wood"))
    f.append(box("壁炉", [6.5, G + 0.7, 13.7], [1.6, 1.4, 0.5], "stone"))
    # Study (south-east).
    f.append(box("书桌", [17.5, G + 0.38, 2.0], [1.4, 0.76, 0.7], "dark_wood"))
    f.append(box("柜子", [19.6, G + 0.9, 5.0], [0.6, 1.8, 1.2], "dark_wood"))
    f.append(box("椅子", [17.5, G + 0.25, 2.8], [0.45, 0.5, 0.45], "dark_wood"))
    # Hall.
    f.append(box("衣帽架", [8.6, G + 0.9, 0.7], [0.4, 1.8, 0.4], "dark_wood"))
    f.append(box("长凳", [11.5, G + 0.25, 3.0], [0.4, 0.5, 1.4], "dark_wood"))
    # Cabinets with doors and drawers (each door's frame faces out of its cabinet along +z).
    f.append(box("橱柜", [4.5, G + 0.45, 0.4], [1.6, 0.9, 0.6], "dark_wood"))
    f.append(door("橱柜左门", G, None, None, 0, tag="kitchenDoor1Closed", at=(3.72, G + 0.05, 0.7, 0), size=(0.76, 0.6, 0.03),
                  carve=False))
    f.append(door("橱柜右门", G, None, None, 0, tag="kitchenDoor2Closed", at=(5.28, G + 0.05, 0.7, 0), size=(0.76, 0.6, 0.03),
                  side=-1, carve=False))
    f.append(door("橱柜抽屉", G, None, None, 0, tag="loda1Closed", at=(4.5, G + 0.68, 0.7, 0), size=(1.54, 0.18, 0.03),
                  motion="drawer", carve=False))
    f.append(door("冰箱门", G, None, None, 0, tag="kylClosed", at=(1.38, G + 0.05, 6.05, 180), size=(0.76, 1.7, 0.04),
                  mat="metal", carve=False))
    f.append(box("玻璃柜", [7.7, G + 0.9, 10.25], [0.4, 1.8, 1.5], "dark_wood"))
    f.append(door("玻璃柜左门", G, None, None, 0, tag="vitrindoorLclosed", at=(7.5, G + 0.05, 9.52, -90), size=(0.72, 1.7, 0.03),
                  carve=False))
    f.append(door("玻璃柜右门", G, None, None, 0, tag="vitrindoorRclosed", at=(7.5, G + 0.05, 10.98, -90), size=(0.72, 1.7, 0.03),
                  side=-1, carve=False))
    f.append(box("书房玻璃柜", [14.7, G + 0.9, 6.7], [1.4, 1.8, 0.4], "dark_wood"))
    f.append(door("书房玻璃柜左门", G, None, None, 0, tag="vitrindoorVRLclosed", at=(15.38, G + 0.05, 6.5, 180),
                  size=(0.68, 1.7, 0.03), carve=False))
    f.append(door("书房玻璃柜右门", G, None, None, 0, tag="vitrindoorVRRclosed", at=(14.02, G + 0.05, 6.5, 180),
                  size=(0.68, 1.7, 0.03), side=-1, carve=False))
    f.append(box("储物柜", [15.0, G + 1.0, 7.35], [1.0, 2.0, 0.5], "dark_wood"))
    f.append(door("储物柜门", G, None, None, 0, tag="garde1Closed", at=(14.52, G + 0.05, 7.6, 0), size=(0.96, 1.9, 0.03),
                  carve=False))
    f.append(box("五斗柜", [15.2, G + 0.45, 13.65], [1.2, 0.9, 0.5], "dark_wood"))
    f.append(door("五斗柜上抽屉", G, None, None, 0, tag="loda1Closed", at=(15.2, G + 0.5, 13.4, 180), size=(1.16, 0.33, 0.03),
                  motion="drawer", carve=False))
    f.append(door("五斗柜下抽屉", G, None, None, 0, tag="loda2Closed", at=(15.2, G + 0.1, 13.4, 180), size=(1.16, 0.33, 0.03),
                  motion="drawer", carve=False))
    objs.append({"name": "家具", "children": f})
    lights = [lamp("客厅灯", [4, G + 2.7, 10.5], intensity=0.35), lamp("大厅灯", [10, G + 2.7, 3], intensity=0.25),
              lamp("厨房灯", [4, G + 2.7, 3.5], colour=(0.8, 0.85, 1.0), intensity=0.2)]
    objs.append({"name": "灯光", "children": lights})
    return {"name": "1楼", "children": objs}


def upper_floor():
    objs = []
    hole = (UP_STAIRS[0], UP_STAIRS[1], UP_STAIRS[2], UP_STAIRS[3] + 0.2)
    objs += slab("二楼地板", U, (0, 0, W, D), [hole], "wood_floor")
    objs += wall("二楼南墙", U, (0, 0), (W, 0), "wallpaper", [(3.0, "window"), (16.0, "window")])
    objs += wall("二楼北墙", U, (0, D), (W, D), "wallpaper", [(4.0, "window"), (16.0, "window")])
    objs += wall("二楼西墙", U, (0, 0), (0, D), "wallpaper", [(7.0, "window")])
    objs += wall("二楼东墙", U, (W, 0), (W, D), "wallpaper", [(7.0, "window")])
    objs += wall("二楼走廊西墙", U, (8, 0), (8, D), "green_paper", [(3.5, "door"), (10.5, "door")])
    objs += wall("二楼走廊东墙", U, (12, 0), (12, D), "green_paper", [(3.5, "door")])
    objs += wall("二楼西隔墙", U, (0, 7), (8, 7), "wallpaper")
    objs.append(door("二楼儿童房门", U, (8, 0), (8, D), 3.5, tag="innerdoorClosed"))
    # The guest room stays locked: it only rattles (a hunter may open it; it closes and relocks).
    objs.append(door("二楼客房门", U, (8, 0), (8, D), 10.5, tag="innerdoorLocked", locked=True))
    objs.append(door("二楼浴室门", U, (12, 0), (12, D), 3.5, tag="innerdoorClosed"))
    objs.append(box("二楼栏杆", [10.35, U + 0.5, 10.6], [0.08, 1.0, 4.8], "dark_wood"))
    # Roof over everything: the upper storey is the top.
    objs += slab("屋顶", U + STOREY, (0, 0, W, D), [], "plaster", "Untagged")
    f = [box("婴儿床", [2.0, U + 0.5, 2.0], [1.2, 1.0, 0.7], "dark_wood"),
         box("箱子", [6.5, U + 0.35, 1.0], [1.2, 0.7, 0.6], "dark_wood"),
         box("客房床", [2.0, U + 0.3, 12.0], [1.6, 0.6, 2.2], "dark_wood"),
         box("浴缸", [18.5, U + 0.3, 2.0], [1.6, 0.6, 0.8], "tiles"),
         box("镜柜", [19.8, U + 1.5, 4.5], [0.2, 0.8, 0.6], "metal"),
         box("储物架", [19.6, U + 1.0, 11.0], [0.6, 2.0, 2.0], "dark_wood"),
         box("浴室小柜", [19.7, U + 0.4, 6.8], [0.4, 0.8, 0.6], "dark_wood"),
         door("浴室小柜门", U, None, None, 0, tag="smalldoorOpen", at=(19.5, U + 0.05, 6.52, -90), size=(0.56, 0.7, 0.03),
              carve=False),
         box("儿童房小柜", [0.3, U + 0.4, 4.3], [0.4, 0.8, 0.6], "dark_wood"),
         door("儿童房小柜门", U, None, None, 0, tag="smalldoorLocked", at=(0.5, U + 0.05, 4.58, 90), size=(0.56, 0.7, 0.03),
              locked=True, carve=False)]
    objs.append({"name": "二楼家具", "children": f})
    objs.append({"name": "二楼灯光", "children": [lamp("走廊灯", [10, U + 2.7, 6], intensity=0.15)]})
    return {"name": "二楼", "children": objs}


def basement():
    objs = []
    objs += slab("地下室地面", B, (0, 0, W, D), [], "stone", "golv")
    for name, a, b in [("地下室南墙", (0, 0), (W, 0)), ("地下室北墙", (0, D), (W, D)),
                       ("地下室西墙", (0, 0), (0, D)), ("地下室东墙", (W, 0), (W, D))]:
        objs += wall(name, B, a, b, "stone")
    objs += wall("地下室隔墙", B, (12, 0), (12, D), "stone", [(10.5, "door")])
    objs += wall("隐藏房间墙", B, (0, 4), (6, 4), "stone", [(3.0, "door")])
    objs.append(door("地下室房门", B, (12, 0), (12, D), 10.5, tag="smalldoorClosed",
                     clips=("SmallDoorOpen", "SmallDoorClose", "HingeRattle")))
    objs.append(door("隐藏房间门", B, (0, 4), (6, 4), 3.0, tag="innerdoorLocked", locked=True))
    f = [box("锅炉", [18.5, B + 1.0, 2.0], [1.2, 2.0, 1.2], "metal"),
         box("酒架", [0.4, B + 1.0, 10.0], [0.6, 2.0, 3.0], "dark_wood"),
         box("工作台", [15.5, B + 0.45, 13.4], [2.0, 0.9, 0.8], "dark_wood"),
         # A vent hatch in the west wall: it opens once and stays open.
         door("通风口", B, None, None, 0, tag="gallerhole", at=(0.09, B + 0.2, 6.3, 90), size=(0.6, 0.5, 0.03),
              open_tag="Untagged", closed_tag="gallerhole", locked_tag="gallerholeLocked", close_clip=False, carve=False,
              mat="metal")]
    objs.append({"name": "地下室家具", "children": f})
    objs.append({"name": "地下室灯光", "children": [lamp("地下室灯", [15, B + 2.7, 7], colour=(1.0, 0.6, 0.3), intensity=0.12)]})
    objs.append(sauna())
    return {"name": "地下室", "children": objs}


SAUNA = (12.0, 0.0, 15.6, 3.6)   # the basement's south-west corner of the east part
SAUNA_DOOR_T = 1.8               # along its north wall: the door at x = 13.8


def sauna():
    """A small wooden room with its own door, the plank that bars the door from outside, the heater
    switch beside it and the volume that tells who is shut in."""
    x0, z0, x1, z1 = SAUNA
    objs = wall("桑拿房北墙", B, (x0, z1), (x1, z1), "dark_wood", [(SAUNA_DOOR_T, "door")])
    objs += wall("桑拿房东墙", B, (x1, z0), (x1, z1), "dark_wood")
    # The door: hinge at the west jamb, on the outer face; it opens outward (north).
    w, h, d = DOOR_W - 0.04, DOOR_H - 0.02, 0.05
    hx = x0 + SAUNA_DOOR_T - DOOR_W / 2
    centre = [w / 2, h / 2, d / 2 + 0.005]
    leaf = {"name": "桑拿房门", "tag": "桑拿房关门", "components": [
        {"type": "BoxCollider", "center": centre, "size": [w, h, d], "navStatic": False},
        {"type": "Rigidbody", "isKinematic": True},
        {"type": "Animation", "clips": ["InnerdoorOpen", "InnerdoorClose", "损坏"], "playAutomatically": False},
        {"type": "AudioSource", "spatialBlend": 1, "minDistance": 1, "maxDistance": 25},
        {"type": "NavMeshObstacle", "center": centre, "size": [w, h, 0.12], "carving": False}],
        "children": [box("板", centre, [w, h, d], "dark_wood", collide=False),
                     box("小窗", [w / 2, 1.55, d + 0.006], [0.3, 0.4, 0.01], "metal", collide=False),
                     box("把手", [w - 0.1, 1.0, d + 0.02], [0.05, 0.05, 0.05], "metal", collide=False)]}
    objs.append({"name": "桑拿房门框", "position": [hx, B, z1], "children": [{"include": "scenes/house/doors.json"}, leaf]})
    # The plank: pivot at its east end beside the door, 1.6 m long; up by default.
    plank = {"name": "桑拿房木板", "tag": "桑拿房木板起来", "position": [hx + DOOR_W + 0.3, B + 1.05, z1 + WALL / 2 + 0.06],
             "rotation": [0, 0, -90], "components": [
        {"type": "BoxCollider", "center": [-0.8, 0, 0], "size": [1.6, 0.14, 0.06], "navStatic": False},
        {"type": "Rigidbody", "isKinematic": True, "mass": 6},
        {"type": "Animation", "clips": ["BastuBomUpp", "BastuBomNer"], "playAutomatically": False},
        {"type": "AudioSource", "spatialBlend": 1, "minDistance": 1, "maxDistance": 20}],
        "children": [box("木板", [-0.8, 0, 0], [1.6, 0.14, 0.06], "wood_floor", collide=False),
                     box("铰链", [0, 0, 0.03], [0.08, 0.08, 0.03], "metal", collide=False)]}
    objs.append(plank)
    switch = {"name": "桑拿房开关", "tag": "bastuspakOff", "position": [x1 - 0.35, B + 1.35, z1 + WALL / 2 + 0.02],
              "components": [
        {"type": "BoxCollider", "size": [0.14, 0.2, 0.04], "navStatic": False},
        {"type": "Animation", "clips": ["BastuSpakOn", "BastuSpakOff"], "playAutomatically": False},
        {"type": "AudioSource", "spatialBlend": 1, "minDistance": 1, "maxDistance": 15}],
        "children": [box("面板", [0, 0, 0], [0.14, 0.2, 0.02], "plaster", collide=False),
                     {"name": "拨杆", "position": [0, 0, 0.02], "rotation": [35, 0, 0],
                      "children": [box("杆", [0, 0.04, 0.01], [0.025, 0.08, 0.025], "metal", collide=False)]}]}
    objs.append(switch)
    objs.append({"name": "桑拿房检测", "active": False, "position": [(x0 + x1) / 2, B + 1.0, (z0 + z1) / 2]})
    inside = [x1 - x0 - WALL - 0.1, 2.2, z1 - z0 - WALL - 0.1]
    objs.append({"name": "敌人进入桑拿房", "layer": 7, "position": [(x0 + x1) / 2, B + 1.2, (z0 + z1) / 2], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": inside, "navStatic": False},
        {"type": "敌人进入桑拿房", "桑拿房木板": "/地下室/桑拿房/桑拿房木板"}]})
    f = [box("桑拿炉", [x1 - 0.5, B + 0.4, z0 + 0.5], [0.6, 0.8, 0.6], "metal"),
         box("桑拿石", [x1 - 0.5, B + 0.85, z0 + 0.5], [0.5, 0.1, 0.5], "stone", collide=False),
         box("桑拿凳", [x0 + 0.45, B + 0.45, (z0 + z1) / 2 - 0.3], [0.6, 0.08, z1 - z0 - 1.0], "wood_floor"),
         box("桑拿凳腿", [x0 + 0.45, B + 0.2, (z0 + z1) / 2 - 0.3], [0.5, 0.4, 0.1], "dark_wood", collide=False),
         # Boards over the basement's stone on the two outer sides.
         box("桑拿南墙板", [(x0 + x1) / 2, B + 1.4, z0 + WALL / 2 + 0.01], [x1 - x0 - WALL, 2.8, 0.02], "wood_floor", collide=False),
         box("桑拿西墙板", [x0 + WALL / 2 + 0.01, B + 1.4, (z0 + z1) / 2], [0.02, 2.8, z1 - z0 - WALL], "wood_floor", collide=False),
         box("桑拿地板", [(x0 + x1) / 2, B + 0.005, (z0 + z1) / 2], [x1 - x0 - WALL, 0.01, z1 - z0 - WALL], "wood_floor",
             collide=False),
         {"name": "桑拿房烟雾", "position": [x1 - 0.5, B + 0.95, z0 + 0.5], "rotation": [-90, 0, 0], "components": [
             {"type": "ParticleSystem", "playOnAwake": False, "rate": 12, "lifetime": 2.5, "startSpeed": 0.4,
              "startSize": 0.35, "endSize": 0.9, "coneAngle": 30, "radius": 0.2,
              "startColor": [0.85, 0.85, 0.85, 0.25], "endColor": [0.9, 0.9, 0.9, 0]}]}]
    objs.append({"name": "桑拿房家具", "children": f})
    objs.append({"name": "桑拿房灯光", "children": [lamp("桑拿房灯", [(x0 + x1) / 2, B + 2.6, (z0 + z1) / 2],
                                                         colour=(1.0, 0.55, 0.25), intensity=0.1, rng=4.0)]})
    return {"name": "桑拿房", "children": objs}


def outside():
    # The yard lies around the house, not under it: the basement stairs go through the ground floor.
    objs = slab("院子地面", -0.1, (-30, -28, 50, 42), [(0, 0, W, D)], "grass", "grus")
    return {"name": "室外", "children": objs}


# Component fields that are lengths in their object's frame.
_LENGTHS = {"BoxCollider": ("center", "size"), "SphereCollider": ("center", "radius"),
            "CapsuleCollider": ("center", "radius", "height"), "NavMeshObstacle": ("center", "size"),
            "Light": ("range",), "ParticleSystem": ("startSpeed", "startSize", "endSize", "radius")}


def _mul(v, k=None):
    k = SCALE if k is None else k
    return [round(x * k, 4) for x in v] if isinstance(v, list) else round(v * k, 4)


def scaled(o):
    """The object in player units. An object with a scale carries its children in its own scaled
    frame, so they follow it; an unscaled one has its lengths and its children's positions scaled."""
    if not isinstance(o, dict) or "include" in o:
        return o
    o = dict(o)
    if "position" in o:
        o["position"] = _mul(o["position"])
    if "scale" in o:
        o["scale"] = _mul(o["scale"])
        return o
    comps = []
    for c in o.get("components", []):
        c = dict(c)
        for k in _LENGTHS.get(c.get("type"), ()):
            if k in c:
                c[k] = _mul(c[k])
        comps.append(c)
    if "components" in o:
        o["components"] = comps
    if "children" in o:
        o["children"] = [scaled(c) for c in o["children"]]
    return o


def scaled_clips(clips):
    """Position curves move by lengths too; rotations stay."""
    out = {}
    for name, clip in clips.items():
        clip = dict(clip)
        clip["curves"] = [dict(c, keys=[[t, _mul(v)] for t, v in c["keys"]]) if c.get("property") == "position" else c
                          for c in clip["curves"]]
        out[name] = clip
    return out


def write(name, obj=None, data=None):
    os.makedirs(ROOT, exist_ok=True)
    if obj is not None:
        obj = scaled(obj)
    with open(os.path.join(ROOT, name), "w", encoding="utf-8") as f:
        json.dump(data if data is not None else {"objects": [obj]}, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    write("ground.json", ground_floor())
    write("upper.json", upper_floor())
    write("basement.json", basement())
    write("outside.json", outside())
    write("doors.json", data={"comment": "Clips of the doors, drawers, cabinet doors and the sauna's door, plank and switch, "
                                         "made by tools/house_plan.py. Each door frame includes this file.",
                              "assets": {"clip": scaled_clips(door_clips())}, "objects": []})
    print("wrote", ROOT)
