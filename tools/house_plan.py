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
    for t, kind, *span in openings:
        w = DOOR_W + 0.1 if kind == "door" else 1.2
        lo, hi = span if span else ((0, DOOR_H) if kind == "door" else (WIN_SILL, WIN_TOP))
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
# The kitchen's way down to the tunnel: a walled stair well under the kitchen floor, falling west
# from x 4.6 to 0.9 between z 4.63 and 5.47, its hatch over the upper part (where a head needs the room).
KITCHEN_STAIRS = (0.9, 4.63, 4.6, 5.47)
KITCHEN_HATCH = (2.0, 4.63, 4.6, 5.47)
DOWN_STAIRS = (8.0, 8.2, 9.6, 12.8)      # hall, falling north to the basement


def ground_floor():
    objs = []
    objs += slab("1楼地板", G, (0, 0, W, D), [DOWN_STAIRS, KITCHEN_HATCH], "wood_floor")
    # Kitchen floor reads as tiles: an inlay on top of the boards (round the tunnel hatch's hole).
    for k, q in enumerate(rect_minus((0.1, 0.1, 7.9, 6.9), [KITCHEN_HATCH])):
        objs.append(box(f"厨房地砖{k}" if k else "厨房地砖", [(q[0] + q[2]) / 2, G + 0.005, (q[1] + q[3]) / 2],
                        [q[2] - q[0], 0.01, q[3] - q[1]], "tiles", "golv", collide=False))
    # Outer walls.
    objs += wall("南墙", G, (0, 0), (W, 0), "wallpaper", [(10.0, "door"), (3.0, "window"), (16.0, "window")])
    objs += wall("北墙", G, (0, D), (W, D), "wallpaper", [(4.0, "window"), (16.0, "window")])
    objs += wall("西墙", G, (0, 0), (0, D), "wallpaper", [(3.5, "window"), (10.5, "window"), (ELEV_T, "door")])
    objs += wall("东墙", G, (W, 0), (W, D), "wallpaper", [(3.5, "window"), (10.5, "window"), (GARAGE_T, "door")])
    # Inner walls: the hall runs north-south between x = 8 and x = 12.
    objs += wall("厨房东墙", G, (8, 0), (8, 7), "green_paper", [(4.5, "door")])
    objs += wall("客厅东墙", G, (8, 7), (8, D), "green_paper", [(0.8, "door")])
    objs += wall("书房西墙", G, (12, 0), (12, 7), "green_paper", [(4.5, "door")])
    objs += wall("卧室西墙", G, (12, 7), (12, D), "green_paper", [(0.8, "door")])
    objs += wall("厨房北墙", G, (0, 7), (8, 7), "wallpaper", [(6.5, "door")])
    objs += wall("书房北墙", G, (12, 7), (W, 7), "wallpaper")
    # Doors.
    objs.append(front_door())
    objs.append(door("车库入口门", G, (W, 0), (W, D), GARAGE_T, tag="innerdoorClosed"))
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
    f.append(box("沙发", [2.4, G + 0.4, 8.6], [2.4, 0.8, 0.9], "fabric"))
    f.append(box("茶几", [2.0, G + 0.25, 11.0], [1.2, 0.5, 0.6], "dark_wood"))
    f.append(box("书架", [0.3, G + 1.1, 9.5], [0.4, 2.2, 1.6], "dark_wood"))
    f.append(box("壁炉", [6.5, G + 0.7, 13.7], [1.6, 1.4, 0.5], "stone"))
    # Study (south-east).
    f.append(box("书桌", [17.5, G + 0.38, 2.0], [1.4, 0.76, 0.7], "dark_wood"))
    f.append(box("书房柜", [19.6, G + 0.9, 5.0], [0.6, 1.8, 1.2], "dark_wood"))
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
    objs.append(ground_extras())
    return {"name": "1楼", "children": objs}


def upper_floor():
    objs = []
    hole = UP_STAIRS   # exactly the stairs: a gap at their top would cut the hunters' way up
    objs += slab("二楼地板", U, (0, 0, W, D), [hole], "wood_floor")
    objs += wall("二楼南墙", U, (0, 0), (W, 0), "wallpaper", [(3.0, "window"), (16.0, "window")])
    objs += wall("二楼北墙", U, (0, D), (W, D), "wallpaper", [(4.0, "window"), (16.0, "window")])
    objs += wall("二楼西墙", U, (0, 0), (0, D), "wallpaper", [(7.0, "window"), (ELEV_T, "door")])
    objs += wall("二楼东墙", U, (W, 0), (W, D), "wallpaper", [(7.0, "window")])
    objs += wall("二楼走廊西墙", U, (8, 0), (8, D), "green_paper", [(3.5, "door"), (10.5, "door")])
    objs += wall("二楼走廊东墙", U, (12, 0), (12, D), "green_paper", [(3.5, "door")])
    objs += wall("二楼西隔墙", U, (0, 7), (8, 7), "wallpaper")
    objs.append(door("二楼儿童房门", U, (8, 0), (8, D), 3.5, tag="innerdoorClosed"))
    # The guest room stays locked: it only rattles (a hunter may open it; it closes and relocks).
    objs.append(door("二楼客房门", U, (8, 0), (8, D), 10.5, tag="innerdoorLocked", locked=True))
    # Into the bathroom: swung into the corridor, the leaf would close the way past the third-floor stairs.
    objs.append(door("二楼浴室门", U, (12, 0), (12, D), 3.5, swing=-1, tag="innerdoorClosed"))
    objs.append(box("二楼栏杆", [10.35, U + 0.5, 10.5], [0.08, 1.0, 4.6], "dark_wood"))
    # Up to the third floor from the middle of the corridor.
    objs.append(stairs("三楼楼梯", [(THIRD_STAIRS[0] + THIRD_STAIRS[2]) / 2, U + STOREY / 2, (THIRD_STAIRS[1] + THIRD_STAIRS[3]) / 2],
                       THIRD_STAIRS[2] - THIRD_STAIRS[0], STOREY, THIRD_STAIRS[3] - THIRD_STAIRS[1], 0))
    objs.append(upper_extras())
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
    for name, a, b in [("地下室南墙", (0, 0), (W, 0)), ("地下室北墙", (0, D), (W, D)), ("地下室东墙", (W, 0), (W, D))]:
        objs += wall(name, B, a, b, "stone")
    objs += wall("地下室西墙", B, (0, 0), (0, D), "stone", [((KITCHEN_STAIRS[1] + KITCHEN_STAIRS[3]) / 2, "door"),
                                                             ((TUNNEL_Z[0] + TUNNEL_Z[1]) / 2, "door")])
    objs.append(kitchen_well())
    objs += wall("地下室隔墙", B, (12, 0), (12, D), "stone", [(10.5, "door")])
    objs += wall("隐藏房间墙", B, (0, 4), (6, 4), "stone", [(3.0, "door")])
    objs.append(door("地下室房门", B, (12, 0), (12, D), 10.5, tag="smalldoorClosed",
                     clips=("SmallDoorOpen", "SmallDoorClose", "HingeRattle")))
    objs.append(door("隐藏房间门", B, (0, 4), (6, 4), 3.0, tag="innerdoorLocked", locked=True))
    f = [box("锅炉", [18.5, B + 1.0, 2.0], [1.2, 2.0, 1.2], "metal"),
         box("酒架", [0.4, B + 1.0, 11.3], [0.6, 2.0, 3.0], "dark_wood"),
         box("工作台", [15.5, B + 0.45, 13.4], [2.0, 0.9, 0.8], "dark_wood"),
         # A vent hatch in the west wall: it opens once and stays open.
         door("通风口", B, None, None, 0, tag="gallerhole", at=(0.09, B + 0.2, 6.3, 90), size=(0.6, 0.5, 0.03),
              open_tag="Untagged", closed_tag="gallerhole", locked_tag="gallerholeLocked", close_clip=False, carve=False,
              mat="metal")]
    objs.append({"name": "地下室家具", "children": f})
    objs.append({"name": "地下室灯光", "children": [lamp("地下室灯", [15, B + 2.7, 7], colour=(1.0, 0.6, 0.3), intensity=0.12)]})
    objs.append(sauna())
    objs.append(basement_extras())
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
    objs = slab("院子地面", -0.1, (-60, -28, 50, 42), [(0, 0, W, D), GARAGE, ELEV], "grass", "grus")
    return {"name": "室外", "children": objs}


# ---------------------------------------------------------------------------------------------
# Fixtures: the objects the interaction rays and the puzzles look for. A fixture that moves is a
# fixed seat "<name>座" holding the moving part at its origin (clips key absolute local poses);
# the part carries the exact tag and name, a solid collider, and its clip, sound and body.
MAT.update({
    "rust": {"color": [0.3, 0.17, 0.1, 1], "surface": "metal", "metallic": 0.5, "glossiness": 0.25},
    "iron": {"color": [0.26, 0.25, 0.25, 1], "surface": "metal", "metallic": 0.8, "glossiness": 0.35},
    "brick": {"color": [0.3, 0.16, 0.12, 1], "surface": "stone", "glossiness": 0.05},
    "concrete": {"color": [0.36, 0.36, 0.34, 1], "surface": "stone", "glossiness": 0.05},
    "water": {"color": [0.05, 0.08, 0.07, 0.85], "surface": "water", "glossiness": 0.9, "transparent": True},
    "car_paint": {"color": [0.16, 0.22, 0.2, 1], "surface": "metal", "metallic": 0.6, "glossiness": 0.6},
    "glass": {"color": [0.1, 0.12, 0.15, 0.5], "surface": "plain", "glossiness": 0.95, "transparent": True},
    "rubber": {"color": [0.04, 0.04, 0.04, 1], "surface": "plain", "glossiness": 0.1},
    "lamp_on": {"color": [1.0, 0.9, 0.6, 1], "surface": "plain", "emission": [1.2, 1.0, 0.6, 1]},
    "lamp_red": {"color": [0.8, 0.1, 0.05, 1], "surface": "plain", "emission": [1.2, 0.1, 0.05, 1]},
    "lamp_green": {"color": [0.1, 0.7, 0.2, 1], "surface": "plain", "emission": [0.1, 1.0, 0.2, 1]},
    "cable_blue": {"color": [0.1, 0.2, 0.6, 1], "surface": "plain", "glossiness": 0.4},
    "rope": {"color": [0.45, 0.38, 0.25, 1], "surface": "fabric", "glossiness": 0.0},
    "bone": {"color": [0.7, 0.68, 0.6, 1], "surface": "plain", "glossiness": 0.2},
    "paper": {"color": [0.7, 0.66, 0.55, 1], "surface": "plain", "glossiness": 0.1},
    "melon": {"color": [0.1, 0.35, 0.1, 1], "surface": "plain", "glossiness": 0.4},
    "wood_pale": {"color": [0.45, 0.33, 0.2, 1], "surface": "wood", "glossiness": 0.3},
})
# The door controller's rows found by name need a tag outside the pickup's "clears the prompt"
# list: on an "Untagged" object the pickup controller would take the door controller's prompt
# back every frame and the row could never be used. Nothing reads this tag.
MECH = "机关"
AUDIO = {"type": "AudioSource", "spatialBlend": 1, "minDistance": 1, "maxDistance": 25}
KINEMATIC = {"type": "Rigidbody", "isKinematic": True}


def part(name, at, size, mat, tag="Untagged", mesh="box", rot=None, active=True, clips=None, audio=False, body=False,
         collide=True, children=(), extra=(), layer=0, auto=False):
    """A fixture or prop: an unscaled object (so its children keep their own sizes) with its look
    as a child "外形" and, when it collides, a collider of its size."""
    comps = []
    if collide:
        comps.append({"type": "BoxCollider", "size": list(size), "navStatic": False})
    if body:
        comps.append(dict(KINEMATIC))
    if clips:
        comps.append({"type": "Animation", "clips": list(clips), "playAutomatically": auto})
    if audio:
        comps.append(dict(AUDIO))
    comps += list(extra)
    o = {"name": name, "tag": tag, "position": list(at), "components": comps,
         "children": [box("外形", [0, 0, 0], size, mat, collide=False, mesh=mesh)] + list(children)}
    if rot:
        o["rotation"] = rot
    if not active:
        o["active"] = False
    if layer:
        o["layer"] = layer
    return o


def seat(name, at, child, rot=None):
    """The fixed seat of a moving fixture: the moving part sits at its origin."""
    o = {"name": name + "座", "position": list(at), "children": [{"include": "scenes/house/doors.json"}, child]}
    if rot:
        o["rotation"] = rot
    return o


