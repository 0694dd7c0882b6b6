#!/usr/bin/env python3
"""Writes the level scenes from the compact plans below.

The shared parts of a level (cameras, light, player, game screen, victory objects) are taken from
the first level's current scene, so changes made there by hand carry over to every level when
this is run again. Run from the repository root: python3 tests/e2e/levels/make_levels.py
"""
import copy
import math
import json
import os
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
SCENES = os.path.join(ROOT, "content", "scenes")
TOY = "templates/toys/{}.json"
GAIN = ("templates/fx/GateGainGlass.json", "templates/fx/GateGainFrame.json")
LOSS = ("templates/fx/GateLossGlass.json", "templates/fx/GateLossFrame.json")
LOSS_SIGN = "templates/fx/GateLossSign.json"
LANE = 3.25  # centre of each half of the track

# Gate kinds: (doorType, fields, gain?)
def money(v): return ("ChangeMoney", {"addMoney": v}, v > 0)
def mult(v): return ("MultiplyMoney", {"multiplyMoney": v}, v > 1)
def speed(v, d=2.5): return ("ChangeSpeed", {"speedMultiple": v, "speedEffectDuration": d}, v > 0)
def size(v): return ("ChangeScale", {"scaleMultiple": v}, v > 0)
def rand(): return ("Random", {}, True)


def gate(name, x, z, kind, width=1.0, move=None, pulse=None):
    door_type, fields, gain = kind
    door = {"doorType": door_type, **fields}
    if move:  # (leftX, rightX, duration, interval, random)
        door.update({"isAutoMove": True, "leftX": move[0], "rightX": move[1],
                     "moveDuration": move[2], "moveInterval": move[3], "isRandomMove": move[4]})
    if pulse:  # (minScale, maxScale, duration, interval)
        door.update({"isAutoScale": True, "minScale": pulse[0], "maxScale": pulse[1],
                     "scaleDuration": pulse[2], "scaleInterval": pulse[3]})
    glass, frame = GAIN if gain else LOSS
    ov = {".": {"Door": door}}
    if not gain:
        ov["Panel"] = {"MeshRenderer": {"materials": [glass]}}
        for part in ("Post Left", "Post Right", "Top Bar"):
            ov[part] = {"MeshRenderer": {"materials": [frame]}}
        ov["Sign/Label/Plate"] = {"MeshRenderer": {"materials": [LOSS_SIGN]}}
    o = {"template": "templates/gate.json", "name": name, "layer": "Door",
         "position": [x, 0, z], "overrides": ov}
    if width != 1.0:
        o["scale"] = [width, 1, 1]
        # The sign keeps its proportions on a narrow gate.
        ov["Sign"] = {"SceneObject": {"scale": [1.0 / width, 1, 1]}}
    return o


def box(name, pos, scale, color, mesh="Box", lit=True, shadows=False, **extra):
    o = {"name": name, "position": pos, "scale": scale,
         "components": [{"type": "MeshRenderer", "mesh": mesh, "castShadows": shadows,
                         "materials": [{"name": name + " Paint", "color": color, "lit": lit}]}]}
    o.update(extra)
    return o


def water(name, x0, x1, z0, z1):
    cx, cz, w, d = (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0
    return {"name": name, "tag": "Water", "layer": "Water", "position": [cx, 0, cz],
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": [w, 2, d],
                            "center": [0, 1, 0]}],
            "children": [
                box("Rim", [0, 0.012, 0], [w + 0.3, 0.03, d + 0.3], "#E3F7FF"),
                box("Surface", [0, 0.03, 0], [w, 0.05, d], "#4DB8F0"),
                box("Ripple A", [-w * 0.2, 0.06, -d * 0.28], [w * 0.3, 0.01, 0.22], "#BDEBFF", lit=False),
                box("Ripple B", [w * 0.18, 0.06, 0.0], [w * 0.4, 0.01, 0.22], "#BDEBFF", lit=False),
                box("Ripple C", [-w * 0.1, 0.06, d * 0.3], [w * 0.25, 0.01, 0.22], "#BDEBFF", lit=False),
            ]}


