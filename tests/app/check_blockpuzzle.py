"""The block puzzle reached from the home page: the catalogue's block-puzzle pictures, the level
list opened from the home page's "More games" card, and the first level played to the end of
the tutorial's first step.

check_blockpuzzle.py catalogue DATA_DIR ASSETS  at least 30 small block-puzzle pictures, each image there
check_blockpuzzle.py list TREE                  the list shows level 1 open, level 2 locked, the
                                                first-pick spotlight up
check_blockpuzzle.py played TREE DATA_DIR SHOT  the game page's block-puzzle screen with blocks on
                                                the board, revealed cells in colour in the picture
                                                frame, "lastTutorialStep" = 1 and the run saved
"""
import os
import sqlite3
import sys

import prefs
import tree
from check_share import decode_png

MIN_PICTURES = 30
MAX_SIZE = 40
IMAGE_PREFIX = "Assets/"
# The picture frame at the top middle of a 540 x 960 screen, clear of the corner buttons; a revealed
# cell shows the picture's colour there, hidden ones are grey.
FRAME = (180, 50, 360, 200)
MIN_COLOURED = 40


def tetris_pics(data_dir):
    con = sqlite3.connect(f"file:{os.path.join(data_dir, 'catalogue.db')}?mode=ro", uri=True)
    try:
        return con.execute(
            "select Name, ImageUri, Width, Height, IndexBytes, Steps, Progress from Pic where IsTetris = 1 "
            "order by CreatedAt desc").fetchall()
    finally:
        con.close()


def catalogue(data_dir, assets):
    problems = []
    rows = tetris_pics(data_dir)
    if len(rows) < MIN_PICTURES:
        problems.append(f"{len(rows)} block-puzzle pictures, want at least {MIN_PICTURES}")
    for name, uri, w, h, *_ in rows:
        if w > MAX_SIZE or h > MAX_SIZE:
            problems.append(f"{name} is {w}x{h}")
        path = os.path.join(assets, uri[len(IMAGE_PREFIX):] if uri.startswith(IMAGE_PREFIX) else uri)
        if not os.path.isfile(path):
            problems.append(f"{name}: no image {path}")
    return problems


def cells(page):
    content = tree.find(page, "Content")
    return [c for c in (content or {}).get("children", []) if c.get("name") == "CellTetris" and tree.active(c)]


def number(cell):
    badge = tree.find(cell, "Badge")
    return badge.get("text") if badge else None


def listed(tree_path):
    problems = []
    root = tree.load(tree_path)
    page = tree.find(root, "TetrisHomeScene")
    if not tree.active(page):
        return ["the level list is not shown"]
    if tree.active(tree.find(root, "HomeList")):
        problems.append("the home rows still show under the list")
    by_number = {number(c): c for c in cells(page)}
    first, second = by_number.get("1"), by_number.get("2")
    if not first or not second:
        problems.append(f"levels 1 and 2 not listed (shown: {sorted(by_number, key=str)})")
    else:
        if tree.active(tree.find(first, "Lock")):
            problems.append("level 1 is locked")
        if not tree.active(tree.find(second, "Lock")):
            problems.append("level 2 is open")
        if not tree.active(tree.find(first, "Cover")):
            problems.append("the never-played level 1 shows no cover")
    if not tree.active(tree.find(tree.find(root, "ModalMask"), "Spot")):
        problems.append("the first-pick spotlight is not up")
    return problems


def coloured(shot):
    w, h, ch, rows = decode_png(shot)
    x0, y0, x1, y1 = FRAME
    n = 0
    for y in range(y0, min(y1, h)):
        r = rows[y]
        for x in range(x0, min(x1, w)):
            px = r[x * ch:x * ch + 3]
            if max(px) - min(px) > 50:
                n += 1
    return n


def played(tree_path, data_dir, shot):
    problems = []
    root = tree.load(tree_path)
    screen = tree.find(root, "TetrisScene")
    if not tree.active(screen):
        problems.append("the block-puzzle screen is not shown")
    board = tree.find(screen or {}, "cellContainer")
    blocks = [c for c in (board or {}).get("children", []) if tree.active(c)]
    if not blocks:
        problems.append("no blocks on the board")
    p = prefs.read(data_dir)
    if prefs.value(p, "lastTutorialStep") != 1:
        problems.append(f"lastTutorialStep is {prefs.value(p, 'lastTutorialStep')}")
    rows = tetris_pics(data_dir)
    if not rows:
        return problems + ["no block-puzzle pictures"]
    name, _, _, _, index_bytes, steps, progress = rows[0]
    if not index_bytes or not steps:
        problems.append(f"level 1 ({name}) saved no reveal texture or board")
    if not progress or progress <= 0:
        problems.append(f"level 1 ({name}) saved progress {progress}")
    n = coloured(shot)
    if n < MIN_COLOURED:
        problems.append(f"{n} coloured pixels in the picture frame: no revealed cell shows")
    return problems


def report(problems):
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    args = sys.argv[1:]
    if len(args) == 3 and args[0] == "catalogue":
        sys.exit(report(catalogue(args[1], args[2])))
    if len(args) == 2 and args[0] == "list":
        sys.exit(report(listed(args[1])))
    if len(args) == 4 and args[0] == "played":
        sys.exit(report(played(args[1], args[2], args[3])))
    print(__doc__)
    sys.exit(2)
