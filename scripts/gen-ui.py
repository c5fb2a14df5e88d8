#!/usr/bin/env python3
"""Interface content: the basic pictures (a rounded card to slice, a pill button, a circle, a
ring for radial gauges, a soft shadow, simple white icons to tint), their sprite atlas, and the
fonts copied from Debian packages with their licences.

    scripts/gen-ui.py           # writes content/ui/ and content/fonts/
    scripts/gen-ui.py --check   # exit 1 when the committed files differ

Pictures are drawn from signed distances (negative inside a shape), antialiased over one pixel,
white unless a picture needs its own colours, so images tint them.
"""
import importlib.util
import json
import math
import os
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
written = {}

# Debian packages the shipped fonts come from (SIL Open Font License 1.1, and the Bitstream Vera
# licence of DejaVu); the package's copyright file is shipped beside each font.
FONTS = [
    # asset name, file in content/fonts, source, package
    ("title", "LeagueSpartan-Bold.otf", "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf",
     "fonts-league-spartan"),
    ("label", "Quicksand-Bold.ttf", "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf", "fonts-quicksand"),
    ("mono", "DejaVuSansMono.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "fonts-dejavu-core"),
]


def out_json(path, data):
    written[path] = (json.dumps(data, indent=1, ensure_ascii=False) + "\n").encode("utf-8")


def png(path, w, h, pixel):
    """An RGBA picture: pixel(x, y) gives (r, g, b, a) floats in 0-1 at the pixel's centre."""
    def byte(v):
        return max(0, min(255, int(round(v * 255))))
    rows = []
    for y in range(h):
        row = bytearray(b"\0")
        for x in range(w):
            r, g, b, a = pixel(x + 0.5, y + 0.5)
            row += bytes((byte(r), byte(g), byte(b), byte(a)))
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    written[path] = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
                     chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------- distances

def cover(d):
    """Coverage of a pixel whose centre is d pixels outside an edge."""
    return max(0.0, min(1.0, 0.5 - d))


def rounded_box(x, y, cx, cy, hw, hh, r):
    qx, qy = abs(x - cx) - (hw - r), abs(y - cy) - (hh - r)
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def segment(x, y, ax, ay, bx, by, r):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * t, py - dy * t) - r


def union(*ds):
    return min(ds)


def subtract(a, b):
    return max(a, -b)


def white(d):
    return (1.0, 1.0, 1.0, cover(d))


# ---------------------------------------------------------------- pictures

def card():
    # 24 px corners at the 1080 reference; 28 px borders slice it
    return 80, 80, lambda x, y: white(rounded_box(x, y, 40, 40, 40, 40, 24)), [28, 28, 28, 28]


def shadow():
    # a soft dark halo to put under a card, sliced like it (blur of about 24 px)
    def px(x, y):
        d = rounded_box(x, y, 64, 64, 40, 40, 24)
        a = 0.35 * (1.0 - max(0.0, min(1.0, (d + 8) / 32.0))) ** 2
        return (0.12, 0.16, 0.27, a)
    return 128, 128, px, [60, 60, 60, 60]


def pill():
    # a fully rounded button: white, its bottom edge a shade darker so a tint keeps a lip
    def px(x, y):
        d = rounded_box(x, y, 64, 64, 64, 64, 64)
        lip = d > -12 and y > 64
        v = 0.85 if lip else 1.0
        return (v, v, v, cover(d))
    return 128, 128, px, [63, 63, 63, 63]


def round_rect_outline():
    # a rounded frame, for outlined buttons and fields
    return 80, 80, lambda x, y: white(abs(rounded_box(x, y, 40, 40, 38, 38, 22)) - 2.5), [28, 28, 28, 28]


def disc():
    return 128, 128, lambda x, y: white(circle(x, y, 64, 64, 62)), [0, 0, 0, 0]


def ring():
    return 256, 256, lambda x, y: white(abs(circle(x, y, 128, 128, 112)) - 14), [0, 0, 0, 0]


def glow():
    def px(x, y):
        d = math.hypot(x - 64, y - 64) / 64.0
        return (1.0, 1.0, 1.0, max(0.0, 1.0 - d) ** 2)
    return 128, 128, px, [0, 0, 0, 0]


def gear():
    def px(x, y):
        cx = cy = 64
        a = math.atan2(y - cy, x - cx)
        teeth = 0.5 + 0.5 * math.cos(8 * a)
        outer = math.hypot(x - cx, y - cy) - (44 + 12 * min(1.0, max(0.0, (teeth - 0.35) * 3)))
        return white(subtract(outer, circle(x, y, cx, cy, 18)))
    return 128, 128, px, [0, 0, 0, 0]


