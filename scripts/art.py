"""The game's models, shape by shape: the runner, the suspects with every trait of the catalogue,
gates, pickups, props and effects' shapes. scripts/gen-models.py writes them; scripts/gen-content.py
reads the trait nodes of the suspects (SUSPECT_TRAIT_NODES) to dress the suspect templates.

Conventions (the engine's frame): x right, y up, z forward; characters face +z and stand on y = 0.
Colours are the art direction's palette (sRGB).
"""
import math

from lowpoly import Material, Mesh, Node, circle, mix, shade, star

# ---------------------------------------------------------------------------- palette

GOLD = "#ffc93c"
GOLD_DARK = "#d99a1e"
RED = "#ff4d4d"
RED_DARK = "#7a1020"
GREEN = "#27c46b"
GREEN_DARK = "#17894a"
GREY_GATE = "#d9dee4"
NAVY = "#1f2a44"
BLUE_COAT = "#2d6cdf"
WHITE = "#ffffff"
INK = "#20242e"
SKIN_RUNNER = "#f5c7a1"

TOON = Material("Toon")
GLOW = Material("Glow", GOLD, emissive="#ffb000", unlit=True)
HALO = Material("Halo", GOLD, unlit=True, additive=True, double_sided=True)


def toon_file(roots, extra=()):
    return roots, [TOON] + list(extra)


# ---------------------------------------------------------------------------- the runner

RUNNER_HIP = 0.8
RUNNER_SHOULDER = (0.36, 1.38)


def runner_leg(side):
    m = Mesh("RunnerLeg")
    pants, shoe = "#2a3550", "#5b3a29"
    m.box((0, -0.2, 0), (0.22, 0.44, 0.24), pants)
    m.box((0, -0.56, 0), (0.2, 0.34, 0.22), shade(pants, 0.9))
    m.box((0, -0.74, 0.06), (0.25, 0.13, 0.38), shoe, taper=0.9)
    m.box((0, -0.8, 0.06), (0.26, 0.03, 0.4), "#2b1b12")
    return m


def runner_arm():
    m = Mesh("RunnerArm")
    m.box((0, -0.2, 0), (0.2, 0.42, 0.22), BLUE_COAT)
    m.box((0, -0.44, 0), (0.21, 0.08, 0.23), shade(BLUE_COAT, 0.75))  # cuff
    m.sphere((0, -0.55, 0.02), 0.1, SKIN_RUNNER, rings=3, segments=6)
    return m


def runner_torso():
    m = Mesh("RunnerTorso")
    c = BLUE_COAT
    m.box((0, 1.05, 0), (0.64, 0.72, 0.42), c, taper=0.92)
    m.box((0, 0.7, 0), (0.7, 0.26, 0.46), shade(c, 0.93), taper=0.95)  # coat skirt
    m.box((0, 0.86, 0), (0.67, 0.07, 0.45), NAVY)  # belt
    m.box((0, 0.86, 0.23), (0.12, 0.09, 0.02), "#c9a227")  # buckle
    for y in (1.0, 1.14, 1.28):
        m.box((0.07, y, 0.215), (0.05, 0.05, 0.02), NAVY)
    m.box((0, 1.36, 0.2), (0.3, 0.12, 0.06), shade(c, 1.25))  # collar
    m.box((0, 1.45, 0), (0.18, 0.1, 0.18), SKIN_RUNNER)  # neck
    return m


def runner_head():
    m = Mesh("RunnerHead")
    m.sphere((0, 1.72, 0), 0.29, SKIN_RUNNER, rings=5, segments=10, scale=(1, 0.95, 0.95))
    for x in (-0.1, 0.1):
        m.box((x, 1.74, 0.265), (0.07, 0.09, 0.02), INK)  # eyes
        m.box((x, 1.84, 0.255), (0.11, 0.025, 0.02), "#4a2c1d")  # brows
    m.box((0, 1.67, 0.285), (0.07, 0.08, 0.06), shade(SKIN_RUNNER, 0.9))  # nose
    m.box((0, 1.6, 0.262), (0.12, 0.025, 0.02), "#a0483c")  # smile
    hair = Mesh("hair").sphere((0, 1.76, -0.07), 0.285, "#4a2c1d", rings=4, segments=10, scale=(1.03, 0.92, 0.98))
    hair.tris = [t for t in hair.tris if (t[0][2] + t[1][2] + t[2][2]) / 3 < 0.02]
    m.extend(hair)
    return m


def runner_hat():
    m = Mesh("RunnerHat")
    m.prism((0, 1.96, 0), 0.42, 0.04, 12, NAVY)
    m.prism((0, 2.07, 0), 0.25, 0.2, 10, NAVY, top_radius=0.22)
    m.prism((0, 2.0, 0), 0.255, 0.06, 10, "#3a4868")
    return m


def runner():
    legL, legR = runner_leg(-1), runner_leg(1)
    arm = runner_arm()
    body = Node("Body", children=[
        Node("Torso", runner_torso()),
        Node("Head", runner_head(), children=[Node("Hat", runner_hat())]),
        Node("LegL", legL, position=(-0.15, RUNNER_HIP, 0)),
        Node("LegR", legR, position=(0.15, RUNNER_HIP, 0)),
        Node("ArmL", arm, position=(-RUNNER_SHOULDER[0], RUNNER_SHOULDER[1], 0)),
        Node("ArmR", arm, position=(RUNNER_SHOULDER[0], RUNNER_SHOULDER[1], 0)),
    ])
    return toon_file([body])


def runner_skins():
    """Gold trims for the skin levels: Skin0 plain, each next level adds to the one before."""
    badge = Mesh("Badge").extrude(star(0.1, 0.045, 5), 0.03, GOLD, at=(0.15, 1.2, 0.225), side_colour=GOLD_DARK)
    back = Mesh("BackStar").extrude(star(0.17, 0.075, 5), 0.03, GOLD, at=(0, 1.12, -0.225), side_colour=GOLD_DARK)
    band = Mesh("HatBand").prism((0, 2.0, 0), 0.262, 0.07, 10, GOLD)
    belt = Mesh("GoldBelt").box((0, 0.86, 0), (0.68, 0.075, 0.46), GOLD)
    collar = Mesh("GoldCollar").box((0, 1.38, 0), (0.5, 0.1, 0.46), GOLD, taper=0.8)
    brim = Mesh("GoldBrim").prism((0, 1.955, 0), 0.43, 0.03, 12, GOLD)
    levels = [[], [badge, back], [badge, back, band, belt], [badge, back, band, belt, collar, brim]]
    roots = [Node("Skin%d" % i, children=[Node(m.name, m) for m in ms]) for i, ms in enumerate(levels)]
    return toon_file(roots)


# ---------------------------------------------------------------------------- suspects

