#!/usr/bin/env python3
"""Writes the boot and menu scenes and their templates under content/.

The front end is a lot of hand-placed UI; laying it out here keeps the sizes, colours and
bindings consistent across the screens. Run it from the repository root after a change and
commit the files it writes:

    python3 tools/frontend/make_frontend_content.py
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")

# Progress order on the level select.
LEVELS = [
    # scene, LevelName value, display name, level number
    ("Game4", 0, "Beginning", 1),
    ("Game2", 1, "Garden", 2),
    ("Dream", 2, "Dream", 3),
    ("FairyTale", 3, "FairyTale", 4),
    ("Cube", 4, "Cube", 5),
]

# Placeholder theme colours; the level files own the final ones.
DEFAULT_COLOURS = {
    "Game4": ([0.13, 0.16, 0.33, 1], [0.22, 0.28, 0.55, 1], [1.0, 0.78, 0.30, 1]),
    "Game2": ([0.09, 0.26, 0.19, 1], [0.17, 0.45, 0.31, 1], [1.0, 0.90, 0.45, 1]),
    "Dream": ([0.23, 0.13, 0.36, 1], [0.41, 0.26, 0.60, 1], [0.60, 0.90, 1.0, 1]),
    "FairyTale": ([0.36, 0.12, 0.25, 1], [0.60, 0.25, 0.43, 1], [1.0, 0.85, 0.55, 1]),
    "Cube": ([0.08, 0.10, 0.14, 1], [0.19, 0.23, 0.31, 1], [0.35, 0.95, 0.80, 1]),
}

# Where each card's music excerpt starts and how long it loops, in seconds: a section where each
# track's main theme plays (Beginning's stride, Garden's first chorus, Dream's drop, FairyTale's
# flight, Cube's core), from a bar's start.
EXCERPTS = {"Game4": (30.0, 16.0), "Game2": (22.222, 16.0), "Dream": (8.276, 16.0), "FairyTale": (41.905, 16.0),
            "Cube": (34.783, 16.0)}

WHITE = [1, 1, 1, 1]
INK = [0.07, 0.08, 0.12, 1]
GOLD = [1.0, 0.82, 0.25, 1]
GREEN = [0.26, 0.80, 0.45, 1]
RED = [1.0, 0.36, 0.45, 1]
CYAN = [0.35, 0.88, 1.0, 1]
PANEL = [0.06, 0.07, 0.11, 1]
DIM = [0, 0, 0, 0.62]
FAINT = [1, 1, 1, 0.14]

REF_W, REF_H = 1920, 1080


def write(rel, data):
    path = os.path.join(CONTENT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(dump(data))
        f.write("\n")


def dump(data):
    # One object per line keeps diffs of a scene readable.
    if isinstance(data, dict) and "objects" in data:
        head = {k: v for k, v in data.items() if k != "objects"}
        lines = ["{"]
        for k, v in head.items():
            lines.append("  %s: %s," % (json.dumps(k), json.dumps(v)))
        lines.append('  "objects": [')
        objs = [json.dumps(o) for o in data["objects"]]
        lines.append(",\n".join("    " + o for o in objs))
        lines.append("  ]")
        lines.append("}")
        return "\n".join(lines)
    return json.dumps(data, indent=2)


def read_colours(scene):
    path = os.path.join(CONTENT, "levelinfo", scene + ".json")
    if os.path.exists(path):
        with open(path) as f:
            j = json.load(f)
        return j["backColor"], j["tabColor"], j["iconColor"]
    return DEFAULT_COLOURS[scene]


class Scene:
    def __init__(self):
        self.objects = []

    def add(self, obj):
        self.objects.append(obj)
        return obj["id"]


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5), stretch=False, amin=None, amax=None):
    if stretch:
        return {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0],
                "sizeDelta": [0, 0]}
    return {"anchorMin": list(amin or anchor), "anchorMax": list(amax or anchor), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def inset(by):
    """Fills the parent but for a margin of `by` reference units on every side."""
    r = rect(stretch=True)
    r["sizeDelta"] = [-2 * by, -2 * by]
    return r


RIM = 6


def ui(id, name, parent=None, r=None, comps=None, active=None, scale=None):
    o = {"id": id, "name": name}
    if parent:
        o["parent"] = parent
    if active is not None:
        o["active"] = active
    if scale is not None:
        o["scale"] = scale
    o["rect"] = r or rect(stretch=True)
    o["components"] = comps or []
    return o


def image(color, sprite=None, radius=0, raycast=None, fill=None):
    c = {"type": "Image", "color": color}
    if sprite:
        c["sprite"] = sprite
    if radius:
        c["cornerRadius"] = radius
    if raycast is not None:
        c["raycastTarget"] = raycast
    if fill is not None:
        c["imageType"] = 1
        c["fillAmount"] = fill
    return c


def text(s, size=40, color=WHITE, align=1, raycast=False):
    t = {"type": "Text", "text": s, "fontSize": size, "color": color, "alignment": align, "raycastTarget": raycast}
    # Light text sits on theme colours that may be light too: a thin dark outline keeps it readable.
    if color[0] > 0.8 and color[1] > 0.8 and color[2] > 0.8:
        t["outlineWidth"] = max(1.5, size / 28)
        t["outlineColor"] = [0, 0, 0, 0.55]
    return t


def focus(default=None, back=None):
    """Keys and controllers drive this screen; Escape or East calls `back`."""
    f = {"type": "FocusScope"}
    if default:
        f["defaultButton"] = {"ref": default}
    if back:
        f["onBack"] = back
    return f


def button(*calls):
    return {"type": "Button", "onClick": list(calls)}


def backdrop(*calls):
    return {"type": "Backdrop", "onClick": list(calls)}


def call(target, component, op, arg=None):
    c = {"target": target, "component": component, "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def theme(kind):
    return {"type": "ThemeElement", "colorType": kind}


def pill_button(objs, id, name, parent, pos, size, label, calls, color=GREEN, label_size=46, anchor=(0.5, 0.5),
                label_color=WHITE, pivot=(0.5, 0.5), extra=None, active=None):
    comps = [image(color, "rounded", min(size) * 0.5), button(*calls)]
    if extra:
        comps += extra
    objs.append(ui(id, name, parent, rect(anchor, pos, size, pivot), comps, active=active))
    objs.append(ui(id + "Label", "Label", id, rect(stretch=True), [text(label, label_size, label_color)]))


def icon(objs, id, name, parent, sprite, pos, size, color, anchor=(0.5, 0.5), active=None, extra=None):
    comps = [image(color, sprite, raycast=False)]
    if extra:
        comps += extra
    objs.append(ui(id, name, parent, rect(anchor, pos, (size, size)), comps, active=active))


# ---------------------------------------------------------------- templates


def loader_template():
    """The persistent scene loader with its overlay and the level loading content."""
    o = []
    o.append(ui("root", "LoadScene", None, rect(stretch=True),
                [{"type": "Canvas", "referenceResolution": [REF_W, REF_H], "matchWidthOrHeight": 1,
                  "sortingOrder": 100},
                 {"type": "SceneLoader", "backGround": {"ref": "overlay"}, "loadingContent": {"ref": "loading"}},
                 {"type": "LoadingCard", "overlay": {"ref": "overlay"}, "card": {"ref": "changeCard"},
                  "levelContent": {"ref": "loading"},
                  "dots": [{"ref": "%s%d" % (k, i)} for k in ("changeDot", "loadingDot") for i in range(3)]}]))
    o.append(ui("overlay", "Overlay", "root", rect(stretch=True), [image([0.1, 0.12, 0.2, 0], raycast=False)]))
    # Restart, continue and home: no loading content, only the overlay and this small card on it.
    o.append(ui("changeCard", "ChangeCard", "root", rect((0.5, 0.5), (0, 0), (520, 200)),
                [image([0, 0, 0, 0.35], "rounded", 40, raycast=False),
                 {"type": "UiGroup", "alpha": 0, "interactable": False, "blocksRaycasts": False}]))
    o.append(ui("changeTitle", "Title", "changeCard", rect((0.5, 0.5), (0, 25), (480, 100)),
                [text("LOADING", 64, WHITE)]))
    for i in range(3):
        icon(o, "changeDot%d" % i, "Dot", "changeCard", "circle", (-50 + 50 * i, -55), 22, [1, 1, 1, 0.7])
    o.append(ui("loading", "LoadingContent", "root", rect(stretch=True), [], active=False))
    o.append(ui("loadingCard", "Card", "loading", rect((0.5, 0.5), (0, 0), (760, 300)),
                [image([0, 0, 0, 0.35], "rounded", 48)]))
    o.append(ui("loadingTitle", "Title", "loadingCard", rect((0.5, 0.5), (0, 60), (700, 110)),
                [text("LOADING", 84, WHITE)]))
    o.append(ui("loadingTip", "Tip", "loadingCard", rect((0.5, 0.5), (0, -50), (700, 80)),
                [text("Tap with the beat", 40, [1, 1, 1, 0.8])]))
    for i in range(3):
        icon(o, "loadingDot%d" % i, "Dot", "loadingCard", "circle", (-60 + 60 * i, -115), 26, [1, 1, 1, 0.7])
    return {"objects": o}


def message_box_template():
    o = []
    o.append(ui("root", "MessageBox", None, rect(stretch=True),
                [{"type": "Canvas", "referenceResolution": [REF_W, REF_H], "matchWidthOrHeight": 1,
                  "sortingOrder": 90},
                 {"type": "MessageBox", "box": {"ref": "box"}, "message": {"ref": "msg"}}]))
    o.append(ui("box", "Box", "root", rect((0.5, 0), (0, 150), (1000, 130)),
                [image([0.05, 0.06, 0.1, 0.92], "rounded", 65, raycast=False)], active=False))
    o.append(ui("msg", "Message", "box", rect(stretch=True), [text("", 48, WHITE)]))
    return {"objects": o}


def level_card_template():
    """One level card. The scene sets the level, its colours, music and the bound handlers."""
    o = []
    w, h = 720, 760
    o.append(ui("root", "LevelCard", None, rect((0, 0.5), (0, 0), (w, h), (0.5, 0.5)),
                [{"type": "UiGroup"},
                 {"type": "levelCrowns", "crowns": [{"ref": "star0"}, {"ref": "star1"}, {"ref": "star2"}],
                  "percentText": {"ref": "percent"}, "levelLock": {"ref": "lock"},
                  "levelMusic": {"ref": "music"}, "anim": {"ref": "body"}, "iconEffects": {"ref": "effects"},
                  "unavailable": {"ref": "unavailable"}}]))
    # The body is the card's rim; its face sits inside. A dark theme's card (Cube's) would
    # otherwise melt into the menu's background of nearly the same colour, locked or not.
    o.append(ui("body", "Body", "root", rect(stretch=True),
                [image([1, 1, 1, 0.22], "rounded", 64),
                 {"type": "Animator", "defaultState": "Idle",
                  "states": [
                      {"name": "Idle", "clip": {"name": "CardIdle", "length": 0.25, "curves": [
                          {"property": "localScale.x", "keys": [[0, 1.0], [0.25, 0.9]]},
                          {"property": "localScale.y", "keys": [[0, 1.0], [0.25, 0.9]]}]}, "loop": False},
                      {"name": "Selected", "clip": {"name": "CardSelected", "length": 0.25, "curves": [
                          {"property": "localScale.x", "keys": [[0, 0.9], [0.25, 1.0]]},
                          {"property": "localScale.y", "keys": [[0, 0.9], [0.25, 1.0]]}]}, "loop": False}],
                  "transitions": [{"from": "Idle", "to": "Selected", "bool": "Selected", "value": True},
                                  {"from": "Selected", "to": "Idle", "bool": "Selected", "value": False}]}],
                scale=[0.9, 0.9, 1]))
    o.append(ui("face", "Face", "body", inset(RIM), [image([0.2, 0.25, 0.5, 1], "rounded", 64 - RIM, raycast=False)]))
    o.append(ui("band", "Band", "body", rect((0.5, 1), (0, -150), (w - 60, 240), (0.5, 0.5)),
                [image([0, 0, 0, 0.18], "rounded", 48, raycast=False)]))
    o.append(ui("number", "Number", "body", rect((0.5, 1), (0, -90), (600, 70)),
                [text("LEVEL 1", 40, [1, 1, 1, 0.75])]))
    o.append(ui("title", "Title", "body", rect((0.5, 1), (0, -165), (680, 120)),
                [text("Beginning", 96, WHITE)]))
    # Inside the band, clear of the title's descenders.
    o.append(ui("effects", "Effects", "body", rect((0.5, 1), (0, -240), (400, 50)), [], active=False))
    icon(o, "note", "Note", "effects", "sprites/note.png", (-110, 0), 44, WHITE)
    o.append(ui("noteLabel", "Label", "effects", rect((0.5, 0.5), (30, 0), (260, 50)),
                [text("Now playing", 34, [1, 1, 1, 0.85])]))
    for i, x in enumerate((-170, 0, 170)):
        y = 10 if i != 1 else 30
        icon(o, "slot%d" % i, "StarSlot", "body", "star", (x, y), 130, [0, 0, 0, 0.28])
        icon(o, "star%d" % i, "Star%d" % (i + 1), "body", "star", (x, y), 130, GOLD, active=False,
             extra=[{"type": "Crown", "crownIcon": None}])
    o.append(ui("percent", "Percent", "body", rect((0.5, 0.5), (0, -120), (400, 100)),
                [text("0%", 80, WHITE)]))
    o.append(ui("percentLabel", "PercentLabel", "body", rect((0.5, 0.5), (0, -180), (400, 50)),
                [text("BEST", 32, [1, 1, 1, 0.6])]))
    pill_button(o, "play", "PlayButton", "body", (0, 95), (420, 130), "PLAY", [], color=GREEN, label_size=60,
                anchor=(0.5, 0))
    # The lock covers the card's face, scaled with it, and takes its presses; dark enough that
    # the records under it do not fight with its own text.
    # Opaque: the title, "Now playing" and the record must not show through it.
    o.append(ui("lock", "Lock", "body", inset(RIM), [image([0.02, 0.02, 0.05, 1], "rounded", 64 - RIM)],
                active=False))
    icon(o, "lockIcon", "LockIcon", "lock", "sprites/lock.png", (0, 150), 190, WHITE)
    o.append(ui("lockText", "LockText", "lock", rect((0.5, 0.5), (0, -10), (640, 80)),
                [text("LOCKED", 64, WHITE)]))
    pill_button(o, "howTo", "HowToUnlock", "lock", (0, -120), (500, 100), "How to unlock", [],
                color=[0.24, 0.26, 0.31, 1], label_size=40)
    pill_button(o, "tryFree", "TryForFree", "lock", (0, -250), (500, 120), "Try for FREE",
                [call("root", "levelCrowns", "onClick_TryNow")], color=GOLD, label_size=48, label_color=INK)
    o.append(ui("unavailable", "Unavailable", "body", inset(RIM),
                [image([0.02, 0.02, 0.05, 0.88], "rounded", 64 - RIM)], active=False))
    o.append(ui("unavailableText", "Text", "unavailable", rect((0.5, 0.5), (0, 0), (620, 200)),
                [text("Not in this build", 56, [1, 1, 1, 0.85])]))
    o.append({"id": "music", "name": "Music", "parent": "root",
              "components": [{"type": "AudioSource", "loop": True, "playOnAwake": False, "volume": 0.8, "mixChannel": 1},
                             {"type": "MusicStopper"}]})
    return {"objects": o}


def music_card_template():
    """The player's own music after the levels: one imported track at a time."""
    o = []
    w, h = 720, 760
    card = "root"
    o.append(ui("root", "MusicCard", None, rect((0, 0.5), (0, 0), (w, h), (0.5, 0.5)),
                [{"type": "UiGroup"},
                 {"type": "MusicCard", "titleText": {"ref": "title"}, "artistText": {"ref": "artist"},
                  "detailText": {"ref": "detail"}, "recordsText": {"ref": "records"},
                  "pageText": {"ref": "page"}, "emptyView": {"ref": "empty"}, "emptyText": {"ref": "emptyText"},
                  "trackView": {"ref": "trackView"}, "playBtn": {"ref": "play"},
                  "missingNote": {"ref": "missing"}, "progressView": {"ref": "progress"},
                  "progressFill": {"ref": "progressFill"}, "progressText": {"ref": "progressText"}}]))
    o.append(ui("body", "Body", card, rect(stretch=True), [image([1, 1, 1, 0.22], "rounded", 64)]))
    o.append(ui("face", "Face", "body", inset(RIM),
                [image([0.15, 0.17, 0.25, 1], "rounded", 64 - RIM, raycast=False)]))
    o.append(ui("band", "Band", "body", rect((0.5, 1), (0, -150), (w - 60, 240), (0.5, 0.5)),
                [image([0, 0, 0, 0.18], "rounded", 48, raycast=False)]))
    o.append(ui("header", "Header", "body", rect((0.5, 1), (0, -90), (600, 70)),
                [text("YOUR MUSIC", 40, [1, 1, 1, 0.75])]))
    o.append(ui("empty", "Empty", "body", rect((0.5, 0.5), (0, -60), (660, 480)), [], active=False))
    o.append(ui("emptyText", "Text", "empty", rect(stretch=True), [text("No music yet.", 32, [1, 1, 1, 0.9])]))
    o.append(ui("trackView", "Track", "body", rect(stretch=True), []))
    o.append(ui("page", "Page", "trackView", rect((1, 1), (-90, -90), (140, 60)), [text("1 / 1", 30, [1, 1, 1, 0.6])]))
    o.append(ui("title", "Title", "trackView", rect((0.5, 1), (0, -175), (660, 100)), [text("Track", 60, WHITE)]))
    o.append(ui("artist", "Artist", "trackView", rect((0.5, 1), (0, -240), (660, 50)),
                [text("", 36, [1, 1, 1, 0.8])]))
    o.append(ui("detail", "Detail", "trackView", rect((0.5, 0.5), (0, 70), (660, 60)), [text("0:00   0 BPM", 44, GOLD)]))
    o.append(ui("records", "Records", "trackView", rect((0.5, 0.5), (0, -45), (660, 150)),
                [text("EASY   0%   0/3 stars", 34, WHITE)]))
    # PLAY first: the card's focus lands on its first button, never on Remove.
    pill_button(o, "play", "PlayButton", "trackView", (0, 95), (360, 130), "PLAY",
                [call(card, "MusicCard", "onClick_Play")], color=GREEN, label_size=60, anchor=(0.5, 0))
    pill_button(o, "remove", "RemoveButton", "trackView", (0, -160), (260, 60), "Remove",
                [call(card, "MusicCard", "onClick_Remove")], color=[1, 1, 1, 0.16], label_size=30)
    o.append(ui("missing", "Missing", "trackView", rect((0.5, 0), (0, 95), (420, 110)),
                [text("File missing: import it\nagain to play (records kept)", 28, RED)], active=False))
    pill_button(o, "prevTrack", "PreviousTrack", "trackView", (-270, 95), (100, 100), "<",
                [call(card, "MusicCard", "PreviousTrack")], color=[1, 1, 1, 0.16], label_size=56, anchor=(0.5, 0))
    pill_button(o, "nextTrack", "NextTrack", "trackView", (270, 95), (100, 100), ">",
                [call(card, "MusicCard", "NextTrack")], color=[1, 1, 1, 0.16], label_size=56, anchor=(0.5, 0))
    # While a track is analysed, over the header: how far it is, and a way out.
    o.append(ui("progress", "Progress", "body", rect((0.5, 1), (0, -78), (w - 60, 104)),
                [image([0.05, 0.06, 0.1, 1], "rounded", 40)], active=False))
    o.append(ui("progressText", "Text", "progress", rect((0.5, 0.5), (-70, 22), (520, 50)),
                [text("Analysing", 30, WHITE)]))
    o.append(ui("progressBack", "Bar", "progress", rect((0.5, 0.5), (-70, -24), (500, 26)),
                [image([1, 1, 1, 0.18], "rounded", 13, raycast=False)]))
    o.append(ui("progressFill", "Fill", "progressBack", rect(stretch=True),
                [{"type": "Image", "color": CYAN, "imageType": 1, "fillAmount": 0, "raycastTarget": False}]))
    pill_button(o, "cancel", "CancelButton", "progress", (255, 0), (150, 70), "Cancel",
                [call(card, "MusicCard", "onClick_CancelImport")], color=RED, label_size=30)
    return {"objects": o}


