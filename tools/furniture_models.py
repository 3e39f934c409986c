"""Which free catalogue model (Debian's sweethome3d-furniture, read at run time) draws which piece of
the house's furniture. house_plan.py calls dress() on every box it makes; a piece named here keeps
its box, name, tag and collider for the rules and only changes what is drawn.

A model's front faces south (-z) at yaw 0; 90 turns it to face west, 270 east, 180 north.
"size" (plan metres) is given where the drawn piece is larger than its box (a bed's headboard over
its frame); otherwise the model is fitted into the box in its own proportions."""

WEAR = 0.6  # every piece has stood in this house for decades
PAINTED = 0.85  # white paint and enamel yellow and grey most of all

MODELS = {
    # bedroom (ground floor): the bed the player wakes in, its table, the wardrobe, the chest of drawers
    "床": {"model": "Scopia/iron_bed", "size": [1.6, 1.3, 2.3]},
    "床头柜": {"model": "BlendSwap-CC-0/bedsideTable2"},
    "衣柜": {"model": "Scopia/wardrobe1"},
    "五斗柜": {"model": "BlendSwap-CC-BY/dresserWithDrawers"},
    # kitchen
    "冰箱": {"model": "BlendSwap-CC-0/refrigerator"},
    "餐桌": {"model": "BlendSwap-CC-0/oakTable", "size": [1.9, 0.76, 0.95]},  # drawn out to the plates at its ends
    # living room
    "沙发": {"model": "BlendSwap-CC-0/winchesterSofa"},
    "茶几": {"model": "BlendSwap-CC-BY/coffeeTable"},
    "书架": {"model": "KatorLegaz/full-bookcase", "yaw": 270},
    # study
    "书桌": {"model": "BlendSwap-CC-0/desk", "yaw": 180, "wear": 0.8},
    "椅子": {"model": "BlendSwap-CC-0/antiqueChair"},
    # upper floor: the nursery's crib, the guest room's bed, the bath
    "婴儿床": {"model": "Scopia/crib"},
    "客房床": {"model": "BlendSwap-CC-0/bed2", "size": [1.6, 1.2, 2.2]},
    "浴缸": {"model": "BlendSwap-CC-BY/bath_jay_hardy"},
    # the rooms' other pieces that keep their own box and collider
    "壁炉": {"model": "Scopia/fireplace1"},
    "地毯": {"model": "KatorLegaz/oriental-rug", "yaw": 90, "size": [2.0, 0.012, 2.8]},
    "锅炉": {"model": "Scopia/furnace", "yaw": 270},
    "阁楼箱子": {"model": "BlendSwap-CC-BY/chest", "yaw": 180},
}

# Boxes that a model above draws as part of itself (the bed's mattress and headboard).
DRAWN_BY_MODEL = {"床垫", "床头板", "灶台", "吊柜"}


def dress(o, scale):
    """Adds the model to a generated box named in MODELS, or hides one a model already draws."""
    name = o.get("name")
    if name in DRAWN_BY_MODEL:
        for c in o.get("components", []):
            if c.get("type") == "MeshRenderer":
                c["enabled"] = False
        return o
    entry = MODELS.get(name)
    if not entry:
        return o
    comp = {"type": "Model", "model": entry["model"], "wear": entry.get("wear", WEAR)}
    if entry.get("stretch"):
        comp["stretch"] = True
    if "yaw" in entry:
        comp["yaw"] = entry["yaw"]
    if "size" in entry:
        comp["size"] = [round(v * scale, 4) for v in entry["size"]]
    o["components"].append(comp)
    return o


G, U, B, T = 0.0, 3.2, -3.2, 6.4  # floor levels, as in house_plan.py


def _piece(name, model, centre, size, yaw=0, collide=False, wear=WEAR, fit=None):
    """A piece of furniture or a prop that is only furniture: a box of `size` (plan metres, world
    axes) at `centre` that the model is fitted into. Props lie on what holds them and have no
    collider; floor pieces stand against walls, clear of doors, fixtures and items, with a convex
    hull round the model (what the player bumps into, and what the navigation mesh goes round)."""
    comp = {"type": "Model", "model": model, "wear": wear}
    if yaw:
        comp["yaw"] = yaw
    if fit:
        comp["size"] = fit
    if collide:
        comp["collider"] = "hull"
    comps = [comp]
    return {"name": name, "position": [round(v, 4) for v in centre], "scale": [round(v, 4) for v in size],
            "components": comps}


