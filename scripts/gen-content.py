#!/usr/bin/env python3
"""Writes the repetitive part of content/: track sections, pickup patterns, suspects, the player,
effects and the definitions that list them. Run it from anywhere after changing the tables below;
the files it writes are committed, so the game never runs this script. Files it does not write
(the main scene, the version record, the A/B tables) are edited by hand.

    scripts/gen-content.py            # rewrite the generated files
    scripts/gen-content.py --check    # exit 1 if a generated file differs from what is committed
"""
import json
import math
import os
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import art  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
written = {}


def out(path, data):
    written[path] = json.dumps(data, indent=1, ensure_ascii=False) + "\n"


def ref(path):
    return {"ref": path}


def tpl(path):
    return {"template": path}


def asset(path):
    return {"asset": path}


def obj(name, components=None, children=None, position=None, rotation=None, scale=None, active=None):
    o = {"name": name}
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = [round(v, 3) for v in position]
    if rotation is not None:
        o["rotation"] = [round(v, 3) for v in rotation]
    if scale is not None:
        o["scale"] = scale
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def comp(type_, **fields):
    c = {"type": type_}
    c.update(fields)
    return c


def box(size, center=None, trigger=True):
    c = comp("BoxCollider", isTrigger=trigger, size=size)
    if center is not None:
        c["center"] = center
    return c


def linear_curve():
    return {"keys": [{"time": 0, "value": 0, "inTangent": 1, "outTangent": 1},
                     {"time": 1, "value": 1, "inTangent": 1, "outTangent": 1}]}


def ease_curve():
    return {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0},
                     {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]}


def animator(params, states=None):
    """An animator with the parameters a component drives (kind: bool, float, trigger) and states,
    each (name, [(mode, parameter)], clip length, [(path, property, [[t, v], ...])])."""
    kinds = {"bool": "Bool", "float": "Float", "trigger": "Trigger"}
    c = comp("Animator", parameters=[{"name": n, "type": kinds[k]} for n, k in params])
    if states:
        c["states"] = [{"name": n, "conditions": [{"mode": m, "parameter": p} for m, p in conds],
                        "clip": {"length": length, "channels": [{"path": path, "property": prop, "curve": curve}
                                                                 for path, prop, curve in channels]}}
                       for n, conds, length, channels in states]
    return c


# ---------------------------------------------------------------------------- tuning

TRACK_HALF_WIDTH = 3.0      # gates and spawner triggers span the whole track
LANES = [-2.0, 0.0, 2.0]    # where pickups sit across the track (steering reaches +-2.5)
SECTION_LENGTH = 36.0
TRIGGER_LEAD = 9.0          # a group's trigger fires this far before its first row

# ---------------------------------------------------------------------------- traits

CATEGORIES = [
    # name, mandatory, counts as clue, traits
    ("Hair colour", True, True, ["Fair hair", "Dark hair"]),
    ("Trousers", True, True, ["Jeans", "Shorts"]),
    ("Top", False, True, ["Striped shirt", "Hoodie", "Suit jacket", "Tank top"]),
    ("Shoes", True, False, ["Sneakers", "Boots", "Sandals"]),
    ("Hat", False, True, ["Cap", "Beanie", "Top hat", "Beret"]),
    ("Glasses", False, True, ["Round glasses", "Sunglasses", "Monocle"]),
    ("Facial hair", False, True, ["Moustache", "Beard", "Goatee"]),
    ("Accessory", False, True, ["Scarf", "Tie", "Necklace", "Backpack"]),
    ("Marks", False, True, ["Tattoo", "Scar", "Freckles"]),
    ("Hair style", False, True, ["Ponytail", "Mohawk", "Curls"]),
]
ALL_TRAITS = [t for _, _, _, ts in CATEGORIES for t in ts]


def slug(name):
    return "".join(ch for ch in name.title() if ch.isalnum())


def clue_def():
    return {
        "descriptions": [{"name": t, "icon": "icons/%s.png" % slug(t)} for t in ALL_TRAITS],
        "incompatiblesDescriptions": [
            {"name": n, "isMandatory": m, "countAsClue": c, "list": ts} for n, m, c, ts in CATEGORIES],
    }


# ---------------------------------------------------------------------------- suspects

SUSPECTS = list(art.KINDS)  # body kinds: Slim, Stocky, Tall, Short


def state(name, conds, length, channels, loop=False, transition=0.0, play_to_end=False):
    """One animator state: (name, [(mode, parameter)], clip length, [(path, property, [[t, v], ...])])."""
    return (name, conds, length, channels, {"loop": loop, "transition": transition, "playToEnd": play_to_end})


def animator2(params, states, culled=False):
    """culled: a rig whose bones only a renderer reads (not posed while nothing draws the world)."""
    kinds = {"bool": "Bool", "float": "Float", "trigger": "Trigger"}
    out = []
    for n, conds, length, channels, opt in states:
        s = {"name": n, "conditions": [{"mode": m, "parameter": p} for m, p in conds],
             "clip": {"length": length, "loop": opt["loop"],
                      "channels": [{"path": path, "property": prop, "curve": curve} for path, prop, curve in channels]}}
        if opt["transition"]:
            s["transition"] = opt["transition"]
        if opt["playToEnd"]:
            s["playToEnd"] = True
        out.append(s)
    c = comp("Animator", parameters=[{"name": n, "type": kinds[k]} for n, k in params], states=out)
    if culled:
        c["cullingMode"] = "CullUpdateTransforms"
    return c


def hold(path, prop, value, length):
    return (path, prop, [[0, value], [length, value]])


def suspect_poses(bodies):
    """Idle (breathing), arrested (hands up, a hop), released (a relieved shrug) and the sketch's
    mugshot, for every body below the rig (the normal and the sketch model)."""
    def arms(zl, zr, xl=0.0, xr=0.0, length=1.0):
        ch = []
        for b in bodies:
            ch += [hold(b + "/ArmL", "localEulerAngles.z", zl, length), hold(b + "/ArmR", "localEulerAngles.z", zr, length),
                   hold(b + "/ArmL", "localEulerAngles.x", xl, length), hold(b + "/ArmR", "localEulerAngles.x", xr, length)]
        return ch
    idle = [("", "localScale.y", [[0, 1.0], [0.9, 1.025], [1.8, 1.0]])]
    for b in bodies:
        idle += [(b + "/ArmL", "localEulerAngles.z", [[0, -4], [0.9, -7], [1.8, -4]]),
                 (b + "/ArmR", "localEulerAngles.z", [[0, 4], [0.9, 7], [1.8, 4]]),
                 hold(b + "/ArmL", "localEulerAngles.x", 0, 1.8), hold(b + "/ArmR", "localEulerAngles.x", 0, 1.8)]
    caught = arms(-165, 165, length=0.6) + [("", "localPosition.y", [[0, 0], [0.15, 0.35], [0.3, 0], [0.45, 0.15], [0.6, 0]]),
                                            hold("", "localScale.y", 1, 0.6)]
    relieved = arms(-55, 55, -20, -20, length=0.8) + [("", "localPosition.y", [[0, 0], [0.2, 0.25], [0.4, 0], [0.8, 0]]),
                                                        hold("", "localScale.y", 1, 0.8)]
    mugshot = arms(-3, 3, length=1.0) + [hold("", "localScale.y", 1, 1.0), hold("", "localPosition.y", 0, 1.0)]
    return animator2([("IsWin", "bool"), ("IsLose", "bool"), ("IsSketch", "bool")], [
        state("Arrested", [("If", "IsWin")], 0.6, caught, transition=0.15),
        state("Released", [("If", "IsLose")], 0.8, relieved, loop=True, transition=0.2),
        state("Mugshot", [("If", "IsSketch")], 1.0, mugshot, loop=True),
        state("Idle", [], 1.8, idle, loop=True, transition=0.3),
    ], culled=True)


