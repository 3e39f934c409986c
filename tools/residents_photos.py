#!/usr/bin/env python3
"""Screenshots of each resident in its place in the house (docs/screens/resident-*.png).

Runs the game headless on a copy of the assets folder whose house also holds a photo camera
(with a torch, as the player would carry) and where the photographed resident is made to hold
still in view: its behaviour switched off, the spider-mother at her full size, the ghost girl at
her spot. Usage: tools/residents_photos.py [build/five-mornings] [name ...]"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import residents_plan as plan  # noqa: E402


def look_from(target, offset, height=1.6, aim=0.7):
    """A camera `offset` (x, z) away from `target`, `height` above its floor, turned towards the
    point `aim` above it."""
    import math
    eye = [target[0] + offset[0], target[1] + height, target[2] + offset[1]]
    d = [target[0] - eye[0], target[1] + aim - eye[1], target[2] - eye[2]]
    yaw = math.degrees(math.atan2(d[0], d[2]))
    pitch = math.degrees(math.atan2(-d[1], math.hypot(d[0], d[2])))
    return eye, [pitch, yaw, 0]


def shots():
    P = plan.PLACES
    mom = P["sewer"]["mom"]
    ghost = P["ghost"].get("figure") or add(P["summon"]["at"], [2.0, 0, 1.5])
    return {
        "spider-mother": (look_from(mom, [2.2, 4.2], 2.4, 1.6), {"spider_mother.json": still_mom}),
        "ghost-girl": (look_from(ghost, [0.5, 3.2], 1.8, 1.3), {"ghost_girl.json": lambda d: still_girl(d, ghost)}),
        "skeleton": (look_from(P["skeleton"]["at"], [0.8, 3.6], 1.9, 1.3), {"skeleton.json": still_off("骷髅", "骷髅AI")}),
        "skeleton-disguised": (look_from(P["skeleton"]["at"], [0.8, 4.2], 1.9, 1.3), {"skeleton.json": disguised}),
        "spider": (look_from(P["spider"]["nest"], [0.8, -2.4], 1.3, 0.3), {}),
        # The house's cage is drawn as a solid box for now; the photo leaves it out to show the bird.
        "crow": (look_from(P["crow"]["cage"], [1.4, -2.0], 1.2, 0.4), {"third.json": hide("乌鸦笼子", "笼子里的乌鸦", "乌鸦识别碰撞器")}),
        "rats": (look_from(P["rats"]["rats"][0], [0.4, 1.4], 0.8, 0.1), {"rats.json": still_rats}),
    }


def add(a, b):
    return [x + y for x, y in zip(a, b)]


def component(obj, kind):
    return next(c for c in obj["components"] if c["type"] == kind)


def still_mom(doc):
    mom = doc["objects"][0]
    mom["scale"] = [1, 1, 1]
    component(mom, "Morv妈AI")["enabled"] = False


def still_girl(doc, at):
    girl = doc["objects"][0]
    girl["position"] = at
    girl["rotation"] = [0, 10, 0]  # facing the camera, as she faces the player
    component(girl, "MorvAI")["enabled"] = False


def still_off(name, kind):
    def f(doc):
        for o in doc["objects"]:
            if o["name"] == name:
                component(o, kind)["enabled"] = False
    return f


def disguised(doc):
    root = doc["objects"][0]
    component(root, "骷髅AI")["enabled"] = False
    for c in root["children"]:
        if c["name"] == "骷髅":
            c["active"] = False
        if c["name"] == "奶奶":
            c["active"] = True
            c["position"] = [-0.45, 0, 0]
        if c["name"] == "爷爷":
            c["active"] = True
            c["position"] = [0.45, 0, 0]


def hide(*names):
    def f(doc):
        def walk(o):
            if o.get("name") in names:
                o["active"] = False
            for c in o.get("children", []):
                walk(c)
        for o in doc["objects"]:
            walk(o)
    return f


def still_rats(doc):
    for r in doc["objects"][0]["children"]:
        component(r, "老鼠AI")["enabled"] = False
        component(r, "NavMeshAgent")["enabled"] = False


def camera(eye, rot):
    return {"name": "照相机", "position": eye, "rotation": rot, "components": [
        {"type": "Camera", "fieldOfView": 60, "depth": 100, "nearClip": 0.05}], "children": [
        {"name": "照相手电", "components": [{"type": "Light", "lightType": "spot", "color": [1.0, 0.86, 0.64, 1],
                                            "intensity": 1.6, "range": 14, "spotAngle": 50}]}]}


def main():
    exe = sys.argv[1] if len(sys.argv) > 1 and not sys.argv[1].isalpha() and os.path.exists(sys.argv[1]) else os.path.join(REPO, "build", "five-mornings")
    wanted = [a for a in sys.argv[1:] if a != exe]
    assets = os.path.join(REPO, "assets")
    out_dir = os.path.join(REPO, "docs", "screens")
    for name, ((eye, rot), edits) in shots().items():
        if wanted and name not in wanted:
            continue
        tmp = tempfile.mkdtemp(prefix="fm_photo_")
        try:
            root = os.path.join(tmp, "assets")
            os.makedirs(os.path.join(root, "scenes", "house"))
            for e in os.listdir(assets):
                if e != "scenes":
                    os.symlink(os.path.join(assets, e), os.path.join(root, e))
            for e in os.listdir(os.path.join(assets, "scenes")):
                if e not in ("house", "Scene.json"):
                    os.symlink(os.path.join(assets, "scenes", e), os.path.join(root, "scenes", e))
            for e in os.listdir(os.path.join(assets, "scenes", "house")):
                src = os.path.join(assets, "scenes", "house", e)
                dst = os.path.join(root, "scenes", "house", e)
                if e in edits:
                    with open(src, encoding="utf-8") as f:
                        doc = json.load(f)
                    edits[e](doc)
                    with open(dst, "w", encoding="utf-8") as f:
                        json.dump(doc, f, ensure_ascii=False)
                else:
                    os.symlink(src, dst)
            with open(os.path.join(assets, "scenes", "Scene.json"), encoding="utf-8") as f:
                scene = json.load(f)
            scene["objects"].append({"include": "scenes/house/photo.json"})
            with open(os.path.join(root, "scenes", "Scene.json"), "w", encoding="utf-8") as f:
                json.dump(scene, f, ensure_ascii=False)
            with open(os.path.join(root, "scenes", "house", "photo.json"), "w", encoding="utf-8") as f:
                json.dump({"objects": [camera(eye, rot)]}, f, ensure_ascii=False)
            png = os.path.join(out_dir, "resident-" + name + ".png")
            env = dict(os.environ, FIVE_MORNINGS_ASSETS=root)
            cmd = [exe, "--headless", "--scene", "Scene", "--frames", "40", "--seed", "3", "--screenshot", png,
                   "--set", "Morv妈=1", "--set", "Morv姐=1", "--set", "骷髅=1", "--set", "老鼠=1", "--set", "奶奶=2", "--set", "爷爷=1"]
            r = subprocess.run(cmd, env=env, capture_output=True, text=True)
            print(name, "->", png if r.returncode == 0 else "failed: " + r.stderr.strip()[-300:])
        finally:
            shutil.rmtree(tmp)


if __name__ == "__main__":
    main()
