#!/usr/bin/env python3
"""Writes content/scenes/legacy/Classic.json, the classic level played by the older line
controller. The path is laid from music times: the cube covers `speed` units a second from the
moment it enters the music object, so a turn at t seconds sits where the cube is at t.

    python3 tools/legacy/make_classic.py          # from the project root
    build/tonvia-synth content/levels/legacy/Classic.score.json -o content/audio/legacy/Classic.ogg
"""
import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "content", "scenes", "legacy", "Classic.json")
HUD = os.path.join(ROOT, "tools", "legacy", "classic_hud.json")

SPEED = 10.0
FAST = 12.0            # after the "Speed" object
MUSIC_X = 3.0          # the music object; the cube's centre enters it 0.6 before
GATE = 0.6             # half the cube plus half a thin volume
JUMP_FORCE = 249.0     # one physics step of 250 up: 5 units a second
TAPS = [2, 3, 4, 6, 8, 10, 12, 14, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35]
AUTO_TURN = 5.0        # a "turn" object turns here by itself
SPEED_AT = 13.0
JUMP_AT = 15.0
TELEPORT_AT = 30.0
TELEPORT_BY = (4.0, 0.0, 9.0)
COMPLETE_AT, END_AT, CAMSTOP_AT, LAST_AT = 36.0, 36.5, 37.0, 38.5
COINS = [1.0, 2.5, 3.5, 6.5, 8.5, 12.5, 19.5, 23.5, 31.5]
DIAMOND_AT = 28.5
CROWNS = [9.5, 24.5]
OBSTACLE_TURNS = [4, 8, 12, 21, 25, 33]

objects = []


def add(o):
    objects.append(o)
    return o


def r3(v):
    return [round(c, 3) for c in v]


def box(mat, mesh="Cube"):
    return {"type": "MeshRenderer", "mesh": mesh, "material": {"asset": "materials/legacy/" + mat}}


def trigger(size):
    return {"type": "BoxCollider", "size": list(size), "isTrigger": True}


# ---- The path in time ---------------------------------------------------------------------
# Events change the heading or the place; between them the cube runs straight.
turn_times = sorted(TAPS + [AUTO_TURN])
start = (MUSIC_X - GATE, 0.5, 0.0)


def heading_vec(h):
    return {"X": (1.0, 0.0, 0.0), "Z": (0.0, 0.0, 1.0), "D": (math.sqrt(0.5), 0.0, math.sqrt(0.5))}[h]


def simulate():
    """Piecewise path: list of (t0, pos0, heading, speed) from which position(t) follows."""
    pieces = [(0.0, start, "X", SPEED)]
    events = [(t, "turn") for t in turn_times] + [(SPEED_AT, "speed"), (TELEPORT_AT, "teleport"), (END_AT, "end")]
    for t, kind in sorted(events):
        t0, p0, h, v = pieces[-1]
        d = heading_vec(h)
        p = tuple(p0[i] + d[i] * v * (t - t0) for i in range(3))
        if kind == "turn":
            h = "Z" if h == "X" else "X"
        elif kind == "speed":
            v = FAST
        elif kind == "teleport":
            p = tuple(p[i] + TELEPORT_BY[i] for i in range(3))
        elif kind == "end":
            h = "D"
        pieces.append((t, p, h, v))
    return pieces


PIECES = simulate()


def piece_at(t, before=False):
    best = PIECES[0]
    for pc in PIECES:
        if pc[0] < t or (not before and pc[0] == t):
            best = pc
    return best


def pos(t, before=False):
    t0, p0, h, v = piece_at(t, before)
    d = heading_vec(h)
    return tuple(p0[i] + d[i] * v * (t - t0) for i in range(3))


def heading(t, before=False):
    return piece_at(t, before)[2]


def yaw(h):
    return {"X": 90.0, "Z": 0.0, "D": 45.0}[h]


def ahead(t, by):
    """Where a volume sits so that the cube's centre is at pos(t) when it enters it."""
    p, d = pos(t, before=True), heading_vec(heading(t, before=True))
    return tuple(p[i] + d[i] * by for i in range(3))


