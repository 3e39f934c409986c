#!/usr/bin/env python3
"""Writes the grandfather (assets/scenes/house/grandpa.json) and the player's weapons
(assets/scenes/house/weapons.json): his figure from parts with its clips, voice and steps, his
corpse, statue, pellet and smoke templates, his patrol and respawn points; the weapons' controllers,
drop templates, the flying bolt and their sounds. The weapons' hand objects
are built here (weapon_hands) but placed in the one hand rig `/手上的物品` by tools/house_items.py,
and their world items lie with the other items (tools/house_items.py), so run that one too after
changing a weapon's model.

Run from the repository root: python3 tools/grandpa_weapons.py
"""
import json
import os

import scene_parts
from scene_parts import mat

CAM = "/主角/Player/CameraShakeAnim/看Morv姐相机/摄像机旋转/Main Camera"
NOISE, GNOISE = "/奶奶模板/噪声", "/奶奶模板/爷爷噪声"

# Places in the house, in plan metres (docs/house.md); the scene is built SCALE times larger.
# Patrol points walk every storey; respawn points serve, in order, the basement, the hidden room and
# the top floor (the house has no third floor yet: the guest room upstairs stands in for it).
SCALE = 1.7
P = lambda x, y, z: [round(x * SCALE, 3), round(y * SCALE, 3), round(z * SCALE, 3)]
PLACES = {
    "start": P(10, 3.2, 8),
    "wait": [-72, -51, -72],
    "patrol": {"大厅": P(10, 0, 3), "厨房": P(3, 0, 5), "客厅": P(4, 0, 10.5), "书房": P(16, 0, 3.5), "卧室": P(15, 0, 9.5),
               "二楼走廊": P(10, 3.2, 4), "儿童房": P(4, 3.2, 3.5), "客房": P(4, 3.2, 10.5), "浴室": P(16, 3.2, 7),
               "地下室": P(8, -3.2, 8), "地下室东": P(16, -3.2, 8)},
    "respawn": [("复活地下室", P(16, -3.2, 8)), ("复活隐藏房间", P(3, -3.2, 2)), ("复活三楼", P(4, 3.2, 10.5))],
}
FIGURE_SCALE = 1.5  # as the grandmother's: his eyes meet the player's

part, group = scene_parts.builders(scene_parts.GRANDPA_PART, scene_parts.GRANDPA_GROUP)

SHIRT = mat([0.16, 0.22, 0.15, 1], 0.15, "fabric")
TROUSERS = mat([0.2, 0.17, 0.13, 1], 0.15, "fabric")
BRACES = mat([0.35, 0.08, 0.06, 1], 0.2, "fabric")
SKIN = mat([0.6, 0.48, 0.42, 1], 0.15)
HAIR = mat([0.72, 0.7, 0.66, 1], 0.1, "fabric")
CAP = mat([0.14, 0.12, 0.1, 1], 0.15, "fabric")
SHOE = mat([0.05, 0.04, 0.04, 1], 0.25)
METAL = mat([0.12, 0.12, 0.13, 1], 0.6, "plain")
WOOD = mat([0.33, 0.2, 0.1, 1], 0.35, "wood")
RUST = mat([0.3, 0.16, 0.09, 1], 0.4, "plain")
RED_EYE = mat([0.9, 0.05, 0.02, 1], 0.2, emission=[1.0, 0.05, 0.02, 1])
ICE = mat([0.42, 0.6, 0.76, 0.78], 0.9, transparent=True)


def shotgun(name, tag=None, extra=None, children=None, layer=None, active=None, scale=1.0):
    """The double-barrelled shotgun along +z, its grip at the origin."""
    s = scale
    kids = [part("枪管1", "cylinder", [-0.018 * s, 0.03 * s, 0.42 * s], [0.03 * s, 0.32 * s, 0.03 * s], METAL, [90, 0, 0], layer=layer),
            part("枪管2", "cylinder", [0.018 * s, 0.03 * s, 0.42 * s], [0.03 * s, 0.32 * s, 0.03 * s], METAL, [90, 0, 0], layer=layer),
            part("护木", "box", [0, 0.0, 0.28 * s], [0.06 * s, 0.05 * s, 0.22 * s], WOOD, None, layer=layer),
            part("机匣", "box", [0, 0.02 * s, 0.06 * s], [0.07 * s, 0.07 * s, 0.14 * s], METAL, None, layer=layer),
            part("枪托", "box", [0, -0.04 * s, -0.2 * s], [0.06 * s, 0.1 * s, 0.34 * s], WOOD, [-8, 0, 0], layer=layer)]
    o = group(name, children=kids + (children or []), tag=tag, layer=layer, active=active)
    if extra:
        o["components"] = extra
    return o


def crowbar(name, active=None):
    return group(name, active=active, children=[
        part("杆", "cylinder", [0, 0, 0.25], [0.025, 0.38, 0.025], RUST, [90, 0, 0]),
        part("钩", "box", [0, 0.05, 0.62], [0.025, 0.12, 0.04], RUST, [30, 0, 0])])


# --- the grandfather's figure ----------------------------------------------------------------

def leg(name, x):
    return group(name, [x, 0.92, 0], children=[
        part("裤腿", "capsule", [0, -0.44, 0], [0.15, 0.46, 0.15], TROUSERS),
        part("鞋", "box", [0, -0.88, 0.05], [0.12, 0.08, 0.26], SHOE)])


def upper_body():
    return group("腰", [0, 0.95, 0], components=[
        {"type": "LookAtConstraint", "sources": [{"source": CAM, "weight": 1}], "constraintActive": False}], children=[
        part("躯干", "capsule", [0, 0.33, 0], [0.44, 0.36, 0.3], SHIRT),
        part("肚子", "sphere", [0, 0.14, 0.08], [0.4, 0.32, 0.3], SHIRT),
        part("背带左", "box", [-0.1, 0.36, 0.155], [0.04, 0.5, 0.01], BRACES),
        part("背带右", "box", [0.1, 0.36, 0.155], [0.04, 0.5, 0.01], BRACES),
        part("腰带", "cylinder", [0, 0.0, 0], [0.42, 0.04, 0.32], mat([0.08, 0.06, 0.05, 1])),
        group("左臂", [-0.27, 0.55, 0], rot=[0, 0, 5], children=[
            part("上臂", "capsule", [0, -0.17, 0], [0.11, 0.18, 0.11], SHIRT),
            part("前臂", "capsule", [0, -0.44, 0.05], [0.09, 0.15, 0.09], SHIRT),
            part("手", "sphere", [0, -0.6, 0.07], [0.08, 0.09, 0.07], SKIN)]),
        # The gun arm: both weapons are held forward at chest height from here; 肩部 aims it.
        group("持枪", [0.2, 0.42, 0.12], components=[
            {"type": "LookAtConstraint", "sources": [{"source": CAM, "weight": 1}], "constraintActive": False}], children=[
            part("右上臂", "capsule", [0.06, 0.0, 0.1], [0.1, 0.16, 0.1], SHIRT, [70, 0, 0]),
            part("右手", "sphere", [0.02, -0.02, 0.26], [0.08, 0.09, 0.08], SKIN),
            group("手", [0, 0, 0.3], components=[
                {"type": "AudioSource", "clip": "爷爷猎枪声", "spatialBlend": 1, "minDistance": 3, "maxDistance": 60}]),
            shotgun("猎枪", extra=[{"type": "AudioSource", "clip": "爷爷拿枪", "spatialBlend": 1, "minDistance": 1, "maxDistance": 20}],
                    children=[group("枪口", [0, 0.03, 0.78])]),
            crowbar("撬棍", active=False)])])