def moving(name, at, size, mat, tag="Untagged", clips=("Open",), rot=None, **kw):
    return seat(name, at, part(name, [0, 0, 0], size, mat, tag, clips=clips, **kw), rot)


def hinged(name, at, yaw, mat, tag="Untagged", clips=("Open",), audio=True, w=DOOR_W - 0.04, h=DOOR_H - 0.02, d=0.06):
    """A door-sized fixture that turns about its hinge: the seat stands at the hinge, yawed so the
    leaf runs along +x from it."""
    leaf = {"name": name, "tag": tag, "components": [
        {"type": "BoxCollider", "center": [w / 2, h / 2, 0], "size": [w, h, d], "navStatic": False},
        {"type": "Animation", "clips": list(clips), "playAutomatically": False}] + ([dict(AUDIO)] if audio else []),
        "children": [box("门板", [w / 2, h / 2, 0], [w, h, d], mat, collide=False),
                     box("把手", [w - 0.1, 1.0, d / 2 + 0.02], [0.05, 0.05, 0.05], "metal", collide=False)]}
    return seat(name, at, leaf, rot=[0, yaw, 0])


def trig(name, at, size, active=True, extra=(), children=()):
    o = {"name": name, "layer": 7, "position": list(at), "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": list(size), "navStatic": False}] + list(extra),
        "children": list(children)}
    if not active:
        o["active"] = False
    return o


def marker(name, at, active=True, rot=None):
    o = {"name": name, "position": list(at)}
    if rot:
        o["rotation"] = rot
    if not active:
        o["active"] = False
    return o


def sound(name, at=(0, 0, 0), active=True, loop=False):
    o = {"name": name, "position": list(at), "components": [dict(AUDIO, loop=True) if loop else dict(AUDIO)]}
    if not active:
        o["active"] = False
    return o


def camera(name, at, rot=(0, 0, 0), clips=None, active=False):
    comps = [{"type": "Camera", "fieldOfView": 65, "nearClip": 0.05, "farClip": 120, "depth": 6}, {"type": "MirrorCamera"}]
    if clips:
        comps.append({"type": "Animation", "clips": list(clips), "playAutomatically": False})
    o = {"name": name, "position": list(at), "rotation": list(rot), "components": comps}
    if not active:
        o["active"] = False
    return o


def smoke(name, at, active=False):
    o = {"name": name, "position": list(at), "rotation": [-90, 0, 0], "components": [
        {"type": "ParticleSystem", "playOnAwake": True, "rate": 20, "lifetime": 2.0, "startSpeed": 0.6, "startSize": 0.3,
         "endSize": 1.2, "coneAngle": 40, "radius": 0.3, "startColor": [0.5, 0.5, 0.48, 0.35], "endColor": [0.5, 0.5, 0.5, 0]}]}
    if not active:
        o["active"] = False
    return o


# The iron door's bar and chain: where they hang on the door (local to 下水道大门) and where they end.
IRON_BAR_UP, IRON_CHAIN = [0.08, 1.3, 0], [0.1, 1.1, 0]
IRON_BAR_DOWN = ([0.08, 0.9, 1.2], [90, 0, 0])
CHAIN_DOWN = [0, -1.2, 0.2]


def fixture_clips():
    """The default clips of the fixtures: turns, slides and presses about each part's own origin."""
    z = [0, 0, 0]
    slide = lambda v, t=0.5: turn(t, z, v, prop="position")
    return {
        "Open": turn(0.6, z, [0, -100, 0]), "Close": turn(0.6, [0, -100, 0], z),
        "HatchOpen": turn(0.7, z, [-110, 0, 0]), "LidOpen": turn(0.7, z, [-80, 0, 0]),
        "ScrewOut": {"length": 0.8, "wrap": "clamp", "curves": [
            {"property": "position", "keys": [[0, z], [0.8, [0, 0, 0.06]]]},
            {"property": "rotation", "keys": [[0, z], [0.8, [0, 0, 720]]]}]},
        "Press": {"length": 0.3, "wrap": "once", "curves": [
            {"property": "position", "keys": [[0, z], [0.1, [0, 0, -0.02]], [0.3, z]]}]},
        "LeverPull": turn(0.4, z, [70, 0, 0]), "LeverBack": turn(0.4, [70, 0, 0], z),
        "SlideUp": slide([0, 2.4, 0], 1.5), "SlideAside": slide([1.1, 0, 0], 1.2),
        "SlideShut": turn(1.2, [1.1, 0, 0], z, prop="position"),
        "DropAway": {"length": 0.6, "wrap": "clamp", "curves": [
            {"property": "position", "keys": [[0, z], [0.6, [0, -0.9, 0.3]]]},
            {"property": "rotation", "keys": [[0, z], [0.6, [60, 10, 0]]]}]},
        # The tunnel's board keeps one nail (its north end, past the jamb) and swings down on it to
        # hang against the wall: a board left leaning in the doorway would block a player's width.
        "BoardSwing": {"length": 0.6, "wrap": "clamp", "curves": [
            {"property": "position", "keys": [[0, z], [0.2, [0, -0.33, 0.09]], [0.4, [0, -0.56, 0.33]], [0.6, [0, -0.55, 0.7]]]},
            {"property": "rotation", "keys": [[0, z], [0.2, [-30, 0, 0]], [0.4, [-60, 0, 0]], [0.6, [-90, 0, 0]]]}]},
        "FanSpin": {"length": 0.5, "wrap": "loop", "curves": [{"property": "rotation", "path": "叶片",
                                                               "keys": [[0, z], [0.25, [0, 0, 180]], [0.5, [0, 0, 360]]]}]},
        "GearTurn": {"length": 2.0, "wrap": "clamp", "curves": [{"property": "rotation", "keys": [[0, z], [2.0, [0, 0, 360]]]}]},
        "GuillotineDrop": {"length": 0.5, "wrap": "clamp", "curves": [{"property": "position", "path": "刀片",
                                                                    "keys": [[0, [0, -0.7, 0]], [0.25, [0, -1.75, 0]], [0.5, [0, -1.75, 0]]]}]},
        "WindowOpen": turn(0.5, z, [0, 0, 0], path=None) | {"curves": [{"property": "rotation", "path": "窗扇",
                                                                     "keys": [[0, z], [0.5, [0, -80, 0]]]}]},
        # The two climbs through the back window, seen from the climber's eyes (local to the rig).
        "ClimbOut": {"length": 2.293, "wrap": "clamp", "curves": [
            {"property": "position", "keys": [[0, [0, -0.1, -1.0]], [0.8, [0, -0.2, -0.2]], [1.5, [0, -0.3, 0.6]], [2.293, [0, -0.1, 1.4]]]},
            {"property": "rotation", "keys": [[0, z], [0.8, [25, 0, 0]], [1.5, [15, 0, 4]], [2.293, z]]}]},
        "ClimbIn": {"length": 1.85, "wrap": "clamp", "curves": [
            {"property": "position", "keys": [[0, [0, -0.1, 1.0]], [0.7, [0, -0.2, 0.2]], [1.3, [0, -0.3, -0.6]], [1.85, [0, -0.1, -1.4]]]},
            {"property": "rotation", "keys": [[0, [0, 180, 0]], [0.7, [25, 180, 0]], [1.3, [15, 180, -4]], [1.85, [0, 180, 0]]]}]},
        # Named clips the rows play.
        "luckaVRopen": turn(0.8, z, [-110, 0, 0]), "bakluckaOpen": turn(0.4, z, [0, 0, 90]),
        "safeDoorOpen": turn(1.0, z, [0, -110, 0]), "厨房隧道开锁": turn(0.8, z, [-110, 0, 0]),
        "BattSpakOK": turn(0.3, [30, 0, 0], [-30, 0, 0]), "BattSpakNotOK": {"length": 0.4, "wrap": "once", "curves": [
            {"property": "rotation", "keys": [[0, [30, 0, 0]], [0.15, [10, 0, 0]], [0.4, [30, 0, 0]]]}]},
        "spiderCellarLuckaOpen": turn(0.8, z, [0, -100, 0]),
        "CoffinLock1Open": turn(0.8, z, [-80, 0, 0]), "CoffinLock2Open": turn(0.8, z, [-80, 0, 0]),
        # The bar across the iron door turns upright and is stood against the wall north of the
        # door (it would block the doorway at head height); the cut chain drops through the grate.
        "RotateSpinLock": {"length": 0.8, "wrap": "clamp", "curves": [
            {"property": "rotation", "path": "铁门门闩", "keys": [[0, z], [0.8, IRON_BAR_DOWN[1]]]},
            {"property": "position", "path": "铁门门闩", "keys": [[0, IRON_BAR_UP], [0.8, IRON_BAR_DOWN[0]]]}]},
        "cutChain": {"length": 0.5, "wrap": "clamp", "curves": [{"property": "position", "path": "铁链", "keys": [[0, IRON_CHAIN], [0.5, CHAIN_DOWN]]}]},
        # The iron leaves swing back flat against the cellar's wall: half-open, they would leave a
        # pocket by the jamb that a player's width walks into. Opening also settles the bar and the
        # chain where their own clips leave them, should one of those have been cut short.
        "openIrondoors": {"length": 1.5, "wrap": "clamp", "curves": [
            {"property": "rotation", "path": "1_IronDoor_R", "keys": [[0, z], [1.5, [0, 165, 0]]]},
            {"property": "rotation", "path": "1_IronDoor_L", "keys": [[0, z], [1.5, [0, -165, 0]]]},
            {"property": "rotation", "path": "铁门门闩", "keys": [[0, IRON_BAR_DOWN[1]], [1.5, IRON_BAR_DOWN[1]]]},
            {"property": "position", "path": "铁门门闩", "keys": [[0, IRON_BAR_DOWN[0]], [1.5, IRON_BAR_DOWN[0]]]},
            {"property": "position", "path": "铁链", "keys": [[0, CHAIN_DOWN], [1.5, CHAIN_DOWN]]}]},
        "HissUpp": turn(7.0, z, [0, STOREY, 0], prop="position"), "HissNer": turn(7.0, [0, STOREY, 0], z, prop="position"),
        "ElevatorDoorsOpen": {"length": 1.0, "wrap": "clamp", "curves": [
            {"property": "position", "path": "左门", "keys": [[0, [0, 0, 0.5]], [1.0, [0, 0, 1.05]]]},
            {"property": "position", "path": "右门", "keys": [[0, [0, 0, -0.5]], [1.0, [0, 0, -1.05]]]}]},
        "ElevatorDoorsClose": {"length": 1.0, "wrap": "clamp", "curves": [
            {"property": "position", "path": "左门", "keys": [[0, [0, 0, 1.05]], [1.0, [0, 0, 0.5]]]},
            {"property": "position", "path": "右门", "keys": [[0, [0, 0, -1.05]], [1.0, [0, 0, -0.5]]]}]},
        "新场景柜子移动": turn(1.5, z, [1.2, 0, 0], prop="position"),
        "SecretDoorOpenLittle": turn(0.6, z, [0, -12, 0]), "SecretDoorOpen": turn(1.2, [0, -12, 0], [0, -95, 0]),
        "prisondoorClose": turn(0.5, [0, -95, 0], z), "prisondoorRattle": {"length": 0.4, "wrap": "once", "curves": [
            {"property": "rotation", "keys": [[0, z], [0.1, [0, -2, 0]], [0.2, [0, 0.5, 0]], [0.4, z]]}]},
        "prisondoorOpen": turn(0.5, z, [0, -95, 0]),
        "tanklockOpen": turn(0.3, z, [0, 0, 120]), "tanklockClose": turn(0.3, [0, 0, 120], z),
        "HoodOpen": turn(0.6, z, [-55, 0, 0]), "HoodClose": turn(0.6, [-55, 0, 0], z), "HoodRattle": turn(0.2, z, z),
        "TrunkOpen": turn(0.6, z, [60, 0, 0]), "TrunkClose": turn(0.6, [60, 0, 0], z), "TrunkRattle": turn(0.2, z, z),
        "CarReverse": turn(2.7, z, [0, 0, 3.0], prop="position"), "CarReverse2": turn(2.7, [0, 0, -2.5], [0, 0, 3.0], prop="position"),
        "CarForward": turn(1.5, [0, 0, 3.0], [0, 0, -2.5], prop="position"), "CarEscape": turn(3.0, [0, 0, -2.5], [0, 0, -40], prop="position"),
        "GarageDoorOpen": turn(1.6, z, [0, 2.6, 0], prop="position"),
        "CrowEat 1": {"length": 1.0, "wrap": "once", "curves": [{"property": "rotation", "keys": [[0, z], [0.5, [30, 0, 0]], [1.0, z]]}]},
        "WheelTurn": {"length": 1.0, "wrap": "loop", "curves": [{"property": "rotation", "keys": [[0, z], [0.5, [180, 0, 0]], [1.0, [360, 0, 0]]]}]},
    }


