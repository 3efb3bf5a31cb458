#!/usr/bin/env python3
"""Turns the Noto Emoji images of emoji-datasource-google into the game's
pixel pictures, configuration texts, UI icon atlas and 9-slice images.

Run by hand (see tools/README.md); the output under assets/ is committed and
the build never runs this. Needs Python 3, Pillow (python3-pil) and pngquant.

    tools/make_content.py --emoji /tmp/emoji/node_modules/emoji-datasource-google

Every run with the same inputs writes the same files.
"""

import argparse
import hashlib
import io
import json
import os
import random
import re
import shutil
import subprocess
import sys
from collections import Counter

from PIL import Image, ImageDraw

sys.dont_write_bytecode = True  # keep tools/ free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content_plan as plan  # noqa: E402
import survey_text  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ADDRESS_PREFIX = "Assets/"
IMAGE_ROOT = "Assets/ImageAssets/"

# Pastel grounds for pictures that fill every cell (photos, cross-stitch).
GROUNDS = [(250, 236, 214), (222, 240, 250), (232, 246, 222), (252, 228, 236), (238, 232, 250), (255, 246, 204),
           (226, 244, 240), (246, 236, 226)]
STITCH_CLOTH = (244, 240, 228)
# The tutorial picture's cells (column, row from the bottom) of its tap step and its slide, and
# the colour the game selects first in their area.
TUTORIAL_PLACED_CELLS = ((19, 26), (18, 25), (19, 25), (20, 25))
TUTORIAL_FIRST_COLOUR = (0xF5, 0x21, 0x24, 255)


class ContentError(Exception):
    pass


def slug(short_name):
    s = short_name.replace("+1", "plus1").replace("-1", "minus1")
    s = re.sub(r"[^a-z0-9]+", "_", s.lower()).strip("_")
    return s


def stable_pick(seq, key):
    h = int(hashlib.sha1(key.encode()).hexdigest(), 16)
    return seq[h % len(seq)]


class EmojiSet:
    def __init__(self, root):
        self.root = root
        with open(os.path.join(root, "emoji.json"), encoding="utf-8") as f:
            data = json.load(f)
        self.by_name = {}
        self.entries = []
        for e in data:
            if not e.get("has_img_google"):
                continue
            self.entries.append(e)
            for s in e["short_names"]:
                self.by_name[s] = e
        self.entries.sort(key=lambda e: e["sort_order"])
        self.cache = {}

    def image(self, short_name):
        if short_name not in self.by_name:
            raise ContentError(f"unknown emoji short name: {short_name}")
        if short_name not in self.cache:
            path = os.path.join(self.root, "img", "google", "64", self.by_name[short_name]["image"])
            self.cache[short_name] = Image.open(path).convert("RGBA")
        return self.cache[short_name].copy()

    def pool(self):
        """Emoji of the pool subcategories, in the set's own order."""
        out = []
        for e in self.entries:
            n = e["short_name"]
            if e["subcategory"] not in plan.POOL_SUBCATEGORIES or n in plan.DENY:
                continue
            if re.match(r"^(woman|man|men|women|female|male)[-_]", n):
                continue
            out.append(n)
        return out


# ---------------------------------------------------------------- pictures