# Body kinds: leg length, torso height, width, depth, head radius, arm length, skin colour.
KINDS = {
    "Slim": dict(leg=0.8, torso=0.62, width=0.5, depth=0.32, head=0.31, arm=0.58, skin="#e0a982"),
    "Stocky": dict(leg=0.68, torso=0.64, width=0.76, depth=0.46, head=0.32, arm=0.56, skin="#c68642"),
    "Tall": dict(leg=1.0, torso=0.72, width=0.56, depth=0.34, head=0.31, arm=0.66, skin="#8d5524"),
    "Short": dict(leg=0.5, torso=0.5, width=0.58, depth=0.38, head=0.34, arm=0.46, skin="#f7d1bd"),
}
HAIR = {"Fair hair": "#ffd230", "Dark hair": "#21140d"}
HAIR_PLAIN = "#9a8f85"  # the sketch's hair before its colour is known
BASE_LEGS = "#c7ccd6"
BASE_TOP = "#e9ecf1"


class Frame:
    """Where the parts of one body kind are."""

    def __init__(self, k):
        self.k = k
        self.leg = k["leg"]
        self.hip = k["leg"]
        self.top = k["leg"] + k["torso"]           # shoulders
        self.w, self.d = k["width"], k["depth"]
        self.r = k["head"]
        self.head = (0, self.top + 0.08 + self.r, 0)  # head centre
        self.shoulder = (self.w / 2 + 0.1, self.top - 0.06)
        self.arm = k["arm"]
        self.skin = k["skin"]
        self.face = self.head[2] + self.r * 0.92    # z of the face surface

    def hy(self, f):
        """A height on the head: -1 chin, 0 centre, 1 crown."""
        return self.head[1] + f * self.r


def suspect_base(f, name):
    legs = Mesh("Legs")
    for s in (-1, 1):
        x = s * f.w * 0.24
        legs.box((x, f.hip * 0.5, 0), (f.w * 0.36, f.hip, f.d * 0.7), BASE_LEGS)
        legs.box((x, 0.04, 0.05), (f.w * 0.38, 0.08, f.d * 0.95), shade(BASE_LEGS, 0.8))
    torso = Mesh("Torso")
    torso.box((0, f.hip + (f.top - f.hip) / 2, 0), (f.w, f.top - f.hip + 0.02, f.d), BASE_TOP, taper=0.95)
    torso.box((0, f.top + 0.04, 0), (f.w * 0.32, 0.12, f.d * 0.5), f.skin)  # neck
    head = Mesh("Head")
    head.sphere(f.head, f.r, f.skin, rings=5, segments=10, scale=(1, 1, 0.95))
    for s in (-1, 1):
        head.box((s * f.r * 0.36, f.hy(0.1), f.face - 0.01), (0.08, 0.1, 0.03), INK)  # eyes
        head.box((s * f.r * 0.36, f.hy(0.33), f.face - 0.02), (0.13, 0.03, 0.03), shade(f.skin, 0.55))  # brows
        head.sphere((s * f.r * 0.98, f.hy(0.0), 0), 0.07, shade(f.skin, 0.95), rings=3, segments=6)  # ears
    head.box((0, f.hy(-0.08), f.face + 0.01), (0.08, 0.1, 0.07), shade(f.skin, 0.88))  # nose
    head.box((0, f.hy(-0.42), f.face - 0.03), (0.14, 0.03, 0.03), shade(f.skin, 0.5))  # mouth
    arm = Mesh("Arm")
    arm.box((0, -f.arm * 0.45, 0), (0.17, f.arm * 0.9, 0.19), f.skin)
    arm.sphere((0, -f.arm * 0.95, 0.01), 0.1, f.skin, rings=3, segments=6)
    return torso, head, legs, arm


def hair_cap(f, colour):
    m = Mesh("HairCap")
    m.sphere((f.head[0], f.head[1] + f.r * 0.12, f.head[2] - f.r * 0.06), f.r * 1.06, colour, rings=4, segments=10,
             scale=(1.0, 0.92, 1.0))
    # keep the face free: drop the faces in front below the brow
    keep = []
    for t in m.tris:
        cz = (t[0][2] + t[1][2] + t[2][2]) / 3 - f.head[2]
        cy = (t[0][1] + t[1][1] + t[2][1]) / 3 - f.head[1]
        if cz > f.r * 0.35 and cy < f.r * 0.42:
            continue
        if cy < -f.r * 0.1 and cz > -f.r * 0.2:
            continue
        keep.append(t)
    m.tris = keep
    return m


def hair_style(f, style, colour):
    m = Mesh(style)
    hx, hy, hz = f.head
    r = f.r
    if style == "Mohawk":
        # a crest of spikes from the forehead to the nape, standing well above any hat
        for i in range(6):
            a = math.radians(-55 + i * 24)
            y = hy + r * 0.92 * math.cos(a)
            z = hz + r * 0.92 * math.sin(a)
            m.box((0, y + 0.14, z), (0.17, 0.42 - abs(i - 2.5) * 0.05, 0.17), colour, rot=(math.degrees(a) * 0.6, 0, 0),
                  taper=0.35)
    elif style == "Ponytail":
        # a high side ponytail: seen from the front under any hat
        m.sphere((r * 0.95, hy + r * 0.45, hz - r * 0.25), 0.11, colour, rings=3, segments=6)
        m.box((r * 1.2, hy + r * 0.05, hz - r * 0.25), (0.16, 0.42, 0.16), colour, rot=(0, 0, 24), taper=0.55)
        m.sphere((r * 1.38, hy - r * 0.55, hz - r * 0.25), 0.09, colour, rings=3, segments=6)
    elif style == "Curls":
        for i in range(9):
            a = math.radians(-100 + i * 25)
            x = math.sin(a) * r * 1.02
            y = hy + math.cos(a) * r * 0.5 - 0.02
            m.sphere((x, y, hz - r * 0.1), 0.12, colour, rings=3, segments=6)
        for x in (-1, 1):
            m.sphere((x * r * 0.95, hy - r * 0.35, hz - r * 0.05), 0.11, colour, rings=3, segments=6)
    return m


def facial_hair(f, kind, colour):
    m = Mesh(kind.replace(" ", ""))
    hx, hy, hz = f.head
    r = f.r
    zf = f.face
    if kind == "Moustache":
        for s in (-1, 1):
            m.box((s * 0.09, f.hy(-0.28), zf + 0.02), (0.19, 0.12, 0.07), colour, rot=(0, 0, s * -14))
            m.box((s * 0.21, f.hy(-0.17), zf), (0.07, 0.2, 0.06), colour, rot=(0, 0, s * 25))  # curled ends
    elif kind == "Beard":
        m.sphere((0, f.hy(-0.58), hz + r * 0.38), r * 0.8, colour, rings=4, segments=8, scale=(1.08, 0.75, 0.85))
        m.tris = [t for t in m.tris if (t[0][1] + t[1][1] + t[2][1]) / 3 < f.hy(-0.36)]
        for s in (-1, 1):
            m.box((s * r * 0.82, f.hy(-0.25), hz + r * 0.15), (0.1, r * 0.75, r * 0.6), colour)
    elif kind == "Goatee":
        m.box((0, f.hy(-0.66), zf - 0.02), (0.16, 0.2, 0.08), colour, taper=0.6)
        m.box((0, f.hy(-0.86), zf - 0.05), (0.09, 0.16, 0.06), colour, taper=0.6)
    return m


