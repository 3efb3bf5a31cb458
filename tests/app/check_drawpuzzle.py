"""The draw-puzzle first run: the screenshot against the golden start card of its tutorial, and
what the run saved.

check_drawpuzzle.py board SCREENSHOT GOLDEN   the same picture within a small tolerance
check_drawpuzzle.py saved DATA_DIR            still the new style, the tutorial not marked done
check_drawpuzzle.py tools-done TREE DATA_DIR  the first run's tutorials walked to the tools
                                              tutorial's finished view (the share group up, the
                                              tools hidden), each step counted once
"""
import json
import os
import sqlite3
import sys
import zlib

from check_share import decode_png
import prefs

# A channel this far off makes a pixel differ; another GL driver moves edges and blends by a
# few steps, a missing number or path changes a whole cell.
CHANNEL_TOLERANCE = 40
# Pixels that may differ in one 16 x 16 tile (a number's strokes are far more), and in all.
TILE = 16
MAX_TILE_DIFFERING = 24
MAX_DIFFERING = 0.004


def board(shot, golden):
    try:
        w, h, ch, rows = decode_png(shot)
        gw, gh, gch, grows = decode_png(golden)
    except (OSError, ValueError, zlib.error) as e:
        print(f"cannot read the images: {e}")
        return False
    if (w, h) != (gw, gh):
        print(f"screenshot is {w}x{h}, golden {gw}x{gh}")
        return False
    tiles = {}
    for y in range(h):
        a, b = rows[y], grows[y]
        for x in range(w):
            i, j = x * ch, x * gch
            if any(abs(a[i + k] - b[j + k]) > CHANNEL_TOLERANCE for k in range(3)):
                t = (x // TILE, y // TILE)
                tiles[t] = tiles.get(t, 0) + 1
    ok = True
    bad = sorted(t for t, n in tiles.items() if n > MAX_TILE_DIFFERING)
    if bad:
        x, y = bad[0]
        print(f"{len(bad)} tiles of {TILE} px differ from the golden, the first at x {x * TILE}, y {y * TILE} from the top")
        ok = False
    total = sum(tiles.values())
    if total > MAX_DIFFERING * w * h:
        print(f"{total} pixels ({total / (w * h):.2%}) differ from the golden")
        ok = False
    return ok


def find(node, path):
    """The object at a slash path under the tree's roots, or None."""
    names = path.split("/")
    level = node["objects"] if isinstance(node, dict) and "objects" in node else node
    found = None
    for name in names:
        found = next((o for o in level if o.get("name") == name), None)
        if found is None:
            return None
        level = found.get("children", [])
    return found


def tools_done(tree_path, data_dir):
    with open(tree_path, encoding="utf-8") as f:
        tree = json.load(f)
    problems = []
    hud = "Canvas/GamePage/DrawPuzzleHud/"
    want = {
        "Canvas/ModalMask/Window": False,
        "Canvas/ModalTutorial/Window": False,
        hud + "TutorialLayer/tutorialStart": False,
        hud + "TutorialLayer/TextPanel": False,
        # The finished layout: the share group up, the tools put away.
        hud + "ToolRow/eraserToggle": False,
        hud + "ToolRow/hintToggle": False,
        hud + "puzzleDoneTitle": True,
        hud + "puzzleShareRow": True,
        hud + "puzzleHomeButton": True,
    }
    for path, active in want.items():
        o = find(tree, path)
        if o is None:
            problems.append(f"no {path}")
        elif o.get("activeInHierarchy") != active:
            problems.append(f"{path} is {'shown' if o.get('activeInHierarchy') else 'hidden'}")
    for name in ("shareGallery", "shareIns", "shareFb"):
        if find(tree, hud + "puzzleShareRow/" + name) is None:
            problems.append(f"no share button {name}")
    # Every step of the three tutorials was counted once, in order.
    keys = []
    try:
        with open(os.path.join(data_dir, "analytics.jsonl"), encoding="utf-8") as f:
            for line in f:
                keys.extend(walk_values(json.loads(line), "target_key"))
    except OSError as e:
        problems.append(f"analytics: {e}")
    steps = [k for k in keys if k.startswith("guide_puzzle")]
    expected = [f"guide_puzzle{i}_{end}" for i in range(1, 7) for end in ("start", "end")]
    expected.append("guide_puzzle_end")  # the tools tutorial's area solved
    if steps != expected:
        problems.append(f"tutorial steps counted: {steps}")
    problems.extend(saved_problems(data_dir))
    for line in problems:
        print(line)
    return not problems


def walk_values(node, key):
    if isinstance(node, dict):
        for k, v in node.items():
            if k == key:
                yield v
            else:
                yield from walk_values(v, key)
    elif isinstance(node, list):
        for v in node:
            yield from walk_values(v, key)


def saved(data_dir):
    problems = saved_problems(data_dir)
    for line in problems:
        print(line)
    return not problems


def saved_problems(data_dir):
    p = prefs.read(data_dir)
    problems = []
    if prefs.value(p, "newStyle") != 2:
        problems.append(f"newStyle is {prefs.value(p, 'newStyle')}")
    if prefs.value(p, "dbInited") != 1:
        problems.append("the seeding is not recorded")
    # Only the start card is up: no tutorial is stored as shown, no picture as finished.
    for key in ("showTutorial", "showTutorial2"):
        if prefs.value(p, key, 1) != 1:
            problems.append(f"{key} stored as shown")
    try:
        con = sqlite3.connect(f"file:{os.path.join(data_dir, 'catalogue.db')}?mode=ro", uri=True)
        try:
            total, finished = con.execute("select count(*), coalesce(sum(IsComplete), 0) from Pic").fetchone()
        finally:
            con.close()
    except sqlite3.Error as e:
        problems.append(f"catalogue: {e}")
    else:
        if total == 0:
            problems.append("the catalogue is empty")
        if finished:
            problems.append(f"{finished} pictures marked finished")
    return problems


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "board":
        sys.exit(0 if board(sys.argv[2], sys.argv[3]) else 1)
    if len(sys.argv) == 4 and sys.argv[1] == "tools-done":
        sys.exit(0 if tools_done(sys.argv[2], sys.argv[3]) else 1)
    if len(sys.argv) == 3 and sys.argv[1] == "saved":
        sys.exit(0 if saved(sys.argv[2]) else 1)
    print(__doc__)
    sys.exit(2)