def track(base, length):
    """The base level's track with as many pieces as the length needs, and its scenery repeated."""
    src = next(o for o in base["objects"] if o["name"] == "Track")
    start = [c for c in src["children"] if c["name"] == "Track Start"]
    pieces = [c for c in src["children"] if c["name"].startswith("Track Piece")]
    sky = next(c for c in src["children"] if c["name"] == "Sky Scenery")
    kinds = [pieces[0]["template"], pieces[1]["template"]]
    kids = copy.deepcopy(start)
    for i in range(int(math.ceil(length / 20.0))):
        kids.append({"template": kinds[i % 2], "name": "Track Piece %d" % i, "position": [0, 0, 20 * i]})
    for i in range(int(math.ceil(length / 240.0))):
        s = copy.deepcopy(sky)
        s["name"] = "Sky Scenery" if i == 0 else "Sky Scenery %d" % i
        if i:
            s["position"] = [0, 0, 240 * i]
        kids.append(s)
    return {"name": "Track", "children": kids}


def feedback():
    def snd(path, on="None", delay=0.0):
        c = {"type": "SoundOnEvent", "sound": path, "on": on}
        if delay:
            c["delay"] = delay
        return c

    def hap(kind, on="None"):
        return {"type": "HapticOnEvent", "kind": kind, "on": on}

    return [
        {"name": "Music", "components": [
            {"type": "AudioSource", "clip": "audio/level_music.wav", "volume": 0.5, "loop": True,
             "spatialBlend": 0, "outputAudioMixerGroup": "Music", "playOnAwake": True}]},
        {"name": "Feedback", "children": [
            # Called by the player's gate relay.
            {"name": "Gate", "components": [snd("audio/gate_pass.json"), hap(4)]},
            {"name": "Evolution", "components": [snd("audio/evolution.json", "Evolution"),
                                                 hap(5, "Evolution")]},
            {"name": "Degeneration", "components": [snd("audio/degeneration.json", "Degeneration"),
                                                    hap(2, "Degeneration")]},
            {"name": "Failed", "components": [snd("audio/fail.json", "Failed"), hap(3, "Failed")]},
            # Timed to the victory sequence: fireworks, the box landing, the lid, the figures
            # cheering, the success page.
            {"name": "Won", "components": [
                hap(1, "Won"), snd("audio/firework.json", "Won", 0.5),
                snd("audio/gift_thud.json", "Won", 1.65), snd("audio/lid_swoosh.json", "Won", 1.95),
                snd("audio/lid_swoosh.json", "Won", 3.45), snd("audio/cheering.json", "Won", 5.85),
                snd("audio/win.json", "Won", 6.55)]},
        ]},
    ]


def build(plan, base):
    objs = []
    tape = plan["tape"]
    for o in base["objects"]:
        n = o["name"]
        if n in ("Track", "Finish", "Gates", "Water", "Music", "Feedback"):
            continue
        o = copy.deepcopy(o)
        if n == "LevelController":
            lc = o["components"][0]
            lc["toys"] = [{"toy": TOY.format(t), "toyPrice": p} for t, p in plan["toys"]]
            lc["level"] = 0
            for k, v in plan.get("controller", {}).items():
                lc[k] = v
            offsets = {"Fireworks": 0, "FBX Item - Destination": 4, "Humans": 16}
            for ch in o.get("children", []):
                if ch["name"] in offsets:
                    ch["position"][2] = tape + offsets[ch["name"]]
        objs.append(o)
        if n == "GameManager":
            objs.append(track(base, tape + 30))
            fin = copy.deepcopy(next(b for b in base["objects"] if b["name"] == "Finish"))
            fin["position"] = [0, 0, tape]
            objs.append(fin)
            gates = [gate("Gate %d" % (i + 1), *g[:3], **(g[3] if len(g) > 3 else {}))
                     for i, g in enumerate(plan["gates"])]
            objs.append({"name": "Gates", "children": gates})
            objs.append({"name": "Water", "children": [
                water("Water %d" % (i + 1), *w) for i, w in enumerate(plan.get("water", []))]})
    objs = with_coins(plan, with_progress(with_feedback(objs)))
    objs = post_volume(blob_shadow(objs))
    return {"name": plan["name"], "objects": with_victory_staging(plan, objs)}