def prepare(src, square, ground):
    """Crops the emoji to its visible cells; optionally pads it square and lays it on a ground."""
    alpha = src.getchannel("A").point(lambda v: 255 if v >= 16 else 0)
    box = alpha.getbbox()
    img = src.crop(box)
    if square:
        side = max(img.size)
        sq = Image.new("RGBA", (side, side), (0, 0, 0, 0))
        sq.paste(img, ((side - img.size[0]) // 2, (side - img.size[1]) // 2))
        img = sq
    if ground is not None:
        margin = max(2, max(img.size) // 12)
        bg = Image.new("RGBA", (img.size[0] + 2 * margin, img.size[1] + 2 * margin), ground + (255,))
        bg.alpha_composite(img, (margin, margin))
        img = bg
    return img


def fit(img, size, exact):
    """Box-filtered downscale to at most size cells a side (or exactly size×size); nearest when growing."""
    w, h = img.size
    if exact:
        nw = nh = size
    else:
        s = size / max(w, h)
        nw, nh = max(1, round(w * s)), max(1, round(h * s))
    method = Image.BOX if nw <= w and nh <= h else Image.NEAREST
    return img.resize((nw, nh), method)


def binary_alpha(img):
    px = img.load()
    w, h = img.size
    for y in range(h):
        for x in range(w):
            r, g, b, a = px[x, y]
            px[x, y] = (r, g, b, 255) if a >= 128 else (0, 0, 0, 0)
    return img


def pngquant(img, colours, dither=False):
    buf = io.BytesIO()
    img.save(buf, "PNG")
    args = [PNGQUANT, str(colours), "--speed", "1"]
    if not dither:
        args.append("--nofs")
    args.append("-")
    res = subprocess.run(args, input=buf.getvalue(), capture_output=True)
    if res.returncode != 0:
        raise ContentError(f"pngquant failed ({res.returncode}): {res.stderr.decode(errors='replace')}")
    return Image.open(io.BytesIO(res.stdout)).convert("RGBA")


def colour_distance(a, b):
    # "Redmean" weighting: cheap and close enough to perceived difference.
    rm = (a[0] + b[0]) / 2
    dr, dg, db = a[0] - b[0], a[1] - b[1], a[2] - b[2]
    return ((2 + rm / 256) * dr * dr + 4 * dg * dg + (2 + (255 - rm) / 256) * db * db) ** 0.5


def merge_colours(img, threshold, min_cells):
    """Folds near-duplicate colours, and colours of very few cells, into their nearest kept colour."""
    px = img.load()
    w, h = img.size
    counts = Counter(px[x, y][:3] for y in range(h) for x in range(w) if px[x, y][3] == 255)
    order = sorted(counts, key=lambda c: (-counts[c], c))
    kept, mapping = [], {}
    for c in order:
        near = min(kept, key=lambda k: colour_distance(c, k)) if kept else None
        if near is not None and colour_distance(c, near) < threshold:
            mapping[c] = near
        else:
            kept.append(c)
            mapping[c] = c
    merged = Counter()
    for c, n in counts.items():
        merged[mapping[c]] += n
    small = [c for c in kept if merged[c] < min_cells]
    big = [c for c in kept if merged[c] >= min_cells]
    if big:
        for c in small:
            target = min(big, key=lambda k: colour_distance(c, k))
            for k, v in mapping.items():
                if v == c:
                    mapping[k] = target
    for y in range(h):
        for x in range(w):
            r, g, b, a = px[x, y]
            if a == 255:
                px[x, y] = mapping[(r, g, b)] + (255,)
    return img


def to_palette(img):
    """8-bit palette image; index 0 is the one fully transparent entry when any cell is empty."""
    px = img.load()
    w, h = img.size
    counts = Counter(px[x, y][:3] for y in range(h) for x in range(w) if px[x, y][3] == 255)
    colours = sorted(counts, key=lambda c: (-counts[c], c))
    has_empty = any(px[x, y][3] == 0 for y in range(h) for x in range(w))
    palette = ([(0, 0, 0)] if has_empty else []) + colours
    index = {c: i for i, c in enumerate(palette)}
    out = Image.new("P", (w, h))
    out.putpalette([v for c in palette for v in c])
    data = []
    for y in range(h):
        for x in range(w):
            r, g, b, a = px[x, y]
            data.append(0 if a == 0 else index[(r, g, b)])
    out.putdata(data)
    if has_empty:
        out.info["transparency"] = 0
    return out, len(colours)


def pixel_picture(src, size, colours, square=False, exact=False, ground=None, min_cells=3, threshold=14):
    img = prepare(src, square or exact, ground)
    small = binary_alpha(fit(img, size, exact))
    # pngquant counts the transparent entry as one of its colours.
    has_empty = any(a == 0 for a in small.getchannel("A").getdata())
    q = pngquant(small, colours + (1 if has_empty else 0))
    q = binary_alpha(q)
    q = merge_colours(q, threshold, min_cells)
    return to_palette(q)


# A block-puzzle picture is revealed cell by cell in colour groups, its transparent cells as one
# of them: on a see-through ground the first clears would show nothing. Each stands on one of these.
TETRIS_GROUNDS = [(168, 218, 249), (184, 230, 193), (255, 213, 158), (217, 200, 255), (255, 194, 209)]


def on_ground(img, rgb):
    """The picture with its transparent cells painted rgb, as a palette image and its colour count."""
    rgba = img.convert("RGBA")
    px = rgba.load()
    w, h = rgba.size
    for y in range(h):
        for x in range(w):
            if px[x, y][3] == 0:
                px[x, y] = tuple(rgb) + (255,)
    return to_palette(rgba)


def tetris_grounds_only(out):
    """Puts the committed block-puzzle pictures on their grounds as a full run would (needs no emoji set)."""
    writer = Writer(out)
    with open(os.path.join(out, "config/tetrisConfig.txt"), encoding="utf-8") as f:
        names = [line.split(",")[0] for line in f.read().split("\n") if line]
    for i, name in enumerate(names):
        address = f"{IMAGE_ROOT}tetris/{name}.png"
        img, n = on_ground(Image.open(os.path.join(out, writer.path_of(address))), TETRIS_GROUNDS[i % len(TETRIS_GROUNDS)])
        writer.picture(address, img, n, "block puzzle")
    for rel, (_, data) in sorted(writer.files.items()):
        with open(os.path.join(out, rel), "wb") as f:
            f.write(data)
    print(f"{len(names)} block-puzzle pictures on their grounds")
    return 0


def preview_image(src, size, square, ground):
    img = prepare(src, square, ground)
    w, h = img.size
    s = size / max(w, h)
    return img.resize((max(1, round(w * s)), max(1, round(h * s))), Image.LANCZOS)


# The tools tutorial's 15 x 15 mushroom, rows from the top. Its centre area (columns and rows 5..9)
# is laid out for the game's generator under the tutorial seed and maxLen 5: it gives 7 pairs, and
# the tutorial's wrong path (5,9) (5,8) (6,8) (7,8) (rows from the bottom) runs between two red 4s
# of different pairs over two cells that are no end. Any change inside the centre area must keep
# that (tests/modes/drawpuzzle checks the shipped file).
TOOLS_TUTORIAL_ROWS = [
    "...............",
    "...............",
    "...............",
    ".....rrrrr.....",
    "...rrrrwwrrr...",
    "..rrrrrwwrrrr..",
    ".rwwrrrrrrrwwr.",
    ".rwwrwwrwrrwwr.",
    ".rrrrwwrwrrrrr.",
    ".rrrrrrrrrrrrr.",
    "...uuuuuuuuu...",
    ".....sssss.....",
    ".....sssss.....",
    "gggggsssssggggg",
    "ggggggggggggggg",
]
TOOLS_TUTORIAL_COLOURS = {
    ".": (204, 232, 250),  # sky
    "r": (232, 70, 64),  # cap
    "w": (255, 250, 240),  # spots
    "u": (214, 180, 140),  # gills
    "s": (246, 226, 190),  # stem
    "g": (110, 196, 98),  # grass
}


def tools_tutorial_picture():
    im = Image.new("RGBA", (15, 15))
    for y, row in enumerate(TOOLS_TUTORIAL_ROWS):
        for x, ch in enumerate(row):
            im.putpixel((x, y), TOOLS_TUTORIAL_COLOURS[ch] + (255,))
    return im


def drawpuzzle_tutorial_pictures(writer):
    """Puts the three draw-puzzle tutorial pictures into writer; returns how many."""
    red, blue, yellow, green = (235, 72, 72), (72, 132, 235), (250, 200, 60), (90, 190, 100)

    def grid(rows):
        im = Image.new("RGBA", (3, 3))
        for y, row in enumerate(rows):  # rows from the top
            for x, c in enumerate(row):
                im.putpixel((x, y), c + (255,))
        return im

    # Tutorial 0: three straight pairs, one per row.
    t0 = grid([[blue] * 3, [red] * 3, [yellow] * 3])
    # Tutorial 1: an S-shaped pair, an L-shaped pair and one single cell.
    t1 = grid([[green, green, yellow], [red, green, green], [red, red, green]])
    for i, im in enumerate((t0, t1, tools_tutorial_picture())):
        p, n = to_palette(im)
        writer.picture(f"{IMAGE_ROOT}drawpuzzle/tutorial/tutorial_{i}.png", p, n, "tutorial")
    return 3


def drawpuzzle_tutorials_only(out, manifest):
    """Writes the three draw-puzzle tutorial pictures (needs no emoji set)."""
    writer = Writer(out)
    drawpuzzle_tutorial_pictures(writer)
    for rel, (_, data) in sorted(writer.files.items()):
        with open(os.path.join(out, rel), "wb") as f:
            f.write(data)
    _add_to_manifest(manifest, list(writer.files))
    print(f"{len(writer.files)} draw-puzzle tutorial pictures")
    return 0


# ------------------------------------------------------------------ output


class Writer:
    def __init__(self, out_dir):
        self.out = out_dir
        self.files = {}  # relative path -> (kind, bytes)
        self.pictures = {}  # address -> (w, h, colours)

    def path_of(self, address):
        if not address.startswith(ADDRESS_PREFIX):
            raise ContentError(f"address outside the assets: {address}")
        rel = address[len(ADDRESS_PREFIX):]
        if ".." in rel.split("/"):
            raise ContentError(f"bad address: {address}")
        return rel

    def put(self, rel, data, kind):
        if rel in self.files and self.files[rel][1] != data:
            raise ContentError(f"two different files for {rel}")
        self.files[rel] = (kind, data)

    def picture(self, address, image, colours, kind):
        buf = io.BytesIO()
        save = {"optimize": True}
        if "transparency" in image.info:
            save["transparency"] = image.info["transparency"]
        image.save(buf, "PNG", **save)
        self.put(self.path_of(address), buf.getvalue(), kind)
        self.pictures[address] = (image.size[0], image.size[1], colours)

    def raw_image(self, rel, image, kind, optimize=True):
        buf = io.BytesIO()
        image.save(buf, "PNG", optimize=optimize)
        self.put(rel, buf.getvalue(), kind)

    def text(self, rel, text, kind):
        self.put(rel, text.encode("utf-8"), kind)

    def json(self, rel, obj, kind):
        self.text(rel, json.dumps(obj, indent=1, ensure_ascii=False) + "\n", kind)

    def commit(self, manifest):
        """Writes the files; removes those of the previous run that are gone. Nothing else is touched,
        since other files (shaders, other texts) live under assets/ too."""
        previous = []
        if os.path.exists(manifest):
            with open(manifest, encoding="utf-8") as f:
                previous = [line.strip() for line in f if line.strip()]
        for rel in previous:
            if rel in self.files or ".." in rel.split("/"):
                continue
            p = os.path.join(self.out, rel)
            if os.path.lexists(p):
                os.remove(p)
                d = os.path.dirname(p)
                while d != self.out and os.path.isdir(d) and not os.listdir(d):
                    os.rmdir(d)
                    d = os.path.dirname(d)
        for rel, (_, data) in sorted(self.files.items()):
            p = os.path.join(self.out, rel)
            os.makedirs(os.path.dirname(p), exist_ok=True)
            if os.path.islink(p):
                os.remove(p)
            with open(p, "wb") as f:
                f.write(data)
        with open(manifest, "w", encoding="utf-8") as f:
            f.write("".join(rel + "\n" for rel in sorted(self.files)))


# ----------------------------------------------------------------- content


class Builder:
    def __init__(self, emoji, writer, seed):
        self.emoji = emoji
        self.w = writer
        self.seed = seed
        self.names = {}  # picture name -> what made it
        self.counts = Counter()

    def rng(self, what):
        return random.Random(f"{self.seed}:{what}")

    def claim(self, name, what):
        if name in self.names:
            raise ContentError(f"picture name {name} used twice ({self.names[name]}, {what})")
        self.names[name] = what

    def make(self, address, short, size, colours, kind, **kw):
        img, n = pixel_picture(self.emoji.image(short), size, colours, **kw)
        self.w.picture(address, img, n, kind)
        self.counts[kind] += 1
        return img.size

    def preview(self, address, short, square, ground):
        img = preview_image(self.emoji.image(short), 64, square, ground)
        buf = io.BytesIO()
        img.convert("RGB").save(buf, "PNG", optimize=True)
        self.w.put(self.w.path_of(address), buf.getvalue(), "preview")
        self.counts["preview"] += 1

    # -- first-run catalogue: dailies and albums
    def classic(self):
        seen = Counter(s for block in (plan.CATALOGUE_ALBUMS, plan.PIXEL_ALBUMS_1, plan.PIXEL_ALBUMS_2)
                       for _, albums in block for a in albums for s in a[4])
        twice = sorted(s for s, n in seen.items() if n > 1)
        if twice:
            raise ContentError(f"emoji in two albums of the first-run catalogue: {twice}")
        used = set()
        albums_out = {}
        sequence = []
        for category, albums in plan.CATALOGUE_ALBUMS:
            lst = []
            for album_id, cover, shown, size, shorts in albums:
                lst.append(self.album(album_id, cover, shown, size, shorts, used, "album"))
                if not shown:
                    sequence.append("zhuti_" + album_id)
            albums_out[category] = lst
        for block in (plan.PIXEL_ALBUMS_1, plan.PIXEL_ALBUMS_2):
            for _, albums in block:
                for a in albums:
                    used.update(a[4])

        pool = self.emoji.pool()
        self.rng("daily").shuffle(pool)
        for short in plan.DAILY_FIRST:
            if short in used:
                raise ContentError(f"{short} of the first dailies is already in an album")
        pool = plan.DAILY_FIRST + [s for s in pool if s not in plan.DAILY_FIRST]
        daily_sizes = [40, 44, 48, 36, 52, 40, 56, 44, 48, 32]
        dailies = []
        for short in pool:
            if len(dailies) >= DAILY_COUNT:
                break
            if short in used:
                continue
            used.add(short)
            i = len(dailies)
            name = "daily_" + slug(short)
            self.claim(name, "daily")
            w, h = self.make(f"{IMAGE_ROOT}daily/{name}.png", short, daily_sizes[i % len(daily_sizes)], 24, "daily")
            entry = {"name": name, "width": w, "height": h, "internal": i < DAILY_SHOWN}
            if i < DAILY_SHOWN and i % 3 == 2:
                entry["ad"] = True
            dailies.append(entry)
        if len(dailies) < DAILY_COUNT:
            raise ContentError("not enough emoji for the daily pictures")

        pixels = {"daily": dailies, "sequence": sequence}
        pixels.update(albums_out)
        config2 = {"pixels": pixels, "photos": {"daily": [], "sequence": []}}
        self.w.json("config/config2.json", config2, "text")
        self.w.json("config/countryConfig.json", {}, "text")

        self.w.json("config/patchPixelTheme.json", {"pixels": self.pixel_albums(plan.PIXEL_ALBUMS_1, used)}, "text")
        self.w.json("config/patchPixelTheme2.json", {"pixels": self.pixel_albums(plan.PIXEL_ALBUMS_2, used)}, "text")
        self.tetris(used, pool)
        self.tutorial()

    def album(self, album_id, cover, shown, size, shorts, used, kind, photo=False):
        album = "zhuti_" + album_id
        self.claim(album, "album row")
        pics = []
        for short in shorts:
            if not photo:
                if short in used:
                    raise ContentError(f"{short} appears twice in the first-run catalogue")
                used.add(short)
            name = f"{album}_{slug(short)}"
            self.claim(name, kind)
            ground = stable_pick(GROUNDS, name) if photo else None
            w, h = self.make(f"{IMAGE_ROOT}theme/{album}/{name}.png", short, size, 24, kind,
                             square=photo, ground=ground)
            if photo:
                self.preview(f"{IMAGE_ROOT}previews/{name}.bytes", short, True, ground)
            pics.append({"name": name, "width": w, "height": h})
        return {"name": album, "cover": pics[cover]["name"], "internal": shown, "pics": pics}

    def pixel_albums(self, block, used):
        out = {}
        for category, albums in block:
            lst = []
            for album_id, cover, shown, size, shorts in albums:
                for s in shorts:
                    used.discard(s)
                lst.append(self.album(album_id, cover, shown, size, shorts, used, "pixel album"))
            out[category] = lst
        return out

    def tetris(self, used, pool):
        lines = []
        for short in pool:
            if len(lines) >= TETRIS_COUNT:
                break
            if short in used:
                continue
            used.add(short)
            i = len(lines)
            size = 24 if i < 10 else 32 if i < 25 else 40
            name = "tetris_" + slug(short)
            self.claim(name, "block puzzle")
            img, _ = pixel_picture(self.emoji.image(short), size, 16, exact=True)
            img, n = on_ground(img, TETRIS_GROUNDS[i % len(TETRIS_GROUNDS)])
            self.w.picture(f"{IMAGE_ROOT}tetris/{name}.png", img, n, "block puzzle")
            self.counts["block puzzle"] += 1
            lines.append(f"{name},{size}")
        if len(lines) < TETRIS_COUNT:
            raise ContentError("not enough emoji for the block-puzzle pictures")
        # One picture per line, no line break after the last one.
        self.w.text("config/tetrisConfig.txt", "\n".join(lines), "text")

    def tutorial(self):
        img, n = pixel_picture(self.emoji.image("strawberry"), 40, 16, exact=True)
        # The tutorial leaves columns 16..23 of rows 14..27 (counted from the bottom) to fill.
        rgba = img.convert("RGBA")
        for y in range(14, 28):
            for x in range(16, 24):
                if rgba.getpixel((x, 39 - y))[3] != 255:
                    raise ContentError("tutorial picture has an empty cell in its fill area")
        # The tutorial's tap cell and the row it slides over take the colour the game selects
        # first in that area (the ninth of its colours), or its first steps could never be placed.
        area_colours = {rgba.getpixel((x, 39 - y)) for y in range(14, 28) for x in range(16, 24)}
        if TUTORIAL_FIRST_COLOUR not in area_colours:
            raise ContentError("tutorial picture lacks the colour its first steps are placed in")
        for x, y in TUTORIAL_PLACED_CELLS:
            rgba.putpixel((x, 39 - y), TUTORIAL_FIRST_COLOUR)
        img = rgba
        for folder in ("ex", "levels"):
            self.w.picture(f"{IMAGE_ROOT}{folder}/caomei.png", img, n, "tutorial")
        self.counts["tutorial"] += 2
        img, n = pixel_picture(self.emoji.image("cherries"), 56, 12, exact=True, ground=STITCH_CLOTH)
        self.w.picture(f"{IMAGE_ROOT}stitch/tutorial_stitch.png", img, n, "tutorial")
        self.counts["tutorial"] += 1

    # -- draw-puzzle chapters
    def drawpuzzle(self):
        pool = self.emoji.pool()
        self.rng("drawpuzzle").shuffle(pool)
        counts = [14, 26, 32, 23, 10]
        sizes = [[25, 30, 40, 45, 50], [25, 36, 48, 54, 60]]
        colours = [12, 14, 16, 18, 20]
        levels = []
        it = iter(pool)
        for ch in range(2):
            chapter = {}
            for d in range(5):
                lst = []
                for _ in range(counts[d]):
                    short = next(it)
                    name = f"dp{ch + 1}_{slug(short)}"
                    self.claim(name, "draw puzzle")
                    size = sizes[ch][d]
                    self.make(f"{IMAGE_ROOT}drawpuzzle/res/p{ch + 1}/{name}.png", short, size, colours[d],
                              "draw puzzle", exact=True)
                    lst.append({"name": name, "width": size, "height": size})
                chapter[f"lv{d + 1}"] = lst
            levels.append(chapter)
        self.w.json("config/levelConfig.json", {"levels": levels}, "text")
        self.drawpuzzle_tutorials()

    def drawpuzzle_tutorials(self):
        self.counts["tutorial"] += drawpuzzle_tutorial_pictures(self.w)

    # -- level game
    def level_game(self):
        pool = self.emoji.pool()
        self.rng("levels").shuffle(pool)
        for i in range(LEVEL_COUNT):
            size = 24 + (i * 24 // (LEVEL_COUNT - 1)) // 2 * 2
            colours = 5 + i * 9 // (LEVEL_COUNT - 1)
            self.make(f"{IMAGE_ROOT}Levels/Level_00{i + 1}.png", pool[i], size, colours, "level game",
                      min_cells=4, threshold=22)

    # -- cross-stitch
    def stitch(self):
        pool = self.emoji.pool()
        self.rng("stitch").shuffle(pool)
        entries = []
        for i in range(STITCH_COUNT):
            short = pool[i]
            name = "stitch_" + slug(short)
            self.claim(name, "cross-stitch")
            size = [32, 40, 48, 56][i % 4]
            w, h = self.make(f"{IMAGE_ROOT}stitch/{name}.png", short, size, 8 + (i % 5) * 2, "cross-stitch",
                             ground=STITCH_CLOTH, min_cells=4, threshold=20)
            entry = {"name": name, "width": w, "height": h}
            if i % 4 == 3:
                entry["ad"] = True
            if i % 10 == 9:
                entry["noPreview"] = True
            else:
                self.preview(f"{IMAGE_ROOT}stitch_preview/{name}.bytes", short, False, STITCH_CLOTH)
            entries.append(entry)
        self.w.json("config/stitchConfig.json", {"stitch": entries}, "text")

    # -- content of catalogues from older versions (the patch ladder)
    # -- the survey's questions (their English phrases are in Lang/en.csv: python3 survey_text.py)
    def survey(self):
        self.w.json("config/survey.json", survey_text.QUESTIONS, "text")
        self.counts["text"] += 1

    def older(self):
        large = []
        for i, short in enumerate(plan.LARGE):
            name = "big_" + slug(short)
            self.claim(name, "large")
            w, h = self.make(f"{IMAGE_ROOT}large_/{name}.png", short, 64, 24, "large")
            e = {"name": name, "width": w, "height": h}
            if i < 4:
                e["firstDay"] = True
            elif i % 3 == 0:
                e["extraTime"] = 86400000 * (i // 3)
            large.append(e)
        self.w.json("config/patch.json", {"add": {"large": large}}, "text")

        photo = {}
        for category, shorts in plan.PHOTO_CATEGORIES:
            lst = []
            for j, short in enumerate(shorts):
                name = "photo_" + slug(short)
                self.claim(name, "photo")
                w, h = self.make(f"{IMAGE_ROOT}large_/{name}.png", short, 64, 24, "photo", square=True,
                                 ground=stable_pick(GROUNDS, name))
                e = {"name": name, "width": w, "height": h, "firstDay": True}
                if j % 3 == 1:
                    e["flag"] = True
                if j % 4 == 3:
                    e["extraTime"] = 1000 * j
                lst.append(e)
            photo[category] = lst
        # The takeover entries carry the large picture's size too: the old-app seeding reads this
        # text without the large pictures in the catalogue, so it needs every size.
        large_sizes = {e["name"]: (e["width"], e["height"]) for e in large}
        for category, short in plan.LARGE_TO_PHOTO:
            name = "big_" + slug(short)
            w, h = large_sizes[name]
            photo.setdefault(category, []).append({"name": name, "width": w, "height": h, "firstDay": True})
        self.w.json("config/photoConfig.json", photo, "text")

        used = set()
        photos = {}
        for category, albums in plan.PHOTO_ALBUMS:
            photos[category] = [self.album(a, c, s, 64, shorts, used, "photo album", photo=True)
                                for a, c, s, shorts in albums]
        self.w.json("config/patch2.json", {"photos": photos}, "text")

        self.old_albums()
        self.old_catalogue()

    def old_albums(self):
        add = {}
        for pos, (album, size, shorts) in enumerate(plan.OLD_ALBUMS):
            folder = f"{IMAGE_ROOT}theme/zhuti_{pos + 1:02d}"
            is_photo = album in ("flower", "mao2", "dog")
            pics = []
            images = []
            for j, short in enumerate(shorts):
                name = f"zhuti_{album}_{j + 1:02d}"
                self.claim(name, "old album")
                ground = stable_pick(GROUNDS, name) if is_photo else None
                img, n = pixel_picture(self.emoji.image(short), size, 24, square=is_photo, ground=ground)
                self.w.picture(f"{folder}/{name}.png", img, n, "old album")
                self.counts["old album"] += 1
                images.append(img)
                if is_photo:
                    # Redrawn albums keep the earlier artwork beside the new one, and have previews.
                    old, n2 = pixel_picture(self.emoji.image(short), size, 12, square=True, ground=ground)
                    self.w.picture(f"{folder}/old/{name}.png", old, n2, "old album")
                    self.counts["old album"] += 1
                    self.preview(f"{folder}/preview/{name}.bytes", short, True, ground)
                pics.append({"name": name, "width": img.size[0], "height": img.size[1]})
            add[album] = pics
            self.old_cover(f"{folder}/zhuti_{album}_bg_small.png", images[0], stable_pick(GROUNDS, album))
        self.w.json("config/patchTheme.json", {"add": add}, "text")

    def old_cover(self, address, pic, ground):
        side = 128
        cover = Image.new("RGBA", (side, side), (0, 0, 0, 0))
        d = ImageDraw.Draw(cover)
        d.rounded_rectangle((0, 0, side - 1, side - 1), radius=20, fill=ground + (255,))
        rgba = pic.convert("RGBA")
        k = max(1, (side - 24) // max(rgba.size))
        big = rgba.resize((rgba.size[0] * k, rgba.size[1] * k), Image.NEAREST)
        cover.alpha_composite(big, ((side - big.size[0]) // 2, (side - big.size[1]) // 2))
        q = binary_alpha(pngquant(binary_alpha(cover), 32))
        p, n = to_palette(q)
        self.w.picture(address, p, n, "old album")
        self.counts["old album"] += 1

    def old_catalogue(self):
        out = {}
        for category, prefixes, shorts in plan.OLD_CATALOGUE:
            lst = []
            for j, (prefix, short) in enumerate(zip(prefixes, shorts)):
                name = f"{prefix}{category}_{slug(short)}"
                self.claim(name, "old catalogue")
                w, h = self.make(f"{IMAGE_ROOT}{category}/{name}.png", short, 40, 20, "old catalogue")
                e = {"name": name, "width": w, "height": h}
                if j < 2:
                    e["firstDay"] = True
                if j == 3:
                    e["extraTime"] = 86400000
                lst.append(e)
            out[category] = lst
        self.w.json("config/config.json", out, "text")

    # -- UI
    def ui(self):
        cell, pad, cols = 64, 2, 8
        icons = plan.UI_ICONS
        rows = (len(icons) + cols - 1) // cols
        atlas = Image.new("RGBA", (cols * (cell + 2 * pad), rows * (cell + 2 * pad)), (0, 0, 0, 0))
        index = {}
        for i, (name, short) in enumerate(icons):
            x = (i % cols) * (cell + 2 * pad) + pad
            y = (i // cols) * (cell + 2 * pad) + pad
            atlas.alpha_composite(self.emoji.image(short), (x, y))
            index[name] = {"x": x, "y": y, "w": cell, "h": cell}
        atlas = pngquant(atlas, 256, dither=True)
        self.w.raw_image("ui/icons.png", atlas, "ui")
        self.w.json("ui/icons.json", {"sprites": index}, "ui")
        self.counts["ui icon"] = len(icons)
        self.nine_slices()

    def nine_slices(self):
        specs = [
            # name, size, radius, face, shade (drawn below the face), outline
            ("panel", (96, 96), 28, (255, 255, 255), None, (224, 220, 232)),
            ("panel_dark", (96, 96), 28, (30, 28, 40), None, None),
            ("card", (64, 64), 16, (255, 255, 255), None, (236, 232, 242)),
            ("button_green", (96, 72), 24, (92, 201, 108), (56, 150, 72), None),
            ("button_blue", (96, 72), 24, (78, 156, 246), (44, 108, 196), None),
            ("button_orange", (96, 72), 24, (255, 168, 52), (214, 118, 24), None),
            ("button_pink", (96, 72), 24, (250, 110, 160), (206, 66, 118), None),
            ("button_grey", (96, 72), 24, (196, 196, 204), (146, 146, 156), None),
            ("pill", (64, 40), 20, (255, 255, 255), None, (224, 220, 232)),
            ("badge", (32, 32), 16, (240, 64, 64), None, (255, 255, 255)),
            ("progress_bg", (48, 24), 12, (222, 218, 230), None, None),
            ("progress_fill", (48, 24), 12, (255, 196, 48), None, None),
        ]
        index = {}
        ss = 4
        for name, (w, h), r, face, shade, outline in specs:
            big = Image.new("RGBA", (w * ss, h * ss), (0, 0, 0, 0))
            d = ImageDraw.Draw(big)
            depth = 6 * ss if shade else 0
            alpha = 200 if name == "panel_dark" else 255
            if shade:
                d.rounded_rectangle((0, depth, w * ss - 1, h * ss - 1), radius=r * ss, fill=shade + (alpha,))
            box = (0, 0, w * ss - 1, h * ss - 1 - depth)
            if outline:
                d.rounded_rectangle(box, radius=r * ss, fill=outline + (alpha,))
                inset = 2 * ss
                box = (inset, inset, box[2] - inset, box[3] - inset)
                d.rounded_rectangle(box, radius=max(1, r * ss - inset), fill=face + (alpha,))
            else:
                d.rounded_rectangle(box, radius=r * ss, fill=face + (alpha,))
            img = big.resize((w, h), Image.LANCZOS)
            self.w.raw_image(f"ui/nineslice/{name}.png", img, "ui")
            border = r + 2
            bottom = border + (6 if shade else 0)
            index[name] = {"file": f"nineslice/{name}.png", "w": w, "h": h,
                           "border": {"left": border, "top": border, "right": border, "bottom": bottom}}
        self.w.json("ui/nineslice.json", {"slices": index}, "ui")
        self.counts["9-slice"] = len(specs)



# ------------------------------------------------------------------ decorations

# The decoration sheet's frames and wallpapers: drawn here, in the house colours. Entry 0 of each
# list is the "none" entry: its icon only, no full wallpaper.
DECO_ICON = 160
DECO_WALL = (540, 960)
DECO_NONE = (217, 215, 227)  # disabled grey
DECO_FRAMES = [
    # name, outer colour, inner colour, style
    ("none", None, None, "none"),
    ("lilac", (123, 92, 255), (195, 193, 255), "double"),
    ("honey", (255, 176, 32), (255, 243, 214), "double"),
    ("mint", (46, 194, 126), (210, 246, 232), "dots"),
    ("rose", (255, 90, 106), (255, 219, 219), "scallop"),
    ("wood", (176, 122, 84), (236, 204, 170), "solid"),
    ("sky", (120, 170, 245), (210, 246, 255), "dots"),
]
DECO_WALLPAPERS = [
    # name, top, bottom, pattern, pattern colour
    ("none", None, None, None, None),
    ("dawn", (255, 248, 241), (253, 239, 244), "dots", (255, 209, 246)),
    ("lilac", (236, 232, 255), (221, 196, 255), "stripes", (255, 255, 255)),
    ("lemon", (255, 250, 224), (255, 234, 146), "dots", (255, 255, 255)),
    ("meadow", (240, 250, 226), (197, 221, 123), "hearts", (255, 255, 255)),
    ("sea", (226, 246, 255), (165, 204, 255), "waves", (255, 255, 255)),
    ("peach", (255, 240, 230), (255, 214, 189), "stars", (255, 255, 255)),
]


def _gradient(size, top, bottom):
    w, h = size
    img = Image.new("RGBA", size)
    px = img.load()
    for y in range(h):
        t = y / max(1, h - 1)
        c = tuple(int(round(top[i] + (bottom[i] - top[i]) * t)) for i in range(3)) + (255,)
        for x in range(w):
            px[x, y] = c
    return img


def _star(d, cx, cy, r, fill):
    import math
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = r if k % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d.polygon(pts, fill=fill)


def _heart(d, cx, cy, r, fill):
    d.ellipse((cx - r, cy - r * 0.8, cx, cy + r * 0.2), fill=fill)
    d.ellipse((cx, cy - r * 0.8, cx + r, cy + r * 0.2), fill=fill)
    d.polygon([(cx - r * 0.97, cy - 0.1 * r), (cx + r * 0.97, cy - 0.1 * r), (cx, cy + r)], fill=fill)


def deco_wallpaper(size, top, bottom, pattern, ink, ss=2):
    """A soft vertical gradient with a light repeating pattern, drawn at ss times and scaled down."""
    import math
    w, h = size[0] * ss, size[1] * ss
    img = _gradient((w, h), top, bottom)
    layer = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    ink_a = ink + (120,)
    step = w // 6
    for row, y in enumerate(range(-step, h + step, step)):
        for col, x in enumerate(range(-step, w + step, step)):
            cx = x + (step // 2 if row % 2 else 0)
            if pattern == "dots":
                r = step // 7
                d.ellipse((cx - r, y - r, cx + r, y + r), fill=ink_a)
            elif pattern == "hearts":
                _heart(d, cx, y, step // 6, ink_a)
            elif pattern == "stars":
                _star(d, cx, y, step // 5, ink_a)
    if pattern == "stripes":
        band = step // 2
        for x in range(-h, w + h, band * 2):
            d.polygon([(x, 0), (x + band, 0), (x + band + h, h), (x + h, h)], fill=ink + (70,))
    elif pattern == "waves":
        for y in range(0, h + step, step // 2):
            pts = [(x, y + math.sin(x / step * 2 * math.pi) * step / 8) for x in range(0, w + 8, 8)]
            d.line(pts, fill=ink + (150,), width=max(2, step // 14))
    img.alpha_composite(layer)
    return img.resize(size, Image.LANCZOS).convert("RGB")


def deco_frame_icon(outer, inner, style, size=DECO_ICON, ss=4):
    """The frame as the sheet shows it: the frame around a light canvas on a rounded tile."""
    s = size * ss
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    m = 14 * ss
    if style == "none":
        # An empty canvas crossed out: no frame.
        d.rounded_rectangle((m, m, s - m, s - m), radius=12 * ss, outline=DECO_NONE + (255,), width=6 * ss)
        d.line((m + 18 * ss, s - m - 18 * ss, s - m - 18 * ss, m + 18 * ss), fill=DECO_NONE + (255,), width=8 * ss)
        return img.resize((size, size), Image.LANCZOS)
    band = 22 * ss
    d.rounded_rectangle((m, m, s - m, s - m), radius=10 * ss, fill=outer + (255,))
    if style == "double":
        d.rounded_rectangle((m + 6 * ss, m + 6 * ss, s - m - 6 * ss, s - m - 6 * ss), radius=6 * ss,
                            outline=inner + (255,), width=3 * ss)
    elif style == "dots":
        k = 7
        for i in range(k):
            t = m + band / 2 + i * (s - 2 * m - band) / (k - 1)
            for (x, y) in ((t, m + band / 2), (t, s - m - band / 2), (m + band / 2, t), (s - m - band / 2, t)):
                r = 4 * ss
                d.ellipse((x - r, y - r, x + r, y + r), fill=inner + (255,))
    elif style == "scallop":
        k = 6
        for i in range(k + 1):
            t = m + i * (s - 2 * m) / k
            r = 9 * ss
            for (x, y) in ((t, m), (t, s - m), (m, t), (s - m, t)):
                d.ellipse((x - r, y - r, x + r, y + r), fill=outer + (255,))
    elif style == "solid":
        d.rounded_rectangle((m + 4 * ss, m + 4 * ss, s - m - 4 * ss, s - m - 4 * ss), radius=8 * ss,
                            outline=inner + (255,), width=2 * ss)
    d.rectangle((m + band, m + band, s - m - band, s - m - band), fill=(255, 255, 255, 255))
    d.rectangle((m + band, m + band, s - m - band, s - m - band), outline=inner + (255,), width=2 * ss)
    return img.resize((size, size), Image.LANCZOS)


def deco_none_thumb(size=DECO_ICON, ss=4):
    """The wallpaper tab's "none" entry: a plain white card crossed out."""
    return deco_frame_icon(None, None, "none", size, ss)


def deco(writer):
    """Frame icons, wallpaper thumbnails and full wallpapers of the decoration sheet, and their index."""
    frames, walls = [], []
    for i, (name, outer, inner, style) in enumerate(DECO_FRAMES):
        rel = f"ui/deco/frame_{i}.png"
        writer.raw_image(rel, deco_frame_icon(outer, inner, style), "ui")
        frames.append({"name": name, "icon": f"deco/frame_{i}.png"})
    for i, (name, top, bottom, pattern, ink) in enumerate(DECO_WALLPAPERS):
        entry = {"name": name, "thumb": f"deco/wallpaper_{i}.png"}
        if top is None:
            writer.raw_image(f"ui/{entry['thumb']}", deco_none_thumb(), "ui")
        else:
            thumb = deco_wallpaper((DECO_ICON, DECO_ICON), top, bottom, pattern, ink, ss=4)
            writer.raw_image(f"ui/{entry['thumb']}", thumb, "ui")
            entry["full"] = f"deco/bg_wallpaper_{i}.png"
            writer.raw_image(f"ui/{entry['full']}", deco_wallpaper(DECO_WALL, top, bottom, pattern, ink), "ui")
        walls.append(entry)
    if len(walls) > 10:
        raise ContentError("at most ten wallpapers (the stored background 1-9 names one)")
    writer.json("ui/deco.json", {"frames": frames, "wallpapers": walls}, "ui")
    return len(frames), len(walls)


DAILY_COUNT = 120
DAILY_SHOWN = len(plan.DAILY_FIRST)
TETRIS_COUNT = 40
LEVEL_COUNT = 50
STITCH_COUNT = 30
PNGQUANT = "pngquant"

MANIFEST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "content-files.txt")


def credits(writer, emoji_root, licence_path):
    with open(os.path.join(emoji_root, "package.json"), encoding="utf-8") as f:
        version = json.load(f).get("version", "?")
    text = f"""# Credits

## Pictures and icons

Every picture under ImageAssets/, the icon atlas ui/icons.png and the preview
images (.bytes) are made from **Noto Emoji** by Google, licensed under the
**Apache License, Version 2.0** (full text in LICENSE-Apache-2.0.txt beside
this file; also at https://www.apache.org/licenses/LICENSE-2.0).

The images were taken from the npm package emoji-datasource-google {version}
(emoji data by Cal Henderson, MIT licence), which carries the Noto Emoji
64×64 PNGs.

Changes made to the images: cropped, scaled down to 15–64 pixels a side,
reduced to at most 24 colours without dithering, near-duplicate colours
merged, transparency made all-or-nothing, and some laid on a plain
background; the old album covers show one such picture enlarged on a
rounded square. The icons are the original 64×64 images packed into one atlas.
The tool that made them is tools/make_content.py.

## Panels and buttons

ui/nineslice/ holds rounded rectangles drawn by the same tool; they are our own.

## Frames and wallpapers

ui/deco/ holds the decoration sheet's frame icons, wallpaper thumbnails and full
wallpapers: gradients and simple patterns in the house colours, drawn by the same
tool; they are our own.

## Shop

ui/shop/ holds the shop's diamond-style gems and special-pack cards: flat facets, gradients and
stars drawn by the same tool (--shop-only); they are our own. The shop's icons are the atlas's.

## Achievement badges

UI/v3/achievement/badge/ holds the achievement badges: rings, discs and stars drawn by the same
tool (--achievements-only) around an emoji of the icon atlas or of a preview image above, with
a preview's plain background taken away and the emoji scaled to fit.

## Survey

The survey's questions (config/survey.json) and their phrases are our own, written for this
game (tools/survey_text.py).

## Hex chapter map

ui/hexmap/hex_cells.png holds the hex map's cell looks: hexagons, a padlock and rings in the
house colours, drawn by tools/make_content.py (--hexmap-only); they are our own.
ui/hexmap/thumbs_p1.png and thumbs_p2.png pack the chapter pictures, unchanged, one atlas per
chapter.
"""
    writer.text("CREDITS.md", text, "credits")
    with open(licence_path, encoding="utf-8") as f:
        writer.text("LICENSE-Apache-2.0.txt", f.read(), "credits")
    # Texts whose exact bytes matter (no line break after the last line).
    writer.text(".gitattributes", "config/tetrisConfig.txt -text\n*.bytes binary\n", "credits")


def verify(writer):
    """Reads back every picture and checks it against the texts that name it."""
    problems = []
    for address, (w, h, colours) in writer.pictures.items():
        rel = writer.path_of(address)
        im = Image.open(io.BytesIO(writer.files[rel][1]))
        if im.size != (w, h):
            problems.append(f"{rel}: size {im.size} != {(w, h)}")
        if not (15 <= max(w, h) <= 64 or "bg_small" in rel or "/tutorial/" in rel):
            problems.append(f"{rel}: side {max(w, h)} outside the range")
        rgba = im.convert("RGBA")
        alphas = set(rgba.getchannel("A").getdata())
        if not alphas <= {0, 255}:
            problems.append(f"{rel}: alpha not binary {sorted(alphas)[:5]}")
        opaque = {p[:3] for p in rgba.getdata() if p[3] == 255}
        limit = 32 if "bg_small" in rel else 24
        if len(opaque) > limit:
            problems.append(f"{rel}: {len(opaque)} colours")

    def check_entry(e, folder):
        address = f"{IMAGE_ROOT}{folder}/{e['name']}.png"
        if address not in writer.pictures:
            problems.append(f"text names a missing picture {address}")
        elif writer.pictures[address][:2] != (e["width"], e["height"]):
            problems.append(f"{address}: text size differs")

    cfg = lambda rel: json.loads(writer.files[rel][1])  # noqa: E731
    c2 = cfg("config/config2.json")["pixels"]
    for key, lst in c2.items():
        if key == "daily":
            for e in lst:
                check_entry(e, "daily")
        elif key != "sequence":
            for a in lst:
                for p in a["pics"]:
                    check_entry(p, "theme/" + a["name"])
    for rel in ("config/patchPixelTheme.json", "config/patchPixelTheme2.json"):
        for lst in cfg(rel)["pixels"].values():
            for a in lst:
                for p in a["pics"]:
                    check_entry(p, "theme/" + a["name"])
    for ch, chapter in enumerate(cfg("config/levelConfig.json")["levels"]):
        for lst in chapter.values():
            for e in lst:
                check_entry(e, f"drawpuzzle/res/p{ch + 1}")
    for line in writer.files["config/tetrisConfig.txt"][1].decode().split("\n"):
        name, size = [s.strip() for s in line.split(",")]
        check_entry({"name": name, "width": int(size), "height": int(size)}, "tetris")
    for lst in cfg("config/stitchConfig.json").values():
        for e in lst:
            check_entry(e, "stitch")
    for e in cfg("config/patch.json")["add"]["large"]:
        check_entry(e, "large_")
    for lst in cfg("config/photoConfig.json").values():
        for e in lst:
            if "width" in e:
                check_entry(e, "large_")
    for lst in cfg("config/patch2.json")["photos"].values():
        for a in lst:
            for p in a["pics"]:
                check_entry(p, "theme/" + a["name"])
                if f"ImageAssets/previews/{p['name']}.bytes" not in writer.files:
                    problems.append(f"missing preview of {p['name']}")
    old = [a for a, _, _ in plan.OLD_ALBUMS]
    for album, lst in cfg("config/patchTheme.json")["add"].items():
        for e in lst:
            check_entry(e, f"theme/zhuti_{old.index(album) + 1:02d}")
    for category, lst in cfg("config/config.json").items():
        for e in lst:
            check_entry(e, category)
    for i in range(LEVEL_COUNT):
        if f"{IMAGE_ROOT}Levels/Level_00{i + 1}.png" not in writer.pictures:
            problems.append(f"missing level image {i + 1}")
    if problems:
        raise ContentError("verification failed:\n  " + "\n  ".join(problems[:40]))


def deco_only(out, manifest):
    """Writes the decoration files over the previous ones and adds them to the manifest."""
    writer = Writer(out)
    frames, walls = deco(writer)
    for rel, (_, data) in sorted(writer.files.items()):
        p = os.path.join(out, rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "wb") as f:
            f.write(data)
    listed = set()
    if os.path.exists(manifest):
        with open(manifest, encoding="utf-8") as f:
            listed = {line.strip() for line in f if line.strip()}
    listed |= set(writer.files)
    with open(manifest, "w", encoding="utf-8") as f:
        f.write("".join(rel + "\n" for rel in sorted(listed)))
    print(f"{frames} frames, {walls} wallpapers")
    return 0


# The shop's diamond styles (body colour, light, dark) and special-pack cards (top, bottom, ink).
SHOP_STYLES = [
    ((92, 170, 255), (208, 236, 255), (40, 98, 204)),
    ((255, 92, 122), (255, 210, 220), (176, 30, 70)),
    ((60, 200, 130), (200, 248, 222), (20, 120, 70)),
    ((255, 196, 40), (255, 242, 180), (196, 120, 0)),
    ("rainbow", None, None),
]
SHOP_PACKS = [
    ((232, 250, 226), (170, 226, 150), (255, 255, 255)),
    ((255, 236, 244), (255, 170, 204), (255, 255, 255)),
    ((255, 246, 214), (255, 196, 110), (255, 255, 255)),
]
SHOP_STYLE_SIZE = 256
SHOP_PACK_SIZE = (984, 400)


def shop_gem(body, light, dark, size=SHOP_STYLE_SIZE, ss=4):
    """A cut gem: a crown of light facets over a pavilion of dark ones, with a sparkle."""
    import colorsys
    n = size * ss
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    top, girdle, tip = n * 0.24, n * 0.42, n * 0.88
    left, right, inl, inr = n * 0.1, n * 0.9, n * 0.3, n * 0.7
    cols = []
    for k in range(6):
        if body == "rainbow":
            r, g, b = colorsys.hsv_to_rgb(k / 6, 0.55, 1.0)
            c = (int(r * 255), int(g * 255), int(b * 255))
            cols.append((c, tuple(min(255, v + 60) for v in c), tuple(int(v * 0.7) for v in c)))
        else:
            cols.append((body, light, dark))
    xs = [left, inl, n * 0.5, inr, right]
    # The crown: four facets between the table and the girdle.
    d.polygon([(inl, top), (inr, top), (right, girdle), (left, girdle)], fill=cols[0][1])
    for k in range(4):
        a, b = xs[k], xs[k + 1]
        ta = inl + (inr - inl) * (k / 4)
        tb = inl + (inr - inl) * ((k + 1) / 4)
        fill = cols[k][1] if k % 2 == 0 else cols[k][0]
        d.polygon([(ta, top), (tb, top), (b, girdle), (a, girdle)], fill=fill)
    # The pavilion: facets from the girdle down to the tip.
    for k in range(4):
        a, b = xs[k], xs[k + 1]
        fill = cols[k + 1][2] if k % 2 == 0 else cols[k + 1][0]
        d.polygon([(a, girdle), (b, girdle), (n * 0.5, tip)], fill=fill)
    d.line([(left, girdle), (right, girdle)], fill=(255, 255, 255, 200), width=ss * 3)
    _star(d, n * 0.7, n * 0.2, n * 0.09, (255, 255, 255, 235))
    _star(d, n * 0.22, n * 0.6, n * 0.045, (255, 255, 255, 200))
    return img.resize((size, size), Image.LANCZOS)


def shop_pack_bg(top, bottom, ink, size=SHOP_PACK_SIZE, ss=2):
    """A special-pack card: a rounded gradient with soft stars."""
    w, h = size[0] * ss, size[1] * ss
    img = _gradient((w, h), top, bottom)
    layer = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    rnd = random.Random("shop-pack-%s" % (top,))
    for _ in range(18):
        x, y, r = rnd.randrange(w), rnd.randrange(h), rnd.randrange(h // 30, h // 12)
        _star(d, x, y, r, ink + (90,))
    img.alpha_composite(layer)
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, w - 1, h - 1), radius=40 * ss, fill=255)
    img.putalpha(mask)
    return img.resize(size, Image.LANCZOS)


def shop_only(out, manifest):
    """Writes the shop's diamond-style images and special-pack cards (needs no emoji set)."""
    written = []
    folder = os.path.join(out, "ui", "shop")
    os.makedirs(folder, exist_ok=True)
    for i, (body, light, dark) in enumerate(SHOP_STYLES):
        rel = "ui/shop/diamond_style_%d.png" % i
        shop_gem(body, light, dark).save(os.path.join(out, rel), optimize=True)
        written.append(rel)
    for i, (top, bottom, ink) in enumerate(SHOP_PACKS):
        rel = "ui/shop/pack_bg_%d.png" % i
        shop_pack_bg(top, bottom, ink).save(os.path.join(out, rel), optimize=True)
        written.append(rel)
    _add_to_manifest(manifest, written)
    print(f"{len(written)} shop images")
    return 0


# ---------------------------------------------------------------- hex chapter map

# The hex map's difficulty bands (levels 1..5): calm, distinct hues around the brand lilac.
HEX_BANDS = [(111, 211, 160), (107, 184, 242), (164, 139, 255), (255, 179, 71), (255, 122, 138)]
HEX_LOCK = ((217, 215, 227), (167, 165, 184))  # the disabled face and its glyph
HEX_BRAND = (123, 92, 255)
HEX_CELL = (228, 196)  # twice the cell's reference size (114 x 98), drawn at 4x and reduced
HEX_THUMB_CELL = 64  # the thumbnail atlas's grid step: the largest chapter picture is 60
HEX_THUMB_PAD = 2


def _hexagon(w, h, scale=1.0):
    """A flat-topped hexagon filling scale of a w x h box, centred."""
    cx, cy, rx, ry = w / 2, h / 2, w / 2 * scale, h / 2 * scale
    return [(cx - rx, cy), (cx - rx / 2, cy - ry), (cx + rx / 2, cy - ry), (cx + rx, cy), (cx + rx / 2, cy + ry),
            (cx - rx / 2, cy + ry)]


def _shade(c, k):
    return tuple(max(0, min(255, int(v * k))) for v in c)


def _tint(c, k):
    return tuple(int(v + (255 - v) * k) for v in c)


def hex_look(kind, band=None, ss=4):
    """One cell look: "level" (the band's tile), "started" (white face, band ring, half disc),
    "lock" (grey tile with a padlock) or "highlight" (a brand ring round the cell)."""
    w, h = HEX_CELL[0] * ss, HEX_CELL[1] * ss
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    if kind == "highlight":
        d.polygon(_hexagon(w, h, 1.0), fill=HEX_BRAND + (255,))
        d.polygon(_hexagon(w, h, 0.8), fill=(0, 0, 0, 0))
        return img.resize(HEX_CELL, Image.LANCZOS)
    face = HEX_LOCK[0] if kind == "lock" else band
    # The rim below the face gives the tile its depth; a small gap keeps neighbours apart.
    d.polygon(_hexagon(w, h, 0.94), fill=_shade(face, 0.82) + (255,))
    d.polygon([(x, y - h * 0.025) for x, y in _hexagon(w, h, 0.9)], fill=face + (255,))
    if kind == "level":
        d.polygon([(x, y - h * 0.05) for x, y in _hexagon(w, h, 0.62)], fill=_tint(face, 0.28) + (255,))
    elif kind == "started":
        d.polygon([(x, y - h * 0.025) for x, y in _hexagon(w, h, 0.7)], fill=(255, 255, 255, 255))
        r = h * 0.17
        cx, cy = w / 2, h / 2 - h * 0.025
        d.ellipse((cx - r, cy - r, cx + r, cy + r), outline=face + (255,), width=int(ss * 5))
        d.pieslice((cx - r, cy - r, cx + r, cy + r), -90, 90, fill=face + (255,))
    elif kind == "lock":
        glyph = HEX_LOCK[1] + (255,)
        cx, cy = w / 2, h / 2 + h * 0.02
        bw, bh = w * 0.2, h * 0.2
        sw = ss * 7
        d.arc((cx - bw * 0.32, cy - bh * 1.2, cx + bw * 0.32, cy - bh * 0.05), 180, 360, fill=glyph, width=int(sw))
        d.line((cx - bw * 0.32 + sw / 2, cy - bh * 0.62, cx - bw * 0.32 + sw / 2, cy - bh * 0.3), fill=glyph,
               width=int(sw))
        d.line((cx + bw * 0.32 - sw / 2, cy - bh * 0.62, cx + bw * 0.32 - sw / 2, cy - bh * 0.3), fill=glyph,
               width=int(sw))
        d.rounded_rectangle((cx - bw / 2, cy - bh * 0.35, cx + bw / 2, cy + bh * 0.5), radius=ss * 6, fill=glyph)
    return img.resize(HEX_CELL, Image.LANCZOS)


def hex_cell_atlas(out):
    """The eleven looks (LOCK, LV1..LV5, LV1P..LV5P) and the highlight ring in one atlas."""
    looks = [("LOCK", hex_look("lock"))]
    looks += [(f"LV{i + 1}", hex_look("level", HEX_BANDS[i])) for i in range(5)]
    looks += [(f"LV{i + 1}P", hex_look("started", HEX_BANDS[i])) for i in range(5)]
    looks.append(("HIGHLIGHT", hex_look("highlight")))
    cols, pad = 4, 2
    cw, ch = HEX_CELL[0] + 2 * pad, HEX_CELL[1] + 2 * pad
    rows = (len(looks) + cols - 1) // cols
    atlas = Image.new("RGBA", (cols * cw, rows * ch), (0, 0, 0, 0))
    index = []
    for i, (name, img) in enumerate(looks):
        x, y = (i % cols) * cw + pad, (i // cols) * ch + pad
        atlas.alpha_composite(img, (x, y))
        index.append({"name": name, "x": x, "y": y, "w": HEX_CELL[0], "h": HEX_CELL[1]})
    rel = "ui/hexmap/hex_cells"
    os.makedirs(os.path.join(out, os.path.dirname(rel)), exist_ok=True)
    atlas = pngquant(atlas, 128)
    atlas.save(os.path.join(out, rel + ".png"), optimize=True)
    with open(os.path.join(out, rel + ".json"), "w", encoding="utf-8") as f:
        json.dump({"sprites": index}, f, indent=1)
        f.write("\n")
    return [rel + ".png", rel + ".json"]


def hex_thumbnail_atlases(out):
    """One atlas per chapter of its pictures at their own size, named after the pictures, in
    the order of config/levelConfig.json."""
    with open(os.path.join(out, "config", "levelConfig.json"), encoding="utf-8") as f:
        chapters = json.load(f)["levels"]
    written = []
    for ch, chapter in enumerate(chapters):
        entries = [e for d in range(5) for e in chapter[f"lv{d + 1}"]]
        cols = 11
        rows = (len(entries) + cols - 1) // cols
        step = HEX_THUMB_CELL + 2 * HEX_THUMB_PAD
        atlas = Image.new("RGBA", (cols * step, rows * step), (0, 0, 0, 0))
        index = []
        for i, e in enumerate(entries):
            src = os.path.join(out, "ImageAssets", "drawpuzzle", "res", f"p{ch + 1}", e["name"] + ".png")
            pic = Image.open(src).convert("RGBA")
            if max(pic.size) > HEX_THUMB_CELL:
                raise ContentError(f"{src}: larger than the thumbnail grid")
            x, y = (i % cols) * step + HEX_THUMB_PAD, (i // cols) * step + HEX_THUMB_PAD
            atlas.alpha_composite(pic, (x, y))
            index.append({"name": e["name"], "x": x, "y": y, "w": pic.size[0], "h": pic.size[1]})
        rel = f"ui/hexmap/thumbs_p{ch + 1}"
        os.makedirs(os.path.join(out, os.path.dirname(rel)), exist_ok=True)
        atlas.save(os.path.join(out, rel + ".png"), optimize=True)
        with open(os.path.join(out, rel + ".json"), "w", encoding="utf-8") as f:
            json.dump({"sprites": index}, f, indent=1)
            f.write("\n")
        written += [rel + ".png", rel + ".json"]
    return written


def hexmap_only(out, manifest):
    """Writes the hex map's cell looks and the chapters' thumbnail atlases from the committed
    chapter pictures (needs no emoji set)."""
    written = hex_cell_atlas(out) + hex_thumbnail_atlases(out)
    _add_to_manifest(manifest, written)
    print(f"{len(written) // 2} hex-map atlases")
    return 0


def _add_to_manifest(manifest, written):
    """The content list keeps every file it held and gains the ones just written."""
    listed = set()
    if os.path.exists(manifest):
        with open(manifest, encoding="utf-8") as f:
            listed = {line.strip() for line in f if line.strip()}
    listed |= set(written)
    with open(manifest, "w", encoding="utf-8") as f:
        f.write("".join(rel + "\n" for rel in sorted(listed)))


def blockpuzzle_only(out, manifest, seed):
    """Writes the block puzzle's shape images and start boards (needs no emoji set)."""
    import blockpuzzle_content
    writer = Writer(out)
    n = blockpuzzle_content.write(writer, seed)
    for rel, (_, data) in sorted(writer.files.items()):
        p = os.path.join(out, rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "wb") as f:
            f.write(data)
    _add_to_manifest(manifest, list(writer.files))
    print(f"{n} block-puzzle shapes and boards")
    return 0


# ---------------------------------------------------------------- achievement badges

# Badge stem -> the emoji drawn on it: an icon of the UI atlas, or a 64 px album preview
# ("preview:" + its name) keyed off its pastel ground. Both were made from the emoji set above.
ACHIEVEMENT_BADGES = [
    ("runner", "fire"), ("magician", "wand"), ("rich", "moneybag"),
    ("freelance", "palette"), ("zoologist", "preview:zhuti_201_cat"), ("florist", "preview:zhuti_202_sunflower"),
    ("chef", "preview:zhuti_203_cake"), ("photographer", "camera"), ("party king", "crown"),
    ("optimist", "sparkles"), ("fashion", "gem"),
]
# Per level: the disc, its rings (outermost first) and the emoji's share of the disc.
ACHIEVEMENT_LEVELS = [
    ((236, 230, 246), [(176, 164, 204)]),
    ((220, 238, 252), [(120, 170, 230), (200, 224, 248)]),
    ((224, 246, 226), [(72, 178, 104), (170, 226, 180), (72, 178, 104)]),
    ((255, 240, 214), [(236, 150, 40), (255, 214, 140), (236, 150, 40), (255, 226, 170)]),
    ((246, 228, 255), [(150, 80, 230), (255, 200, 90), (150, 80, 230), (255, 200, 90), (196, 150, 255)]),
]
ACHIEVEMENT_SIZE = 192


def _badge_emoji(assets, source):
    if source.startswith("preview:"):
        img = Image.open(os.path.join(assets, "ImageAssets", "previews", source[8:] + ".bytes")).convert("RGBA")
        ground = img.getpixel((0, 0))
        # The ground is flood-filled away from the edges, so the drawing's own light parts stay.
        w, h = img.size
        seen, stack = set(), [(0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)]
        px = img.load()
        while stack:
            x, y = stack.pop()
            if (x, y) in seen or not (0 <= x < w and 0 <= y < h):
                continue
            seen.add((x, y))
            if colour_distance(px[x, y][:3], ground[:3]) > 24:
                continue
            px[x, y] = (0, 0, 0, 0)
            stack += [(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)]
        box = img.getbbox()
        return img.crop(box) if box else img
    with open(os.path.join(assets, "ui", "icons.json"), encoding="utf-8") as f:
        r = json.load(f)["sprites"][source]
    atlas = Image.open(os.path.join(assets, "ui", "icons.png")).convert("RGBA")
    return atlas.crop((r["x"], r["y"], r["x"] + r["w"], r["y"] + r["h"]))


def achievement_badge(emoji, level, ss=4):
    disc, rings = ACHIEVEMENT_LEVELS[level - 1]
    n = ACHIEVEMENT_SIZE * ss
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    ring = n * 0.035
    r = n / 2 - ss
    for colour in rings:
        d.ellipse((n / 2 - r, n / 2 - r, n / 2 + r, n / 2 + r), fill=colour + (255,))
        r -= ring
    d.ellipse((n / 2 - r, n / 2 - r, n / 2 + r, n / 2 + r), fill=disc + (255,))
    # A star per level along the bottom rim, from level 2 on.
    for i in range(level - 1):
        x = n / 2 + (i - (level - 2) / 2) * n * 0.095
        _star(d, x, n * 0.76, n * 0.042, (255, 190, 40, 255))
    side = int(r * 1.15)
    e = emoji.copy()
    e = e.resize((side, int(side * e.size[1] / e.size[0])) if e.size[0] >= e.size[1]
                 else (int(side * e.size[0] / e.size[1]), side), Image.LANCZOS)
    img.alpha_composite(e, ((n - e.size[0]) // 2, int(n * 0.46 - e.size[1] / 2)))
    return img.resize((ACHIEVEMENT_SIZE, ACHIEVEMENT_SIZE), Image.LANCZOS)


def achievements_only(out, manifest):
    """Writes the achievement badges, one per goal stem and level, from the committed icon atlas and
    album previews (needs no emoji set)."""
    written = []
    folder = os.path.join(out, "UI", "v3", "achievement", "badge")
    os.makedirs(folder, exist_ok=True)
    for stem, source in ACHIEVEMENT_BADGES:
        emoji = _badge_emoji(out, source)
        for level in range(1, len(ACHIEVEMENT_LEVELS) + 1):
            rel = "UI/v3/achievement/badge/ic_%s_%d.png" % (stem, level)
            achievement_badge(emoji, level).save(os.path.join(out, rel), optimize=True)
            written.append(rel)
    _add_to_manifest(manifest, written)
    print(f"{len(written)} achievement badges")
    return 0


def main():
    global PNGQUANT
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--emoji", required=not {"--deco-only", "--shop-only", "--achievements-only",
                                             "--drawpuzzle-tutorials-only", "--hexmap-only",
                                             "--blockpuzzle-only", "--tetris-grounds-only"} & set(sys.argv), help="folder of the emoji-datasource-google package")
    ap.add_argument("--out", default=os.path.join(REPO, "assets"),
                    help="assets folder to write (default: repo assets/)")
    ap.add_argument("--pngquant", default=shutil.which("pngquant") or "/usr/bin/pngquant")
    ap.add_argument("--licence", default="/usr/share/common-licenses/Apache-2.0",
                    help="text of the Apache License 2.0 to copy beside the credits")
    ap.add_argument("--seed", default="glintwork-1")
    ap.add_argument("--manifest", default=MANIFEST, help="list of the files the last run wrote")
    ap.add_argument("--deco-only", action="store_true",
                    help="write only the decoration sheet's frames and wallpapers (needs no emoji set)")
    ap.add_argument("--shop-only", action="store_true",
                    help="write only the shop's diamond styles and special-pack cards (needs no emoji set)")
    ap.add_argument("--achievements-only", action="store_true",
                    help="write only the achievement badges (needs no emoji set)")
    ap.add_argument("--drawpuzzle-tutorials-only", action="store_true",
                    help="write only the three draw-puzzle tutorial pictures (needs no emoji set)")
    ap.add_argument("--hexmap-only", action="store_true",
                    help="write only the hex map's cell looks and thumbnail atlases (needs no emoji set)")
    ap.add_argument("--tetris-grounds-only", action="store_true",
                    help="put the committed block-puzzle pictures on their grounds (needs no emoji set)")
    ap.add_argument("--blockpuzzle-only", action="store_true",
                    help="write only the block puzzle's shapes and start boards (needs no emoji set)")
    args = ap.parse_args()
    PNGQUANT = args.pngquant

    if args.deco_only:
        return deco_only(args.out, args.manifest)
    if args.shop_only:
        return shop_only(args.out, args.manifest)
    if args.achievements_only:
        return achievements_only(args.out, args.manifest)
    if args.drawpuzzle_tutorials_only:
        return drawpuzzle_tutorials_only(args.out, args.manifest)
    if args.hexmap_only:
        return hexmap_only(args.out, args.manifest)
    if args.tetris_grounds_only:
        return tetris_grounds_only(args.out)
    if args.blockpuzzle_only:
        return blockpuzzle_only(args.out, args.manifest, args.seed)

    try:
        emoji = EmojiSet(args.emoji)
        writer = Writer(args.out)
        b = Builder(emoji, writer, args.seed)
        b.classic()
        b.drawpuzzle()
        b.level_game()
        b.stitch()
        b.older()
        b.survey()
        b.ui()
        b.counts["frame"], b.counts["wallpaper"] = deco(writer)
        import blockpuzzle_content
        b.counts["blockpuzzle"] = blockpuzzle_content.write(writer, args.seed)
        credits(writer, args.emoji, args.licence)
        verify(writer)
        writer.commit(args.manifest)
        # The hex map's atlases are drawn from the chapter pictures just written.
        hexmap_only(args.out, args.manifest)
        # The old level seeding reads the draw-puzzle chapters from levels/res.
        link = os.path.join(args.out, "ImageAssets", "levels", "res")
        if not os.path.islink(link):
            os.symlink(os.path.join("..", "drawpuzzle", "res"), link)
    except (ContentError, OSError, subprocess.SubprocessError) as e:
        print(f"error: {e}", file=sys.stderr)
        return 1

    total = sum(len(d) for _, d in writer.files.values())
    print(f"{len(writer.files)} files, {total / 1024:.0f} KiB")
    for kind, n in sorted(b.counts.items()):
        print(f"  {kind}: {n}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