def suspect_template(kind):
    """A character wearing every trait of the catalogue: the model once in its normal look and once
    in the sketch look (same nodes), each trait switching the nodes that show it."""
    _, nodes, frame = art.suspect(kind)
    model = "models/person_%s.gltf" % kind.lower()
    instances = []
    normal_off, sketch_off = {}, {}
    for t in ALL_TRAITS:
        for p in nodes[t]:
            instances.append({"name": t, "toActivate": ref("Rig/Model/" + p)})
    for t in ALL_TRAITS:
        for p in nodes[t]:
            if p.split("/")[-1] in ("Fair", "Dark"):
                sketch_off[p] = {"active": False}  # the sketch draws hair styles before their colour is known
                continue
            instances.append({"name": t, "toActivate": ref("Rig/Sketch/Model/" + p)})
        for p in nodes.get("@sketch " + t, []):
            instances.append({"name": t, "toActivate": ref("Rig/Sketch/Model/" + p)})
            normal_off[p] = {"active": False}
    for p in normal_off:
        sketch_off[p] = {"active": False}
    return obj("Suspect" + kind, components=[
        comp("PooledObject"),
        comp("CharacterDescription", descriptionInstanceList=instances, anim=ref("Rig"),
             baseModel=ref("Rig/Model"), sketchModel=ref("Rig/Sketch")),
        comp("BlobShadow", radius=0.75 * max(1.0, frame.w / 0.6), opacity=0.32),
    ], children=[
        obj("Rig", components=[suspect_poses(["Model/Body", "Sketch/Model/Body"])], children=[
            {"name": "Model", "instance": model, "overrides": normal_off},
            obj("Sketch", active=False, components=[comp("RenderStyle", look="Sketch")], children=[
                {"name": "Model", "instance": model, "overrides": sketch_off}]),
        ]),
    ])


# ---------------------------------------------------------------------------- pickups and effects

MIXER = "audio/mixer.json"


def group(name):
    return {"mixer": asset(MIXER), "group": name}


def mesh(shape, colour, size=None, offset=None):
    shapes = {"cube": 0, "sphere": 1, "capsule": 2, "quad": 3, "cylinder": 4}
    c = comp("MeshRenderer", shape=shapes[shape], color=colour)
    if size is not None:
        c["size"] = size
    if offset is not None:
        c["offset"] = offset
    return c


def model_mesh(part, file="props", **fields):
    """A renderer of one mesh of a model file."""
    c = comp("MeshRenderer", mesh=asset("models/%s.gltf#%s" % (file, part)))
    c.update(fields)
    return c


def particles(duration=0.5, looping=False, burst=12, rate=0, life=0.6, speed=3.0, spread=40, gravity=0.3,
              start=(1, 1, 1, 1), end=None, size=0.3, end_size=None, shape="Soft", blend="Alpha", palette=None,
              spin=0.0, speed_var=0.0, size_var=0.0, rotation=(-90, 0, 0), name="Particles", position=None):
    end = end or list(start[:3]) + [0.0]
    c = comp("ParticleSystem", duration=duration, looping=looping, playOnAwake=False, burstCount=burst,
             rateOverTime=rate, startLifetime=life, startSpeed=speed, spread=spread, gravityModifier=gravity,
             startColor=list(start), endColor=list(end), startSize=size,
             endSize=size if end_size is None else end_size, maxParticles=max(1, burst + int(rate * duration) + 4),
             shape=shape, blend=blend)
    # only a renderer reads particles: the headless game leaves them standing
    c["cullingMode"] = "PauseWhileNotDrawn"
    if palette:
        c["palette"] = palette
    if spin:
        c["spinSpeed"] = spin
    if speed_var:
        c["speedVariation"] = speed_var
    if size_var:
        c["sizeVariation"] = size_var
    return obj(name, rotation=list(rotation), position=position, components=[c])


def fx_template(name, sound, systems, life=0.9, camera=None):
    fx = comp("FX", particlesArray=[ref(s["name"]) for s in systems],
              soundFx={"clip": asset("sounds/" + sound + ".json"), "group": group("SFX")} if sound else {})
    if camera:
        fx["cameraTrigger"] = camera
    return obj(name, components=[comp("PooledObject"), fx, comp("DelayedDestroy", delay=life)], children=systems)


CONFETTI = [[1, 0.79, 0.24, 1], [0.18, 0.42, 0.87, 1], [0.15, 0.77, 0.42, 1], [1, 0.3, 0.3, 1], [1, 1, 1, 1],
            [0.61, 0.36, 0.9, 1]]


