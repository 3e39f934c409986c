"""The front-door escape's ending scene "EndScene" (assets/scenes/EndScene.json and assets/scenes/end/):
the front yard at night seen from the path away from the house, the four endings' figures, cameras,
captions and sounds. Called by tools/endings_plan.py, which shares its helpers."""
import os

from endings_plan import (SCENES, box, camera, clip, curve, env, grandma_figure, light, mr, obj, sound_obj, write)

OUT = os.path.join(SCENES, "end")

SOUNDS = {
    "终局夜风": {"comment": "Loop: night wind over the yard and far crickets.", "length": 12, "seed": 51, "normalize": 0.35,
                 "layers": [{"type": "noise", "color": "pink", "lowpass": 700, "gain": 0.6, "tremolo": {"rate": 0.15, "depth": 0.5}},
                            {"type": "tone", "wave": "sine", "freq": 4200, "gain": 0.05, "tremolo": {"rate": 18, "depth": 1.0},
                             "repeat": {"count": 6, "every": 2.0, "decay": 1, "spread": 0.6}, "length": 0.5}]},
    "终局追赶": {"comment": "She runs: hard steps on gravel and a rising howl.", "length": 2.5, "seed": 52, "normalize": 0.9,
                 "layers": [{"type": "noise", "color": "brown", "length": 0.08, "lowpass": 600, "gain": 0.9,
                             "envelope": env(0.002, 0.06, 0, 0.02), "repeat": {"count": 8, "every": 0.28, "decay": 1.08}},
                            {"type": "tone", "wave": "saw", "start": 0.4, "freq": 260, "freqEnd": 520, "lowpass": 1600,
                             "gain": 0.5, "jitter": {"rate": 25, "depth": 0.1}, "envelope": env(0.3, 0, 1, 0.2)}]},
    "终局跳杀": {"comment": "The jump scare: a shrieking stab.", "length": 1.2, "seed": 53, "normalize": 1.0,
                 "layers": [{"type": "tone", "wave": "saw", "freq": 1200, "freqEnd": 700, "gain": 0.7,
                             "jitter": {"rate": 50, "depth": 0.2}, "envelope": env(0.002, 0.9, 0, 0.2)},
                            {"type": "noise", "color": "white", "highpass": 2000, "gain": 0.5, "envelope": env(0.002, 0.5, 0, 0.2)}]},
    "终局被打": {"comment": "The blow: a stick on a head.", "length": 1.0, "seed": 54, "normalize": 1.0,
                 "layers": [{"type": "noise", "color": "brown", "length": 0.4, "lowpass": 400, "gain": 1,
                             "envelope": env(0.001, 0.3, 0, 0.05)},
                            {"type": "tone", "wave": "sine", "length": 0.8, "freq": 3000, "freqEnd": 2900, "gain": 0.15,
                             "envelope": env(0.01, 0.7, 0, 0.1)}]},
}

WALK_END = 8.0      # the player walks away from the door this long
TURN_END = 9.0      # and then turns round
BLOW = 9 + 1 + 1 + 0.6666667  # when the blow lands in the bad ending


def clips():
    walk = []
    for k in range(17):
        t = k * 0.5
        walk.append((t, [0.15 * ((k % 2) - 0.5), 1.65 + (0.03 if k % 2 else -0.03), 2.0 + 1.3 * t]))
    return {
        "终局走路": clip(TURN_END + 3, [curve("position", walk + [(TURN_END, [0, 1.65, 2.0 + 1.3 * WALK_END])]),
                                         curve("rotation", [(0, [4, 0, 0]), (WALK_END, [4, 0, 0]), (TURN_END, [2, 170, 0])])]),
        # From the camera rig's own frame: knocked to the ground, looking up at her.
        "结局被打": clip(1.0, [curve("position", [(0, [0, 0, 0]), (0.3, [0.2, -0.7, 0]), (1.0, [0.3, -1.45, 0.2])]),
                                curve("rotation", [(0, [0, 0, 0]), (0.3, [-20, 10, 30]), (1.0, [-45, 10, 80])])]),
        "终局奶奶追赶": clip(2.66, [curve("position", [(0, [0, 0, 0.8]), (2.66, [0, 0, 2.0 + 1.3 * WALK_END - 1.1])])]),
        "终局奶奶跑": clip(0.6, [curve("rotation", [(0, [-40, 0, 0]), (0.3, [40, 0, 0]), (0.6, [-40, 0, 0])], "右臂"),
                                  curve("rotation", [(0, [40, 0, 0]), (0.3, [-40, 0, 0]), (0.6, [40, 0, 0])], "左臂"),
                                  curve("rotation", [(0, [15, 0, 0]), (0.6, [15, 0, 0])], "身体")], "loop"),
        "Hit": clip(0.66, [curve("rotation", [(0, [0, 0, 0]), (0.3, [-160, 0, 0]), (0.66, [-30, 0, 0])], "右臂")]),
        "终局挥手": clip(1.6, [curve("rotation", [(0, [0, 0, 150]), (0.8, [0, 0, 120]), (1.6, [0, 0, 150])], "右臂")], "loop"),
        "终局站着": clip(3.0, [curve("rotation", [(0, [0, -15, 0]), (1.5, [5, 15, 0]), (3, [0, -15, 0])], "头")], "loop"),
    }