def gate_pop():
    """A burst of sparkles where the toy breaks through a gate, left behind as it runs on; the
    player's GatePop plays it in the colour of the gate's panel."""
    return {"name": "Gate Pop", "position": [0, 1.6, 0.6], "components": [
        {"type": "ParticleSystem", "duration": 0.4, "looping": False, "playOnAwake": False,
         "rateOverTime": 0, "bursts": [{"time": 0, "count": 36}], "startLifetime": [0.4, 0.8],
         "startSpeed": [3.5, 7], "startSize": [0.22, 0.45], "startColor": "#FF7EB9",
         "shape": "Sphere", "shapeRadius": 0.9, "gravityModifier": 0.8, "simulationSpace": "World",
         "colorOverLifetime": [{"time": 0, "color": "#FF7EB9"}, {"time": 0.5, "color": "#B98BFF"},
                               {"time": 1, "color": "#B98BFF00"}]}]}


def post_volume(objs):
    """The post-processing volume, handed to the quality setting through the camera manager:
    each quality level gives it that level's profile when it is applied."""
    objs = [o for o in objs if o["name"] != "Post Processing"]
    for o in objs:
        for c in o.get("components", []):
            if c["type"] == "CameraManager":
                c["postProcessVolume"] = {"ref": "Post Processing"}
    volume = {"name": "Post Processing", "components": [
        {"type": "PostProcessVolume", "profile": "data/post/Medium.json", "weight": 1}]}
    at = next(i for i, o in enumerate(objs) if o["name"] == "Sun") + 1
    return objs[:at] + [volume] + objs[at:]


def blob_shadow(objs):
    """The toy's blob shadow (Low quality draws no shadow map): on the player, so one disc lies
    under whichever toy it carries."""
    for o in objs:
        if o["name"] == "Player":
            o["components"] = [c for c in o["components"] if c["type"] != "BlobShadow"]
            o["components"].append({"type": "BlobShadow"})
    return objs


def with_feedback(objs):
    """The music and the feedback objects, and the player's gate relay."""
    objs = [o for o in objs if o["name"] not in ("Music", "Feedback")]
    for o in objs:
        if o["name"] == "Player":
            comps = [c for c in o["components"] if c["type"] != "ColliderTriggerEventReceiver"]
            comps.append({"type": "ColliderTriggerEventReceiver", "layerMask": ["Door"],
                          "onTriggerEnter": [
                              {"target": "Feedback/Gate", "component": "SoundOnEvent", "method": "Play"},
                              {"target": "Feedback/Gate", "component": "HapticOnEvent", "method": "Play"}]})
            comps = [c for c in comps if c["type"] != "GatePop"]
            comps.append({"type": "GatePop", "particle": {"ref": "Player/Gate Pop"},
                          "flash": "templates/fx/GateFlash.json"})
            o["components"] = comps
            o["children"] = [c for c in o.get("children", []) if c["name"] != "Gate Pop"]
            o["children"].append(gate_pop())
        if o["name"] == "GameManager":
            # The top bar's coins are the player's, kept between launches: no scene writes them.
            o["components"] = [c for c in o["components"] if c["type"] != "ToyPriceCounter"]
    at = next(i for i, o in enumerate(objs) if o["name"] == "GameManager") + 1
    return objs[:at] + feedback() + objs[at:]



def with_progress(objs):
    """The bar in the top bar that follows the toy from its start to the tape."""
    for o in objs:
        if o["name"] == "GameManager":
            o["components"] = [c for c in o["components"] if c["type"] != "LevelProgress"]
            o["components"].append({"type": "LevelProgress", "player": {"ref": "Player"},
                                    "bar": {"ref": "Game Screen/AreaAdapter/ProgressBar"}})
    return objs


COIN = "templates/pickups/Coin.json"


def coin_line(plan):
    """Coins in a short line ahead of each row of gates, in the lane the winning route takes
    through that row, so a player who finds the route is paid for it; none over water."""
    rows = sorted({g[1] for g in plan["gates"]})
    water = plan.get("water", [])
    coins = []
    for row, lane in zip(rows, plan["route"]):
        for k in range(5):
            z = row - 16 + 2.5 * k
            if any(x0 - 1 <= lane <= x1 + 1 and z0 - 1 <= z <= z1 + 1 for x0, x1, z0, z1 in water):
                continue
            coins.append([lane, 0, z])
    return coins


def with_coins(plan, objs):
    """The pickups along the track and the player's collector of them."""
    objs = [o for o in objs if o["name"] != "Coins"]
    for o in objs:
        if o["name"] == "Player":
            comps = [c for c in o["components"] if c["type"] != "ItemCollector"]
            comps.append({"type": "ItemCollector", "sound": "audio/money_up.json"})
            o["components"] = comps
    add_failure_effects(objs)
    coins = [{"template": COIN, "name": "Coin %d" % (i + 1), "position": p}
             for i, p in enumerate(coin_line(plan))]
    at = next(i for i, o in enumerate(objs) if o["name"] == "Gates") + 1
    return objs[:at] + [{"name": "Coins", "children": coins}] + objs[at:]