def hat(f, kind):
    m = Mesh(kind.replace(" ", ""))
    hx, hy, hz = f.head
    r = f.r
    top = hy + r * 0.72
    if kind == "Cap":
        m.sphere((0, top - 0.02, hz - 0.02), r * 1.04, "#e63946", rings=4, segments=10, scale=(1, 0.62, 1))
        m.tris = [t for t in m.tris if (t[0][1] + t[1][1] + t[2][1]) / 3 > top - 0.06]
        m.box((0, top - 0.04, hz + r * 1.05), (r * 1.3, 0.05, r * 0.9), "#c1121f")  # visor
        m.box((0, top + r * 0.62, hz), (0.08, 0.05, 0.08), WHITE)
    elif kind == "Beanie":
        m.prism((0, top - 0.02, hz), r * 1.06, 0.16, 10, "#f77f00", top_radius=r * 1.04)
        m.sphere((0, top + 0.1, hz), r * 1.0, "#f77f00", rings=3, segments=10, scale=(1, 0.55, 1))
        m.tris = [t for t in m.tris if (t[0][1] + t[1][1] + t[2][1]) / 3 > top + 0.05]
        m.sphere((0, top + r * 0.65, hz), 0.1, WHITE, rings=3, segments=6)
        m.prism((0, top - 0.07, hz), r * 1.09, 0.08, 10, shade("#f77f00", 0.8))
    elif kind == "Top hat":
        m.prism((0, top, hz), r * 1.45, 0.04, 12, "#14141a")
        m.prism((0, top + 0.3, hz), r * 0.78, 0.56, 10, "#14141a", top_radius=r * 0.82)
        m.prism((0, top + 0.07, hz), r * 0.8, 0.08, 10, "#c1121f")
    elif kind == "Beret":
        m.prism((0, top + 0.03, hz), r * 1.12, 0.1, 12, "#7b2cbf", rot=(0, 0, -14), top_radius=r * 0.95)
        m.box((r * 0.2, top + 0.12, hz), (0.05, 0.1, 0.05), "#5a189a", rot=(0, 0, -14))
    return m


def glasses(f, kind):
    m = Mesh(kind.replace(" ", ""))
    zf = f.face + 0.03
    y = f.hy(0.1)
    ex = f.r * 0.36
    if kind == "Round glasses":
        for s in (-1, 1):
            m.torus((s * ex, y, zf), 0.1, 0.025, "#222831", segments=10, sides=4, rot=(90, 0, 0))
        m.box((0, y + 0.02, zf), (ex * 2 - 0.18, 0.03, 0.03), "#222831")
        for s in (-1, 1):
            m.box((s * (ex + 0.11), y, zf - f.r * 0.45), (0.03, 0.03, f.r * 0.9), "#222831")
    elif kind == "Sunglasses":
        for s in (-1, 1):
            m.box((s * ex, y - 0.02, zf), (0.24, 0.2, 0.04), "#0b0c10")
            m.box((s * ex - 0.04, y + 0.02, zf + 0.022), (0.06, 0.04, 0.005), "#5c6b8a")  # shine
        m.box((0, y + 0.03, zf), (ex * 2, 0.04, 0.04), "#0b0c10")
        for s in (-1, 1):
            m.box((s * (ex + 0.12), y + 0.02, zf - f.r * 0.45), (0.03, 0.04, f.r * 0.9), "#0b0c10")
    elif kind == "Monocle":
        m.torus((ex, y, zf), 0.11, 0.03, GOLD, segments=10, sides=4, rot=(90, 0, 0))
        m.box((ex + 0.08, y - 0.25, zf - 0.02), (0.025, 0.4, 0.025), GOLD_DARK, rot=(0, 0, 12))
    return m


def top(f, kind):
    """Top traits: a shell over the torso, and sleeves (own meshes, under the arm joints)."""
    body = Mesh(kind.replace(" ", ""))
    sleeve = None
    cy = f.hip + (f.top - f.hip) / 2
    h = f.top - f.hip + 0.04
    W, D = f.w + 0.04, f.d + 0.04
    if kind == "Striped shirt":
        bands = 6
        for i in range(bands):
            y0 = f.hip - 0.01 + h * i / bands
            col = WHITE if i % 2 == 0 else "#e63946"
            body.box((0, y0 + h / bands / 2, 0), (W, h / bands + 0.002, D), col, taper=0.98)
        sleeve = Mesh("StripedSleeve")
        for i in range(3):
            sleeve.box((0, -0.05 - i * 0.09, 0), (0.21, 0.09, 0.23), WHITE if i % 2 == 0 else "#e63946")
    elif kind == "Hoodie":
        g = "#43aa8b"
        body.box((0, cy, 0), (W + 0.02, h + 0.04, D + 0.02), g, taper=0.95)
        body.box((0, f.hip + h * 0.25, D / 2 + 0.02), (W * 0.6, h * 0.25, 0.04), shade(g, 0.85))  # pocket
        body.box((0, f.top + 0.05, -f.d * 0.45), (f.w * 0.75, 0.3, 0.2), shade(g, 0.9), taper=0.8)  # hood
        for s in (-1, 1):
            body.box((s * 0.07, f.top - 0.12, D / 2 + 0.02), (0.025, 0.18, 0.02), WHITE)  # cords
        sleeve = Mesh("HoodieSleeve").box((0, -f.arm * 0.45, 0), (0.22, f.arm * 0.85, 0.24), g)
    elif kind == "Suit jacket":
        j = "#2b2d42"
        body.box((0, cy - 0.03, 0), (W + 0.02, h + 0.08, D + 0.02), j, taper=0.93)
        body.box((0, f.top - h * 0.3, D / 2 + 0.015), (f.w * 0.34, h * 0.55, 0.02), WHITE, taper=0.2)  # shirt V
        for s in (-1, 1):
            body.box((s * f.w * 0.2, f.top - h * 0.3, D / 2 + 0.025), (0.07, h * 0.6, 0.02), shade(j, 1.4),
                     rot=(0, 0, s * 18))  # lapels
        body.box((0, f.hip + h * 0.3, D / 2 + 0.02), (0.05, 0.05, 0.02), "#8d99ae")
        sleeve = Mesh("SuitSleeve").box((0, -f.arm * 0.45, 0), (0.21, f.arm * 0.88, 0.23), j)
    elif kind == "Tank top":
        y = "#ffb703"
        body.box((0, cy - 0.04, 0), (W - 0.02, h - 0.08, D), y, taper=0.9)
        for s in (-1, 1):
            body.box((s * f.w * 0.28, f.top - 0.02, 0), (0.08, 0.1, D), y)  # straps
        body.box((0, f.top - 0.12, D / 2 + 0.005), (f.w * 0.3, 0.1, 0.01), f.skin)  # neckline
    return body, sleeve