def head():
    return group("头", [0, 1.66, 0.02], components=[
        {"type": "LookAtConstraint", "sources": [{"source": CAM, "weight": 1}], "weight": 0, "constraintActive": False}], children=[
        part("脸", "sphere", [0, 0, 0], [0.26, 0.3, 0.27], SKIN),
        part("鼻子", "sphere", [0, -0.01, 0.14], [0.06, 0.08, 0.07], SKIN),
        part("胡子", "box", [0, -0.07, 0.12], [0.14, 0.035, 0.04], HAIR),
        part("鬓角", "sphere", [0, -0.02, -0.04], [0.27, 0.2, 0.24], HAIR),
        part("帽子", "cylinder", [0, 0.12, -0.01], [0.27, 0.05, 0.28], CAP),
        part("帽檐", "box", [0, 0.1, 0.14], [0.22, 0.02, 0.1], CAP, [8, 0, 0]),
        group("红眼", active=False, children=[
            part("左", "sphere", [-0.05, 0.03, 0.125], [0.03, 0.03, 0.02], RED_EYE),
            part("右", "sphere", [0.05, 0.03, 0.125], [0.03, 0.03, 0.02], RED_EYE)]),
        group("闭眼", active=False, children=[
            part("左", "box", [-0.05, 0.03, 0.13], [0.05, 0.008, 0.01], HAIR),
            part("右", "box", [0.05, 0.03, 0.13], [0.05, 0.008, 0.01], HAIR)]),
        part("嘴巴", "box", [0, -0.1, 0.125], [0.07, 0.015, 0.02], mat([0.2, 0.05, 0.05, 1]))])


def steps_walk(length, cycles=1.0):
    """Leg and arm swing keys for a walk of `cycles` strides over `length` seconds."""
    n = int(round(cycles * 2))
    keys_l, keys_r, bob = [], [], []
    for i in range(n + 1):
        t = round(length * i / n, 4)
        a = 24 if i % 2 == 0 else -24
        keys_l.append([t, [a, 0, 0]])
        keys_r.append([t, [-a, 0, 0]])
    for i in range(2 * n + 1):
        t = round(length * i / (2 * n), 4)
        bob.append([t, [0, 0.03 if i % 2 else 0, 0]])
    return [{"path": "身体/左腿", "property": "rotation", "keys": keys_l},
            {"path": "身体/右腿", "property": "rotation", "keys": keys_r},
            {"property": "position", "keys": bob}]


CLIPS = {
    "walk": {"length": 1.0, "wrap": "loop", "curves": steps_walk(1.0) + [
        {"path": "身体/腰/左臂", "property": "rotation", "keys": [[0, [-20, 0, 5]], [0.5, [20, 0, 5]], [1.0, [-20, 0, 5]]]}],
             # Every stride opens the shot window: he fires once he has aimed long enough.
             "events": [{"time": 0.05, "function": "脚步声"}, {"time": 0.3, "function": "可以开枪"},
                        {"time": 0.55, "function": "脚步声"}, {"time": 0.8, "function": "可以开枪"}]},
    "开枪2": {"length": 2.25, "wrap": "clamp", "curves": steps_walk(2.25, 2.0) + [
        {"path": "身体/腰/持枪", "property": "position", "keys": [[0, [0.2, 0.42, 0.12]], [0.8, [0.2, 0.42, 0.12]], [0.86, [0.2, 0.46, 0.02]],
                                                                  [1.3, [0.2, 0.42, 0.12]], [2.25, [0.2, 0.42, 0.12]]]}],
              "events": [{"time": 0.05, "function": "看向玩家"}, {"time": 0.8, "function": "开枪"},
                         {"time": 0.85, "function": "不能开枪"}, {"time": 2.0, "function": "不看向玩家"},
                         {"time": 2.2, "function": "开枪完成"}]},
    "attack": {"length": 1.0, "wrap": "clamp", "curves": [
        {"path": "身体/腰/持枪", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.35, [-70, 0, 0]], [0.6, [45, 0, 0]], [1.0, [30, 0, 0]]]},
        {"path": "头", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.4, [-10, 0, 0]], [1.0, [12, 0, 0]]]}]},
    "underbed": {"length": 1.2, "wrap": "clamp", "curves": [
        {"property": "rotation", "keys": [[0, [0, 0, 0]], [1.2, [72, 0, 0]]]},
        {"property": "position", "keys": [[0, [0, 0, 0]], [1.2, [0, -1.0, 0.45]]]}]},
    "爷爷眼瞎": {"length": 3, "wrap": "clamp", "curves": [
        {"path": "身体/腰/左臂", "property": "rotation", "keys": [[0, [0, 0, 5]], [0.3, [-130, 0, 25]], [3, [-130, 0, 25]]]},
        {"path": "头", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.3, [22, 0, 0]], [3, [22, 0, 0]]]}]},
    "ArrowHitG": {"length": 3, "wrap": "clamp", "curves": [
        {"property": "rotation", "keys": [[0, [0, 0, 0]], [0.5, [-14, 0, -6]], [3, [-11, 0, -5]]]}]},
    "冰冻陷阱": {"length": 3, "wrap": "clamp", "curves": [
        {"path": "身体/腰/左臂", "property": "rotation", "keys": [[0, [0, 0, 5]], [0.4, [-60, 0, 25]], [3, [-60, 0, 25]]]},
        {"path": "头", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.4, [-15, 0, 0]], [3, [-15, 0, 0]]]}]},
    # The hand weapons: recoil, loading, the double gun's pickup looks.
    "Shoot": {"length": 0.45, "wrap": "clamp", "curves": [
        {"property": "rotation", "keys": [[0, [0, 0, 0]], [0.06, [-14, 0, 0]], [0.45, [0, 0, 0]]]}]},
    "Load": {"length": 0.8, "wrap": "clamp", "curves": [
        {"property": "rotation", "keys": [[0, [0, 0, 0]], [0.2, [25, 0, 10]], [0.6, [25, 0, 10]], [0.8, [0, 0, 0]]]}]},
    "OpenEmpty": {"length": 0.6, "wrap": "clamp", "curves": [
        {"property": "rotation", "keys": [[0, [0, 0, 0]], [0.2, [30, 0, 0]], [0.6, [30, 0, 0]]]}]},
    "开枪": {"length": 0.45, "wrap": "clamp", "curves": [
        {"property": "rotation", "keys": [[0, [0, 0, 0]], [0.06, [-16, 0, 0]], [0.45, [0, 0, 0]]]}]},
    "开枪无子弹": {"length": 0.7, "wrap": "clamp", "curves": [
        {"property": "rotation", "keys": [[0, [0, 0, 0]], [0.06, [-16, 0, 0]], [0.45, [0, 0, 0]], [0.7, [20, 0, 0]]]}]},
    "换弹": {"length": 0.9, "wrap": "clamp", "curves": [
        {"property": "rotation", "keys": [[0, [20, 0, 0]], [0.3, [35, 0, 8]], [0.7, [35, 0, 8]], [0.9, [0, 0, 0]]]}]},
    "拾取有弹药": {"length": 0.6, "wrap": "clamp", "curves": [
        {"property": "rotation", "keys": [[0, [40, 0, 0]], [0.6, [0, 0, 0]]]}]},
    "拾取无弹药": {"length": 0.6, "wrap": "clamp", "curves": [
        {"property": "rotation", "keys": [[0, [40, 0, 0]], [0.6, [20, 0, 0]]]}]},
    # The player's head kicks up and settles (on CameraShakeAnim, whose rest rotation is zero).
    "shootGun": {"length": 0.35, "wrap": "clamp", "curves": [
        {"property": "rotation", "keys": [[0, [0, 0, 0]], [0.05, [-5, 0, 0]], [0.35, [0, 0, 0]]]}]},
}