def add_failure_effects(objs):
    """The splash and sinking in water, and the burst of a toy whose value drops below zero."""
    for o in objs:
        if o["name"] == "Player":
            comps = [c for c in o["components"] if c["type"] != "FailureEffects"]
            comps.append({"type": "FailureEffects", "splash": "templates/fx/WaterSplash.json",
                          "burst": "templates/fx/ToyBurst.json"})
            o["components"] = comps


def collect_grid(n):
    """Slot offsets for a ladder of n toys: rows filled left to right, top to bottom, the last
    row centred, as few columns as keep the grid square."""
    cols = int(math.ceil(math.sqrt(n)))
    rows = int(math.ceil(n / float(cols)))
    step = 0.41 if n <= 9 else 0.37
    out = []
    for i in range(n):
        r, c = divmod(i, cols)
        in_row = min(cols, n - r * cols)
        out.append([round((c - (in_row - 1) / 2.0) * step, 3), round(((rows - 1) / 2.0 - r) * step, 3)])
    return out


def with_victory_staging(plan, objs):
    """The victory's cameras and the collectibles: the lid rises within the landing shot, the
    box is followed closely on its way to the figures, the figures sit low in their shot and the
    grid of toys, with its caption, over the sky above them."""
    grid = collect_grid(len(plan["toys"]))
    for o in objs:
        if o["name"] == "LevelController":
            lc = o["components"][0]
            lc["riseHeight"] = 1.3
            lc["jumpPower"] = 3
            lc["collectOffsetNine" if len(grid) <= 9 else "collectOffsetSixteen"] = grid
            for ch in o.get("children", []):
                vc = ch.get("components", [{}])[0]
                if ch["name"] == "Victory CV 1":
                    vc.update({"followOffset": [3.6, 4.4, -7.4], "lookAtOffset": [0, 2.0, 0],
                               "followDamping": 0, "lookAtDamping": 0, "fieldOfView": 60})
                if ch["name"] == "Victory CV 2":
                    vc.update({"followOffset": [0, 5.5, -15], "lookAtOffset": [0, 4.3, 0]})
        if o["name"] == "Main Camera":
            kids = [c for c in o.get("children", []) if c["name"] not in ("CollectShowPoint", "CollectCaption")]
            kids.append({"name": "CollectShowPoint", "position": [0, 0.68, 4.3]})
            kids.append({"name": "CollectCaption", "active": False, "position": [0, 1.16, 4.3],
                         "components": [{"type": "TextMesh", "text": "", "fontSize": 1.7,
                                         "color": "#5B47B8"}]})
            o["children"] = kids
    return objs


L, R, C = -LANE, LANE, 0.0
ML = (-4.7, -1.8, 1.2, 1.2, False)  # slides within the left half: the lane centre is always covered
MR = (1.8, 4.7, 1.2, 1.2, False)
PULSE = (0.6, 1.0, 0.8, 0.9)
SIDE = 0.5  # half-width gates
EDGE, NARROW = 3.75, 0.85  # gates clear of the middle of the track, leaving it a free path