def effects():
    gold = [1, 0.79, 0.24, 1]
    out("templates/fx/clue_fx.json", fx_template("ClueFx", "clue", [
        particles(burst=14, life=0.55, speed=4.0, spread=70, gravity=0.6, start=gold, size=0.32, end_size=0.08,
                  shape="Star", speed_var=0.5, size_var=0.4, spin=200),
        particles(name="Flash", burst=1, life=0.25, speed=0, spread=0, gravity=0, start=[1, 0.95, 0.7, 0.9],
                  size=1.2, end_size=2.2, blend="Additive", position=[0, 0.7, 0]),
        particles(name="Ring", burst=1, life=0.35, speed=0, spread=0, gravity=0, start=[1, 0.85, 0.35, 1],
                  size=0.6, end_size=2.4, shape="Ring", blend="Additive", position=[0, 0.7, 0]),
    ], life=0.7))
    out("templates/fx/bad_fx.json", fx_template("BadFx", "bad", [
        particles(burst=16, life=0.5, speed=4.5, spread=80, gravity=1.0, start=[1, 0.3, 0.3, 1], end=[0.4, 0.05, 0.1, 0],
                  size=0.28, end_size=0.1, shape="Square", speed_var=0.6, size_var=0.5, spin=400),
        particles(name="Smoke", burst=6, life=0.7, speed=1.2, spread=60, gravity=-0.1, start=[0.25, 0.2, 0.25, 0.7],
                  size=0.5, end_size=1.3, speed_var=0.5),
        particles(name="Flash", burst=1, life=0.2, speed=0, spread=0, gravity=0, start=[1, 0.2, 0.2, 0.8], size=1.4,
                  end_size=2.4, blend="Additive", position=[0, 0.7, 0]),
    ], life=0.8, camera="Shake"))
    out("templates/fx/levelup_fx.json", fx_template("LevelUpFx", "levelup", [
        particles(burst=30, life=0.9, speed=3.5, spread=25, gravity=0.4, start=gold, size=0.3, end_size=0.05,
                  shape="Star", speed_var=0.6, size_var=0.5, spin=300, rotation=(-90, 0, 0)),
        particles(name="Ring", burst=1, life=0.5, speed=0, spread=0, gravity=0, start=[1, 0.85, 0.35, 1], size=0.8,
                  end_size=3.6, shape="Ring", blend="Additive", rotation=(-90, 0, 0), position=[0, 0.15, 0]),
        particles(name="Glow", burst=1, life=0.5, speed=0, spread=0, gravity=0, start=[1, 0.9, 0.5, 0.7], size=2.5,
                  end_size=3.5, blend="Additive", position=[0, 1.0, 0]),
    ], life=1.0))
    out("templates/fx/confetti_fx.json", fx_template("ConfettiFx", "fanfare", [
        particles(burst=70, life=2.2, speed=9.0, spread=35, gravity=0.55, start=[1, 1, 1, 1], end=[1, 1, 1, 0.6],
                  size=0.22, shape="Square", palette=CONFETTI, spin=540, speed_var=0.5, size_var=0.3,
                  position=[0, 0.5, 0]),
        particles(name="Coins", burst=18, life=1.4, speed=7.0, spread=30, gravity=1.0, start=gold, end=gold,
                  size=0.45, shape="Coin", speed_var=0.4, position=[0, 0.5, 0]),
        particles(name="Stars", burst=12, life=0.8, speed=3.0, spread=90, gravity=0.0, start=[1, 1, 0.8, 1],
                  size=0.4, end_size=0.0, shape="Star", blend="Additive", position=[0, 1.5, 0]),
    ], life=2.4, camera="Cheer"))
    out("templates/fx/cage_fx.json", fx_template("CageFx", "cage", [
        particles(burst=24, life=0.6, speed=3.5, spread=88, gravity=0.2, start=[0.85, 0.8, 0.72, 0.8],
                  end=[0.85, 0.8, 0.72, 0], size=0.5, end_size=1.2, rotation=(-90, 0, 0), speed_var=0.5),
    ], life=0.8, camera="Shake"))
    out("templates/fx/lose_fx.json", fx_template("LoseFx", "lose", [
        particles(burst=10, life=1.2, speed=1.0, spread=50, gravity=-0.2, start=[0.35, 0.4, 0.55, 0.8],
                  size=0.6, end_size=1.4, speed_var=0.5, position=[0, 2.2, 0]),
    ], life=1.3))


CLUE_SHAPES = ["Magnifier", "Footprint", "Fingerprint"]
BAD_SHAPES = ["SpikeBall", "Bomb"]


def clue_pickup(shape):
    return obj("Clue" + shape, components=[
        comp("PooledObject"),
        comp("GoodPickup", fxOnTouch=tpl("templates/fx/clue_fx.json")),
        comp("SphereCollider", isTrigger=True, radius=0.6, center=[0, 0.6, 0]),
        comp("BlobShadow", radius=0.45, opacity=0.22),
    ], children=[
        obj("Shape", position=[0, 0.75, 0], components=[
            model_mesh(shape, "pickups", materials=[asset("materials/clue.json")],
                       spinSpeed=120, bobHeight=0.12, bobSpeed=0.8, size=[1.15, 1.15, 1.15])]),
        obj("Halo", position=[0, 0.03, 0], components=[model_mesh("Halo", "pickups", size=[0.85, 1, 0.85],
                                                                  color=[1, 1, 1, 0.75])]),
    ])


def bad_pickup(shape):
    return obj("Bad" + shape, components=[
        comp("PooledObject"),
        comp("BadPickup", losePoints=50, fxOnTouch=tpl("templates/fx/bad_fx.json")),
        comp("SphereCollider", isTrigger=True, radius=0.6, center=[0, 0.6, 0]),
        comp("BlobShadow", radius=0.45, opacity=0.3),
    ], children=[
        obj("Shape", position=[0, 0.7, 0], components=[
            model_mesh(shape, "pickups", spinSpeed=-60, bobHeight=0.06, bobSpeed=1.3, size=[1.1, 1.1, 1.1])]),
    ])


# ---------------------------------------------------------------------------- the player

SKIN_LEVELS = 4


def runner_poses():
    """Idle, run with a swing, slide, the level-up spin, the win cheer and arrested (hands up)."""
    B = "Body/Body"  # the model instance, then the model's root node

    def limbs(legL, legR, armL, armR, length, armz=(0, 0)):
        return [(B + "/LegL", "localEulerAngles.x", legL), (B + "/LegR", "localEulerAngles.x", legR),
                (B + "/ArmL", "localEulerAngles.x", armL), (B + "/ArmR", "localEulerAngles.x", armR),
                hold(B + "/ArmL", "localEulerAngles.z", armz[0], length), hold(B + "/ArmR", "localEulerAngles.z", armz[1], length)]

    T = 0.56  # one stride, both legs
    run = limbs([[0, 42], [T / 2, -42], [T, 42]], [[0, -42], [T / 2, 42], [T, -42]],
                [[0, -48], [T / 2, 48], [T, -48]], [[0, 48], [T / 2, -48], [T, 48]], T, armz=(-8, 8))
    run += [("", "localPosition.y", [[0, 0], [T / 4, 0.13], [T / 2, 0], [3 * T / 4, 0.13], [T, 0]]),
            hold("", "localEulerAngles.x", 9, T), hold("", "localEulerAngles.y", 0, T), hold("", "localScale.y", 1, T)]
    idle = limbs([[0, 0], [2, 0]], [[0, 0], [2, 0]], [[0, 0], [1, 4], [2, 0]], [[0, 0], [1, 4], [2, 0]], 2, armz=(-5, 5))
    idle += [("", "localScale.y", [[0, 1], [1, 1.02], [2, 1]]), hold("", "localPosition.y", 0, 2),
             hold("", "localEulerAngles.x", 0, 2), hold("", "localEulerAngles.y", 0, 2)]
    slide = limbs([[0, -80], [1, -80]], [[0, -70], [1, -70]], [[0, -40], [1, -40]], [[0, -20], [1, -20]], 1,
                  armz=(-60, 60))
    slide += [hold("", "localEulerAngles.x", -38, 1), hold("", "localPosition.y", 0.05, 1), hold("", "localEulerAngles.y", 0, 1),
              hold("", "localScale.y", 1, 1)]
    spin = [("", "localEulerAngles.y", [[0, 0, 0, 900], [0.4, 360, 900, 0]]), ("", "localPosition.y", [[0, 0], [0.2, 0.5], [0.4, 0]])]
    cheer = limbs([[0, 0], [0.6, 0]], [[0, 0], [0.6, 0]], [[0, 0], [0.6, 0]], [[0, 0], [0.6, 0]], 0.6, armz=(-150, 150))
    cheer += [("", "localPosition.y", [[0, 0], [0.3, 0.45], [0.6, 0]]), hold("", "localEulerAngles.x", 0, 0.6),
              hold("", "localScale.y", 1, 0.6)]
    caught = limbs([[0, 0], [1, 0]], [[0, 0], [1, 0]], [[0, 0], [1, 0]], [[0, 0], [1, 0]], 1, armz=(-170, 170))
    caught += [hold("", "localEulerAngles.x", 12, 1), hold("", "localPosition.y", 0, 1), hold("", "localScale.y", 0.95, 1)]
    return animator2([
        ("IsRunning", "bool"), ("IsWin", "bool"), ("IsDead", "bool"), ("DidGetGoodPickup", "trigger"),
        ("DidPickClue", "bool"), ("DidGetBadPickup", "trigger"), ("UpdateSkin", "trigger"),
        ("IsSliding", "bool"), ("Cheer", "trigger")], [
        state("Win", [("If", "IsWin")], 0.6, cheer, loop=True, transition=0.15),
        state("Arrested", [("If", "IsDead")], 1.0, caught, loop=True, transition=0.2),
        state("LevelUp", [("If", "UpdateSkin")], 0.4, spin, play_to_end=True),
        state("Slide", [("If", "IsSliding"), ("If", "IsRunning")], 1.0, slide, loop=True, transition=0.12),
        state("Run", [("If", "IsRunning")], T, run, loop=True, transition=0.12),
        state("Idle", [], 2.0, idle, loop=True, transition=0.25),
    ], culled=True)


