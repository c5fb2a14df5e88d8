#!/usr/bin/env python3
"""The game's screens as content: the interface template the main scene instantiates (main menu,
in-game screen with the progress bar and the hint display, game over with the revive offer,
victory with the multiplier gauge, settings, the quit popup, the heads-up coin display, the debug
panel and its pickers, the fake video ads), the small templates it clones (flying
coins and hints, progress segments, picker entries, the language row), the extra white icons of the
interface atlas, and the texts of the screens in every locale (gen-content.py writes the locale
files and takes the screens' texts from here).

    scripts/gen-screens.py           # writes the files below content/
    scripts/gen-screens.py --check   # exit 1 when the committed files differ

Positions are reference units of the 1080x1920 portrait canvas; everything hugs an edge, a corner
or the centre, so the screens hold from 540x960 to 1080x2400 and in a landscape window.
"""
import importlib.util
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def load(name, file):
    found = importlib.util.spec_from_file_location(name, os.path.join(HERE, file))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


GEN_UI = load("gen_ui", "gen-ui.py")
written = {}

# ---------------------------------------------------------------- texts of the screens

# key, English, French. Titles and controls are written in capitals, as they are drawn.
SCREEN_TEXTS = [
    ("MENU_TITLE", "CULPRIT DASH", "CULPRIT DASH"),
    ("MENU_TAP_TO_PLAY", "TAP TO PLAY", "TOUCHEZ POUR JOUER"),
    ("MENU_LEVEL", "LEVEL {0}", "NIVEAU {0}"),
    ("MENU_BEST", "BEST {0:N0}", "RECORD {0:N0}"),
    ("HUD_LEVEL", "LEVEL {0}", "NIVEAU {0}"),
    ("HUD_SCORE", "SCORE {0:N0}", "SCORE {0:N0}"),
    ("HUD_WANTED", "WANTED", "RECHERCHÉ"),
    ("HUD_CLUES", "CLUES", "INDICES"),
    ("HUD_HOLD_TO_RUN", "HOLD TO RUN", "MAINTENEZ POUR COURIR"),
    ("HUD_DRAG_TO_STEER", "DRAG TO STEER", "GLISSEZ POUR TOURNER"),
    ("HUD_GUESS", "ARREST THE CULPRIT!", "ARRÊTEZ LE COUPABLE !"),
    ("HUD_ALL_CLUES", "ALL CLUES FOUND!", "TOUS LES INDICES !"),
    ("QUIT_TITLE", "LEAVE THIS LEVEL?", "QUITTER CE NIVEAU ?"),
    ("QUIT_TEXT", "Your run on this level will be lost.", "Votre partie sur ce niveau sera perdue."),
    ("QUIT_CONFIRM", "LEAVE", "QUITTER"),
    ("QUIT_CANCEL", "KEEP PLAYING", "CONTINUER"),
    ("GAMEOVER_WRONG", "WRONG SUSPECT!", "MAUVAIS SUSPECT !"),
    ("GAMEOVER_ESCAPED", "THE CULPRIT GOT AWAY", "LE COUPABLE S'EST ENFUI"),
    ("GAMEOVER_CULPRIT", "THE CULPRIT", "LE COUPABLE"),
    ("GAMEOVER_RETRY", "RETRY", "RÉESSAYER"),
    ("GAMEOVER_MENU", "MENU", "MENU"),
    ("GAMEOVER_REVIVE_TITLE", "SECOND CHANCE?", "SECONDE CHANCE ?"),
    ("GAMEOVER_REVIVE", "REVIVE", "REPRENDRE"),
    ("GAMEOVER_NO_THANKS", "NO THANKS", "NON MERCI"),
    ("VICTORY_TITLE", "CASE CLOSED!", "AFFAIRE CLASSÉE !"),
    ("VICTORY_LEVEL", "LEVEL {0} CLEARED", "NIVEAU {0} RÉUSSI"),
    ("VICTORY_SCORE", "SCORE", "SCORE"),
    ("VICTORY_BEST", "BEST!", "RECORD !"),
    ("VICTORY_COLLECT", "COLLECT", "RÉCUPÉRER"),
    ("VICTORY_CONTINUE", "CONTINUE", "CONTINUER"),
    ("VICTORY_MULTIPLIER", "x{0}", "x{0}"),
    ("VICTORY_TAP_TO_STOP", "TAP TO MULTIPLY", "TOUCHEZ POUR MULTIPLIER"),
    ("SETTINGS_TITLE", "SETTINGS", "RÉGLAGES"),
    ("SETTINGS_VIBRATION", "Vibration", "Vibrations"),
    ("SETTINGS_SOUND", "Sound", "Son"),
    ("SETTINGS_PRIVACY", "PRIVACY", "CONFIDENTIALITÉ"),
    ("SETTINGS_VERSION", "VERSION", "VERSION"),
    ("AD_LABEL", "AD", "PUB"),
    ("AD_TEST_VIDEO", "Test video", "Vidéo de test"),
    ("AD_REWARD_HINT", "Watch to the end to get your reward", "Regardez jusqu'au bout pour la récompense"),
    ("AD_SKIP_HINT", "The game goes on after the video", "Le jeu reprend après la vidéo"),
    ("AD_SKIP", "SKIP", "PASSER"),
    ("AD_CLOSE", "CLOSE", "FERMER"),
    ("DEBUG_TITLE", "DEBUG", "DÉBOGAGE"),
    ("DEBUG_PASSWORD", "Password", "Mot de passe"),
    ("DEBUG_UNLOCK", "UNLOCK", "DÉVERROUILLER"),
    ("DEBUG_RESET", "RESET DATA", "EFFACER"),
    ("DEBUG_RESTART", "RESTART", "RECOMMENCER"),
    ("DEBUG_LEAVE", "LEAVE LEVEL", "QUITTER"),
    ("DEBUG_RICH", "RICH", "RICHE"),
    ("DEBUG_POOR", "POOR", "PAUVRE"),
    ("DEBUG_LEVEL_UP", "LEVEL UP", "NIVEAU +1"),
    ("DEBUG_LEVELS", "LEVELS", "NIVEAUX"),
    ("DEBUG_COHORTS", "A/B COHORTS", "COHORTES A/B"),
    ("DEBUG_FAKE_ADS", "Fake ads", "Fausses pubs"),
    ("DEBUG_SHOW_UI", "Interface", "Interface"),
    ("DEBUG_CLOSE", "CLOSE", "FERMER"),
]
ENGLISH = {k: en for k, en, _ in SCREEN_TEXTS}

# ---------------------------------------------------------------- look

# the palette and fonts the interface's pictures are drawn with (gen-ui.py), and the screens' own
NAVY, ORANGE, GOLD, WHITE = GEN_UI.NAVY, GEN_UI.ORANGE, GEN_UI.GOLD, GEN_UI.WHITE
NAVY_SOFT = NAVY[:3] + [0.85]
GREEN = [0.153, 0.769, 0.42, 1]
RED = [1.0, 0.302, 0.302, 1]
GREY = [0.851, 0.871, 0.894, 1]
PAPER = [1.0, 0.992, 0.965, 1]
CLEAR = [1, 1, 1, 0]
TITLE = GEN_UI.FONT_TITLE
LABEL = GEN_UI.FONT_LABEL
MONO = {"asset": "fonts/mono.json"}
SKETCH = {"asset": "textures/sketch.json"}  # what the sketch camera of the main scene draws
CORE_DEF = {"asset": "defs/core.json"}
TPL = "templates/interface/"


def sound(name):
    return {"clip": {"asset": "sounds/%s.json" % name},
            "group": {"mixer": {"asset": "audio/mixer.json"}, "group": "SFX"}}


# ---------------------------------------------------------------- building blocks

def ui(name, anchor_min=(0.5, 0.5), anchor_max=None, pos=(0, 0), size=(100, 100), pivot=None, components=None,
       children=None, active=None):
    """An element; the pivot follows the anchor of a corner or edge unless given."""
    if anchor_max is None:
        anchor_max = anchor_min
    if pivot is None:
        pivot = tuple(a if a == b else 0.5 for a, b in zip(anchor_min, anchor_max))
    return GEN_UI.ui(name, anchor_min, anchor_max, pos, size, pivot, components, children, active)


def landscape(node, anchor=None, pos=None, size=None, pivot=None):
    """Gives an element a second placement for a screen wider than tall (a landscape reference is
    shorter than the portrait one: what stacks in portrait sits side by side there)."""
    rt = node["components"][0]
    anchor_min, anchor_max = (list(anchor), list(anchor)) if anchor else (rt["anchorMin"], rt["anchorMax"])
    node["components"].append({"type": "LandscapeLayout", "anchorMin": anchor_min, "anchorMax": anchor_max,
                               "pivot": list(pivot) if pivot else rt["pivot"],
                               "anchoredPosition": list(pos) if pos else rt["anchoredPosition"],
                               "sizeDelta": list(size) if size else rt["sizeDelta"]})
    return node


def fill(name, components=None, children=None, active=None, inset=0):
    return GEN_UI.ui(name, (0, 0), (1, 1), (0, 0), (-2 * inset, -2 * inset), (0.5, 0.5), components, children, active)


def image(sprite=None, color=WHITE, hit=False, **fields):
    c = GEN_UI.image(sprite, color, **fields)
    c["raycastTarget"] = hit
    return c