def _on(y, h):
    """The centre height of a box h high standing on a surface at y."""
    return y + h / 2


def _kitchen():
    out = []
    # The west counter (its box 灶台 stays the collider): cabinets and the sink, wall cupboards over it.
    # Every part of a model is a draw of its own, so props with many parts are left out.
    for i, (m, n) in enumerate([("BlendSwap-CC-BY/kitchenLowerCabinet", "厨房下柜1"), ("BlendSwap-CC-BY/kitchenSink", "厨房水槽"),
                                ("BlendSwap-CC-BY/kitchenLowerCabinet", "厨房下柜2"), ("BlendSwap-CC-BY/kitchenLowerCabinet", "厨房下柜3")]):
        out.append(_piece(n, m, [0.45, _on(G, 0.9), 2.0 + i], [0.7, 0.9, 1.0], yaw=270, fit=[1.0, 0.9, 0.63], wear=PAINTED))
    for i in (0, 3):  # the window lies between them
        out.append(_piece(f"厨房吊柜{i + 1}", "BlendSwap-CC-BY/kitchenUpperCabinet", [0.25, _on(G + 1.65, 0.7), 2.0 + i],
                          [0.35, 0.7, 1.0], yaw=270, wear=PAINTED))
    out.append(_piece("厨房陶罐", "Scopia/old_jar", [0.35, _on(G + 0.9, 0.25), 1.65], [0.2, 0.25, 0.24], yaw=270))
    # Two chairs at the dining table's long sides, a bottle and a loaf on it.
    out.append(_piece("餐椅北", "BlendSwap-CC-BY/kitchenChair", [4.4, _on(G, 0.91), 4.25], [0.43, 0.91, 0.44], collide=True))
    out.append(_piece("餐椅南", "BlendSwap-CC-BY/kitchenChair", [4.7, _on(G, 0.91), 2.75], [0.43, 0.91, 0.44], yaw=180, collide=True))
    out.append(_piece("酒瓶", "KatorLegaz/red-wine-bottle-01", [5.15, _on(G + 0.76, 0.3), 3.2], [0.085, 0.3, 0.085]))
    out.append(_piece("面包", "BlendSwap-CC-0/bread", [3.6, _on(G + 0.76, 0.076), 3.25], [0.216, 0.076, 0.147]))
    return out


def _living_room():
    return [
        _piece("客厅地毯", "KatorLegaz/oriental-rug", [2.2, _on(G, 0.012), 10.2], [2.58, 0.012, 1.86], yaw=90, fit=[1.86, 0.012, 2.58]),
        _piece("落地灯", "Scopia/living_lamp", [4.0, _on(G, 1.43), 8.4], [0.4, 1.43, 0.58], collide=True),
        _piece("扶手椅", "BlendSwap-CC-BY/plaidChair", [7.35, _on(G, 0.8), 12.4], [0.43, 0.8, 0.41], yaw=90, collide=True),
    ]


def _study():
    return [
        _piece("书房书柜", "BlendSwap-CC-0/bookcase", [13.1, _on(G, 1.47), 0.3], [0.92, 1.47, 0.37], yaw=180, collide=True),
        _piece("文件柜", "KatorLegaz/filing-cabinet", [19.65, _on(G, 0.6), 0.5], [0.53, 0.6, 0.39], yaw=90, collide=True),
        _piece("台灯", "Scopia/desk_lamp1", [16.95, _on(G + 0.76, 0.45), 1.8], [0.14, 0.45, 0.34], yaw=180),
        _piece("报纸", "KatorLegaz/newspaper", [18.15, _on(G + 0.76, 0.02), 1.85], [0.27, 0.02, 0.24]),
    ]