T = 2 * STOREY                          # third floor
THIRD_STAIRS = (9.2, 1.0, 10.8, 5.6)    # upper corridor, rising north to the third floor
GAP = (13.0, 0.0, 15.0, 14.0)           # the third floor's gap the plank bridges
ELEV = (-2.6, 11.5, 0.0, 14.0)          # the elevator shaft west of the living room and the guest room
ELEV_T = 12.75                          # its openings in the west walls
GARAGE = (20.0, 0.0, 30.0, 9.0)
GARAGE_T = 6.3                          # the door from the study, along the east wall
YARD = (-4.0, 14.0, 24.0, 30.0)


def third_floor():
    objs = [{"include": "scenes/house/doors.json"}]
    hole = THIRD_STAIRS
    objs += slab("三楼地板", T, (0, 0, W, D), [hole, GAP], "wood_pale")
    objs += wall("三楼南墙", T, (0, 0), (W, 0), "plaster", [(4.0, "window"), (17.5, "window")])
    objs += wall("三楼北墙", T, (0, D), (W, D), "plaster", [(4.0, "window"), (17.5, "window")])
    objs += wall("三楼西墙", T, (0, 0), (0, D), "plaster", [(3.5, "window")])
    objs += wall("三楼东墙", T, (W, 0), (W, D), "plaster", [(3.5, "window"), (10.5, "window")])
    objs += wall("三楼西隔墙", T, (8, 0), (8, D), "plaster", [(3.5, "door"), (10.5, "door")])
    objs += wall("三楼阁楼墙", T, (0, 7), (8, 7), "plaster", [(2.0, "door")])
    objs += wall("监控室南墙", T, (15, 7), (W, 7), "plaster", [(1.5, "door")])
    objs.append(door("三楼游戏室门", T, (8, 0), (8, D), 3.5, tag="innerdoorClosed"))
    objs += slab("屋顶", T + STOREY, (0, 0, W, D), [], "plaster", "Untagged")
    # The gap's rails stop either side of the plank bridge (z 9.5), so a laid plank can be crossed.
    for name, x in (("三楼栏杆西", 12.9), ("三楼栏杆东", 15.1)):
        objs.append(box(name, [x, T + 0.5, 4.95], [0.08, 1.0, 7.9], "dark_wood"))
        objs.append(box(name + "北", [x, T + 0.5, 11.55], [0.08, 1.0, 2.9], "dark_wood"))
    objs.append(box("三楼楼梯栏杆", [9.1, T + 0.5, 3.3], [0.08, 1.0, 4.6], "dark_wood"))
    # The plank bridge: a ghost plank shows while the player stands at the gap's west edge.
    bridge_z = 9.5
    objs.append(trig("显示木板区域", [12.2, T + 1.0, bridge_z], [1.4, 2.0, 1.6],
                     extra=[{"type": "显示木板", "高亮木板": "/三楼/plankaHighlight"}]))
    objs.append(part("高亮木板", [14.0, T - 0.03, bridge_z], [2.4, 0.06, 0.7], "glass", active=False) | {"name": "plankaHighlight"})
    objs.append(part("三楼木板", [14.0, T - 0.03, bridge_z], [2.4, 0.06, 0.7], "wood_floor", "golv", active=False))
    # Attic behind its own door and lock (north-west); the plank lies inside.
    attic = [hinged("阁楼门", [8.0, T, 10.0], -90, "dark_wood"),
             moving("阁楼锁", [8.08, T + 1.0, 10.85 + 0.45], [0.06, 0.14, 0.1], "iron", "vind2lock", clips=("DropAway",)),
             part("阁楼木板", [3.0, T + 0.04, 12.5], [2.6, 0.08, 0.3], "wood_floor", "plankavind", audio=True, body=True),
             trig("泰迪熊召唤Morv姐", [4.0, T + 1.0, 10.0], [2.0, 2.0, 2.0], children=[
                 part("光球", [0, 0.4, 0], [0.3, 0.3, 0.3], "lamp_on", mesh="sphere", collide=False, active=False),
                 marker("Morv姐", [0, -1.0, 0.8], active=False),
                 smoke("烟雾", [0, -0.9, 0]), smoke("烟雾2", [0.3, -0.9, 0.2]),
                 marker("钥匙", [0, -0.95, -0.5], active=False)]),
             box("召唤法阵", [4.0, T + 0.005, 10.0], [1.8, 0.01, 1.8], "lamp_red", collide=False),
             box("阁楼箱子", [1.0, T + 0.4, 8.0], [1.2, 0.8, 0.8], "dark_wood"),
             part("Galge", [6.8, T + 1.3, 13.6], [0.6, 1.0, 0.08], "dark_wood", body=True),
             # The secret door between the playroom and the attic, its button and the trigger behind.
             hinged("泰迪熊门", [1.5, T, 7.0], 0, "dark_wood", clips=("SecretDoorOpenLittle", "SecretDoorOpen"), audio=False),
             moving("泰迪熊门按钮", [3.2, T + 1.2, 6.9], [0.12, 0.12, 0.05], "metal", "secretdoorbutton", clips=("Press",), audio=True),
             trig("泰迪熊门触发器", [2.0, T + 1.0, 7.8], [1.2, 2.0, 1.0], children=[
                 {"name": "打开泰迪熊门触发器", "active": False, "children": [sound("音效")]}])]
    objs.append({"name": "阁楼", "children": attic})
    # The playroom (south-west) with the play house, the crow cage at the north end of the landing.
    play = [part("玩具屋", [3.0, T + 0.7, 3.0], [2.0, 1.4, 1.6], "wood_pale"),
            part("玩具屋顶", [3.0, T + 1.6, 3.0], [2.2, 0.4, 1.8], "fabric", collide=False),
            seat("玩具屋门", [2.6, T + 0.05, 3.82], {"name": "玩具屋门", "tag": "smalldoorLocked", "components": [
                {"type": "BoxCollider", "center": [0.35, 0.45, 0.02], "size": [0.7, 0.9, 0.04], "navStatic": False},
                {"type": "Animation", "clips": ["SmallDoorOpen", "SmallDoorClose", "HingeRattle"], "playAutomatically": False},
                dict(AUDIO),
                {"type": "门状态刷新", "开门标签": "smalldoorOpen", "关门标签": "smalldoorClosed", "锁门标签": "smalldoorLocked",
                 "开门动画": "SmallDoorOpen", "关门动画": "SmallDoorClose", "锁门动画": "HingeRattle", "开门": "door_creak",
                 "关门": "door_slam", "上锁的门": "door_locked_rattle", "开门刷新数字": 0, "关门刷新数字": 0, "这是上锁的门": True}],
                "children": [box("板", [0.35, 0.45, 0.02], [0.7, 0.9, 0.04], "lamp_red", collide=False)]}),
            part("玩具屋挂锁", [3.05, T + 0.5, 3.9], [0.1, 0.14, 0.06], "iron", "phpadlock", body=True, extra=[
                {"type": "开锁修复", "门": "/三楼/玩具房/玩具屋门座/玩具屋门", "锁门标签": "smalldoorLocked", "关门标签": "smalldoorClosed"}]),
            part("保险柜", [0.5, T + 0.5, 5.8], [0.8, 1.0, 0.8], "iron"),
            moving("保险柜门", [0.92, T + 0.5, 5.8], [0.04, 0.8, 0.7], "iron", "safedoor", clips=("safeDoorOpen",), audio=True),
            part("武器柜", [7.6, T + 1.0, 1.0], [0.6, 2.0, 1.4], "dark_wood"),
            part("PSdoor", [3.0, T + 0.45, 3.83], [0.1, 0.1, 0.02], "metal", body=True),
            # Hinged at its south edge: open, it stands off toward the wall, not over the crossbow.
            hinged("武器柜门", [7.28, T + 0.05, 0.32], -90, "dark_wood", "vapenskopdoor", clips=("Open",), w=1.36, h=1.9, d=0.04)]
    objs.append({"name": "玩具房", "children": play})
    # The cage is bars round a tray (the crow, /乌鸦 of the residents, shows through them); an
    # invisible box inside keeps the player out and answers the ray.
    door_leaf = moving("乌鸦笼子门", [10.68, T + 0.6, 13.2], [0.04, 1.0, 0.8], "iron", "burdoor", clips=("Open",), audio=True)
    door_leaf["children"][1]["children"] = cage_bars((0.02, 1.0, 0.8), "x") + door_leaf["children"][1]["children"][1:]
    crow = [{"name": "乌鸦笼子", "position": [11.2, T + 0.6, 13.2], "children": cage_bars((1.0, 1.2, 1.0), "cage")},
            {"name": "乌鸦识别碰撞器", "tag": "crowbur", "position": [11.2, T + 0.6, 13.2],
             "components": [{"type": "BoxCollider", "size": [0.9, 1.1, 0.9], "navStatic": False}]},
            door_leaf,
            part("饲料碗", [9.6, T + 0.05, 11.4], [0.4, 0.1, 0.4], "metal", "birdseedplate", mesh="cylinder"),
            part("倒出来的饲料", [9.6, T + 0.11, 11.4], [0.3, 0.02, 0.3], "paper", collide=False, active=False),
            part("饲料羽毛", [9.7, T + 0.02, 11.2], [0.2, 0.01, 0.1], "rubber", collide=False, active=False),
            part("笼子羽毛", [11.2, T + 0.02, 13.2], [0.2, 0.01, 0.1], "rubber", collide=False, active=False),
            marker("乌鸦噪声位置", [11.2, T + 0.5, 12.5])]
    objs.append({"name": "乌鸦笼", "children": crow})
    # East of the gap: the surveillance room (north) and the room whose floor breaks (south).
    objs.append(surveillance())
    boards = [part(f"木板{i + 1}", [16.0 + 0.75 * i + 0.375, T - 0.1, 3.0], [0.74, 0.2, 2.0], "wood_pale", "golv", body=True)
              for i in range(4)]
    breaking = {"type": "三楼木板破碎", **{f"木板{i + 1}": f"/三楼/破碎地板/木板{i + 1}" for i in range(4)}}
    objs.append(trig("三楼木板破碎", [17.5, T + 0.6, 3.0], [3.0, 1.2, 2.0], extra=[dict(AUDIO, clip="boards_break"), breaking], children=[]))
    objs.append({"name": "破碎地板", "children": boards})
    objs.append({"name": "三楼灯光", "children": [
        lamp("三楼走廊灯", [10.5, T + 2.7, 7.0], colour=(0.9, 0.8, 0.6), intensity=0.12),
        lamp("阁楼灯", [4.0, T + 2.7, 10.5], colour=(1.0, 0.5, 0.3), intensity=0.1),
        lamp("监控室灯", [17.5, T + 2.7, 10.5], colour=(0.6, 0.8, 1.0), intensity=0.1)]})
    return {"name": "三楼", "children": objs}


def cage_bars(size, kind, bar=0.015, gap=0.11):
    """Thin iron boxes: for kind "cage" a tray, four corner posts, rails and bars on every side but
    the west (the door's); for "x" a door panel in the x = 0 plane (frame and upright bars)."""
    w, h, d = size
    out = []
    b = lambda n, at, sz: out.append(box(n, at, sz, "iron", collide=False))
    if kind == "x":
        for y in (-h / 2 + bar, h / 2 - bar):
            b("门框", [0, y, 0], [bar, bar, d])
        for z in (-d / 2, d / 2):
            b("门框", [0, 0, z], [bar, h, bar])
        n = int(d / gap)
        for i in range(1, n):
            b("门栏", [0, 0, -d / 2 + i * d / n], [bar, h, bar])
        return out
    out.append(box("笼底", [0, -h / 2 + 0.015, 0], [w, 0.03, d], "wood_pale", collide=False))  # pale: the black bird shows on it
    for x in (-w / 2, w / 2):
        for z in (-d / 2, d / 2):
            b("笼柱", [x, 0, z], [bar * 2, h, bar * 2])
    for y in (h / 2 - bar, 0.0):
        for z in (-d / 2, d / 2):
            b("笼横杆", [0, y, z], [w, bar, bar])
        for x in (-w / 2, w / 2):
            b("笼横杆", [x, y, 0], [bar, bar, d])
    n = int(w / gap)
    for i in range(1, n):
        t = -w / 2 + i * w / n
        b("笼栏", [t, 0, -d / 2], [bar, h, bar])      # south
        b("笼栏", [t, 0, d / 2], [bar, h, bar])       # north
        b("笼栏", [w / 2, 0, t], [bar, h, bar])       # east
        b("笼顶栏", [t, h / 2 - bar, 0], [bar, bar, d])  # top
    return out


