#!/usr/bin/env python3
"""After a first day: the home page is back, and the daily picture played shows what was placed.

check_home.py TREE.json DATA_DIR PICTURE
Passes when the home page is on screen with no dialog or game page over it, the picture's record
holds placed gems (progress above 0, changed since it was released), the tutorial picture is in
the catalogue, and the home page's first picture cell (the picture's cell) draws its saved
progress rather than the grey of a picture never started. Prints each failure; exit 1 on any.
"""
import os
import sqlite3
import sys

from tree import find, load


def active(node):
    return bool(node and node.get("activeInHierarchy"))


def main():
    tree_path, data_dir, name = sys.argv[1:4]
    failures = []
    top = load(tree_path)
    home = find(top, "HomeScene")
    if not active(home):
        failures.append("the home page is not on screen")
    for over in ("GamePage", "SplashScene", "ImportScene"):
        if active(find(top, over)):
            failures.append(f"{over} is on screen over the home page")
    for dialog_name in ("ModalSign",):
        dialog = find(top, dialog_name)
        window = find(dialog, "Window") if dialog else None
        if active(window):
            failures.append(f"a dialog ({dialog_name}) is still open over the home page")
    cell = find(home, "CellImage") if home else None
    image = find(cell, "Image") if cell else None
    look = (image or {}).get("material", "")
    if not image:
        failures.append("the first picture cell has no image")
    elif look.startswith("grayRound") or not look:
        failures.append(f"the first picture cell still draws {look or 'no material'}, not its progress")

    con = sqlite3.connect(f"file:{os.path.join(data_dir, 'catalogue.db')}?mode=ro", uri=True)
    row = con.execute("select Progress, CreatedAt, UpdatedAt from Pic where Name = ?", (name,)).fetchone()
    tutorial = con.execute("select count(*) from Pic where Name = 'tutorial2'").fetchone()[0]
    con.close()
    if not row:
        failures.append(f"no picture {name}")
    else:
        progress, created, updated = row
        if not progress or progress <= 0:
            failures.append(f"{name} holds no placed gems (progress {progress})")
        if updated <= created:
            failures.append(f"{name} was not saved after play")
    if tutorial != 1:
        failures.append("the tutorial picture is missing")
    for f in failures:
        print("  " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