def sliced(sprite, color=WHITE, hit=False, **fields):
    return image(sprite, color, hit, imageType="Sliced", **fields)


def text(value, size, font=LABEL, color=NAVY, align="MiddleCenter", kind="Text", **fields):
    return GEN_UI.text(value, size, font, color, align, kind, **fields)


def outlined(value, size, font=TITLE, color=WHITE, outline=NAVY, width=6, **fields):
    return text(value, size, font, color, outlineColor=outline, outlineWidth=width, **fields)


def call(target, component, method, **extra):
    return GEN_UI.call(target, component, method, **extra)


def localized(key, size, font=LABEL, color=NAVY, **fields):
    """A text that shows its key's text in the current locale (English until then)."""
    return [text(ENGLISH[key], size, font, color, **fields), {"type": "TextWrapper"},
            {"type": "LocalizedText", "key": key}]


def curve(*points):
    return [list(p) for p in points]


def ease_out(t0, v0, t1, v1):
    slope = 2.0 * (v1 - v0) / (t1 - t0)
    return curve([t0, v0, 0, slope], [t1, v1, 0, 0])


def channel(path, prop, points):
    return {"path": path, "property": prop, "curve": points}


def scale_channels(path, points):
    return [channel(path, "localScale.x", points), channel(path, "localScale.y", points)]


def pulse_animator(up=1.15, length=0.22):
    """Counters pulse to 1.15x on "Increment" and dip on "Decrement"."""
    grow = curve([0, 1, 0, 0], [length * 0.4, up, 0, 0], [length, 1, 0, 0])
    dip = curve([0, 1, 0, 0], [length * 0.4, 0.92, 0, 0], [length, 1, 0, 0])
    return {"type": "Animator", "updateMode": "UnscaledTime", "defaultState": "Idle",
            "parameters": [{"name": "Increment", "type": "Trigger"}, {"name": "Decrement", "type": "Trigger"}],
            "states": [{"name": "Up", "conditions": [{"mode": "If", "parameter": "Increment"}],
                        "clip": {"length": length, "channels": scale_channels("", grow)}},
                       {"name": "Down", "conditions": [{"mode": "If", "parameter": "Decrement"}],
                        "clip": {"length": length, "channels": scale_channels("", dip)}},
                       {"name": "Idle"}]}


def counter(path, size, key=None, fmt="", font=TITLE, color=WHITE, outline=NAVY, delay=0.0, duration=0.5,
            pulse=True, outline_width=None, **fields):
    """An animated number: its text, its wrapper, the counter and the pulse."""
    shown = (ENGLISH[key] if key else fmt or "{0}").replace("{0:N0}", "0").replace("{0}", "0")
    t = text(shown, size, font, color, **fields)
    if outline:
        t.update(outlineColor=outline, outlineWidth=outline_width or (6 if size >= 60 else 4))
    c = {"type": "UIIncrementableCounter", "delay": delay, "incDuration": duration, "text": {"ref": path}}
    if key:
        c.update(localized=True, strFormat=key)
    elif fmt:
        c["strFormat"] = fmt
    comps = [t, {"type": "TextWrapper"}, c]
    if pulse:
        comps.append(pulse_animator())
        c["animator"] = {"ref": path}
    return comps


def menu_animator(menu_type, path, scaled="Safe"):
    """Menus show in 0.25 s (fade, and their content scaled up from 0.92, easing out) and hide in
    0.15 s; a hiding menu stops taking touches at once, and goes when its animation ends."""
    show = [channel("", "alpha", ease_out(0, 0, 0.25, 1)), channel("", "blocksRaycasts", curve([0, 1], [0.25, 1]))]
    hide = [channel("", "alpha", curve([0, 1, 0, 0], [0.15, 0, -10, 0])),
            channel("", "blocksRaycasts", curve([0, 0], [0.15, 0]))]
    if scaled is not None:
        show += scale_channels(scaled, ease_out(0, 0.92, 0.25, 1))
        hide += scale_channels(scaled, curve([0, 1, 0, 0], [0.15, 0.96, 0, 0]))
    return {"type": "Animator", "updateMode": "UnscaledTime", "defaultState": "Shown",
            "parameters": [{"name": "Show", "type": "Trigger"}, {"name": "Hide", "type": "Trigger"}],
            "states": [{"name": "Shown", "conditions": [{"mode": "If", "parameter": "Show"}],
                        "clip": {"length": 0.25, "channels": show}},
                       {"name": "Hidden", "conditions": [{"mode": "If", "parameter": "Hide"}],
                        "clip": {"length": 0.15, "channels": hide},
                        "onClipEnd": [call(path, menu_type, "DisableNow")]}]}


def menu(name, menu_type, path, fields, children, hide_on_back=False, scaled="Safe"):
    """A screen or popup: inactive until shown, with its fade and its show and hide animations."""
    m = {"type": menu_type, "animator": {"ref": path}, "hideOnBack": hide_on_back}
    m.update(fields)
    return fill(name, components=[{"type": "WidgetGroup"}, menu_animator(menu_type, path, scaled), m],
                children=children, active=False)


def safe(children, name="Safe", components=None):
    return fill(name, components=[{"type": "SafeAreaFitter"}] + (components or []), children=children)


def dim(alpha=0.55, extra=None):
    """A veil over what is behind a popup; it takes the touches that miss the popup."""
    return fill("Dim", components=[image(None, [0.07, 0.1, 0.18, alpha], hit=True)] + (extra or []))


def card(name, anchor, pos, size, children, color=WHITE, components=None, active=None, pivot=None):
    return ui(name, anchor, None, pos, size, pivot=pivot, components=components, active=active, children=[
        fill("Shadow", components=[sliced("shadow")], inset=-18),
        fill("Face", components=[sliced("card", color)])] + children)


def out_of_layout(node):
    node["components"].append({"type": "LayoutElement", "ignoreLayout": True})
    return node


def closing_card(name, size, children, padding=50, spacing=40):
    """A centred card whose height follows its rows: what is hidden (a control that does not apply)
    leaves no empty band. Its shadow and face, and what sits on its edge, stay out of the column."""
    node = card(name, (0.5, 0.5), (0, 0), size, children, components=[
        {"type": "VerticalLayoutGroup", "padding": {"top": padding, "bottom": padding}, "spacing": spacing,
         "childAlignment": "UpperCenter", "childControlWidth": False, "childControlHeight": True,
         "childForceExpandWidth": False, "childForceExpandHeight": False},
        {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}])
    for child in node["children"][:2]:
        out_of_layout(child)
    return node


def pill_button(name, anchor, pos, size, key, color, on_click, label_size=64, icon=None, path=None,
                label_color=WHITE, extra_children=None, components=None, active=None):
    """A rounded button with a lip, its label and an optional icon before it."""
    kids = []
    label_pos, label_size_delta = (0, 6), (-60, -20)
    if icon:
        kids.append(ui("Icon", (0, 0.5), None, (46, 6), (84, 84), components=[image(icon, label_color)]))
        label_pos, label_size_delta = (50, 6), (-160, -20)
    kids.append(ui("Label", (0, 0), (1, 1), label_pos, label_size_delta,
                   components=localized(key, label_size, TITLE, label_color, autoSize=True, minSize=36,
                                        maxSize=label_size)))
    comps = [sliced("pill", color, hit=True), {"type": "Button", "onClick": on_click}] + (components or [])
    return ui(name, anchor, None, pos, size, components=comps, children=kids + (extra_children or []), active=active)


def round_button(name, anchor, pos, size, icon, on_click, color=NAVY_SOFT):
    return ui(name, anchor, None, pos, size, components=[image("circle", color, hit=True),
                                                        {"type": "Button", "onClick": on_click}],
              children=[ui("Icon", size=(size[0] * 0.6, size[1] * 0.6), components=[image(icon, WHITE)])])


def breathe(scale=1.05, length=2.4):
    return {"type": "Animator", "updateMode": "UnscaledTime", "states": [{"name": "Breathe", "clip": {
        "length": length, "loop": True,
        "channels": scale_channels("", curve([0, 1, 0, 0], [length / 2, scale, 0, 0], [length, 1, 0, 0]))}}]}


# ---------------------------------------------------------------- pictures of the screens

DIAL_COLOURS = [(0.43, 0.78, 1.0), (0.153, 0.769, 0.42), (1.0, 0.788, 0.235), (0.153, 0.769, 0.42),
                (0.43, 0.78, 1.0)]
DIAL_LABELS = ["x2", "x3", "x5", "x3", "x2"]


def dial():
    """The victory's multiplier dial: a half ring of five coloured wedges, left to right."""
    g = GEN_UI

    def px(x, y):
        cx, cy = 256.0, 256.0  # the centre sits on the bottom edge (rows go down)
        r = math.hypot(x - cx, y - cy)
        ring = max(r - 246, 150 - r)
        ang = math.degrees(math.atan2(cy - y, x - cx))  # 0 right, 90 up, 180 left
        if ang < 0:
            return (0, 0, 0, 0)
        wedge = min(4, int((180.0 - ang) / 36.0))
        # white seams between the wedges
        seam = min(abs(((180.0 - ang) % 36.0)), 36.0 - ((180.0 - ang) % 36.0)) * math.pi / 180.0 * r
        col = DIAL_COLOURS[wedge]
        a = g.cover(ring)
        if seam < 3.0 and 0 < ang < 180:
            col = (1.0, 1.0, 1.0)
        return (col[0], col[1], col[2], a)
    return px


