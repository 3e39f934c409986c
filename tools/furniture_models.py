"""Which free catalogue model (Debian's sweethome3d-furniture, read at run time) draws which piece of
the house's furniture. house_plan.py calls dress() on every box it makes; a piece named here keeps
its box, name, tag and collider for the rules and only changes what is drawn.

A model's front faces south (-z) at yaw 0; 90 turns it to face west, 270 east, 180 north.
"size" (plan metres) is given where the drawn piece is larger than its box (a bed's headboard over
its frame); otherwise the model is fitted into the box in its own proportions."""

WEAR = 0.6  # every piece has stood in this house for decades

MODELS = {
    # bedroom (ground floor): the bed the player wakes in, its table, the wardrobe, the chest of drawers
    "床": {"model": "Scopia/iron_bed", "size": [1.6, 1.3, 2.3]},
    "床头柜": {"model": "BlendSwap-CC-0/bedsideTable2"},
    "衣柜": {"model": "Scopia/wardrobe1"},
    "五斗柜": {"model": "BlendSwap-CC-BY/dresserWithDrawers"},
    # kitchen
    "冰箱": {"model": "BlendSwap-CC-0/refrigerator"},
    "餐桌": {"model": "BlendSwap-CC-0/oakTable"},
    # living room
    "沙发": {"model": "BlendSwap-CC-0/winchesterSofa"},
    "茶几": {"model": "BlendSwap-CC-BY/coffeeTable"},
    "书架": {"model": "KatorLegaz/full-bookcase", "yaw": 270},
    # study
    "书桌": {"model": "BlendSwap-CC-0/desk", "yaw": 180},
    "椅子": {"model": "BlendSwap-CC-0/antiqueChair"},
    # upper floor: the nursery's crib, the guest room's bed, the bath
    "婴儿床": {"model": "Scopia/crib"},
    "客房床": {"model": "BlendSwap-CC-0/bed2", "size": [1.6, 1.2, 2.2]},
    "浴缸": {"model": "BlendSwap-CC-BY/bath_jay_hardy"},
}

# Boxes that a model above draws as part of itself (the bed's mattress and headboard).
DRAWN_BY_MODEL = {"床垫", "床头板"}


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
    if "yaw" in entry:
        comp["yaw"] = entry["yaw"]
    if "size" in entry:
        comp["size"] = [round(v * scale, 4) for v in entry["size"]]
    o["components"].append(comp)
    return o