def difficulty_template():
    o = []
    o.append(ui("root", "DifficultyPopup", None, rect(stretch=True),
                [{"type": "DifficultyPopup", "difficultyBtns": [{"ref": "easy"}, {"ref": "normal"}, {"ref": "hard"}],
                  "playBtn": {"ref": "play"}, "buttonTransitionTime": 0.1,
                  "practiceChooser": {"ref": "practice"},
                  "practiceChoices": [{"ref": "practiceFrom%d" % k} for k in range(4)],
                  "watchBtn": {"ref": "watchBtn"}},
                 # From PLAY, Left and Right go to PRACTICE and WATCH BEST RUN beside it, Up to the
                 # difficulties.
                 focus("play", [call("root", "ScaleOpeningTransition", "onClick_SetActive", False)]),
                 {"type": "ScaleOpeningTransition"}], active=False))
    o.append(ui("dim", "Dim", "root", rect(stretch=True),
                [image(DIM), backdrop(call("root", "ScaleOpeningTransition", "onClick_SetActive", False))]))
    o.append(ui("panel", "Panel", "root", rect((0.5, 0.5), (0, 0), (1260, 780)),
                [image(PANEL, "rounded", 56), theme(1)]))
    o.append(ui("title", "Title", "panel", rect((0.5, 1), (0, -90), (1000, 100)),
                [text("CHOOSE DIFFICULTY", 70, WHITE)]))
    pill_button(o, "close", "CloseButton", "panel", (-70, -70), (100, 100), "X",
                [call("root", "ScaleOpeningTransition", "onClick_SetActive", False)], color=[1, 1, 1, 0.15], anchor=(1, 1),
                label_size=50)
    names = [("easy", "EASY", 0, [0.30, 0.78, 0.45, 1]), ("normal", "NORMAL", 1, [1.0, 0.66, 0.22, 1]),
             ("hard", "HARD", 2, [0.95, 0.30, 0.35, 1])]
    for i, (id, label, diff, color) in enumerate(names):
        x = -390 + 390 * i
        scale = [1, 1, 1] if diff == 0 else [0.9, 0.9, 0.9]
        o.append(ui(id, label.title(), "panel", rect((0.5, 0.5), (x, 20), (350, 440)),
                    [image(color, "rounded", 44),
                     button(call(id, "DifficultyButton", "onClick_Select")),
                     {"type": "DifficultyButton", "difficulty": diff,
                      "stars": [{"ref": id + "Star0"}, {"ref": id + "Star1"}, {"ref": id + "Star2"}],
                      "percentTxt": {"ref": id + "Percent"}, "inactiveOverlay": {"ref": id + "Overlay"}}],
                    scale=scale))
        o.append(ui(id + "Label", "Label", id, rect((0.5, 1), (0, -70), (330, 90)), [text(label, 60, WHITE)]))
        # The stars sit in a dark well: a darkened empty star on Normal's orange reads as a gold
        # one earned, so the empty slots are pale ghosts and only earned stars are gold.
        o.append(ui(id + "Well", "StarWell", id, rect((0.5, 0.5), (0, 40), (310, 112)),
                    [image([0.05, 0.06, 0.1, 0.6], "rounded", 56, raycast=False)]))
        for k, sx in enumerate((-95, 0, 95)):
            icon(o, id + "Slot%d" % k, "StarSlot", id, "star", (sx, 40), 90, [1, 1, 1, 0.16])
            icon(o, id + "Star%d" % k, "Star%d" % (k + 1), id, "star", (sx, 40), 90, [1, 0.92, 0.4, 1],
                 active=False)
        o.append(ui(id + "Percent", "Percent", id, rect((0.5, 0), (0, 110), (300, 90)), [text("0%", 64, WHITE)]))
        o.append(ui(id + "Best", "Best", id, rect((0.5, 0), (0, 50), (300, 50)),
                    [text("BEST", 30, [1, 1, 1, 0.7])]))
        o.append(ui(id + "Overlay", "Overlay", id, rect(stretch=True),
                    [image([0, 0, 0, 0.45], "rounded", 44, raycast=False)], active=(diff != 0)))
    pill_button(o, "play", "PlayButton", "panel", (0, 90), (360, 130), "PLAY", [], color=GREEN, anchor=(0.5, 0),
                label_size=62)
    pill_button(o, "practiceBtn", "PracticeButton", "panel", (-400, 90), (360, 130), "PRACTICE",
                [call("root", "DifficultyPopup", "onClick_Practice")], color=[0.35, 0.45, 0.95, 1], anchor=(0.5, 0),
                label_size=50)
    pill_button(o, "watchBtn", "WatchBestButton", "panel", (400, 90), (360, 130), "WATCH BEST RUN",
                [call("root", "DifficultyPopup", "onClick_WatchBest")], color=[0.55, 0.35, 0.85, 1], anchor=(0.5, 0),
                label_size=36, active=False)
    # Where a practice starts: the start, or a crown already reached on this difficulty.
    o.append(ui("practice", "PracticeChooser", "panel", rect(stretch=True),
                [image([0.05, 0.06, 0.1, 0.96], "rounded", 56),
                 focus("practiceFrom0", [call("root", "DifficultyPopup", "onClick_ClosePractice")])], active=False))
    o.append(ui("practiceTitle", "Title", "practice", rect((0.5, 1), (0, -90), (1000, 100)),
                [text("PRACTICE FROM", 70, WHITE)]))
    for k, label in enumerate(["START", "CROWN 1", "CROWN 2", "CROWN 3"]):
        pill_button(o, "practiceFrom%d" % k, "From%d" % k, "practice", (-435 + 290 * k, 0), (260, 130), label,
                    [call("root", "DifficultyPopup", "onClick_PracticeFrom", k)], color=[0.35, 0.45, 0.95, 1],
                    label_size=44)
    pill_button(o, "practiceClose", "CloseButton", "practice", (-70, -70), (100, 100), "X",
                [call("root", "DifficultyPopup", "onClick_ClosePractice")], color=[1, 1, 1, 0.15], anchor=(1, 1),
                label_size=50)
    return {"objects": o}