def _bedroom():
    return [
        _piece("卧室椅子", "BlendSwap-CC-BY/chair3", [19.5, _on(G, 0.9), 13.45], [0.5, 0.9, 0.43], yaw=90, collide=True),
        _piece("相框", "Scopia/frame1", [15.6, _on(G + 0.9, 0.2), 13.75], [0.145, 0.2, 0.145]),
        _piece("衣柜顶纸箱", "Scopia/cardboard-box", [13.0, _on(G + 2.0, 0.3), 13.45], [0.55, 0.3, 0.35]),
    ]


def _hall():
    return [_piece("门垫", "Scopia/doormat", [10.0, _on(G, 0.011), 0.45], [0.9, 0.011, 0.45], fit=[0.9, 0.011, 0.45])]


def _nursery():
    return [
        _piece("儿童书架", "Scopia/kids_shelves", [2.0, _on(U, 1.9), 6.76], [1.01, 1.9, 0.43], yaw=180, collide=True),
        _piece("儿童桌", "Scopia/children_table", [4.5, _on(U, 0.45), 3.0], [0.48, 0.45, 0.63], yaw=90, collide=True),
        _piece("儿童椅1", "Scopia/children_chair", [4.5, _on(U, 0.51), 2.45], [0.28, 0.51, 0.28], collide=True),
        _piece("儿童椅2", "Scopia/children_chair", [4.5, _on(U, 0.51), 3.55], [0.28, 0.51, 0.28], yaw=180, collide=True),
        _piece("木头玩具", "BlendSwap-CC-0/woodToy", [4.5, _on(U + 0.45, 0.12), 3.0], [0.08, 0.12, 0.06]),
    ]


def _guest_room():
    return [
        _piece("客房衣柜", "BlendSwap-CC-BY/wardrobe", [5.5, _on(U, 2.0), 7.42], [0.92, 2.0, 0.68], yaw=180, collide=True),
        _piece("客房床头柜", "BlendSwap-CC-BY/bedsideTable", [3.15, _on(U, 0.48), 12.85], [0.5, 0.48, 0.41], collide=True),
        _piece("客房烛台", "Scopia/candle", [3.15, _on(U + 0.48, 0.436), 12.85], [0.106, 0.436, 0.104]),
        _piece("客房椅子", "Scopia/chair", [6.8, _on(U, 0.88), 13.45], [0.42, 0.88, 0.47], collide=True),
    ]


def _bathroom():
    return [
        _piece("洗手盆", "BlendSwap-CC-BY/washbasin_jay_hardy", [19.7, _on(U, 0.87), 4.5], [0.43, 0.87, 0.6], yaw=90, collide=True, wear=PAINTED),
        _piece("马桶", "BlendSwap-CC-BY/modernToilet", [19.55, _on(U, 0.77), 8.5], [0.85, 0.77, 0.45], yaw=90, collide=True, wear=PAINTED),
        _piece("浴室地垫", "KatorLegaz/bathmat", [18.5, _on(U, 0.014), 2.75], [0.73, 0.014, 0.47], fit=[0.73, 0.014, 0.47]),
    ]


def _basement():
    return [
        _piece("木桶1", "BlendSwap-CC-0/barrel", [19.45, _on(B, 0.9), 8.6], [0.82, 0.9, 0.82], collide=True),
        _piece("木桶2", "BlendSwap-CC-0/barrel", [19.45, _on(B, 0.9), 9.5], [0.82, 0.9, 0.82], collide=True),
        _piece("木箱1", "BlendSwap-CC-0/crate", [19.5, _on(B, 0.6), 11.6], [0.6, 0.6, 0.6], collide=True),
        _piece("木箱2", "BlendSwap-CC-0/crate", [19.5, _on(B + 0.6, 0.6), 11.6], [0.6, 0.6, 0.6], yaw=90, collide=True),
        _piece("锯子", "Scopia/scie-egoine", [15.9, _on(B + 0.9, 0.02), 13.7], [0.6, 0.02, 0.17]),
        _piece("电钻", "Scopia/perceuse-electrique", [14.7, _on(B + 0.9, 0.26), 13.3], [0.07, 0.26, 0.27]),
        _piece("地下室纸箱1", "Scopia/open-cardboard-box", [11.4, _on(B, 0.44), 0.6], [0.815, 0.44, 0.625], collide=True),
        _piece("地下室纸箱2", "Scopia/cardboard-box", [10.4, _on(B, 0.3), 0.4], [0.55, 0.3, 0.35], collide=True),
    ]


