#!/usr/bin/env python3
"""Writes the camera configuration overrides under resources/Config/ in the typed JSON the
configuration store reads (every value wrapped with its type record, as the store writes it).

The built-in tables look at the followed object's origin, level, from 2 units. The player's and
a car's origins are on the ground, so the game's own values lift the look-at point over the head
or the roof, look down a little and stand back far enough to show the whole body or car. Only these keys are written;
every other value keeps its built-in default.
Run from the repository root: python3 scripts/make-camera-configs.py
"""
import json
import os

LIST = "System.Collections.Generic.List<System.Object>"
MAP = "System.Collections.Generic.Dictionary<System.String,System.Object>"


def single(v):
    return {"$content": float(v), "$type": "System.Single"}


def text(v):
    return {"$content": v, "$type": "System.String"}


def rng(value, lo, hi):
    return {"$content": [text("Range"), single(value), single(lo), single(hi)], "$type": LIST}


def vec3(x, y, z):
    return {"$content": [text("Vector3"), single(x), single(y), single(z)], "$type": LIST}


def table(entries):
    out = dict(entries)
    out["$type"] = MAP
    return out


# The on-foot view: the look-at point (the crosshair at the screen's centre) just above the head
# of the 1.8-unit capsule, so the player never hides it; 12 degrees down and 8 units back, so he
# takes under a fifth of the screen's height (the camera stands about 3.7 above the feet).
FOOT = {"TargetOffset": vec3(0, 2.0, 0), "Distance": rng(8, 0, 10), "DefaultYRotation": rng(12, -80, 80)}
# Crouching lowers the body (and the head point to 1.2): the look-at point follows it down.
CROUCH = dict(FOOT, TargetOffset=vec3(0, 1.5, 0))
# A knocked-down body is followed from just above its hips.
RAGDOLL = dict(FOOT, TargetOffset=vec3(0, 1.0, 0))
# Standing and crouching, the look-at point sits beside the right shoulder: the screen centre, where
# the crosshair rests, then looks past the body (0.6 clears the capsule) instead of into its back.
SHOULDER = 0.6
FOOT["TargetOffset"] = vec3(SHOULDER, 2.0, 0)
CROUCH["TargetOffset"] = vec3(SHOULDER, 1.5, 0)

THIRD_PERSON_MODES = ["Default", "Crouch", "Aim", "Sprint", "Ragdoll", "MeleeAim", "WallClimb", "BigFoot",
                      "MechSpider", "SuperFly", "SuperFlySprint", "SuperFlyNearWalls"]


def third_person():
    special = {"Crouch": CROUCH, "Ragdoll": RAGDOLL}
    return table((mode, table(special.get(mode, FOOT).items())) for mode in THIRD_PERSON_MODES)


# The driving view. A car's origin is on the ground under its middle and the body reaches 2.2
# units to each end, so the built-in 2 units from the origin put the camera inside it. The look-at
# point sits over the roof (about 1.5 up), 12 degrees down and 8 units back: the camera stands
# about 3.7 up and 5.6 behind the rear, the car in the lower middle of the screen.
CAR = {"TargetOffset": vec3(0, 2.0, 0), "Distance": rng(8, 0, 10), "DefaultYRotation": rng(12, -80, 80)}
CAR_MODES = ["Default", "Bike", "Tank", "Helicopter"]


def car():
    return table((mode, table(CAR.items())) for mode in CAR_MODES)


def write(root, name, content):
    path = os.path.join(root, name)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(content, f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(path))


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "Config")
    os.makedirs(root, exist_ok=True)
    write(root, "ThirdPersonConfig.json", third_person())
    write(root, "CarConfig.json", car())


if __name__ == "__main__":
    main()