def popup_template():
    """The one-button popup ("Try for FREE"); its caller closes it."""
    o = []
    o.append(ui("root", "MessagePopup", None, rect(stretch=True),
                [{"type": "MessagePopup", "headingTxt": {"ref": "heading"}, "msgText": {"ref": "msg"},
                  "interactionButton": {"ref": "ok"}},
                 focus("ok", [call("root", "ScaleOpeningTransition", "onClick_SetActive", False)]),
                 {"type": "ScaleOpeningTransition"}], active=False))
    o.append(ui("dim", "Dim", "root", rect(stretch=True),
                [image(DIM), backdrop(call("root", "ScaleOpeningTransition", "onClick_SetActive", False))]))
    o.append(ui("panel", "Panel", "root", rect((0.5, 0.5), (0, 0), (980, 560)),
                [image(PANEL, "rounded", 56), theme(1)]))
    o.append(ui("heading", "Heading", "panel", rect((0.5, 1), (0, -100), (900, 110)), [text("", 72, WHITE)]))
    o.append(ui("msg", "Message", "panel", rect((0.5, 0.5), (0, 20), (860, 140)),
                [text("", 46, [1, 1, 1, 0.85])]))
    pill_button(o, "ok", "WatchButton", "panel", (120, 90), (420, 120), "WATCH AD", [], color=GOLD,
                anchor=(0.5, 0), label_color=INK, label_size=48)
    pill_button(o, "cancel", "CancelButton", "panel", (-240, 90), (260, 120), "Later",
                [call("root", "ScaleOpeningTransition", "onClick_SetActive", False)], color=[1, 1, 1, 0.15], anchor=(0.5, 0))
    return {"objects": o}