def pictures():
    """White icons added to the interface atlas (its folder ui/icons), and the multiplier dial."""
    g = GEN_UI

    def star():
        def px(x, y):
            a = math.atan2(y - 64, x - 64)
            r = math.hypot(x - 64, y - 64)
            k = math.cos(5 * (a + math.pi / 2)) * 0.5 + 0.5
            edge = 30 + 28 * k ** 3
            return g.white(r - edge)
        return px

    def video():
        def px(x, y):
            body = g.rounded_box(x, y, 52, 64, 38, 30, 9)
            lens = max(88 - x, x - 118, abs(y - 64) - 10 - (x - 88) * 0.75)
            return g.white(g.union(body, lens))
        return px

    def magnifier():
        def px(x, y):
            lens = abs(g.circle(x, y, 54, 74, 30)) - 8
            handle = g.segment(x, y, 78, 50, 108, 20, 10)
            return g.white(g.union(lens, handle))
        return px

    def needle():
        # a needle pointing up from its foot at the bottom centre
        def px(x, y):
            half = 15.0 * (y - 8) / 112.0
            return g.white(max(8 - y, y - 120, abs(x - 64) - max(0.0, half)) - 2)
        return px

    def lock():
        def px(x, y):
            body = g.rounded_box(x, y, 64, 80, 34, 28, 8)
            shackle = max(abs(g.circle(x, y, 64, 50, 22)) - 7, y - 56)
            bars = g.segment(x, y, 42, 52, 42, 62, 7), g.segment(x, y, 86, 52, 86, 62, 7)
            keyhole = g.circle(x, y, 64, 78, 7)
            return g.white(g.subtract(g.union(body, shackle, *bars), keyhole))
        return px

    for name, px in (("star", star()), ("video", video()), ("magnifier", magnifier()),
                     ("needle", needle()), ("lock", lock())):
        g.png("ui/icons/%s.png" % name, 128, 128, px)
    g.png("ui/icons/dial.png", 512, 264, dial())
    written.update(g.written)


# ---------------------------------------------------------------- small templates

def flying(name, sprite, color, size, x_curve, y_curve, duration, children=None, components=None):
    """A pooled icon that flies to a target and goes back to its pool."""
    return ui(name, size=size, components=[
        image(sprite, color), {"type": "PooledObject"},
        {"type": "UIMoveToTarget", "animDuration": duration, "autoStart": False, "destroyOnEnd": True,
         "xCurve": x_curve, "yCurve": y_curve}] + (components or []), children=children)


def templates():
    # coins fly in 0.6 s: out sideways first, then up, so the path bends (each coin bends its own way)
    out(TPL + "coin.json", flying("Coin", "coin", WHITE, (84, 84), curve([0, 0, 0, -1.2], [1, 1, 2.5, 0]),
                                  curve([0, 0, 0, 0.2], [1, 1, 2.2, 0]), 0.6))
    out(TPL + "hint.json", flying("Hint", "magnifier", GOLD, (78, 78), curve([0, 0, 0, 0.4], [1, 1, 1.8, 0]),
                                  curve([0, 0, 0, 2.0], [1, 1, 0.4, 0]), 0.55))
    out(TPL + "bad_hint.json", flying("Bad", "close", RED, (78, 78), curve([0, 0, 0, 0.4], [1, 1, 1.8, 0]),
                                      curve([0, 0, 0, 2.0], [1, 1, 0.4, 0]), 0.55))
    out(TPL + "clue_hint.json", flying(
        "Clue", "circle", WHITE, (150, 150), curve([0, 0, 0, 0.2], [1, 1, 2.0, 0]),
        curve([0, 0, 0, 2.4], [1, 1, 0.2, 0]), 0.9,
        children=[ui("Thumb", size=(110, 110), components=[
            {"type": "Image", "sprite": "icons/icons.json#Cap", "color": WHITE, "raycastTarget": False,
             "preserveAspect": True}])],
        components=[{"type": "UIHintPopping", "thumbImage": {"ref": "Thumb"}}]))
    # one segment of the progress bar; "Current" and "Complete" drive its colours
    segment_states = [
        {"name": "Complete", "conditions": [{"mode": "If", "parameter": "Complete"}],
         "clip": {"length": 0.2, "channels": [channel("Fill", "color.a", curve([0, 1], [0.2, 1])),
                                             channel("Fill", "localScale.x", curve([0, 0.2, 0, 4], [0.2, 1, 0, 0])),
                                             channel("Ring", "color.a", curve([0, 0], [0.2, 0]))]}},
        {"name": "Current", "conditions": [{"mode": "If", "parameter": "Current"}],
         "clip": {"length": 1.2, "loop": True,
                  "channels": [channel("Fill", "color.a", curve([0, 0], [1.2, 0])),
                               channel("Ring", "color.a", curve([0, 1, 0, 0], [0.6, 0.35, 0, 0], [1.2, 1, 0, 0]))]}},
        {"name": "Ahead", "clip": {"length": 0.1, "channels": [channel("Fill", "color.a", curve([0, 0], [0.1, 0])),
                                                                channel("Ring", "color.a", curve([0, 0], [0.1, 0]))]}}]
    out(TPL + "section.json", ui("Segment", size=(66, 34), components=[
        sliced("pill", [0.122, 0.165, 0.267, 0.45]), {"type": "LayoutElement", "preferredWidth": 66, "preferredHeight": 34},
        {"type": "Animator", "updateMode": "UnscaledTime",
         "parameters": [{"name": "Current", "type": "Bool"}, {"name": "Complete", "type": "Bool"}],
         "states": segment_states},
        {"type": "UISection", "anim": {"ref": "."}, "levelTxt": {"ref": "Level/Number"}, "levelCont": {"ref": "Level"}}],
        children=[fill("Fill", components=[sliced("pill", GOLD)]),
                  fill("Ring", components=[sliced("frame", GOLD)], inset=-4),
                  level_marker("Level", (1, 0.5), (18, 0), (0, 0.5), active=False)]))
    # picker entries and the language row of the debug panel
    out(TPL + "debug_entry.json", ui("Entry", size=(0, 96), components=[
        image(None, [0.16, 0.2, 0.3, 1], hit=True), {"type": "Button"},
        {"type": "LayoutElement", "preferredHeight": 96}],
        children=[ui("Label", (0, 0), (1, 1), (30, 0), (-60, 0), pivot=(0.5, 0.5), components=[
            text("entry", 40, MONO, WHITE, "MiddleLeft", kind="RichText")])]))
    out(TPL + "debug_label.json", ui("Lang", size=(200, 90), components=[
        text("Lang :", 40, MONO, WHITE, "MiddleLeft"),
        {"type": "LayoutElement", "preferredWidth": 200, "preferredHeight": 90}]))
    out(TPL + "debug_language.json", ui("Language", size=(150, 90), components=[
        image(None, WHITE, hit=True), {"type": "Button"},
        {"type": "LayoutElement", "preferredWidth": 150, "preferredHeight": 90}],
        children=[fill("Label", components=[text("en", 40, MONO, NAVY)])]))


def level_marker(name, anchor, pos, pivot, active=None, size=92):
    """A round badge with a level number (the ends of the progress bar)."""
    return ui(name, anchor, None, pos, (size, size), pivot=pivot, active=active, components=[image("circle", WHITE)],
              children=[ui("Rim", size=(size, size), components=[image("ring", GOLD)]),
                        fill("Number", components=[text("1", 48, TITLE, NAVY), {"type": "TextWrapper"}])])


# ---------------------------------------------------------------- screens

ROOT = "UI"
SCREENS = ROOT + "/Interface/Screens"