def trousers(f, kind):
    hips = Mesh(kind + "Hips")
    col = "#3a6ea5" if kind == "Jeans" else "#c8a165"
    hips.box((0, f.hip - 0.02, 0), (f.w + 0.03, 0.2, f.d + 0.03), col)
    for s in (-1, 1):
        x = s * f.w * 0.24
        if kind == "Jeans":
            hips.box((x, f.hip * 0.5 + 0.04, 0), (f.w * 0.4, f.hip - 0.06, f.d * 0.74), col)
            hips.box((x, 0.13, 0), (f.w * 0.42, 0.06, f.d * 0.78), shade(col, 0.8))  # turn-ups
            hips.box((x + s * f.w * 0.2, f.hip * 0.62, 0), (0.01, f.hip * 0.6, f.d * 0.5), "#f2a900")  # seam
        else:
            hips.box((x, f.hip * 0.78, 0), (f.w * 0.42, f.hip * 0.42, f.d * 0.78), col)
            hips.box((x, f.hip * 0.3, 0), (f.w * 0.37, f.hip * 0.56, f.d * 0.72), f.skin)  # bare knees
    return hips


def shoes(f, kind):
    m = Mesh(kind)
    for s in (-1, 1):
        x = s * f.w * 0.24
        if kind == "Sneakers":
            m.box((x, 0.1, 0.07), (f.w * 0.42, 0.2, f.d + 0.14), WHITE, taper=0.9)
            m.box((x, 0.2, 0.0), (f.w * 0.4, 0.12, f.d * 0.85), WHITE)
            m.box((x + s * f.w * 0.21, 0.12, 0.07), (0.012, 0.08, f.d * 0.8), "#e63946")
            m.box((x, 0.02, 0.07), (f.w * 0.43, 0.04, f.d + 0.16), "#e63946")
        elif kind == "Boots":
            m.box((x, 0.2, 0.02), (f.w * 0.44, 0.4, f.d * 0.9), "#6b4226", taper=0.95)
            m.box((x, 0.06, 0.08), (f.w * 0.45, 0.12, f.d + 0.12), "#6b4226")
            m.box((x, 0.38, 0.02), (f.w * 0.46, 0.05, f.d * 0.94), "#4a2c17")
        elif kind == "Sandals":
            m.box((x, 0.02, 0.07), (f.w * 0.42, 0.04, f.d + 0.14), "#8b5e34")
            m.box((x, 0.08, 0.08), (f.w * 0.4, 0.1, f.d * 0.85), f.skin)  # bare feet
            m.box((x, 0.1, 0.05), (f.w * 0.43, 0.04, 0.05), "#8b5e34")
            m.box((x, 0.1, 0.2), (f.w * 0.43, 0.04, 0.05), "#8b5e34")
            m.box((x, 0.2, -0.02), (f.w * 0.42, 0.04, f.d * 0.8), "#8b5e34")  # ankle strap
            for t in range(3):
                m.box((x - 0.05 + t * 0.05, 0.07, f.d / 2 + 0.12), (0.04, 0.05, 0.04), shade(f.skin, 0.92))
    return m


def accessory(f, kind):
    m = Mesh(kind)
    zf = f.d / 2 + 0.05
    if kind == "Scarf":
        c = "#e76f51"
        m.prism((0, f.top + 0.02, 0), f.w * 0.3, 0.14, 10, c)
        m.box((f.w * 0.15, f.top - 0.2, zf), (0.13, 0.36, 0.05), c, rot=(0, 0, -6))
        for i in range(3):
            m.box((f.w * 0.15, f.top - 0.1 - i * 0.11, zf + 0.03), (0.135, 0.03, 0.01), WHITE)
    elif kind == "Tie":
        c = "#d62828"
        m.box((0, f.top - 0.04, zf - 0.01), (0.1, 0.07, 0.04), shade(c, 0.8))
        tie = [(0, 0), (0.07, -0.05), (0.05, -0.42), (0, -0.5), (-0.05, -0.42), (-0.07, -0.05)]
        m.extrude(tie, 0.03, c, at=(0, f.top - 0.06, zf))
    elif kind == "Necklace":
        m.torus((0, f.top - 0.02, 0.0), f.w * 0.22, 0.02, GOLD, segments=12, sides=4, rot=(18, 0, 0))
        m.extrude(circle(0.085, 8), 0.03, GOLD, at=(0, f.top - 0.22, zf), side_colour=GOLD_DARK)
        m.extrude(circle(0.04, 6), 0.035, "#e63946", at=(0, f.top - 0.22, zf + 0.005))
    elif kind == "Backpack":
        c = "#2a9d8f"
        m.box((0, f.hip + (f.top - f.hip) * 0.55, -f.d / 2 - 0.15), (f.w * 1.02, (f.top - f.hip) * 0.9, 0.28), c, taper=0.9)
        for s in (-1, 1):
            m.box((s * f.w * 0.3, f.top - (f.top - f.hip) * 0.4, f.d / 2 + 0.02), (0.08, (f.top - f.hip) * 0.75, 0.03), shade(c, 0.8))
            m.box((s * f.w * 0.3, f.top + 0.01, 0), (0.08, 0.04, f.d + 0.06), shade(c, 0.8))
    return m


def mark(f, kind):
    m = Mesh(kind)
    z = f.face - 0.01
    cx = f.r * 0.48
    y = f.hy(-0.32)
    if kind == "Tattoo":
        m.extrude(star(0.135, 0.06, 5), 0.02, "#2546c8", at=(-cx, y, z + 0.0), rot=(0, -25, 0))
    elif kind == "Scar":
        m.box((cx, y + 0.02, z + 0.005), (0.075, 0.32, 0.03), "#c0283a", rot=(0, 20, 30))
        for i in range(3):
            m.box((cx - 0.05 + i * 0.05, y - 0.06 + i * 0.06, z + 0.025), (0.14, 0.035, 0.02), "#5e1018", rot=(0, 20, -40))
    elif kind == "Freckles":
        dots = [(-0.11, 0.04), (-0.17, -0.05), (-0.08, -0.1), (-0.2, 0.1), (0.11, 0.04), (0.17, -0.05), (0.08, -0.1),
                (0.2, 0.1), (0, -0.01), (-0.14, -0.16), (0.14, -0.16)]
        for dx, dy in dots:
            m.box((dx * f.r / 0.31, y + 0.08 + dy, z + 0.01 - abs(dx) * 0.25), (0.058, 0.058, 0.03), "#a0521a",
                  rot=(0, dx * 120, 0))
    return m


TRAIT_CATEGORY = {}