def coin():
    gold, dark, light = (1.0, 0.79, 0.24), (0.85, 0.6, 0.1), (1.0, 0.9, 0.55)

    def px(x, y):
        d = circle(x, y, 64, 64, 58)
        a = cover(d)
        rim = circle(x, y, 64, 64, 46)
        c = gold if rim < 0 else dark
        # a highlight and an embossed stroke in the middle
        if rim < 0 and segment(x, y, 64, 40, 64, 88, 7) < 0:
            c = light
        return (c[0], c[1], c[2], a)
    return 128, 128, px, [0, 0, 0, 0]


def pause():
    return 128, 128, lambda x, y: white(union(rounded_box(x, y, 44, 64, 13, 42, 6), rounded_box(x, y, 84, 64, 13, 42, 6))), [0, 0, 0, 0]


def close():
    return 128, 128, lambda x, y: white(union(segment(x, y, 30, 30, 98, 98, 10), segment(x, y, 98, 30, 30, 98, 10))), [0, 0, 0, 0]


def check():
    return 128, 128, lambda x, y: white(union(segment(x, y, 26, 66, 52, 92, 11), segment(x, y, 52, 92, 102, 36, 11))), [0, 0, 0, 0]


def play():
    def px(x, y):
        # a rounded triangle pointing right
        d = max(-(x - 38), (x - 38) * 0.5 + abs(y - 64) - 32)
        return white(d - 4)
    return 128, 128, px, [0, 0, 0, 0]


def sound():
    def px(x, y):
        body = union(rounded_box(x, y, 34, 64, 12, 16, 3), max(abs(y - 64) - (x - 34) * 0.9 - 16, x - 62, 34 - x))
        waves = union(abs(circle(x, y, 56, 64, 30)) - 6, abs(circle(x, y, 56, 64, 50)) - 6)
        waves = max(waves, -(x - 72), abs(y - 64) - (x - 56))
        return white(union(body, waves))
    return 128, 128, px, [0, 0, 0, 0]


def vibration():
    def px(x, y):
        phone = abs(rounded_box(x, y, 64, 64, 24, 40, 8)) - 5
        screen_dot = circle(x, y, 64, 92, 4)
        sides = union(segment(x, y, 24, 44, 24, 84, 4), segment(x, y, 104, 44, 104, 84, 4),
                      segment(x, y, 12, 54, 12, 74, 4), segment(x, y, 116, 54, 116, 74, 4))
        return white(union(phone, screen_dot, sides))
    return 128, 128, px, [0, 0, 0, 0]


PICTURES = [("card", card), ("shadow", shadow), ("pill", pill), ("frame", round_rect_outline), ("circle", disc),
            ("ring", ring), ("glow", glow)]
ICONS = [("gear", gear), ("coin", coin), ("pause", pause), ("close", close), ("check", check), ("play", play),
         ("sound", sound), ("vibration", vibration)]


# ---------------------------------------------------------------- demo scene

NAVY = [0.122, 0.165, 0.267, 1]
ORANGE = [1.0, 0.541, 0.0, 1]
GOLD = [1.0, 0.788, 0.235, 1]
WHITE = [1, 1, 1, 1]
FONT_TITLE = {"asset": "fonts/title.json"}
FONT_LABEL = {"asset": "fonts/label.json"}


def ui(name, anchor_min=(0.5, 0.5), anchor_max=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5),
       components=None, children=None, active=None):
    o = {"name": name, "components": [{"type": "RectTransform", "anchorMin": list(anchor_min),
                                        "anchorMax": list(anchor_max), "pivot": list(pivot),
                                        "anchoredPosition": list(pos), "sizeDelta": list(size)}] + (components or [])}
    if children:
        o["children"] = children
    if active is not None:
        o["active"] = active
    return o


def fill(name, **kw):
    return ui(name, (0, 0), (1, 1), (0, 0), (0, 0), **kw)


def image(sprite=None, color=WHITE, **fields):
    c = {"type": "Image", "color": color}
    if sprite:
        c["sprite"] = "ui/ui.json#" + sprite
    c.update(fields)
    return c


def text(value, size, font=FONT_LABEL, color=NAVY, align="MiddleCenter", kind="Text", **fields):
    c = {"type": kind, "font": font, "text": value, "fontSize": size, "color": color, "alignment": align,
         "raycastTarget": False}
    c.update(fields)
    return c


def call(target, component, method, **extra):
    c = {"target": {"ref": target}, "component": component, "method": method}
    c.update(extra)
    return c


