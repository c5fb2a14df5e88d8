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
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
written = {}


def out(path, data):
    written[path] = json.dumps(data, indent=1, ensure_ascii=False) + "\n"


def png(path, size, pixel):
    """A small RGBA picture: pixel(x, y) gives (r, g, b, a) bytes."""
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(size)) for y in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    written[path] = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
                     chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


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


def trait_icon(index, total):
    """A disc in a colour of its own on a transparent square, one per trait."""
    hue = index / total
    r, g, b = (int(255 * (0.5 + 0.5 * math.cos(2 * math.pi * (hue + k / 3)))) for k in range(3))

    def pixel(x, y):
        d = math.hypot(x - 15.5, y - 15.5)
        if d > 14:
            return (0, 0, 0, 0)
        ring = 12 < d
        return (20, 20, 30, 255) if ring else (r, g, b, 255)
    return pixel


def clue_def():
    return {
        "descriptions": [{"name": t, "icon": "icons/%s.png" % slug(t)} for t in ALL_TRAITS],
        "incompatiblesDescriptions": [
            {"name": n, "isMandatory": m, "countAsClue": c, "list": ts} for n, m, c, ts in CATEGORIES],
    }


# ---------------------------------------------------------------------------- suspects

SUSPECTS = ["Slim", "Stocky", "Tall", "Short"]
BODY = {"Slim": [0.55, 1.8, 0.55], "Stocky": [0.95, 1.6, 0.95], "Tall": [0.6, 2.1, 0.6], "Short": [0.7, 1.4, 0.7]}
# where each category's trait sits on a body of height 1 (scaled by the body), and its shape
TRAIT_PLACE = {"Hair colour": ([0, 0.97, 0], "sphere", [0.5, 0.15, 0.5]),
               "Hair style": ([0, 0.95, -0.3], "sphere", [0.3, 0.3, 0.3]),
               "Trousers": ([0, 0.25, 0], "cube", [1.01, 0.3, 1.01]), "Top": ([0, 0.6, 0], "cube", [1.02, 0.3, 1.02]),
               "Shoes": ([0, 0.03, 0.1], "cube", [0.9, 0.06, 0.6]), "Hat": ([0, 1.05, 0], "cylinder", [0.55, 0.12, 0.55]),
               "Glasses": ([0, 0.88, 0.45], "cube", [0.6, 0.05, 0.1]), "Facial hair": ([0, 0.8, 0.45], "cube", [0.4, 0.06, 0.1]),
               "Accessory": ([0, 0.72, 0.4], "cube", [0.5, 0.1, 0.2]), "Marks": ([0.35, 0.5, 0.4], "sphere", [0.15, 0.15, 0.1])}


def trait_colour(t):
    i = ALL_TRAITS.index(t)
    hue = i / len(ALL_TRAITS)
    return [round(0.5 + 0.5 * math.cos(2 * math.pi * (hue + k / 3)), 3) for k in range(3)] + [1.0]


def category_of(t):
    return next(name for name, _, _, ts in CATEGORIES if t in ts)


def trait_mesh(t, body):
    where, shape, size = TRAIT_PLACE[category_of(t)]
    return mesh(shape, trait_colour(t), size=[size[0] * body[0] * 1.6, size[1] * body[1], size[2] * body[2] * 1.6],
                offset=[where[0] * body[0], where[1] * body[1], where[2] * body[2]])