def suspect(kind):
    """The model of one body kind, and for each trait the node paths (from the model's root
    object) that show it, in the normal look ("Body/...") and in the sketch look (the same paths:
    gen-content uses the model twice)."""
    f = Frame(KINDS[kind])
    torso, head, legs, arm = suspect_base(f, kind)
    traits = {}  # trait -> list of node paths in this model
    static = []  # trait nodes that do not move with the arms
    armL, armR = [], []

    def node(path_parent, name, mesh, trait, list_):
        list_.append(Node(name, mesh))
        traits.setdefault(trait, []).append(path_parent + "/" + name)

    for t, c in HAIR.items():
        node("Body/Traits", "Hair" + t.split()[0], hair_cap(f, c), t, static)
    # hair styles and facial hair: one child per hair colour, and a plain one for the sketch
    for group, fn in (("Hair style", hair_style), ("Facial hair", facial_hair)):
        for style in (("Ponytail", "Mohawk", "Curls") if group == "Hair style" else ("Moustache", "Beard", "Goatee")):
            name = style.replace(" ", "")
            kids = [Node(c.split()[0], fn(f, style, col)) for c, col in HAIR.items()]
            kids.append(Node("Plain", fn(f, style, HAIR_PLAIN)))
            static.append(Node(name, children=kids))
            traits.setdefault(style, []).append("Body/Traits/" + name)
            for c in HAIR:
                traits.setdefault(c, []).append("Body/Traits/%s/%s" % (name, c.split()[0]))
            traits.setdefault("@sketch " + style, []).append("Body/Traits/%s/Plain" % name)
    for h in ("Cap", "Beanie", "Top hat", "Beret"):
        node("Body/Traits", h.replace(" ", ""), hat(f, h), h, static)
    for g in ("Round glasses", "Sunglasses", "Monocle"):
        node("Body/Traits", g.replace(" ", ""), glasses(f, g), g, static)
    for t in ("Striped shirt", "Hoodie", "Suit jacket", "Tank top"):
        body, sleeve = top(f, t)
        node("Body/Traits", t.replace(" ", ""), body, t, static)
        if sleeve:
            node("Body/ArmL", sleeve.name, sleeve, t, armL)
            node("Body/ArmR", sleeve.name, sleeve, t, armR)
    for t in ("Jeans", "Shorts"):
        node("Body/Traits", t, trousers(f, t), t, static)
    for t in ("Sneakers", "Boots", "Sandals"):
        node("Body/Traits", t, shoes(f, t), t, static)
    for t in ("Scarf", "Tie", "Necklace", "Backpack"):
        node("Body/Traits", t, accessory(f, t), t, static)
    for t in ("Tattoo", "Scar", "Freckles"):
        node("Body/Traits", t, mark(f, t), t, static)

    sx, sy = f.shoulder
    body = Node("Body", children=[
        Node("Torso", torso), Node("Head", head), Node("Legs", legs),
        Node("ArmL", arm, position=(-sx, sy, 0), children=armL),
        Node("ArmR", arm, position=(sx, sy, 0), children=armR),
        Node("Traits", children=static),
    ])
    return toon_file([body]), traits, f


def suspect_heights():
    """Height of the top of the head of each kind (for framing the sketch)."""
    return {k: Frame(v).head[1] + Frame(v).r for k, v in KINDS.items()}


# ---------------------------------------------------------------------------- pickups

def magnifier():
    m = Mesh("Magnifier")
    m.torus((0, 0.15, 0), 0.3, 0.07, GOLD, segments=14, sides=5, rot=(90, 0, 0))
    m.extrude(circle(0.27, 14), 0.03, "#fff3c4", at=(0, 0.15, 0))
    m.box((0.28, -0.2, 0), (0.12, 0.42, 0.12), GOLD_DARK, rot=(0, 0, 40))
    m.box((0.39, -0.32, 0), (0.15, 0.24, 0.15), "#8a5a00", rot=(0, 0, 40))
    return m


def footprint():
    m = Mesh("Footprint")
    sole = [(0.13 * math.cos(a), 0.22 * math.sin(a) - 0.05) for a in [i * 2 * math.pi / 12 for i in range(12)]]
    m.extrude(sole, 0.1, GOLD, side_colour=GOLD_DARK)
    for i, (x, y, r) in enumerate(((-0.1, 0.3, 0.055), (-0.02, 0.34, 0.05), (0.06, 0.33, 0.045), (0.12, 0.29, 0.04),
                                   (0.16, 0.23, 0.035))):
        m.extrude(circle(r, 7), 0.1, GOLD, at=(x, y, 0), side_colour=GOLD_DARK)
    m.extrude(circle(0.1, 10, squash=1.2), 0.1, GOLD, at=(0.02, -0.3, 0), side_colour=GOLD_DARK)
    return m


def fingerprint():
    m = Mesh("Fingerprint")
    m.extrude(circle(0.36, 16, squash=1.25), 0.06, GOLD, side_colour=GOLD_DARK)
    for i, r in enumerate((0.1, 0.18, 0.26)):
        m.torus((0, -0.02 + i * 0.01, 0.035), r, 0.022, "#9a6a00", segments=14, sides=3, rot=(90, 0, 0), arc=300)
    return m


def halo():
    """A soft glow on the ground under a clue: bright at the centre, fading out (vertex alpha)."""
    m = Mesh("Halo")
    n = 16
    for i in range(n):
        a0, a1 = 2 * math.pi * i / n, 2 * math.pi * (i + 1) / n
        c = (0, 0, 0)
        p0 = (0.8 * math.cos(a0), 0, 0.8 * math.sin(a0))
        p1 = (0.8 * math.cos(a1), 0, 0.8 * math.sin(a1))
        m.oriented_tri(c, p0, p1, (0, 1, 0), [(1, 0.85, 0.4, 0.9), (1, 0.8, 0.3, 0.0), (1, 0.8, 0.3, 0.0)])
    return m


def spike_ball():
    """Red, spiky, with a dark outline (an inverted shell drawn in the mesh itself)."""
    m = Mesh("SpikeBall")
    m.sphere((0, 0, 0), 0.3, RED, rings=4, segments=8)
    dirs = []
    for r in range(1, 4):
        for s in range(6):
            th = math.pi * r / 4
            ph = 2 * math.pi * s / 6 + (r % 2) * math.pi / 6
            dirs.append((math.sin(th) * math.cos(ph), math.cos(th), math.sin(th) * math.sin(ph)))
    dirs += [(0, 1, 0), (0, -1, 0)]
    for d in dirs:
        base = (d[0] * 0.24, d[1] * 0.24, d[2] * 0.24)
        tip = (d[0] * 0.55, d[1] * 0.55, d[2] * 0.55)
        # a three-sided spike
        t = (-d[1], d[0], 0) if abs(d[2]) < 0.9 else (0, -d[2], d[1])
        l = math.sqrt(sum(v * v for v in t))
        t = (t[0] / l, t[1] / l, t[2] / l)
        b = (d[1] * t[2] - d[2] * t[1], d[2] * t[0] - d[0] * t[2], d[0] * t[1] - d[1] * t[0])
        pts = []
        for k in range(3):
            a = 2 * math.pi * k / 3
            pts.append(tuple(base[i] + 0.1 * (math.cos(a) * t[i] + math.sin(a) * b[i]) for i in range(3)))
        for k in range(3):
            p, q = pts[k], pts[(k + 1) % 3]
            mid = tuple((p[i] + q[i] + tip[i]) / 3 for i in range(3))
            m.oriented_tri(p, q, tip, mid, "#ff6b6b" if k == 0 else RED)
    for dx in (-0.1, 0.1):  # angry eyes
        m.box((dx, 0.06, 0.29), (0.08, 0.05, 0.03), INK, rot=(0, 0, 25 if dx < 0 else -25))
    m.extend(Mesh("SpikeOutline").extend(m, scale=(1.12, 1.12, 1.12)).recolour("#1f0508").inside_out())
    return m