def player_template():
    return obj("Player", components=[
        comp("Player", runLogic=ref("."), lookPosition=ref("Look"), inputLogic=ref("."),
             swerveSmoothMove=ref("."), toSwerve=ref("Swerve"), anim=ref("Swerve/Rig"),
             levels=[ref("Swerve/Rig/Skins/Skin%d" % i) for i in range(SKIN_LEVELS)],
             fxLevelUp=tpl("templates/fx/levelup_fx.json"), timeAnimPickedClue=0.25),
        comp("PathRunner"),
        comp("SwerveXInput", sensibility=20.0, deltaMax=2.5),
        comp("SwerveXSmoothMover"),
        comp("TriggerMovingPlatformeHandler"),
        comp("Rigidbody", isKinematic=True, useGravity=False),
    ], children=[
        obj("Look", position=[0, 1.5, 0]),
        obj("Swerve", components=[
            comp("CapsuleCollider", isTrigger=False, radius=0.35, height=1.8, center=[0, 0.9, 0]),
            comp("BlobShadow", radius=0.6, opacity=0.35),
        ], children=[
            obj("Rig", components=[runner_poses()], children=[
                {"name": "Body", "instance": "models/runner.gltf"},
                {"name": "Skins", "instance": "models/runner_skins.gltf",
                 "overrides": {"Skin%d" % i: {"active": False} for i in range(1, SKIN_LEVELS)}},
            ]),
        ]),
    ])


# ---------------------------------------------------------------------------- sections

# Floors are baked per section into models/sections.gltf (track, striped kerbs, pavements and
# markings following the smoothed route); the grass beyond is the ground plane under the camera.
FLOORS = {}   # section name -> (route points, theme)
THEMES = {0: "park", 1: "park", 2: "suburb", 3: "city", 4: "city"}


def floor_ref(name):
    return obj("Floor", components=[model_mesh(name, "sections", drawOrder=10)])


def route(points, end_rotation=0.0):
    """Route markers under Path: the first point is Path itself, at the section's origin."""
    children = []
    for i, p in enumerate(points[1:], 1):
        rot = [0, end_rotation, 0] if i == len(points) - 1 else None
        children.append(obj("P%d" % i, position=[p[0], 0, p[1]], rotation=rot))
    return obj("Path", children=children), points


def straight_route(length):
    n = 4
    return route([(0, length * i / n) for i in range(n + 1)])


def pickup_template(kind, n):
    if kind == "clue":
        return "templates/pickups/clue_%s.json" % CLUE_SHAPES[n % len(CLUE_SHAPES)].lower()
    return "templates/pickups/bad_%s.json" % BAD_SHAPES[n % len(BAD_SHAPES)].lower()


class Group:
    """Pickups spawned together by one spawner trigger."""

    def __init__(self, name, rows, delay=0.0, mover=None, trigger_platform=False):
        self.name = name
        self.rows = rows            # [(z, [(x, "clue" | "bad"), ...]), ...] relative to the group
        self.delay = delay
        self.mover = mover          # MovingPlatforme fields for a platform carrying the pickups
        self.trigger_platform = trigger_platform

    def build(self, z0):
        spawners = []
        n = 0
        for dz, items in self.rows:
            for x, kind in items:
                spawners.append(obj("%s%d" % ("Clue" if kind == "clue" else "Bad", n), position=[x, 0, dz],
                                    components=[comp("TemplateSpawner", template=tpl(pickup_template(kind, n)),
                                                     spawnOnAwake=False)]))
                n += 1
        components = [
            comp("TemplateSpawner", spawnOnAwake=False),
            comp("SpawnerTrigger", delayBetweenSpawns=self.delay),
            box([2 * TRACK_HALF_WIDTH + 2, 3, 1], center=[0, 1.5, -TRIGGER_LEAD]),
        ]
        children = spawners
        extra = []
        if self.mover:
            fields = dict(self.mover)
            if self.trigger_platform:
                fields["triggerMoving"] = ref(self.name + "Gate")
            mover = obj("Platform", components=[comp("MovingPlatforme", moveCurve=linear_curve(), local=True,
                                                     **fields)], children=spawners)
            children = [mover]
            if self.trigger_platform:
                # a striped barrier lifts away when the runner reaches it, and the platform starts
                extra.append(obj(self.name + "Gate", position=[0, 0, z0 - 4], components=[
                    comp("TriggerMovingPlatforme", _ListObjectToDisable=[ref(self.name + "Gate/Barrier")]),
                    box([2 * TRACK_HALF_WIDTH + 2, 3, 1], center=[0, 1.5, 0]),
                ], children=[obj("Barrier", position=[0, 0, 2], components=[model_mesh("Barrier")])]))
        return [obj(self.name, position=[0, 0, z0], components=components, children=children)] + extra

    def clue_count(self):
        return sum(1 for _, items in self.rows for _, k in items if k == "clue")


def rows_line(x, count, step=2.5, z=0.0):
    return [(z + i * step, [(x, "clue")]) for i in range(count)]


def walker(name, x, z, span):
    return obj(name, position=[x, 0, z], components=[comp("PlayAnim", anim=ref(name + "/Body"), animWalkSpeed=9)],
               children=[obj("Body", components=[
                   animator([("Speed", "float")]),
                   comp("MovingPlatforme", moveDuration=3.0, moveDelta=[0, 0, span], moveCurve=ease_curve(),
                        local=True, pingpong=True),
                   comp("BlobShadow", radius=0.5, opacity=0.3),
               ], children=[obj("Look", components=[model_mesh("Walker", bobHeight=0.05, bobSpeed=1.6)])])])


def cart(name, x, z, span):
    """A prop rolling back and forth beside the track, turning to face where it goes."""
    return obj(name, position=[x, 0, z], components=[
        comp("MovingPlatforme", moveDuration=2.5, moveDelta=[0, 0, span], moveCurve=ease_curve(), local=True,
             pingpong=True),
        comp("RotateToDirection", timeToRotate=0.1),
        model_mesh("Cart"),
        comp("BlobShadow", radius=1.1, opacity=0.3),
    ])


