#!/usr/bin/env python3
"""Interface content: the basic pictures (a rounded card to slice, a pill button, a circle, a
ring for radial gauges, a soft shadow, simple white icons to tint), their sprite atlas, and the
fonts copied from Debian packages with their licences.

    scripts/gen-ui.py           # writes content/ui/ and content/fonts/
    scripts/gen-ui.py --check   # exit 1 when the committed files differ

Pictures are drawn from signed distances (negative inside a shape), antialiased over one pixel,
white unless a picture needs its own colours, so images tint them.
"""
import json
import math
import os
import shutil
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
    for name, file, source, package in FONTS:
        out_json("fonts/%s.json" % name, {"type": "Font", "file": "fonts/" + file})
        if os.path.exists(source):
            written["fonts/" + file] = open(source, "rb").read()
            written["fonts/%s.copyright" % os.path.splitext(file)[0]] = open(
                "/usr/share/doc/%s/copyright" % package, "rb").read()

    check = "--check" in sys.argv
    differ = []
    for rel, data in sorted(written.items()):
        path = os.path.join(ROOT, rel)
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
        print("interface content differs from scripts/gen-ui.py: " + ", ".join(differ))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