def third_floor_slab_hole():
    return (THIRD_STAIRS[0], THIRD_STAIRS[1], THIRD_STAIRS[2], THIRD_STAIRS[3] + 0.2)


def surveillance():
    x0, z0 = 15.0, 7.0
    door_leaf = {"name": "监控室门", "tag": "innerdoorOpen", "rotation": [0, -95, 0], "components": [
        {"type": "BoxCollider", "center": [(DOOR_W - 0.04) / 2, DOOR_H / 2, 0.03], "size": [DOOR_W - 0.04, DOOR_H - 0.02, 0.05], "navStatic": False},
        dict(KINEMATIC),
        {"type": "Animation", "clips": ["prisondoorOpen", "prisondoorClose", "prisondoorRattle"], "playAutomatically": False},
        dict(AUDIO),
        {"type": "门状态刷新", "开门标签": "innerdoorOpen", "关门标签": "innerdoorClosed", "锁门标签": "监控室门锁",
         "开门动画": "prisondoorOpen", "关门动画": "", "锁门动画": "prisondoorRattle", "开门": "door_creak", "关门": "door_slam",
         "上锁的门": "door_locked_rattle", "开门刷新数字": 0, "关门刷新数字": 0, "这是上锁的门": False}],
        "children": [box("板", [(DOOR_W - 0.04) / 2, DOOR_H / 2, 0.03], [DOOR_W - 0.04, DOOR_H - 0.02, 0.05], "iron", collide=False)]}
    objs = [seat("监控室门", [x0 + 1.5 - DOOR_W / 2, T, z0], door_leaf),
            trig("监控室关门触发器", [17.5, T + 1.0, 9.0], [3.0, 2.0, 2.0], extra=[{"type": "监控室关门触发器", **{
                k: "/三楼/监控室/" + v for k, v in {
                    "监控室门": "监控室门座/监控室门", "监控灯": "监控室关门触发器/监控灯",
                    "监控闪灯": "监控室关门触发器/监控闪灯", "螺丝1": "监控室关门触发器/螺丝1座/螺丝1",
                    "螺丝2": "监控室关门触发器/螺丝2座/螺丝2", "修复导航": "监控室关门触发器/修复导航",
                    "噪声": "监控室关门触发器/噪声", "发声位置": "监控室关门触发器/发声位置"}.items()}}], children=[
                moving("螺丝1", [-0.45, 0.2, -1.9], [0.04, 0.04, 0.04], "metal", MECH, clips=("ScrewOut",), audio=True),
                moving("螺丝2", [0.45, 0.2, -1.9], [0.04, 0.04, 0.04], "metal", MECH, clips=("ScrewOut",), audio=True),
                part("监控灯", [0, 1.6, 2.0], [0.2, 0.2, 0.2], "lamp_red", collide=False, audio=True, extra=[
                    {"type": "Light", "lightType": "point", "color": [1, 0.1, 0.05, 1], "intensity": 0.3, "range": 5}]),
                marker("监控闪灯", [0, 1.6, 2.0]), marker("修复导航", [0, -1.0, 0], active=False),
                marker("发声位置", [0, 0, 0]),
                {"name": "噪声", "tag": "noiseobject", "active": False}]),
            part("监控台", [17.5, T + 0.45, 13.3], [3.0, 0.9, 0.8], "dark_wood"),
            part("监控屏幕", [17.5, T + 1.3, 13.5], [1.6, 0.8, 0.1], "glass", collide=False),
            part("监控摄像头", [19.6, T + 2.6, 7.5], [0.25, 0.2, 0.4], "iron", "camera", children=[
                marker("正常监控", [0, 0, 0]), marker("损坏监控", [0, 0, 0], active=False), marker("检测触发器", [0, 0, 0])]),
            marker("监控室电线", [19.6, T + 2.2, 7.5], active=False),
            # The fan in the north wall's vent: it hurts, and its air wall blocks the vent until its cable is cut.
            part("风扇", [16.0, T + 1.2, 13.85], [0.9, 0.9, 0.2], "iron", "fanhurt", clips=("FanSpin",), auto=True, children=[
                box("叶片", [0, 0, 0.05], [0.8, 0.12, 0.02], "metal", collide=False)]),
            {"name": "风扇空气墙", "position": [16.0, T + 1.2, 13.6], "components": [{"type": "BoxCollider", "size": [1.0, 1.0, 0.3], "navStatic": False}]},
            sound("风扇声音", [16.0, T + 1.2, 13.8]),
            part("风扇电线", [16.6, T + 0.6, 13.88], [0.04, 1.0, 0.04], "rubber") | {"name": "CollKabelVind"}]
    return {"name": "监控室", "children": objs}


def plank_nail(x):
    """A hinge to the world at a nail x along a plank, about the door's normal."""
    return {"type": "HingeJoint", "anchor": [x, 0, 0], "axis": [0, 0, 1]}


def front_door():
    """The front door (tag "exitdoor") and, as its children, the places of its seven locks. Local
    frame: origin at the door's foot in the middle of the opening, +z into the hall."""
    z = 0.12
    locks = [
        part("门锁", [0.3, 1.0, z], [0.12, 0.2, 0.08], "iron"),
        sound("通关音频", [0, 1.2, 0.2]),
        # The cable from the cellar: it runs down the basement's south wall under the door.
        part("地下室蓝色电线", [1.2, -STOREY + 1.4, z], [0.05, 1.6, 0.05], "cable_blue", "bluekabelcellar"),
        part("上面的电灯", [-0.7, 2.3, z], [0.1, 0.1, 0.06], "lamp_green", collide=False),
        part("上面的电灯1", [-0.7, 2.3, z], [0.1, 0.1, 0.06], "lamp_red", collide=False, active=False),
        part("电匝电线", [-0.9, 2.0, z], [0.03, 0.5, 0.03], "cable_blue", collide=False, active=False),
        part("大门蓝色电线", [0.75, 1.6, z], [0.05, 0.9, 0.05], "cable_blue", "bluekabel"),
        part("下面的电灯", [-0.7, 2.15, z], [0.1, 0.1, 0.06], "lamp_green", collide=False),
        part("下面的电灯1", [-0.7, 2.15, z], [0.1, 0.1, 0.06], "lamp_red", collide=False, active=False),
        part("大门电线", [-0.9, 1.7, z], [0.03, 0.5, 0.03], "cable_blue", collide=False, active=False),
        part("大门挂锁扣", [0.3, 1.3, z], [0.14, 0.08, 0.06], "iron", "hanglock", body=True),
        part("挂锁", [0.3, 1.22, z + 0.03], [0.1, 0.12, 0.04], "iron", body=True, collide=False),
        # The planks stand clear of the locks behind them and hang by one nail each: the first blow
        # frees them to swing down on it, the next pulls the nail and they fall. The lower one is
        # nailed over the upper, so the upper swings down behind it.
        part("大门木板", [0, 1.45, z + 0.08], [1.3, 0.16, 0.05], "wood_floor", "planka", body=True, audio=True,
             extra=[plank_nail(-0.6)]),
        part("大门木板2", [0, 0.7, z + 0.14], [1.3, 0.16, 0.05], "wood_floor", "planka", body=True, audio=True,
             extra=[plank_nail(0.6)]),
        part("密码锁", [0.3, 0.85, z], [0.12, 0.16, 0.06], "iron", "dpadlock", body=True, children=[
            part("密码卡锁", [0, 0, 0.04], [0.1, 0.04, 0.02], "metal", collide=False, clips=("Press",))]),
        part("电匝锁", [-0.3, 1.1, z], [0.14, 0.14, 0.06], "iron", "lockmotor", children=[
            part("LockActive", [0, 0.1, 0.03], [0.04, 0.04, 0.02], "lamp_red", collide=False),
            part("打开的锁", [0, 0.1, 0.03], [0.04, 0.04, 0.02], "lamp_green", collide=False, active=False)]),
        moving("电池座", [-0.3, 0.75, z], [0.16, 0.2, 0.06], "metal", "batteryholder", clips=("Press",), audio=True),
        part("大门电池开关", [-0.3, 0.92, z + 0.04], [0.04, 0.08, 0.04], "metal", collide=False, clips=("BattSpakOK", "BattSpakNotOK")),
        part("安装大门电池", [-0.3, 0.75, z + 0.05], [0.1, 0.16, 0.06], "lamp_green", collide=False, active=False)]
    panel = box("门板", [0, DOOR_H / 2, 0.03], [DOOR_W - 0.04, DOOR_H - 0.02, 0.06], "dark_wood", collide=False)
    knob = box("门把手", [DOOR_W / 2 - 0.12, 1.0, 0.08], [0.06, 0.06, 0.08], "metal", collide=False)
    return {"name": "大门", "tag": "exitdoor", "position": [10.0, G, 0.0], "components": [
        {"type": "BoxCollider", "center": [0, DOOR_H / 2, 0.03], "size": [DOOR_W - 0.04, DOOR_H - 0.02, 0.06], "navStatic": False}],
        "children": [{"include": "scenes/house/doors.json"}, panel, knob] + locks}


def kitchen_hatch():
    """The tunnel hatch: a lid over the stair well's hole, hinged on its south edge (its clip swings
    it up and over to the south). Baked into the navigation closed: the hunters keep to the house."""
    x0, z0, x1, z1 = KITCHEN_HATCH
    w, d = x1 - x0, z1 - z0
    lid = {"name": "厨房隧道入口", "tag": "Untagged", "components": [
        {"type": "BoxCollider", "center": [0, 0, d / 2], "size": [w, 0.04, d]},
        {"type": "Animation", "clips": ["厨房隧道开锁"], "playAutomatically": False}],
        "children": [box("外形", [0, 0, d / 2], [w, 0.04, d], "wood_floor", collide=False),
                     box("拉环", [0, 0.025, d - 0.12], [0.12, 0.01, 0.06], "iron", collide=False)]}
    return seat("厨房隧道入口", [(x0 + x1) / 2, G - 0.01, z0], lid)


def kitchen_well():
    """Under the kitchen: the stair well (walled off from the basement) and, through the basement's
    west wall, the passage north into the tunnel's stair, between its board and its stone."""
    x0, z0, x1, z1 = KITCHEN_STAIRS
    zs, zn = z0 - WALL / 2, z1 + WALL / 2
    o = [stairs("厨房隧道楼梯", [(x0 + x1) / 2, B + STOREY / 2, (z0 + z1) / 2], z1 - z0, STOREY, x1 - x0, 90, "stone")]
    o += wall("厨房隧道井南墙", B, (0, zs), (x1 + 0.1, zs), "stone")
    o += wall("厨房隧道井北墙", B, (0, zn), (x1 + 0.1, zn), "stone")
    o += wall("厨房隧道井东墙", B, (x1 + 0.1, zs), (x1 + 0.1, zn), "stone")
    px = -1.3                        # the passage west of the basement, under the ground outside
    top = -0.1 - SLAB
    o += slab("厨房隧道通道地面", B, (px, zs, 0, TUNNEL_Z[0]), [], "stone")
    o += slab("厨房隧道通道顶", top, (px, zs, 0, TUNNEL_Z[0]), [], "stone", "Untagged")
    o += wall("厨房隧道通道南墙", B, (px, zs), (0, zs), "stone", height=top - SLAB - B)
    o += wall("厨房隧道通道西墙", B, (px, zs), (px, TUNNEL_Z[0]), "stone", height=top - SLAB - B)
    o.append(lamp("厨房隧道灯", [-0.6, B + 2.2, 5.6], colour=(1.0, 0.7, 0.4), intensity=0.12, rng=5.0))
    return {"name": "厨房隧道", "children": o}