def unlock_popup(o, root, parent):
    """Inline in the menu: the lock controller points at its message text."""
    p = root
    o.append(ui(root, "UnlockPopup", parent, rect(stretch=True),
                [focus(p + "Ok", [call(p, "ScaleOpeningTransition", "onClick_SetActive", False)]),
                 {"type": "ScaleOpeningTransition"}], active=False))
    o.append(ui(p + "Dim", "Dim", p, rect(stretch=True),
                [image(DIM), backdrop(call(p, "ScaleOpeningTransition", "onClick_SetActive", False))]))
    o.append(ui(p + "Panel", "Panel", p, rect((0.5, 0.5), (0, 0), (980, 520)),
                [image(PANEL, "rounded", 56), theme(1)]))
    icon(o, p + "Icon", "LockIcon", p + "Panel", "sprites/lock.png", (0, 140), 130, WHITE)
    o.append(ui(p + "Msg", "Message", p + "Panel", rect((0.5, 0.5), (0, -10), (880, 150)),
                [text("", 48, WHITE)]))
    pill_button(o, p + "Ok", "OkButton", p + "Panel", (0, 90), (360, 120), "OK",
                [call(p, "ScaleOpeningTransition", "onClick_SetActive", False)], color=GREEN, anchor=(0.5, 0))



def page_frame(o, root, title, close_calls, p="", height=860):
    """A full-screen page: dim backdrop, a themed panel, a title and a close button."""
    o.append(ui(p + "dim", "Dim", root, rect(stretch=True), [image(DIM), backdrop(*close_calls)]))
    o.append(ui(p + "panel", "Panel", root, rect((0.5, 0.5), (0, -20), (1300, height)),
                [image(PANEL, "rounded", 56), theme(1)]))
    o.append(ui(p + "title", "Title", p + "panel", rect((0.5, 1), (0, -80), (1000, 100)), [text(title, 70, WHITE)]))
    pill_button(o, p + "close", "CloseButton", p + "panel", (-70, -70), (100, 100), "X", close_calls,
                color=[1, 1, 1, 0.15], anchor=(1, 1), label_size=50)