# ---- Scene objects --------------------------------------------------------------------------
add({"id": "loadScene", "name": "LoadScene", "components": [{"type": "SceneLoader"}]})
add({"id": "music", "name": "Music", "components": [
    {"type": "AudioSource", "clip": {"asset": "audio/legacy/Classic"}, "playOnAwake": False, "loop": False}]})
add({"id": "deathSound", "name": "DeathSound", "components": [
    {"type": "AudioSource", "clip": {"asset": "audio/levels/StarBeep"}, "playOnAwake": False, "pitch": 0.5}]})
add({"id": "sun", "name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "intensity": 1.0}]})

# Two cameras; the HUD keeps the one the quality setting asks for.
cam_start = (0.0, 0.5, 0.0)
add({"id": "camHigh", "name": "HighCamera", "position": r3((cam_start[0] - 6, 8, cam_start[2] - 6)),
     "rotation": [36, 45, 0], "components": [
         {"type": "Camera", "backgroundColor": [0.55, 0.62, 0.85, 1], "fieldOfView": 55},
         {"type": "PostProcessLayer", "bloom": True, "antialiasing": 1},
         {"type": "camPos", "movementType": 0, "player": {"ref": "cubeNormal"}, "camMove": False, "Smooth": 0.5}]})
add({"id": "camLow", "name": "LowCamera", "position": r3((cam_start[0] - 7, 9, cam_start[2] - 7)),
     "rotation": [38, 45, 0], "components": [
         {"type": "Camera", "backgroundColor": [0.55, 0.62, 0.85, 1], "fieldOfView": 60},
         {"type": "PostProcessLayer", "bloom": False, "antialiasing": 0},
         {"type": "camPos", "movementType": 0, "player": {"ref": "cubeNormal"}, "camMove": False, "Smooth": 0.5}]})

SKINS = [("cubeNormal", "CubeNormal", "Normal", "LineNormal"), ("cubeZeus", "CubeZeus", "Zeus", "LineZeus"),
         ("cubeHeadphone", "CubeHeadphone", "Headphone", "LineHeadphone")]
for sid, name, skin, mat in SKINS:
    skin_comp = {"type": "skins", "body": {"template": "legacy/Segment"}, "name": skin}
    if skin == "Zeus":
        skin_comp["effect"] = {"template": "legacy/TurnSpark"}
    add({"id": sid, "name": name, "tag": "Player", "position": list(cam_start), "rotation": [0, 90, 0],
         "components": [
             {"type": "BoxCollider", "size": [1, 1, 1]},
             {"type": "RigidBody", "mass": 1, "freezeRotation": True},
             box(mat), skin_comp,
             {"type": "cube", "speed": SPEED, "distFromGround": 0.6,
              "checkpointInfo": [{"asset": "levels/legacy/Checkpoint1"}, {"asset": "levels/legacy/Checkpoint2"}],
              "checkpointActiveObjs": [{"ref": "cpGlow1"}, {"ref": "cpGlow2"}],
              "checkpointDeactiveObjs": [{"ref": "crown1"}, {"ref": "crown2"}],
              "checkpointLocation": [{"ref": "checkpoint1"}, {"ref": "checkpoint2"}],
              "coinText": {"ref": "gemText"}, "starText": {"ref": "crownText"}, "Panel": {"ref": "resultPanel"},
              "checkpointPanel": {"ref": "continuePanel"}, "gameManager": {"ref": "gameManager"},
              "source": {"ref": "music"}, "deathSound": {"ref": "deathSound"},
              "jumpEffect": {"template": "legacy/Landing"}, "percentageText": {"ref": "percentText"}}]})
# Skin dressing: a halo that shrinks in on Zeus, ear pieces on Headphone.
add({"id": "zeusHalo", "name": "Halo", "parent": "cubeZeus", "position": [0, 0.75, 0], "scale": [0.9, 0.08, 0.9],
     "components": [box("Halo", "Cylinder"), {"type": "skinEffect"}]})
for side in (-1, 1):
    add({"id": "ear%d" % (side + 1), "name": "Ear", "parent": "cubeHeadphone", "position": [0.55 * side, 0.1, 0],
         "scale": [0.15, 0.5, 0.5], "components": [box("Headphone", "Cylinder")]})
add({"id": "band", "name": "Band", "parent": "cubeHeadphone", "position": [0, 0.58, 0], "scale": [1.1, 0.12, 0.3],
     "components": [box("Headphone")]})

# ---- Ground -------------------------------------------------------------------------------
add({"id": "track", "name": "Track"})
ground_n = [0]


def ground(a, b, h, mat="Track", tag=None, pad=1.0):
    """A straight from point a to point b along heading h, 2 wide, top at y = 0."""
    d = heading_vec(h)
    a2 = tuple(a[i] - d[i] * pad for i in range(3))
    b2 = tuple(b[i] + d[i] * pad for i in range(3))
    length = math.dist((a2[0], a2[2]), (b2[0], b2[2]))
    c = ((a2[0] + b2[0]) / 2, -0.5, (a2[2] + b2[2]) / 2)
    o = {"id": "ground%d" % ground_n[0], "name": "Ground", "parent": "track", "position": r3(c),
         "rotation": [0, yaw(h), 0], "scale": r3((2.0, 1.0, length)),
         "components": [{"type": "BoxCollider", "size": [1, 1, 1]}, box(mat)]}
    if tag:
        o["tag"] = tag
    ground_n[0] += 1
    return add(o)


# Straights between turns, with the jump gap, the teleport break and the finish plaza.
ground((-2.0, 0.5, 0.0), start, "X", pad=0.0)
bounds = [0.0] + turn_times + [END_AT]
for k in range(len(bounds) - 1):
    t0, t1 = bounds[k], bounds[k + 1]
    h = heading(t0)
    if t0 < JUMP_AT < t1:
        j = pos(JUMP_AT)
        d = heading_vec(h)
        ground(pos(t0), tuple(j[i] + d[i] * 2 for i in range(3)), h)
        ground(tuple(j[i] + d[i] * 9.5 for i in range(3)), pos(t1), h, mat="Pad", tag="path", pad=0.0)
        add({"id": "landingMark", "name": "LandingMark", "parent": "track",
             "position": r3((j[0] + d[0] * 10, 0.01, j[2] + d[2] * 10)), "scale": [1.8, 0.02, 1.8],
             "components": [box("Glow", "Cylinder")]})
    elif t0 < TELEPORT_AT < t1:
        ground(pos(t0), pos(TELEPORT_AT, before=True), h)
        ground(pos(TELEPORT_AT), pos(t1), h)
    else:
        ground(pos(t0), pos(t1), h)
end = pos(END_AT)
plaza_c = (end[0] + 8.0, -0.5, end[2] + 8.0)
add({"id": "plaza", "name": "Plaza", "parent": "track", "position": r3(plaza_c), "scale": [24, 1, 24],
     "components": [{"type": "BoxCollider", "size": [1, 1, 1]}, box("Plaza")]})
lo = [min(p[1][i] for p in PIECES) for i in (0, 2)]
hi = [max(p[1][i] for p in PIECES) for i in (0, 2)]
add({"id": "fell", "name": "Fell", "tag": "fell",
     "position": r3(((lo[0] + hi[0]) / 2, -4, (lo[1] + hi[1]) / 2)),
     "components": [trigger(r3((hi[0] - lo[0] + 80, 2, hi[1] - lo[1] + 80)))]})

# ---- Level objects by tag -------------------------------------------------------------------
add({"id": "objects", "name": "LevelObjects"})


def volume(oid, name, tag, t, extra=(), size=(2.0, 2.0, 0.2), by=GATE, **kw):
    h = heading(t, before=True)
    o = {"id": oid, "name": name, "tag": tag, "parent": "objects", "position": r3(ahead(t, by)[:1] + (0.8,) + ahead(t, by)[2:]),
         "rotation": [0, yaw(h), 0], "components": [trigger(size)] + list(extra)}
    o.update(kw)
    return add(o)


volume("camStart", "CamStart", "camStart", -0.1)
add({"id": "musicStart", "name": "MusicStart", "tag": "musicStart", "parent": "objects",
     "position": [MUSIC_X, 0.8, 0.0], "rotation": [0, 90, 0],
     "components": [trigger((2.0, 2.0, 0.2)), {"type": "MusicStart", "startTime": 0, "isMain": True}]})
volume("autoTurn", "AutoTurn", "turn", AUTO_TURN, [{"type": "TurnTrigger"}])
volume("fogShift", "FogShift", "fog", 7.5, [
    {"type": "fogControl", "changeFogColor": True, "changeColorTime": 2.0,
     "fogColor": [0.95, 0.7, 0.6, 1], "newFogDistance": 47, "newStartFogDistance": 12}])
volume("camTurn", "CamTurn", "CamPos1", 11.5, [
    {"type": "CameraTranistion", "Pos": {"ref": "camView"}, "offset": [-9, 12, -9], "moveTime": 1.5,
     "rotateTime": 1.5, "animCurve": [[0, 0], [1, 1]]}])
add({"id": "camView", "name": "CamView", "parent": "objects", "rotation": [44, 45, 0]})
volume("speedUp", "SpeedUp", "Speed", SPEED_AT, [{"type": "cubeSpeed", "newSpeed": FAST}])
volume("jump", "Jump", "jump", JUMP_AT, [{"type": "jumpControl", "jumpForce": JUMP_FORCE}])
volume("hide", "Hide", "hide", 18.0, [{"type": "hideTime", "Duration": 0.8}])
volume("colorChange", "ColorChange", "colorChange", 20.0, [
    {"type": "MaterialChanger", "newPlayerMat": {"asset": "materials/legacy/LineShift"}, "changePlayerColor": True,
     "newMats": [{"asset": "materials/legacy/PillarAShift"}, {"asset": "materials/legacy/PillarBShift"}],
     "Objects": [{"ref": "pillarA"}, {"ref": "pillarB"}], "changeObjectsColor": True}])
volume("setActive", "Bridge Switch", "setActive", 22.0, [
    {"type": "MakeActive", "activeObj": {"ref": "arch"}, "deactiveObj": {"ref": "barrier"}}])
gate = volume("gate", "Gate", "Animation3", 26.0, [
    {"type": "playAnimation", "animationName": "GateLift", "changePosition": True, "animTime": 1.2,
     "newPos": [0, 7, 0], "x": True, "z": True, "hide": False, "animCurve": [[0, 0], [1, 1]]}],
    size=(2.0, 2.0, 1.0), by=1.5)
add({"id": "gateBar", "name": "GateBar", "parent": "gate", "position": [0, 0.9, 0.4], "scale": [2.6, 0.35, 0.35],
     "components": [box("Gate")]})
volume("teleport", "Teleport", "teleport", TELEPORT_AT, [{"type": "teleport", "teleportLocation": {"ref": "teleportTo"}}])
tp = pos(TELEPORT_AT)
add({"id": "teleportTo", "name": "TeleportTo", "parent": "objects", "position": r3(tp)})
fall = volume("falling", "Falling", "falling", 32.0)
add({"id": "fallBlock", "name": "FallBlock", "parent": "falling", "position": [2.6, 3.5, 2.0], "scale": [1.4, 1.4, 1.4],
     "components": [{"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "RigidBody", "useGravity": False},
                    box("Obstacle")]})
volume("fogClose", "FogClose", "fog", 33.5, [
    {"type": "fogControl", "changeLineColor": True, "changeCubeColor": True, "changeFogDistance": True,
     "changeColorTime": 0.05, "newMat": {"asset": "materials/legacy/LineDusk"}, "fogColor": [0.95, 0.7, 0.6, 1],
     "newFogDistance": 0, "newStartFogDistance": 12}])
volume("complete", "Complete", "complete", COMPLETE_AT)
volume("end", "End", "end", END_AT)
volume("camStop", "CamStop", "camStop", CAMSTOP_AT, [{"type": "Move", "location": {"ref": "camFinal"}, "timeInterval": 2.0}],
       size=(3.0, 2.0, 3.0))
last = pos(LAST_AT)
add({"id": "camFinal", "name": "CamFinal", "parent": "objects", "position": r3((last[0] - 9, 11, last[2] - 9))})
volume("last", "Last", "last", LAST_AT, size=(4.0, 2.0, 4.0), by=1.5)

# Pick-ups.
add({"id": "gems", "name": "Gems"})
for k, t in enumerate(COINS):
    p = pos(t)
    add({"id": "coin%d" % k, "template": "legacy/Coin", "parent": "gems", "position": r3((p[0], 0.6, p[2]))})
p = pos(DIAMOND_AT)
add({"id": "diamond", "template": "legacy/Diamond", "parent": "gems", "position": r3((p[0], 0.6, p[2]))})
add({"id": "crowns", "name": "Crowns"})
add({"id": "checkpoints", "name": "Checkpoints"})
for k, t in enumerate(CROWNS, start=1):
    p = pos(t)
    h = heading(t)
    add({"id": "crown%d" % k, "template": "legacy/Crown", "parent": "crowns", "position": r3((p[0], 0.6, p[2]))})
    # The revived run starts on the crown's spot, heading on: an odd loop turns to +X.
    add({"id": "checkpoint%d" % k, "name": "Checkpoint%d" % k, "parent": "checkpoints", "position": r3(p),
         "rotation": [0, yaw(h), 0], "components": [{"type": "checkpointLoop", "loop": 1 if h == "X" else 2}]})
    add({"id": "restartCam%d" % k, "name": "RestartCam", "tag": "camStart", "parent": "checkpoints",
         "position": r3((p[0], 0.8, p[2])), "rotation": [0, yaw(h), 0], "components": [trigger((2.0, 2.0, 1.6))]})
    add({"id": "restartMusic%d" % k, "name": "RestartMusic", "tag": "musicStart", "parent": "checkpoints",
         "position": r3((p[0], 0.8, p[2])), "rotation": [0, yaw(h), 0],
         "components": [trigger((2.0, 2.0, 1.6)), {"type": "MusicStart", "startTime": 0}]})
    add({"id": "cpGlow%d" % k, "name": "CheckpointGlow", "parent": "checkpoints", "active": False,
         "position": r3((p[0], 0.02, p[2])), "scale": [2.2, 0.02, 2.2], "components": [box("Glow", "Cylinder")]})

# Obstacles just past some corners: a late turn crashes.
add({"id": "obstacles", "name": "Obstacles"})
for k, t in enumerate(OBSTACLE_TURNS):
    p, d = pos(t), heading_vec(heading(t, before=True))
    add({"id": "obstacle%d" % k, "name": "Obstacle", "tag": "obstacle", "parent": "obstacles",
         "position": r3((p[0] + d[0] * 2.2, 0.75, p[2] + d[2] * 2.2)), "scale": [1.6, 1.5, 1.6],
         "components": [{"type": "BoxCollider", "size": [1, 1, 1]}, box("Obstacle")]})

# Turn guides at every tap.
add({"id": "guides", "name": "Guides"})
for k, t in enumerate(TAPS):
    p = pos(t)
    add({"id": "guide%d" % k, "name": "Guide", "parent": "guides", "position": r3((p[0], 0.02, p[2])),
         "scale": [0.8, 0.02, 0.8], "components": [box("Guide", "Cylinder")]})

# Scenery: plain blocks always, extra detail under "High".
add({"id": "scenery", "name": "Scenery"})
add({"id": "high", "name": "High"})
n = 0
for k in range(len(turn_times)):
    t = turn_times[k]
    p, h = pos(t), heading(t)
    side = (0.0, 0.0, 3.5) if h == "X" else (3.5, 0.0, 0.0)
    add({"id": "block%d" % k, "name": "Block", "parent": "scenery",
         "position": r3((p[0] - side[0], 0.5 + (k % 3), p[2] + side[2])), "scale": [1.2, 2 + 2 * (k % 3), 1.2],
         "components": [box("Decor")]})
    for j in range(2):
        q = pos(t + 0.5 + 0.3 * j)
        add({"id": "detail%d" % n, "name": "Detail", "parent": "high",
             "position": r3((q[0] + side[0] * (1 + j), 0.4 + j, q[2] - side[2] * (1 + j))),
             "rotation": [0, 30 * j + 15, 0], "scale": [0.7, 1.5 + j, 0.7], "components": [box("DecorHigh")]})
        n += 1
pc = pos(20.0)
for pid, dx in (("pillarA", -3.2), ("pillarB", 3.2)):
    add({"id": pid, "name": "Pillar", "parent": "scenery", "position": r3((pc[0] + dx, 2.5, pc[2] + 2)),
         "scale": [1, 5, 1], "components": [box("PillarA" if pid == "pillarA" else "PillarB", "Cylinder")]})
pa = pos(23.0)
add({"id": "arch", "name": "Arch", "parent": "scenery", "active": False, "position": r3((pa[0], 3.2, pa[2])),
     "scale": [3, 0.5, 0.5], "rotation": [0, yaw(heading(23.0)), 0], "components": [box("Glow")]})
add({"id": "barrier", "name": "Barrier", "parent": "scenery", "position": r3((pa[0] + 4, 1, pa[2] - 4)),
     "scale": [0.5, 2, 3], "components": [box("Obstacle")]})

# ---- HUD ------------------------------------------------------------------------------------
hud = json.load(open(HUD))
swap = {("GameManager", "startLevel"): ("showPercentage", "startLevel"),
        ("GameManager", "onClick_returnHome"): ("showPercentage", "returnHome"),
        ("GameManager", "onClick_RestartLevel"): ("showPercentage", "RestartLevel"),
        ("UIController", "HeartUsed"): ("UIManager", "HeartUsed"),
        ("UIController", "endLevel"): ("UIManager", "endLevel")}
for o in hud:
    for c in o.get("components", []):
        if c["type"] == "Text" and c.get("text") == "TestShort":
            c["text"] = "CLASSIC"
        if c["type"] == "Button":
            binds = []
            for b in c["onClick"]:
                key = (b["component"], b["op"])
                if key in swap:
                    b = dict(b, component=swap[key][0], op=swap[key][1])
                if b["op"] == "setActive" and b["target"] == "continuePanel":
                    # Closing the offer goes through the controllers, which also open the result.
                    binds += [{"target": sid, "component": "cube", "op": "ClosePanel"} for sid, *_ in SKINS]
                    continue
                binds.append(b)
            c["onClick"] = binds
    objects.append(o)
# The heart panel: more hearts, or give up the run.
objects += [
    {"id": "moreHeartsBtn", "name": "MoreHeartsButton", "parent": "continueCard",
     "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5], "anchoredPosition": [330, 200],
              "sizeDelta": [140, 110]},
     "components": [{"type": "Image", "color": [1, 0.35, 0.45, 1], "sprite": "rounded", "cornerRadius": 30},
                    {"type": "Button", "onClick": [{"target": "gameManager", "component": "showPercentage",
                                                    "op": "HeartPanel"}]}]},
    {"id": "moreHeartsLabel", "name": "Label", "parent": "moreHeartsBtn",
     "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "Text", "text": "+", "fontSize": 72, "color": [1, 1, 1, 1]}]},
    {"id": "heartPanel", "name": "HeartPanel", "parent": "hudCanvas", "active": False,
     "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "Image", "color": [0, 0, 0, 0.7]}]},
    {"id": "heartCard", "name": "HeartCard", "parent": "heartPanel",
     "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0],
              "sizeDelta": [820, 420]},
     "components": [{"type": "Image", "color": [0.08, 0.1, 0.16, 0.95], "sprite": "rounded", "cornerRadius": 48}]},
    {"id": "heartTitle", "name": "Title", "parent": "heartCard",
     "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5], "anchoredPosition": [0, 110],
              "sizeDelta": [780, 110]},
     "components": [{"type": "Text", "text": "HEARTS IN THE SHOP", "fontSize": 60, "color": [1, 1, 1, 1]}]},
    {"id": "heartCloseBtn", "name": "CloseButton", "parent": "heartCard",
     "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5], "anchoredPosition": [0, -90],
              "sizeDelta": [480, 130]},
     "components": [{"type": "Image", "color": [0, 0, 0, 0.55], "sprite": "rounded", "cornerRadius": 36},
                    {"type": "Button", "onClick": [
                        {"target": "gameManager", "component": "showPercentage", "op": "ClosePanel"},
                        {"target": "gameManager", "component": "UIManager", "op": "endLevel"},
                        {"target": "continuePanel", "component": "SceneObject", "op": "setActive", "arg": False}]}]},
    {"id": "heartCloseLabel", "name": "Label", "parent": "heartCloseBtn",
     "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "Text", "text": "GIVE UP", "fontSize": 52, "color": [1, 1, 1, 1]}]},
]

# Keys and pads drive each screen as on the other levels: Enter / Space / South press the
# default button, Escape / East do what the screen's way out does.
def on_click(oid):
    return next(c for o in objects if o["id"] == oid for c in o.get("components", [])
                if c["type"] == "Button")["onClick"]


FOCUS = [("startPrompt", "startButton", None), ("resultPanel", "restartBtn", "homeBtn"),
         ("continuePanel", "continueBtn", "declineBtn"), ("refillPanel", "refillHomeBtn", "refillHomeBtn"),
         ("heartPanel", "heartCloseBtn", None)]
for screen, first, back in FOCUS:
    scope = {"type": "FocusScope", "defaultButton": {"ref": first}}
    if back:
        scope["onBack"] = [dict(b) for b in on_click(back)]
    if screen == "heartPanel":
        # Back from the shop offer is the continue offer under it, not giving up.
        scope["onBack"] = [{"target": "heartPanel", "component": "SceneObject", "op": "setActive", "arg": False}]
    o = next(o for o in objects if o["id"] == screen)
    o.setdefault("components", []).append(scope)

add({"id": "gameManager", "name": "GameManager", "components": [
    {"type": "showPercentage", "testMode": False, "deathPanel": {"ref": "resultPanel"},
     "refillPanel": {"ref": "refillPanel"}, "player": {"ref": "cubeNormal"}, "heartPanel": {"ref": "heartPanel"},
     "levelNumber": 1, "totalStars": len(CROWNS), "totalCoins": len(COINS) + 1,
     "highCam": {"ref": "camHigh"}, "lowCam": {"ref": "camLow"}, "diff": 0, "levelName": "Classic",
     "guides": {"ref": "guides"}, "skin": [{"ref": sid} for sid, *_ in SKINS]},
    {"type": "UIManager", "items": {"ref": "items"}, "score": {"ref": "score"}, "backBtn": {"ref": "backBtn"},
     "cubeText1": {"ref": "cubeCount"}, "cubeText2": {"ref": "refillCubes"}, "heartText1": {"ref": "heartCount"},
     "heartText2": {"ref": "continueHearts"}, "deadPanel": {"ref": "resultPanel"},
     "starText": {"ref": "resultCrowns"}, "starText1": {"ref": "crownText"}, "starTick": {"ref": "crownTick"},
     "coinText": {"ref": "resultGems"}, "coinText1": {"ref": "gemText"}, "coinTick": {"ref": "gemTick"},
     "percentText": {"ref": "resultPercent"}, "percentFill": {"ref": "percentFill"},
     "Buttons": {"ref": "resultButtons"}, "starImgs": [{"ref": "star0"}, {"ref": "star1"}, {"ref": "star2"}],
     "starBeeps": [{"ref": "starBeep%d" % k} for k in range(3)]},
    {"type": "LevelBeats", "turnTimes": [float(t) for t in TAPS]}]})
for k in range(3):
    add({"id": "starBeep%d" % k, "name": "StarBeep%d" % k, "parent": "gameManager", "components": [
        {"type": "AudioSource", "clip": {"asset": "audio/levels/StarBeep"}, "playOnAwake": False,
         "pitch": 1.0 + 0.12 * k}]})

scene = {"name": "Classic",
         "render": {"fog": True, "fogColor": [0.55, 0.62, 0.85, 1], "fogStart": 12.0, "fogEnd": 47.0,
                    "ambient": [0.5, 0.5, 0.55, 1]},
         "objects": objects}
os.makedirs(os.path.dirname(OUT), exist_ok=True)
with open(OUT, "w") as f:
    json.dump(scene, f, indent=None, separators=(", ", ": "))
    f.write("\n")
print("wrote", os.path.relpath(OUT, ROOT), len(objects), "objects")