def ground_extras():
    """What the ground floor's puzzles need besides its doors: kitchen, living room, study, hall."""
    o = [
        # Kitchen: the microwave on the stove's counter, the tunnel hatch, a board on the wall.
        part("微波炉", [0.5, G + 1.08, 2.0], [0.5, 0.35, 0.45], "metal", children=[
            marker("微波炉发声位置", [0, 0, 0]), part("微波炉火花", [0, 0, 0], [0.1, 0.1, 0.1], "lamp_on", collide=False, active=False)]),
        moving("微波炉门", [0.77, G + 1.08, 2.0], [0.03, 0.32, 0.4], "glass", "microdoor", clips=("Open",)),
        kitchen_hatch(),
        part("TavlaKitchen", [2.2, G + 1.7, 0.1], [0.5, 0.4, 0.03], "paper", body=True),
        part("LjusstakeHall", [11.5, G + 0.6, 2.6], [0.08, 0.2, 0.08], "metal", body=True),
        part("LjusstakeHall2", [11.5, G + 0.6, 3.4], [0.08, 0.2, 0.08], "metal", body=True),
        # Living room: the painting frame (on the south wall east of the sofa, where there is room to
        # stand before it; the lift's doorway in the west wall is clear), the mechanism book and
        # the bookshelf it moves, the switch.
        part("拼画框", [4.8, G + 1.6, 7.1], [1.2, 0.9, 0.04], "dark_wood", "tavelbitar", audio=True, children=[
            part(f"拼画{i + 1}", [-0.27 + 0.54 * (i % 2), 0.2 - 0.4 * (i // 2), 0.03], [0.52, 0.38, 0.01], "paper", collide=False,
                 active=False) for i in range(4)]),
        part("书柜", [5.0, G + 1.1, 13.65], [1.2, 2.2, 0.5], "dark_wood", clips=("新场景柜子移动",), audio=True, children=[
            part("机关书", [0.3, 0.3, -0.27], [0.08, 0.3, 0.2], "fabric", MECH, clips=("LidOpen",))]),
        part("柜子开关", [0.1, G + 1.3, 8.4], [0.04, 0.14, 0.1], "metal", "tavelspak", clips=("LeverPull",), audio=True),
        part("机关柜", [0.3, G + 0.5, 7.6], [0.5, 1.0, 0.8], "dark_wood", clips=("SlideAside",), audio=True) | {"name": "柜子"},
        # Props that fall when shot: pictures on the walls, plates on the table.
        part("TavlaVR", [7.9, G + 1.8, 12.6], [0.03, 0.45, 0.6], "paper", body=True),
        part("RumBVTavla", [19.9, G + 1.7, 8.6], [0.03, 0.45, 0.6], "paper", body=True),
        part("TavlaSR3", [12.1, G + 1.7, 2.0], [0.03, 0.4, 0.5], "paper", body=True),
        part("oldTavlaSR1", [19.9, G + 1.7, 1.6], [0.03, 0.4, 0.5], "paper", body=True),
        part("OldHouseTavla", [11.9, G + 1.8, 5.0], [0.03, 0.45, 0.6], "paper", body=True),
        part("Tallrik1", [4.0, G + 0.77, 3.3], [0.22, 0.02, 0.22], "linen", mesh="cylinder", body=True),
        part("Tallrik2", [4.6, G + 0.77, 3.7], [0.22, 0.02, 0.22], "linen", mesh="cylinder", body=True),
        part("Tallrik3", [3.5, G + 0.77, 3.7], [0.22, 0.02, 0.22], "linen", mesh="cylinder", body=True),
        # Study: the safe-key cabinet's neighbours: book place on the shelf.
        # On the cabinet's top, not sunk into it: from eye height its near half is hidden behind the edge.
        part("书位", [19.65, G + 1.95, 5.0], [0.3, 0.3, 0.25], "dark_wood", "bookplace", children=[
            part("书架上的书", [0, 0, 0], [0.2, 0.26, 0.05], "fabric", collide=False, active=False)]),
    ]
    return {"name": "1楼机关", "children": o}


def upper_extras():
    o = [part("齿轮座", [0.12, U + 1.5, 9.0], [0.1, 0.6, 0.6], "iron", "stortkugg", children=[
             part("齿轮1", [0.06, 0.1, -0.1], [0.02, 0.22, 0.22], "metal", mesh="cylinder", collide=False, active=False, rot=[0, 0, 90]),
             part("齿轮2", [0.06, -0.1, 0.12], [0.02, 0.22, 0.22], "metal", mesh="cylinder", collide=False, active=False, rot=[0, 0, 90]),
             part("齿轮主物体", [0.06, 0, 0], [0.02, 0.3, 0.3], "iron", mesh="cylinder", collide=False, clips=("GearTurn",))]),
         part("LitenTavla1", [8.1, U + 1.6, 1.5], [0.03, 0.3, 0.3], "paper", body=True),
         part("LitenTavla2", [8.1, U + 1.6, 5.8], [0.03, 0.3, 0.3], "paper", body=True),
         part("LitenTavla3", [11.9, U + 1.6, 1.5], [0.03, 0.3, 0.3], "paper", body=True),
         part("Lullo画像", [11.9, U + 1.7, 9.0], [0.04, 0.8, 0.6], "dark_wood", MECH, children=[
             box("画面", [-0.03, 0, 0], [0.01, 0.7, 0.5], "fabric", collide=False)])]
    return {"name": "二楼机关", "children": o}


def basement_extras():
    o = [part("地下室铁板", [4.0, B + 1.0, 13.9], [1.0, 1.0, 0.05], "rust", body=True, children=[
             moving("地下室螺丝1", [-0.4, 0.4, -0.04], [0.05, 0.05, 0.03], "metal", "screw2", clips=("ScrewOut",)),
             moving("地下室螺丝2", [0.4, -0.4, -0.04], [0.05, 0.05, 0.03], "metal", "screw2", clips=("ScrewOut",))]),
         # Guillotine in the west part, the melon on its block.
         part("断头台", [7.0, B + 2.4, 1.5], [1.3, 0.16, 0.3], "dark_wood", clips=("GuillotineDrop",), collide=False, children=[
             box("断头台左柱", [-0.55, -1.2, 0], [0.1, 2.4, 0.2], "dark_wood"),
             box("断头台右柱", [0.55, -1.2, 0], [0.1, 2.4, 0.2], "dark_wood"),
             box("刀片", [0, -0.7, 0], [1.0, 0.25, 0.04], "metal", collide=False),
             box("断头台木枕", [0, -2.1, 0.2], [1.0, 0.6, 0.4], "dark_wood"),
             part("断头台上的西瓜", [0, -1.65, 0.2], [0.3, 0.26, 0.3], "melon", mesh="sphere", collide=False, active=False) | {"name": "西瓜"},
             part("切开的西瓜", [0, -1.73, 0.2], [0.32, 0.14, 0.3], "melon", collide=False, active=False),
             marker("西瓜里的东西", [0, -1.7, 0.2], active=False),
             part("断头台放东西位置", [0, -1.75, 0.2], [0.4, 0.1, 0.4], "dark_wood", "giljocutarea"),
             marker("断头台发声位置", [0, -2.2, 0.5])]),
         part("断头台开关", [8.2, B + 1.2, 1.2], [0.08, 0.3, 0.08], "metal", "giljotinspak", audio=True),
         # The cauldron the rat goes into.
         part("坩埚", [4.0, B + 0.4, 11.8], [0.9, 0.8, 0.9], "iron", mesh="cylinder"),
         trig("坩埚老鼠识别", [4.0, B + 0.9, 11.8], [0.8, 0.4, 0.8], children=[
             part("鬼魂", [0, 0.8, 0], [0.5, 1.2, 0.3], "glass", collide=False, active=False, clips=("LidOpen",)),
             smoke("烟雾", [0, 0.1, 0])]),
         # The workbench's gun panel.
         part("拼抢面板", [17.0, B + 1.5, 13.9], [1.4, 0.6, 0.05], "dark_wood", audio=True, children=[
             part(f"枪零件{i + 1}", [-0.45 + 0.45 * i, 0, -0.04], [0.35, 0.08, 0.03], "iron", collide=False, active=False) for i in range(3)] + [
             # The assembled gun is taken off the panel by the interaction ray, so it collides.
             part("枪", [0, 0, -0.05], [1.1, 0.1, 0.04], "iron", "shotgun", active=False)]),
         # The remote-controlled closet door in the east part's north wall.
         seat("遥控门", [18.0, B, 14.0 - WALL / 2], {"name": "木门", "tag": "smalldoorLocked", "rotation": [0, 180, 0], "components": [
             {"type": "BoxCollider", "center": [0.45, 0.95, 0.03], "size": [0.9, 1.9, 0.05], "navStatic": False},
             {"type": "Animation", "clips": ["SmallDoorOpen", "SmallDoorClose", "HingeRattle"], "playAutomatically": False}, dict(AUDIO),
             {"type": "门状态刷新", "开门标签": "smalldoorOpen", "关门标签": "smalldoorClosed", "锁门标签": "smalldoorLocked",
              "开门动画": "SmallDoorOpen", "关门动画": "SmallDoorClose", "锁门动画": "HingeRattle", "开门": "door_creak", "关门": "door_slam",
              "上锁的门": "door_locked_rattle", "开门刷新数字": 0, "关门刷新数字": 0, "这是上锁的门": True}],
             "children": [box("板", [0.45, 0.95, 0.03], [0.9, 1.9, 0.05], "dark_wood", collide=False)]}),
         part("遥控门锁", [17.3, B + 1.0, 13.85], [0.12, 0.3, 0.1], "iron", "remoteLock", extra=[
             {"type": "开锁修复", "门": "/地下室/地下室机关/遥控门座/木门", "锁门标签": "smalldoorLocked", "关门标签": "smalldoorClosed"}], children=[
             part("绿灯", [0, 0.1, -0.06], [0.04, 0.04, 0.02], "lamp_green", collide=False, active=False),
             part("红灯", [0, 0.05, -0.06], [0.04, 0.04, 0.02], "lamp_red", collide=False),
             marker("开锁", [0, 0, 0], active=False), marker("关锁", [0, 0, 0]),
             # The remote's click is heard as the lock is shown.
             {"name": "开锁声", "active": False, "position": [0, 0, 0], "components": [dict(AUDIO, clip="遥控器开锁", playOnAwake=True)]}]),
         part("LjusstakeCellar", [15.3, B + 1.0, 13.4], [0.08, 0.2, 0.08], "metal", body=True)]
    return {"name": "地下室机关", "children": o}


def backyard():
    """North of the house: a fenced yard reached through the living room's window, with the breaker
    box on the house wall, the well and the outhouse."""
    x0, z0, x1, z1 = YARD
    o = [{"include": "scenes/house/doors.json"}]
    for name, a, b in [("后院西栅栏", (x0, z0), (x0, z1)), ("后院北栅栏", (x0, z1), (x1, z1)), ("后院东栅栏", (x1, z0), (x1, z1))]:
        o += [p | {"name": p["name"]} for p in wall(name, -0.1, a, b, "wood_pale", height=1.6)]
    # The climbable window is the living room's north window (x 4); both climb zones and the rigs.
    wx, wz = 4.0, D
    win = part("后院窗", [wx, G + (WIN_SILL + WIN_TOP) / 2, wz], [1.2, WIN_TOP - WIN_SILL, 0.1], "glass", "window", extra=[
        {"type": "翻窗控制", "跳进窗户": "/后院/后院窗/跳进窗户", "跳出窗户": "/后院/后院窗/跳出窗户", "手上的物品": "/手上的物品",
         "窗户": "/后院/后院窗/窗户", "后院位置": "/后院/后院窗/后院位置", "房子位置": "/后院/后院窗/房子位置",
         "玩家": "/主角/Player", "玩家摄像机": "/主角/Player/CameraShakeAnim/看Morv姐相机/摄像机旋转/Main Camera",
         "玩家头部旋转": "/主角/Player/CameraShakeAnim/看Morv姐相机/摄像机旋转", "滑动视角": "/手机版图标/滑动视角"}], children=[
        {"name": "窗户", "position": [-0.6, 0, 0], "components": [{"type": "Animation", "clips": ["WindowOpen"], "playAutomatically": False}],
         "children": [{"name": "窗扇", "children": [box("窗框", [0.6, 0, 0.06], [1.2, WIN_TOP - WIN_SILL, 0.05], "dark_wood", collide=False)]}]},
        camera("跳进窗户", [0, 0, 0], clips=("ClimbOut",)) | {"position": [0, -(WIN_SILL + WIN_TOP) / 2, 0]},
        camera("跳出窗户", [0, 0, 0], clips=("ClimbIn",)) | {"position": [0, -(WIN_SILL + WIN_TOP) / 2, 0]},
        marker("后院位置", [0, -0.1 - (WIN_SILL + WIN_TOP) / 2 + 0.6 / SCALE, 1.7], rot=[0, 0, 0]),
        marker("房子位置", [0, -(WIN_SILL + WIN_TOP) / 2 + 0.6 / SCALE, -1.7], rot=[0, 180, 0])])
    o.append(win)
    o.append(trig("窗户检测屋内", [wx, G + 1.0, wz - 0.9], [1.8, 2.0, 1.2], extra=[{"type": "窗户检测", "在后院确认": False}]))
    o.append(trig("窗户检测后院", [wx, G + 0.9, wz + 0.9], [1.8, 2.0, 1.2], extra=[{"type": "窗户检测", "在后院确认": True}]))
    o.append(box("窗台", [wx, G + WIN_SILL - 0.03, wz + 0.15], [1.4, 0.06, 0.3], "dark_wood", collide=False))
    # Breaker box on the house wall outside the hall: a cover held by four screws over the switch.
    # The screws sit on the cover's face, where the ray meets them; each answers a little round its
    # head (a 4 cm head is hard to hold in the crosshair).
    bx, by, bz = 10.0, 1.5, D + WALL / 2
    screws = [moving(f"后院螺丝{i + 1}", [sx, sy, 0.16], [0.04, 0.04, 0.03], "metal", "后院螺丝", clips=("ScrewOut",), collide=False,
                     extra=[{"type": "BoxCollider", "size": [0.1, 0.1, 0.04], "navStatic": False}])
              for i, (sx, sy) in enumerate([(-0.22, 0.27), (0.22, 0.27), (-0.22, -0.27), (0.22, -0.27)])]
    o.append({"name": "后院电匝", "position": [bx, by, bz], "children": [
        box("电匝箱", [0, 0, 0.06], [0.6, 0.7, 0.12], "iron"),
        part("后院电匝盖板", [0, 0, 0.13], [0.58, 0.68, 0.02], "rust", body=True),
        moving("后院电匝开关", [0, 0, 0.1], [0.06, 0.16, 0.05], "lamp_red", "spak", clips=("LeverPull",), audio=True)] + screws})
    # The well, its mounted handle (shown once fitted) and the rope's frame.
    well = [part("井", [0, 0.45, 0], [1.4, 0.9, 1.4], "stone", "brunn", mesh="cylinder"),
            box("井水", [0, 0.6, 0], [1.1, 0.02, 1.1], "water", collide=False, mesh="cylinder"),
            box("井架左", [-0.75, 1.2, 0], [0.1, 1.6, 0.1], "dark_wood"), box("井架右", [0.75, 1.2, 0], [0.1, 1.6, 0.1], "dark_wood"),
            box("井轴", [0, 1.85, 0], [1.5, 0.08, 0.08], "dark_wood", collide=False),
            part("井把手", [0.85, 1.85, 0], [0.06, 0.4, 0.06], "iron", "brunnsvev", active=False),
            # The rope is placed at (138.145, 3.92 + 2 × progress, -105.0274) in this frame's units.
            {"name": "绳子框", "position": [-1.38145, -2.2, 1.050274], "scale": [0.01, 0.5, 0.01], "children": [
                {"name": "绳子", "position": [138.145, 3.92, -105.0274], "children": [
                    box("绳身", [0, -0.5, 0], [3.0, 1.0, 3.0], "rope", collide=False)]}]}]
    o.append({"name": "水井", "position": [4.0, -0.1, 22.0], "children": well})
    o.append({"name": "厕所", "position": [19.0, -0.1, 26.0], "children": [
        box("厕所墙北", [0, 1.2, 0.8], [1.6, 2.4, 0.1], "wood_pale"), box("厕所墙西", [-0.8, 1.2, 0], [0.1, 2.4, 1.6], "wood_pale"),
        box("厕所墙东", [0.8, 1.2, 0], [0.1, 2.4, 1.6], "wood_pale"), box("厕所顶", [0, 2.45, 0], [1.8, 0.1, 1.8], "wood_pale"),
        part("MetalCanOuthouse", [0.4, 0.2, 0.4], [0.3, 0.4, 0.3], "rust", mesh="cylinder", body=True)]})
    o.append({"name": "后院灯光", "children": [lamp("后院灯", [10.0, G + 2.6, D + 0.5], colour=(1.0, 0.75, 0.45), intensity=1.0, rng=14.0),
        lamp("井边灯", [4.75, 1.95, 22.0], colour=(1.0, 0.6, 0.3), intensity=0.6, rng=7.0),
        lamp("厕所灯", [19.0, 2.2, 25.0], colour=(0.7, 0.8, 1.0), intensity=0.15, rng=5.0)]})
    return {"name": "后院", "children": o}


def garage():
    """East of the study: the garage with the car, its door to the south and the stone wall that
    bars the way out."""
    x0, z0, x1, z1 = GARAGE
    gh = 2.6                      # the garage door's opening
    o = [{"include": "scenes/house/doors.json"}]
    o += slab("车库地面", G, (x0, z0, x1, z1), [], "concrete", "golv")
    o += wall("车库北墙", G, (x0, z1), (x1, z1), "brick")
    o += wall("车库东墙", G, (x1, z0), (x1, z1), "brick", [(4.5, "window")])
    # South wall with the wide opening of the garage door at x 23.5-26.5.
    o.append(box("车库南墙西", [(x0 + 23.5) / 2, G + (STOREY - SLAB) / 2, z0], [23.5 - x0, STOREY - SLAB, WALL], "brick"))
    o.append(box("车库南墙东", [(26.5 + x1) / 2, G + (STOREY - SLAB) / 2, z0], [x1 - 26.5, STOREY - SLAB, WALL], "brick"))
    o.append(box("车库门楣", [25.0, G + (gh + STOREY - SLAB) / 2, z0], [3.0, STOREY - SLAB - gh, WALL], "brick"))
    o += slab("车库顶", G + STOREY, (x0, z0, x1, z1), [], "concrete", "Untagged")
    o.append(seat("车库门", [25.0, G, z0 + 0.12], part("车库门", [0, gh / 2, 0], [3.0, gh, 0.08], "metal", clips=("GarageDoorOpen",),
                                                  audio=True) | {"position": [0, 0, 0]} | {"children": [
        box("门板", [0, gh / 2, 0], [3.0, gh, 0.08], "metal", collide=False),
        part("车库门拉环", [0.6, 0.9, 0.08], [0.12, 0.12, 0.04], "iron", MECH, audio=True, mesh="sphere"),
        part("车库挂锁", [-0.6, 0.5, 0.08], [0.1, 0.14, 0.06], "iron", "hanglockgarage", body=True)]}
        | {"components": [{"type": "BoxCollider", "center": [0, gh / 2, 0], "size": [3.0, gh, 0.08], "navStatic": False},
                          {"type": "Animation", "clips": ["GarageDoorOpen"], "playAutomatically": False}, dict(AUDIO)]}))
    # The stone wall right outside: the car breaks through it.
    o.append(part("石墙", [25.0, G + 1.4, z0 - 0.7], [3.6, 2.8, 0.6], "stone", children=[
        smoke("石墙烟雾1", [-0.8, -1.0, -0.4]), smoke("石墙烟雾2", [0.8, -1.0, -0.4])]))
    o.append({"name": "石墙破碎", "active": False, "position": [25.0, G, z0 - 0.7], "children": [
        box(f"碎石{i}", [-1.2 + 0.8 * i, 0.2 + 0.1 * (i % 2), -0.3 * (i % 3)], [0.6, 0.4, 0.5], "stone") for i in range(4)]})
    o.append({"name": "汽车通关", "active": False, "children": [camera("结局摄像机", [25.0, G + 2.0, -6.0], rot=[5, 0, 0], active=True)]})
    o.append(car())
    o.append({"name": "车库灯光", "children": [lamp("车库灯", [25.0, G + 2.8, 5.0], colour=(0.85, 0.9, 1.0), intensity=0.25, rng=10.0)]})
    return {"name": "车库", "children": o}


def car():
    """An old estate car built from boxes and cylinders, nose to the garage door (south, -z)."""
    L, Wd = 4.2, 1.8
    wheels = [part(f"车轮{i}", [sx * 0.85, 0.35, sz * 1.35], [0.7, 0.22, 0.7], "rubber", mesh="cylinder", collide=False, rot=[0, 0, 90])
              for i, (sx, sz) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)])]
    screws = [moving(f"引擎螺丝{i + 1}", [sx, 0.28, sz], [0.04, 0.03, 0.04], "metal", "topplocksskruv", clips=("ScrewOut",))
              for i, (sx, sz) in enumerate([(-0.3, -0.25), (0, -0.25), (0.3, -0.25), (-0.3, 0.25), (0, 0.25), (0.3, 0.25)])]
    bay = {"name": "引擎舱", "position": [0, 0.72, -1.45], "children": [
        part("电池位置", [0.55, 0.1, 0.1], [0.3, 0.2, 0.25], "iron", "carbatteryPlace", children=[
            part("车上的电池", [0, 0.05, 0], [0.26, 0.2, 0.2], "rubber", collide=False, active=False)]),
        part("火花塞位置", [-0.55, 0.1, 0.1], [0.12, 0.12, 0.12], "iron", "sparkplugPlace", children=[
            part("车上的火花塞", [0, 0.05, 0], [0.05, 0.12, 0.05], "metal", collide=False, active=False)]),
        part("引擎位置", [0, 0.05, 0], [0.8, 0.1, 0.6], "iron", "topplockPlace", children=[
            part("车上的引擎", [0, 0.15, 0], [0.7, 0.3, 0.5], "rust", collide=False, active=False)] + screws)]}
    hood = seat("引擎盖", [0, 1.0, -1.0], {"name": "引擎盖", "tag": "motorhuvClosed", "components": [
        {"type": "BoxCollider", "center": [0, 0, -0.5], "size": [1.7, 0.05, 1.0], "navStatic": False},
        {"type": "Animation", "clips": ["HoodOpen", "HoodClose", "HoodRattle"], "playAutomatically": False}, dict(AUDIO),
        {"type": "门状态刷新", "开门标签": "motorhuvOpen", "关门标签": "motorhuvClosed", "锁门标签": "motorhuvLocked", "开门动画": "HoodOpen",
         "关门动画": "HoodClose", "锁门动画": "HoodRattle", "开门": "door_creak", "关门": "door_slam", "上锁的门": "door_locked_rattle",
         "开门刷新数字": 0, "关门刷新数字": 0, "这是上锁的门": False}],
        "children": [box("盖板", [0, 0, -0.5], [1.7, 0.05, 1.0], "car_paint", collide=False)]})
    trunk = seat("后备箱", [0, 1.45, 2.05], {"name": "后备箱门", "tag": "汽车后备箱关", "components": [
        {"type": "BoxCollider", "center": [0, -0.35, 0.03], "size": [1.6, 0.7, 0.05], "navStatic": False},
        {"type": "Animation", "clips": ["TrunkOpen", "TrunkClose", "TrunkRattle"], "playAutomatically": False}, dict(AUDIO),
        {"type": "门状态刷新", "开门标签": "汽车后备箱开", "关门标签": "汽车后备箱关", "锁门标签": "汽车后备箱锁", "开门动画": "TrunkOpen",
         "关门动画": "TrunkClose", "锁门动画": "TrunkRattle", "开门": "door_creak", "关门": "door_slam", "上锁的门": "door_locked_rattle",
         "开门刷新数字": 0, "关门刷新数字": 0, "这是上锁的门": False}],
        "children": [box("箱盖", [0, -0.35, 0.03], [1.6, 0.7, 0.05], "car_paint", collide=False)]})
    body = [box("车身", [0, 0.65, 0], [Wd, 0.6, L], "car_paint", collide=False),
            box("车顶", [0, 1.2, 0.35], [Wd - 0.1, 0.55, 2.4], "car_paint", collide=False),
            box("前挡风", [0, 1.2, -0.87], [Wd - 0.2, 0.5, 0.04], "glass", collide=False, rot=[-25, 0, 0]),
            box("左窗", [-Wd / 2 + 0.03, 1.2, 0.35], [0.02, 0.42, 2.2], "glass", collide=False),
            box("右窗", [Wd / 2 - 0.03, 1.2, 0.35], [0.02, 0.42, 2.2], "glass", collide=False),
            box("前保险杠", [0, 0.45, -L / 2 - 0.05], [Wd, 0.18, 0.1], "metal", collide=False),
            box("后保险杠", [0, 0.45, L / 2 + 0.05], [Wd, 0.18, 0.1], "metal", collide=False),
            box("左前灯", [-0.65, 0.75, -L / 2 - 0.01], [0.3, 0.15, 0.02], "lamp_on", collide=False),
            box("右前灯", [0.65, 0.75, -L / 2 - 0.01], [0.3, 0.15, 0.02], "lamp_on", collide=False),
            box("左尾灯", [-0.7, 0.8, L / 2 + 0.01], [0.2, 0.12, 0.02], "lamp_red", collide=False),
            box("右尾灯", [0.7, 0.8, L / 2 + 0.01], [0.2, 0.12, 0.02], "lamp_red", collide=False),
            box("座椅", [-0.4, 0.85, 0.1], [0.55, 0.2, 0.55], "fabric", collide=False),
            box("方向盘", [-0.4, 1.15, -0.4], [0.35, 0.35, 0.04], "rubber", collide=False, mesh="cylinder", rot=[60, 0, 0])]
    parts = [bay, hood, trunk,
             part("后备箱锁", [0, 1.05, 2.11], [0.1, 0.06, 0.03], "metal", "bakluckaLocked", clips=("bakluckaOpen",), audio=True),
             # On the dashboard's face, just ahead of the cabin's collider (behind it, no ray reached it).
             moving("手套箱", [0.45, 0.95, -0.77], [0.4, 0.15, 0.03], "dark_wood", "handskfack", clips=("HatchOpen",), audio=True),
             part("破车门", [Wd / 2 + 0.02, 0.85, 0.1], [0.05, 0.75, 1.0], "car_paint", "brokencardoor", body=True),
             part("加油口", [-Wd / 2 - 0.01, 0.85, 1.4], [0.03, 0.16, 0.16], "metal", "fueltankPlace", extra=[], children=[
                 moving("油桶盖", [-0.02, 0, 0], [0.02, 0.14, 0.14], "iron", clips=("tanklockOpen", "tanklockClose"), mesh="cylinder"),
                 sound("倒汽油", loop=True), marker("倒油", [-0.1, 0, 0], active=False)]),
             {"name": "车灯", "active": False, "children": [
                 {"name": "左车灯光", "position": [-0.65, 0.75, -L / 2 - 0.1], "rotation": [5, 180, 0], "components": [
                     {"type": "Light", "lightType": "spot", "color": [1, 0.95, 0.8, 1], "intensity": 2.0, "range": 14, "spotAngle": 50}]},
                 {"name": "右车灯光", "position": [0.65, 0.75, -L / 2 - 0.1], "rotation": [5, 180, 0], "components": [
                     {"type": "Light", "lightType": "spot", "color": [1, 0.95, 0.8, 1], "intensity": 2.0, "range": 14, "spotAngle": 50}]}]},
             marker("物品", [0, 0.95, 0.9]),
             trig("撞死奶奶触发器", [0, 0.8, -L / 2 - 0.5], [2.0, 1.4, 1.0], active=False),
             marker("玩家躲藏位置", [-0.4, 1.1, 0.1]), marker("玩家头部", [-0.4, 1.5, 0.1])]
    return {"name": "汽车座", "position": [25.0, G, 4.6], "children": [
        {"include": "scenes/house/doors.json"},
        {"name": "汽车", "tag": "car", "components": [
            # The body below the engine bay and the cabin behind it: the bay stays open to a hand.
            {"type": "BoxCollider", "center": [0, 0.45, 0], "size": [Wd, 0.5, L], "navStatic": True},
            {"type": "BoxCollider", "center": [0, 1.1, 0.675], "size": [Wd, 0.8, L - 1.35], "navStatic": True},
            {"type": "Animation", "clips": ["CarReverse", "CarReverse2", "CarForward", "CarEscape"], "playAutomatically": False},
            dict(AUDIO)], "children": body + wheels + parts}]}


