#!/usr/bin/env python3
"""Adds the controls and comfort pages, and the picture and sound rows players expect, to the
options panel (assets/scenes/menu/options.json). Idempotent: the rows and pages it owns are
removed by name and written again, so it can be rerun after an edit here."""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
FILE = os.path.join(HERE, "..", "assets", "scenes", "menu", "options.json")
TEXT = [0.88, 0.86, 0.82, 1]

# (action id, English, Chinese, has a pad button)
ACTIONS = [
    ("forward", "Move forward", "前进", False), ("back", "Move back", "后退", False),
    ("left", "Move left", "左移", False), ("right", "Move right", "右移", False),
    ("interact", "Pick up / interact", "拾取/互动", True), ("drop", "Drop", "丢弃", True),
    ("crouch", "Crouch", "蹲下", True), ("jump", "Jump", "跳跃", False), ("hide", "Hide", "躲藏", True),
    ("break free", "Break free", "挣脱", False), ("pause", "Pause", "暂停", True),
    ("restart", "Restart", "重开", False), ("shoot", "Shoot", "射击", True), ("screenshot", "Screenshot", "截图", False),
]


def rect(pos, size, amin=(0.5, 0.5), amax=None, pivot=None):
    r = {"type": "UiRect", "anchorMin": list(amin), "anchorMax": list(amax or amin), "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def label(en, zh, x=-190, width=380, size=28):
    return {"name": "标签", "components": [rect((x, 0), (width, 62)),
            {"type": "Text", "text": en, "fontSize": size, "color": TEXT, "alignment": "MiddleLeft", "wrap": False},
            {"type": "文字语言切换", "语言": en, "语言中文": zh}]}


def row(name, pos, children):
    return {"name": name, "components": [rect(pos, (780, 62), (0.5, 1))], "children": children}


def toggle(key, en, zh, pos):
    return row(key, pos, [label(en, zh), {"name": "控件", "components": [rect((40, 0), (40, 40)), {"type": "Toggle", "isOn": False},
                                                                      {"type": "复选框模块", "值": key}]}])


def slider(key, en, zh, pos, lo, hi, scale=1, decimals=0, suffix=None):
    readout = {"type": "SliderReadout", "slider": "../控件", "decimals": decimals, "scale": scale}
    return row(key, pos, [
        label(en, zh),
        {"name": "控件", "components": [rect((150, 0), (270, 22)), {"type": "Slider", "minValue": lo, "maxValue": hi, "wholeNumbers": False, "value": lo},
                                        {"type": "滑动条模块", "保存值": key}]},
        {"name": "数值", "components": [rect((345, 0), (110, 62)),
                                        {"type": "Text", "text": "", "fontSize": 26, "color": TEXT, "alignment": "MiddleRight", "wrap": False},
                                        readout]}])


def bind_button(action, pad, x):
    # Paths are relative: the panel is included under the menu's canvas.
    return {"name": ("手柄" if pad else "按键"), "components": [
        rect((x, 0), (150, 48)), {"type": "Image", "color": [0.2, 0.2, 0.22, 0.9]}, {"type": "Button"},
        {"type": "改键按钮", "动作": action, "手柄": pad, "文字": "文字", "消息": "../../消息"}],
        "children": [{"name": "文字", "components": [rect((0, 0), (0, 0), (0, 0), (1, 1)),
                                                    {"type": "Text", "text": "", "fontSize": 24, "color": TEXT, "alignment": "MiddleCenter", "wrap": False}]}]}


def controls_page():
    rows = []
    for i, (action, en, zh, pad) in enumerate(ACTIONS):
        col, line = divmod(i, 7)
        name = "键位" + zh.replace("/", "")
        children = [label(en, zh, x=-230, width=300, size=26), bind_button(action, False, 90)]
        if pad:
            children.append(bind_button(action, True, 260))
        rows.append(row(name, (-400 + 800 * col, -71 - 76 * line), children))
    rows.append({"name": "消息", "components": [rect((-400, -603), (780, 62), (0.5, 1)),
                 {"type": "Text", "text": "", "fontSize": 26, "color": [1, 0.7, 0.5, 1], "alignment": "MiddleLeft", "wrap": True}]})
    rows.append({"name": "恢复默认", "components": [rect((400, -603), (360, 56), (0.5, 1)), {"type": "Image", "color": [0.2, 0.2, 0.22, 0.9]},
                 {"type": "Button"}, {"type": "恢复默认键位按钮", "消息": "../消息"}],
                 "children": [{"name": "文字", "components": [rect((0, 0), (0, 0), (0, 0), (1, 1)),
                              {"type": "Text", "text": "Default keys", "fontSize": 26, "color": TEXT, "alignment": "MiddleCenter", "wrap": False},
                              {"type": "文字语言切换", "语言": "Default keys", "语言中文": "恢复默认按键"}]}]})
    rows.append({"name": "列头", "components": [rect((0, -20), (1600, 30), (0.5, 1)),
                 {"type": "Text", "text": "Click a key, then press the new one", "fontSize": 22, "color": [0.7, 0.68, 0.64, 1],
                  "alignment": "MiddleCenter", "wrap": False},
                 # In gamepad mode the hint speaks of the pad's buttons.
                 {"type": "手柄模式文字", "语言切换": True,
                  "正常文字": "Click a key, then press the new one", "正常文字中文": "点击按键，再按下新的键",
                  "手柄文字": "Click a button, then press the new one on the pad", "手柄文字中文": "点击按钮，再按下手柄上新的键"}]})
    return {"name": "操作", "active": False, "components": [rect((0, -70), (0, -140), (0, 0), (1, 1))], "children": rows}


def comfort_page():
    rows = [
        toggle("头部晃动", "Head bob", "头部晃动", (-400, -71)),
        toggle("镜头震动", "Camera shake", "镜头震动", (-400, -147)),
        toggle("色差闪光", "Colour-fringe flash", "色差闪光", (-400, -223)),
        toggle("屏幕血迹", "Blood on the screen", "屏幕血迹", (-400, -299)),
        toggle("屏幕冰霜", "Frost on the screen", "屏幕冰霜", (-400, -375)),
        toggle("反转Y轴", "Invert look up/down", "反转上下视角", (400, -71)),
        slider("水平视角速度", "Look speed, sideways", "水平视角速度", (400, -147), 10, 300, suffix="%"),
        slider("竖直视角速度", "Look speed, up/down", "竖直视角速度", (400, -223), 10, 300, suffix="%"),
        slider("摇杆死区", "Stick dead zone", "摇杆死区", (400, -299), 0, 0.9, scale=100),
        {"name": "说明", "components": [rect((0, -500), (1500, 120), (0.5, 1)),
          {"type": "Text", "text": "No effect flashes more than three times a second.", "fontSize": 24, "color": [0.7, 0.68, 0.64, 1],
           "alignment": "UpperCenter", "wrap": True},
          {"type": "文字语言切换", "语言": "No effect flashes more than three times a second.", "语言中文": "任何效果每秒闪烁不超过三次。"}]},
    ]
    return {"name": "舒适", "active": False, "components": [rect((0, -70), (0, -140), (0, 0), (1, 1))], "children": rows}


def calibration():
    return {"name": "亮度校准", "components": [rect((400, -560), (700, 150), (0.5, 1)), {"type": "Image", "color": [0, 0, 0, 1]},
            {"type": "亮度校准", "标记": "标记", "底色": "."}],
            "children": [
                {"name": "标记", "components": [rect((-250, 0), (90, 90)), {"type": "Image", "color": [0.02, 0.02, 0.02, 1]}]},
                {"name": "说明", "components": [rect((70, 0), (500, 130)),
                  {"type": "Text", "text": "Adjust until the mark is barely visible", "fontSize": 24, "color": TEXT, "alignment": "MiddleLeft", "wrap": True},
                  {"type": "文字语言切换", "语言": "Adjust until the mark is barely visible", "语言中文": "调整到刚好能看见左边的标记"}]}]}


OWN_ROWS = {
    "画面": [lambda: slider("视野", "Field of view", "视野", (-400, -527), 60, 100),
             lambda: toggle("全屏", "Fullscreen", "全屏", (-400, -603)),
             lambda: toggle("动态分辨率", "Hold 60 fps (lower resolution)", "保持60帧（降低分辨率）", (400, -223)),
             lambda: slider("亮度", "Brightness", "亮度", (400, -411), 0.5, 2, scale=100),
             calibration],
    "声音与操作": [lambda: slider("主音量", "Master volume", "主音量", (400, -299), 0, 1, scale=100),
                lambda: slider("音效音量", "Effects volume", "音效音量", (400, -375), 0, 1, scale=100),
                lambda: toggle("字幕", "Captions", "字幕", (400, -451))],
}
NEW_PAGES = [("操作", "Controls", "操作", controls_page), ("舒适", "Comfort", "舒适", comfort_page)]


def find(o, name):
    if isinstance(o, dict):
        if o.get("name") == name:
            return o
        for c in o.get("children", []) + o.get("objects", []):
            r = find(c, name)
            if r:
                return r
    return None


def main():
    with open(FILE, encoding="utf-8") as f:
        data = json.load(f)
    panel = find(data, "面板")
    tabs = find(panel, "分页按钮")
    pages = next(c for c in panel["children"] if c["name"] == "分页")
    for page_name, makers in OWN_ROWS.items():
        page = next(c for c in pages["children"] if c["name"] == page_name)
        made = [m() for m in makers]
        names = {m["name"] for m in made}
        page["children"] = [c for c in page["children"] if c["name"] not in names] + made
    new_names = {n for n, _, _, _ in NEW_PAGES}
    pages["children"] = [c for c in pages["children"] if c["name"] not in new_names] + [m() for n, _, _, m in NEW_PAGES]
    tab_template = json.loads(json.dumps(tabs["children"][0]))
    tabs["children"] = [c for c in tabs["children"] if c["name"] not in new_names]
    for name, en, zh, _ in NEW_PAGES:
        t = json.loads(json.dumps(tab_template))
        t["name"] = name
        text = t["children"][0]
        for comp in text["components"]:
            if comp["type"] == "Text":
                comp["text"] = en
            if comp["type"] == "文字语言切换":
                comp["语言"], comp["语言中文"] = en, zh
        tabs["children"].append(t)
    # Eight tabs across the panel.
    n = len(tabs["children"])
    for i, t in enumerate(tabs["children"]):
        r = t["components"][0]
        r["sizeDelta"] = [196, 56]
        r["anchoredPosition"] = [round(-206 * (n - 1) / 2 + 206 * i, 1), -125]
        for comp in t["children"][0]["components"]:
            if comp["type"] == "Text":
                comp["fontSize"] = 22
    op = next(c for c in panel["components"] if c["type"] == "OptionPages")
    op["tabs"] = ["分页按钮/" + t["name"] for t in tabs["children"]]
    op["pages"] = ["分页/" + p["name"] for p in pages["children"]]
    data["comment"] = data["comment"].replace("six pages", "eight pages")
    with open(FILE, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
