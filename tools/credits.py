#!/usr/bin/env python3
"""Writes docs/CREDITS.md: every furniture model the scenes use, with its creator and licence, read
from the scenes themselves and from the catalogues' own properties (Debian's sweethome3d-furniture);
and the main menu's creators panel line naming the creators of the CC-BY ones (object "模型作者" in
assets/scenes/menu/ui.json).
Exits 1, naming the model, when a scene uses a model under a licence other than CC0 or CC-BY.
Run: python3 tools/credits.py [--check]  (--check only compares with the file in the tree)"""
import glob
import json
import os
import re
import sys
import zipfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
CATALOGUES = os.environ.get("FIVE_MORNINGS_FURNITURE", "/usr/share/sweethome3d/furniture")
COPYRIGHT = "/usr/share/doc/sweethome3d-furniture/copyright"
LICENCE_NAMES = {
    "CC0-1.0": "CC0 1.0 (public domain)",
    "CC-BY-3.0": "Creative Commons Attribution 3.0",
    "CC-BY-3.0-US": "Creative Commons Attribution 3.0 United States",
}


def free_licence(statement):
    s = statement.lower()
    if "cc0" in s or "cc-0" in s or "public domain" in s:
        return "CC0-1.0"
    restricted = any(w in s for w in ("noncommercial", "non-commercial", "-nc", "noderiv", "-nd", "sharealike", "-sa"))
    if not ("cc-by" in s or "attribution" in s) or restricted:
        return ""
    return "CC-BY-3.0-US" if ("usa" in s or "united states" in s or "-us" in s) else "CC-BY-3.0"


def properties(text):
    out, key = {}, None
    text = re.sub(r"\\\r?\n[ \t]*", "", text)
    for line in text.splitlines():
        line = line.strip()
        if not line or line[0] in "#!":
            continue
        m = re.match(r"((?:\\.|[^=:])*)[=:]\s*(.*)", line)
        if not m:
            continue
        k, v = m.group(1).strip(), m.group(2)
        v = re.sub(r"\\u([0-9a-fA-F]{4})", lambda x: chr(int(x.group(1), 16)), v).replace("\\", "")
        out[k] = v
    return out


def copyright_licences():
    out, files = {}, None
    try:
        for line in open(COPYRIGHT, encoding="utf-8", errors="replace"):
            if line.startswith("Files:"):
                files = line[6:].strip().split("/")[0]
            elif line.startswith("License:") and files:
                out[files] = line[8:].strip()
                files = None
    except OSError:
        pass
    return out


def used_models():
    found = set()
    for path in glob.glob(os.path.join(ROOT, "assets", "scenes", "**", "*.json"), recursive=True):
        for m in re.finditer(r'"model"\s*:\s*"([^"]+/[^"]+)"', open(path, encoding="utf-8").read()):
            found.add(m.group(1))
    return sorted(found)


MENU_UI = os.path.join(ROOT, "assets", "scenes", "menu", "ui.json")
MENU_LINE = "模型作者"


def creator_names(creator):
    """"A, B & C" as its people."""
    return [n.strip() for part in creator.split(",") for n in part.split("&") if n.strip()]


def menu_text(rows):
    names = sorted({n for _, _, creator, lic in rows if lic.startswith("CC-BY") for n in creator_names(creator)}, key=str.lower)
    return "家具模型 · Furniture models (CC BY 3.0): " + ", ".join(names) if names else ""


def with_menu_line(text):
    """The menu's UI file with the creators line set to `text` (None when it has no such line)."""
    ui = json.loads(open(MENU_UI, encoding="utf-8").read())

    def find(o):
        if o.get("name") == MENU_LINE:
            return o
        for c in o.get("children", []):
            r = find(c)
            if r:
                return r
        return None

    line = next((r for r in map(find, ui.get("objects", [])) if r), None)
    if line is None:
        return None
    for c in line.get("components", []):
        if c.get("type") == "Text":
            c["text"] = text
    return json.dumps(ui, ensure_ascii=False, indent=1) + "\n"


def main():
    licences = copyright_licences()
    cats, rows, refused = {}, [], []
    for full in used_models():
        cat, mid = full.split("/", 1)
        if cat not in cats:
            with zipfile.ZipFile(os.path.join(CATALOGUES, cat + ".sh3f")) as z:
                props = properties(z.read("PluginFurnitureCatalog.properties").decode("latin-1"))
            cats[cat] = (props, free_licence(licences.get(cat, props.get("license", ""))))
        props, lic = cats[cat]
        n = next((k[3:] for k, v in props.items() if k.startswith("id#") and v.split("#", 1)[-1] == mid), None)
        if n is None:
            print(f"credits: model {full} is not in its catalogue", file=sys.stderr)
            return 1
        if not lic:
            refused.append(full)
            continue
        rows.append((full, props.get("name#" + n, mid), props.get("creator#" + n, "unknown"), lic))
    if refused:
        print("credits: under a licence other than CC0 or CC-BY, not to be used: " + ", ".join(refused), file=sys.stderr)
        return 1
    lines = ["# Credits", "",
             "Furniture models from the free catalogues of Debian's `sweethome3d-furniture`, read at run time",
             "and never copied into this repository. Written by `tools/credits.py` from the scenes and the",
             "catalogues' own properties.", "",
             "| model | name | creator | licence |", "|---|---|---|---|"]
    for full, name, creator, lic in rows:
        lines.append(f"| `{full}` | {name} | {creator} | {LICENCE_NAMES[lic]} |")
    lines += ["", "Everything else (geometry, textures, sounds, music) is the game's own, made by its tools.", ""]
    text = "\n".join(lines)
    out = os.path.join(ROOT, "docs", "CREDITS.md")
    ui = with_menu_line(menu_text(rows))
    if ui is None:
        print(f"credits: {MENU_UI} has no object {MENU_LINE} for the creators line", file=sys.stderr)
        return 1
    if "--check" in sys.argv:
        current = open(out, encoding="utf-8").read() if os.path.exists(out) else ""
        if current != text or open(MENU_UI, encoding="utf-8").read() != ui:
            print("credits: docs/CREDITS.md or the menu's creators line is not current; run python3 tools/credits.py",
                  file=sys.stderr)
            return 1
        return 0
    open(out, "w", encoding="utf-8").write(text)
    open(MENU_UI, "w", encoding="utf-8").write(ui)
    print(f"credits: {len(rows)} models")
    return 0


if __name__ == "__main__":
    sys.exit(main())