C = B - 0.8                             # the spider cellar, the tunnels and the sewer, a stair below the basement
TUNNEL_Z = (6.4, 8.4)
CELLAR = (-18.0, 2.0, -8.0, 14.0)
SEWER = (-50.0, 4.0, -18.0, 8.0)


def cellar():
    """West of the basement, under the yard: the tunnel (its board, the vase lock, the wheel-crank
    gate), the spider cellar with its locker, coffins and the spider's room, and the sewer's iron
    door and plate."""
    za, zb = TUNNEL_Z
    zm = (za + zb) / 2
    top = -0.1 - SLAB               # under the yard's ground, with a ceiling of its own
    h = top - SLAB - C
    o = [{"include": "scenes/house/doors.json"}]
    # The tunnel: a short stair down from the basement, then west to the cellar.
    o += slab("隧道地面", C, (-8.0, za, -3.0, zb), [], "stone", "golv")
    o.append(stairs("隧道楼梯", [-1.5, B - 0.4, zm], zb - za, 0.8, 3.0, 90, "stone"))
    o += wall("隧道南墙", C, (-8.0, za), (0.0, za), "stone", [(7.35, "door", B - C - 0.35, h)], height=h)
    o += wall("隧道北墙", C, (-8.0, zb), (0.0, zb), "stone", height=h)
    o += slab("隧道顶", top, (-8.0, za, 0.0, zb), [], "stone", "Untagged")
    o.append(moving("TunnelLock", [-0.1, B + 1.2, zm], [0.06, 0.2, DOOR_W + 0.3], "wood_floor", MECH, clips=("BoardSwing",), audio=True))
    # The vase lock in front of the tunnel: three stands on the basement's west wall, the stone that
    # refuses and the one that blocks the way (scaled away when the three vases stand).
    stands = []
    for i, (name, shown) in enumerate([("奶奶花瓶额外锁", "花瓶锁摆放1"), ("蓝色花瓶额外锁", "花瓶锁摆放2"), ("爷爷花瓶额外锁", "花瓶锁摆放3")]):
        xx = 1.5 + 0.9 * i
        stands.append(box(f"花瓶台{i + 1}", [xx, B + 0.45, 9.2], [0.4, 0.9, 0.4], "stone"))
        stands.append(part(shown, [xx, B + 0.95, 9.2], [0.3, 0.1, 0.3], "stone"))
        stands.append(part(name, [xx, B + 1.08, 9.2], [0.16, 0.15, 0.16], "bone", collide=False, active=False))
    o.append({"name": "花瓶锁", "children": stands + [
        part("花瓶锁石头", [4.3, B + 0.2, 9.2], [0.5, 0.4, 0.45], "stone"),
        part("隧道挡门石头", [-2.2, B - 0.8 + 0.9, zm], [0.9, 1.8, zb - za - 0.2], "stone", audio=True)]})
    # The wheel-crank gate halfway down the tunnel.
    o.append(seat("蜘蛛隧道铁门", [-6.0, C, zm], part("蜘蛛隧道铁门动画", [0, 0, 0], [0.1, 2.4, zb - za], "iron",
                                                    clips=("SlideUp",), collide=False) | {"components": [
        {"type": "BoxCollider", "center": [0, 1.2, 0], "size": [0.1, 2.4, zb - za], "navStatic": False},
        {"type": "Animation", "clips": ["SlideUp"], "playAutomatically": False}, dict(AUDIO)], "children": [
        box(f"铁栏{i}", [0, 1.2, -0.8 + 0.4 * i], [0.06, 2.4, 0.06], "iron", collide=False) for i in range(5)]}))
    o.append(part("WheelCrankCollider", [-5.6, C + 1.2, za + 0.1], [0.3, 0.3, 0.1], "iron", children=[
        part("墙上的旋轮", [0, 0, 0.06], [0.3, 0.03, 0.3], "metal", mesh="cylinder", collide=False, active=False, rot=[90, 0, 0])]))
    # The spider cellar.
    x0, z0, x1, z1 = CELLAR
    o += slab("蜘蛛地窖地面", C, (x0, z0, x1, z1), [], "stone", "golv")
    o += slab("蜘蛛地窖顶", top, (x0, z0, x1, z1), [], "stone", "Untagged")
    o += wall("蜘蛛地窖南墙", C, (x0, z0), (x1, z0), "brick", height=h)
    o += wall("蜘蛛地窖北墙", C, (x0, z1), (x1, z1), "brick", height=h)
    o += wall("蜘蛛地窖东墙", C, (x1, z0), (x1, z1), "brick", [(zm - z0, "door")], height=h)
    o += wall("蜘蛛地窖西墙", C, (x0, z0), (x0, z1), "brick", [(6.0 - z0, "door")], height=h)
    o += wall("蜘蛛房墙", C, (x0, 10.0), (x1, 10.0), "brick", [(3.0, "door")], height=h)
    o.append(moving("LuckaVRclosed", [-9.0, C + 0.01, 4.0], [1.0, 0.05, 1.0], "wood_floor", clips=("luckaVRopen",)))
    o.append(part("地窖柜", [-8.4, C + 1.0, 12.0], [0.6, 2.0, 1.2], "dark_wood"))
    o.append(moving("LockerDoorSpiderCellar", [-8.72, C + 1.0, 12.0], [0.04, 1.9, 1.16], "dark_wood", MECH,
                    clips=("spiderCellarLuckaOpen",), audio=True))
    for i, zz in enumerate([4.0, 6.2]):
        n = i + 1
        o.append(part(f"棺材{n}", [-12.0, C + 0.35, zz], [2.0, 0.7, 0.8], "dark_wood", children=[
            box("棺材盖", [0, 0.38, 0], [2.0, 0.06, 0.8], "dark_wood", collide=False)]))
        o.append(moving(f"1_CoffinLockSpiderCellar{n}", [-11.0, C + 0.55, zz - 0.42], [0.1, 0.14, 0.05], "iron", MECH,
                        clips=(f"CoffinLock{n}Open",)))
        o.append({"name": f"箱子{n}爆炸", "active": False, "position": [-12.0, C + 0.5, zz], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [4, 3, 4], "navStatic": False}], "layer": 7,
            "children": [smoke("火焰", [0, 0, 0], active=True)]})
    o.append(marker("箱子1位置", [-12.0, C + 0.5, 4.0]))
    # The spider's room (north of the wall at z 10): the nest's shutter, open in its pocket in the
    # wall beside the doorway until the nest button's shot slides it shut; nest, plate, button.
    o.append(seat("蜘蛛门板", [x0 + 3.0, C, 10.0], part("蜘蛛门板", [1.1, 0, 0], [DOOR_W, DOOR_H, 0.06], "iron",
                                                     clips=("SlideShut",), audio=True, collide=False) | {"components": [
        {"type": "BoxCollider", "center": [0, DOOR_H / 2, 0], "size": [DOOR_W, DOOR_H, 0.06], "navStatic": False},
        {"type": "Animation", "clips": ["SlideShut"], "playAutomatically": False}, dict(AUDIO)],
        "children": [box("门板", [0, DOOR_H / 2, 0], [DOOR_W, DOOR_H, 0.06], "iron", collide=False)]}))
    o.append(trig("玩家进入触发器", [x0 + 3.0, C + 1.0, 10.9], [1.6, 2.0, 1.0]))
    o.append(trig("玩家离开触发器", [x0 + 3.0, C + 1.0, 9.1], [1.6, 2.0, 1.0]))
    o.append(marker("开始位置", [x0 + 2.0, C + 0.2, 13.0]))
    o.append(box("蜘蛛网", [x0 + 2.0, C + 0.01, 13.0], [2.4, 0.02, 1.6], "linen", collide=False))
    o.append(part("蜘蛛盘子", [x0 + 5.0, C + 0.05, 12.5], [0.5, 0.06, 0.5], "metal", "platevind", mesh="cylinder", children=[
        part("蜘蛛肉", [0, 0.06, 0], [0.2, 0.08, 0.14], "lamp_red", collide=False, active=False)]))
    o.append(part("蜘蛛巢按钮", [x0 + 0.1, C + 2.2, 12.0], [0.05, 0.2, 0.2], "lamp_red", "shootbutton"))
    # The sewer's iron door in the west wall (z 6) and the plate held by four screws beside it.
    dz = 6.0
    o.append({"name": "下水道大门", "position": [x0, C, dz], "components": [
        {"type": "Animation", "clips": ["RotateSpinLock", "cutChain", "openIrondoors"], "playAutomatically": False}, dict(AUDIO)],
        "children": [
            part("1_IronDoor_R", [0, 0, -0.5], [0.08, DOOR_H, 0.5], "iron", collide=False) | {"components": [
                {"type": "BoxCollider", "center": [0, DOOR_H / 2, 0.25], "size": [0.08, DOOR_H, 0.5], "navStatic": False}],
                "children": [box("门页", [0, DOOR_H / 2, 0.25], [0.08, DOOR_H, 0.5], "iron", collide=False)]},
            part("1_IronDoor_L", [0, 0, 0.5], [0.08, DOOR_H, 0.5], "iron", collide=False) | {"components": [
                {"type": "BoxCollider", "center": [0, DOOR_H / 2, -0.25], "size": [0.08, DOOR_H, 0.5], "navStatic": False}],
                "children": [box("门页", [0, DOOR_H / 2, -0.25], [0.08, DOOR_H, 0.5], "iron", collide=False)]},
            part("PadlockSpiderCellar", [0.1, 1.0, 0], [0.06, 0.14, 0.1], "iron", body=True),
            {"name": "铁门门闩", "position": IRON_BAR_UP, "children": [
                part("ironDoorLock", [0, 0, 0], [0.05, 0.08, 0.9], "metal", audio=True)]},
            {"name": "铁链", "position": IRON_CHAIN, "children": [
                part("ChainCutCollider", [0, 0, 0], [0.05, 0.5, 0.7], "metal", audio=True)]}]})
    o.append(part("下水道铁板", [x0 + 0.06, C + 0.6, 8.5], [0.05, 0.9, 0.9], "rust", clips=("DropAway",), children=[
        moving(f"下水道螺丝{i + 1}", [0.04, sy, sz], [0.03, 0.05, 0.05], "metal", "screwspidercellar", clips=("ScrewOut",))
        for i, (sy, sz) in enumerate([(0.38, 0.38), (0.38, -0.38), (-0.38, 0.38), (-0.38, -0.38)])]))
    o.append({"name": "地窖灯光", "children": [
        lamp("隧道灯", [-4.0, C + 2.6, zm], colour=(1.0, 0.55, 0.25), intensity=0.1, rng=6.0),
        lamp("蜘蛛地窖灯", [-13.0, C + 2.8, 6.0], colour=(0.7, 0.9, 0.6), intensity=0.12, rng=9.0),
        lamp("铁门灯", [-16.6, C + 2.7, 7.2], colour=(1.0, 0.6, 0.3), intensity=0.5, rng=6.0)]})
    return {"name": "蜘蛛地窖", "children": o}


