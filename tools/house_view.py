#!/usr/bin/env python3
"""A screenshot of the house from a chosen spot, for docs/screens/: adds a viewing camera (with a
faint light like the player's own) to a temporary copy of the house scene, renders one frame and
removes the copy. Coordinates are plan metres (tools/house_plan.py), angles degrees.
Run: python3 tools/house_view.py NAME X Y Z PITCH YAW [LIGHT] [OUT.png]   (after building)"""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from house_plan import SCALE  # noqa: E402

REPO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def main():
    name, x, y, z, pitch, yaw = sys.argv[1], *map(float, sys.argv[2:7])
    light = float(sys.argv[7]) if len(sys.argv) > 7 else 2.5
    out = os.path.abspath(sys.argv[8] if len(sys.argv) > 8 else f"{name}.png")
    with open(os.path.join(REPO, "assets", "scenes", "Scene.json"), encoding="utf-8") as f:
        scene = json.load(f)
    scene["objects"].append({"name": "取景相机", "position": [x * SCALE, y * SCALE, z * SCALE], "rotation": [pitch, yaw, 0],
                             "components": [{"type": "Camera", "fieldOfView": 65, "nearClip": 0.05, "farClip": 150, "depth": 20}],
                             "children": [{"name": "取景灯", "components": [
                                 {"type": "Light", "lightType": "point", "color": [0.6, 0.62, 0.7, 1], "intensity": light, "range": 17}]}]})
    tmp = os.path.join(REPO, "assets", "scenes", f"zzview_{name}.json")
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(scene, f, ensure_ascii=False)
    try:
        subprocess.run([os.path.join(REPO, "build", "five-mornings"), "--headless", "--scene", f"zzview_{name}", "--frames", "40",
                        "--screenshot", out], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=REPO, check=False)
    finally:
        os.remove(tmp)
    print(out)


if __name__ == "__main__":
    main()