def sign(name, x, z):
    return obj(name, position=[x, 0, z], components=[comp("FixedWorldScale")],
               children=[obj("Board", components=[model_mesh("Billboard")])])


def spinner(name, x, z):
    fields = dict(moveRotationDuration=2.0, rotationDelta=[0, 360, 0], local=True)
    return obj(name, position=[x, 0, z], components=[comp("MovingPlatforme", moveCurve=linear_curve(), **fields),
                                                     model_mesh("Spinner")])


def anim_trigger(name, z, key, value=True, is_trigger=False, camera=False):
    return obj(name, position=[0, 0, z], components=[
        comp("AnimBoolTrigger", animKey=key, isTrigger=is_trigger, value=value, forwardToCamera=camera),
        box([2 * TRACK_HALF_WIDTH + 2, 3, 1], center=[0, 1.5, 0]),
    ])


class Rand:
    """A small deterministic generator, so the same tables give the same props."""

    def __init__(self, seed):
        self.s = zlib.crc32(seed.encode()) or 1

    def next(self):
        self.s = (self.s * 1103515245 + 12345) & 0x7FFFFFFF
        return self.s / 0x80000000

    def pick(self, xs):
        return xs[int(self.next() * len(xs)) % len(xs)]


def smooth(points, ratio=0.2, iterations=3):
    pts = list(points)
    for _ in range(iterations):
        if len(pts) < 3:
            break
        out = [pts[0]]
        for i in range(len(pts) - 1):
            (x0, z0), (x1, z1) = pts[i], pts[i + 1]
            q = (x0 + (x1 - x0) * ratio, z0 + (z1 - z0) * ratio)
            r = (x1 + (x0 - x1) * ratio, z1 + (z0 - z1) * ratio)
            out += [q if i else pts[0], r if i < len(pts) - 2 else pts[-1]]
        pts = [p for k, p in enumerate(out) if k == 0 or p != out[k - 1]]
    return pts


def frames_along(points):
    """(position, sideways unit vector to the right, arc length) at every smoothed point."""
    pts = smooth(points)
    out = []
    s = 0.0
    for i, (x, z) in enumerate(pts):
        a = pts[max(0, i - 1)]
        b = pts[min(len(pts) - 1, i + 1)]
        dx, dz = b[0] - a[0], b[1] - a[1]
        l = math.hypot(dx, dz) or 1.0
        if i:
            s += math.hypot(x - pts[i - 1][0], z - pts[i - 1][1])
        out.append(((x, z), (dz / l, -dx / l), s))
    return out


def section_props(name, theme, points, length_hint):
    """Trees, houses or buildings on both sides, and turn signs at the outside of turns."""
    r = Rand(name)
    fr = frames_along(points)
    total = fr[-1][2]
    props = []
    choices = {"park": ["Tree0", "Tree1", "Tree2", "Bush", "Tree0", "Bench"],
               "suburb": ["House1", "House2", "Fence", "Tree2", "Bush", "Tree0"],
               "city": ["Building0", "Building1", "Building2", "Building3", "Lamp", "Hydrant"]}[theme]
    far = {"Building0": 9.5, "Building1": 9.5, "Building2": 9.5, "Building3": 9.5, "House1": 8.5, "House2": 8.5}
    step = 7.0 if theme == "city" else 5.5
    s = 2.0 + r.next() * 2.0
    k = 0
    i = 0
    while s < total - 2.0:
        while i < len(fr) - 1 and fr[i + 1][2] < s:
            i += 1
        (x, z), (sx, sz), _ = fr[i]
        for side in (-1, 1):
            part = r.pick(choices)
            off = far.get(part, 5.8 + r.next() * 2.5)
            px, pz = x + side * sx * off, z + side * sz * off
            yaw = math.degrees(math.atan2(-side * sx, -side * sz))  # faces the track
            props.append(obj("Prop%d" % k, position=[px, 0, pz], rotation=[0, round(yaw, 1), 0],
                             components=[model_mesh(part)]))
            k += 1
        s += step * (0.8 + r.next() * 0.5)
    return props


def turn_signs(points):
    """Big arrow boards where the route bends, at the outside of the bend, facing the runner."""
    fr = frames_along(points)
    out = []
    turn = 0.0
    for i in range(1, len(fr) - 1):
        (x0, z0), (x1, z1), (x2, z2) = fr[i - 1][0], fr[i][0], fr[i + 1][0]
        a = math.atan2(x1 - x0, z1 - z0)
        b = math.atan2(x2 - x1, z2 - z1)
        turn += (b - a + math.pi) % (2 * math.pi) - math.pi
    if abs(turn) < 0.5:
        return []
    for at in (0.3, 0.55, 0.8):
        j = int(at * (len(fr) - 1))
        (x, z), (sx, sz), _ = fr[j]
        fx, fz = -sz, sx  # forward, from the sideways vector
        side = -1 if turn > 0 else 1  # outside of the bend
        px, pz = x + side * sx * 5.2, z + side * sz * 5.2
        yaw = math.degrees(math.atan2(fx, fz))
        out.append(obj("TurnSign%d" % len(out), position=[px, 0, pz], rotation=[0, round(yaw, 1), 0],
                       components=[model_mesh("TurnSignR" if turn > 0 else "TurnSignL")]))
    return out


def section(name, difficulty, groups, length=SECTION_LENGTH, props=None, path=None, theme=None):
    path_obj, points = path or straight_route(length)
    theme = theme or THEMES.get(difficulty, "park")
    FLOORS[name] = (points, theme)
    children = [path_obj, floor_ref(name), obj("Decor", children=section_props(name, theme, points, length) +
                                                  turn_signs(points))]
    for z0, g in groups:
        children += g.build(z0)
    children += props or []
    return obj(name, components=[
        comp("Section", difficulty=difficulty, pathParent=ref("Path"), chaikin={"ratio": 0.2, "iterations": 3}),
    ], children=children)


L, C, R = LANES


def zigzag(n, start_left=True, step=3.0):
    rows = []
    for i in range(n):
        x = L if (i % 2 == 0) == start_left else R
        rows.append((i * step, [(x, "clue")]))
    return rows


SECTIONS = []


def add(name, diff, groups, props=None):
    SECTIONS.append((name, diff, section(name, diff, groups, props=props)))


# difficulty 1: clue lines with a few bad pickups off the line
add("Easy1", 1, [(10, Group("G1", rows_line(C, 6)))], [sign("Sign", 4.5, 6)])
add("Easy2", 1, [(8, Group("G1", rows_line(L, 4))), (22, Group("G2", rows_line(R, 4)))],
    [cart("Cart", -5.5, 6, 18)])
add("Easy3", 1, [(10, Group("G1", [(z, [(C, "clue")]) for z in (0, 2.5, 5, 7.5, 10)] + [(5, [(R, "bad")])]))],
    [walker("Walker", 5, 8, 14)])
add("Easy4", 1, [(8, Group("G1", rows_line(C, 4), delay=0.05)),
                 (24, Group("G2", [(0, [(L, "clue")]), (2.5, [(L, "clue")]), (5, [(C, "bad")])]))],
    [anim_trigger("Slide", 20, "IsSliding", True), anim_trigger("SlideEnd", 30, "IsSliding", False)])