def sewer():
    """Beyond the iron door: a long brick sewer running west, walkways either side of the water,
    the steel door halfway and the way out at the far end."""
    x0, z0, x1, z1 = SEWER
    top = -0.1 - SLAB
    h = top - SLAB - C
    o = [{"include": "scenes/house/doors.json"}]
    o += slab("下水道南走道", C, (x0, z0, x1, z0 + 1.2), [], "concrete", "golv")
    o += slab("下水道北走道", C, (x0, z1 - 1.2, x1, z1), [], "concrete", "golv")
    o += slab("下水道水道", C - 0.15, (x0, z0 + 1.2, x1, z1 - 1.2), [], "stone", "water")
    o.append(box("下水道水面", [(x0 + x1) / 2, C - 0.05, (z0 + z1) / 2], [x1 - x0, 0.02, z1 - z0 - 2.4], "water", "water", collide=False))
    o += wall("下水道南墙", C - 0.15, (x0, z0), (x1, z0), "brick", height=h + 0.15)
    o += wall("下水道北墙", C - 0.15, (x0, z1), (x1, z1), "brick", height=h + 0.15)
    o += wall("下水道西墙", C - 0.15, (x0, z0), (x0, z1), "brick", height=h + 0.15)
    o += slab("下水道顶", top, (x0, z0, x1, z1), [], "brick", "Untagged")
    # The steel door across the sewer at x -34, its shutter, lock and the plate a shot opens.
    sx = -34.0
    o += wall("钢门墙", C - 0.15, (sx, z0), (sx, z1), "brick", [(2.0, "door")], height=h + 0.15)
    # Locked until the plate on its shutter is shot, then an ordinary door: it has no lock left to
    # close itself on again (relocking would shut the sewer for good).
    o.append(door("StealDoor", C, (sx, z0), (sx, z1), 2.0, tag="steeldoorLocked", locked=False, mat="iron",
                  open_tag="steeldoorOpen", closed_tag="steeldoorClosed", locked_tag="steeldoorLocked"))
    o.append(moving("SkjutplattaStealDoor", [sx + 0.1, C + 1.9, 4.9], [0.05, 0.4, 0.4], "rust", clips=("SlideUp",), audio=True))
    o.append(moving("SkjutplattaDel2", [sx + 0.12, C + 1.2, 5.2], [0.06, 0.16, 0.1], "iron", clips=("DropAway",)))
    # The plate stands proud of the shutter it opens: inside it, a shot would meet the shutter first.
    o.append(part("钢门射击板", [sx + 0.145, C + 1.9, 4.9], [0.03, 0.3, 0.3], "lamp_red", "skjutplatta"))
    # The far end: the way up into the woods, and the set its escape plays.
    o.append(box("下水道梯子", [x0 + 0.2, C + 1.6, 6.0], [0.1, 3.2, 0.6], "iron"))
    o.append(trig("下水道通关", [x0 + 1.5, C + 1.0, 6.0], [2.0, 2.0, z1 - z0 - 0.4], children=[
        {"name": "下水道通关结局", "active": False, "children": [
            camera("下水道摄像机", [4.0, 1.2, 0.0], rot=[0, -90, 0], active=True),
            marker("Morv妈位置", [6.0, -1.0, 0.0]), marker("下水道结局奶奶", [3.0, -1.0, 0.0])]}]))
    o.append({"name": "下水道灯光", "children": [
        lamp(f"下水道灯{i}", [x1 - 4.0 - 8.0 * i, C + 2.6, z0 + 0.3], colour=(0.6, 0.8, 0.6), intensity=0.1, rng=8.0) for i in range(4)]})
    return {"name": "下水道", "children": o}