def caption(name, en, zh, active, y=-380, size=64, color=(0.9, 0.85, 0.78, 1)):
    return obj(name, active=active, comps=[
        {"type": "UiRect", "anchorMin": [0, 0.5], "anchorMax": [1, 0.5], "pivot": [0.5, 0.5], "anchoredPosition": [0, y],
         "sizeDelta": [0, 200]},
        {"type": "Text", "text": en, "fontSize": size, "color": list(color), "alignment": "MiddleCenter"},
        {"type": "文字语言切换", "语言": en, "语言中文": zh}])


def yard(src):
    # The house's south front (the front door at x = 0, z = 0), the yard, the path and the gate.
    wall = [0.32, 0.28, 0.25, 1]
    objs = [
        box("草地", [0, -0.1, 10], [60, 0.2, 40], [0.08, 0.12, 0.07, 1], "grass"),
        box("小路", [0, 0.01, 8], [1.6, 0.02, 16], [0.25, 0.23, 0.2, 1], "stone", collide=False),
        box("房子左", [-6.5, 3.2, -4], [11, 6.4, 8], wall, "plaster"),
        box("房子右", [6.5, 3.2, -4], [11, 6.4, 8], wall, "plaster"),
        box("门上墙", [0, 4.25, -0.1], [2, 4.3, 0.2], wall, "plaster"),
        box("门厅", [0, 1.05, -4], [2, 2.1, 8], [0.05, 0.04, 0.03, 1], collide=False),
        box("屋顶", [0, 7.2, -4], [26, 1.6, 9], [0.12, 0.08, 0.07, 1], "wood"),
        obj("大门", [-1.0, 0, 0], [0, -100, 0], children=[box("门板", [0.5, 1.05, 0], [1.0, 2.1, 0.08], [0.28, 0.16, 0.09, 1], "wood")]),
        box("窗1", [-5, 4.5, 0.02], [1.2, 1.4, 0.05], [0.55, 0.4, 0.15, 1], collide=False),
        box("窗2", [5, 4.5, 0.02], [1.2, 1.4, 0.05], [0.05, 0.06, 0.08, 1], collide=False),
        box("围栏左", [-8, 0.5, 22], [14, 1.0, 0.1], [0.2, 0.14, 0.09, 1], "wood"),
        box("围栏右", [8, 0.5, 22], [14, 1.0, 0.1], [0.2, 0.14, 0.09, 1], "wood"),
        light("月光", [0, 20, 10], (0.35, 0.42, 0.6, 1), 0.35, 0, "directional", rot=[40, 160, 0]),
        light("门灯", [0, 2.6, 0.6], (1.0, 0.7, 0.4, 1), 1.6, 9),
        light("路灯", [1.5, 2.8, 12], (0.7, 0.75, 0.9, 1), 1.0, 12),
        obj("夜风", comps=[{"type": "AudioSource", "clip": "终局夜风", "loop": True, "playOnAwake": True, "spatialBlend": 0,
                            "volume": 0.5}]),
    ]
    for k, x in enumerate([-14, -10, 11, 15, -18, 19]):
        objs.append(obj(f"树{k}", [x, 0, 14 + 3 * (k % 3)], children=[
            obj("树干", [0, 1.5, 0], None, [0.4, 1.5, 0.4], [mr("cylinder", [0.12, 0.08, 0.05, 1], "wood")]),
            obj("树冠", [0, 4.0, 0], None, [2.6, 3.2, 2.6], [mr("sphere", [0.04, 0.08, 0.04, 1], "fabric")])]))
    return objs