# difficulty 2: lanes change, bad pickups on the straight line
add("Mid1", 2, [(8, Group("G1", zigzag(6)))], [walker("Walker", -5, 6, 16)])
add("Mid2", 2, [(8, Group("G1", [(0, [(C, "clue")]), (3, [(C, "bad"), (L, "clue")]), (6, [(L, "clue")]),
                                  (9, [(L, "bad"), (C, "clue")]), (12, [(R, "clue")]), (15, [(R, "clue")])]))])
add("Mid3", 2, [(8, Group("G1", rows_line(C, 4, step=2.0),
                         mover={"moveDuration": 1.6, "moveDelta": [3.0, 0, 0], "pingpong": True})),
                (24, Group("G2", zigzag(3, start_left=False)))])
add("Mid4", 2, [(8, Group("G1", [(z, [(L, "clue"), (R, "bad")]) for z in (0, 3)] +
                         [(z, [(R, "clue"), (L, "bad")]) for z in (8, 11)], delay=0.04))],
    [spinner("Spinner", -5, 18), sign("Sign", -4.5, 28), cart("Cart", 5.5, 4, 24)])

# difficulty 3: two lanes at once, moving and triggered platforms
add("Hard1", 3, [(8, Group("G1", [(z, [(L, "clue"), (R, "clue"), (C, "bad")]) for z in (0, 3, 6, 9)]))],
    [walker("Walker", 5, 4, 20)])
add("Hard2", 3, [(8, Group("G1", [(z, [(C, "clue")]) for z in (0, 2, 4)],
                           mover={"moveDuration": 1.0, "moveDelta": [4.0, 0, 0], "pingpong": True},
                           trigger_platform=True)),
                 (22, Group("G2", [(0, [(L, "bad"), (R, "clue")]), (3, [(C, "bad"), (L, "clue")]),
                                   (6, [(R, "bad"), (L, "clue")])]))])
add("Hard3", 3, [(6, Group("G1", [(0, [(L, "clue"), (R, "bad")]), (2, [(C, "bad")]), (4, [(L, "bad"), (R, "clue")]),
                                  (6, [(C, "bad")]), (8, [(L, "clue"), (R, "bad")])])),
                 (24, Group("G2", rows_line(R, 3, step=2.0), delay=0.05))],
    [anim_trigger("Cheer", 18, "Cheer", is_trigger=True, camera=True)])
add("Hard4", 3, [(8, Group("G1", [(z, [(x, "clue")]) for z, x in ((0, L), (2, C), (4, R), (6, C), (8, L))],
                           mover={"moveDuration": 0.8, "moveDelta": [0, 0, 3.0], "pingpong": True,
                                  "oneLoop": True})),
                 (24, Group("G2", [(0, [(C, "clue"), (L, "bad"), (R, "bad")]), (3, [(C, "bad"), (L, "clue")])]))],
    [spinner("Spinner", 5, 14), walker("Walker", -5, 20, 10)])

# difficulty 4: clues behind bad pickups, fast platforms
add("Expert1", 4, [(6, Group("G1", [(0, [(C, "bad")]), (1.5, [(C, "clue")]), (4, [(L, "bad")]), (5.5, [(L, "clue")]),
                                    (8, [(R, "bad")]), (9.5, [(R, "clue")]), (12, [(C, "bad"), (L, "clue")])]))])
add("Expert2", 4, [(6, Group("G1", [(z, [(C, "clue"), (L, "bad"), (R, "bad")]) for z in (0, 2)],
                             mover={"moveDuration": 0.7, "moveDelta": [4.0, 0, 0], "pingpong": True})),
                   (22, Group("G2", [(z, [(L, "clue"), (C, "bad"), (R, "clue")]) for z in (0, 3, 6)],
                              mover={"moveDuration": 1.2, "moveDelta": [2.0, 0, 0], "pingpong": True},
                              trigger_platform=True))])
add("Expert3", 4, [(6, Group("G1", [(z, [(x, "clue"), (-x, "bad")]) for z, x in
                                    ((0, L), (2.5, R), (5, L), (7.5, R), (10, L), (12.5, R))], delay=0.03))],
    [walker("Walker", 5, 10, 12), sign("Sign", -4.5, 30)])


def turn_route(radius=16.0, steps=6):
    pts = [(0.0, 0.0), (0.0, 6.0)]
    for i in range(1, steps + 1):
        a = math.pi / 2 * i / steps
        pts.append((radius - radius * math.cos(a), 6.0 + radius * math.sin(a)))
    pts.append((radius + 6.0, 6.0 + radius))
    return route(pts, end_rotation=90.0)


TURNS = [
    ("TurnA", section("TurnA", 0, [(8, Group("G1", [(0, [(C, "clue")]), (3, [(C, "clue")])]))], path=turn_route())),
    ("TurnB", section("TurnB", 0, [(6, Group("G1", [(0, [(L, "clue")]), (2, [(R, "bad")])]))],
                      path=turn_route(radius=20.0), props=[sign("Sign", 4.5, 2)])),
]

INITIAL = section("Start", 0, [(10, Group("G1", rows_line(C, 4)))], length=24,
                  props=[anim_trigger("Go", 2, "IsSliding", False)])

PLACES = 6
PLACE_START, PLACE_STEP = 16.0, 8.0
ENTRY_Z = 4.0
GATE_X = 1.75
SUSPECT_SCALE = 1.25  # suspects stand a little larger than life, so every trait reads from the runner's view


def place(i):
    z = PLACE_START + i * PLACE_STEP
    return obj("Place%d" % i, position=[0, 0, z], components=[
        comp("SuspectCheck", spawnerAll=ref("Lineup/Place%d/Suspect" % i),
             spawnerSuspect=ref("Lineup/Place%d/Suspect" % i)),
    ], children=[
        # fired at the entry of the line-up, so every suspect is seen before the first gate; the
        # suspect stands between its two gates on a podium, facing the runner
        obj("Suspect", position=[0, 0.2, 0.3], rotation=[0, 180, 0], scale=[SUSPECT_SCALE] * 3, components=[
            comp("TemplateSpawner", spawnOnAwake=False),
            comp("SpawnerTrigger", delayBetweenSpawns=0),
            # turned round and scaled with the suspect: its place at the entry, in the stand's own frame
            box([(2 * TRACK_HALF_WIDTH + 2) / SUSPECT_SCALE, 3 / SUSPECT_SCALE, 1 / SUSPECT_SCALE],
                center=[0, 1.5 / SUSPECT_SCALE, round((z + 0.3 - ENTRY_Z) / SUSPECT_SCALE, 4)]),
        ]),
        obj("Podium", position=[0, 0, 0.3], components=[model_mesh("Podium", "gates", size=[0.85, 1, 0.85])]),
        obj("Arrest", position=[-GATE_X, 0, 0], components=[
            comp("ArrestTrigger"), box([2.5, 3, 1], [0, 1.5, 0])], children=[
            obj("Gate", components=[model_mesh("ArrestGate", "gates")]),
            obj("Pad", position=[0, 0, -1.2], components=[model_mesh("ArrestPad", "gates")]),
        ]),
        obj("Release", position=[GATE_X, 0, 0], components=[
            comp("ReleaseTrigger"), box([2.5, 3, 1], [0, 1.5, 0])], children=[
            obj("Gate", components=[model_mesh("ReleaseGate", "gates")]),
            obj("Pad", position=[0, 0, -1.2], components=[model_mesh("ReleasePad", "gates")]),
        ]),
    ])