def cracked_bomb():
    m = Mesh("Bomb")
    m.sphere((0, 0, 0), 0.34, "#e03131", rings=5, segments=10)
    m.prism((0, 0.36, 0), 0.1, 0.1, 6, "#3b0a0f")
    m.box((0.05, 0.47, 0), (0.03, 0.14, 0.03), "#5a3a1a", rot=(0, 0, -20))
    for i in range(4):
        m.box((-0.1 + i * 0.06, 0.1 - i * 0.08, 0.33), (0.03, 0.12, 0.02), "#3b0a0f", rot=(0, 0, 35 * (1 if i % 2 else -1)))
    for dx in (-0.11, 0.11):
        m.box((dx, 0.04, 0.32), (0.09, 0.05, 0.03), INK, rot=(0, 0, 25 if dx < 0 else -25))
    m.extend(Mesh("BombOutline").extend(m, scale=(1.1, 1.1, 1.1)).recolour("#1f0508").inside_out())
    return m


def pickups():
    meshes = [magnifier(), footprint(), fingerprint(), spike_ball(), cracked_bomb()]
    roots = [Node(m.name, m) for m in meshes]
    h = halo()
    roots.append(Node("Halo", h, materials=["Halo"]))
    return roots, [TOON, HALO]


# ---------------------------------------------------------------------------- gates and the line-up

def arch(colour, dark, width=2.3, height=2.6):
    m = Mesh("Arch")
    post = 0.22
    for s in (-1, 1):
        m.box((s * (width / 2 - post / 2), height / 2, 0), (post, height, post), colour)
        m.box((s * (width / 2 - post / 2), 0.08, 0), (post + 0.1, 0.16, post + 0.1), dark)
    m.box((0, height - 0.12, 0), (width, 0.3, post + 0.04), colour)
    m.box((0, height - 0.3, 0), (width - post * 2, 0.06, post - 0.02), dark)
    return m


def handcuffs():
    m = Mesh("Handcuffs")
    steel = "#3c4454"
    for s in (-1, 1):
        m.torus((s * 0.3, 0, 0), 0.2, 0.06, steel, segments=12, sides=4, rot=(90, 0, 0))
        m.box((s * 0.3, 0.2, 0), (0.12, 0.1, 0.1), shade(steel, 0.8))
    for i in range(3):
        m.torus((-0.08 + i * 0.08, 0.2, 0), 0.045, 0.018, shade(steel, 0.85), segments=6, sides=3,
                rot=(90, 0, 0) if i % 2 == 0 else (0, 0, 90))
    return m


def badge_sign(colour):
    m = Mesh("ArrestSign")
    m.extrude(circle(0.55, 16), 0.12, colour, side_colour=shade(colour, 0.7))
    m.extrude(circle(0.47, 16), 0.13, WHITE)
    m.extend(handcuffs(), at=(0, -0.02, -0.09))
    return m


def release_sign():
    m = Mesh("ReleaseSign")
    m.extrude(circle(0.55, 16), 0.12, "#8d99ae", side_colour="#5c677d")
    m.extrude(circle(0.47, 16), 0.13, WHITE)
    # an open door with an arrow walking out of it
    m.box((-0.12, -0.02, -0.08), (0.3, 0.52, 0.03), "#5c677d")
    m.box((-0.12, -0.02, -0.095), (0.22, 0.44, 0.02), "#cfd5dd")
    door = [(0, 0.22), (0.16, 0.3), (0.16, -0.3), (0, -0.24)]
    m.extrude(door, 0.04, "#7d8597", at=(-0.02, -0.02, -0.1))
    arrow = [(-0.05, 0.06), (0.14, 0.06), (0.14, 0.16), (0.33, 0.0), (0.14, -0.16), (0.14, -0.06), (-0.05, -0.06)]
    m.extrude(arrow, 0.05, NAVY, at=(0.05, -0.04, -0.12))
    return m


def pad(colour, arrow_colour, width=2.3, length=1.6, chevrons=True):
    m = Mesh("Pad")
    m.box((0, 0.015, 0), (width, 0.03, length), colour)
    if chevrons:
        for i in range(2):
            z = -0.3 + i * 0.55
            for s in (-1, 1):
                m.box((s * 0.3, 0.035, z), (0.7, 0.02, 0.16), arrow_colour, rot=(0, s * 35, 0))
    return m


def gates():
    ag = arch(GREEN, GREEN_DARK)
    ag.extend(badge_sign(GREEN), at=(0, 3.05, 0), scale=(0.8, 0.8, 0.8))
    rg = arch(GREY_GATE, "#9aa5b1")
    rg.extend(release_sign(), at=(0, 3.05, 0), scale=(0.8, 0.8, 0.8))
    ag.name, rg.name = "ArrestGate", "ReleaseGate"
    apad = pad(GREEN, WHITE)
    apad.name = "ArrestPad"
    rpad = pad(GREY_GATE, "#9aa5b1")
    rpad.name = "ReleasePad"
    podium = Mesh("Podium")
    podium.prism((0, 0.1, 0), 0.75, 0.2, 14, "#f8f9fa", cap_colour="#ffffff")
    podium.prism((0, 0.21, 0), 0.62, 0.02, 14, "#ffd166")
    plate = Mesh("NumberPlate")
    plate.box((0, 0, 0), (0.7, 0.32, 0.05), NAVY)
    roots = [Node(m.name, m) for m in (ag, rg, apad, rpad, podium, plate)]
    return roots, [TOON]


# ---------------------------------------------------------------------------- props

def tree(kind):
    m = Mesh("Tree%d" % kind)
    m.prism((0, 0.6, 0), 0.14, 1.2, 6, "#8b5a2b")
    if kind == 0:
        m.sphere((0, 1.8, 0), 0.95, "#5cb85c", rings=4, segments=7)
        m.sphere((0.45, 1.5, 0.3), 0.55, "#4caf50", rings=3, segments=6)
    elif kind == 1:
        for i, (y, r) in enumerate(((1.3, 1.0), (2.0, 0.78), (2.6, 0.5))):
            m.prism((0, y, 0), r, 0.9, 7, ("#3d9b5a", "#48ad66", "#56bf73")[i], top_radius=0.0)
    else:
        m.sphere((0, 1.9, 0), 0.8, "#8fd16a", rings=4, segments=7, scale=(1, 1.25, 1))
    return m