def main_menu():
    p = SCREENS + "/MainMenu"
    s = p + "/Safe"
    return menu("MainMenu", "UIMainMenu", p, {
        "version": {"ref": s + "/Version"}, "level": {"ref": s + "/Level"}, "bestScore": {"ref": s + "/Best/Value"},
        "settings": {"ref": SCREENS + "/Settings"}}, [safe([
            # the whole screen starts the game the moment a finger goes down; that same finger runs
            ui("Play", (0, 0), (1, 1), size=(0, 0), components=[
                {"type": "UITouchable"}, {"type": "UIPressArea", "onPress": [call(p, "UIMainMenu", "StartGame")]}]),
            ui("Title", (0.5, 1), None, (0, -230), (1040, 170), components=[
                outlined(ENGLISH["MENU_TITLE"], 120, width=9, autoSize=True, minSize=72, maxSize=120),
                {"type": "TextWrapper"}, {"type": "LocalizedText", "key": "MENU_TITLE"}]),
            ui("Badge", (0.5, 1), None, (0, -420), (150, 150), components=[image("magnifier", GOLD)],
               children=[ui("Glow", size=(260, 260), components=[image("glow", [1, 0.93, 0.6, 0.55])])]),
            ui("Best", (0.5, 1), None, (0, -600), (560, 100), components=[sliced("pill", [0.122, 0.165, 0.267, 0.6])],
               children=[ui("Star", (0, 0.5), None, (22, 0), (70, 70), components=[image("star", GOLD)]),
                         ui("Value", (0, 0), (1, 1), (36, 4), (-110, -10), components=counter(
                             s + "/Best/Value", 56, key="MENU_BEST", outline=None, pulse=False))]),
            ui("Level", (0.5, 0), None, (0, 500), (900, 130),
               components=counter(s + "/Level", 96, key="MENU_LEVEL", outline_width=8, pulse=False)),
            ui("PlayButton", (0.5, 0), None, (0, 300), (700, 170), components=[sliced("pill", ORANGE), breathe()],
               children=[fill("Label", components=localized("MENU_TAP_TO_PLAY", 64, TITLE, WHITE, autoSize=True,
                                                            minSize=40, maxSize=64))]),
            ui("Hint", (0.5, 0), None, (0, 170), (900, 70), children=[
                ui("Hand", (0.5, 0.5), None, (-330, 0), (70, 70), components=[image("hand", WHITE)]),
                ui("Label", size=(560, 70), components=localized("HUD_HOLD_TO_RUN", 40, LABEL, WHITE, outlineColor=NAVY,
                                                                  outlineWidth=4, autoSize=True, minSize=36,
                                                                  maxSize=40))]),
            round_button("Settings", (1, 1), (-24, -24), (130, 130), "gear", [call(p, "UIMainMenu", "OpenSettings")]),
            ui("Version", (0, 0), None, (30, 24), (320, 56), components=[
                text("0.1.1", 36, LABEL, [1, 1, 1, 0.85], "MiddleLeft", outlineColor=NAVY, outlineWidth=3),
                {"type": "TextWrapper"}]),
        ])])


def core_game():
    p = SCREENS + "/CoreGame"
    s = p + "/Safe"
    hints = s + "/Hints"
    return menu("CoreGame", "UICoreGame", p, {
        "level": {"ref": s + "/Level"}, "score": {"ref": s + "/Score"},
        "sectionsProgression": {"ref": s + "/Progress"}, "quitConfirmPopup": {"ref": SCREENS + "/QuitPopup"},
        "hints": {"ref": hints}}, [safe([
            ui("Progress", (0.5, 1), None, (0, -150), (700, 100), components=[
                {"type": "HorizontalLayoutGroup", "spacing": 14, "childAlignment": "MiddleCenter",
                 "childControlWidth": True, "childControlHeight": False, "childForceExpandWidth": False,
                 "childForceExpandHeight": False},
                {"type": "ContentSizeFitter", "horizontalFit": "PreferredSize"},
                {"type": "UILevelSectionsProgression", "startSection": {"ref": s + "/Progress/Start"},
                 "sectionTemplate": {"template": TPL + "section.json"}, "sectionsCont": {"ref": s + "/Progress/Sections"}}],
               children=[
                   ui("Start", size=(92, 92), components=[
                       {"type": "LayoutElement", "preferredWidth": 92},
                       {"type": "UISection", "levelTxt": {"ref": s + "/Progress/Start/Level/Number"},
                        "levelCont": {"ref": s + "/Progress/Start/Level"}}],
                      children=[level_marker("Level", (0.5, 0.5), (0, 0), (0.5, 0.5))]),
                   ui("Sections", size=(300, 34), components=[
                       {"type": "HorizontalLayoutGroup", "spacing": 10, "childAlignment": "MiddleLeft",
                        "childControlWidth": True, "childControlHeight": True, "childForceExpandWidth": False,
                        "childForceExpandHeight": False}]),
                   ui("End", size=(92, 92), components=[{"type": "LayoutElement", "preferredWidth": 92}]),
               ]),
            ui("Level", (0.5, 1), None, (0, -258), (600, 60),
               components=counter(s + "/Level", 44, key="HUD_LEVEL", font=LABEL, pulse=False)),
            round_button("LeaveLevel", (1, 1), (-24, -24), (120, 120), "pause", [call(p, "UICoreGame", "TryQuit")]),
            # pivoted on its middle: it pops in place when it gains a trait
            card("Sketch", (0, 1), (24 + 150, -330 - 165), (300, 330), [
                ui("Picture", (0, 0), (1, 1), (0, -14), (-36, -64), components=[
                    {"type": "RawImage", "texture": SKETCH, "raycastTarget": False}]),
                ui("Tag", (0.5, 1), None, (0, 26), (220, 64), components=[sliced("pill", RED)], children=[
                    fill("Label", components=localized("HUD_WANTED", 38, TITLE, WHITE))]),
                fill("Flash", components=[sliced("card", [1, 1, 1, 0])]),
            ], color=PAPER, pivot=(0.5, 0.5)),
            ui("Score", (0, 1), None, (372, -330), (700, 90), components=counter(
                s + "/Score", 64, key="HUD_SCORE", align="MiddleLeft", duration=0.35)),
            hints_block(hints, s),
            ui("Guess", (0.5, 0), None, (0, 420), (1000, 110), active=True, components=[{"type": "WidgetGroup", "alpha": 0}],
               children=[fill("Label", components=localized("HUD_GUESS", 72, TITLE, GOLD, outlineColor=NAVY,
                                                            outlineWidth=7, autoSize=True, minSize=44, maxSize=72))]),
            tutorial(),
        ], components=[hints_animator()])])


def hints_animator():
    """On the in-game screen's content: "Focus" (a trait revealed) pops the sketch, flashes the hint
    gauge and pops its count, "Guess"
    calls for the arrest, "Play" puts both back."""
    glow_flash = curve([0, 0, 0, 0], [0.12, 0.9, 0, 0], [0.7, 0, 0, 0])
    pop = curve([0, 1, 0, 0], [0.12, 1.12, 0, 0], [0.45, 1, 0, 0])
    big_pop = curve([0, 1, 0, 0], [0.12, 1.3, 0, 0], [0.45, 1, 0, 0])
    sketch_pop = curve([0, 1, 0, 0], [0.1, 1.2, 0, 0], [0.24, 0.96, 0, 0], [0.42, 1, 0, 0])
    sketch_tilt = curve([0, 0, 0, 0], [0.1, -5, 0, 0], [0.24, 3, 0, 0], [0.42, 0, 0, 0])
    sketch_flash = curve([0, 0, 0, 0], [0.06, 0.8, 0, 0], [0.5, 0, 0, 0])
    beat = curve([0, 1, 0, 0], [0.8, 1.08, 0, 0], [1.6, 1, 0, 0])
    def rest(length):
        """What "Focus" moves, at rest: a state entered mid-pop leaves nothing tilted or large."""
        still = curve([0, 1], [length, 1])
        return ([channel("Hints/Gauge/Flash", "color.a", curve([0, 0], [length, 0])),
                 channel("Sketch/Flash", "color.a", curve([0, 0], [length, 0])),
                 channel("Sketch", "localEulerAngles.z", curve([0, 0], [length, 0]))] +
                scale_channels("Sketch", still) + scale_channels("Hints/Gauge", still) +
                scale_channels("Hints/Count", still))

    states = [
        {"name": "Focus", "conditions": [{"mode": "If", "parameter": "Focus"}], "clip": {"length": 0.7, "channels": [
            channel("Hints/Gauge/Flash", "color.a", glow_flash), channel("Sketch/Flash", "color.a", sketch_flash),
            channel("Sketch", "localEulerAngles.z", sketch_tilt)] + scale_channels("Hints/Gauge", pop) +
            scale_channels("Hints/Count", big_pop) + scale_channels("Sketch", sketch_pop)}},
        {"name": "Guess", "conditions": [{"mode": "If", "parameter": "Guess"}], "clip": {
            "length": 1.6, "loop": True, "channels": [channel("Guess", "alpha", curve([0, 1], [1.6, 1]))] +
            scale_channels("Guess", beat) + rest(1.6)}},
        {"name": "Play", "conditions": [{"mode": "If", "parameter": "Play"}], "clip": {"length": 0.1, "channels": [
            channel("Guess", "alpha", curve([0, 0], [0.1, 0]))] + rest(0.1)}}]
    return {"type": "Animator", "updateMode": "UnscaledTime", "states": states, "defaultState": "Play",
            "parameters": [{"name": "Play", "type": "Trigger"}, {"name": "Focus", "type": "Trigger"},
                           {"name": "Guess", "type": "Trigger"}]}