def tone(freq, freq_end, length, gain=0.5, wave="saw", bandpass=None, q=1.2, start=None, env=None, tremolo=None, vibrato=None):
    layer = {"type": "tone", "wave": wave, "freq": freq, "freqEnd": freq_end, "gain": gain,
             "envelope": env or {"attack": 0.04, "decay": 0.2, "sustain": 0.7, "release": 0.3}}
    if length:
        layer["length"] = length
    if start:
        layer["start"] = start
    if bandpass:
        layer["bandpass"] = bandpass
        layer["q"] = q
    if tremolo:
        layer["tremolo"] = tremolo
    if vibrato:
        layer["vibrato"] = vibrato
    return layer


def noise(color, gain, length=None, lowpass=None, bandpass=None, q=None, env=None, start=None, tremolo=None):
    layer = {"type": "noise", "color": color, "gain": gain,
             "envelope": env or {"attack": 0.002, "decay": 0.1, "sustain": 0, "release": 0.02}}
    for k, v in (("length", length), ("lowpass", lowpass), ("bandpass", bandpass), ("q", q), ("start", start), ("tremolo", tremolo)):
        if v is not None:
            layer[k] = v
    return layer


def voice(seed, length, f0, f1, rate=5):
    """A gruff old man's mumble: a low buzzing saw through a vowel band, with syllable pulses."""
    return {"length": length, "seed": seed, "normalize": 0.8, "lowpass": 2600, "layers": [
        tone(f0, f1, None, 0.55, "saw", 550, 1.1, tremolo={"rate": rate, "depth": 0.65}, vibrato={"rate": 4.5, "depth": 0.02}),
        tone(f0 * 2, f1 * 2, None, 0.2, "square", 1100, 2, tremolo={"rate": rate, "depth": 0.7}),
        noise("pink", 0.12, bandpass=1500, q=2, env={"attack": 0.05, "sustain": 0.6, "release": 0.3},
              tremolo={"rate": rate, "depth": 0.7})]}


SOUNDS = {
    "爷爷语言1": voice(61, 1.7, 115, 95),
    "爷爷语言2": voice(62, 1.3, 100, 125, 6),
    "爷爷语言3": voice(63, 2.1, 125, 85, 4.5),
    "爷爷看见玩家1": {"length": 1.0, "seed": 64, "normalize": 0.95, "lowpass": 3500, "layers": [
        tone(150, 210, None, 0.7, "saw", 800, 0.9, env={"attack": 0.02, "decay": 0.3, "sustain": 0.6, "release": 0.35}),
        noise("pink", 0.2, bandpass=1800, q=1.5, env={"attack": 0.02, "sustain": 0.5, "release": 0.3})]},
    "爷爷看见玩家2": {"length": 1.2, "seed": 65, "normalize": 0.95, "lowpass": 3500, "layers": [
        tone(170, 120, None, 0.7, "saw", 750, 0.9, tremolo={"rate": 3, "depth": 0.4},
             env={"attack": 0.02, "decay": 0.3, "sustain": 0.6, "release": 0.35}),
        noise("pink", 0.2, bandpass=1700, q=1.5, env={"attack": 0.02, "sustain": 0.5, "release": 0.3})]},
    "爷爷脚步声1": {"length": 0.3, "seed": 66, "normalize": 0.7, "layers": [
        noise("brown", 0.9, lowpass=700), tone(80, 50, None, 0.5, "sine", env={"attack": 0.002, "decay": 0.1, "sustain": 0, "release": 0.02})]},
    "爷爷脚步声2": {"length": 0.3, "seed": 67, "normalize": 0.7, "layers": [
        noise("brown", 0.9, lowpass=850), tone(72, 46, None, 0.5, "sine", env={"attack": 0.002, "decay": 0.1, "sustain": 0, "release": 0.02})]},
    "爷爷水上脚步声": {"length": 0.45, "seed": 68, "normalize": 0.6, "layers": [
        noise("white", 0.6, bandpass=1200, q=0.8, env={"attack": 0.005, "decay": 0.3, "sustain": 0, "release": 0.05})]},
    "爷爷泥土脚步声": {"length": 0.35, "seed": 69, "normalize": 0.6, "layers": [
        noise("pink", 0.7, lowpass=1600, env={"attack": 0.004, "decay": 0.2, "sustain": 0, "release": 0.04})]},
    "爷爷猎枪声": {"length": 1.2, "seed": 70, "normalize": 1.0, "layers": [
        noise("white", 1.0, env={"attack": 0.001, "decay": 0.12, "sustain": 0, "release": 0.05}),
        noise("brown", 0.9, lowpass=400, env={"attack": 0.001, "decay": 0.9, "sustain": 0, "release": 0.2}),
        tone(70, 35, None, 0.8, "sine", env={"attack": 0.001, "decay": 0.4, "sustain": 0, "release": 0.1})]},
    "爷爷拿枪": {"length": 0.3, "seed": 71, "normalize": 0.7, "layers": [
        noise("white", 0.8, bandpass=3000, q=3, env={"attack": 0.001, "decay": 0.03, "sustain": 0, "release": 0.01}),
        noise("white", 0.7, bandpass=2200, q=3, start=0.12, env={"attack": 0.001, "decay": 0.04, "sustain": 0, "release": 0.01})]},
    "爷爷爬床": {"length": 1.6, "seed": 72, "normalize": 0.7, "layers": [
        noise("brown", 0.7, lowpass=600, env={"attack": 0.1, "sustain": 0.8, "release": 0.4}, tremolo={"rate": 3, "depth": 0.6}),
        tone(95, 70, None, 0.3, "saw", 400, 1, env={"attack": 0.2, "sustain": 0.6, "release": 0.4})]},
    "爷爷打玩家": {"length": 0.5, "seed": 73, "normalize": 0.9, "layers": [
        noise("brown", 1.0, lowpass=500, env={"attack": 0.001, "decay": 0.25, "sustain": 0, "release": 0.05}),
        tone(60, 40, None, 0.7, "sine", env={"attack": 0.001, "decay": 0.2, "sustain": 0, "release": 0.05})]},
    # The player's weapons.
    "猎枪开枪声": {"length": 1.3, "seed": 80, "normalize": 1.0, "layers": [
        noise("white", 1.0, env={"attack": 0.001, "decay": 0.15, "sustain": 0, "release": 0.05}),
        noise("brown", 1.0, lowpass=350, env={"attack": 0.001, "decay": 1.0, "sustain": 0, "release": 0.2}),
        tone(65, 30, None, 0.9, "sine", env={"attack": 0.001, "decay": 0.45, "sustain": 0, "release": 0.1})]},
    "无子弹声": {"length": 0.15, "seed": 81, "normalize": 0.6, "layers": [
        noise("white", 0.8, bandpass=3500, q=4, env={"attack": 0.001, "decay": 0.02, "sustain": 0, "release": 0.01})]},
    "装填声": {"length": 0.6, "seed": 82, "normalize": 0.7, "layers": [
        noise("white", 0.7, bandpass=2500, q=3, env={"attack": 0.001, "decay": 0.04, "sustain": 0, "release": 0.01}),
        noise("white", 0.8, bandpass=1800, q=3, start=0.3, env={"attack": 0.001, "decay": 0.06, "sustain": 0, "release": 0.01})]},
    "弩射击声": {"length": 0.5, "seed": 83, "normalize": 0.8, "layers": [
        tone(220, 140, None, 0.6, "triangle", env={"attack": 0.001, "decay": 0.3, "sustain": 0, "release": 0.1}),
        noise("pink", 0.5, bandpass=900, q=1, env={"attack": 0.001, "decay": 0.15, "sustain": 0, "release": 0.05})]},
    "喷雾声": {"length": 1.5, "seed": 84, "normalize": 0.6, "layers": [
        noise("white", 0.8, bandpass=5000, q=0.7, env={"attack": 0.02, "sustain": 0.8, "release": 0.3})]},
    "遥控器点击": {"length": 0.2, "seed": 85, "normalize": 0.6, "layers": [
        tone(1800, 1800, 0.08, 0.5, "square", env={"attack": 0.001, "decay": 0.05, "sustain": 0.3, "release": 0.02})]},
    "遥控器开锁": {"length": 0.6, "seed": 86, "normalize": 0.8, "layers": [
        noise("brown", 0.8, lowpass=900, env={"attack": 0.001, "decay": 0.2, "sustain": 0, "release": 0.05}),
        tone(520, 780, 0.25, 0.4, "sine", start=0.15, env={"attack": 0.01, "decay": 0.1, "sustain": 0.5, "release": 0.05})]},
    "武器落地": {"length": 0.45, "seed": 87, "normalize": 0.7, "layers": [
        noise("brown", 0.9, lowpass=1200, env={"attack": 0.001, "decay": 0.2, "sustain": 0, "release": 0.05}),
        tone(300, 220, None, 0.3, "triangle", env={"attack": 0.001, "decay": 0.25, "sustain": 0, "release": 0.05})]},
}

