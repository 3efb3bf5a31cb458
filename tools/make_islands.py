#!/usr/bin/env python3
"""The island builder's assets, made from low-poly primitives: nothing is downloaded.

    /usr/bin/python3 tools/make_islands.py          # writes below assets/

Writes the 20 island models (assets/Islands/island_{i}.json), their animator layers
(assets/Islands/anim/), the catalogue's configuration (assets/config/islands.json), the
backgrounds (assets/Islands/bg/bg_{k}.bytes: PNG bytes), grey thumbnails, gem textures, the
shadow sprite and the two island sounds. Every random choice comes from a fixed seed, so a run
gives the same bytes; the output is committed and the build never runs this.
"""
import argparse
import json
import math
import os
import random
import struct
import wave

from PIL import Image, ImageDraw, ImageFilter

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SEED = "glintwork-islands-1"

# ---------------------------------------------------------------- vector helpers


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    length = math.sqrt(dot(a, a))
    return (a[0] / length, a[1] / length, a[2] / length) if length > 1e-12 else (0.0, 0.0, 0.0)


def rot_x(p, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (p[0], p[1] * c - p[2] * s, p[1] * s + p[2] * c)


def rot_y(p, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (p[0] * c + p[2] * s, p[1], -p[0] * s + p[2] * c)


def rot_z(p, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (p[0] * c - p[1] * s, p[0] * s + p[1] * c, p[2])


def hexc(h, a=1.0):
    h = h.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, a)


def shade(col, f):
    return (min(1.0, col[0] * f), min(1.0, col[1] * f), min(1.0, col[2] * f), col[3])


class Xf:
    """A baked transform: scale, then rotations x, y, z (degrees), then a move."""

    def __init__(self, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1)):
        self.pos, self.rot, self.scale = pos, rot, scale

    def __call__(self, p):
        p = (p[0] * self.scale[0], p[1] * self.scale[1], p[2] * self.scale[2])
        if self.rot[0]:
            p = rot_x(p, self.rot[0])
        if self.rot[1]:
            p = rot_y(p, self.rot[1])
        if self.rot[2]:
            p = rot_z(p, self.rot[2])
        return add(p, self.pos)


IDENTITY = Xf()

# ---------------------------------------------------------------- meshes


class Mesh:
    """Flat-shaded: every face has its own vertices and its face normal."""

    def __init__(self, rng=None):
        self.p, self.n, self.c, self.t = [], [], [], []
        self.rng = rng

    def vcount(self):
        return len(self.p)

    def poly(self, pts, col, center=None, vary=0.05):
        """A convex polygon; with center, turned to face away from it."""
        if len(pts) < 3:
            return
        nrm = (0.0, 0.0, 0.0)
        for i in range(1, len(pts) - 1):
            nrm = add(nrm, cross(sub(pts[i], pts[0]), sub(pts[i + 1], pts[0])))
        nrm = norm(nrm)
        if nrm == (0.0, 0.0, 0.0):
            return
        if center is not None:
            mid = mul(pts[0], 0.0)
            for q in pts:
                mid = add(mid, q)
            mid = mul(mid, 1.0 / len(pts))
            if dot(nrm, sub(mid, center)) < 0:
                pts = list(reversed(pts))
                nrm = mul(nrm, -1.0)
        if self.rng and vary:
            col = shade(col, 1.0 + self.rng.uniform(-vary, vary))
        # The points run counter-clockwise about the normal in a right-handed frame; the engine's
        # frame is left-handed (x is to the left of a camera looking down -z), where the same
        # face is counter-clockwise in the reverse order.
        fan = [(pts[0], pts[i], pts[i + 1]) for i in range(1, len(pts) - 1)]
        normals = [norm(cross(sub(b, a), sub(c, a))) for a, b, c in fan]
        if all(dot(n, nrm) > 0.999 for n in normals):
            base = len(self.p)
            for q in pts:
                self.p.append(q)
                self.n.append(nrm)
                self.c.append(col)
            for i in range(1, len(pts) - 1):
                self.t += [base, base + i + 1, base + i]
            return
        # Not flat (jittered rings): every triangle is a facet with its own normal.
        for (a, b, c), n in zip(fan, normals):
            if n == (0.0, 0.0, 0.0):
                continue
            if dot(n, nrm) < 0:
                b, c, n = c, b, mul(n, -1.0)
            base = len(self.p)
            for q in (a, b, c):
                self.p.append(q)
                self.n.append(n)
                self.c.append(col)
            self.t += [base, base + 2, base + 1]

    def merge(self, other):
        base = len(self.p)
        self.p += other.p
        self.n += other.n
        self.c += other.c
        self.t += [i + base for i in other.t]

    # Every primitive takes a transform xf and bakes it in.

    def frustum(self, n, r0, r1, y0, y1, col, xf=IDENTITY, top=None, bottom=None, phase=0.0, jitter=0.0,
                caps=(True, True), rz=None):
        """A prism, frustum or cone of n sides around the y axis; rz scales the z radius."""
        rz = rz if rz is not None else 1.0
        ring0, ring1 = [], []
        for i in range(n):
            a = 2 * math.pi * i / n + phase
            j0 = 1.0 + (self.rng.uniform(-jitter, jitter) if self.rng and jitter else 0.0)
            j1 = 1.0 + (self.rng.uniform(-jitter, jitter) if self.rng and jitter else 0.0)
            ring0.append(xf((r0 * j0 * math.cos(a), y0, r0 * j0 * rz * math.sin(a))))
            ring1.append(xf((r1 * j1 * math.cos(a), y1, r1 * j1 * rz * math.sin(a))))
        center = xf((0.0, (y0 + y1) / 2, 0.0))
        for i in range(n):
            k = (i + 1) % n
            if r1 <= 1e-6:
                self.poly([ring0[i], ring0[k], ring1[i]], col, center)
            elif r0 <= 1e-6:
                self.poly([ring0[i], ring1[k], ring1[i]], col, center)
            else:
                self.poly([ring0[i], ring0[k], ring1[k], ring1[i]], col, center)
        if caps[1] and r1 > 1e-6:
            self.poly(ring1, top or col, center)
        if caps[0] and r0 > 1e-6:
            self.poly(ring0, bottom or shade(col, 0.8), center)

    def box(self, x0, x1, y0, y1, z0, z1, col, xf=IDENTITY, top=None):
        v = [xf((x, y, z)) for x in (x0, x1) for y in (y0, y1) for z in (z0, z1)]
        center = xf(((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2))
        faces = [(0, 1, 3, 2), (4, 5, 7, 6), (0, 1, 5, 4), (2, 3, 7, 6), (0, 2, 6, 4), (1, 3, 7, 5)]
        for f in faces:
            c = top if (top and f == (2, 3, 7, 6)) else col
            self.poly([v[i] for i in f], c, center)

    def sphere(self, r, col, xf=IDENTITY, lat=4, lon=8, jitter=0.0, squash=1.0):
        rings = []
        for i in range(lat + 1):
            th = math.pi * i / lat
            ring = []
            for k in range(lon):
                ph = 2 * math.pi * k / lon + (math.pi / lon if i % 2 else 0.0)
                j = 1.0 + (self.rng.uniform(-jitter, jitter) if self.rng and jitter and 0 < i < lat else 0.0)
                ring.append(xf((r * j * math.sin(th) * math.cos(ph), r * squash * math.cos(th),
                                r * j * math.sin(th) * math.sin(ph))))
            rings.append(ring)
        center = xf((0.0, 0.0, 0.0))
        for i in range(lat):
            for k in range(lon):
                k1 = (k + 1) % lon
                a, b = rings[i][k], rings[i][k1]
                c, d = rings[i + 1][k1], rings[i + 1][k]
                if i == 0:
                    self.poly([a, c, d], col, center)
                elif i == lat - 1:
                    self.poly([a, b, d], col, center)
                else:
                    self.poly([a, b, c], col, center)
                    self.poly([a, c, d], col, center)

    def gable(self, w, d, y0, y1, col, xf=IDENTITY, over=0.0, gable_col=None):
        """A roof: ridge along x at y1 over a w x d rectangle at y0, eaves over by `over`."""
        hw, hd = w / 2 + over, d / 2 + over
        a, b = xf((-hw, y0, -hd)), xf((hw, y0, -hd))
        c, dd = xf((hw, y0, hd)), xf((-hw, y0, hd))
        r0, r1 = xf((-hw, y1, 0)), xf((hw, y1, 0))
        center = xf((0, (y0 * 2 + y1) / 3, 0))
        self.poly([a, b, r1, r0], col, center)
        self.poly([dd, c, r1, r0], col, center)
        g = gable_col or col
        self.poly([a, dd, r0], g, center)
        self.poly([b, c, r1], g, center)
        self.poly([a, b, c, dd], shade(col, 0.7), center)


# ---------------------------------------------------------------- nodes


def node(name, mesh=None, pos=None, rot=None, scale=None, children=None):
    n = {"name": name}
    if pos and any(abs(v) > 1e-9 for v in pos):
        n["position"] = list(pos)
    if rot and any(abs(v) > 1e-9 for v in rot):
        n["rotation"] = list(rot)
    if scale and any(abs(v - 1) > 1e-9 for v in scale):
        n["scale"] = list(scale)
    if mesh is not None and mesh.vcount():
        n["mesh"] = mesh
    if children:
        n["children"] = children
    return n


def fnum(v, places=4):
    s = f"{v:.{places}f}".rstrip("0")
    if s.endswith("."):
        s += "0"
    if s in ("-0.0", "-0"):
        s = "0.0"
    return s


def write_node(n):
    out = ['{"name":', json.dumps(n["name"])]
    for key in ("position", "rotation", "scale"):
        if key in n:
            out.append(f',"{key}":[' + ",".join(fnum(v) for v in n[key]) + "]")
    if "mesh" in n:
        m = n["mesh"]
        out.append(',"mesh":{"positions":[' + ",".join(fnum(v) for p in m.p for v in p) + "]")
        out.append(',"normals":[' + ",".join(fnum(v, 3) for p in m.n for v in p) + "]")
        out.append(',"colors":[' + ",".join(fnum(v, 3) for p in m.c for v in p) + "]")
        out.append(',"triangles":[' + ",".join(str(i) for i in m.t) + "]}")
    if "children" in n:
        out.append(',"children":[' + ",".join(write_node(c) for c in n["children"]) + "]")
    out.append("}")
    return "".join(out)


def count_vertices(n):
    return (n["mesh"].vcount() if "mesh" in n else 0) + sum(count_vertices(c) for c in n.get("children", []))


# ---------------------------------------------------------------- colours

C = {
    "sand": hexc("F7D88E"), "sand_dark": hexc("E9B86A"), "wet": hexc("C9975A"),
    "grass": hexc("6FD04F"), "grass2": hexc("5BBE45"), "autumn_grass": hexc("C9B64A"), "snow": hexc("F4F8FF"),
    "rock": hexc("9BA4B8"), "rock2": hexc("7F8AA3"), "wood": hexc("C07A3E"), "wood_dark": hexc("8C5630"),
    "white": hexc("FFF7EA"), "cream": hexc("FFE9C4"), "red": hexc("F2505A"), "blue": hexc("4A8CF2"),
    "purple": hexc("9A6BFF"), "teal": hexc("2EC2B0"), "yellow": hexc("FFCB3D"), "orange": hexc("FF8A2B"),
    "pink": hexc("FF7DB8"), "leaf": hexc("3CC45A"), "leaf2": hexc("2BA64E"), "pine": hexc("2A9E68"),
    "pine2": hexc("238A5A"), "fir": hexc("1F7F52"), "trunk": hexc("9A5E34"), "stone": hexc("B8BDCB"),
    "window": hexc("7FD6FF"), "glow": hexc("FFE36B"), "black": hexc("3A3346"), "pond": hexc("4FC7F0"),
    "foam": hexc("E8FBFF", 0.85), "gull": hexc("FFFFFF"), "coconut": hexc("7A4A26"), "carrot": hexc("FF8A2B"),
    "pumpkin": hexc("FF8C1A"), "pumpkin2": hexc("F57A0E"), "stem": hexc("5E8C2E"), "maple": hexc("F26B2A"),
    "maple2": hexc("FFB02E"), "straw": hexc("EBC55B"), "ice": hexc("DDF1FF"),
}
ROOFS = ["red", "blue", "purple", "teal", "orange", "pink"]

# ---------------------------------------------------------------- parts
# Each maker returns (children of the part node, its height, an optional motion). A motion is
# (path below the part, [curve specs], length, wrap); curve spec = (property, interpolation, keys).


def swing(prop, lo, hi, length, interp="smooth"):
    return (prop, interp, [(0.0, lo), (length, hi)])


def spin(prop, length, turn=360.0):
    return (prop, "linear", [(0.0, 0.0), (length, turn)])


def part_hut(rng, roof="red", snow=False, autumn=False):
    m = Mesh(rng)
    wall = C["cream"] if autumn else C["white"]
    m.box(-0.34, 0.34, 0.0, 0.5, -0.28, 0.28, wall)
    m.box(-0.09, 0.09, 0.0, 0.3, 0.28, 0.3, C["wood_dark"])
    for x in (-0.22, 0.22):
        m.box(x - 0.06, x + 0.06, 0.22, 0.36, 0.28, 0.295, C["window"])
    m.gable(0.68, 0.56, 0.5, 0.86, C["snow"] if snow else C[roof], over=0.06, gable_col=wall)
    m.box(0.14, 0.24, 0.62, 0.92, -0.16, -0.06, C["stone"])
    smoke = Mesh(rng)
    for i, (dx, dy, r) in enumerate([(0.0, 0.0, 0.07), (0.05, 0.12, 0.055), (0.02, 0.22, 0.04)]):
        smoke.sphere(r, hexc("F2F2F7"), Xf((dx, dy, 0.0)), lat=3, lon=6)
    kids = [node("Body", m), node("Smoke", smoke, pos=(0.19, 1.0, -0.11))]
    motion = ("Smoke", [swing("localPosition.y", 1.0, 1.08, 1.2), swing("localScale.x", 1.0, 1.15, 1.2),
                        swing("localScale.z", 1.0, 1.15, 1.2)], 1.2, "pingpong")
    return kids, 1.15, motion


def part_palm(rng, lean=8.0):
    m = Mesh(rng)
    top = (0.0, 0.0, 0.0)
    seg = 5
    h = 0.28
    for i in range(seg):
        ang = lean * (i + 1) / seg
        xf = Xf((top[0], top[1], top[2]), (0, 0, -ang))
        m.frustum(6, 0.07 - i * 0.006, 0.065 - i * 0.006, 0.0, h, C["trunk"] if i % 2 == 0 else shade(C["trunk"], 1.15),
                  xf, caps=(i == 0, True))
        top = xf((0.0, h, 0.0))
    crown = Mesh(rng)
    for k in range(7):
        ay = k * 360 / 7 + rng.uniform(-10, 10)
        leaf_col = C["leaf"] if k % 2 else C["leaf2"]
        pts = [(0.0, 0.03, 0.0), (0.25, 0.08, 0.09), (0.55, -0.06, 0.0), (0.25, 0.08, -0.09)]
        xf = Xf((0, 0, 0), (0, ay, -15))
        crown.poly([xf(p) for p in pts], leaf_col)
        crown.poly([xf(p) for p in reversed(pts)], shade(leaf_col, 0.85))
    for k in range(3):
        a = k * 120
        crown.sphere(0.05, C["coconut"], Xf(rot_y((0.07, -0.05, 0.0), a)), lat=3, lon=5)
    kids = [node("Trunk", m), node("Crown", crown, pos=top)]
    motion = ("Crown", [swing("localEulerAngles.z", -4.0, 4.0, 1.6), swing("localEulerAngles.x", -2.0, 2.0, 1.6)],
              1.6, "pingpong")
    return kids, top[1] + 0.1, motion


def part_pine(rng, snow=False):
    t = Mesh(rng)
    t.frustum(6, 0.07, 0.06, 0.0, 0.3, C["trunk"])
    layers = [(0.2, 0.42, 0.78), (0.45, 0.34, 1.0), (0.7, 0.25, 1.2)]
    for i, (y, r, y1) in enumerate(layers):
        t.frustum(8, r, 0.0, y, y1, C["pine"] if i % 2 == 0 else C["pine2"], phase=i * 0.4)
        if snow:
            t.frustum(8, r * 0.35, 0.0, y1 - (y1 - y) * 0.35, y1 + 0.01, C["snow"], phase=i * 0.4)
    motion = ("Tree", [swing("localEulerAngles.z", -2.0, 2.0, 2.2)], 2.2, "pingpong")
    return [node("Tree", t)], 1.2, motion


def part_lighthouse(rng):
    m = Mesh(rng)
    m.frustum(12, 0.42, 0.4, 0.0, 0.16, C["stone"])
    bands = 5
    for i in range(bands):
        y0, y1 = 0.16 + i * 0.36, 0.16 + (i + 1) * 0.36
        r0, r1 = 0.32 - i * 0.035, 0.32 - (i + 1) * 0.035
        m.frustum(12, r0, r1, y0, y1, C["red"] if i % 2 == 0 else C["white"], caps=(False, False))
    y = 0.16 + bands * 0.36
    m.frustum(12, 0.26, 0.26, y, y + 0.06, C["black"])
    m.box(-0.06, 0.06, 0.4, 0.62, 0.27, 0.3, C["window"])
    m.frustum(12, 0.13, 0.13, y + 0.06, y + 0.34, C["window"], caps=(False, False))
    m.frustum(12, 0.18, 0.0, y + 0.34, y + 0.58, C["red"])
    lamp = Mesh(rng)
    lamp.box(-0.07, 0.07, -0.08, 0.08, -0.07, 0.07, C["glow"])
    lamp.frustum(4, 0.0, 0.09, 0.0, 0.3, hexc("FFF3A8"), Xf((0, 0, 0), (90, 0, 0)), phase=math.pi / 4)
    kids = [node("Tower", m), node("Lamp", lamp, pos=(0.0, y + 0.2, 0.0))]
    motion = ("Lamp", [spin("localEulerAngles.y", 3.0)], 3.0, "loop")
    return kids, y + 0.6, motion


def part_windmill(rng):
    m = Mesh(rng)
    m.frustum(8, 0.36, 0.24, 0.0, 1.3, C["white"])
    m.frustum(8, 0.3, 0.0, 1.3, 1.75, C["blue"], phase=0.2)
    m.box(-0.1, 0.1, 0.0, 0.32, 0.3, 0.36, C["wood_dark"])
    m.box(-0.07, 0.07, 0.7, 0.86, 0.27, 0.33, C["window"])
    blades = Mesh(rng)
    blades.frustum(8, 0.07, 0.07, -0.02, 0.1, C["wood_dark"], Xf((0, 0, 0), (90, 0, 0)))
    for k in range(4):
        xf = Xf((0.0, 0.0, 0.09), (0, 0, k * 90))
        blades.box(-0.025, 0.025, 0.05, 0.82, -0.015, 0.015, C["wood"], xf)
        blades.box(0.025, 0.17, 0.22, 0.8, -0.01, 0.01, C["cream"], xf)
    kids = [node("Body", m), node("Blades", blades, pos=(0.0, 1.22, 0.26))]
    motion = ("Blades", [spin("localEulerAngles.z", 4.0)], 4.0, "loop")
    return kids, 1.8, motion


def part_dock(rng):
    """Runs from the shore (its foot) out along +z; built from the shore outwards."""
    m = Mesh(rng)
    length = 1.0
    for i in range(8):
        z0 = i * length / 8
        m.box(-0.2, 0.2, -0.04, 0.0, z0 + 0.01, z0 + length / 8 - 0.01, C["wood"] if i % 2 else shade(C["wood"], 1.1))
    for z in (0.3, length - 0.05):
        for x in (-0.17, 0.17):
            m.frustum(6, 0.035, 0.035, -0.45, 0.02, C["wood_dark"], Xf((x, 0, z)))
    buoy = Mesh(rng)
    buoy.sphere(0.08, C["red"], lat=4, lon=8)
    buoy.frustum(8, 0.081, 0.081, -0.015, 0.015, C["white"], caps=(False, False))
    kids = [node("Planks", m), node("Buoy", buoy, pos=(0.34, -0.28, length - 0.1))]
    motion = ("Buoy", [swing("localPosition.y", -0.3, -0.25, 1.1), swing("localEulerAngles.z", -8.0, 8.0, 1.1)],
              1.1, "pingpong")
    # Fill along the dock: the end point sits at its far end.
    return kids, (0.0, 0.05, length), motion


def part_boat(rng, sail="red"):
    hull = Mesh(rng)
    top_w, bot_w, l_top, l_bot = 0.22, 0.12, 0.5, 0.36
    pts_top = [(-top_w, 0.2, -l_top), (top_w, 0.2, -l_top), (top_w, 0.2, l_top * 0.7), (0.0, 0.22, l_top + 0.05),
               (-top_w, 0.2, l_top * 0.7)]
    pts_bot = [(-bot_w, 0.0, -l_bot), (bot_w, 0.0, -l_bot), (bot_w, 0.0, l_bot * 0.7), (0.0, 0.02, l_bot),
               (-bot_w, 0.0, l_bot * 0.7)]
    center = (0.0, 0.1, 0.0)
    for i in range(5):
        k = (i + 1) % 5
        hull.poly([pts_bot[i], pts_bot[k], pts_top[k], pts_top[i]], C["blue"] if i != 0 else C["white"], center)
    hull.poly(pts_bot, C["blue"], center)
    hull.poly(pts_top, C["wood"], center)
    hull.frustum(6, 0.025, 0.02, 0.2, 1.05, C["wood_dark"])
    s = C[sail]
    hull.poly([(0.0, 0.28, -0.02), (0.0, 1.0, -0.02), (0.0, 0.3, -0.42)], s)
    hull.poly([(0.0, 0.28, -0.02), (0.0, 0.3, -0.42), (0.0, 1.0, -0.02)], shade(s, 0.85))
    hull.poly([(0.0, 0.32, 0.03), (0.0, 0.9, 0.03), (0.0, 0.34, 0.32)], C["white"])
    hull.poly([(0.0, 0.32, 0.03), (0.0, 0.34, 0.32), (0.0, 0.9, 0.03)], shade(C["white"], 0.9))
    motion = ("Hull", [swing("localEulerAngles.z", -5.0, 5.0, 1.4), swing("localEulerAngles.x", -2.0, 2.0, 1.4)],
              1.4, "pingpong")
    return [node("Hull", hull)], 1.05, motion


def part_tent(rng, col="orange"):
    m = Mesh(rng)
    m.frustum(4, 0.42, 0.0, 0.0, 0.62, C[col], phase=math.pi / 4)
    m.poly([(-0.1, 0.0, 0.301), (0.1, 0.0, 0.301), (0.0, 0.3, 0.301)], C["black"])
    m.frustum(5, 0.015, 0.015, 0.6, 0.95, C["wood_dark"])
    flag = Mesh(rng)
    flag.poly([(0.0, 0.0, 0.0), (0.0, -0.14, 0.0), (0.22, -0.07, 0.0)], C["yellow"])
    flag.poly([(0.0, 0.0, 0.0), (0.22, -0.07, 0.0), (0.0, -0.14, 0.0)], shade(C["yellow"], 0.85))
    kids = [node("Canvas", m), node("Flag", flag, pos=(0.015, 0.95, 0.0))]
    motion = ("Flag", [swing("localEulerAngles.y", -25.0, 25.0, 0.7), swing("localScale.x", 1.0, 0.8, 0.35)],
              0.7, "pingpong")
    return kids, 0.95, motion


def part_well(rng):
    m = Mesh(rng)
    m.frustum(10, 0.26, 0.26, 0.0, 0.24, C["stone"])
    m.frustum(10, 0.2, 0.2, 0.2, 0.241, C["pond"], caps=(False, True))
    for x in (-0.22, 0.22):
        m.box(x - 0.025, x + 0.025, 0.2, 0.62, -0.025, 0.025, C["wood_dark"])
    m.gable(0.56, 0.34, 0.6, 0.8, C["red"], over=0.02)
    m.frustum(6, 0.02, 0.02, -0.2, 0.2, C["wood"], Xf((0, 0.5, 0), (0, 0, 90)))
    bucket = Mesh(rng)
    bucket.frustum(6, 0.05, 0.065, -0.08, 0.0, C["wood"])
    bucket.frustum(4, 0.005, 0.005, 0.0, 0.2, C["black"])
    kids = [node("Stone", m), node("Bucket", bucket, pos=(0.0, 0.3, 0.0))]
    motion = ("Bucket", [swing("localPosition.y", 0.3, 0.4, 1.5)], 1.5, "pingpong")
    return kids, 0.82, motion


def part_bridge(rng):
    m = Mesh(rng)
    m.frustum(12, 0.5, 0.5, -0.02, 0.01, C["pond"], caps=(False, True), rz=0.6)
    n = 7
    for i in range(n):
        x0 = -0.55 + i * 1.1 / n
        x1 = x0 + 1.1 / n - 0.01
        xm = (x0 + x1) / 2
        y = 0.04 + 0.24 * math.cos(xm / 0.55 * math.pi / 2)
        m.box(x0, x1, y, y + 0.04, -0.16, 0.16, C["wood"] if i % 2 else shade(C["wood"], 1.1))
        if i % 2 == 0:
            for z in (-0.15, 0.15):
                m.box(xm - 0.015, xm + 0.015, y, y + 0.18, z - 0.015, z + 0.015, C["wood_dark"])
    for z in (-0.15, 0.15):
        prev = None
        for i in range(9):
            x = -0.5 + i / 8
            y = 0.04 + 0.24 * math.cos(x / 0.55 * math.pi / 2) + 0.18
            if prev:
                m.box(prev[0], x, min(prev[1], y) - 0.012, max(prev[1], y) + 0.012, z - 0.012, z + 0.012, C["red"])
            prev = (x, y)
    lantern = Mesh(rng)
    lantern.frustum(4, 0.004, 0.004, -0.06, 0.0, C["black"])
    lantern.box(-0.035, 0.035, -0.13, -0.06, -0.035, 0.035, C["glow"])
    kids = [node("Deck", m), node("Lantern", lantern, pos=(0.0, 0.5, 0.15))]
    motion = ("Lantern", [swing("localEulerAngles.x", -12.0, 12.0, 1.3)], 1.3, "pingpong")
    return kids, 0.5, motion


def part_flowers(rng, palette=("pink", "yellow", "purple", "red")):
    bloom = Mesh(rng)
    for k in range(6):
        a = k * 60 + rng.uniform(-20, 20)
        r = 0.06 + rng.uniform(0.0, 0.18)
        x, z = r * math.cos(math.radians(a)), r * math.sin(math.radians(a))
        h = 0.18 + rng.uniform(0.0, 0.12)
        bloom.frustum(4, 0.012, 0.01, 0.0, h, C["leaf2"], Xf((x, 0, z)))
        col = C[palette[k % len(palette)]]
        bloom.sphere(0.055, col, Xf((x, h + 0.02, z)), lat=3, lon=6, squash=0.6)
        bloom.sphere(0.022, C["yellow"] if palette[k % len(palette)] != "yellow" else C["orange"],
                     Xf((x, h + 0.05, z)), lat=2, lon=5)
    bush = Mesh(rng)
    bush.sphere(0.14, C["leaf"], Xf((0.0, 0.04, 0.0)), lat=3, lon=7, squash=0.6, jitter=0.1)
    kids = [node("Leaves", bush), node("Bloom", bloom)]
    motion = ("Bloom", [swing("localEulerAngles.z", -3.0, 3.0, 1.0), swing("localScale.y", 1.0, 1.06, 1.0)],
              1.0, "pingpong")
    return kids, 0.36, motion


def part_tower(rng, roof="purple"):
    m = Mesh(rng)
    m.frustum(12, 0.36, 0.32, 0.0, 1.25, C["stone"])
    for k in range(8):
        a = k * 45
        p = rot_y((0.3, 0.0, 0.0), a)
        m.box(-0.05, 0.05, 1.25, 1.36, -0.05, 0.05, C["stone"], Xf((p[0], 0, p[2]), (0, -a, 0)))
    m.box(-0.08, 0.08, 0.0, 0.3, 0.31, 0.36, C["wood_dark"])
    m.box(-0.05, 0.05, 0.7, 0.86, 0.3, 0.34, C["window"])
    m.frustum(12, 0.28, 0.28, 1.25, 1.45, shade(C["stone"], 0.95), caps=(False, True))
    m.frustum(12, 0.33, 0.0, 1.45, 2.0, C[roof])
    m.frustum(5, 0.012, 0.012, 2.0, 2.3, C["wood_dark"])
    flag = Mesh(rng)
    flag.poly([(0.0, 0.0, 0.0), (0.0, -0.14, 0.0), (0.26, -0.07, 0.0)], C["yellow"])
    flag.poly([(0.0, 0.0, 0.0), (0.26, -0.07, 0.0), (0.0, -0.14, 0.0)], shade(C["yellow"], 0.85))
    kids = [node("Keep", m), node("Flag", flag, pos=(0.012, 2.3, 0.0))]
    motion = ("Flag", [swing("localEulerAngles.y", -30.0, 30.0, 0.8), swing("localScale.x", 1.0, 0.75, 0.4)],
              0.8, "pingpong")
    return kids, 2.3, motion


def part_mushroom(rng, cap="red"):
    m = Mesh(rng)
    m.frustum(10, 0.26, 0.22, 0.0, 0.5, C["cream"])
    m.box(-0.07, 0.07, 0.0, 0.22, 0.22, 0.26, C["wood_dark"])
    m.box(-0.05, 0.05, 0.3, 0.4, 0.2, 0.235, C["window"])
    capm = Mesh(rng)
    capm.sphere(0.5, C[cap], lat=4, lon=12, squash=0.55)
    for k in range(6):
        a = k * 60 + 20
        p = rot_y((0.3, 0.18, 0.0), a)
        capm.sphere(0.06, C["white"], Xf(p), lat=2, lon=5, squash=0.5)
    kids = [node("Stalk", m), node("Cap", capm, pos=(0.0, 0.5, 0.0))]
    motion = ("Cap", [swing("localScale.y", 1.0, 1.07, 0.9), swing("localScale.x", 1.0, 0.97, 0.9)], 0.9, "pingpong")
    return kids, 0.8, motion


def part_autumn_tree(rng):
    t = Mesh(rng)
    t.frustum(6, 0.08, 0.06, 0.0, 0.55, C["trunk"])
    crown = Mesh(rng)
    for (x, y, z, r, col) in [(0.0, 0.0, 0.0, 0.36, "maple"), (0.2, 0.12, 0.1, 0.24, "maple2"),
                              (-0.2, 0.1, 0.05, 0.25, "orange"), (0.0, 0.28, -0.05, 0.22, "maple2")]:
        crown.sphere(r, C[col], Xf((x, y, z)), lat=3, lon=7, jitter=0.12)
    kids = [node("Trunk", t), node("Crown", crown, pos=(0.0, 0.75, 0.0))]
    motion = ("Crown", [swing("localEulerAngles.z", -3.0, 3.0, 1.8)], 1.8, "pingpong")
    return kids, 1.25, motion


def part_pumpkins(rng):
    m = Mesh(rng)
    spots = [(0.0, 0.0, 0.16, True), (0.26, 0.05, 0.1, False), (-0.24, 0.0, 0.11, False), (0.05, -0.25, 0.09, False)]
    glow = Mesh(rng)
    for (x, z, r, face) in spots:
        m.sphere(r, C["pumpkin"], Xf((x, r * 0.75, z)), lat=4, lon=10, squash=0.78)
        m.frustum(5, 0.02, 0.015, r * 1.45, r * 1.45 + 0.07, C["stem"], Xf((x, 0, z)))
        if face:
            fz = z + r * 0.98
            glow.poly([(x - 0.08, r * 0.9, fz), (x - 0.03, r * 0.9, fz), (x - 0.055, r * 1.05, fz)], C["glow"])
            glow.poly([(x + 0.03, r * 0.9, fz), (x + 0.08, r * 0.9, fz), (x + 0.055, r * 1.05, fz)], C["glow"])
            glow.poly([(x - 0.08, r * 0.6, fz), (x + 0.08, r * 0.6, fz), (x, r * 0.5, fz)], C["glow"])
    kids = [node("Pile", m), node("Glow", glow)]
    motion = ("Glow", [swing("localScale.x", 1.0, 1.08, 0.6), swing("localScale.y", 1.0, 1.08, 0.6)], 0.6, "pingpong")
    return kids, 0.36, motion


def part_scarecrow(rng):
    m = Mesh(rng)
    m.frustum(5, 0.025, 0.025, 0.0, 0.9, C["wood_dark"])
    m.box(-0.12, 0.12, 0.35, 0.72, -0.08, 0.08, C["blue"])
    m.sphere(0.11, C["straw"], Xf((0.0, 0.85, 0.0)), lat=3, lon=7)
    m.frustum(8, 0.18, 0.18, 0.93, 0.95, C["straw"])
    m.frustum(8, 0.09, 0.07, 0.95, 1.1, C["straw"])
    arms = Mesh(rng)
    arms.box(-0.38, 0.38, -0.03, 0.03, -0.03, 0.03, C["wood_dark"])
    arms.box(-0.4, -0.3, -0.06, 0.06, -0.05, 0.05, C["straw"])
    arms.box(0.3, 0.4, -0.06, 0.06, -0.05, 0.05, C["straw"])
    kids = [node("Body", m), node("Arms", arms, pos=(0.0, 0.66, 0.0))]
    motion = ("Arms", [swing("localEulerAngles.z", -6.0, 6.0, 1.2)], 1.2, "pingpong")
    return kids, 1.1, motion


def part_snowman(rng):
    m = Mesh(rng)
    m.sphere(0.26, C["snow"], Xf((0.0, 0.24, 0.0)), lat=4, lon=10)
    m.sphere(0.19, C["snow"], Xf((0.0, 0.62, 0.0)), lat=4, lon=10)
    m.frustum(10, 0.15, 0.16, 0.68, 0.76, C["red"])
    m.frustum(6, 0.03, 0.0, 0.0, 0.16, C["carrot"], Xf((0.0, 0.9, 0.12), (90, 0, 0)))
    for x in (-0.05, 0.05):
        m.sphere(0.02, C["black"], Xf((x, 0.95, 0.12)), lat=2, lon=4)
    for y in (0.3, 0.42):
        m.sphere(0.025, C["black"], Xf((0.0, y, 0.25)), lat=2, lon=4)
    head = Mesh(rng)
    head.sphere(0.14, C["snow"], lat=4, lon=10)
    hat = Mesh(rng)
    hat.frustum(10, 0.15, 0.15, 0.0, 0.02, C["black"])
    hat.frustum(10, 0.09, 0.09, 0.02, 0.2, C["black"])
    hat.frustum(10, 0.092, 0.092, 0.03, 0.07, C["red"], caps=(False, False))
    kids = [node("Body", m), node("Head", head, pos=(0.0, 0.9, 0.0)), node("Hat", hat, pos=(0.0, 1.0, 0.0))]
    motion = ("Hat", [swing("localEulerAngles.z", -8.0, 8.0, 0.9), swing("localPosition.y", 1.0, 1.03, 0.45)],
              0.9, "pingpong")
    return kids, 1.2, motion


def part_fir(rng):
    t = Mesh(rng)
    t.frustum(6, 0.08, 0.07, 0.0, 0.25, C["trunk"])
    layers = [(0.15, 0.5, 0.75), (0.5, 0.4, 1.1), (0.85, 0.3, 1.45)]
    for i, (y, r, y1) in enumerate(layers):
        t.frustum(9, r, 0.0, y, y1, C["fir"] if i % 2 == 0 else C["pine2"], phase=i * 0.3)
        t.frustum(9, r * 0.3, 0.0, y1 - (y1 - y) * 0.3, y1 + 0.01, C["snow"], phase=i * 0.3)
    lights = ["red", "yellow", "blue", "pink", "teal"]
    for i, (y, r, y1) in enumerate(layers):
        for k in range(6):
            a = k * 60 + i * 25
            rr = r * 0.78
            p = rot_y((rr, y + (y1 - y) * 0.12, 0.0), a)
            t.sphere(0.035, C[lights[(k + i) % len(lights)]], Xf(p), lat=2, lon=5)
    star = Mesh(rng)
    pts = []
    for k in range(10):
        r = 0.14 if k % 2 == 0 else 0.06
        a = math.pi / 2 + k * math.pi / 5
        pts.append((r * math.cos(a), r * math.sin(a)))
    for k in range(10):
        k1 = (k + 1) % 10
        for zs in (0.03, -0.03):
            star.poly([(0.0, 0.0, zs * 1.5), (pts[k][0], pts[k][1], 0.0), (pts[k1][0], pts[k1][1], 0.0)], C["yellow"],
                      center=(0.0, 0.0, 0.0))
    kids = [node("Tree", t), node("Star", star, pos=(0.0, 1.55, 0.0))]
    motion = ("Star", [spin("localEulerAngles.y", 2.5)], 2.5, "loop")
    return kids, 1.7, motion


def part_presents(rng):
    m = Mesh(rng)
    boxes = [(-0.2, -0.02, 0.2, "red", "yellow"), (0.18, 0.02, 0.18, "blue", "white"),
             (0.0, -0.2, 0.16, "purple", "yellow")]
    for x, z, s, col, rib in boxes:
        h = s * 0.5
        m.box(x - h, x + h, 0.0, s, z - h, z + h, C[col])
        m.box(x - 0.025, x + 0.025, 0.0, s + 0.005, z - h - 0.005, z + h + 0.005, C[rib])
        m.box(x - h - 0.005, x + h + 0.005, 0.0, s + 0.005, z - 0.025, z + 0.025, C[rib])
    top = Mesh(rng)
    top.box(-0.09, 0.09, 0.0, 0.16, -0.09, 0.09, C["teal"])
    top.box(-0.02, 0.02, 0.0, 0.165, -0.095, 0.095, C["pink"])
    top.sphere(0.04, C["pink"], Xf((0.0, 0.18, 0.0)), lat=2, lon=6)
    kids = [node("Pile", m), node("TopGift", top, pos=(0.0, 0.22, 0.0))]
    motion = ("TopGift", [swing("localPosition.y", 0.22, 0.3, 0.5, "smooth"), swing("localEulerAngles.y", -10.0, 10.0, 0.5)],
              0.5, "pingpong")
    return kids, 0.45, motion


def part_igloo(rng):
    m = Mesh(rng)
    m.sphere(0.42, C["ice"], lat=6, lon=12, squash=0.85)
    m.frustum(8, 0.16, 0.16, 0.0, 0.3, C["ice"], Xf((0.0, 0.0, 0.36)), caps=(False, True))
    m.frustum(8, 0.1, 0.1, 0.0, 0.2, C["black"], Xf((0.0, 0.0, 0.46)), caps=(False, False))
    m.frustum(5, 0.012, 0.012, 0.3, 0.7, C["wood_dark"])
    flag = Mesh(rng)
    flag.poly([(0.0, 0.0, 0.0), (0.0, -0.12, 0.0), (0.2, -0.06, 0.0)], C["red"])
    flag.poly([(0.0, 0.0, 0.0), (0.2, -0.06, 0.0), (0.0, -0.12, 0.0)], shade(C["red"], 0.85))
    kids = [node("Dome", m), node("Flag", flag, pos=(0.012, 0.7, 0.0))]
    motion = ("Flag", [swing("localEulerAngles.y", -25.0, 25.0, 0.7)], 0.7, "pingpong")
    return kids, 0.72, motion


def part_castle(rng):
    """One larger building: a keep with four towers and walls."""
    m = Mesh(rng)
    m.box(-0.55, 0.55, 0.0, 1.1, -0.45, 0.45, C["stone"])
    for i in range(6):
        x = -0.5 + i * 0.2
        m.box(x - 0.05, x + 0.05, 1.1, 1.22, 0.35, 0.45, C["stone"])
        m.box(x - 0.05, x + 0.05, 1.1, 1.22, -0.45, -0.35, C["stone"])
    m.box(-0.16, 0.16, 0.0, 0.45, 0.45, 0.47, C["wood_dark"])
    m.frustum(10, 0.16, 0.16, 0.45, 0.451, C["wood_dark"], Xf((0, 0, 0.46), (90, 0, 0), (1, 1, 1)), caps=(False, True))
    for x in (-0.3, 0.3):
        m.box(x - 0.06, x + 0.06, 0.65, 0.85, 0.45, 0.47, C["window"])
    m.box(-0.3, 0.3, 1.1, 1.7, -0.25, 0.25, shade(C["stone"], 1.05))
    m.gable(0.6, 0.5, 1.7, 2.15, C["blue"], over=0.05, gable_col=C["stone"])
    m.box(-0.08, 0.08, 1.3, 1.5, 0.25, 0.27, C["window"])
    for i, (x, z) in enumerate([(-0.62, 0.5), (0.62, 0.5), (-0.62, -0.5), (0.62, -0.5)]):
        m.frustum(10, 0.22, 0.2, 0.0, 1.5, C["stone"], Xf((x, 0, z)))
        m.frustum(10, 0.26, 0.0, 1.5, 2.1 if z < 0 else 1.95, C["red"] if i % 2 == 0 else C["purple"], Xf((x, 0, z)))
        m.box(-0.04, 0.04, 0.9, 1.06, 0.19, 0.21, C["window"], Xf((x, 0, z)))
        m.frustum(5, 0.01, 0.01, 1.95, 2.3, C["wood_dark"], Xf((x, 0, z)))
    flag = Mesh(rng)
    flag.poly([(0.0, 0.0, 0.0), (0.0, -0.12, 0.0), (0.24, -0.06, 0.0)], C["yellow"])
    flag.poly([(0.0, 0.0, 0.0), (0.24, -0.06, 0.0), (0.0, -0.12, 0.0)], shade(C["yellow"], 0.85))
    flags = [node(f"Flag{i + 1}", flag, pos=(x + 0.01, 2.3, z)) for i, (x, z) in enumerate([(-0.62, 0.5), (0.62, 0.5)])]
    kids = [node("Walls", m)] + flags
    curves = [("Flag1", "localEulerAngles.y", -30.0, 30.0), ("Flag2", "localEulerAngles.y", 25.0, -25.0)]
    return kids, 2.3, ("multi", curves, 0.8, "pingpong")


def part_pagoda(rng):
    """One larger building: three tiers of upturned roofs."""
    m = Mesh(rng)
    m.frustum(8, 0.75, 0.75, 0.0, 0.15, C["stone"], phase=math.pi / 8)
    y = 0.15
    sizes = [(0.5, 0.55, 0.8), (0.4, 0.45, 0.65), (0.3, 0.35, 0.55)]
    for i, (wall, h, roof) in enumerate(sizes):
        m.frustum(8, wall, wall, y, y + h, C["red"] if i % 2 == 0 else C["cream"], phase=math.pi / 8, caps=(False, False))
        for k in range(8):
            a = k * 45 + 22.5
            p = rot_y((0.0, 0.0, wall + 0.005), a)
            m.box(-0.06, 0.06, y + 0.1, y + h - 0.1, -0.005, 0.005, C["window"] if i else C["wood_dark"],
                  Xf((p[0], 0, p[2]), (0, a, 0)))
        y += h
        m.frustum(8, roof, wall * 0.6, y, y + 0.28, C["teal"], phase=math.pi / 8)
        m.frustum(8, roof + 0.05, roof, y - 0.04, y, shade(C["teal"], 0.8), phase=math.pi / 8, caps=(True, False))
        y += 0.28
    m.frustum(8, 0.06, 0.04, y, y + 0.3, C["yellow"])
    bell = Mesh(rng)
    bell.frustum(8, 0.07, 0.03, -0.1, 0.0, C["yellow"])
    bell.sphere(0.08, C["glow"], Xf((0.0, 0.08, 0.0)), lat=3, lon=6)
    kids = [node("Tiers", m), node("Finial", bell, pos=(0.0, y + 0.32, 0.0))]
    motion = ("Finial", [spin("localEulerAngles.y", 4.0)], 4.0, "loop")
    return kids, y + 0.45, motion


MAKERS = {
    "Hut": part_hut, "Palm": part_palm, "Pine": part_pine, "Lighthouse": part_lighthouse, "Windmill": part_windmill,
    "Dock": part_dock, "Boat": part_boat, "Tent": part_tent, "Well": part_well, "Bridge": part_bridge,
    "Flowers": part_flowers, "Tower": part_tower, "Mushroom": part_mushroom, "AutumnTree": part_autumn_tree,
    "Pumpkins": part_pumpkins, "Scarecrow": part_scarecrow, "Snowman": part_snowman, "FirTree": part_fir,
    "Presents": part_presents, "Igloo": part_igloo, "Castle": part_castle, "Pagoda": part_pagoda,
}
# Footprint radius on the ground, for the layout.
FOOT = {
    "Hut": 0.42, "Palm": 0.32, "Pine": 0.4, "Lighthouse": 0.42, "Windmill": 0.4, "Tent": 0.4, "Well": 0.3,
    "Bridge": 0.52, "Flowers": 0.26, "Tower": 0.38, "Mushroom": 0.45, "AutumnTree": 0.38, "Pumpkins": 0.3,
    "Scarecrow": 0.3, "Snowman": 0.28, "FirTree": 0.45, "Presents": 0.3, "Igloo": 0.45, "Castle": 0.9, "Pagoda": 0.75,
}
WATER_Y = -0.3

# ---------------------------------------------------------------- islands
# Per configuration index: name, kind ("day", "autumn", "winter"), parts in child order with
# options, build sequence (None: child order), background index, gradient colours.

ISLANDS = [
    # 0
    dict(name="Palm Cove", parts=[("Palm", {}), ("Hut", {"roof": "teal"}), ("Palm", {"lean": -10}), ("Flowers", {})],
         sequence=[1, 0, 3, 2], bg=0),
    # 1
    dict(name="Windy Point", parts=[("Windmill", {}), ("Hut", {"roof": "red"}), ("Flowers", {}), ("Well", {}),
                                    ("Pine", {}), ("Tent", {"col": "teal"})], bg=1),
    # 2
    dict(name="Castle Rock", parts=[("Castle", {})], bg=2, single=True),
    # 3
    dict(name="Harbour Isle", parts=[("Hut", {"roof": "blue"}), ("Hut", {"roof": "orange"}), ("Dock", {}),
                                     ("Boat", {"sail": "yellow"}), ("Palm", {}), ("Well", {})], bg=0),
    # 4
    dict(name="Sunny Shore", parts=[("Tent", {"col": "orange"}), ("Palm", {}), ("Flowers", {}), ("Dock", {})],
         sequence=[1, 0, 2, 3], sequence2=[0, 1, 3, 2], sequence3=[1, 2, 0, 3], bg=2),
    # 5
    dict(name="Pine Hollow", parts=[("Pine", {}), ("Pine", {}), ("Hut", {"roof": "purple"}), ("Well", {}),
                                    ("Flowers", {"palette": ("yellow", "red")})], bg=1, bgColor=["A8E6FF", "FFF1D6"]),
    # 6
    dict(name="Lantern Bay", parts=[("Lighthouse", {}), ("Hut", {"roof": "blue"}), ("Dock", {}), ("Boat", {}),
                                    ("Palm", {})], bg=0),
    # 7
    dict(name="Meadow Key", parts=[("Windmill", {}), ("Hut", {"roof": "red"}), ("Hut", {"roof": "teal"}),
                                   ("Flowers", {}), ("Flowers", {"palette": ("purple", "pink")}), ("Well", {}),
                                   ("Pine", {}), ("Tent", {"col": "yellow"})], bg=1),
    # 8
    dict(name="Coconut Cay", parts=[("Hut", {"roof": "orange"}), ("Palm", {}), ("Boat", {"sail": "red"})], bg=0),
    # 9
    dict(name="Mushroom Glade", parts=[("Mushroom", {"cap": "red"}), ("Mushroom", {"cap": "purple"}), ("Pine", {}),
                                       ("Flowers", {}), ("Bridge", {}), ("Well", {})], bg=2,
         bgColor=["C9F2D8", "FFE8F4"]),
    # 10
    dict(name="Driftwood Isle", parts=[("Hut", {"roof": "blue"}), ("Dock", {}), ("Boat", {"sail": "teal"}),
                                       ("Pine", {})], bg=0),
    # 11
    dict(name="Pagoda Peak", parts=[("Pagoda", {})], bg=3, single=True),
    # 12
    dict(name="Campfire Isle", parts=[("Tent", {"col": "orange"}), ("Tent", {"col": "blue"}), ("Pine", {}),
                                      ("Pine", {}), ("Well", {})], bg=1),
    # 13
    dict(name="Seashell Isle", parts=[("Lighthouse", {}), ("Hut", {"roof": "pink"}), ("Palm", {}),
                                      ("Palm", {"lean": -9}), ("Dock", {}), ("Boat", {"sail": "purple"}),
                                      ("Flowers", {})], bg=2),
    # 14
    dict(name="Bluebell Island", parts=[("Tower", {"roof": "blue"}), ("Bridge", {}), ("Flowers", {"palette": ("blue", "purple")}),
                                        ("Flowers", {}), ("Pine", {}), ("Hut", {"roof": "purple"}), ("Well", {})],
         bg=1, bgColor=["BFD9FF", "F3E8FF"]),
    # 15: the autumn holiday island
    dict(name="Pumpkin Isle", kind="autumn", parts=[("Hut", {"roof": "orange", "autumn": True}), ("Pumpkins", {}),
                                                    ("AutumnTree", {}), ("Scarecrow", {}), ("Pumpkins", {}),
                                                    ("AutumnTree", {})], bg=4),
    # 16
    dict(name="Seagull Rock", parts=[("Lighthouse", {}), ("Hut", {"roof": "red"}), ("Dock", {}), ("Boat", {}),
                                     ("Palm", {}), ("Pine", {}), ("Flowers", {}), ("Well", {})], bg=0),
    # 17
    dict(name="Sunset Atoll", parts=[("Tower", {"roof": "red"}), ("Hut", {"roof": "teal"}), ("Palm", {}),
                                     ("Palm", {"lean": -9}), ("Bridge", {}), ("Flowers", {}), ("Tent", {"col": "purple"}),
                                     ("Boat", {"sail": "orange"}), ("Dock", {})], bg=3),
    # 18
    dict(name="Grand Harbour", parts=[("Lighthouse", {}), ("Windmill", {}), ("Hut", {"roof": "red"}),
                                      ("Hut", {"roof": "blue"}), ("Dock", {}), ("Boat", {"sail": "yellow"}),
                                      ("Palm", {}), ("Pine", {}), ("Flowers", {}), ("Well", {})], bg=2),
    # 19: the winter holiday island
    dict(name="Snowy Haven", kind="winter", parts=[("FirTree", {}), ("Hut", {"roof": "red", "snow": True}),
                                                   ("Snowman", {}), ("Presents", {}), ("FirTree", {}), ("Igloo", {})],
         bg=5),
]
AUTUMN_NAME, WINTER_NAME = "Pumpkin Isle", "Snowy Haven"

# Island diamonds per part, by configuration index: cheap at the start of the default order
# (8, 4, 10, 12, 0, ...), dearer later; the holiday islands are sized for their ten days.
DIAMONDS = {
    8: [600, 800, 1000], 4: [500, 600, 700, 800], 10: [600, 700, 800, 900], 12: [600, 700, 800, 900, 1000],
    0: [700, 800, 900, 1000], 5: [700, 800, 900, 1000, 1100], 6: [800, 900, 1000, 1100, 1200],
    3: [800, 900, 1000, 1000, 1100, 1200], 9: [900, 900, 1000, 1100, 1200, 1300], 11: [1500],
    1: [900, 1000, 1100, 1200, 1300, 1400], 13: [1000, 1000, 1100, 1200, 1300, 1400, 1500],
    14: [1000, 1100, 1200, 1200, 1300, 1400, 1500], 2: [1500],
    7: [1000, 1100, 1200, 1200, 1300, 1300, 1400, 1500], 16: [1100, 1100, 1200, 1300, 1300, 1400, 1400, 1500],
    17: [1100, 1200, 1200, 1300, 1300, 1400, 1400, 1500, 1500],
    18: [1200, 1200, 1300, 1300, 1400, 1400, 1500, 1500, 1500, 1500],
    15: [600, 700, 800, 900, 1000, 1100], 19: [600, 700, 800, 900, 1000, 1100],
}
# Cohort alternatives: the cohort that starts on island 10 pays less for it; the last cohort's
# first islands are a little dearer than the default.
DIAMONDS2 = {10: [500, 600, 700, 800], 4: [600, 700, 800, 900]}
DIAMONDS3 = {4: [500, 700, 800, 900], 8: [700, 800, 1000]}
REWARD = {8: 2, 4: 2, 10: 2, 12: 3, 0: 3, 5: 3, 6: 3, 3: 3, 9: 4, 11: 3, 1: 4, 13: 4, 14: 4, 2: 3, 7: 4, 16: 5,
          17: 5, 18: 5, 15: 5, 19: 5}
# White shadows on the dark backgrounds.
WHITE_SHADOW = {11, 15, 17, 19}

BASE_RADIUS = 2.0


def island_base(rng, kind, n_parts):
    """Sand ring, grass (or snow) top with its top at y = 0, rocks, the shore's foam and gulls."""
    sides = [12, 14, 16, 18, 20, 24][rng.randrange(6)]
    top_col = {"day": C["grass"], "autumn": C["autumn_grass"], "winter": C["snow"]}[kind]
    top_col2 = {"day": C["grass2"], "autumn": shade(C["autumn_grass"], 0.92), "winter": C["ice"]}[kind]
    r = BASE_RADIUS + (0.15 if n_parts >= 8 else 0.0)
    sand = Mesh(rng)
    sand.frustum(sides, r * 1.02, r * 0.86, -0.5, -0.08, C["sand"], jitter=0.03, caps=(False, True))
    sand.frustum(sides, r * 0.8, r * 1.02, -0.85, -0.5, C["wet"], jitter=0.03, caps=(True, False))
    grass = Mesh(rng)
    grass.frustum(sides, r * 0.84, r * 0.8, -0.1, 0.0, top_col, jitter=0.02, top=top_col2)
    rocks = Mesh(rng)
    for k in range(rng.randint(3, 5)):
        # Rocks sit on the sand ring, below every part, spread round from the left back.
        a = 150 + k * 60 + rng.uniform(-15, 15)
        p = rot_y((r * 0.93, -0.22, 0.0), a)
        rr = rng.uniform(0.1, 0.2)
        rocks.sphere(rr, C["rock"] if k % 2 else C["rock2"], Xf(p), lat=3, lon=6, jitter=0.25)
    foam = Mesh(rng)
    n = sides
    for i in range(n):
        a0, a1 = 2 * math.pi * i / n, 2 * math.pi * (i + 1) / n
        ri, ro = r * 1.0, r * 1.12
        pts = [(ri * math.cos(a0), WATER_Y + 0.01, ri * math.sin(a0)), (ro * math.cos(a0), WATER_Y + 0.01, ro * math.sin(a0)),
               (ro * math.cos(a1), WATER_Y + 0.01, ro * math.sin(a1)), (ri * math.cos(a1), WATER_Y + 0.01, ri * math.sin(a1))]
        if dot(norm(cross(sub(pts[1], pts[0]), sub(pts[2], pts[0]))), (0, 1, 0)) < 0:
            pts.reverse()
        foam.poly(pts, C["foam"], vary=0.0)
    gulls = Mesh(rng)
    for k, (a, h) in enumerate([(40.0, 3.0), (220.0, 3.2)]):
        p = rot_y((r + 0.4, h, 0.0), a)
        for side in (-1, 1):
            wing = [(0.0, 0.0, 0.0), (side * 0.16, 0.06, -0.03), (side * 0.16, 0.06, 0.03)]
            xf = Xf(p, (0, a, 0))
            gulls.poly([xf(q) for q in wing], C["gull"], vary=0.0)
            gulls.poly([xf(q) for q in reversed(wing)], C["gull"], vary=0.0)
    kids = [node("Sand", sand), node("Top", grass), node("Rocks", rocks), node("Foam", foam), node("Gulls", gulls)]
    return node("Base", children=kids), r


HEIGHT = {"Lighthouse": 3, "Windmill": 2.2, "Tower": 2.3, "Palm": 1.6, "Pine": 1.3, "FirTree": 1.7,
          "AutumnTree": 1.3, "Hut": 1.1, "Mushroom": 0.9, "Scarecrow": 1.1, "Snowman": 1.0}


def layout(rng, parts, radius):
    """Ground spots for the land parts, in rows as on a stage: the tall ones at the back, the low
    ones in front, each row shifted half a place so that nothing stands right behind another."""
    land = [i for i, (t, _) in enumerate(parts) if t not in ("Dock", "Boat")]
    scale = 1.3 if len(land) <= 3 else (1.15 if len(land) <= 5 else (1.0 if len(land) <= 7 else 0.9))
    inner = radius * 0.8
    order = sorted(land, key=lambda i: (-HEIGHT.get(parts[i][0], 0.6), i))
    rows_z = [-0.3 * inner, 0.45 * inner] if len(land) <= 3 else [-0.55 * inner, 0.05 * inner, 0.62 * inner]
    widths = {i: 2 * FOOT[parts[i][0]] * scale + 0.1 for i in land}
    n = len(order)
    if len(rows_z) == 2:
        counts = [(n + 1) // 2, n // 2]
    else:
        back = math.ceil(n * 0.4)
        mid = math.ceil((n - back) / 2)
        counts = [back, mid, n - back - mid]
    rows, k = [], 0
    for c in counts:
        rows.append(order[k:k + c])
        k += c
    spots = {}
    for r, row in enumerate(rows):
        if not row:
            continue
        # The tallest of a row in its middle, the others to alternate sides.
        arranged = []
        for k, i in enumerate(row):
            if k % 2 == 0:
                arranged.append(i)
            else:
                arranged.insert(0, i)
        n = len(arranged)
        chord = 2 * math.sqrt(max(0.0, inner * inner - rows_z[r] ** 2)) - 0.3
        slot = chord / n
        # Shift the row so that its parts stand in the gaps of the rows behind it.
        behind = [(x, HEIGHT.get(parts[i][0], 0.6)) for i, (x, _) in spots.items()]
        best, best_score = 0.0, -1e9
        for step in range(-6, 7):
            off = step / 12.0 * slot
            if n == 1 and abs(off) > 0.6:
                continue
            xs = [(k + 0.5) * slot - chord / 2 + off for k in range(n)]
            if xs[0] - widths[arranged[0]] / 2 < -chord / 2 - 0.15 or xs[-1] + widths[arranged[-1]] / 2 > chord / 2 + 0.15:
                continue
            score = sum(min(abs(x - bx), 0.6) * bh for x in xs for bx, bh in behind) - abs(off) * 0.1
            if score > best_score:
                best, best_score = off, score
        for k, i in enumerate(arranged):
            x = (k + 0.5) * slot - chord / 2 + best
            spots[i] = (x + rng.uniform(-0.03, 0.03), rows_z[r] + rng.uniform(-0.06, 0.06))
    # Push apart the parts whose footprints still touch, within the grass.
    feet = {i: FOOT[parts[i][0]] * scale for i in spots}
    for _ in range(40):
        moved = False
        for a in spots:
            for b in spots:
                if a >= b:
                    continue
                (ax, az), (bx, bz) = spots[a], spots[b]
                d = math.hypot(ax - bx, az - bz)
                gap = d - feet[a] - feet[b] - 0.04
                if gap < 0:
                    ux, uz = ((ax - bx) / d, (az - bz) / d) if d > 1e-6 else (1.0, 0.0)
                    push = -gap / 2
                    spots[a] = (ax + ux * push, az + uz * push)
                    spots[b] = (bx - ux * push, bz - uz * push)
                    moved = True
        for i, (x, z) in spots.items():
            room = inner - feet[i] * 0.5
            d = math.hypot(x, z)
            if d > room:
                spots[i] = (x * room / d, z * room / d)
        if not moved:
            break
    return spots, scale


def make_island(index, spec, seed):
    rng = random.Random(f"{seed}-{index}")
    kind = spec.get("kind", "day")
    parts = spec["parts"]
    base, radius = island_base(rng, kind, len(parts))
    spots, scale = layout(rng, parts, radius)
    if spec.get("single"):
        scale = 1.0
    names = {}
    children, motions = [], []
    for c, (ptype, opts) in enumerate(parts):
        kids, top, motion = MAKERS[ptype](rng, **opts)
        names[ptype] = names.get(ptype, 0) + 1
        name = ptype if names[ptype] == 1 else f"{ptype}{names[ptype]}"
        rot_yaw = 0.0
        if ptype == "Dock":
            ang = 35.0  # front right, running out to sea
            pos = rot_y((0.0, -0.06, radius * 0.8), ang)
            rot_yaw = ang
            s = 1.0
        elif ptype == "Boat":
            ang = -40.0
            pos = rot_y((0.0, WATER_Y - 0.06, radius + 0.45), ang)
            pos = (pos[0], WATER_Y - 0.06, pos[2])
            rot_yaw = -70.0
            s = 0.85
        elif spec.get("single"):
            pos, s = (0.0, 0.0, 0.1), 1.0
        else:
            x, z = spots[c]
            pos = (x, 0.0, z)
            # Turn faces towards the viewer, a little to the side for a lively look.
            rot_yaw = max(-25.0, min(25.0, math.degrees(math.atan2(x, 4.0)) + rng.uniform(-8, 8)))
            s = scale
        end = top if isinstance(top, tuple) else (0.0, top, 0.0)
        # Nothing rises above y = 3, so one camera frames every island.
        s = min(s, 3.0 / max(end[1], 0.1))
        pkids = kids + [node(f"startpoint-{c + 1}"), node(f"endpoint-{c + 1}", pos=end)]
        children.append(node(name, pos=pos, rot=(0.0, rot_yaw, 0.0), scale=(s, s, s), children=pkids))
        motions.append((name, motion))
    base["children"].insert(2, node("Decor", base_decor(rng, kind, parts, spots, scale, radius, spec.get("single"))))
    model = node("Model", children=children)
    root = node(f"Island{index}", children=[base, model])
    return root, motions


def base_decor(rng, kind, parts, spots, scale, radius, single):
    """Low tufts, bushes and stones in the grass the parts leave free (never taller than 0.2, so
    they hide nothing)."""
    m = Mesh(rng)
    taken = [(x, z, FOOT[parts[i][0]] * scale) for i, (x, z) in spots.items()]
    if single:
        taken = [(0.0, 0.1, FOOT[parts[0][0]])]
    if any(t == "Dock" for t, _ in parts):
        foot = rot_y((0.0, 0.0, radius * 0.8), 35.0)
        taken.append((foot[0], foot[2], 0.3))
    inner = radius * 0.78
    greens = {"day": [C["leaf"], C["leaf2"], C["grass2"]], "autumn": [C["maple"], C["maple2"], C["orange"]],
              "winter": [C["snow"], C["ice"], C["white"]]}[kind]
    placed = 0
    for _ in range(400):
        if placed >= 7:
            break
        a, r = rng.uniform(0, 2 * math.pi), inner * math.sqrt(rng.uniform(0.05, 1.0))
        x, z = r * math.cos(a), r * math.sin(a)
        if any(math.hypot(x - tx, z - tz) < tf + 0.22 for tx, tz, tf in taken):
            continue
        kind_of = placed % 3
        if kind_of == 0:
            m.sphere(0.11, rng.choice(greens), Xf((x, 0.02, z)), lat=3, lon=6, squash=0.7, jitter=0.15)
        elif kind_of == 1:
            for k in range(3):
                ang = k * 120 + rng.uniform(0, 40)
                p = rot_y((0.05, 0.0, 0.0), ang)
                m.frustum(4, 0.025, 0.0, 0.0, 0.14, rng.choice(greens), Xf((x + p[0], 0.0, z + p[2]), (0, 0, rng.uniform(-15, 15))))
        else:
            m.sphere(0.07, C["rock"], Xf((x, 0.01, z)), lat=3, lon=5, squash=0.6, jitter=0.2)
        taken.append((x, z, 0.12))
        placed += 1
    return m


# ---------------------------------------------------------------- animator layers

def fround(v):
    return float(fnum(v))


def clip_json(name, curves, length, wrap):
    out = {"name": name, "length": fround(length), "wrap": wrap, "curves": []}
    for (path, prop, interp, keys) in curves:
        out["curves"].append({"path": path, "property": prop, "interpolation": interp,
                              "keys": [[fround(t), fround(v)] for t, v in keys]})
    return out


def idle_curves():
    """The shore's foam breathes every 2 s while the gulls circle once in 24 s."""
    pulse = [(t * 1.0, 1.0 if t % 2 == 0 else 1.03) for t in range(25)]
    return [("Base/Foam", "localScale.x", "smooth", pulse), ("Base/Foam", "localScale.z", "smooth", pulse),
            ("Base/Gulls", "localEulerAngles.y", "linear", [(0.0, 0.0), (24.0, 360.0)])], 24.0, "loop"


def part_curves(part_name, motion):
    path, specs, length, wrap = motion
    curves = []
    if path == "multi":
        for (sub_path, prop, lo, hi) in specs:
            curves.append((f"Model/{part_name}/{sub_path}", prop, "smooth", [(0.0, lo), (length, hi)]))
    else:
        for (prop, interp, keys) in specs:
            full = f"Model/{part_name}" + (f"/{path}" if path else "")
            curves.append((full, prop, interp, keys))
    return curves, length, wrap


def controller(index, motions, order, merged=False, tag="island"):
    """Layer 0 the idle shore, layer k the motion of the part built at step k - 1. merged: the
    older layout, where the first part's motion shares layer 0 with the idle."""
    idle, ilen, iwrap = idle_curves()
    layers = []
    first = []
    if merged:
        c, _, _ = part_curves(*motions[order[0]])
        first = c
    layers.append(clip_json(f"{tag}{index}_idle", idle + first, ilen, iwrap))
    for step, child in enumerate(order):
        if merged and step == 0:
            continue
        curves, length, wrap = part_curves(*motions[child])
        layers.append(clip_json(f"{tag}{index}_part{child + 1}", curves, length, wrap))
    return {"layers": layers}


# ---------------------------------------------------------------- configuration

def config_entries():
    out = []
    for i, spec in enumerate(ISLANDS):
        n = len(spec["parts"])
        e = {}
        e["diamonds"] = DIAMONDS[i]
        assert len(DIAMONDS[i]) == n, (i, n)
        if i in DIAMONDS2:
            e["diamonds2"] = DIAMONDS2[i]
        if i in DIAMONDS3:
            e["diamonds3"] = DIAMONDS3[i]
        e["animateIdx"] = [k + 2 for k in range(n)]
        if i == 0:
            # Its old controller keeps the layer layout, in child order for every cohort.
            e["animateIdx2"] = [k + 2 for k in range(n)]
            e["animateIdx3"] = [k + 2 for k in range(n)]
            e["sequence2"] = list(range(n))
            e["sequence3"] = list(range(n))
        if i == 4:
            # Its older controllers share layer 0 between the idle and the first part.
            e["animateIdx2"] = [k + 1 for k in range(n)]
            e["animateIdx3"] = [k + 1 for k in range(n)]
        for key in ("sequence", "sequence2", "sequence3"):
            if key in spec:
                e[key] = spec[key]
        if "bgColor" in spec:
            e["bgColor"] = spec["bgColor"]
        e["translateName"] = f"island_name_{i}"
        e["bgIdx"] = spec["bg"]
        e["shadow"] = 1 if i in WHITE_SHADOW else 0
        e["reward"] = REWARD[i]
        out.append(e)
    return out


# ---------------------------------------------------------------- thumbnails (painter's order)

CAM_POS = (0.0, 3.5, 9.0)
CAM_AT = (0.0, 1.0, 0.0)


def world_triangles(n, parent=None, skip=()):
    """Yields (three world points, normal, colour) of every triangle below node n."""
    def compose(pos, rot, scale, parent_fn):
        def f(p):
            q = (p[0] * scale[0], p[1] * scale[1], p[2] * scale[2])
            q = rot_x(q, rot[0])
            q = rot_y(q, rot[1])
            q = rot_z(q, rot[2])
            q = add(q, pos)
            return parent_fn(q) if parent_fn else q
        return f

    fn = compose(n.get("position", (0, 0, 0)), n.get("rotation", (0, 0, 0)), n.get("scale", (1, 1, 1)), parent)
    if n["name"] in skip:
        return
    if "mesh" in n:
        m = n["mesh"]
        for k in range(0, len(m.t), 3):
            a, b, c = (fn(m.p[m.t[k]]), fn(m.p[m.t[k + 1]]), fn(m.p[m.t[k + 2]]))
            yield (a, b, c), m.c[m.t[k]]
    for ch in n.get("children", []):
        yield from world_triangles(ch, fn, skip)


def render_grey(root, size=256, ss=2):
    fwd = norm(sub(CAM_AT, CAM_POS))
    # As the engine shows it: its left-handed frame puts +x on the left of this camera.
    right = mul(norm(cross(fwd, (0.0, 1.0, 0.0))), -1.0)
    up = (0.0, 1.0, 0.0)
    up = norm(sub(up, mul(fwd, dot(up, fwd))))
    focal = 1.0 / math.tan(math.radians(16.0))
    light = norm((-0.4, 0.8, 0.5))
    W = size * ss
    tris = []
    for (a, b, c), col in world_triangles(root, skip=("Foam", "Gulls")):
        nrm = norm(cross(sub(c, a), sub(b, a)))
        mid = mul(add(add(a, b), c), 1 / 3)
        if dot(nrm, sub(CAM_POS, mid)) <= 0:
            continue
        pts = []
        depth = 0.0
        for p in (a, b, c):
            d = sub(p, CAM_POS)
            z = dot(d, fwd)
            x, y = dot(d, right) / z * focal, dot(d, up) / z * focal
            pts.append((x, y))
            depth += z
        lum = 0.45 + 0.55 * max(0.0, dot(nrm, light))
        base = 0.299 * col[0] + 0.587 * col[1] + 0.114 * col[2]
        g = int(max(0, min(255, (110 + 90 * base) * lum)))
        tris.append((depth, pts, g, col[3]))
    tris.sort(key=lambda t: -t[0])
    # Fit the island's picture into the square with a small margin.
    xs = [p[0] for t in tris for p in t[1]]
    ys = [p[1] for t in tris for p in t[1]]
    span = max(max(xs) - min(xs), max(ys) - min(ys)) * 1.08
    cx, cy = (max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2
    tris = [(d, [(W / 2 + (x - cx) / span * W, W / 2 - (y - cy) / span * W) for x, y in pts], g, a)
            for d, pts, g, a in tris]
    img = Image.new("RGBA", (W, W), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    for _, pts, g, alpha in tris:
        if alpha < 0.99:
            continue
        draw.polygon(pts, fill=(g, g, g, 255))
    return img.resize((size, size), Image.LANCZOS)


# ---------------------------------------------------------------- images

def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def gradient(w, h, stops):
    img = Image.new("RGB", (w, h))
    px = img.load()
    for y in range(h):
        t = y / (h - 1)
        for k in range(len(stops) - 1):
            t0, c0 = stops[k]
            t1, c1 = stops[k + 1]
            if t0 <= t <= t1:
                col = lerp(c0, c1, (t - t0) / max(1e-6, t1 - t0))
                break
        for x in range(w):
            px[x, y] = col
    return img


def rgb(h):
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def clouds(img, rng, n, color, top, bottom, alpha=200):
    w, h = img.size
    # Transparent pixels carry the cloud colour, so the blur leaves no dark rim.
    layer = Image.new("RGBA", img.size, color + (0,))
    d = ImageDraw.Draw(layer)
    for _ in range(n):
        cx, cy = rng.uniform(0, w), rng.uniform(top, bottom)
        s = rng.uniform(60, 140)
        for _ in range(5):
            ox, oy = rng.uniform(-s, s), rng.uniform(-s * 0.2, s * 0.2)
            r = rng.uniform(s * 0.35, s * 0.6)
            d.ellipse((cx + ox - r, cy + oy - r * 0.6, cx + ox + r, cy + oy + r * 0.6), fill=color + (alpha,))
    layer = layer.filter(ImageFilter.GaussianBlur(14))
    img.paste(layer, (0, 0), layer)


def stars(img, rng, n, bottom):
    d = ImageDraw.Draw(img)
    w = img.size[0]
    for _ in range(n):
        x, y = rng.uniform(0, w), rng.uniform(0, bottom)
        r = rng.choice([1, 1, 1.5, 2])
        v = rng.randint(200, 255)
        d.ellipse((x - r, y - r, x + r, y + r), fill=(v, v, 255))


def sea(img, horizon, top_col, bottom_col, rng, glints=(255, 255, 255)):
    w, h = img.size
    sea_img = gradient(w, h - horizon, [(0.0, rgb(top_col)), (1.0, rgb(bottom_col))])
    img.paste(sea_img, (0, horizon))
    layer = Image.new("RGBA", img.size, glints + (0,))
    d = ImageDraw.Draw(layer)
    for _ in range(70):
        y = rng.uniform(horizon + 8, h)
        x = rng.uniform(0, w)
        length = 10 + (y - horizon) / (h - horizon) * 60
        d.line((x - length / 2, y, x + length / 2, y), fill=glints + (90,), width=2)
    layer = layer.filter(ImageFilter.GaussianBlur(1.2))
    img.paste(layer, (0, 0), layer)


def backgrounds(seed):
    """bgIdx order: day, soft morning, tropical, sunset, autumn dusk, winter night."""
    W, H = 894, 1024
    out = []
    specs = [
        ([(0, "7FD3FF"), (0.55, "CFF1FF")], "5CC8F0", "2E9BD6", (255, 255, 255), 9, None),
        ([(0, "A9C8FF"), (0.55, "FFE9F2")], "8FD6F2", "4AA7D8", (255, 250, 252), 7, None),
        ([(0, "4FD1E8"), (0.55, "D6FFF6")], "39D1C6", "1FA3B5", (255, 255, 255), 6, None),
        ([(0, "6E63D9"), (0.3, "FF8FA3"), (0.55, "FFD08A")], "FF9E7A", "6A5BC8", (255, 220, 180), 5, None),
        ([(0, "8A5AC8"), (0.3, "FF9A5C"), (0.55, "FFD27A")], "E0894F", "7B4AA0", (255, 210, 150), 4, None),
        ([(0, "141A4A"), (0.55, "3B4A9A")], "2C3C86", "151D52", (200, 215, 255), 3, "stars"),
    ]
    for k, (sky, s_top, s_bot, glint, ncloud, extra) in enumerate(specs):
        rng = random.Random(f"{seed}-bg-{k}")
        horizon = int(H * 0.55)
        stops = [(t, rgb(c)) for t, c in sky]
        stops = [(t / 0.55, c) for t, c in stops]
        img = gradient(W, horizon, [(min(1.0, t), c) for t, c in stops] + ([(1.0, stops[-1][1])] if stops[-1][0] < 1 else []))
        full = Image.new("RGB", (W, H))
        full.paste(img, (0, 0))
        if extra == "stars":
            stars(full, rng, 160, horizon - 20)
            moon = Image.new("RGBA", (W, H), (255, 248, 220, 0))
            d = ImageDraw.Draw(moon)
            d.ellipse((640, 110, 740, 210), fill=(255, 248, 220, 255))
            glow = moon.filter(ImageFilter.GaussianBlur(22))
            full.paste(glow, (0, 0), glow)
            full.paste(moon, (0, 0), moon)
        if k in (3, 4):
            sun = Image.new("RGBA", (W, H), (255, 236, 170, 0))
            d = ImageDraw.Draw(sun)
            d.ellipse((W / 2 - 90, horizon - 110, W / 2 + 90, horizon + 70), fill=(255, 236, 170, 255))
            sun = sun.filter(ImageFilter.GaussianBlur(6))
            full.paste(sun, (0, 0), sun)
        cloud_col = (255, 255, 255) if extra != "stars" else (120, 130, 190)
        clouds(full, rng, ncloud, cloud_col, 40, horizon - 90, alpha=190 if extra != "stars" else 110)
        sea(full, horizon, s_top, s_bot, rng, glint)
        out.append(full)
    return out


def gem_image(color, size=64):
    """A faceted gem: a crown and a pavilion of flat facets, light from the top left."""
    img = Image.new("RGBA", (size * 4, size * 4), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    S = size * 4
    cx = S / 2
    top, girdle, bottom = S * 0.18, S * 0.42, S * 0.9
    wt, wg = S * 0.24, S * 0.44
    base = rgb(color)

    def tone(f):
        return tuple(max(0, min(255, int(c * f))) for c in base) + (255,)

    crown = [(cx - wt, top), (cx + wt, top), (cx + wg, girdle), (cx - wg, girdle)]
    d.polygon(crown, fill=tone(1.15))
    d.polygon([(cx - wt, top), (cx - wt * 0.3, top), (cx - wg * 0.45, girdle), (cx - wg, girdle)], fill=tone(1.35))
    d.polygon([(cx + wt * 0.3, top), (cx + wt, top), (cx + wg, girdle), (cx + wg * 0.45, girdle)], fill=tone(0.95))
    d.polygon([(cx - wt * 0.3, top), (cx + wt * 0.3, top), (cx + wg * 0.45, girdle), (cx - wg * 0.45, girdle)],
              fill=tone(1.25))
    d.polygon([(cx - wg, girdle), (cx - wg * 0.45, girdle), (cx, bottom)], fill=tone(1.0))
    d.polygon([(cx - wg * 0.45, girdle), (cx + wg * 0.45, girdle), (cx, bottom)], fill=tone(0.85))
    d.polygon([(cx + wg * 0.45, girdle), (cx + wg, girdle), (cx, bottom)], fill=tone(0.65))
    d.polygon([(cx - wt * 0.7, top + S * 0.03), (cx - wt * 0.4, top + S * 0.03), (cx - wg * 0.6, girdle - S * 0.05)],
              fill=(255, 255, 255, 170))
    return img.resize((size, size), Image.LANCZOS)


def shadow_image(w=256, h=128):
    img = Image.new("RGBA", (w, h), (255, 255, 255, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((w * 0.12, h * 0.2, w * 0.88, h * 0.8), fill=(255, 255, 255, 200))
    blurred = img.filter(ImageFilter.GaussianBlur(w * 0.06))
    # White, so the catalogue's "shadow" colour can tint it black or white.
    return blurred


# ---------------------------------------------------------------- sounds

RATE = 22050


def write_wav(path, samples):
    peak = max(1e-6, max(abs(s) for s in samples))
    gain = min(1.0, 0.8 / peak)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * gain)) * 32767)) for s in samples))


def note(n):
    return 440.0 * 2 ** ((n - 69) / 12.0)


def build_loop():
    """A soft shimmer that loops without a seam: whole cycles of every partial over 2 s."""
    length = 2.0
    n = int(length * RATE)
    # Frequencies rounded to whole cycles per loop, so the end meets the start.
    partials = [(note(72), 0.25), (note(79), 0.18), (note(84), 0.14), (note(88), 0.1), (note(91), 0.07)]
    partials = [(round(f * length) / length, a) for f, a in partials]
    out = []
    for i in range(n):
        t = i / RATE
        s = 0.0
        for k, (f, a) in enumerate(partials):
            wobble = 0.6 + 0.4 * math.sin(2 * math.pi * (k + 1) * t / length + k)
            s += a * wobble * math.sin(2 * math.pi * f * t)
        out.append(s * 0.6)
    return out


def complete_chime():
    notes = [76, 79, 84, 88, 91, 96]
    length = 1.6
    n = int(length * RATE)
    out = [0.0] * n
    for j, m in enumerate(notes):
        start = int(j * 0.07 * RATE)
        f = note(m)
        for i in range(n - start):
            t = i / RATE
            e = min(1.0, t / 0.004) * math.exp(-3.2 * t)
            out[start + i] += 0.3 * e * (math.sin(2 * math.pi * f * t) + 0.3 * math.sin(4 * math.pi * f * t)
                                         + 0.1 * math.sin(2 * math.pi * 3.01 * f * t))
    fade = int(0.02 * RATE)
    for i in range(fade):
        out[n - 1 - i] *= i / fade
    return out


# ---------------------------------------------------------------- texts

def lang_rows():
    rows = [(f"island_name_{i}", spec["name"]) for i, spec in enumerate(ISLANDS)]
    rows += [
        ("islands_16", AUTUMN_NAME), ("islands_20", WINTER_NAME), ("coming_soon", "Coming soon"),
        ("long_press_accelerate", "Hold to build. Hold longer to build faster!"),
        ("diamond_runout", "Out of island diamonds. Finish pictures to earn more!"),
        ("island_holiday_hint", "The holiday island leaves in {0}. Finish it before it sails away!"),
        ("island_share", "Share"), ("island_gallery", "My islands"), ("island_build", "Build"),
    ]
    return rows


def csv_field(text):
    if any(ch in text for ch in ",\"\n"):
        return '"' + text.replace('"', '""') + '"'
    return text


def update_lang(path):
    """Adds or replaces the island rows in a "key,English" table, keeping every other line."""
    rows = lang_rows()
    keys = {k for k, _ in rows}
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    trailing = lines and lines[-1] == ""
    if trailing:
        lines = lines[:-1]
    kept = [ln for ln in lines if ln.split(",", 1)[0] not in keys and ln != "# islands,"]
    kept.append("# islands,")
    kept += [f"{k},{csv_field(v)}" for k, v in rows]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(kept) + ("\n" if trailing else ""))


# ---------------------------------------------------------------- main

def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=os.path.join(REPO, "assets"), help="assets folder (default: repo assets/)")
    ap.add_argument("--seed", default=SEED)
    ap.add_argument("--models-only", action="store_true", help="write only the models, controllers and configuration")
    args = ap.parse_args()
    out = args.out
    isl = os.path.join(out, "Islands")
    for sub_dir in ("", "anim", "bg", "thumb"):
        os.makedirs(os.path.join(isl, sub_dir), exist_ok=True)
    os.makedirs(os.path.join(out, "config"), exist_ok=True)

    total = 0
    roots = []
    for i, spec in enumerate(ISLANDS):
        root, motions = make_island(i, spec, args.seed)
        verts = count_vertices(root)
        assert verts < 15000, (i, verts)
        text = '{"model":1,"root":' + write_node(root) + "}"
        path = os.path.join(isl, f"island_{i}.json")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        total += len(text)
        order = spec.get("sequence") or list(range(len(spec["parts"])))
        ctrl = controller(i, motions, order)
        with open(os.path.join(isl, "anim", f"island_{i}.json"), "w", encoding="utf-8") as f:
            json.dump(ctrl, f, separators=(",", ":"))
        roots.append((root, motions))
        print(f"island {i}: {len(spec['parts'])} parts, {verts} vertices, {len(text)} bytes")

    # Older installs: configuration 0 in child order; configuration 4 in child order with the
    # merged first layer, then the second cohort's and the last cohort's build orders.
    n4 = len(ISLANDS[4]["parts"])
    olds = [
        controller(0, roots[0][1], list(range(len(ISLANDS[0]["parts"]))), tag="old0_island"),
        controller(4, roots[4][1], list(range(n4)), merged=True, tag="old1_island"),
        controller(4, roots[4][1], ISLANDS[4]["sequence2"], tag="old2_island"),
        controller(4, roots[4][1], ISLANDS[4]["sequence3"], merged=True, tag="old3_island"),
    ]
    for k, ctrl in enumerate(olds):
        with open(os.path.join(isl, "anim", f"old_{k}.json"), "w", encoding="utf-8") as f:
            json.dump(ctrl, f, separators=(",", ":"))

    with open(os.path.join(out, "config", "islands.json"), "w", encoding="utf-8") as f:
        f.write("[\n" + ",\n".join(" " + json.dumps(e) for e in config_entries()) + "\n]\n")
    update_lang(os.path.join(out, "config", "Lang", "en.csv"))
    print(f"models: {total / 1e6:.2f} MB")
    if args.models_only:
        return 0

    for k, img in enumerate(backgrounds(args.seed)):
        img.save(os.path.join(isl, "bg", f"bg_{k}.bytes"), format="PNG", optimize=True)
    for i, (root, _) in enumerate(roots):
        render_grey(root).save(os.path.join(isl, "thumb", f"island_{i}.png"), optimize=True)
    for k, col in enumerate(["FF4F8B", "3FA9FF", "2EC27E", "B06BFF"]):
        gem_image(col).save(os.path.join(isl, f"gem_{k}.png"), optimize=True)
    shadow_image().save(os.path.join(isl, "shadow.png"), optimize=True)
    os.makedirs(os.path.join(out, "sounds"), exist_ok=True)
    write_wav(os.path.join(out, "sounds", "island_build.wav"), build_loop())
    write_wav(os.path.join(out, "sounds", "island_complete.wav"), complete_chime())
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