def hints_block(path, anim):
    """The gauge towards the next hint, its found-of-total label, the popups' landing place."""
    return ui("Hints", (0, 1), None, (372, -430), (560, 110), components=[
        {"type": "UIPoppingFromWorld", "currencyTargetPos": {"ref": path + "/Landing/Target"},
         "poppingCont": {"ref": path + "/Landing"}, "maxPoppingCoins": 3, "minPoppinCoinDT": 0.06,
         "maxPoppingCoinGroupDuration": 0.2, "maxPoppingCoinGroupDelta": [0.3, 0.3, 0.3], "deltaUI": [0, 40, 0]},
        {"type": "UIHints", "poppingHintTemplate": {"template": TPL + "hint.json"},
         "poppingRealClueTemplate": {"template": TPL + "clue_hint.json"},
         "poppingBadTemplate": {"template": TPL + "bad_hint.json"},
         "nextHintGauge": {"ref": path + "/Gauge"}, "fullGaugeObject": {"ref": path + "/Gauge"},
         "pop": {"ref": path}, "hintCount": {"ref": path + "/Count"}, "anim": {"ref": anim}}],
        children=[
            ui("Gauge", (0, 0.5), None, (0, 0), (400, 64), components=[
                sliced("pill", [0.122, 0.165, 0.267, 0.55]),
                {"type": "UIIncrementableGauge", "incSpeed": 1.6, "decSpeed": 3.0, "levelincSpeed": 2.5,
                 "gaugeRect": {"ref": path + "/Gauge/Bar/Fill"}, "x": True, "smoothLevelUp": True}],
               children=[
                   # the bar starts right of the magnifier, which would hide a small fill
                   ui("Bar", (0, 0), (1, 1), (33, 0), (-82, -16), children=[
                       ui("Fill", (0, 0), (0, 1), (0, 0), (0, 0), pivot=(0, 0.5), components=[sliced("pill", GOLD)])]),
                   ui("Icon", (0, 0.5), None, (-18, 0), (92, 92), components=[image("circle", WHITE)], children=[
                       ui("Glass", size=(70, 70), components=[image("magnifier", NAVY)])]),
                   fill("Flash", components=[sliced("pill", [1, 1, 1, 0])], inset=-6),
               ]),
            ui("Count", (0, 0.5), None, (420, 0), (140, 90), components=[
                outlined("0/5", 64, TITLE, WHITE, NAVY, 6, align="MiddleLeft")]),
            # where the popups land, on the gauge's magnifier; not inside the gauge, which goes once
            # every hint is found while popups still fly
            ui("Landing", (0, 0.5), None, (28, 0), (0, 0), children=[ui("Target", size=(0, 0))]),
        ])


def tutorial():
    """Level after level the first seconds say what to do, then fade."""
    fade = curve([0, 1], [2.6, 1, 0, -2], [3.2, 0, 0, 0])
    sway = curve([0, -60, 0, 0], [0.9, 60, 0, 0], [1.8, -60, 0, 0])
    return ui("Tutorial", (0.5, 0), None, (0, 190), (900, 220), components=[
        {"type": "WidgetGroup"},
        {"type": "Animator", "updateMode": "Normal", "states": [
            {"name": "Teach", "clip": {"length": 3.2, "channels": [channel("", "alpha", fade)]}}]}],
        children=[
            ui("Hand", (0.5, 1), None, (0, -10), (110, 110), components=[
                image("hand", WHITE), {"type": "Animator", "states": [{"name": "Sway", "clip": {
                    "length": 1.8, "loop": True, "channels": [channel("", "anchoredPosition.x", sway)]}}]}]),
            ui("Run", (0.5, 0), None, (0, 56), (900, 60), components=localized(
                "HUD_HOLD_TO_RUN", 48, TITLE, WHITE, outlineColor=NAVY, outlineWidth=5)),
            ui("Steer", (0.5, 0), None, (0, 0), (900, 56), components=localized(
                "HUD_DRAG_TO_STEER", 40, LABEL, WHITE, outlineColor=NAVY, outlineWidth=4)),
        ])


def game_over():
    p = SCREENS + "/GameOver"
    s = p + "/Safe"
    return menu("GameOver", "UIGameOver", p, {
        "retryCont": {"ref": s + "/Retry"}, "respawnCont": {"ref": s + "/Revive"},
        "respawnGauge": {"ref": s + "/Revive/Ring/Fill"}}, [dim(0.45), safe([
            landscape(ui("Title", (0.5, 1), None, (0, -200), (980, 150), components=[
                sliced("pill", RED), {"type": "UIGameOverTitle", "wrongSuspect": {"ref": s + "/Title/Wrong"},
                                      "escaped": {"ref": s + "/Title/Escaped"}}],
               children=[fill("Wrong", components=localized("GAMEOVER_WRONG", 76, TITLE, WHITE, autoSize=True,
                                                            minSize=44, maxSize=76), inset=24),
                         fill("Escaped", components=localized("GAMEOVER_ESCAPED", 76, TITLE, WHITE, autoSize=True,
                                                              minSize=44, maxSize=76), inset=24)]), pos=(0, -130)),
            # landscape: the culprit's sketch on the left, the retry controls or the revive offer right
            landscape(card("Sketch", (0.5, 1), (0, -400), (460, 520), [
                ui("Picture", (0, 0), (1, 1), (0, -20), (-48, -100), components=[
                    {"type": "RawImage", "texture": SKETCH, "raycastTarget": False}]),
                ui("Tag", (0.5, 1), None, (0, 30), (340, 72), components=[sliced("pill", NAVY)], children=[
                    fill("Label", components=localized("GAMEOVER_CULPRIT", 40, TITLE, WHITE))]),
            ], color=PAPER), anchor=(0.5, 0.5), pivot=(0.5, 0.5), pos=(-440, -60)),
            # retry plays the same level again at once; the menu control goes back to the main menu
            landscape(ui("Retry", (0.5, 0), None, (0, 0), (1080, 600), active=False, children=[
                pill_button("RetryButton", (0.5, 0), (0, 300), (700, 170), "GAMEOVER_RETRY", ORANGE,
                            [call(p, "UIGameOver", "Quit"), call(SCREENS + "/MainMenu", "UIMainMenu", "StartGame")],
                            components=[breathe(1.04, 2.0)]),
                ui("Menu", (0.5, 0), None, (0, 150), (420, 110), components=[
                    sliced("pill", [0.122, 0.165, 0.267, 0.75], hit=True),
                    {"type": "Button", "onClick": [call(p, "UIGameOver", "Quit")]}], children=[
                        fill("Label", components=localized("GAMEOVER_MENU", 48, TITLE, WHITE))])]),
                anchor=(0.5, 0.5), pivot=(0.5, 0.5), pos=(440, -60), size=(820, 600)),
            landscape(card("Revive", (0.5, 0), (0, 120), (820, 680), active=False, children=[
                ui("Heading", (0.5, 1), None, (0, -40), (760, 90), components=localized(
                    "GAMEOVER_REVIVE_TITLE", 64, TITLE, NAVY)),
                ui("Ring", (0.5, 1), None, (0, -140), (210, 210), components=[image("ring", GREY)], children=[
                    fill("Fill", components=[
                        image("ring", GREEN, imageType="Filled", fillMethod="Radial360", fillOrigin=2, fillAmount=1),
                        {"type": "UIIncrementableGauge", "incSpeed": 4, "decSpeed": 1,
                         "gaugeImage": {"ref": s + "/Revive/Ring/Fill"}}]),
                    ui("Video", size=(110, 110), components=[image("video", NAVY)])]),
                pill_button("ReviveButton", (0.5, 0), (0, 140), (600, 150), "GAMEOVER_REVIVE", GREEN,
                            [call(p, "UIGameOver", "Revive")], icon="video", label_size=60),
                ui("NoThanks", (0.5, 0), None, (0, 30), (500, 90), components=[
                    image(None, CLEAR, hit=True), {"type": "Button", "onClick": [call(p, "UIGameOver", "NoThanks")]}],
                   children=[fill("Label", components=localized("GAMEOVER_NO_THANKS", 44, LABEL,
                                                                [0.122, 0.165, 0.267, 0.7]))]),
            ]), anchor=(0.5, 0.5), pivot=(0.5, 0.5), pos=(440, -60)),
        ])])