# What each sound says in the captions; the game shows it with the sound's direction.
FOOTSTEPS = {"en": "Grandpa's footsteps", "zh": "爷爷的脚步声"}
CAPTIONS = {
    "爷爷脚步声1": FOOTSTEPS, "爷爷脚步声2": FOOTSTEPS, "爷爷水上脚步声": FOOTSTEPS, "爷爷泥土脚步声": FOOTSTEPS,
    "爷爷语言1": {"en": 'Grandpa: "Hmph. Nobody here."', "zh": "爷爷：“哼，没人。”"},
    "爷爷语言2": {"en": 'Grandpa: "I\'ll find you."', "zh": "爷爷：“我会找到你的。”"},
    "爷爷语言3": {"en": 'Grandpa: "Stay out of my house!"', "zh": "爷爷：“别进我的房子！”"},
    "爷爷看见玩家1": {"en": 'Grandpa: "There you are!"', "zh": "爷爷：“找到你了！”"},
    "爷爷看见玩家2": {"en": 'Grandpa: "Got you now!"', "zh": "爷爷：“这下跑不掉了！”"},
}
SOUNDS = {k: ({"caption": CAPTIONS[k], **v} if k in CAPTIONS else v) for k, v in SOUNDS.items()}


def smoke(name, tag, size, color, count, life, remove):
    return group(name, tag=tag, components=[
        {"type": "ParticleSystem", "looping": False, "duration": 0.2, "rate": 0, "burst": count, "lifetime": life,
         "startSpeed": 0.6, "startSize": size, "endSize": size * 3, "startColor": color, "endColor": [color[0], color[1], color[2], 0]},
        {"type": "销毁物品", "消失时间": remove}])


