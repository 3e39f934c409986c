"""The builders the scene generators share: a material, a mesh part and a plain object, as the
scene files spell them, the JSON writer and the PNG writer. Keys that are not given are left out. Each generator
names the key order its files were first written in (GRANDPA_*, RESIDENTS_*), so running it again
changes no byte of them."""
import functools
import json
import struct
import zlib

# The keys after "name", in the order they are written.
GRANDPA_PART = ("position", "scale", "components", "rotation", "layer", "children", "active")
GRANDPA_GROUP = ("tag", "layer", "position", "rotation", "components", "children", "active")
RESIDENTS_PART = ("position", "scale", "components", "rotation", "children", "active", "tag", "layer")
RESIDENTS_GROUP = ("position", "rotation", "scale", "tag", "layer", "active", "components", "children")


def _rgba(c):
    return list(c) + ([1] if len(c) == 3 else [])


def mat(color, gloss=0.2, surface=None, emission=None, transparent=False):
    """Colours and emission given as RGB are opaque."""
    m = {"color": _rgba(color), "glossiness": gloss}
    if surface:
        m["surface"] = surface
    if emission:
        m["emission"] = _rgba(emission)
    if transparent:
        m["transparent"] = True
    return m


def _node(name, order, fields):
    o = {"name": name}
    for k in order:
        if fields.get(k) is not None:
            o[k] = fields[k]
    return o


def _inactive(active):
    # Objects are active unless told: only "off" is written.
    return False if active is not None and not active else None


def group(name, pos=None, children=None, components=None, rot=None, active=None, tag=None, layer=None, scale=None,
          order=RESIDENTS_GROUP):
    return _node(name, order, {"position": pos, "rotation": rot or None, "scale": scale, "tag": tag or None,
                               "layer": layer, "active": _inactive(active), "components": components or None,
                               "children": children or None})


def part(name, mesh, pos, scale, material, rot=None, children=None, components=None, active=None, tag=None, layer=None,
         shadows=True, order=RESIDENTS_PART):
    """A mesh drawn with `material` (casting shadows unless told), with any further components."""
    renderer = {"type": "MeshRenderer", "mesh": mesh, "material": material}
    if not shadows:
        renderer["castShadows"] = False
    return _node(name, order, {"position": pos, "scale": scale, "components": [renderer] + (components or []),
                               "rotation": rot or None, "layer": layer, "children": children or None,
                               "active": _inactive(active), "tag": tag or None})


def builders(part_order, group_order):
    """`part` and `group` writing their keys in a generator's own order."""
    return functools.partial(part, order=part_order), functools.partial(group, order=group_order)


def write_json(path, data):
    """The scene files' layout: one-space indents, characters as they are, a closing newline."""
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def write_png(path, w, h, px):
    """An 8-bit RGBA PNG of `px` (w * h tuples, rows from the top)."""
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw.extend(px[y * w + x])

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)