def victory():
    p = SCREENS + "/Victory"
    s = p + "/Safe"
    g = s + "/Gauge"
    # the dial: 600 x 310 units, its centre on the bottom edge; a label in the middle of each wedge
    dial_w, dial_h, label_r = 600, 310, 232
    labels = []
    for i, label in enumerate(DIAL_LABELS):
        a = math.radians(180 - 36 * i - 18)
        labels.append(ui("Label%d" % i, (0.5, 0), None, (round(label_r * math.cos(a)), round(label_r * math.sin(a))),
                         (120, 70), pivot=(0.5, 0.5), components=[outlined(label, 48, width=4)]))
    # the multiplier under the needle: whole parts 2, 3, 5, 3, 2 over the five fifths of the sweep
    step = []
    for i, v in enumerate([2.5, 3.5, 5.5, 3.5, 2.5]):
        step += [[i / 5.0 + (0.002 if i else 0), v, 0, 0], [(i + 1) / 5.0 - 0.002, v, 0, 0]]
    gauge_button = ui("Button", (0.5, 0), None, (0, 0), (760, 160), components=[
        sliced("pill", GREEN, hit=True),
        {"type": "Button", "onClick": [call(g, "UIValueForGaugeMultiply", "ButtonTapped")]}], children=[
            ui("Video", (0, 0.5), None, (40, 6), (90, 90), components=[image("video", WHITE)]),
            ui("Multiplier", (0, 0.5), None, (150, 6), (170, 100), components=counter(
                g + "/Button/Multiplier", 72, key="VICTORY_MULTIPLIER", align="MiddleLeft", duration=0.05)),
            ui("Amount", (1, 0.5), None, (-120, 6), (330, 100), components=counter(
                g + "/Button/Amount", 64, fmt="{0:N0}", align="MiddleRight", duration=0.1, pulse=False)),
            ui("Coin", (1, 0.5), None, (-30, 6), (80, 80), components=[image("coin")])])
    return menu("Victory", "UIVictory", p, {
        "scoreCounter": {"ref": s + "/Card/Score"}, "levelCounter": {"ref": s + "/Level"},
        "best": {"ref": s + "/Card/Best"}, "continueCoins": {"ref": s + "/Collect"},
        "continueNoCoins": {"ref": s + "/Continue"}, "currencyMultiplierGaugeButton": {"ref": g},
        "collectDuration": 0.4}, [dim(0.35), safe([
            # landscape: the same column, packed into the shorter height
            landscape(ui("Title", (0.5, 1), None, (0, -200), (1040, 140), components=[
                outlined(ENGLISH["VICTORY_TITLE"], 120, TITLE, GOLD, NAVY, 9, autoSize=True, minSize=70, maxSize=120),
                {"type": "TextWrapper"}, {"type": "LocalizedText", "key": "VICTORY_TITLE"}, breathe(1.04, 1.6)]),
                pos=(0, -60)),
            landscape(ui("Level", (0.5, 1), None, (0, -340), (980, 80), components=counter(
                s + "/Level", 56, key="VICTORY_LEVEL", font=TITLE, pulse=False)), pos=(0, -210)),
            landscape(card("Card", (0.5, 0.5), (0, 330), (820, 380), [
                ui("Heading", (0.5, 1), None, (0, -40), (600, 70), components=localized("VICTORY_SCORE", 48, LABEL, NAVY)),
                ui("Score", (0.5, 0.5), None, (0, -30), (760, 170), components=counter(
                    s + "/Card/Score", 120, fmt="{0:N0}", color=NAVY, outline=None, delay=0.25, duration=1.1)),
                ui("Best", (1, 1), None, (40, 40), (250, 100), active=False, components=[
                    sliced("pill", GOLD), breathe(1.08, 1.2)], children=[
                        ui("Star", (0, 0.5), None, (18, 4), (64, 64), components=[image("star", WHITE)]),
                        # beside the star, not over it
                        ui("Label", (0, 0), (1, 1), (44, 4), (-104, 0), components=localized(
                            "VICTORY_BEST", 48, TITLE, WHITE, outlineColor=[0.85, 0.435, 0, 1], outlineWidth=4,
                            wrap=False, autoSize=True, minSize=28, maxSize=48))]),
            ]), anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -340), size=(820, 260)),
            landscape(ui("Gauge", (0.5, 0.5), None, (0, -210), (900, 560), active=False, components=[
                {"type": "UIValueForGaugeMultiply", "delayStayMultiply": 0.4, "gaugeMultiply": {"ref": g + "/Dial"},
                 "multiplier": {"ref": g + "/Button/Multiplier"}, "counter": {"ref": g + "/Button/Amount"},
                 "button": {"ref": g + "/Button"}}],
               children=[
                   ui("Hint", (0.5, 1), None, (0, 20), (860, 60), components=localized(
                       "VICTORY_TAP_TO_STOP", 44, TITLE, WHITE, outlineColor=NAVY, outlineWidth=4)),
                   ui("DialCard", (0.5, 0), None, (0, 170), (dial_w + 80, dial_h + 60), pivot=(0.5, 0), components=[
                       sliced("card", [1, 1, 1, 0.92])]),
                   ui("Dial", (0.5, 0), None, (0, 190), (dial_w, dial_h), components=[
                       image("dial"),
                       {"type": "UIGaugeMultiply", "cursor": {"ref": g + "/Dial/Needle"},
                        "valueMultiplyWithTime": step, "moveCurve": curve([0, 0, 0, 0], [1, 1, 0, 0]),
                        "moveRotationDuration": 0.9, "rotationDelta": [0, 0, -160]}],
                      children=labels + [
                          dict(ui("Needle", (0.5, 0), None, (0, 6), (110, 250), pivot=(0.5, 0.04), components=[
                              image("needle", NAVY)]), rotation=[0, 0, 80]),
                          ui("Hub", (0.5, 0), None, (0, 6), (70, 70), pivot=(0.5, 0.5), components=[
                              image("circle", NAVY)])]),
                   gauge_button,
               ]), anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 250)),
            landscape(pill_button("Collect", (0.5, 0), (0, 280), (700, 170), "VICTORY_COLLECT", ORANGE,
                                  [call(p, "UIVictory", "CollectAndContinue")], active=False, extra_children=[
                                      ui("Coin", (1, 0.5), None, (-40, 6), (84, 84), components=[image("coin")])],
                                  components=[breathe(1.04, 2.0)]), pos=(0, 60)),
            landscape(pill_button("Continue", (0.5, 0), (0, 280), (700, 170), "VICTORY_CONTINUE", ORANGE,
                                  [call(p, "UIVictory", "Continue")], active=False, components=[breathe(1.04, 2.0)]),
                      pos=(0, 60)),
        ])])


def switch_row(name, path, icon, key, on_change):
    """A big on/off switch: green with the knob right when on, grey with it left when off."""
    sw = path + "/" + name + "/Switch"
    return ui(name, (0.5, 1), None, (0, 0), (720, 130), children=[
        ui("Icon", (0, 0.5), None, (10, 0), (96, 96), components=[image(icon, NAVY)]),
        ui("Label", (0, 0.5), None, (130, 0), (360, 100), components=localized(key, 52, LABEL, NAVY, align="MiddleLeft")),
        ui("Switch", (1, 0.5), None, (0, 0), (200, 104), components=[
            image(None, CLEAR, hit=True),
            {"type": "Toggle", "isOn": True, "toggleTransition": "None", "graphic": {"ref": sw + "/On"},
             "onValueChanged": on_change},
            {"type": "UIToggleOffGraphic", "offGraphic": {"ref": sw + "/Off"}}], children=[
                # the off picture covers the on one while the switch is off
                fill("On", components=[sliced("pill", GREEN)], children=[
                    ui("Knob", (1, 0.5), None, (-8, 0), (88, 88), components=[image("circle", WHITE)])]),
                fill("Off", components=[sliced("pill", GREY)], children=[
                    ui("Knob", (0, 0.5), None, (8, 0), (88, 88), components=[image("circle", WHITE)])]),
            ]),
    ])


def settings():
    p = SCREENS + "/Settings"
    c = p + "/Safe/Card"
    rows = c + "/Rows"
    return menu("Settings", "UISettings", p, {
        "version": {"ref": c + "/Version/Number"}, "vibrationToggle": {"ref": rows + "/Vibration/Switch"},
        "soundsToggle": {"ref": rows + "/Sound/Switch"}, "gdprButton": {"ref": rows + "/Privacy"}},
        [dim(0.55, [{"type": "Button", "transition": "None", "onClick": [call(p, "UISettings", "Hide")]}]), safe([
            closing_card("Card", (860, 820), [
                ui("Heading", (0.5, 1), None, (0, -50), (700, 110), components=localized(
                    "SETTINGS_TITLE", 80, TITLE, NAVY) + [{"type": "LayoutElement", "preferredHeight": 110}]),
                out_of_layout(round_button("Close", (1, 1), (30, 30), (110, 110), "close",
                                           [call(p, "UISettings", "Hide")], color=ORANGE)),
                ui("Rows", (0.5, 1), None, (0, -200), (720, 460), components=[
                    {"type": "VerticalLayoutGroup", "spacing": 40, "childAlignment": "UpperCenter",
                     "childControlWidth": False, "childControlHeight": False, "childForceExpandWidth": False,
                     "childForceExpandHeight": False}], children=[
                    switch_row("Vibration", rows, "vibration", "SETTINGS_VIBRATION",
                               [call(p, "UISettings", "ToggleVibrate", dynamic=True)]),
                    switch_row("Sound", rows, "sound", "SETTINGS_SOUND",
                               [call(p, "UISettings", "ToggleAudio", dynamic=True)]),
                    ui("Privacy", (0.5, 1), None, (0, 0), (600, 130), active=False, components=[
                        sliced("frame", NAVY, hit=True), {"type": "Button", "onClick": [call(p, "UISettings", "ShowGdpr")]}],
                       children=[ui("Lock", (0, 0.5), None, (30, 0), (70, 70), components=[image("lock", NAVY)]),
                                 ui("Label", (0, 0), (1, 1), (40, 0), (-120, 0), components=localized(
                                     "SETTINGS_PRIVACY", 52, TITLE, NAVY))]),
                ]),
                ui("Version", (0.5, 0), None, (0, 50), (700, 60), components=[
                    {"type": "LayoutElement", "preferredHeight": 60}], children=[
                    ui("Label", (0.5, 0.5), None, (-160, 0), (300, 60), components=localized(
                        "SETTINGS_VERSION", 40, LABEL, [0.122, 0.165, 0.267, 0.6], align="MiddleRight")),
                    ui("Number", (0.5, 0.5), None, (160, 0), (300, 60), components=[
                        text("0.1.1", 40, LABEL, [0.122, 0.165, 0.267, 0.6], "MiddleLeft"), {"type": "TextWrapper"}])]),
            ]),
        ])], hide_on_back=True)