def suspect_template(kind):
    body = BODY[kind]
    traits = []
    instances = []
    for t in ALL_TRAITS:
        traits.append(obj(slug(t), active=False, components=[trait_mesh(t, body)]))
        instances.append({"name": t, "toActivate": ref("Traits/" + slug(t))})
    # the hair colour shows on both looks: two instances share the name
    for t in CATEGORIES[0][3]:
        instances.append({"name": t, "toActivate": ref("Sketch/" + slug(t))})
    sketch_children = [obj(slug(t), active=False, components=[trait_mesh(t, body)]) for t in CATEGORIES[0][3]]
    return obj("Suspect" + kind, components=[
        comp("PooledObject"),
        comp("CharacterDescription", descriptionInstanceList=instances, anim=ref("Rig"),
             baseModel=ref("Body" + kind), sketchModel=ref("Sketch")),
    ], children=[
        obj("Rig", components=[animator([("IsWin", "bool"), ("IsLose", "bool"), ("IsSketch", "bool")], [
            ("Idle", [("IfNot", "IsWin"), ("IfNot", "IsLose")], 0.1, []),
            ("Win", [("If", "IsWin")], 0.6, [("", "localPosition.y", [[0, 0], [0.3, 0.8], [0.6, 0]])]),
            ("Lose", [("If", "IsLose")], 0.5, [("", "localEulerAngles.x", [[0, 0], [0.5, -80]])]),
        ])]),
        obj("Body" + kind, components=[mesh("capsule", [0.85, 0.7, 0.6, 1.0], size=body,
                                            offset=[0, body[1] / 2, 0])]),
        obj("Sketch", active=False, components=[mesh("capsule", [0.95, 0.95, 0.9, 1.0], size=body,
                                                     offset=[0, body[1] / 2, 0])], children=sketch_children),
        obj("Traits", children=traits),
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


def fx_template(name, sound, colour, burst):
    return obj(name, components=[
        comp("PooledObject"),
        comp("FX", particlesArray=[ref("Particles")], soundFx={"clip": asset("sounds/" + sound + ".json"),
                                                              "group": group("SFX")}),
        comp("DelayedDestroy", delay=0.8),
    ], children=[
        obj("Particles", rotation=[-90, 0, 0], components=[comp(
            "ParticleSystem", duration=0.5, looping=False, playOnAwake=False, burstCount=burst, rateOverTime=0,
            startLifetime=0.6, startSpeed=3.0, spread=40, gravityModifier=0.3, startColor=colour,
            endColor=colour[:3] + [0.0], maxParticles=burst)]),
    ])


def clue_pickup():
    return obj("CluePickup", components=[
        comp("PooledObject"),
        comp("GoodPickup", fxOnTouch=tpl("templates/fx/clue_fx.json")),
        comp("SphereCollider", isTrigger=True, radius=0.6, center=[0, 0.6, 0]),
        mesh("sphere", [0.3, 0.85, 1.0, 1.0], size=[0.7, 0.7, 0.7], offset=[0, 0.6, 0]),
    ])


def bad_pickup():
    return obj("BadPickup", components=[
        comp("PooledObject"),
        comp("BadPickup", losePoints=50, fxOnTouch=tpl("templates/fx/bad_fx.json")),
        comp("SphereCollider", isTrigger=True, radius=0.6, center=[0, 0.6, 0]),
        mesh("cube", [0.95, 0.2, 0.15, 1.0], size=[0.8, 0.8, 0.8], offset=[0, 0.6, 0]),
    ])


# ---------------------------------------------------------------------------- the player

SKIN_LEVELS = 4


def player_template():
    colours = [[0.85, 0.85, 0.85, 1], [0.55, 0.75, 0.95, 1], [0.35, 0.55, 0.95, 1], [0.95, 0.75, 0.2, 1]]
    skins = [obj("Skin%d" % i, active=(i == 0), components=[
        mesh("capsule", colours[i], size=[0.7, 1.8, 0.7], offset=[0, 0.9, 0])]) for i in range(SKIN_LEVELS)]
    return obj("Player", components=[
        comp("Player", runLogic=ref("."), lookPosition=ref("Look"), inputLogic=ref("."),
             swerveSmoothMove=ref("."), toSwerve=ref("Swerve"), anim=ref("Swerve/Rig"),
             levels=[ref("Swerve/Rig/Skin%d" % i) for i in range(SKIN_LEVELS)],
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
        ], children=[
            obj("Rig", components=[animator([
                ("IsRunning", "bool"), ("IsWin", "bool"), ("IsDead", "bool"), ("DidGetGoodPickup", "trigger"),
                ("DidPickClue", "bool"), ("DidGetBadPickup", "trigger"), ("UpdateSkin", "trigger"),
                ("IsSliding", "bool"), ("Cheer", "trigger")])], children=skins),
        ]),
    ])


# ---------------------------------------------------------------------------- sections

def floor(points):
    """Flat tiles under the route, one per stretch between two markers."""
    tiles = []
    for i in range(len(points) - 1):
        (x0, z0), (x1, z1) = points[i], points[i + 1]
        length = math.hypot(x1 - x0, z1 - z0)
        yaw = math.degrees(math.atan2(x1 - x0, z1 - z0))
        tiles.append(obj("Tile%d" % i, position=[(x0 + x1) / 2, -0.05, (z0 + z1) / 2], rotation=[0, yaw, 0],
                         components=[mesh("cube", [0.55, 0.58, 0.62, 1.0],
                                          size=[2 * TRACK_HALF_WIDTH + 0.6, 0.1, length + 0.8])]))
    return obj("Floor", children=tiles)


def route(points, end_rotation=0.0):
    """Route markers under Path: the first point is Path itself, at the section's origin."""
    children = []
    for i, p in enumerate(points[1:], 1):
        rot = [0, end_rotation, 0] if i == len(points) - 1 else None
        children.append(obj("P%d" % i, position=[p[0], 0, p[1]], rotation=rot))
    return obj("Path", children=children), floor(points)


def straight_route(length):
    n = 4
    return route([(0, length * i / n) for i in range(n + 1)])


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
                t = "templates/pickups/clue.json" if kind == "clue" else "templates/pickups/bad.json"
                spawners.append(obj("%s%d" % ("Clue" if kind == "clue" else "Bad", n), position=[x, 0, dz],
                                    components=[comp("TemplateSpawner", template=tpl(t), spawnOnAwake=False)]))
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
                extra.append(obj(self.name + "Gate", position=[0, 0, z0 - 4], components=[
                    comp("TriggerMovingPlatforme", _ListObjectToDisable=[ref(self.name + "Gate/Barrier")]),
                    box([2 * TRACK_HALF_WIDTH + 2, 3, 1], center=[0, 1.5, 0]),
                ], children=[obj("Barrier", position=[0, 0, 2])]))
        return [obj(self.name, position=[0, 0, z0], components=components, children=children)] + extra

    def clue_count(self):
        return sum(1 for _, items in self.rows for _, k in items if k == "clue")


def rows_line(x, count, step=2.5, z=0.0):
    return [(z + i * step, [(x, "clue")]) for i in range(count)]


def walker(name, x, z, span):
    return obj(name, position=[x, 0, z], components=[comp("PlayAnim", anim=ref(name + "/Body"), animWalkSpeed=9)],
               children=[obj("Body", components=[
                   animator([("Speed", "float")]),
                   mesh("capsule", [0.9, 0.7, 0.4, 1.0], size=[0.6, 1.7, 0.6], offset=[0, 0.85, 0]),
                   comp("MovingPlatforme", moveDuration=3.0, moveDelta=[0, 0, span], moveCurve=ease_curve(),
                        local=True, pingpong=True),
               ])])


def cart(name, x, z, span):
    """A prop rolling back and forth beside the track, turning to face where it goes."""
    return obj(name, position=[x, 0, z], components=[
        comp("MovingPlatforme", moveDuration=2.5, moveDelta=[0, 0, span], moveCurve=ease_curve(), local=True,
             pingpong=True),
        comp("RotateToDirection", timeToRotate=0.1),
        mesh("cube", [0.6, 0.4, 0.3, 1.0], size=[1.2, 0.8, 2.0], offset=[0, 0.4, 0]),
    ])


def sign(name, x, z):
    return obj(name, position=[x, 0, z], components=[comp("FixedWorldScale")],
               children=[obj("Board", position=[0, 2, 0], components=[
                   mesh("cube", [0.95, 0.9, 0.3, 1.0], size=[1.6, 0.9, 0.1])])])


def spinner(name, x, z):
    fields = dict(moveRotationDuration=2.0, rotationDelta=[0, 360, 0], local=True)
    return obj(name, position=[x, 0, z], components=[comp("MovingPlatforme", moveCurve=linear_curve(), **fields),
                                                     mesh("cube", [0.4, 0.6, 0.9, 1.0], size=[2.5, 0.4, 0.4],
                                                          offset=[0, 1, 0])])


def anim_trigger(name, z, key, value=True, is_trigger=False, camera=False):
    return obj(name, position=[0, 0, z], components=[
        comp("AnimBoolTrigger", animKey=key, isTrigger=is_trigger, value=value, forwardToCamera=camera),
        box([2 * TRACK_HALF_WIDTH + 2, 3, 1], center=[0, 1.5, 0]),
    ])


def section(name, difficulty, groups, length=SECTION_LENGTH, props=None, path=None):
    children = list(path or straight_route(length))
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


def final_section():
    places = []
    for i in range(PLACES):
        z = PLACE_START + i * PLACE_STEP
        places.append(obj("Place%d" % i, position=[0, 0, z], components=[
            comp("SuspectCheck", spawnerAll=ref("Lineup/Place%d/Suspect" % i),
                 spawnerSuspect=ref("Lineup/Place%d/Suspect" % i)),
        ], children=[
            # fired at the entry of the line-up, so every suspect is seen before the first gate
            obj("Suspect", position=[0, 0, 3], components=[
                comp("TemplateSpawner", spawnOnAwake=False),
                comp("SpawnerTrigger", delayBetweenSpawns=0),
                box([2 * TRACK_HALF_WIDTH + 2, 3, 1], center=[0, 1.5, ENTRY_Z - z - 3]),
            ]),
            obj("Arrest", position=[-1.75, 0, 0], components=[
                comp("ArrestTrigger"), box([2.5, 3, 1], [0, 1.5, 0]),
                mesh("cube", [0.2, 0.8, 0.3, 0.6], size=[2.4, 0.05, 1], offset=[0, 0.03, 0])]),
            obj("Release", position=[1.75, 0, 0], components=[
                comp("ReleaseTrigger"), box([2.5, 3, 1], [0, 1.5, 0]),
                mesh("cube", [0.8, 0.8, 0.8, 0.6], size=[2.4, 0.05, 1], offset=[0, 0.03, 0])]),
        ]))
    end_z = PLACE_START + PLACES * PLACE_STEP + 4
    length = end_z + 8
    return obj("Final", components=[
        comp("Section", difficulty=0, pathParent=ref("Path"), chaikin={"ratio": 0.2, "iterations": 3}),
    ], children=list(straight_route(length)) + [
        obj("EndZone", position=[0, 0, ENTRY_Z], components=[
            comp("DidReachEndZoneTrigger"),
            comp("AnimBoolTrigger", animKey="IsSliding", isTrigger=False, value=False, forwardToCamera=False),
            box([2 * TRACK_HALF_WIDTH + 2, 3, 1], center=[0, 1.5, 0]),
        ]),
        obj("Lineup", components=[
            comp("EndGame", cageObject=ref("Lineup/Cage"), cameraAnchorToPlaceOnSuspect=ref("Lineup/CameraAnchor")),
        ], children=places + [
            obj("Cage", components=[animator([("Close", "trigger")], [
                ("Drop", [], 0.4, [("", "localPosition.y", [[0, 3], [0.4, 0]])])]),
                                    mesh("cube", [0.3, 0.3, 0.35, 0.5], size=[1.6, 2.4, 1.6], offset=[0, 1.2, 0])]),
            obj("CameraAnchor"),
        ]),
        obj("WinZone", position=[0, 0, end_z], components=[
            comp("WinZone"), box([2 * TRACK_HALF_WIDTH + 6, 3, 1], center=[0, 1.5, 0])]),
    ])


# ---------------------------------------------------------------------------- levels

def level(count, sections, suspects, pool, alt=None, perfect=80.0, forced=None):
    d = {"levelCount": count, "sectionCount": sections, "percentOfPickupsForPerfect": perfect,
         "suspectsCount": suspects, "randomDiffPool": [{"element": e, "weight": w} for e, w in pool]}
    if alt:
        d["randomDiffPoolAlt"] = [{"element": e, "weight": w} for e, w in alt]
    if forced:
        d["forcedSections"] = [tpl("templates/sections/%s.json" % s) for s in forced]
    return d


LEVELS = [
    level(1, 4, 3, [(1, 1)], perfect=70),
    level(1, 5, 4, [(1, 1), (2, 2)], perfect=85),
    level(1, 5, 4, [(2, 1)], forced=["Mid2", "TurnA", "Hard1"], perfect=90),
    level(2, 6, 5, [(2, 1), (3, 2)], alt=[(1, 1)], perfect=100),
    level(2, 7, 5, [(2, 1), (3, 1)], alt=[(3, 1), (4, 1)], perfect=100),
    level(3, 8, 6, [(3, 2), (4, 1)], alt=[(2, 1)], perfect=100),
    level(0, 9, 6, [(3, 1), (4, 1)], alt=[(4, 1)], perfect=100),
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
    spec = importlib.util.spec_from_file_location("gen_screens", os.path.join(os.path.dirname(__file__), "gen-screens.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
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

def tone(name, notes, wave="square", volume=0.5):
    """A synthesised clip: notes of (frequency in Hz, seconds), played one after the other."""
    out("sounds/%s.json" % name, {"type": "AudioClip", "name": name, "synth": [
        {"wave": wave, "frequency": f, "duration": d, "attack": 0.005, "release": min(0.05, d / 2),
         "volume": volume} for f, d in notes]})


def main():
    for name, _, s in SECTIONS:
        out("templates/sections/%s.json" % name, s)
    for name, s in TURNS:
        out("templates/sections/%s.json" % name, s)
    out("templates/sections/Start.json", INITIAL)
    out("templates/sections/Final.json", final_section())
    for k in SUSPECTS:
        out("templates/suspects/%s.json" % k, suspect_template(k))
    for i, t in enumerate(ALL_TRAITS):
        png("icons/%s.png" % slug(t), 32, trait_icon(i, len(ALL_TRAITS)))
    out("templates/pickups/clue.json", clue_pickup())
    out("templates/pickups/bad.json", bad_pickup())
    out("templates/fx/clue_fx.json", fx_template("ClueFx", "clue", [0.3, 0.9, 1.0, 1.0], 12))
    out("templates/fx/bad_fx.json", fx_template("BadFx", "bad", [1.0, 0.25, 0.2, 1.0], 16))
    out("templates/fx/levelup_fx.json", fx_template("LevelUpFx", "levelup", [1.0, 0.85, 0.2, 1.0], 30))
    out("templates/player.json", player_template())
    out("defs/core.json", core_def())
    locales()
    out("defs/progression.json", progression())
    tone("clue", [(880, 0.05), (1320, 0.08)])
    tone("bad", [(220, 0.12), (160, 0.15)], wave="saw")
    tone("levelup", [(523, 0.08), (659, 0.08), (784, 0.08), (1047, 0.16)])
    tone("click", [(1200, 0.03)], wave="sine")
    tone("coin", [(988, 0.05), (1319, 0.1)], wave="sine")
    tone("music", [(262, 0.3), (330, 0.3), (392, 0.3), (330, 0.3), (294, 0.3), (349, 0.3), (440, 0.3), (349, 0.3)],
         wave="triangle", volume=0.25)

    return write_files(written, "--check" in sys.argv, "scripts/gen-content.py")


def write_files(files, check, script):
    """Writes the generated files (path under content/ to text or bytes) that changed; with check,
    writes nothing and reports the ones that differ. Returns the exit code."""
    differ = []
    for rel, text in sorted(files.items()):
        path = os.path.join(ROOT, rel)
        data = text if isinstance(text, bytes) else text.encode("utf-8")
        old = open(path, "rb").read() if os.path.exists(path) else None
        if old == data:
            continue
        if check:
            differ.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    if differ:
        print("generated content differs from %s: %s" % (script, ", ".join(differ)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