def shop_template():
    o = []
    o.append(ui("root", "Shop", None, rect(stretch=True),
                [{"type": "ShopController", "fbLikeText": [{"ref": "fbCubeLabel"}, {"ref": "fbHeartLabel"}],
                  "ytSubText": [{"ref": "ytCubeLabel"}, {"ref": "ytHeartLabel"}]},
                 focus("adCube", [call("root", "ScaleOpeningTransition", "onClick_SetActive", False)]),
                 {"type": "ScaleOpeningTransition"}], active=False))
    # The page grows open from the middle and shrinks away.
    close = [call("root", "ScaleOpeningTransition", "onClick_SetActive", False)]
    page_frame(o, "root", "SHOP", close)
    rows = [
        ("ad", "Watch an ad for", "WATCH", "onClick_WatchCubeAd", "onClick_WatchHeartAd", None, GOLD, INK),
        ("fb", "Like our pages for", "LIKE", "onClick_FBLike", "onClick_FBLike", True, [0.26, 0.45, 0.9, 1], WHITE),
        ("yt", "Subscribe for", "SUBSCRIBE", "onClick_YTSub", "onClick_YTSub", True,
         [0.9, 0.25, 0.25, 1], WHITE),
    ]
    for r, (id, label, verb, cubeOp, heartOp, arg, color, ink) in enumerate(rows):
        y = 190 - 190 * r
        o.append(ui(id + "Row", id.title() + "Row", "panel", rect((0.5, 0.5), (0, y), (1180, 160)),
                    [image([1, 1, 1, 0.06], "rounded", 40, raycast=False)]))
        o.append(ui(id + "Text", "Text", id + "Row", rect((0, 0.5), (40, 0), (480, 100), (0, 0.5)),
                    [text(label, 44, WHITE, align=0)]))
        for k, (kind, sprite, amount, tint, op) in enumerate(
                [("Cube", "sprites/cube.png", "+5", [0.55, 0.85, 1.0, 1], cubeOp),
                 ("Heart", "sprites/heart.png", "+2", RED, heartOp)]):
            bid = id + kind
            x = 130 + 300 * k
            calls = [call("root", "ShopController", op, (kind == "Cube") if arg else None)]
            o.append(ui(bid, kind + "Button", id + "Row", rect((0.5, 0.5), (x, 0), (290, 120)),
                        [image(color, "rounded", 60), button(*calls)]))
            # On the coloured follow buttons a white icon reads better than the item's own colour;
            # on gold the pale cube blue is lost, so the cube takes a deeper blue there.
            on_gold = [0.12, 0.42, 0.8, 1] if kind == "Cube" else tint
            icon(o, bid + "Icon", "Icon", bid, sprite, (-95, 0), 56, on_gold if ink == INK else WHITE)
            # Wide enough for "Subscribed" once the follow is done.
            o.append(ui(bid + "Label", "Label", bid, rect((0.5, 0.5), (44, 0), (200, 100)),
                        [text(amount, 50 if arg is None else 36, ink)]))
    o.append(ui("note", "Note", "panel", rect((0.5, 0), (0, 70), (1100, 60)),
                [text("Each follow rewards once. Adverts reward every time.", 34, [1, 1, 1, 0.9])]))
    return {"objects": o}


def settings_template():
    o = []
    o.append(ui("root", "Settings", None, rect(stretch=True),
                [{"type": "UiGroup", "alpha": 0, "interactable": False, "blocksRaycasts": False},
                 {"type": "MenuPage"},
                 {"type": "changeGraphics", "graphicTxt": {"ref": "qualityValue"}, "syncText": {"ref": "syncValue"},
                  "guideText": {"ref": "guidesValue"}, "isFullScreen": False,
                  "fullScreenTxt": {"ref": "fullLabel"}},
                 {"type": "AccessibilitySettings", "colourText": {"ref": "colourLabel"},
                  "ghostText": {"ref": "ghostLabel"}, "motionText": {"ref": "motionLabel"},
                  "keyText": {"ref": "tapKeyLabel"}},
                 focus("qualityBtn", [call("root", "MenuPage", "Close")]),
                 # Grows open and shrinks away like the other popups; hidden at first, it still
                 # starts with the menu.
                 {"type": "ScaleOpeningTransition"}]))
    close = [call("root", "MenuPage", "Close")]
    page_frame(o, "root", "SETTINGS", close, height=910)
    rows = [("Graphics", "Graphics"), ("Sync", "Music sync (s)"), ("Guides", "Turn guides"), ("Screen", "Screen"),
            ("Access", "Seeing")]
    for r, (name, label) in enumerate(rows):
        y = 245 - 150 * r
        o.append(ui("row%d" % r, name + "Row", "panel", rect((0.5, 0.5), (0, y), (1180, 130)),
                    [image([1, 1, 1, 0.06], "rounded", 40, raycast=False)]))
        o.append(ui("row%dText" % r, "Text", "row%d" % r, rect((0, 0.5), (40, 0), (420, 100), (0, 0.5)),
                    [text(label, 46, WHITE, align=0)]))
    o.append(ui("qualityValue", "Value", "row0", rect((0.5, 0.5), (130, 0), (260, 100)), [text("Medium", 50)]))
    pill_button(o, "qualityBtn", "QualityButton", "row0", (400, 0), (260, 100), "Change",
                [call("root", "changeGraphics", "changeGraphic")], color=[1, 1, 1, 0.18], label_size=42)
    pill_button(o, "syncMinus", "SyncMinus", "row1", (-80, 0), (100, 100), "-",
                [call("root", "changeGraphics", "onClick_ChangeSync", -0.05)], color=[1, 1, 1, 0.18], label_size=60)
    o.append(ui("syncValue", "Value", "row1", rect((0.5, 0.5), (55, 0), (150, 100)), [text("0.00", 50)]))
    pill_button(o, "syncPlus", "SyncPlus", "row1", (190, 0), (100, 100), "+",
                [call("root", "changeGraphics", "onClick_ChangeSync", 0.05)], color=[1, 1, 1, 0.18], label_size=60)
    # The steps cannot always land on zero again; this puts the offset back there.
    pill_button(o, "syncReset", "SyncReset", "row1", (320, 0), (140, 100), "Reset",
                [call("root", "changeGraphics", "onClick_ResetSync")], color=[1, 1, 1, 0.18], label_size=38)
    pill_button(o, "calibrateBtn", "CalibrateButton", "row1", (490, 0), (180, 100), "Calibrate",
                [call("panel", "SceneObject", "setActive", False),
                 call("calibration", "ScaleOpeningTransition", "onClick_SetActive", True)],
                color=GOLD, label_color=INK, label_size=34)
    o.append(ui("guidesValue", "Value", "row2", rect((0.5, 0.5), (130, 0), (260, 100)), [text("Show", 50)]))
    pill_button(o, "guidesBtn", "GuidesButton", "row2", (400, 0), (260, 100), "Toggle",
                [call("root", "changeGraphics", "onClick_ChangeGuides")], color=[1, 1, 1, 0.18], label_size=42)
    pill_button(o, "tapKeyBtn", "TapKeyButton", "row3", (-200, 0), (300, 100), "Tap key: Space",
                [call("root", "AccessibilitySettings", "onClick_RemapKey")], color=[1, 1, 1, 0.18], label_size=32)
    o[-1]["id"] = "tapKeyLabel"
    pill_button(o, "fullBtn", "FullScreenButton", "row3", (260, 0), (560, 100), "FullScreen: OFF",
                [call("root", "changeGraphics", "setFullScreen")], color=[1, 1, 1, 0.18], label_size=42)
    o[-1]["id"] = "fullLabel"
    # Colour vision, the best run's ghost and reduced motion: one press each, stored at once.
    for x, w, bid, name, label, op in ((-180, 300, "colourBtn", "ColourVisionButton", "Colours: Off", "onClick_ColourVision"),
                                       (120, 250, "ghostBtn", "GhostButton", "Ghost: Off", "onClick_Ghost"),
                                       (410, 270, "motionBtn", "MotionButton", "Motion: Full", "onClick_ReducedMotion")):
        pill_button(o, bid, name, "row4", (x, 0), (w, 100), label,
                    [call("root", "AccessibilitySettings", op)], color=[1, 1, 1, 0.18], label_size=30)
        o[-1]["id"] = bid.replace("Btn", "Label")
    # The calibration screen, in place of the settings panel while it is open.
    o.append(ui("calibration", "Calibration", "root", rect(stretch=True),
                [{"type": "SyncCalibration", "metronome": {"ref": "metronome"}, "beatInterval": 0.5,
                  "tapsNeeded": 16, "maxSpread": 0.04, "statusText": {"ref": "calStatus"},
                  "countText": {"ref": "calCount"}, "resultText": {"ref": "calResult"},
                  "beatLight": {"ref": "calLight"}},
                 focus("calLight", [call("calibration", "SyncCalibration", "Stop"),
                                    call("calibration", "ScaleOpeningTransition", "onClick_SetActive", False),
                                    call("panel", "SceneObject", "setActive", True)]),
                 {"type": "ScaleOpeningTransition"}], active=False))
    o.append(ui("calDim", "Dim", "calibration", rect(stretch=True), [image([0, 0, 0, 0.5])]))
    o.append(ui("calPanel", "Panel", "calibration", rect((0.5, 0.5), (0, -20), (1100, 820)),
                [image(PANEL, "rounded", 56), theme(1)]))
    o.append(ui("calTitle", "Title", "calPanel", rect((0.5, 1), (0, -80), (1000, 100)),
                [text("SYNC CALIBRATION", 64, WHITE)]))
    o.append(ui("calHelp", "Help", "calPanel", rect((0.5, 1), (0, -160), (1000, 60)),
                [text("Tap, click or press Space with every click you hear", 36, [1, 1, 1, 0.9])]))
    # A button, so keys and pads tap through the focused screen: Space, Enter or South press it.
    o.append(ui("calLight", "BeatLight", "calPanel", rect((0.5, 0.5), (0, 90), (250, 250)),
                [image([1.0, 0.82, 0.3, 1], "circle"), theme(2),
                 button(call("calibration", "SyncCalibration", "onClick_Light"))]))
    # The light pulses down to near clear with every beat; the count keeps a steady dark disc of
    # its own inside it, so it reads between beats on every theme.
    o.append(ui("calCountDisc", "CountDisc", "calLight", rect((0.5, 0.5), (0, 0), (172, 172)),
                [image([0.05, 0.06, 0.1, 0.82], "circle", raycast=False)]))
    o.append(ui("calCount", "Count", "calLight", rect(stretch=True), [text("0 / 16", 50, WHITE)]))
    o.append(ui("calStatus", "Status", "calPanel", rect((0.5, 0.5), (0, -100), (1000, 80)),
                [text("Tap with every click", 50, WHITE)]))
    o.append(ui("calResult", "Result", "calPanel", rect((0.5, 0.5), (0, -180), (1000, 70)),
                [text("", 42, [1, 1, 1, 0.8])]))
    pill_button(o, "calAgain", "AgainButton", "calPanel", (-200, 80), (340, 110), "Start over",
                [call("calibration", "SyncCalibration", "Begin")], color=[1, 1, 1, 0.18], anchor=(0.5, 0))
    pill_button(o, "calDone", "DoneButton", "calPanel", (200, 80), (340, 110), "Done",
                [call("calibration", "SyncCalibration", "Stop"),
                                    call("calibration", "ScaleOpeningTransition", "onClick_SetActive", False),
                                    call("panel", "SceneObject", "setActive", True)],
                color=GREEN, anchor=(0.5, 0))
    o.append({"id": "metronome", "name": "Metronome", "parent": "calibration",
              "components": [{"type": "AudioSource", "clip": {"asset": "audio/frontend/Metronome"}, "loop": True,
                              "playOnAwake": False}]})
    sound_page(o)
    return {"objects": o}


