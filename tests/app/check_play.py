#!/usr/bin/env python3
"""What a played picture left behind.

check_play.py saved DATA_DIR NAME [PROGRESS]
    the catalogue holds NAME (or, for "@photo", the one imported photo) half done: progress above 0 and below 1 (equal to PROGRESS when
    given), its peeled areas and its placements stored; prints the progress.
check_play.py done TREE.json DATA_DIR NAME
    the game page shows the done display and the device's finished names hold NAME.
Prints each failure; exit status 1 on any.
"""
import json
import os
import sqlite3
import sys


def find(node, name):
    if node.get("name") == name:
        return node
    for c in node.get("children", []):
        hit = find(c, name)
        if hit:
            return hit
    return None


def saved(data_dir, name, want=None):
    failures = []
    con = sqlite3.connect(f"file:{os.path.join(data_dir, 'catalogue.db')}?mode=ro", uri=True)
    columns = "select Progress, PeelIndexes, Steps, IsComplete from Pic"
    if name == "@photo":
        row = con.execute(columns + " where Category = 'custom'").fetchone()
    else:
        row = con.execute(columns + " where Name = ?", (name,)).fetchone()
    con.close()
    if not row:
        return [f"no picture {name}"]
    progress, peel, steps, complete = row
    print(progress)
    if not 0 < progress < 1 or complete:
        failures.append(f"{name} is not half done: progress {progress}, complete {complete}")
    if want is not None and abs(progress - float(want)) > 1e-6:
        failures.append(f"{name} progress {progress}, was {want} before")
    if not peel:
        failures.append(f"{name} has no peeled areas stored")
    if not steps:
        failures.append(f"{name} has no placements stored")
    return failures


def done(tree_path, data_dir, name):
    failures = []
    with open(tree_path, encoding="utf-8") as f:
        top = {"name": "", "children": json.load(f)["objects"]}
    for shown in ("doneTitle", "doneHomeButton"):
        node = find(top, shown)
        if not node or not node.get("activeInHierarchy"):
            failures.append(f"{shown} is not on screen")
    palette = find(top, "colorsPanel")
    if palette and palette.get("activeInHierarchy"):
        failures.append("the palette still shows in the done display")
    with open(os.path.join(data_dir, "prefs.json"), encoding="utf-8") as f:
        prefs = json.load(f)
    names = prefs.get("hasCompletedSet", ["s", ""])[1].split(",")
    if name not in names:
        failures.append(f"{name} is not among the finished names {names}")
    return failures


def main():
    mode = sys.argv[1]
    failures = saved(*sys.argv[2:5]) if mode == "saved" else done(*sys.argv[2:5])
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