def toggle_row(name, icon, label, y, path):
    return ui(name, pos=(0, y), size=(780, 120), children=[
        ui("Icon", (0, 0.5), (0, 0.5), (60, 0), (88, 88), components=[image("gear" if icon is None else icon, NAVY,
                                                                             raycastTarget=False)]),
        ui("Label", (0, 0.5), (0, 0.5), (130, 0), (400, 100), (0, 0.5), components=[text(label, 52, align="MiddleLeft")]),
        ui("Switch", (1, 0.5), (1, 0.5), (-20, 0), (100, 100), (1, 0.5),
           components=[image("frame", NAVY, imageType="Sliced"),
                       {"type": "Toggle", "isOn": True, "graphic": {"ref": path + "/Switch/Check"}}],
           children=[ui("Check", size=(84, 84), components=[image("check", ORANGE, raycastTarget=False)])]),
    ])


def demo_scene():
    rows = [ui("Row%d" % i, size=(0, 110), components=[
        image("card", [0.93, 0.95, 0.97, 1], imageType="Sliced"), {"type": "Button"},
        {"type": "LayoutElement", "preferredHeight": 110}],
        children=[ui("Label", (0, 0), (1, 1), (30, 0), (-60, 0), (0.5, 0.5),
                     components=[text("SECTION %d" % (i + 1), 44, align="MiddleLeft")])]) for i in range(20)]
    safe = fill("Safe", components=[{"type": "SafeAreaFitter"}], children=[
        ui("TopBar", (0, 1), (1, 1), (0, -24), (-48, 140), (0.5, 1), children=[
            ui("Coins", (0, 0.5), (0, 0.5), (0, 0), (330, 110), (0, 0.5),
               components=[image("pill", [0.122, 0.165, 0.267, 0.85], imageType="Sliced")],
               children=[ui("Coin", (0, 0.5), (0, 0.5), (12, 0), (86, 86), (0, 0.5), components=[image("coin")]),
                         ui("Amount", (0, 0), (1, 1), (50, 0), (-120, 0), components=[
                             text("1,234", 64, FONT_TITLE, WHITE)])]),
            ui("Settings", (1, 0.5), (1, 0.5), (0, 0), (120, 120), (1, 0.5),
               components=[image("circle", [0.122, 0.165, 0.267, 0.85]), {"type": "Button"}],
               children=[ui("Gear", size=(76, 76), components=[image("gear", WHITE, raycastTarget=False)])]),
        ]),
        ui("Title", (0, 1), (0, 1), (40, -190), (720, 150), (0, 1), components=[
            text("CULPRIT DASH", 104, FONT_TITLE, WHITE, align="MiddleLeft", outlineColor=NAVY, outlineWidth=6)]),
        ui("Sketch", (1, 1), (1, 1), (-40, -190), (230, 230), (1, 1),
           components=[image("card")],
           children=[ui("Picture", (0, 0), (1, 1), (0, 0), (-24, -24),
                        components=[{"type": "RawImage", "texture": {"asset": "ui/sketch_target.json"}}])]),
        ui("Card", pos=(0, 110), size=(900, 760), children=[
            fill("Shadow", components=[image("shadow", WHITE, imageType="Sliced", raycastTarget=False)]),
            fill("Face", components=[image("card", WHITE, imageType="Sliced")]),
            ui("Heading", (0, 1), (1, 1), (0, -30), (-80, 90), (0.5, 1), components=[text("SETTINGS", 64, FONT_TITLE)]),
            toggle_row("Sound", "sound", "Sound", 200, "UI/Safe/Card/Sound"),
            toggle_row("Vibration", "vibration", "Vibration", 70, "UI/Safe/Card/Vibration"),
            ui("Password", pos=(0, -60), size=(780, 110), components=[
                image("frame", NAVY, imageType="Sliced"),
                {"type": "InputField", "textComponent": {"ref": "UI/Safe/Card/Password/Text"},
                 "placeholder": {"ref": "UI/Safe/Card/Password/Hint"}, "contentType": "Password",
                 "characterLimit": 12}],
               children=[ui("Text", (0, 0), (1, 1), (0, 0), (-60, 0), components=[text("", 52, align="MiddleLeft")]),
                         ui("Hint", (0, 0), (1, 1), (0, 0), (-60, 0), components=[
                             text("Password", 48, color=[0.122, 0.165, 0.267, 0.45], align="MiddleLeft")])]),
            ui("Rich", pos=(0, -170), size=(780, 90), components=[
                text("Find the <b>culprit</b>: <color=#FF8A00>3</color> clues <size=70%>left</size>", 48,
                     kind="RichText")]),
            ui("Ring", (0, 0), (0, 0), (130, 110), (150, 150), components=[
                image("ring", [0.85, 0.87, 0.89, 1], raycastTarget=False)],
               children=[fill("Fill", components=[image("ring", GOLD, imageType="Filled", fillMethod="Radial360",
                                                        fillOrigin=2, fillAmount=0.7, raycastTarget=False)]),
                         fill("Count", components=[text("5", 64, FONT_TITLE)])]),
            ui("Bar", (0, 0), (1, 0), (100, 110), (-360, 44), components=[
                image("pill", [0.85, 0.87, 0.89, 1], imageType="Sliced", raycastTarget=False)],
               children=[ui("Fill", (0, 0), (0.7, 1), (0, 0), (0, 0), components=[
                   image("pill", GOLD, imageType="Sliced", raycastTarget=False)])]),
        ]),
        ui("List", pos=(0, -520), size=(900, 400), components=[
            image("card", [1, 1, 1, 0.9], imageType="Sliced"), {"type": "RectMask"},
            {"type": "ScrollRect", "content": {"ref": "UI/Safe/List/Content"}, "horizontal": False}],
           children=[ui("Content", (0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1), components=[
               {"type": "VerticalLayoutGroup", "padding": {"left": 20, "right": 20, "top": 20, "bottom": 20},
                "spacing": 14, "childForceExpandHeight": False},
               {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}], children=rows)]),
        ui("Play", (0.5, 0), (0.5, 0), (0, 110), (620, 150), components=[
            image("pill", ORANGE, imageType="Sliced"), {"type": "Button"},
            {"type": "Animator", "updateMode": "UnscaledTime", "states": [{"name": "Breathe", "clip": {
                "length": 2.4, "loop": True, "channels": [
                    {"path": "", "property": "localScale.x", "curve": [[0, 1], [1.2, 1.05], [2.4, 1]]},
                    {"path": "", "property": "localScale.y", "curve": [[0, 1], [1.2, 1.05], [2.4, 1]]}]}}]}],
           children=[fill("Label", components=[text("TAP TO PLAY", 64, FONT_TITLE, WHITE)])]),
    ])
    canvas = {"name": "UI", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 0}, {"type": "CanvasScaler"}],
        "children": [safe]}
    world = [
        {"name": "Camera", "position": [0, 4, -9], "rotation": [20, 0, 0],
         "components": [{"type": "Camera", "isMain": True, "backgroundColor": [0.49, 0.78, 1.0, 1]}]},
        {"name": "Ground", "scale": [30, 1, 60], "position": [0, -0.5, 20],
         "components": [{"type": "MeshRenderer", "shape": 0, "color": [0.48, 0.83, 0.54, 1]}]},
        {"name": "Track", "scale": [4, 1.02, 60], "position": [0, -0.49, 20],
         "components": [{"type": "MeshRenderer", "shape": 0, "color": [0.93, 0.9, 0.86, 1]}]},
        # the sketch's subject, far from the main camera, drawn by its own camera into a texture
        {"name": "Suspect", "position": [500, 1, 0],
         "components": [{"type": "MeshRenderer", "shape": 2, "color": [0.18, 0.42, 0.87, 1], "size": [1, 2, 1]}],
         "children": [{"name": "Hat", "position": [0, 1.2, 0], "components": [
             {"type": "MeshRenderer", "shape": 4, "color": [0.12, 0.16, 0.27, 1], "size": [1.2, 0.3, 1.2]}]}]},
        {"name": "SketchCamera", "position": [500, 1.3, -4], "components": [
            {"type": "Camera", "fieldOfView": 40, "targetTexture": {"asset": "ui/sketch_target.json"},
             "backgroundColor": [1, 1, 1, 0]}]},
        canvas,
    ]
    return {"objects": world}


