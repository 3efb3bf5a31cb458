"""Checks of the cross-stitch scripted run (stitch.script).

check_stitch.py prepare DATA_DIR        cross-stitch offered on the next start
check_stitch.py after TREE DATA_DIR     the picture reopened with the painted and bombed cells kept
check_stitch.py tutorial DATA_DIR BOMBS the tutorial picture finished, its bomb not paid from BOMBS
"""
import os
import sqlite3
import struct
import sys
import zlib

import prefs
import tree

PICTURE = "stitch_moon"
# Cells (x, y from the bottom row) the script paints by dragging, and the bomb's centre.
PAINTED = [(3, 3), (4, 3), (5, 3)]
BOMB = (3, 1)


def decode_gray(data):
    """(width, height, rows of 8-bit values) of an 8-bit PNG: gray, gray-alpha, RGB or RGBA,
    taking the last channel (the state texture's alpha, or its only channel)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 4: 2, 2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError(f"unsupported PNG kind (depth {depth}, colour {colour})")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = prev[i], (prev[i - channels] if i >= channels else 0)
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([line[i + channels - 1] for i in range(0, stride, channels)])
        prev = line
    return width, height, rows


def saved(data_dir, name=PICTURE):
    con = sqlite3.connect(f"file:{os.path.join(data_dir, 'catalogue.db')}?mode=ro", uri=True)
    try:
        return con.execute("select Progress, IsComplete, IndexBytes, CreatedAt, UpdatedAt from Pic where Name = ?",
                           (name,)).fetchone()
    finally:
        con.close()


def after(tree_path, data_dir):
    problems = []
    root = tree.load(tree_path)
    board = tree.find(root, "StitchGame")
    stitch = tree.find(board, "Stitch") if board else None
    if not tree.active(stitch):
        problems.append("the cross-stitch board is not shown at the end")
    if not tree.active(tree.find(root, "GamePage")):
        problems.append("the game page is not shown at the end")
    row = saved(data_dir)
    if row is None:
        return problems + [f"{PICTURE} is not in the catalogue"]
    progress, complete, index_bytes, created, updated = row
    if created == updated:
        problems.append(f"{PICTURE} was never opened")
    if not progress or progress <= 0 or complete:
        problems.append(f"{PICTURE} saved progress {progress}, complete {complete}")
    if not index_bytes or len(index_bytes) <= 1:
        problems.append(f"{PICTURE} has no saved fill state")
        return problems
    width, height, rows = decode_gray(bytes(index_bytes))
    if (width, height) != (40, 40):
        problems.append(f"the saved state is {width} x {height}")
        return problems

    def filled(x, y):
        # PNG rows run from the top; cell rows from the bottom.
        return rows[height - 1 - y][x] > 127

    for x, y in PAINTED:
        if not filled(x, y):
            problems.append(f"the painted cell ({x}, {y}) is not saved filled")
    ring = [(BOMB[0] + dx, BOMB[1] + dy) for dx in range(-3, 4) for dy in range(-3, 4)]
    missing = [c for c in ring if 0 <= c[0] < width and 0 <= c[1] < height and not filled(*c)]
    if missing:
        problems.append(f"the bomb's rings around {BOMB} left {missing} unfilled")
    count = sum(1 for r in rows for v in r if v > 127)
    if abs(count / (width * height) - progress) > 0.01:
        problems.append(f"saved progress {progress} but {count} cells filled")
    return problems


def tutorial(data_dir, bombs_before):
    row = saved(data_dir, "tutorial_stitch")
    if row is None:
        return ["the tutorial picture is not in the catalogue"]
    progress, complete, index_bytes, _, _ = row
    problems = []
    if not complete or progress < 1 or bytes(index_bytes or b"") != b"\x01":
        problems.append(f"the tutorial picture saved progress {progress}, complete {complete}")
    # The tutorial's bomb is free; the finished picture's reward brings some.
    bombs = prefs.value(prefs.read(data_dir), "bombs", 2)
    if bombs <= bombs_before:
        problems.append(f"bombs went from {bombs_before} to {bombs}")
    return problems


def main(argv):
    if len(argv) == 3 and argv[1] == "prepare":
        p = prefs.read(argv[2])
        p["ab_Stitch_20230811"] = ["s", "Stitch_20230811_B"]
        prefs.write(argv[2], p)
        return 0
    if len(argv) == 4 and argv[1] == "tutorial":
        problems = tutorial(argv[2], int(argv[3]))
        for p in problems:
            print(p)
        return 1 if problems else 0
    if len(argv) == 4 and argv[1] == "after":
        problems = after(argv[2], argv[3])
        for p in problems:
            print(p)
        return 1 if problems else 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