# Random gates stay off the winning routes: what they draw depends on everything else that used
# the seeded random source before them (sounds draw from it too), so a route through one would
# break whenever another part of the game changed.
# Each plan: ladder, gates (x, z, kind[, options]), water stretches (x0, x1, z0, z1), the tape's z,
# and the winning route: the lane taken through each row of gates, in order.
PLANS = {
    # The first level: a clear path down the middle, gains on both sides, small traps and a
    # pond at the edge. Running straight on wins too; the gates are there to grow the toy.
    "level_01.json": {
        "name": "Level 1", "tape": 270,
        "toys": [("ball", 25), ("duck", 60), ("car", 150), ("teddy", 320)],
        "gates": [
            (-EDGE, 30, money(10), {"width": NARROW}), (EDGE, 30, money(20), {"width": NARROW}),
            (-EDGE, 60, mult(2), {"width": NARROW}), (EDGE, 60, money(-10), {"width": NARROW}),
            (-EDGE, 95, money(30), {"width": NARROW}), (EDGE, 95, speed(0.3), {"width": NARROW}),
            (-EDGE, 125, money(-20), {"width": NARROW}), (EDGE, 125, mult(2), {"width": NARROW}),
            (-EDGE, 155, money(20), {"width": NARROW}), (EDGE, 155, size(0.2), {"width": NARROW}),
            (-EDGE, 195, money(-20), {"width": NARROW}), (EDGE, 195, money(40), {"width": NARROW}),
            (-EDGE, 225, mult(2), {"width": NARROW}), (EDGE, 225, money(30), {"width": NARROW}),
            (-EDGE, 250, money(50), {"width": NARROW}), (EDGE, 250, money(-30), {"width": NARROW}),
        ],
        "water": [(-6.5, -1.4, 168, 180)],
        "route": [EDGE, -EDGE, -EDGE, EDGE, EDGE, EDGE, -EDGE, -EDGE],
    },
    # The first water: the left side floods, the right lane runs dry all the way.
    "level_02.json": {
        "name": "Level 2", "tape": 350,
        "toys": [("ball", 25), ("bubble", 60), ("spinner", 120), ("duck", 240), ("magic_cube", 480),
                 ("car", 1000)],
        "gates": [
            (L, 30, money(-10)), (R, 30, money(40)),
            (L, 55, mult(2)), (R, 55, money(30)),
            (L, 100, money(100)), (R, 100, mult(2)),
            (L, 130, speed(-0.3)), (R, 130, speed(0.3)),
            (L, 160, money(-50)), (R, 160, mult(2)),
            (L, 200, mult(-2)), (R, 200, money(120)),
            (L, 235, money(80)), (R, 235, money(-60)),
            (L, 285, mult(2)), (R, 285, money(-100)),
            (L, 320, money(-100)), (R, 320, money(150)),
        ],
        "water": [(-6.5, 1.5, 70, 88), (-6.5, -0.5, 175, 190), (-0.5, 6.5, 250, 268)],
        "route": [R, L, R, R, R, R, L, L, R],
    },
    # Gates start to move and pulse; the water changes sides.
    "level_03.json": {
        "name": "Level 3", "tape": 300,
        "toys": [("duck", 30), ("car", 80), ("teddy", 200), ("robot", 450), ("rocket", 900)],
        "gates": [
            (L, 30, money(50)), (R, 30, money(-20)),
            (L, 60, money(20)), (R, 60, mult(2), {"width": SIDE, "move": MR}),
            (L, 90, mult(-2)), (R, 90, money(60), {"pulse": PULSE}),
            (L, 135, mult(2)), (R, 135, money(-100)),
            (L, 165, money(60), {"width": SIDE, "move": ML}), (R, 165, mult(-2)),
            (L, 195, size(0.3)), (R, 195, speed(0.3)),
            (L, 240, mult(-3)), (R, 240, mult(2)),
            (L, 270, money(-150)), (R, 270, money(200)),
        ],
        "water": [(0, 6.5, 105, 122), (-6.5, 0, 210, 226)],
        "route": [L, R, R, L, L, R, R, R],
    },
    # Speed and size gates, the first random gates and a big multiplier.
    "level_04.json": {
        "name": "Level 4", "tape": 340,
        "toys": [("bubble", 40), ("spinner", 100), ("magic_cube", 250), ("car", 600),
                 ("teddy", 1500), ("robot", 4000)],
        "gates": [
            (L, 30, money(60)), (R, 30, size(-0.2)),
            (L, 60, speed(-0.4, 3)), (R, 60, speed(0.3, 3)),
            (L, 90, rand()), (R, 90, mult(3)),
            (L, 130, mult(-2)), (R, 130, money(100)),
            (L, 160, mult(2), {"width": SIDE, "move": ML}), (R, 160, money(-300)),
            (L, 200, money(300)), (R, 200, rand()),
            (L, 230, mult(2)), (R, 230, mult(-2)),
            (L, 260, money(500), {"pulse": PULSE}), (R, 260, size(0.3)),
            (L, 305, mult(2)), (R, 305, money(-2000)),
        ],
        "water": [(-6.5, 0, 100, 118), (0, 6.5, 172, 190), (0, 6.5, 270, 292)],
        "route": [L, R, R, R, L, L, L, L, L],
    },
    # Dividers in every row and moving traps: each row asks for a lane change.
    "level_05.json": {
        "name": "Level 5", "tape": 430,
        "toys": [("ball", 20), ("duck", 50), ("spinner", 120), ("car", 300), ("robot", 800),
                 ("rocket", 2000), ("magic_cube", 5000)],
        "gates": [
            (L, 30, money(-30)), (R, 30, money(30)),
            (L, 60, mult(-2)), (R, 60, mult(2), {"width": SIDE, "move": MR}),
            (L, 90, money(40)), (R, 90, mult(-3)),
            (L, 130, speed(0.4)), (R, 130, money(-100)),
            (L, 160, money(-200)), (R, 160, mult(3)),
            (L, 200, rand()), (R, 200, money(200)),
            (L, 230, mult(2), {"pulse": PULSE}), (R, 230, mult(-4), {"width": SIDE, "move": MR}),
            (L, 260, mult(2)), (R, 260, rand()),
            (L, 300, size(0.3)), (R, 300, money(-500)),
            (L, 330, mult(-3), {"width": SIDE, "move": ML}), (R, 330, mult(2), {"width": SIDE, "move": MR}),
            (L, 370, mult(-5)), (R, 370, money(1500)),
            (L, 400, mult(2)), (R, 400, mult(3)),
        ],
        "water": [(0, 6.5, 100, 118), (-6.5, 0, 170, 188), (0, 6.5, 270, 290), (-6.5, 0, 340, 358)],
        "route": [R, R, L, L, R, R, L, L, L, R, R, R],
    },
    # The long one: ten toys to collect, water on alternate sides, every kind of gate.
    "level_06.json": {
        "name": "Level 6", "tape": 480,
        "toys": [("ball", 10), ("duck", 30), ("bubble", 80), ("spinner", 200), ("car", 500),
                 ("teddy", 1200), ("robot", 3000), ("magic_cube", 7000), ("rocket", 15000),
                 ("teddy", 40000)],
        "gates": [
            (L, 30, money(25)), (R, 30, money(-15)),
            (L, 60, mult(-2)), (R, 60, mult(3)),
            (L, 90, rand()), (R, 90, money(120), {"width": SIDE, "move": MR}),
            (L, 130, size(-0.3)), (R, 130, speed(0.3)),
            (L, 160, mult(3)), (R, 160, money(-400)),
            (L, 200, money(500)), (R, 200, rand()),
            (L, 230, money(-300), {"width": SIDE, "move": ML}), (R, 230, mult(2), {"pulse": PULSE}),
            (L, 270, mult(-5)), (R, 270, money(2000)),
            (L, 300, mult(3), {"width": SIDE, "move": ML}), (R, 300, size(0.2)),
            (L, 340, speed(0.4)), (R, 340, speed(-0.5)),
            (L, 370, mult(-4)), (R, 370, mult(2)),
            (L, 410, rand()), (R, 410, money(5000)),
            (L, 440, mult(3)), (R, 440, money(-5000)),
        ],
        "water": [(-6.5, 0, 100, 118), (0, 6.5, 170, 188), (-6.5, 0, 240, 258),
                  (0, 6.5, 310, 328), (-6.5, 0, 380, 398)],
        "route": [L, R, R, R, L, L, R, R, L, L, R, R, L],
    },
}