def quit_popup():
    p = SCREENS + "/QuitPopup"
    c = p + "/Safe/Card"
    return menu("QuitPopup", "UIConfirmPopup", p, {
        "confirmButton": {"ref": c + "/ConfirmLeave"}, "cancelButton": {"ref": c + "/KeepPlaying"}}, [dim(0.55), safe([
            card("Card", (0.5, 0.5), (0, 0), (860, 700), [
                ui("Heading", (0.5, 1), None, (0, -60), (780, 110), components=localized(
                    "QUIT_TITLE", 72, TITLE, NAVY, autoSize=True, minSize=44, maxSize=72)),
                ui("Text", (0.5, 1), None, (0, -180), (740, 120), components=localized(
                    "QUIT_TEXT", 44, LABEL, [0.122, 0.165, 0.267, 0.75], wrap=True)),
                pill_button("KeepPlaying", (0.5, 0), (0, 220), (640, 150), "QUIT_CANCEL", ORANGE, [], label_size=56),
                pill_button("ConfirmLeave", (0.5, 0), (0, 50), (640, 140), "QUIT_CONFIRM", RED, [], label_size=52),
            ]),
        ])])


def hud():
    h = ROOT + "/Interface/Hud/Safe/Coins"
    return fill("Hud", components=[{"type": "UIHud", "uiCoins": {"ref": h}}], children=[safe([
        ui("Coins", (0, 1), None, (24, -24), (360, 116), components=[
            sliced("pill", NAVY_SOFT),
            {"type": "UICoins", "coinsCounter": {"ref": h + "/Amount"},
             "poppingCurrencyTemplate": {"template": TPL + "coin.json"},
             "currencyTargetPos": {"ref": h + "/Landing/Target"}, "poppingCont": {"ref": h + "/Landing"},
             "maxPoppingCoins": 24, "minPoppinCoinDT": 0.06, "maxPoppingCoinGroupDuration": 0.6,
             "maxPoppingCoinGroupDelta": [0.8, 0.6, 0.4], "collectCoinSFX": sound("coin"),
             "collectCoinDoneSFX": sound("click"),
             # the victory's camera frames the arrest: the won coins burst out of the score instead
             "burstOrigin": {"ref": SCREENS + "/Victory/Safe/Card/Score"}, "burstOriginScatter": 220,
             "landingPulse": {"ref": h + "/Icon"}}],
           children=[
               ui("Icon", (0, 0.5), None, (12 + 46, 0), (92, 92), pivot=(0.5, 0.5),
                  components=[image("coin"), pulse_animator(1.3, 0.16)]),
               ui("Amount", (0, 0), (1, 1), (52, 2), (-130, -10), components=counter(
                   h + "/Amount", 64, fmt="{0:N0}", outline=None, delay=0.45, duration=0.9, align="MiddleCenter",
                   autoSize=True, minSize=40, maxSize=64)),
               ui("Landing", (0, 0.5), None, (58, 0), (0, 0), children=[ui("Target", size=(0, 0))]),
           ]),
    ])])


# ---------------------------------------------------------------- debug panel

def debug_button(name, pos, size, key, on_click):
    return ui(name, (0, 1), None, pos, size, components=[
        image(None, [0.25, 0.3, 0.42, 1], hit=True), {"type": "Button", "onClick": on_click}],
        children=[fill("Label", components=localized(key, 40, MONO, WHITE, autoSize=True, minSize=36, maxSize=40))])


def debug_switch(name, pos, key, on_change, on=True):
    d = ROOT + "/Debug/Safe/Panel/Open/" + name
    return ui(name, (0, 1), None, pos, (475, 90), components=[
        image(None, [0.25, 0.3, 0.42, 1], hit=True),
        {"type": "Toggle", "isOn": on, "toggleTransition": "None", "graphic": {"ref": d + "/Box/Check"},
         "onValueChanged": on_change}], children=[
            ui("Box", (0, 0.5), None, (14, 0), (64, 64), components=[image("frame", WHITE)], children=[
                ui("Check", size=(54, 54), components=[image("check", GREEN)])]),
            ui("Label", (0, 0), (1, 1), (50, 0), (-110, 0), components=localized(
                key, 40, MONO, WHITE, align="MiddleLeft"))])


def debug():
    d = ROOT + "/Debug"
    panel = d + "/Safe/Panel"
    opened = panel + "/Open"
    prot = opened + "/Protected"
    picker = d + "/Safe/Picker"
    col = 505  # two columns filling the 1040 wide panel with 30 margins
    x0 = 30

    def act(method):
        return [call(d, "UIDebug", method)]

    protected = fill("Protected", active=False, children=[
        debug_button("Reset", (x0, -0), (475, 100), "DEBUG_RESET", act("ResetData")),
        debug_button("Restart", (x0 + col, -0), (475, 100), "DEBUG_RESTART", act("RestartLevel")),
        debug_button("Leave", (x0, -120), (475, 100), "DEBUG_LEAVE", act("QuitLevel")),
        debug_button("LevelUp", (x0 + col, -120), (475, 100), "DEBUG_LEVEL_UP", act("LevelUp")),
        debug_button("Rich", (x0, -240), (475, 100), "DEBUG_RICH", act("Rich")),
        debug_button("Poor", (x0 + col, -240), (475, 100), "DEBUG_POOR", act("Poor")),
        debug_button("Levels", (x0, -360), (475, 100), "DEBUG_LEVELS", act("OpenLevels")),
        debug_button("Cohorts", (x0 + col, -360), (475, 100), "DEBUG_COHORTS", act("OpenAbCohorts")),
    ])
    # the protected part sits below the rows that are always there; in landscape, beside them
    protected = landscape(ui("Protected", (0, 1), (1, 1), (0, -640), (0, 480), pivot=(0.5, 1), active=False,
                             children=protected["children"]), anchor=(0, 1), pivot=(0, 1), pos=(1040, -20),
                          size=(1040, 480))
    password = landscape(ui("Password", (0, 1), (1, 1), (0, -640), (0, 200), pivot=(0.5, 1), active=False, children=[
        ui("Lock", (0, 1), None, (x0, -20), (70, 70), components=[image("lock", WHITE)]),
        ui("Field", (0, 1), None, (x0 + 90, -10), (620, 100), components=[
            image(None, WHITE, hit=True),
            {"type": "InputField", "textComponent": {"ref": opened + "/Password/Field/Text"},
             "placeholder": {"ref": opened + "/Password/Field/Hint"}, "contentType": "Password",
             "characterLimit": 16}],
           children=[ui("Text", (0, 0), (1, 1), (0, 0), (-40, 0), components=[text("", 44, MONO, NAVY, "MiddleLeft")]),
                     ui("Hint", (0, 0), (1, 1), (0, 0), (-40, 0), components=localized(
                         "DEBUG_PASSWORD", 40, MONO, [0.122, 0.165, 0.267, 0.5], align="MiddleLeft"))]),
        ui("Submit", (0, 1), None, (x0 + 730, -10), (250, 100), components=[
            image(None, GREEN, hit=True), {"type": "Button"}], children=[
                fill("Label", components=localized("DEBUG_UNLOCK", 36, MONO, WHITE, autoSize=True, minSize=36,
                                                   maxSize=36))]),
    ]), anchor=(0, 1), pivot=(0, 1), pos=(1040, -20), size=(1040, 200))
    open_part = fill("Open", active=False, components=[image(None, [0.07, 0.09, 0.14, 0.94], hit=True)], children=[
        ui("Heading", (0, 1), None, (x0, -20), (600, 80), components=localized("DEBUG_TITLE", 56, MONO, GOLD,
                                                                              align="MiddleLeft")),
        landscape(ui("Infos", (0, 1), (1, 1), (0, -110), (-60, 130), pivot=(0.5, 1), components=[
            text("Version : \n A/B Cohort : ", 36, MONO, WHITE, "UpperLeft", wrap=True), {"type": "TextWrapper"}]),
            anchor=(0, 1), pivot=(0, 1), pos=(x0, -110), size=(980, 130)),
        ui("Languages", (0, 1), None, (x0, -260), (900, 90), components=[
            {"type": "HorizontalLayoutGroup", "spacing": 16, "childAlignment": "MiddleLeft",
             "childControlWidth": True, "childControlHeight": True, "childForceExpandWidth": False,
             "childForceExpandHeight": False},
            {"type": "LocalizationDebugRow", "labelTemplate": {"template": TPL + "debug_label.json"},
             "buttonTemplate": {"template": TPL + "debug_language.json"}}]),
        debug_switch("ShowUI", (x0, -380), "DEBUG_SHOW_UI", [call(d, "UIDebug", "ToggleUI", dynamic=True)]),
        debug_switch("FakeAds", (x0 + col, -380), "DEBUG_FAKE_ADS", [], on=False),
        debug_button("Close", (x0, -500), (980, 100), "DEBUG_CLOSE", [call(d, "UIDebugToggle", "SetEnabled", arg=False)]),
        protected, password,
    ])
    picker_menu = menu("Picker", "UIMenu", picker, {}, [safe([
        ui("Panel", (0, 0), (1, 1), (0, 0), (-60, -260), components=[image(None, [0.07, 0.09, 0.14, 0.97], hit=True)],
           children=[
               ui("List", (0, 0), (1, 1), (0, -60), (-40, -160), components=[
                   image(None, [0, 0, 0, 0.2], hit=True), {"type": "RectMask"},
                   {"type": "ScrollRect", "content": {"ref": picker + "/Safe/Panel/List/Content"}, "horizontal": False}],
                  children=[ui("Content", (0, 1), (1, 1), (0, 0), (0, 0), pivot=(0.5, 1), components=[
                      {"type": "VerticalLayoutGroup", "padding": {"left": 10, "right": 10, "top": 10, "bottom": 10},
                       "spacing": 8, "childForceExpandHeight": False},
                      {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}])]),
               debug_button("Close", (20, -20), (300, 90), "DEBUG_CLOSE", [call(picker, "UIMenu", "Hide")]),
           ])], name="Safe")], hide_on_back=True, scaled=None)
    return fill("Debug", components=[
        {"type": "UIDebugToggle", "debugToggle": {"ref": d + "/Safe/Corner"}, "nonLockedPanel": {"ref": opened},
         "lockedPanel": {"ref": prot}, "passwordPanel": {"ref": opened + "/Password"},
         "tryOpenTapCount": 4, "maxTryOpenDt": 0.25, "password": "qeft",
         "passInput": {"ref": opened + "/Password/Field"}, "passSumbitButton": {"ref": opened + "/Password/Submit"}},
        {"type": "UIDebug", "infos": {"ref": opened + "/Infos"}, "ui": {"ref": ROOT + "/Interface"},
         "searchResultList": {"ref": picker + "/Safe/Panel/List/Content"}, "searchResultMenu": {"ref": picker},
         "searchResultButtonTemplate": {"template": TPL + "debug_entry.json"}}], children=[
        safe([
            # two columns side by side in landscape, sized to what they hold
            landscape(ui("Panel", (0, 0), (1, 1), (0, 0), (-40, -300), children=[open_part]),
                      anchor=(0.5, 0.5), pos=(0, 0), size=(2080, 630)),
            picker_menu,
            # the hidden corner control: invisible until the panel is unlocked, it always takes taps
            ui("Corner", (1, 0), None, (0, 0), (130, 130), components=[
                {"type": "UITouchable"}, {"type": "Button", "transition": "None"}, {"type": "WidgetGroup"}],
               children=[ui("Bug", size=(84, 84), components=[image("circle", NAVY_SOFT)], children=[
                   fill("Label", components=[text("DBG", 36, MONO, WHITE)])])]),
        ])])