def sound_page(o):
    """Music volume, effects volume and mute: a page of its own in place of the settings panel,
    opened from the panel's top left corner (the close button has the right one)."""
    open_calls = [call("panel", "SceneObject", "setActive", False),
                  call("sound", "ScaleOpeningTransition", "onClick_SetActive", True)]
    back = [call("sound", "ScaleOpeningTransition", "onClick_SetActive", False),
            call("panel", "SceneObject", "setActive", True)]
    pill_button(o, "soundBtn", "SoundButton", "panel", (130, -70), (200, 100), "Sound", open_calls,
                color=[1, 1, 1, 0.15], anchor=(0, 1), label_size=40)
    o.append(ui("sound", "Sound", "root", rect(stretch=True),
                [{"type": "SoundSettings", "musicText": {"ref": "musicValue"}, "effectsText": {"ref": "effectsValue"},
                  "muteText": {"ref": "muteLabel"}},
                 focus("musicMinus", back), {"type": "ScaleOpeningTransition"}], active=False))
    o.append(ui("soundDim", "Dim", "sound", rect(stretch=True), [image([0, 0, 0, 0.5])]))
    o.append(ui("soundPanel", "Panel", "sound", rect((0.5, 0.5), (0, -20), (1100, 700)),
                [image(PANEL, "rounded", 56), theme(1)]))
    o.append(ui("soundTitle", "Title", "soundPanel", rect((0.5, 1), (0, -80), (1000, 100)), [text("SOUND", 64, WHITE)]))
    for r, (key, label, op) in enumerate([("music", "Music", "onClick_ChangeMusic"),
                                          ("effects", "Effects", "onClick_ChangeEffects")]):
        row = key + "Row"
        o.append(ui(row, label + "Row", "soundPanel", rect((0.5, 0.5), (0, 130 - 150 * r), (1000, 130)),
                    [image([1, 1, 1, 0.06], "rounded", 40, raycast=False)]))
        o.append(ui(row + "Text", "Text", row, rect((0, 0.5), (40, 0), (360, 100), (0, 0.5)),
                    [text(label, 46, WHITE, align=0)]))
        pill_button(o, key + "Minus", label + "Minus", row, (60, 0), (110, 100), "-",
                    [call("sound", "SoundSettings", op, -10)], color=[1, 1, 1, 0.18], label_size=60)
        o.append(ui(key + "Value", "Value", row, rect((0.5, 0.5), (220, 0), (180, 100)), [text("100%", 50)]))
        pill_button(o, key + "Plus", label + "Plus", row, (380, 0), (110, 100), "+",
                    [call("sound", "SoundSettings", op, 10)], color=[1, 1, 1, 0.18], label_size=60)
    pill_button(o, "muteBtn", "MuteButton", "soundPanel", (-200, 80), (400, 110), "Sound: ON",
                [call("sound", "SoundSettings", "onClick_ToggleMute")], color=[1, 1, 1, 0.18], anchor=(0.5, 0),
                label_size=42)
    o[-1]["id"] = "muteLabel"
    pill_button(o, "soundDone", "DoneButton", "soundPanel", (220, 80), (340, 110), "Done", back, color=GREEN,
                anchor=(0.5, 0))