def grandfather():
    patrol = [group(n, p) for n, p in PLACES["patrol"].items()]
    respawn = [group(n, p) for n, p in PLACES["respawn"]]
    model = group("GrandpaAnimatedTest3", components=[
        {"type": "Animation", "clips": ["idle", "walk", "Look", "开枪2", "attack", "underbed", "爷爷眼瞎", "ArrowHitG", "冰冻陷阱"],
         "defaultClip": "idle"},
        {"type": "AudioSource", "clip": "爷爷脚步声1", "spatialBlend": 1, "minDistance": 1, "maxDistance": 22},
        {"type": "敌人走路声", "检测脚下": "/爷爷/GrandpaAnimatedTest3/检测脚下", "奶奶脚步声": ["爷爷脚步声1", "爷爷脚步声2"],
         "奶奶水上脚步声": ["爷爷水上脚步声"], "奶奶泥土脚步声": ["爷爷泥土脚步声"]},
        {"type": "爷爷动画管理", "爷爷": "/爷爷", "腰部": "/爷爷/GrandpaAnimatedTest3/身体/腰",
         "肩部": "/爷爷/GrandpaAnimatedTest3/身体/腰/持枪", "烟雾": "/爷爷模板/枪口烟雾", "命中烟雾": "/爷爷模板/命中烟雾",
         "枪": "/爷爷/GrandpaAnimatedTest3/身体/腰/持枪/猎枪/枪口", "手": "/爷爷/GrandpaAnimatedTest3/身体/腰/持枪/手",
         "猎枪子弹": "/爷爷模板/猎枪子弹", "开枪位置": "/爷爷/GrandpaAnimatedTest3/身体/腰/持枪/猎枪/枪口",
         "玩家": CAM, "射线": False, "爷爷头部": "/爷爷/GrandpaAnimatedTest3/头", "玩家头部": CAM, "游戏控制": "/游戏控制.2"}],
        children=[
            group("身体", [0, 0, 0], components=[{"type": "Animation", "clips": ["冰冻动画", "解冻"], "playAutomatically": False}],
                  children=[leg("左腿", -0.12), leg("右腿", 0.12), upper_body()]),
            head(),
            group("检测脚下", [0, 0.3, 0])])
    ai = {"type": "爷爷AI", "enabled": False, "玩家": "/主角/Player", "玩家相机": CAM,
          "巡逻点": ["/爷爷点/巡逻点/" + n for n in PLACES["patrol"]], "摄像机": "/爷爷/眼睛相机", "看门位置": "/爷爷/看门位置",
          "爷爷语言": ["爷爷语言1", "爷爷语言2", "爷爷语言3"], "爷爷看见玩家语言": ["爷爷看见玩家1", "爷爷看见玩家2"],
          "头部": "/爷爷/GrandpaAnimatedTest3/头", "等待位置": PLACES["wait"], "尸体": "/爷爷模板/爷爷尸体",
          "死亡字幕": "/爷爷界面/爷爷消失字幕", "复活位置": ["/爷爷点/复活位置/" + n for n, _ in PLACES["respawn"]],
          "身体": "/爷爷/GrandpaAnimatedTest3/身体", "冰冻尸体": "/爷爷模板/爷爷冰雕",
          "红眼": "/爷爷/GrandpaAnimatedTest3/头/红眼", "闭眼": "/爷爷/GrandpaAnimatedTest3/头/闭眼", "转向速度": 10, "攻击距离": 2.3,
          "玩家相机旋转": "/主角/Player/CameraShakeAnim/看Morv姐相机/摄像机旋转", "嘴巴": "/爷爷/GrandpaAnimatedTest3/头/嘴巴",
          "玩家被打中": "/爷爷/玩家被打中", "爷爷爬床音效": "/爷爷/爷爷爬床音效", "黑幕": "/游戏界面/黑幕", "拾取": "/玩家交互",
          "桑拿房门": "/地下室/桑拿房/桑拿房门框/桑拿房门", "桑拿房木板": "/地下室/桑拿房/桑拿房木板",
          "桑拿房开关": "/地下室/桑拿房/桑拿房开关", "开门声": "奶奶开门声", "桑拿房被毁": "桑拿房被毁", "玩家开关门": "/玩家交互",
          "撬棍": "/爷爷/GrandpaAnimatedTest3/身体/腰/持枪/撬棍", "猎枪": "/爷爷/GrandpaAnimatedTest3/身体/腰/持枪/猎枪",
          "扫帚": "/手上的物品/手上的扫帚", "烟雾": "/爷爷模板/命中烟雾", "追击速度": 4.3, "发现距离": 300}
    root = {"name": "爷爷", "tag": "爷爷", "layer": 7, "position": PLACES["start"], "rotation": [0, 180, 0],
            "scale": [FIGURE_SCALE] * 3, "components": [
        {"type": "NavMeshAgent", "speed": 2.3, "angularSpeed": 360, "acceleration": 12, "radius": 0.32, "height": 1.85},
        {"type": "AudioSource", "spatialBlend": 1, "minDistance": 1.5, "maxDistance": 32},
        {"type": "SphereCollider", "isTrigger": True, "radius": 1.8, "center": [0, 1, 0], "navStatic": False}, ai],
        "children": [model,
                     {"name": "身体碰撞", "tag": "granpa", "layer": 13, "position": [0, 0.9, 0], "scale": [0.52, 0.45, 0.52],
                      "components": [{"type": "CapsuleCollider", "navStatic": False}]},
                     {"name": "头碰撞", "tag": "granpa", "layer": 13, "position": [0, 1.68, 0.02], "scale": [0.3, 0.34, 0.3],
                      "components": [{"type": "SphereCollider", "navStatic": False}]},
                     {"name": "眼睛相机", "position": [0, 1.7, 0.16], "components": [
                         {"type": "Camera", "renders": False, "fieldOfView": 62, "nearClip": 0.05, "farClip": 40}]},
                     group("看门位置", [0, 1.0, 0.2]),
                     group("玩家被打中", components=[{"type": "AudioSource", "clip": "爷爷打玩家", "spatialBlend": 1, "minDistance": 1, "maxDistance": 30}]),
                     group("爷爷爬床音效", components=[{"type": "AudioSource", "clip": "爷爷爬床", "spatialBlend": 1, "minDistance": 1, "maxDistance": 30}])]}
    return root, group("爷爷点", children=[group("巡逻点", children=patrol), group("复活位置", children=respawn)])


def corpse_templates():
    lying = [part("尸体躯干", "capsule", [0, 0.2, 0.35], [0.44, 0.34, 0.3], SHIRT, [90, 0, 0]),
             part("尸体腿", "capsule", [0, 0.14, -0.45], [0.36, 0.45, 0.2], TROUSERS, [90, 0, 0]),
             part("尸体头", "sphere", [0, 0.16, 0.85], [0.26, 0.28, 0.3], SKIN),
             part("尸体帽子", "cylinder", [0, 0.17, 1.02], [0.27, 0.05, 0.28], CAP, [90, 0, 0]),
             part("尸体左臂", "capsule", [-0.35, 0.1, 0.35], [0.1, 0.3, 0.1], SHIRT, [90, 10, 0])]
    corpse = group("爷爷尸体", components=[{"type": "爷爷尸体", "身体": "/爷爷模板/爷爷尸体/身体",
                                            "拐杖": "/爷爷模板/爷爷尸体/拐杖", "猎枪": "/爷爷模板/爷爷尸体/猎枪"}], children=[
        group("身体", [0, 0, 0], components=[{"type": "Animation", "clips": ["奶奶尸体消失"], "defaultClip": "奶奶尸体消失",
                                               "playAutomatically": False}], children=lying),
        group("拐杖", [0.45, 0.05, 0.1], rot=[0, 30, 0], children=[crowbar("撬棍")["children"][0]]),
        # His gun on the corpse is a world gun the player can take, with the shells it holds.
        dict(shotgun("猎枪", tag="双管猎枪", extra=[
            {"type": "BoxCollider", "center": [0, 0, 0.15], "size": [0.2, 0.18, 1.0], "navStatic": False},
            {"type": "双管猎枪子弹存储", "子弹数量": 2}]), position=[-0.5, 0.06, 0.2], rotation=[0, -25, 90])])

    def piece(name, mesh, pos, scale, colliders, rot=None):
        o = {"name": name, "position": pos, "scale": scale, "components": [{"type": "Rigidbody", "mass": 8, "isKinematic": True}] + colliders + [
            {"type": "Animation", "clips": ["冰块碎裂"], "defaultClip": "冰块碎裂", "playAutomatically": False}],
             "children": [{"name": "冰", "components": [{"type": "MeshRenderer", "mesh": mesh, "material": ICE}]}]}
        if rot:
            o["rotation"] = rot
        return o
    mesh_off = lambda m: {"type": "MeshCollider", "mesh": m, "convex": True, "enabled": False, "navStatic": False}
    statue = {"name": "爷爷冰雕", "layer": 7, "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [0.8, 0.5, 0.8], "navStatic": False},
        {"type": "AudioSource", "clip": "冰雕碎裂", "spatialBlend": 1, "minDistance": 1.5, "maxDistance": 35},
        {"type": "爷爷冰雕", "主物体": "/爷爷模板/爷爷冰雕", "爷爷上半身": "/爷爷模板/爷爷冰雕/冰雕模型/爷爷上半身",
         "爷爷下半身": "/爷爷模板/爷爷冰雕/冰雕模型/爷爷下半身", "猎枪": "/爷爷模板/爷爷冰雕/猎枪", "撬棍": "/爷爷模板/爷爷冰雕/撬棍",
         "爷爷头部": "/爷爷模板/爷爷冰雕/冰雕模型/爷爷头部", "爷爷右腿": "/爷爷模板/爷爷冰雕/冰雕模型/爷爷右腿",
         "爷爷左手": "/爷爷模板/爷爷冰雕/冰雕模型/爷爷左手", "爷爷右手": "/爷爷模板/爷爷冰雕/冰雕模型/爷爷右手",
         "破碎声音": "/爷爷模板/爷爷冰雕", "噪声": NOISE, "爷爷噪声": GNOISE}],
        "children": [group("冰雕模型", children=[
            piece("爷爷上半身", "capsule", [0, 1.3, 0], [0.46, 0.36, 0.32], [mesh_off("capsule")]),
            piece("爷爷下半身", "cylinder", [-0.12, 0.46, 0], [0.18, 0.46, 0.18], [mesh_off("cylinder"),
                  {"type": "BoxCollider", "size": [1, 2, 1], "navStatic": False}]),
            piece("爷爷右腿", "cylinder", [0.12, 0.46, 0], [0.18, 0.46, 0.18], [mesh_off("cylinder")]),
            piece("爷爷头部", "sphere", [0, 1.68, 0.02], [0.28, 0.32, 0.28], [{"type": "SphereCollider", "navStatic": False}]),
            piece("爷爷左手", "capsule", [-0.3, 1.2, 0], [0.11, 0.3, 0.11], [{"type": "BoxCollider", "navStatic": False}]),
            piece("爷爷右手", "capsule", [0.25, 1.35, 0.25], [0.11, 0.3, 0.11], [{"type": "BoxCollider", "navStatic": False}], [70, 0, 0])]),
            dict(shotgun("猎枪"), position=[0.2, 1.37, 0.3]),
            dict(crowbar("撬棍"), position=[0.2, 1.37, 0.3])]}
    pellet = {"name": "猎枪子弹", "layer": 9, "components": [
        {"type": "MeshRenderer", "mesh": "sphere", "material": mat([0.9, 0.75, 0.4, 1], 0.5, emission=[0.6, 0.4, 0.1, 1])},
        {"type": "Rigidbody", "mass": 0.05, "useGravity": False},
        {"type": "SphereCollider", "radius": 0.5, "navStatic": False},
        {"type": "爷爷猎枪子弹", "本身": "/爷爷模板/猎枪子弹", "烟雾": "/爷爷模板/命中烟雾"},
        {"type": "销毁物品", "消失时间": 4}], "scale": [0.05, 0.05, 0.05]}
    return group("爷爷模板", active=False, children=[
        corpse, statue, pellet, ghost(),
        smoke("枪口烟雾", "Untagged", 0.12, [0.75, 0.72, 0.68, 0.8], 14, 1.2, 2),
        smoke("命中烟雾", "Untagged", 0.1, [0.55, 0.5, 0.45, 0.8], 10, 0.9, 2)])