def final_section():
    end_z = PLACE_START + PLACES * PLACE_STEP + 4
    length = end_z + 8
    path_obj, points = straight_route(length)
    FLOORS["Final"] = (points, "plaza")
    cage = obj("Cage", components=[animator2([("Close", "trigger")], [
        state("Drop", [], 0.6, [("", "localPosition.y", [[0, 3.4], [0.3, 0, -20, 0], [0.4, 0.3], [0.5, 0]]),
                                ("Dust", "active", [[0, 0, 0, 0], [0.29, 0, 0, 0], [0.3, 1, 0, 0], [0.6, 1, 0, 0]])]),
    ]), model_mesh("Cage"),
        # the clank as it lands (the sources play whenever the cage is shown)
        comp("AudioSource", clip=asset("sounds/cage.json"), playOnAwake=True, outputAudioMixerGroup=group("SFX"))],
        children=[
        particles(name="Dust", burst=26, life=0.7, speed=3.0, spread=85, gravity=0.1, start=[0.9, 0.86, 0.78, 0.85],
                  end=[0.9, 0.86, 0.78, 0], size=0.5, end_size=1.3, speed_var=0.5, position=[0, 0.1, 0]),
    ])
    cage["children"][0]["components"][0]["playOnAwake"] = True
    decor = obj("Decor", children=[
        obj("Arch", position=[0, 0, ENTRY_Z + 1], components=[model_mesh("LineupArch")]),
    ] + [obj("Lamp%d" % i, position=[s * 6.5, 0, PLACE_START + i * 16], rotation=[0, 90 if s < 0 else -90, 0],
             components=[model_mesh("Lamp")]) for i in range(4) for s in (-1, 1)])
    return obj("Final", components=[
        comp("Section", difficulty=0, pathParent=ref("Path"), chaikin={"ratio": 0.2, "iterations": 3}),
    ], children=[path_obj, floor_ref("Final"), decor,
                 obj("EndZone", position=[0, 0, ENTRY_Z], components=[
                     comp("DidReachEndZoneTrigger"),
                     comp("AnimBoolTrigger", animKey="IsSliding", isTrigger=False, value=False, forwardToCamera=False),
                     box([2 * TRACK_HALF_WIDTH + 2, 3, 1], center=[0, 1.5, 0]),
                 ]),
                 obj("Lineup", components=[
                     comp("EndGame", cageObject=ref("Lineup/Cage"),
                          cameraAnchorToPlaceOnSuspect=ref("Lineup/CameraAnchor")),
                 ], children=[place(i) for i in range(PLACES)] + [cage, obj("CameraAnchor")]),
                 obj("WinZone", position=[0, 0, end_z], components=[
                     comp("WinZone"), box([2 * TRACK_HALF_WIDTH + 6, 3, 1], center=[0, 1.5, 0])]),
                 ])


# ---------------------------------------------------------------------------- levels

def level(count, sections, suspects, pool, alt=None, perfect=80.0, forced=None, lineup=None):
    d = {"levelCount": count, "sectionCount": sections, "percentOfPickupsForPerfect": perfect,
         "suspectsCount": suspects, "randomDiffPool": [{"element": e, "weight": w} for e, w in pool]}
    if alt:
        d["randomDiffPoolAlt"] = [{"element": e, "weight": w} for e, w in alt]
    if forced:
        d["forcedSections"] = [tpl("templates/sections/%s.json" % s) for s in forced]
    if lineup:
        d["forcedSuspects"] = [{"traits": traits, "template": tpl("templates/suspects/%s.json" % kind)}
                               for kind, traits in lineup]
    return d


# The first level teaches itself: two suspects alike but for one bold trait, which is the first
# hint the runner finds.
FIRST_LINEUP = [("Stocky", ["Cap", "Dark hair", "Jeans", "Sneakers"]),
                ("Stocky", ["Dark hair", "Jeans", "Sneakers"])]


LEVELS = [
    level(1, 4, 2, [(1, 1)], perfect=60, lineup=FIRST_LINEUP),
    level(1, 4, 3, [(1, 1)], perfect=65),
    level(1, 5, 3, [(1, 2), (2, 1)], forced=["Easy3", "TurnA", "Mid1"], perfect=70),
    level(1, 5, 4, [(1, 2), (2, 1)], perfect=80),
    level(3, 6, 5, [(2, 2), (3, 1)], alt=[(2, 1)], perfect=100),
    level(3, 7, 5, [(2, 2), (3, 1)], alt=[(2, 1)], perfect=100),
    level(4, 7, 5, [(3, 1), (2, 1)], alt=[(2, 1), (3, 1)], perfect=100),
    level(3, 8, 5, [(3, 1)], alt=[(3, 1)], perfect=100),
    level(3, 8, 6, [(3, 2), (4, 1)], alt=[(3, 1)], perfect=100),
    level(0, 8, 6, [(3, 2), (4, 1)], alt=[(3, 1), (2, 1)], perfect=100),
]


def progression():
    return {
        "type": "ProgressionDef",
        "replaySameLevelsAfterGameOver": True,
        "removePreviousSectionsForNextGame": True,
        "levels": LEVELS,
        "initialSection": tpl("templates/sections/Start.json"),
        "finalSection": tpl("templates/sections/Final.json"),
        "sections": [tpl("templates/sections/%s.json" % n) for n, _, _ in SECTIONS],
        "sectionDirs": ["templates/sections"],
        "sectionTurns": [tpl("templates/sections/%s.json" % n) for n, _ in TURNS],
        "insertTurnsEveryXSections": 3,
    }


def core_def():
    return {
        "type": "CoreDef",
        "player": {"template": tpl("templates/player.json"), "speed": 10.0, "speedRatioOnEndGame": 0.75,
                   "rotationTime": 0.2, "lateralMaxSpeed": 14.0, "lateralSmoothTime": 0.08,
                   "maxLateralDelta": 2.5, "stopOnRelease": True},
        "sectionEndingDuration": 0.5,
        "sectionTransitionDuration": 1.0,
        "maxReviveDuration": 5,
        "clueDef": clue_def(),
        "suspects": [tpl("templates/suspects/%s.json" % k) for k in SUSPECTS],
        "minimumInnocentClueCount": 3,
        "maximumInnocentClueCount": 6,
        "clueCountForGuitly": 5,
        "currencies": {"currencyMultiplier": 3},
        "progression": asset("defs/progression.json"),
        "showHumanHand": False,
        "delayGameOverAlternateDescriptions": 0.66,
    }


# ---------------------------------------------------------------------------- locales

