"""The new style's home page, the hex chapter map, as a later start shows it.

check_hexmap.py map TREE     the map is the page on show: two chapters, the first with its 105
                             cells and 5 placeholders, the classic home page hidden
check_hexmap.py popup TREE   a tapped cell's popup: the picture's four lines and its button
check_hexmap.py saved DATA_DIR NAME AREA_W AREA_H
                             the picture's saved mask: the cells of area (0, 0) finished (255),
                             no other area's origin; not finished as a whole
check_hexmap.py diamonds TREE COUNT
                             at least COUNT diamonds planted on the board
"""
import os
import sqlite3
import struct
import sys
import zlib

import tree


def decode_gray(data):
    """(width, height, rows of bytes) of an 8-bit grey PNG without interlace (the game's masks)."""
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
    if header is None:
        raise ValueError("no header")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 0 or interlace:
        raise ValueError(f"not an 8-bit grey PNG (depth {depth}, colour {colour})")
    raw = zlib.decompress(idat)
    rows, prev = [], bytearray(width)
    for y in range(height):
        start = y * (width + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + width])
        for i in range(width):
            a = line[i - 1] if i >= 1 else 0
            b = prev[i]
            c = prev[i - 1] if i >= 1 else 0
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
        rows.append(bytes(line))
        prev = line
    return width, height, rows


def rows(root):
    hexmap = tree.find(root, "HexMap")
    out = []

    def walk(node):
        if node.get("name") == "HexGroup":
            out.append(node)
        for c in node.get("children", []):
            walk(c)

    if hexmap:
        walk(hexmap)
    return hexmap, out


def title(row):
    t = tree.find(row, "Title")
    return t.get("text", "") if t else ""


def check_map(root):
    hexmap, groups = rows(root)
    problems = []
    if not tree.active(hexmap):
        problems.append("the hex map is not on show")
    home = tree.find(root, "Home")
    if tree.active(home):
        problems.append("the classic home page shows in the new style")
    titles = sorted(title(g) for g in groups if tree.active(g))
    if titles != ["Chapter 1", "Chapter 2"]:
        problems.append(f"chapter titles {titles}")
    first = next((g for g in groups if title(g) == "Chapter 1"), None)
    if first:
        cells = tree.find(first, "Layout").get("children", [])
        real = [c for c in cells if tree.find(c, "Image")]
        if (len(cells), len(real)) != (110, 105):
            problems.append(f"chapter 1 has {len(cells)} positions, {len(real)} cells")
        popup = tree.find(first, "Popup")
        if tree.active(popup):
            problems.append("a popup shows before any tap")
    return problems


def check_popup(root):
    _, groups = rows(root)
    shown = [tree.find(g, "Popup") for g in groups]
    shown = [p for p in shown if tree.active(p)]
    if len(shown) != 1:
        return [f"{len(shown)} popups on show"]
    text = tree.find(shown[0], "Text").get("text", "")
    lines = text.split("\n")
    problems = []
    if len(lines) != 4 or not lines[0].startswith("Size: ") or lines[3] != "Price: Free":
        problems.append(f"popup text {text!r}")
    label = tree.find(tree.find(shown[0], "Action"), "Label").get("text", "")
    if label != "Start":
        problems.append(f"popup button {label!r}")
    return problems


def check_saved(data_dir, name, aw, ah):
    db = sqlite3.connect(os.path.join(data_dir, "catalogue.db"))
    row = db.execute("SELECT IndexBytes, IsComplete, SnapshotPath FROM Pic WHERE Name = ?", (name,)).fetchone()
    if row is None:
        return [f"no picture {name}"]
    mask, complete, snapshot = row
    problems = []
    if complete or snapshot == "dummy":
        problems.append("the picture is saved as finished")
    if not mask or len(mask) <= 1:
        return problems + [f"no area mask saved ({mask!r})"]
    try:
        w, h, rows = decode_gray(bytes(mask))
    except (ValueError, zlib.error) as e:
        return problems + [f"the mask does not decode: {e}"]

    def at(x, y):  # y from the bottom, as the board counts
        return rows[h - 1 - y][x]

    open_cells = [(x, y) for x in range(aw) for y in range(ah) if at(x, y) != 255]
    if open_cells:
        problems.append(f"area (0, 0) has {len(open_cells)} cells not finished, e.g. {open_cells[0]}")
    others = [(x, y) for x in range(0, w - aw + 1, aw) for y in range(0, h - ah + 1, ah)
              if (x, y) != (0, 0) and at(x, y) == 255]
    if others:
        problems.append(f"other areas marked finished: {others[:4]}")
    return problems


def check_diamonds(root, count):
    n = 0

    def walk(node):
        nonlocal n
        if node.get("name") == "Diamond" and node.get("activeInHierarchy"):
            n += 1
        for c in node.get("children", []):
            walk(c)

    walk(root)
    return [] if n >= count else [f"{n} diamonds on the board, wanted at least {count}"]


def main():
    what = sys.argv[1]
    if what == "saved":
        problems = check_saved(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]))
    elif what == "diamonds":
        problems = check_diamonds(tree.load(sys.argv[2]), int(sys.argv[3]))
    else:
        problems = {"map": check_map, "popup": check_popup}[what](tree.load(sys.argv[2]))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