def ghost():
    """The ghost grandfather the ghost girl summons: the whole grandfather, pale and see-through,
    with 幽魂 set; the references inside point into the template, so each copy drives itself."""
    root, _ = grandfather()
    text = json.dumps(root, ensure_ascii=False)
    text = text.replace('"/爷爷/', '"/爷爷模板/幽魂爷爷/').replace('"/爷爷"', '"/爷爷模板/幽魂爷爷"')
    g = json.loads(text)
    g["name"] = "幽魂爷爷"
    g.pop("position", None)
    for c in g["components"]:
        if c["type"] == "爷爷AI":
            c["幽魂"] = True

    def pale(o):
        for c in o.get("components", []):
            if c["type"] == "MeshRenderer":
                col = c["material"]["color"]
                c["material"] = dict(c["material"], color=[0.45 + col[0] * 0.3, 0.6 + col[1] * 0.3, 0.75 + col[2] * 0.2, 0.45],
                                     transparent=True, emission=[0.08, 0.14, 0.2, 1])
        for k in o.get("children", []):
            pale(k)
    pale(g)
    return g


def grandpa_ui():
    return {"name": "爷爷界面", "components": [{"type": "Canvas", "referenceResolution": [1920, 1080], "sortingOrder": 6}], "children": [
        {"name": "爷爷消失字幕", "components": [
            {"type": "UiRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 0.5], "anchoredPosition": [0, -215],
             "sizeDelta": [1400, 60]},
            {"type": "Text", "text": "", "fontSize": 36, "alignment": "MiddleCenter", "color": [0.9, 0.85, 0.8, 1]}]}]}


# --- the weapons -----------------------------------------------------------------------------

HAND = [0.26, -0.26, 0.5]
HAND_ROT = [0, -4, 0]


def hand_object(name, children, components=None):
    o = {"name": name, "active": False, "layer": 7, "position": HAND, "rotation": HAND_ROT, "children": children}
    if components:
        o["components"] = components
    return o


def layer7(o):
    o["layer"] = 7
    for c in o.get("children", []):
        layer7(c)
    for c in o.get("components", []):
        if c["type"] == "MeshRenderer":
            c["castShadows"] = False
    return o


def crossbow_model(name, drawn):
    arms_rot = 18 if drawn else 6
    kids = [part("弩身", "box", [0, 0, 0.2], [0.05, 0.05, 0.5], WOOD),
            part("弩臂左", "box", [-0.16, 0, 0.42], [0.32, 0.025, 0.03], METAL, [0, -arms_rot, 0]),
            part("弩臂右", "box", [0.16, 0, 0.42], [0.32, 0.025, 0.03], METAL, [0, arms_rot, 0]),
            part("弦", "box", [0, 0.01, 0.3 if drawn else 0.4], [0.58, 0.006, 0.006], mat([0.8, 0.78, 0.7, 1]))]
    if drawn:
        kids.append(part("针", "cylinder", [0, 0.035, 0.35], [0.012, 0.2, 0.012], WOOD, [90, 0, 0]))
    return group(name, children=kids)


def remote_model():
    return [part("机身", "box", [0, 0, 0], [0.05, 0.02, 0.12], mat([0.1, 0.1, 0.11, 1], 0.4, "plain")),
            part("按钮", "cylinder", [0, 0.012, 0.03], [0.02, 0.005, 0.02], mat([0.7, 0.1, 0.1, 1], 0.4, emission=[0.4, 0.02, 0.02, 1])),
            part("天线", "cylinder", [0.015, 0.01, 0.08], [0.006, 0.04, 0.006], METAL, [90, 0, 0])]


def broom_model():
    return [part("帚柄", "cylinder", [0, 0, 0.25], [0.025, 0.5, 0.025], WOOD, [80, 0, 0]),
            part("帚头", "cylinder", [0, -0.09, 0.78], [0.12, 0.16, 0.12], mat([0.45, 0.36, 0.18, 1], 0.1, "fabric"), [80, 0, 0])]


RIG = "/手上的物品/"
REMOTE_LOCK = "/地下室/地下室机关/遥控门锁"