def figures(src):
    return [
        # The walk away from the door; the camera itself carries the blow.
        obj("行走", [0, 1.65, 2.0], comps=[{"type": "Animation", "clips": ["终局走路"], "defaultClip": "终局走路"}], children=[
            camera("摄像机", [0, 0, 0], [0, 0, 0], clip=["结局被打"], active=True, extra_comps=[{"type": "AudioListener"}])]),
        camera("好结局摄像机", [6, 3.2, 16], [12, 200, 0], fov=55),
        # The bad ending's grandmother: she bursts out of the door and runs at the player.
        obj("奶奶", [0, 0, -1.5], [0, 0, 0], active=False,
            comps=[{"type": "Animation", "clips": ["终局奶奶追赶"], "defaultClip": "终局奶奶追赶", "playAutomatically": False}],
            children=[grandma_figure(src, "模型", ["终局奶奶跑", "Hit"], default="终局奶奶跑",
                                     auto=False)]),
        obj("无奶奶", active=False, children=[light("门厅灯", [0, 2.0, -2.5], (1.0, 0.8, 0.5, 1), 1.2, 6),
                                              box("空椅子", [0.5, 0.25, -2.8], [0.5, 0.5, 0.5], [0.3, 0.2, 0.12, 1], "wood")]),
        grandma_figure(src, "好结局奶奶", ["终局挥手"], pos=[0.2, 0, 0.4], rot=[0, 180, 0], active=False),
        grandma_figure(src, "好结局的奶奶", ["终局站着"], pos=[-5, 3.2, -0.4], rot=[0, 180, 0]),
        sound_obj("奶奶追赶玩家音频", "终局追赶"),
        obj("被打", comps=[{"type": "AudioSource", "clip": "终局被打", "playOnAwake": False, "spatialBlend": 0}]),
        obj("奶奶跳杀", comps=[{"type": "AudioSource", "clip": "终局跳杀", "playOnAwake": False, "spatialBlend": 0}]),
    ]


def ui():
    return [obj("终局画布", comps=[{"type": "Canvas", "referenceResolution": [1920, 1080]}], children=[
        caption("正常字体", "Five Mornings", "五个早晨", True, y=420, size=48, color=(0.7, 0.65, 0.6, 1)),
        caption("正常字体通关", "You escaped from the house!", "你逃出了房子!", False),
        caption("练习模式字体", "Practice: you escaped! Now try it with her at home.", "练习模式：你逃出来了！下次试试她在家的时候。",
                False),
        obj("黑幕", comps=[{"type": "FadePanel", "color": [0, 0, 0, 1], "raycastTarget": False}]),
    ])]


def controller():
    return [obj("终局控制", comps=[{
        "type": "大门通关结局", "黑幕": "/终局画布/黑幕", "摄像机": "/行走/摄像机", "好结局摄像机": "/好结局摄像机",
        "无奶奶": "/无奶奶", "奶奶": "/奶奶", "好结局奶奶": "/好结局奶奶", "好结局的奶奶": "/好结局的奶奶",
        "练习模式字体": "/终局画布/练习模式字体", "正常字体": "/终局画布/正常字体", "正常字体通关": "/终局画布/正常字体通关",
        "奶奶追赶玩家": "/奶奶", "奶奶追赶玩家音频": "/奶奶追赶玩家音频", "奶奶动画": "/奶奶/模型", "被打": "/被打",
        "奶奶跳杀": "/奶奶跳杀"}])]


def main(src):
    os.makedirs(OUT, exist_ok=True)
    write(os.path.join(OUT, "yard.json"), {"comment": "Generated by tools/endings_plan.py: the front yard at night.",
                                           "objects": yard(src)})
    write(os.path.join(OUT, "ending.json"), {
        "comment": "Generated by tools/endings_plan.py: the four endings' cameras, figures, sounds and captions.",
        "assets": {"sound": SOUNDS, "clip": clips()}, "objects": figures(src) + ui() + controller()})
    write(os.path.join(SCENES, "EndScene.json"), {
        "name": "EndScene",
        "comment": "The front-door escape's ending (大门通关结局). Generated by tools/endings_plan.py.",
        "settings": {"render": {"ambient": [0.05, 0.05, 0.07], "fog": {"color": [0.02, 0.025, 0.035], "density": 0.025},
                                "sky": {"top": [0.01, 0.012, 0.03], "horizon": [0.05, 0.055, 0.075], "bottom": [0, 0, 0]}}},
        "objects": [{"include": "scenes/end/yard.json"}, {"include": "scenes/end/ending.json"}]})