# Scenes whose layout is kept by hand; they get the shared feedback only.
# (The gate level is not among them: its own test expects the random gates' draws it has now,
# and every sound played draws from the same seeded source.)
HAND_LAID = []


def main():
    # The committed first level, so work in progress elsewhere in the tree is not copied.
    base = json.loads(subprocess.run(["git", "show", "HEAD:content/scenes/level_01.json"], cwd=ROOT,
                                     check=True, capture_output=True, text=True).stdout)
    only = sys.argv[1:]
    for file, plan in PLANS.items():
        if only and file not in only:
            continue
        scene = build(plan, base)
        with open(os.path.join(os.environ.get("RW_SCENES_OUT", SCENES), file), "w") as f:
            json.dump(scene, f, indent=1, ensure_ascii=False)
            f.write("\n")
        print("wrote", file)
    for file in HAND_LAID:
        if only and file not in only:
            continue
        path = os.path.join(SCENES, file)
        with open(path) as f:
            scene = json.load(f)
        scene["objects"] = with_feedback(scene["objects"])
        with open(os.path.join(os.environ.get("RW_SCENES_OUT", SCENES), file), "w") as f:
            json.dump(scene, f, indent=1, ensure_ascii=False)
            f.write("\n")
        print("added feedback to", file)


if __name__ == "__main__":
    main()