def weapon_hands():
    """The weapons' hand objects, for the hand rig `/手上的物品` (tools/house_items.py puts them there)."""
    single = shotgun("模型", scale=0.8)
    single["children"] = [c for c in single["children"] if c["name"] != "枪管2"]
    double = shotgun("模型", scale=0.8)
    shells = [part("双管猎枪子弹1", "cylinder", [-0.05, 0.04, 0.02], [0.018, 0.03, 0.018], mat([0.7, 0.12, 0.1, 1], 0.4), [0, 0, 90], active=False),
              part("双管猎枪子弹2", "cylinder", [0.05, 0.04, 0.02], [0.018, 0.03, 0.018], mat([0.7, 0.12, 0.1, 1], 0.4), [0, 0, 90], active=False)]
    bow = [crossbow_model("弩拉开", True), crossbow_model("弩关闭", False), group("射击位置", [0, 0.04, 0.6])]
    bow[0]["active"] = False
    # The drawn model's bolt is its own object: the crossbow shows it while loaded.
    bolt = bow[0]["children"].pop()
    bow[0]["children"].append(dict(bolt, name="弩上的针"))
    spray = group("喷雾", [HAND[0], HAND[1] + 0.06, HAND[2] + 0.12], components=[
        {"type": "ParticleSystem", "playOnAwake": False, "looping": True, "rate": 90, "lifetime": 0.8, "startSpeed": 7,
         "startSize": 0.06, "endSize": 0.5, "coneAngle": 9, "startColor": [0.95, 0.55, 0.3, 0.55], "endColor": [0.95, 0.6, 0.4, 0]},
        {"type": "AudioSource", "clip": "喷雾声", "spatialBlend": 0}])
    return [layer7(o) for o in [
        hand_object("手上的猎枪", [single, group("开枪烟雾位置", [0, 0.02, 0.75])], [
            {"type": "Animation", "clips": ["Shoot", "Load", "OpenEmpty"]}, {"type": "AudioSource", "clip": "无子弹声"}]),
        hand_object("手上的双管猎枪", [double] + shells + [group("开枪烟雾位置", [0, 0.02, 0.75])], [
            {"type": "Animation", "clips": ["开枪", "开枪无子弹", "换弹", "拾取有弹药", "拾取无弹药"]}, {"type": "AudioSource", "clip": "无子弹声"}]),
        hand_object("手上的弩", bow),
        hand_object("手上的遥控器", remote_model(), [
            {"type": "AudioSource", "clip": "遥控器点击"},
            # The remote-controlled closet door of the basement (tools/house_plan.py).
            {"type": "使用遥控器", "门锁": REMOTE_LOCK, "木门": "/地下室/地下室机关/遥控门座/木门", "绿灯": REMOTE_LOCK + "/绿灯",
             "红灯": REMOTE_LOCK + "/红灯", "开锁": REMOTE_LOCK + "/开锁", "关锁": REMOTE_LOCK + "/关锁", "开锁声": REMOTE_LOCK + "/开锁声"},
            {"type": "玩家可使用遥控器"}]),
        hand_object("手上的扫帚", broom_model(), [{"type": "使用扫帚", "进度条": "/手机版图标/扫帚进度条/进度"}]),
        spray]]


def world_item(name, tag, pos, model, size, center=(0, 0, 0), extra=None, rot=None, path_prefix="/武器模板/"):
    o = {"name": name, "tag": tag, "position": pos, "children": model + [
        {"name": "触发", "layer": 7, "components": [
            {"type": "BoxCollider", "isTrigger": True, "center": list(center), "size": [s * 1.2 for s in size], "navStatic": False}]}],
         "components": [
             {"type": "BoxCollider", "center": list(center), "size": size, "navStatic": False},
             {"type": "Rigidbody", "mass": 1},
             {"type": "AudioSource", "clip": "武器落地", "spatialBlend": 1, "minDistance": 1, "maxDistance": 30},
             {"type": "掉落物品发声", "音频": "武器落地", "主物体": path_prefix + name, "噪声": NOISE, "爷爷噪声": GNOISE}] + (extra or [])}
    if rot:
        o["rotation"] = rot
    return o


def bolt_model():
    return [part("杆", "cylinder", [0, 0, 0], [0.012, 0.2, 0.012], WOOD, [90, 0, 0]),
            part("头", "sphere", [0, 0, 0.2], [0.02, 0.02, 0.04], METAL)]


def drop_templates():
    pre = "/武器模板/"
    drops = [world_item("丢弃弩", "armborst", [0, 0, 0], crossbow_model("模型", False)["children"], [0.6, 0.08, 0.6], (0, 0, 0.3), path_prefix=pre),
             world_item("丢弃遥控器", "remotecontrol", [0, 0, 0], remote_model(), [0.06, 0.04, 0.14], path_prefix=pre),
             world_item("丢弃扫帚", "扫帚", [0, 0, 0], broom_model(), [0.3, 0.3, 1.0], (0, 0, 0.5), path_prefix=pre),
             world_item("丢弃猎枪", "shotgun", [0, 0, 0], [c for c in shotgun("模型")["children"] if c["name"] != "枪管2"],
                        [0.1, 0.14, 1.0], (0, 0, 0.15), path_prefix=pre),
             world_item("丢弃双管猎枪", "双管猎枪", [0, 0, 0], shotgun("模型")["children"], [0.12, 0.14, 1.0], (0, 0, 0.15),
                        extra=[{"type": "双管猎枪子弹存储"}], path_prefix=pre),
             world_item("丢弃弩针", "arrow", [0, 0, 0], bolt_model(), [0.05, 0.05, 0.42], path_prefix=pre)]
    flying = {"name": "射出去的针", "tag": "arrow", "components": [
        {"type": "Rigidbody", "mass": 0.1, "useGravity": False},
        {"type": "BoxCollider", "size": [0.04, 0.04, 0.4], "navStatic": False},
        {"type": "CapsuleCollider", "isTrigger": True, "radius": 0.05, "height": 0.55, "direction": 2, "center": [0, 0, 0.05], "navStatic": False},
        {"type": "AudioSource", "clip": "武器落地", "spatialBlend": 1, "minDistance": 1, "maxDistance": 30},
        {"type": "弩针互动", "主体": pre + "射出去的针"}, {"type": "弩针碰掉物品"}], "children": bolt_model()}
    return group("武器模板", active=False, children=drops + [
        flying,
        smoke("开枪烟雾", "Untagged", 0.1, [0.8, 0.78, 0.74, 0.8], 16, 1.0, 2),
        smoke("受击烟雾", "Untagged", 0.08, [0.6, 0.55, 0.5, 0.85], 12, 0.8, 2),
        blast()])


def blast():
    """The gas can's explosion: fire, a boom, and for its first half second a blast that kills."""
    b = smoke("爆炸", "explosion", 0.6, [1.0, 0.55, 0.15, 0.95], 40, 1.6, 4)
    b["components"] = [c for c in b["components"] if c["type"] != "销毁物品"] + [
        {"type": "SphereCollider", "isTrigger": True, "radius": 3.4, "navStatic": False},
        {"type": "Rigidbody", "isKinematic": True},
        {"type": "AudioSource", "clip": "explosion", "playOnAwake": True, "spatialBlend": 1, "minDistance": 3, "maxDistance": 60},
        {"type": "炸死玩家", "主物体": "."}]
    b["layer"] = 7
    return b


# The loose props a shot or a bolt knocks down, in plan metres: where each hangs, its size, and the
# wall it hangs on ("x" walls run north-south, "z" walls east-west).
PROPS = [
    ("LjusstakeHall", (8.12, 1.5, 3.0), "candle", "x"), ("LjusstakeHall2", (11.88, 1.5, 3.0), "candle", "x"),
    ("OldHouseTavla", (8.1, 1.6, 5.5), "painting", "x"), ("Galge", (11.9, 1.7, 5.5), "hanger", "x"),
    ("TavlaKitchen", (4.0, 1.6, 0.18), "painting", "z"),
    ("Tallrik1", (0.18, 1.5, 2.0), "plate", "x"), ("Tallrik2", (0.18, 1.5, 3.0), "plate", "x"), ("Tallrik3", (0.18, 1.5, 4.0), "plate", "x"),
    ("TavlaVR", (0.1, 1.6, 10.5), "painting", "x"), ("RumBVTavla", (6.5, 1.6, 13.82), "painting", "z"),
    ("TavlaSR3", (16.0, 1.6, 13.82), "painting", "z"), ("oldTavlaSR1", (19.9, 1.6, 10.0), "painting", "x"),
    ("LitenTavla1", (8.1, 4.8, 2.0), "small", "x"), ("LitenTavla2", (8.1, 4.8, 4.5), "small", "x"),
    ("LitenTavla3", (11.9, 4.8, 3.0), "small", "x"), ("LjusstakeCellar", (11.88, -1.7, 10.0), "candle", "x"),
    ("MetalCanOuthouse", (21.5, 0.95, 3.0), "can", None), ("PSdoor", (0.1, 4.4, 3.0), "panel", "x"),
]