def skins_page(o, parent):
    """Inline in the menu: the menu manager on the scene points at its buttons."""
    o.append(ui("skins", "Skins", parent, rect(stretch=True),
                [focus("skinBtn1", [call("skins", "ScaleOpeningTransition", "onClick_SetActive", False)]),
                 {"type": "ScaleOpeningTransition"}], active=False))
    close = [call("skins", "ScaleOpeningTransition", "onClick_SetActive", False)]
    page_frame(o, "skins", "SKINS", close, p="skins", height=760)
    for i, (name, op, color) in enumerate([("Normal", "setNormal", [0.95, 0.95, 1.0, 1]),
                                            ("Headphone", "setHeadphone", [0.35, 0.88, 1.0, 1]),
                                            ("Zeus", "setZeus", [1.0, 0.82, 0.25, 1])]):
        x = -400 + 400 * i
        o.append(ui("skin%d" % i, name, "skinspanel", rect((0.5, 0.5), (x, -50), (340, 520)),
                    [image([1, 1, 1, 0.07], "rounded", 44, raycast=False)]))
        icon(o, "skin%dCube" % i, "Cube", "skin%d" % i, "sprites/cube.png", (0, 110), 200, color)
        o.append(ui("skin%dName" % i, "Name", "skin%d" % i, rect((0.5, 0.5), (0, -40), (320, 80)),
                    [text(name, 50, WHITE)]))
        o.append(ui("skinBtn%d" % i, "EquipButton", "skin%d" % i, rect((0.5, 0), (0, 80), (280, 110)),
                    [image([1, 1, 1, 1], "rounded", 55), button(call("skinMenu", "MenuManager", op))]))
        o.append(ui("skinBtn%dLabel" % i, "Label", "skinBtn%d" % i, rect(stretch=True), [text("Equip", 44, INK)]))

# ---------------------------------------------------------------- scenes


def boot_scene():
    o = []
    o.append({"id": "camera", "name": "Main Camera", "tag": "MainCamera",
              "components": [{"type": "Camera", "backgroundColor": [0.07, 0.08, 0.13, 1]}]})
    o.append({"id": "loadScene", "template": "frontend/LoadScene"})
    o.append({"id": "messageBox", "template": "frontend/MessageBox"})
    o.append(ui("boot", "LoadGame", None, rect(stretch=True),
                [{"type": "Canvas", "referenceResolution": [REF_W, REF_H], "matchWidthOrHeight": 1,
                  "sortingOrder": 80},
                 {"type": "LoadGame", "loadingBar": {"ref": "barFill"}, "loadingPercent": {"ref": "percent"},
                  "panel": {"ref": "panel"}, "tipText": {"ref": "tip"}}]))
    o.append(ui("panel", "Panel", "boot", rect(stretch=True),
                [image([0.07, 0.08, 0.13, 1]), {"type": "UiGroup", "alpha": 1}]))
    for i, (x, y, s, c) in enumerate([(-620, 260, 520, [0.22, 0.28, 0.55, 0.35]),
                                      (700, -280, 640, [0.41, 0.26, 0.60, 0.3]),
                                      (520, 330, 220, [1.0, 0.78, 0.30, 0.25])]):
        o.append(ui("deco%d" % i, "Deco", "panel", rect((0.5, 0.5), (x, y), (s, s)),
                    [image(c, "circle", raycast=False)]))
    icon(o, "logoCube", "LogoCube", "panel", "sprites/cube.png", (0, 250), 170, [1.0, 0.82, 0.3, 1])
    o.append(ui("title", "Title", "panel", rect((0.5, 0.5), (0, 90), (1200, 170)),
                [text("TONVIA", 150, WHITE)]))
    o.append(ui("subtitle", "Subtitle", "panel", rect((0.5, 0.5), (0, -10), (1200, 60)),
                [text("tap to the beat", 44, [1, 1, 1, 0.6])]))
    o.append(ui("barBack", "Bar", "panel", rect((0.5, 0.5), (0, -160), (900, 44)),
                [image([1, 1, 1, 0.14], "rounded", 22)]))
    o.append(ui("barFill", "Fill", "barBack", rect(stretch=True),
                [image([1.0, 0.82, 0.3, 1], "rounded", 22, fill=0)]))
    o.append(ui("percent", "Percent", "panel", rect((0.5, 0.5), (0, -240), (400, 80)),
                [text("0%", 54, WHITE)]))
    o.append(ui("tip", "Tip", "panel", rect((0.5, 0), (0, 110), (1400, 80)),
                [text("", 44, [1, 1, 1, 0.8])]))
    return {"name": "Boot", "objects": o}