def main():
    sprites = []
    for name, make in PICTURES:
        w, h, px, border = make()
        png("ui/%s.png" % name, w, h, px)
        sprites.append({"name": name, "file": "ui/%s.png" % name, "border": border})
    for name, make in ICONS:
        w, h, px, _ = make()
        png("ui/icons/%s.png" % name, w, h, px)
    out_json("ui/ui.json", {"type": "SpriteAtlas", "folders": ["ui/icons"], "sprites": sprites})
    out_json("icons/icons.json", {"type": "SpriteAtlas", "folders": ["icons"]})
    out_json("ui/sketch_target.json", {"type": "RenderTexture", "width": 256, "height": 256})
    out_json("scenes/ui_demo.json", demo_scene())
    for name, file, source, package in FONTS:
        out_json("fonts/%s.json" % name, {"type": "Font", "file": "fonts/" + file})
        if os.path.exists(source):
            written["fonts/" + file] = open(source, "rb").read()
            written["fonts/%s.copyright" % os.path.splitext(file)[0]] = open(
                "/usr/share/doc/%s/copyright" % package, "rb").read()

    return content_script().write_files(written, "--check" in sys.argv, "scripts/gen-ui.py")


def content_script():
    """The content script, for its file writer."""
    found = importlib.util.spec_from_file_location("gen_content", os.path.join(os.path.dirname(__file__), "gen-content.py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module

if __name__ == "__main__":
    sys.exit(main())