def props():
    frame = mat([0.3, 0.2, 0.1, 1], 0.35, "wood")
    looks = {"painting": ([0.06, 0.7, 0.9], [mat([0.25, 0.3, 0.22, 1], 0.3), frame]),
             "small": ([0.05, 0.4, 0.5], [mat([0.4, 0.3, 0.25, 1], 0.3), frame]),
             "panel": ([0.05, 0.9, 0.6], [mat([0.55, 0.35, 0.2, 1], 0.3, "wood"), frame]),
             "plate": ([0.04, 0.36, 0.36], [mat([0.85, 0.83, 0.78, 1], 0.7), mat([0.3, 0.35, 0.6, 1])]),
             "candle": ([0.14, 0.45, 0.14], [mat([0.6, 0.5, 0.25, 1], 0.7, "plain"), mat([0.9, 0.88, 0.8, 1])]),
             "hanger": ([0.1, 0.12, 0.8], [mat([0.3, 0.2, 0.1, 1], 0.3, "wood"), METAL]),
             "can": ([0.35, 0.5, 0.35], [mat([0.45, 0.47, 0.45, 1], 0.6, "plain"), METAL])}
    objs = []
    for name, (x, y, z), kind, wall in PROPS:
        size, (m1, m2) = looks[kind]
        size = [v * SCALE for v in size]
        rot = [0, 90, 0] if wall == "z" else None
        mesh = "cylinder" if kind in ("candle", "can") else "box"
        kids = [{"name": "外形", "scale": size, "components": [{"type": "MeshRenderer", "mesh": mesh, "material": m1}]}]
        if kind in ("painting", "small", "panel"):
            kids.append({"name": "框", "scale": [size[0] * 0.6, size[1] * 1.08, size[2] * 1.06], "position": [-0.01, 0, 0],
                         "components": [{"type": "MeshRenderer", "mesh": "box", "material": m2}]})
        o = {"name": name, "position": P(x, y, z), "components": [
            {"type": "BoxCollider", "size": size, "navStatic": False},
            {"type": "Rigidbody", "mass": 2, "isKinematic": True},
            {"type": "AudioSource", "clip": "武器落地", "spatialBlend": 1, "minDistance": 1, "maxDistance": 25}], "children": kids}
        if rot:
            o["rotation"] = rot
        objs.append(o)
    return group("会掉的东西", children=objs)


def controls():
    return group("武器控制", components=[
        {"type": "玩家开枪", "音频播放器": "/武器控制", "开枪声音": "猎枪开枪声", "双管猎枪开枪声音": "猎枪开枪声", "无子弹声音": "无子弹声",
         "拾取": "/玩家交互", "摄像机": CAM, "玩家头部动画": "/主角/Player/CameraShakeAnim", "手上的猎枪": RIG + "手上的猎枪",
         "手上的双管猎枪": RIG + "手上的双管猎枪", "双管猎枪子弹1": RIG + "手上的双管猎枪/双管猎枪子弹1",
         "双管猎枪子弹2": RIG + "手上的双管猎枪/双管猎枪子弹2", "开枪烟雾": "/武器模板/开枪烟雾",
         "开枪烟雾位置": RIG + "手上的双管猎枪/开枪烟雾位置", "受击烟雾": "/武器模板/受击烟雾", "力度": 400,
         "噪声": NOISE, "爷爷噪声": GNOISE, "爆炸": "/武器模板/爆炸"},
        {"type": "弩射击", "摄像机": CAM, "拾取": "/玩家交互", "弩拉开": RIG + "手上的弩/弩拉开", "弩关闭": RIG + "手上的弩/弩关闭",
         "弩上的针": RIG + "手上的弩/弩拉开/弩上的针", "射出去的针": "/武器模板/射出去的针", "射击位置": RIG + "手上的弩/射击位置",
         "射击声音": "/武器控制/弩声", "按左键射击": "/手机版图标/弩开枪/按左键射击"},
        {"type": "使用辣椒面", "烟雾": RIG + "喷雾", "声音": RIG + "喷雾", "拾取": "/玩家交互", "摄像机": CAM,
         "进度条": "/手机版图标/防狼喷雾进度条/进度"},
        {"type": "AudioSource", "spatialBlend": 0}], children=[
        group("弩声", components=[{"type": "AudioSource", "clip": "弩射击声", "spatialBlend": 0}]),
        # The touch buttons and bars of the weapons show while their weapon is in hand.
        group("触控按钮", components=[{"type": "手持按钮", "按钮": "/手机版图标/" + b, "手上": h} for b, h in (
            ("猎枪开枪", RIG + "手上的猎枪"), ("双管猎枪开枪", RIG + "手上的双管猎枪"), ("双管猎枪子弹", RIG + "手上的双管猎枪"),
            ("弩开枪", RIG + "手上的弩"), ("使用遥控器", RIG + "手上的遥控器"), ("使用扫帚", RIG + "手上的扫帚"),
            ("扫帚进度条", RIG + "手上的扫帚"), ("使用防狼喷雾", "/手上的物品/手上的防狼喷雾"),
            ("防狼喷雾进度条", "/手上的物品/手上的防狼喷雾"))])])


def main():
    root, points = grandfather()
    write("assets/scenes/house/grandpa.json", {
        "comment": "The grandfather: figure, clips, voice and steps, templates, points. Written by tools/grandpa_weapons.py.",
        "assets": {"clip": {k: v for k, v in CLIPS.items() if k in ("walk", "开枪2", "attack", "underbed", "爷爷眼瞎", "ArrowHitG", "冰冻陷阱")},
                   "sound": {k: v for k, v in SOUNDS.items() if k.startswith("爷爷")}},
        # With "爷爷" 0 he is not in the house at all (the day controller never wakes him).
        "objects": [root, points, corpse_templates(), grandpa_ui(),
                    group("爷爷选项", components=[{"type": "物品选项应用", "影响物品": "/爷爷", "选项名字": "爷爷", "选项": [1, 2]}])]})
    write("assets/scenes/house/weapons.json", {
        "comment": "The player's weapons and tools: hand objects, world items, drop templates, the bolt. Written by tools/grandpa_weapons.py.",
        "assets": {"clip": {k: v for k, v in CLIPS.items() if k not in ("walk", "开枪2", "attack", "underbed", "爷爷眼瞎", "ArrowHitG", "冰冻陷阱")},
                   "sound": {k: v for k, v in SOUNDS.items() if not k.startswith("爷爷")}},
        "objects": [controls(), drop_templates()]})  # the 18 props are the house plan's


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    scene_parts.write_json(path, data)


if __name__ == "__main__":
    main()