def _attic_and_playroom():
    return [
        _piece("阁楼纸箱1", "Scopia/open-cardboard-box", [1.0, _on(T, 0.44), 12.9], [0.815, 0.44, 0.625], collide=True),
        _piece("阁楼纸箱2", "Scopia/cardboard-box", [1.0, _on(T + 0.44, 0.3), 12.9], [0.55, 0.3, 0.35]),
        _piece("阁楼椅子", "BlendSwap-CC-0/chair2", [6.6, _on(T, 0.87), 8.0], [0.49, 0.87, 0.4], yaw=90, collide=True),
        _piece("阁楼行李箱", "BlendSwap-CC-BY/suitcase", [0.45, _on(T, 0.725), 10.5], [0.315, 0.725, 1.0], yaw=90, collide=True),
        _piece("玩具架", "BlendSwap-CC-0/shelves", [5.5, _on(T, 0.79), 6.78], [0.79, 0.79, 0.39], yaw=180, collide=True),
        _piece("娃娃", "Scopia/doll", [5.5, _on(T + 0.79, 0.16), 6.78], [0.144, 0.16, 0.121], yaw=180),
    ]


C = -4.0  # the spider cellar, its tunnel and the sewer


def _spider_cellar():
    return [
        _piece("地窖木桶1", "BlendSwap-CC-0/barrel", [-17.4, _on(C, 0.9), 2.6], [0.82, 0.9, 0.82], collide=True),
        _piece("地窖木桶2", "BlendSwap-CC-0/barrel", [-16.5, _on(C, 0.9), 2.55], [0.82, 0.9, 0.82], collide=True),
        _piece("地窖木箱", "BlendSwap-CC-0/crate", [-8.6, _on(C, 0.6), 2.5], [0.6, 0.6, 0.6], yaw=90, collide=True),
    ]


def _surveillance_room():
    return [_piece("监控椅", "Scopia/chair4", [17.5, _on(T, 0.88), 12.55], [0.48, 0.88, 0.44], yaw=180, collide=True)]


def _garage():
    return [
        _piece("车库架子1", "BlendSwap-CC-0/verticalShelves", [23.0, _on(G, 1.85), 8.78], [0.44, 1.85, 0.39], yaw=180, collide=True, wear=PAINTED),
        _piece("车库架子2", "BlendSwap-CC-0/verticalShelves", [23.6, _on(G, 1.85), 8.78], [0.44, 1.85, 0.39], yaw=180, collide=True, wear=PAINTED),
        _piece("人字梯", "Scopia/step-ladder-wood", [29.5, _on(G, 0.83), 8.2], [0.75, 0.83, 0.46], yaw=90, collide=True),
        _piece("割草机", "Scopia/mower", [29.45, _on(G, 1.04), 0.8], [0.97, 1.04, 0.51], yaw=90, collide=True),
        _piece("车库木桶", "BlendSwap-CC-0/barrel", [21.0, _on(G, 0.9), 8.3], [0.82, 0.9, 0.82], collide=True),
    ]


# Which file of the house gets which rooms' furniture.
ROOMS = {
    "ground.json": [_kitchen, _living_room, _study, _bedroom, _hall],
    "upper.json": [_nursery, _guest_room, _bathroom],
    "basement.json": [_basement],
    "third.json": [_attic_and_playroom, _surveillance_room],
    "cellar.json": [_spider_cellar],
    "garage.json": [_garage],
}


def furnish(file_name, obj, scale):
    """Adds the furniture that is only furniture (no rules test it) to a storey's root object, as
    one group "家具摆设". Boxes are in plan metres (house_plan.py scales them with the rest); a
    model's own size is not a length it scales, so it is given in the player's units here."""
    rooms = ROOMS.get(file_name)
    if not rooms or obj is None:
        return obj
    pieces = [p for room in rooms for p in room()]
    for p in pieces:
        for c in p["components"]:
            if "size" in c and c["type"] == "Model":
                c["size"] = [round(v * scale, 4) for v in c["size"]]
    obj.setdefault("children", []).append({"name": "家具摆设", "children": pieces})
    return obj