# ---------------------------------------------------------------- fake videos

def fake_video(name, duration, hint_key):
    p = ROOT + "/Ads/" + name
    stripes = []
    for i in range(12):  # wide enough for a landscape window
        stripes.append(ui("Stripe%d" % i, (0.5, 0.5), None, (-1440 + i * 240, 0), (120, 2400), components=[
            image(None, [1, 1, 1, 0.05])]))
    return fill(name, active=False, components=[
        image(None, [0.05, 0.06, 0.1, 1], hit=True),
        {"type": "UIFakeVideoAd", "duration": duration, "canSkip": True, "gaugeImage": {"ref": p + "/Safe/Progress/Fill"},
         "finishButton": {"ref": p + "/Safe/Close"}}], children=[
        fill("Motion", children=stripes, components=[{"type": "Animator", "updateMode": "UnscaledTime", "states": [
            {"name": "Roll", "clip": {"length": 2.0, "loop": True, "channels": [
                channel("", "anchoredPosition.x", curve([0, 0, 120, 120], [2.0, 240, 120, 120]))]}}]}]),
        safe([
            ui("Tag", (0, 1), None, (30, -30), (150, 80), components=[sliced("pill", GOLD)], children=[
                fill("Label", components=localized("AD_LABEL", 44, TITLE, NAVY))]),
            ui("Play", (0.5, 0.5), None, (0, 120), (320, 320), components=[image("circle", [1, 1, 1, 0.12])], children=[
                ui("Icon", (0.5, 0.5), None, (16, 0), (170, 170), components=[image("play", WHITE)])]),
            ui("Caption", (0.5, 0.5), None, (0, -140), (900, 90), components=localized(
                "AD_TEST_VIDEO", 64, TITLE, WHITE)),
            ui("Hint", (0.5, 0.5), None, (0, -240), (900, 70), components=localized(
                hint_key, 40, LABEL, [1, 1, 1, 0.7], wrap=True)),
            ui("Progress", (0, 0), (1, 0), (0, 80), (-120, 26), components=[sliced("pill", [1, 1, 1, 0.2])],
               children=[fill("Fill", components=[
                   image("pill", GOLD, imageType="Filled", fillMethod="Horizontal", fillAmount=0)])]),
            ui("Skip", (1, 1), None, (-30, -30), (230, 90), components=[
                sliced("pill", [1, 1, 1, 0.18], hit=True),
                {"type": "Button", "onClick": [call(p, "UIFakeVideoAd", "Skip")]}], children=[
                fill("Label", components=localized("AD_SKIP", 44, TITLE, WHITE))]),
            ui("Close", (1, 1), None, (-30, -140), (230, 90), active=False, components=[
                sliced("pill", GREEN, hit=True), {"type": "Button", "onClick": [call(p, "UIFakeVideoAd", "Finish")]}],
               children=[fill("Label", components=localized("AD_CLOSE", 44, TITLE, WHITE))]),
        ])])


def ads():
    return fill("Ads", components=[
        {"type": "FakeAdsProvider", "fakeVideoAdObj": {"ref": ROOT + "/Ads/Interstitial"},
         "fakeRewardedVideoAdObj": {"ref": ROOT + "/Ads/Rewarded"}}], children=[
        fake_video("Interstitial", 3.0, "AD_SKIP_HINT"), fake_video("Rewarded", 5.0, "AD_REWARD_HINT")])


def interface():
    screens = fill("Screens", children=[main_menu(), core_game(), game_over(), victory(), settings(), quit_popup()])
    return {"name": ROOT, "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 10},
        # a landscape window lays out on a shorter reference, so its text reads as big as a phone's
        {"type": "CanvasScaler", "landscapeReferenceResolution": [1920, 1440]},
        {"type": "UIMenusController"},
        {"type": "UIRootController", "mainMenu": {"ref": "Interface/Screens/MainMenu"},
         "coreGame": {"ref": "Interface/Screens/CoreGame"}, "gameOver": {"ref": "Interface/Screens/GameOver"},
         "victory": {"ref": "Interface/Screens/Victory"}, "hud": {"ref": "Interface/Hud"}}],
        "children": [fill("Interface", components=[{"type": "WidgetGroup"}], children=[screens, hud()]),
                     debug(), ads()]}


# Paths inside the template are relative to its root; written above from the scene's root name.
def relative(node, root=ROOT + "/"):
    if isinstance(node, dict):
        out_node = {}
        for k, v in node.items():
            if k == "ref" and isinstance(v, str):
                if v.startswith(root):
                    v = v[len(root):]
                elif v == ROOT:
                    v = "."
            out_node[k] = relative(v, root)
        return out_node
    if isinstance(node, list):
        return [relative(v, root) for v in node]
    return node


def explicit_wrappers(node, path=""):
    """A text wrapper writes into the texts of its own object, named: one that first writes while
    its object is hidden (a level marker, the debug panel) would find nothing to write into."""
    kinds = [c["type"] for c in node.get("components", [])]
    for c in node.get("components", []):
        if c["type"] == "TextWrapper" and "uiTexts" not in c and "tmTexts" not in c:
            me = {"ref": path or "."}
            c["autoFind"] = False
            if "Text" in kinds:
                c["uiTexts"] = [me]
            if "RichText" in kinds:
                c["tmTexts"] = [me]
    for child in node.get("children", []):
        explicit_wrappers(child, (path + "/" if path else "") + child["name"])
    return node


def out(path, data):
    if isinstance(data, dict) and "name" in data and "components" in data:
        explicit_wrappers(data)
    written[path] = (json.dumps(data, indent=1, ensure_ascii=False) + "\n").encode("utf-8")


# ---------------------------------------------------------------- the main scene's interface block

# The interface part of the main scene: the template's instance and the scene objects it is wired
# to. Everything else in the scene is left as it is.
def scene_block():
    return {"name": ROOT, "instance": TPL + "interface.json", "overrides": {
        ".": {"UIRootController": {"appController": {"ref": "App"}}},
        "Interface/Screens/GameOver/Safe/Title": {"UIGameOverTitle": {"appController": {"ref": "App"}}},
        # the development switch of the fake ads lives on the publisher bridge
        "Debug/Safe/Panel/Open/FakeAds": {"Toggle": {"onValueChanged": [
            {"target": {"ref": "Meta"}, "component": "MetaVantu", "method": "SetFakeAds", "dynamic": True}]}}}}


def update_main_scene():
    path = os.path.join(HERE, "..", "content", "scenes", "main.json")
    scene = json.load(open(path, encoding="utf-8"))
    objects = [o for o in scene["objects"] if o.get("name") != ROOT]
    objects.append(scene_block())
    for o in objects:
        if o.get("name") == "Meta":
            for c in o.get("components", []):
                if c.get("type") == "MetaVantu":
                    c["fakeAdsProvider"] = {"ref": ROOT + "/Ads"}
    scene["objects"] = objects
    out("scenes/main.json", scene)


def main():
    pictures()
    templates()
    out(TPL + "interface.json", relative(interface()))
    update_main_scene()
    return load("gen_content", "gen-content.py").write_files(written, "--check" in sys.argv, "scripts/gen-screens.py")


if __name__ == "__main__":
    sys.exit(main())