def bush():
    m = Mesh("Bush")
    for x, y, r in ((-0.35, 0.35, 0.42), (0.3, 0.32, 0.38), (0, 0.5, 0.45)):
        m.sphere((x, y, 0), r, "#4caf50", rings=3, segments=7)
    return m


def building(kind, floors, colour):
    m = Mesh("Building%d" % kind)
    w, d = (4.0, 4.0) if kind % 2 == 0 else (3.4, 4.6)
    h = floors * 1.6 + 0.4
    m.box((0, h / 2, 0), (w, h, d), colour)
    m.box((0, h + 0.1, 0), (w + 0.3, 0.2, d + 0.3), shade(colour, 0.75))
    for f in range(floors):
        for i in range(3):
            x = -w / 2 + w * (i + 0.5) / 3
            y = 1.0 + f * 1.6
            for z, face in ((d / 2 + 0.01, 1), (-d / 2 - 0.01, -1)):
                m.box((x, y, z), (w / 3 * 0.5, 0.8, 0.04), "#bde0fe" if (f + i) % 3 else "#fff3b0")
            for xx, face in ((w / 2 + 0.01, 1), (-w / 2 - 0.01, -1)):
                m.box((xx, y, -d / 2 + d * (i + 0.5) / 3), (0.04, 0.8, d / 3 * 0.5), "#bde0fe")
    m.box((0, 0.6, d / 2 + 0.02), (0.9, 1.2, 0.05), shade(colour, 0.6))  # door
    return m


def house(colour, roof):
    m = Mesh("House")
    m.box((0, 1.1, 0), (3.2, 2.2, 3.0), colour)
    # a gable roof
    for s in (-1, 1):
        m.box((s * 0.85, 2.75, 0), (1.95, 0.18, 3.3), roof, rot=(0, 0, s * -35))
    m.box((0, 2.9, 0), (0.3, 0.3, 3.3), shade(roof, 0.8))
    for x in (-0.8, 0.8):
        m.box((x, 1.3, 1.52), (0.6, 0.6, 0.04), "#bde0fe")
    m.box((0, 0.55, 1.52), (0.6, 1.1, 0.05), "#7f5539")
    return m


def lamp():
    m = Mesh("Lamp")
    m.prism((0, 1.6, 0), 0.06, 3.2, 6, "#495057")
    m.box((0.3, 3.2, 0), (0.7, 0.08, 0.12), "#495057")
    m.box((0.6, 3.1, 0), (0.3, 0.12, 0.25), "#fff3b0")
    return m


def bench():
    m = Mesh("Bench")
    m.box((0, 0.45, 0), (1.6, 0.08, 0.45), "#c68642")
    m.box((0, 0.75, -0.2), (1.6, 0.3, 0.06), "#c68642")
    for x in (-0.7, 0.7):
        m.box((x, 0.22, 0), (0.08, 0.44, 0.4), "#495057")
    return m


def fence():
    m = Mesh("Fence")
    for i in range(5):
        m.box((-1.6 + i * 0.8, 0.45, 0), (0.12, 0.9, 0.08), WHITE, taper=0.6)
    for y in (0.3, 0.65):
        m.box((0, y, 0), (3.4, 0.1, 0.06), WHITE)
    return m


def hydrant():
    m = Mesh("Hydrant")
    m.prism((0, 0.35, 0), 0.16, 0.7, 8, "#e63946")
    m.sphere((0, 0.72, 0), 0.16, "#e63946", rings=3, segments=8)
    m.prism((0, 0.45, 0), 0.08, 0.5, 6, "#c1121f", rot=(0, 0, 90))
    return m


def chevron_sign(right):
    """A board of arrows at the outside of a turn, facing the runner (its front towards -z), the
    arrows pointing the way the road goes."""
    m = Mesh("TurnSign" + ("R" if right else "L"))
    m.box((0, 1.9, 0), (3.0, 1.1, 0.14), "#ffd60a")
    m.box((0, 1.9, 0.08), (3.1, 1.2, 0.04), "#14141a")
    k = 1 if right else -1
    for i in range(3):
        x = -0.95 + i * 0.95
        arrow = [(k * -0.28, 0.4), (k * 0.05, 0.4), (k * 0.38, 0.0), (k * 0.05, -0.4), (k * -0.28, -0.4), (k * 0.05, 0.0)]
        m.extrude(arrow, 0.04, "#14141a", at=(x, 1.9, -0.08))
    for x in (-1.25, 1.25):
        m.box((x, 0.7, 0.05), (0.14, 1.4, 0.14), "#495057")
    return m


def barrier():
    m = Mesh("Barrier")
    for s in (-1, 1):
        m.box((s * 3.6, 0.6, 0), (0.3, 1.2, 0.3), "#495057")
    for i in range(10):
        m.box((-3.2 + i * 0.71, 0.95, 0), (0.71, 0.28, 0.14), RED if i % 2 == 0 else WHITE)
    return m


def walker_mesh():
    """A passer-by: a small round figure in a bright coat."""
    m = Mesh("Walker")
    m.box((0, 0.45, 0), (0.4, 0.9, 0.3), "#6c757d")
    m.box((0, 1.15, 0), (0.6, 0.6, 0.4), "#ff9f1c", taper=0.9)
    m.sphere((0, 1.7, 0), 0.26, "#e0ac69", rings=4, segments=8)
    m.sphere((0, 1.82, -0.03), 0.25, "#5a3825", rings=3, segments=8, scale=(1, 0.7, 1))
    for x in (-0.09, 0.09):
        m.box((x, 1.72, 0.24), (0.05, 0.07, 0.02), INK)
    return m


def cart_mesh():
    m = Mesh("Cart")
    m.box((0, 0.75, 0), (1.1, 0.7, 1.8), "#e63946")
    m.box((0, 1.12, 0), (1.15, 0.06, 1.85), WHITE)
    m.box((0, 1.9, 0), (1.3, 0.08, 2.0), "#ffd166")
    for x, z in ((-0.45, -0.8), (0.45, -0.8), (-0.45, 0.8), (0.45, 0.8)):
        m.box((x, 1.5, z), (0.05, 0.8, 0.05), "#adb5bd")
    for x, z in ((-0.55, -0.6), (0.55, -0.6), (-0.55, 0.6), (0.55, 0.6)):
        m.prism((x, 0.2, z), 0.2, 0.1, 8, INK, rot=(0, 0, 90))
    return m


def billboard():
    m = Mesh("Billboard")
    m.box((0, 2.3, 0), (1.9, 1.1, 0.1), "#ffd166")
    m.box((0, 2.3, -0.06), (1.6, 0.8, 0.02), WHITE)
    m.extrude(star(0.3, 0.13, 5), 0.02, "#2d6cdf", at=(-0.4, 2.3, -0.08))
    m.box((0.35, 2.4, -0.08), (0.6, 0.1, 0.02), NAVY)
    m.box((0.35, 2.2, -0.08), (0.5, 0.1, 0.02), NAVY)
    for x in (-0.7, 0.7):
        m.box((x, 0.9, 0.0), (0.1, 1.8, 0.1), "#495057")
    return m