# Texts outside the screens, in English and French (the screens' own come from gen-screens.py);
# each trait also has a text, under TRAIT_ and its name.
UI_TEXTS = [
    ("LINEUP_ARREST", "Arrest", "Arrêter"),
    ("LINEUP_RELEASE", "Release", "Relâcher"),
    ("RATE_TITLE", "Enjoying Culprit Dash?", "Vous aimez Culprit Dash ?"),
    ("RATE_YES", "Rate us", "Notez-nous"),
    ("RATE_LATER", "Later", "Plus tard"),
]


def screen_texts():
    """The screens' texts, kept with the screens in gen-screens.py."""
    import importlib.util
    found = importlib.util.spec_from_file_location("gen_screens", os.path.join(os.path.dirname(__file__), "gen-screens.py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module.SCREEN_TEXTS

TRAITS_FR = {
    "Fair hair": "Cheveux clairs",
    "Dark hair": "Cheveux foncés",
    "Jeans": "Jean",
    "Shorts": "Short",
    "Sneakers": "Baskets",
    "Boots": "Bottes",
    "Sandals": "Sandales",
    "Striped shirt": "Chemise rayée",
    "Hoodie": "Sweat à capuche",
    "Suit jacket": "Veste de costume",
    "Tank top": "Débardeur",
    "Cap": "Casquette",
    "Beanie": "Bonnet",
    "Top hat": "Haut-de-forme",
    "Beret": "Béret",
    "Round glasses": "Lunettes rondes",
    "Sunglasses": "Lunettes de soleil",
    "Monocle": "Monocle",
    "Moustache": "Moustache",
    "Beard": "Barbe",
    "Goatee": "Bouc",
    "Scarf": "Écharpe",
    "Tie": "Cravate",
    "Necklace": "Collier",
    "Backpack": "Sac à dos",
    "Tattoo": "Tatouage",
    "Scar": "Cicatrice",
    "Freckles": "Taches de rousseur",
    "Ponytail": "Queue de cheval",
    "Mohawk": "Crête",
    "Curls": "Boucles",
}


def locales():
    texts = list(UI_TEXTS) + list(screen_texts()) + [("TRAIT_" + slug(t).upper(), t, TRAITS_FR[t]) for t in ALL_TRAITS]
    for language, code, column in (("English", "en", 1), ("French", "fr", 2)):
        out("locales/%s.json" % code, {"type": "LocaleDef", "language": language, "languageCode": code,
                                      "keys": {"keys": [t[0] for t in texts], "values": [t[column] for t in texts]}})
    out("locales/locales.json", {"type": "LocalesList", "locales": [asset("locales/en.json"), asset("locales/fr.json")]})


# ---------------------------------------------------------------------------- sounds

# Every sound is in C major, so that the rising clue notes, the jingles and the music agree.
C3, G3, B3, C4, E4, G4 = 131, 196, 247, 262, 330, 392
C5, D5, E5, F5, G5, A5, B5 = 523, 587, 659, 698, 784, 880, 988
C6, E6, G6 = 1047, 1319, 1568


def tone(name, notes, wave="square", volume=0.5):
    """A synthesised clip: notes of (frequency in Hz, seconds[, wave[, sweep Hz/s[, volume]]]), one
    after the other."""
    synth = []
    for n in notes:
        f, d = n[0], n[1]
        t = {"wave": n[2] if len(n) > 2 else wave, "frequency": f, "duration": d, "attack": 0.005,
             "release": min(0.05, d / 2), "volume": n[4] if len(n) > 4 else volume}
        if len(n) > 3 and n[3]:
            t["sweep"] = n[3]
        synth.append(t)
    out("sounds/%s.json" % name, {"type": "AudioClip", "name": name, "synth": synth})


def sounds():
    tone("clue", [(C6, 0.045, "square", 0, 0.35), (G6, 0.09, "sine", 0, 0.5)])       # rises through the scale per clue
    tone("bad", [(0, 0.04, "noise", 0, 0.3), (C3, 0.2, "saw", -160, 0.45)])           # a low buzz
    tone("levelup", [(C5, 0.07), (E5, 0.07), (G5, 0.07), (C6, 0.18, "triangle")], volume=0.4)
    tone("click", [(C6 * 2, 0.025)], wave="sine", volume=0.35)
    tone("coin", [(B5, 0.05), (E6, 0.1)], wave="sine")
    tone("hint", [(E5, 0.09), (G5, 0.09), (C6, 0.22)], wave="triangle", volume=0.45)   # a revealed hint
    tone("scratch", [(0, 0.07, "noise", 0, 0.12), (0, 0.05, "noise", 0, 0.06)])       # pencil on paper
    tone("fanfare", [(G4, 0.1), (C5, 0.1), (E5, 0.1), (G5, 0.16), (E5, 0.08), (G5, 0.1), (C6, 0.5, "triangle")],
         wave="square", volume=0.32)
    tone("lose", [(G4, 0.32, "triangle", -260), (0.0001, 0.05, "sine", 0, 0.0), (B3, 0.55, "triangle", -120)],
         volume=0.45)                                                                  # a falling wah wah
    tone("cage", [(C3, 0.05, "square", 0, 0.4), (0, 0.1, "noise", 0, 0.35), (G3 / 2, 0.14, "square", -40, 0.3)])
    tone("music", [(C4, 0.3), (E4, 0.3), (G4, 0.3), (E4, 0.3), (294, 0.3), (349, 0.3), (440, 0.3), (349, 0.3)],
         wave="triangle", volume=0.25)


def floors():
    """models/sections.gltf: one floor mesh per section, following its smoothed route."""
    from lowpoly import Node, write_gltf
    nodes = []
    for name, (points, theme) in sorted(FLOORS.items()):
        if name == "Start":  # track behind the runner's first step too
            points = [(0.0, -14.0)] + list(points)
        fr = frames_along(points)
        nodes.append(Node(name, art.section_floor(name, fr, theme, final=theme == "plaza", start=name == "Start")))
    for rel, data in write_gltf("models/sections", nodes, [art.TOON]).items():
        written[rel] = data


def main():
    for name, _, s in SECTIONS:
        out("templates/sections/%s.json" % name, s)
    for name, s in TURNS:
        out("templates/sections/%s.json" % name, s)
    out("templates/sections/Start.json", INITIAL)
    out("templates/sections/Final.json", final_section())
    for k in SUSPECTS:
        out("templates/suspects/%s.json" % k, suspect_template(k))
    for shape in CLUE_SHAPES:
        out("templates/pickups/clue_%s.json" % shape.lower(), clue_pickup(shape))
    for shape in BAD_SHAPES:
        out("templates/pickups/bad_%s.json" % shape.lower(), bad_pickup(shape))
    out("materials/clue.json", {"type": "Material", "name": "Clue", "emissive": [0.42, 0.3, 0.05, 1.0]})
    effects()
    floors()
    out("templates/player.json", player_template())
    out("defs/core.json", core_def())
    locales()
    out("defs/progression.json", progression())
    sounds()

    return write_files(written, "--check" in sys.argv, "scripts/gen-content.py")


def write_files(files, check, script):
    """Writes the generated files (path under content/ to text or bytes) that changed; with check,
    writes nothing and reports the ones that differ. Returns the exit code. The other content
    scripts write through this too."""
    from lowpoly import write_files as write
    return write(ROOT, files, script, check)

if __name__ == "__main__":
    sys.exit(main())
