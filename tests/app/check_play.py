#!/usr/bin/env python3
"""What a played picture left behind.

check_play.py saved DATA_DIR NAME [PROGRESS]
    the catalogue holds NAME (or, for "@photo", the one imported photo) half done: progress above 0 and below 1 (equal to PROGRESS when
    given), its peeled areas and its placements stored; prints the progress.
check_play.py done TREE.json DATA_DIR NAME
    the game page shows the done display and the device's finished names hold NAME.
check_play.py placed DATA_DIR NAME N
    NAME is stored with exactly N placements (two bytes each) and the progress of N cells.
check_play.py paid DATA_DIR
    the one imported photo is stored finished, and the wallet holds the starting coins plus what
    the reward dialog granted (as analytics recorded it), with nothing left owed.
Prints each failure; exit status 1 on any.
"""
import json
import os
import sqlite3
import sys

from tree import find, load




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


def complete(data_dir, name):
    """The picture is finished in the catalogue and its island diamonds are in the wallet."""
    con = sqlite3.connect(f"file:{os.path.join(data_dir, 'catalogue.db')}?mode=ro", uri=True)
    row = con.execute("select Progress, IsComplete from Pic where Name = ?", (name,)).fetchone()
    con.close()
    if not row:
        return [f"no picture {name}"]
    failures = []
    if row[0] < 1 or not row[1]:
        failures.append(f"{name} is not finished: progress {row[0]}, complete {row[1]}")
    with open(os.path.join(data_dir, "prefs.json"), encoding="utf-8") as f:
        prefs = json.load(f)
    if prefs.get("diamonds", ["i", 0])[1] <= 0:
        failures.append("no island diamonds were credited")
    return failures


def done(tree_path, data_dir, name):
    failures = []
    top = load(tree_path)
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


def placed(data_dir, name, n):
    n = int(n)
    con = sqlite3.connect(f"file:{os.path.join(data_dir, 'catalogue.db')}?mode=ro", uri=True)
    row = con.execute("select Progress, Steps, Width, Height from Pic where Name = ?", (name,)).fetchone()
    con.close()
    if not row:
        return [f"no picture {name}"]
    progress, steps, w, h = row
    failures = []
    if not steps or len(steps) != 2 * n:
        failures.append(f"{name} stores {len(steps or b'') // 2} placements, not {n}")
    if abs(progress - n / (w * h)) > 1e-6:
        failures.append(f"{name} progress {progress}, not {n} of {w * h} cells")
    return failures


STARTING_COINS = 300


def paid(data_dir):
    failures = []
    con = sqlite3.connect(f"file:{os.path.join(data_dir, 'catalogue.db')}?mode=ro", uri=True)
    row = con.execute("select Progress, IsComplete, IndexBytes from Pic where Category = 'custom'").fetchone()
    con.close()
    if not row:
        return ["no imported photo"]
    progress, complete, state = row
    if not complete or abs(progress - 1) > 1e-6 or state != b"\x01":
        failures.append(f"the photo is not stored finished: progress {progress}, complete {complete}")
    with open(os.path.join(data_dir, "prefs.json"), encoding="utf-8") as f:
        prefs = json.load(f)
    coins = prefs.get("coins", ["i", STARTING_COINS])[1]
    granted = 0
    with open(os.path.join(data_dir, "analytics.jsonl"), encoding="utf-8") as f:
        for line in f:
            e = json.loads(line)
            p = e.get("params", {})
            if e.get("name") == "res_get" and p.get("res_id") == "golds":
                granted += p.get("amount", 0)
    if granted <= 0:
        failures.append("no coins were granted")
    if coins != STARTING_COINS + granted:
        failures.append(f"the wallet holds {coins} coins, not {STARTING_COINS} + {granted}")
    if prefs.get("diamonds", ["i", 0])[1] <= 0:
        failures.append("no island diamonds were credited")
    pending = prefs.get("obtainPending", ["s", ""])[1]
    if pending not in ("", "[]"):
        failures.append(f"a reward is still owed: {pending}")
    print(coins)
    return failures


def main():
    mode = sys.argv[1]
    if mode == "paid":
        failures = paid(sys.argv[2])
    elif mode == "placed":
        failures = placed(*sys.argv[2:5])
    else:
        if mode == "complete":
            failures = complete(*sys.argv[2:4])
        else:
            failures = saved(*sys.argv[2:5]) if mode == "saved" else done(*sys.argv[2:5])
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