def menu_scene():
    o = []
    first = read_colours("Game4")
    o.append({"id": "theme", "name": "ThemeController",
              "components": [{"type": "ThemeController", "themeColor": {"asset": "levelinfo/Game4"}}]})
    o.append({"id": "loadScene", "template": "frontend/LoadScene"})
    o.append({"id": "menuCam", "name": "MenuCam", "tag": "MainCamera",
              "components": [{"type": "Camera", "backgroundColor": first[0]}]})
    o.append(ui("canvas", "Canvas", None, rect(stretch=True),
                [{"type": "Canvas", "referenceResolution": [REF_W, REF_H], "matchWidthOrHeight": 1}]))
    # The level select's own focus follows the card in view (LevelSelectFocus).
    # Left and Right on the level select turn its page; elsewhere they move the focus.
    main_focus = focus()
    main_focus.update({"pageArea": {"ref": "levelSelect"},
                       "onLeft": [call("levelSelect", "LevelSelectFocus", "PreviousPage")],
                       "onRight": [call("levelSelect", "LevelSelectFocus", "NextPage")]})
    o.append(ui("main", "Main", "canvas", rect(stretch=True), [main_focus]))
    # Soft shapes behind everything, in the theme's colours at their own strengths.
    for i, (ax, ay, x, y, s, kind, a) in enumerate([(0, 1, 120, -60, 760, 1, 0.55), (1, 0, -60, 40, 900, 1, 0.4),
                                                    (0.5, 0.5, 640, 320, 240, 1, 0.3),
                                                    (0, 0, 260, 160, 160, 1, 0.35)]):
        o.append(ui("deco%d" % i, "Deco", "main", rect((ax, ay), (x, y), (s, s)),
                    [image([1, 1, 1, a], "circle", raycast=False), theme(kind)]))

    # Top bar: title on the left, counters and page buttons on the right.
    o.append(ui("topBar", "TopBar", "main", rect((0.5, 1), (0, -80), (0, 120), amin=(0, 1), amax=(1, 1)), []))
    icon(o, "titleCube", "TitleCube", "topBar", "sprites/cube.png", (90, 0), 70, WHITE, anchor=(0, 0.5),
         extra=[theme(2)])
    o.append(ui("title", "Title", "topBar", rect((0, 0.5), (150, 0), (500, 100), (0, 0.5)),
                [text("TONVIA", 72, WHITE, align=0)]))
    o.append(ui("cubeCounter", "CubeCounter", "topBar", rect((1, 0.5), (-780, 0), (220, 96)),
                [image([0, 0, 0, 0.3], "rounded", 48, raycast=False)]))
    icon(o, "cubeIcon", "CubeIcon", "cubeCounter", "sprites/cube.png", (-62, 0), 62, [0.55, 0.85, 1.0, 1])
    o.append(ui("cubeQty", "CubeQty", "cubeCounter", rect((0.5, 0.5), (30, 0), (130, 90)), [text("15", 56)]))
    o.append(ui("heartCounter", "HeartCounter", "topBar", rect((1, 0.5), (-540, 0), (220, 96)),
                [image([0, 0, 0, 0.3], "rounded", 48, raycast=False)]))
    icon(o, "heartIcon", "HeartIcon", "heartCounter", "sprites/heart.png", (-62, 0), 62, RED)
    o.append(ui("heartQty", "HeartQty", "heartCounter", rect((0.5, 0.5), (30, 0), (130, 90)), [text("2", 56)]))

    # The level select.
    o.append(ui("levelSelect", "LevelSelect", "main", rect(stretch=True),
                [{"type": "loadLevel", "difficultySelectPopup": {"ref": "difficulty"},
                  "levelUIs": [{"ref": "card%d" % i} for i in range(len(LEVELS))],
                  "cubeQtyText": {"ref": "cubeQty"}, "heartQtyText": {"ref": "heartQty"}},
                 {"type": "LevelLockController", "unlockPopup": {"ref": "unlockPopup"},
                  "unlockMessage": {"ref": "unlockPopupMsg"},
                  "levelIcons": [{"ref": "card%d" % i} for i in range(len(LEVELS))]},
                 {"type": "LevelSelectFocus", "cards": [{"ref": "card%d" % i} for i in range(len(LEVELS))],
                  "otherCards": [{"ref": "musicCard"}], "snapper": {"ref": "viewport"}}]))
    # As wide as the screen: a narrower mask cut the cards off mid-screen while they were dragged.
    o.append(ui("viewport", "Viewport", "levelSelect", rect((0.5, 0.5), (0, -30), (0, 800), amin=(0, 0.5),
                                                             amax=(1, 0.5)),
                [{"type": "ScrollView", "content": {"ref": "cards"}, "horizontal": True, "vertical": False,
                  "movementType": 2},
                 # Pages one viewport apart: swipes, the arrows and the wheel turn one card.
                 {"type": "ScrollSnapper", "prevButton": {"ref": "prev"}, "nextButton": {"ref": "next"},
                  "selectedPage": "circle", "unselectedPage": "sprites/ring.png",
                  "pageSelectionIcons": {"ref": "dots"}}]))
    # Centred content and pages: the snapper lays them out one viewport apart from the middle.
    # The level cards, then the player's own music.
    pages = len(LEVELS) + 1
    o.append(ui("cards", "Cards", "viewport", rect((0.5, 0.5), (0, 0), (900 * pages, 800)), []))
    for i, (scene, value, display, number) in enumerate(LEVELS):
        back, tab, ic = read_colours(scene)
        previous = LEVELS[i - 1][2] if i > 0 else ""
        o.append({"id": "card%d" % i, "name": "Card" + scene, "template": "frontend/LevelCard", "parent": "cards",
                  "rect": rect((0.5, 0.5), (900 * i - 450 * (pages - 1), 0), (720, 760)),
                  "set": {"#levelCrowns.level": value, "#levelCrowns.levelNo": number,
                          "#levelCrowns.levelColors": {"asset": "levelinfo/" + scene},
                          "face#Image.color": tab, "title#Text.text": display,
                          "number#Text.text": "LEVEL %d" % number,
                          "play#Button.onClick": [call("levelSelect", "loadLevel", "onClick_SelectDifficulty",
                                                       scene)],
                          "howTo#Button.onClick": [call("levelSelect", "LevelLockController", "onClick_UnlockBtn",
                                                        previous)],
                          "music#AudioSource.clip": {"asset": "audio/levels/" + scene},
                          "music#MusicStopper.startDelay": EXCERPTS[scene][0],
                          "music#MusicStopper.playTime": EXCERPTS[scene][1]}})
    o.append({"id": "musicCard", "name": "CardYourMusic", "template": "frontend/MusicCard", "parent": "cards",
              "rect": rect((0.5, 0.5), (900 * len(LEVELS) - 450 * (pages - 1), 0), (720, 760)),
              "set": {"#MusicCard.difficultySelectPopup": {"ref": "difficulty"}}})
    # The snapper binds the arrows itself.
    pill_button(o, "prev", "PreviousButton", "levelSelect", (-560, -30), (110, 110), "<", [],
                color=[1, 1, 1, 0.16], label_size=64)
    pill_button(o, "next", "NextButton", "levelSelect", (560, -30), (110, 110), ">", [],
                color=[1, 1, 1, 0.16], label_size=64)
    o.append(ui("dots", "PageDots", "levelSelect", rect((0.5, 0.5), (0, -470), (50 * pages, 40)), []))
    for i in range(pages):
        icon(o, "dot%d" % i, "Dot%d" % (i + 1), "dots", "sprites/ring.png", (-25 * (pages - 1) + 50 * i, 0), 28,
             [1, 1, 1, 0.85])

    for k, (id, label, sprite, calls) in enumerate([
            ("shopBtn", "Shop", "sprites/gem.png", [call("shop", "ScaleOpeningTransition", "onClick_SetActive", True)]),
            ("skinsBtn", "Skins", "sprites/cube.png",
             [call("skins", "ScaleOpeningTransition", "onClick_SetActive", True)]),
            ("settingsBtn", "Settings", "sprites/gear.png", [call("settings", "MenuPage", "Open")])]):
        x = -340 + 130 * k
        o.append(ui(id, label + "Button", "topBar", rect((1, 0.5), (x, 0), (110, 110)),
                    [image([0, 0, 0, 0.3], "circle"), button(*calls)]))
        icon(o, id + "Icon", "Icon", id, sprite, (0, 0), 64, WHITE)
    o.append({"id": "skinMenu", "name": "MenuManager",
              "components": [{"type": "MenuManager",
                              "skinBtn": [{"ref": "skinBtn0"}, {"ref": "skinBtn1"}, {"ref": "skinBtn2"}],
                              "privacyConsentBtn": {"ref": "privacyBtn"}}]})
    o.append({"id": "difficulty", "template": "frontend/DifficultyPopup", "parent": "canvas"})
    o.append({"id": "shop", "template": "frontend/Shop", "parent": "canvas"})
    pill_button(o, "privacyBtn", "PrivacyButton", "main", (170, 70), (280, 80), "Privacy",
                [call("skinMenu", "MenuManager", "onClick_PrivacyBtn")], color=[0, 0, 0, 0.3], anchor=(0, 0),
                label_size=34)
    o.append({"id": "settings", "template": "frontend/Settings", "parent": "canvas"})
    skins_page(o, "canvas")
    unlock_popup(o, "unlockPopup", "canvas")
    o.append({"id": "tryPopup", "template": "frontend/MessagePopup", "parent": "canvas"})
    return {"name": "Menu2", "objects": o}


def write_metronome():
    """One beat at 120 bpm: a short woodblock-like click, then silence, looped by the source."""
    import math
    import struct
    import wave
    rate = 44100
    n = rate // 2
    frames = bytearray()
    for i in range(n):
        t = i / rate
        v = 0.0
        if t < 0.04:
            v = math.sin(2 * math.pi * 1800 * t) * math.exp(-t * 120) * 0.8
            v += math.sin(2 * math.pi * 900 * t) * math.exp(-t * 80) * 0.3
        frames += struct.pack("<h", int(max(-1, min(1, v)) * 32000))
    path = os.path.join(CONTENT, "audio", "frontend", "Metronome.wav")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def main():
    for scene, _, _, _ in LEVELS:
        path = os.path.join(CONTENT, "levelinfo", scene + ".json")
        if not os.path.exists(path):
            back, tab, ic = DEFAULT_COLOURS[scene]
            write("levelinfo/%s.json" % scene, {"backColor": back, "tabColor": tab, "iconColor": ic})
    write("templates/frontend/LoadScene.json", loader_template())
    write("templates/frontend/MessageBox.json", message_box_template())
    write("templates/frontend/LevelCard.json", level_card_template())
    write("templates/frontend/MusicCard.json", music_card_template())
    write("templates/frontend/DifficultyPopup.json", difficulty_template())
    write("templates/frontend/MessagePopup.json", popup_template())
    write("templates/frontend/Shop.json", shop_template())
    write("templates/frontend/Settings.json", settings_template())
    write_metronome()
    write("scenes/Boot.json", boot_scene())
    write("scenes/Menu2.json", menu_scene())


if __name__ == "__main__":
    main()
