#!/usr/bin/env python3
"""The hand cursor drawn over the finger in screen recordings: a white cartoon hand pointing up
with its index finger, a navy outline and a soft shadow, in the interface atlas as ui/ui.json#hand.
Its fingertip sits at (0.44, 0.91) of the picture: the pivot that puts the tip on the touch.

    scripts/gen-hand.py           # writes content/ui/icons/hand.png
    scripts/gen-hand.py --check   # exit 1 when the committed picture differs

Drawn from signed distances like the other interface pictures (scripts/gen-ui.py).
"""
import importlib.util
import math
import os
import sys

SIZE = 256
NAVY = (0.12, 0.16, 0.27)
SKIN = (1.0, 1.0, 1.0)
SHADE = (0.86, 0.89, 0.94)  # the palm's side away from the light
OUTLINE = 7.0


def load(name, file):
    found = importlib.util.spec_from_file_location(name, os.path.join(os.path.dirname(os.path.abspath(__file__)), file))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


ui = load("gen_ui", "gen-ui.py")
rounded_box, segment, cover = ui.rounded_box, ui.segment, ui.cover

# the parts, in picture pixels (y down): fingers as capsules, the palm as a rounded box
INDEX = (112, 150, 112, 40, 17)
FOLDED = [(142, 128, 142, 112, 16), (170, 134, 170, 121, 15), (195, 146, 195, 136, 13)]
THUMB = (108, 188, 62, 142, 17)


def palm(x, y):
    return rounded_box(x, y, 150, 172, 56, 46, 30)


def hand(x, y):
    d = min(palm(x, y), segment(x, y, *INDEX), segment(x, y, *THUMB))
    for f in FOLDED:
        d = min(d, segment(x, y, *f))
    return d


def creases(x, y):
    """Lines between the folded fingers (their tops, above the palm's middle) and along the
    thumb where it lies over the palm."""
    d = 1e9
    if y < 131:
        for f in FOLDED:
            d = min(d, abs(segment(x, y, *f)))
    if palm(x, y) < 0:
        d = min(d, abs(segment(x, y, *THUMB)))
    return d


def pixel(x, y):
    d = hand(x, y)
    # a soft shadow below and to the right
    s = hand(x - 6, y - 9)
    shadow = 0.28 * max(0.0, min(1.0, (6.0 - s) / 12.0)) ** 1.5
    if d > 0.5:
        return (NAVY[0], NAVY[1], NAVY[2], shadow)
    fill = cover(d + OUTLINE)  # 1 well inside, 0 in the outline
    line = cover(creases(x, y) - 2.5)  # 1 on a crease
    inner = d < -OUTLINE + 1 and line > 0
    # lit from the top left: the palm's far side a shade darker
    k = max(0.0, min(1.0, (x - 150.0) / 50.0)) * max(0.0, min(1.0, (y - 120.0) / 40.0))
    body = [c + (s - c) * k for c, s in zip(SKIN, SHADE)]
    r, g, b = [fill * c + (1 - fill) * n for c, n in zip(body, NAVY)]
    if inner:
        r, g, b = [line * n + (1 - line) * c for c, n in zip((r, g, b), NAVY)]
    a = cover(d)
    # over the shadow
    out_a = a + shadow * (1 - a)
    if out_a <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    mix = lambda c, n: (c * a + n * shadow * (1 - a)) / out_a
    return (mix(r, NAVY[0]), mix(g, NAVY[1]), mix(b, NAVY[2]), out_a)


def main():
    ui.png("ui/icons/hand.png", SIZE, SIZE, pixel)
    files = {"ui/icons/hand.png": ui.written["ui/icons/hand.png"]}
    return ui.content_script().write_files(files, "--check" in sys.argv, "scripts/gen-hand.py")


if __name__ == "__main__":
    sys.exit(main())