def spinner_mesh():
    m = Mesh("Spinner")
    m.prism((0, 0.5, 0), 0.15, 1.0, 8, "#495057")
    for i in range(6):
        m.box((-1.25 + i * 0.5 + 0.25, 1.05, 0), (0.5, 0.3, 0.3), RED if i % 2 == 0 else WHITE)
    return m


def cage():
    m = Mesh("Cage")
    r, h = 0.95, 2.6
    n = 12
    for i in range(n):
        a = 2 * math.pi * i / n
        m.box((r * math.cos(a), h / 2, r * math.sin(a)), (0.07, h, 0.07), "#3c4454")
    m.prism((0, h + 0.06, 0), r + 0.12, 0.14, n, "#ffd166")
    m.prism((0, 0.05, 0), r + 0.1, 0.1, n, "#ffd166")
    m.prism((0, h * 0.55, 0), r + 0.03, 0.06, n, "#3c4454")
    m.prism((0, h + 0.25, 0), 0.12, 0.28, 6, "#3c4454")
    return m


def start_arch():
    m = Mesh("LineupArch")
    w, h = 7.6, 6.6
    for s in (-1, 1):
        m.box((s * w / 2, h / 2, 0), (0.35, h, 0.35), NAVY)
    m.box((0, h, 0), (w + 0.4, 0.7, 0.4), NAVY)
    for i in range(14):  # a police band of checks
        x = -w / 2 + (i + 0.5) * w / 14
        m.box((x, h + 0.15, 0.21), (w / 14, 0.2, 0.02), WHITE if i % 2 == 0 else BLUE_COAT)
        m.box((x, h - 0.15, 0.21), (w / 14, 0.2, 0.02), BLUE_COAT if i % 2 == 0 else WHITE)
    m.extrude(star(0.35, 0.16, 5), 0.06, GOLD, at=(0, h + 0.75, 0), side_colour=GOLD_DARK)
    return m


def props():
    meshes = [tree(0), tree(1), tree(2), bush(), building(0, 3, "#f4a261"), building(1, 4, "#90be6d"),
              building(2, 2, "#e76f51"), building(3, 5, "#8ecae6"), house("#ffe8d6", "#d62828"), lamp(), bench(),
              fence(), hydrant(), chevron_sign(True), chevron_sign(False), cage(), start_arch(), barrier(),
              walker_mesh(), cart_mesh(), billboard(), spinner_mesh()]
    h = meshes[8]
    h2 = Mesh("House2").extend(house("#caf0f8", "#1d3557"))
    meshes.append(h2)
    h.name = "House1"
    return [Node(m.name, m) for m in meshes], [TOON]


def ground():
    """A wide plain of grass that follows the camera, so the world has ground to the horizon."""
    m = Mesh("Ground")
    # in cells, so that the fog (worked out at the corners) fades it evenly towards the horizon
    n, size = 24, 600.0
    step = size / n
    for i in range(n):
        for j in range(n):
            x0, z0 = -size / 2 + i * step, -size / 2 + j * step
            m.quad((x0, -0.05, z0), (x0, -0.05, z0 + step), (x0 + step, -0.05, z0 + step), (x0 + step, -0.05, z0), "#7bd389")
    return [Node("Ground", m)], [TOON]


# ---------------------------------------------------------------------------- section floors

TRACK = "#ece6dc"
KERB = ("#ffffff", "#f25c54")
PAVEMENT = "#cfc7ba"


def strip(m, frames, lo, hi, y, colour_at, cell=None, top=True, skirt=None):
    """Quads between sideways offsets lo..hi along the route frames; colour_at(s) colours each
    stretch (split every `cell` of arc length when given); `skirt` adds the inner side face down
    to y = 0 (kerbs)."""
    pts = []
    for (x, z), (sx, sz), s in frames:
        pts.append((x, z, sx, sz, s))
    # resample so stripes have their own quads
    if cell:
        res = []
        total = pts[-1][4]
        n = max(1, int(total / cell))
        j = 0
        for k in range(n + 1):
            s = total * k / n
            while j < len(pts) - 2 and pts[j + 1][4] < s:
                j += 1
            a, b = pts[j], pts[j + 1]
            t = 0 if b[4] == a[4] else (s - a[4]) / (b[4] - a[4])
            sx, sz = a[2] + (b[2] - a[2]) * t, a[3] + (b[3] - a[3]) * t
            l = math.hypot(sx, sz) or 1
            res.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, sx / l, sz / l, s))
        pts = res
    for i in range(len(pts) - 1):
        a, b = pts[i], pts[i + 1]
        col = colour_at((a[4] + b[4]) / 2, i)

        def P(p, off, yy):
            return (p[0] + p[2] * off, yy, p[1] + p[3] * off)
        a0, a1, b0, b1 = P(a, lo, y), P(a, hi, y), P(b, lo, y), P(b, hi, y)
        if top:
            m.oriented_tri(a0, a1, b1, (0, 1, 0), col)
            m.oriented_tri(a0, b1, b0, (0, 1, 0), col)
        if skirt is not None:
            edge = lo if skirt == "lo" else hi
            k = -1 if skirt == "lo" else 1  # the side face looks towards the track
            c0, c1, d0, d1 = P(a, edge, y), P(a, edge, 0.0), P(b, edge, y), P(b, edge, 0.0)
            out = (a[2] * k, 0, a[3] * k)
            shadecol = shade(col, 0.85)
            m.oriented_tri(c0, c1, d1, out, shadecol)
            m.oriented_tri(c0, d1, d0, out, shadecol)


def section_floor(name, frames, theme, final=False, start=False):
    m = Mesh(name)
    half = 3.3
    strip(m, frames, -half, half, 0.0, lambda s, i: TRACK)
    # centre dashes
    strip(m, frames, -0.08, 0.08, 0.004, lambda s, i: "#d8cfc2" if i % 2 == 0 else TRACK, cell=1.5)
    for lo, hi, sk in ((-half - 0.45, -half, "hi"), (half, half + 0.45, "lo")):
        strip(m, frames, lo, hi, 0.07, lambda s, i: KERB[i % 2], cell=1.2, skirt=sk)
    if theme == "city" or final:
        w = 9.0 if final else 4.0
        for lo, hi in ((-half - 0.45 - w, -half - 0.45), (half + 0.45, half + 0.45 + w)):
            strip(m, frames, lo, hi, 0.02, lambda s, i: PAVEMENT if i % 2 == 0 else shade(PAVEMENT, 0.95), cell=2.0)
    if start:
        # a chequered start line
        for row in range(2):
            for k in range(8):
                x = -half + (k + 0.5) * (2 * half / 8)
                col = INK if (k + row) % 2 == 0 else WHITE
                m.box((x, 0.006, 3.0 + row * 0.4), (2 * half / 8, 0.01, 0.4), col)
    return m
