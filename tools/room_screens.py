#!/usr/bin/env python3
"""Before/after pictures of every furnished room and of the menu, for docs/screens/rooms/.
Each room is shot from a fixed spot with tools/house_view.py (a faint light at the camera); with
--before COMMIT the house's and menu's generated files are taken from that commit for the shots
and put back afterwards. Pictures are written as JPEG when ImageMagick's convert is there.
Run (after building): python3 tools/room_screens.py after | python3 tools/room_screens.py before COMMIT"""
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.join(HERE, "..")
OUT = os.path.join(REPO, "docs", "screens", "rooms")
LIGHT = 8

# name: x, y, z (plan metres), pitch, yaw (degrees; yaw 0 looks north)
VIEWS = {
    "bedroom": (13.0, 1.5, 8.0, 15, 57), "bedroom-dresser": (19.0, 1.5, 8.2, 12, 311),
    "kitchen": (7.0, 1.5, 6.3, 15, 247), "living-room": (5.5, 1.5, 7.6, 15, 300),
    "fireplace": (2.0, 1.5, 9.6, 12, 48), "study": (13.5, 1.5, 5.5, 18, 131), "hall": (10.0, 1.5, 6.5, 10, 180),
    "nursery": (7.5, 4.7, 6.3, 15, 232), "guest-room": (7.0, 4.7, 8.0, 12, 309), "bathroom": (15.0, 4.7, 6.5, 15, 90),
    "basement-east": (12.8, -1.7, 6.0, 12, 59), "basement-west": (6.0, -1.7, 7.0, 12, 142),
    "attic": (7.5, 7.9, 8.0, 12, 307), "playroom": (7.5, 7.9, 5.5, 15, 241), "garage": (21.0, 1.5, 3.0, 12, 27),
    "surveillance-room": (16.5, 7.9, 8.0, 15, 11), "spider-cellar": (-9.0, -2.5, 8.5, 12, 233),
}
# What the furniture changes: the storeys it furnishes and the menu.
FILES = ["assets/scenes/house/" + f for f in ("ground.json", "upper.json", "basement.json", "third.json", "garage.json",
                                                                  "cellar.json")] + \
        ["assets/scenes/menu/diorama.json", "assets/scenes/menu/ui.json"]


def finish(png, stem):
    if shutil.which("convert"):
        subprocess.run(["convert", png, "-resize", "960x540", "-quality", "85", stem + ".jpg"], check=True)
        os.remove(png)


def shoot(suffix):
    os.makedirs(OUT, exist_ok=True)
    for name, (x, y, z, pitch, yaw) in VIEWS.items():
        stem = os.path.join(OUT, f"{name}-{suffix}")
        subprocess.run([sys.executable, os.path.join(HERE, "house_view.py"), f"{name}{suffix}", str(x), str(y), str(z),
                        str(pitch), str(yaw), str(LIGHT), stem + ".png"], check=True, stdout=subprocess.DEVNULL)
        finish(stem + ".png", stem)
    stem = os.path.join(OUT, f"menu-{suffix}")
    subprocess.run([os.path.join(REPO, "build", "five-mornings"), "--headless", "--scene", "Menu1", "--frames", "60",
                    "--screenshot", stem + ".png"], cwd=REPO, check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    finish(stem + ".png", stem)


def main():
    if len(sys.argv) >= 2 and sys.argv[1] == "after":
        shoot("after")
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "before":
        ours = {f: open(os.path.join(REPO, f), "rb").read() for f in FILES}
        try:
            for f in FILES:
                old = subprocess.run(["git", "show", f"{sys.argv[2]}:{f}"], cwd=REPO, check=True, capture_output=True).stdout
                open(os.path.join(REPO, f), "wb").write(old)
            shoot("before")
        finally:
            for f, data in ours.items():
                open(os.path.join(REPO, f), "wb").write(data)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