def elevator():
    """The lift west of the kitchen (lower stop) and the nursery (upper stop)."""
    x0, z0, x1, z1 = ELEV
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    w, d = x1 - x0 - 0.3, z1 - z0 - 0.3
    o = [{"include": "scenes/house/doors.json"}]
    o += slab("电梯井底", G, (x0, z0, x1, z1), [], "concrete", "Untagged")
    o += wall("电梯井西墙", G, (x0, z0), (x0, z1), "concrete", height=2 * STOREY)
    o += wall("电梯井南墙", G, (x0, z0), (x1, z0), "concrete", height=2 * STOREY)
    o += wall("电梯井北墙", G, (x0, z1), (x1, z1), "concrete", height=2 * STOREY)
    o += slab("电梯井顶", G + 2 * STOREY, (x0, z0, x1, z1), [], "concrete", "Untagged")
    cabin = {"name": "电梯", "components": [
        {"type": "Animation", "clips": ["HissUpp", "HissNer"], "playAutomatically": False},
        dict(AUDIO),
        {"type": "玩家随平台移动", "玩家": "/主角/Player"}], "children": [
        sound("电梯音频"),
        box("电梯地板", [0, 0.05, 0], [w, 0.1, d], "metal", "elevator"),
        box("电梯后墙", [-w / 2, 1.55, 0], [0.06, 3.1, d], "metal"),
        box("电梯南墙", [0, 1.55, -d / 2], [w, 3.1, 0.06], "metal"),
        box("电梯北墙", [0, 1.55, d / 2], [w, 3.1, 0.06], "metal"),
        box("电梯顶", [0, 3.13, 0], [w, 0.06, d], "metal"),
        lamp("电梯灯", [0, 3.0, 0], colour=(1.0, 0.85, 0.6), intensity=0.2, rng=4.0),
        {"name": "电梯门", "position": [w / 2, 0, 0], "components": [
            {"type": "Animation", "clips": ["ElevatorDoorsOpen", "ElevatorDoorsClose"], "playAutomatically": False}, dict(AUDIO)],
         "children": [{"name": "左门", "position": [0, 0, 1.05], "children": [box("门页", [0, 1.05, 0], [0.04, 2.1, 0.5], "metal")]},
                      {"name": "右门", "position": [0, 0, -1.05], "children": [box("门页", [0, 1.05, 0], [0.04, 2.1, 0.5], "metal")]}]},
        moving("1_Elevator_Knapp", [-w / 2 + 0.05, 1.3, 0.5], [0.03, 0.12, 0.12], "lamp_green", MECH, clips=("Press",)),
        moving("ElevatorDoor1", [w / 2 - 0.08, 1.0, d / 2 - 0.15], [0.04, 0.3, 0.05], "metal", MECH, clips=("Press",))]}
    o.append({"name": "电梯井", "position": [cx, G, cz], "children": [{"include": "scenes/house/doors.json"}, cabin]})
    o.append(moving("1_Elevator_Knapp_CallDown", [0.1, G + 1.3, z0 - 0.25], [0.03, 0.12, 0.12], "lamp_red", MECH, clips=("Press",)))
    return {"name": "电梯区", "children": o}


# Component fields that are lengths in their object's frame.
_LENGTHS = {"BoxCollider": ("center", "size"), "SphereCollider": ("center", "radius"),
            "CapsuleCollider": ("center", "radius", "height"), "NavMeshObstacle": ("center", "size"),
            "Light": ("range",), "HingeJoint": ("anchor",), "ParticleSystem": ("startSpeed", "startSize", "endSize", "radius")}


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


# What the fixtures that play their own audio source sound like (object name: clip from the sound
# library or the house's own recipes in tools/house_items.py); without a clip the source plays nothing.
FIXTURE_SOUNDS = {
    "大门木板": "木头落地", "大门木板2": "木头落地", "阁楼木板": "木头落地", "TunnelLock": "木头落地", "拼画框": "木头落地",
    "电池座": "开锁", "柜子开关": "开锁", "断头台开关": "开锁", "后院电匝开关": "开锁", "泰迪熊门按钮": "开锁",
    "ironDoorLock": "开锁", "后备箱锁": "开锁", "手套箱": "开锁",
    "拼抢面板": "金属落地", "ChainCutCollider": "金属落地", "风扇声音": "金属落地",
    "武器柜门": "木门声", "阁楼门": "木门声", "柜子": "木门声", "书柜": "木门声",
    "乌鸦笼子门": "笼门吱呀", "下水道大门": "door_creak", "车库门拉环": "电梯门声", "隧道挡门石头": "thud",
    "电梯音频": "电梯运行", "倒汽油": "倒汽油声", "蜘蛛门板": "电梯门声", "SkjutplattaStealDoor": "电梯门声",
}


def with_fixture_sounds(o):
    """Gives each fixture of FIXTURE_SOUNDS its clip, where its audio source has none."""
    if not isinstance(o, dict):
        return o
    clip = FIXTURE_SOUNDS.get(o.get("name"))
    if clip:
        o["components"] = [dict(c, clip=clip) if c.get("type") == "AudioSource" and "clip" not in c else c
                           for c in o.get("components", [])]
    for c in o.get("children", []):
        with_fixture_sounds(c)
    return o


def write(name, obj=None, data=None):
    os.makedirs(ROOT, exist_ok=True)
    if obj is not None:
        obj = scaled(furniture_models.furnish(name, with_fixture_sounds(obj), SCALE))
    with open(os.path.join(ROOT, name), "w", encoding="utf-8") as f:
        json.dump(data if data is not None else {"objects": [obj]}, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    write("ground.json", ground_floor())
    write("upper.json", upper_floor())
    write("basement.json", basement())
    write("outside.json", outside())
    write("third.json", third_floor())
    write("backyard.json", backyard())
    write("garage.json", garage())
    write("cellar.json", cellar())
    write("sewer.json", sewer())
    write("elevator.json", elevator())
    write("doors.json", data={"comment": "Clips of the doors, drawers, cabinet doors and the sauna's door, plank and switch, "
                                         "made by tools/house_plan.py. Each door frame includes this file.",
                              "assets": {"clip": scaled_clips(door_clips() | fixture_clips())}, "objects": []})
    print("wrote", ROOT)
