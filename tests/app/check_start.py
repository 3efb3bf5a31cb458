#!/usr/bin/env python3
"""What a start left behind: the object tree dumped at its last frame and the data folder.

check_start.py TREE.json DATA_DIR VERSION tutorial|home
tutorial: the start opened the tutorial picture on the game page (the home page and the splash
closed). home: the home page is on screen with its category rows and picture cells, nothing over
it. Both: the catalogue holds pictures, among them the tutorial picture, and was stamped with this
version. Prints each failure; exit status 1 on any.
"""
import json
import os
import sqlite3
import sys

from tree import find, load


def active(node):
    return bool(node and node.get("activeInHierarchy"))


def all_named(node, name, out):
    if node.get("name") == name and node.get("activeInHierarchy"):
        out.append(node)
    for c in node.get("children", []):
        all_named(c, name, out)
    return out


def main():
    tree_path, data_dir, version, want = sys.argv[1:5]
    failures = []
    top = load(tree_path)
    if active(find(top, "SplashScene")):
        failures.append("the splash is still up")
    if active(find(top, "ImportScene")):
        failures.append("the photo-import page is open")
    if want == "tutorial":
        if not active(find(top, "GamePage")):
            failures.append("the game page is not on screen")
        if active(find(top, "HomeScene")):
            failures.append("the home page shows over the tutorial picture")
    else:
        home = find(top, "HomeScene")
        if not active(home):
            failures.append("the home page is not on screen")
        if active(find(top, "GamePage")):
            failures.append("the game page is still up")
        rows = all_named(home, "ItemHome", []) if home else []
        cells = all_named(home, "CellImage", []) if home else []
        headers = [h.get("text", "") for r in rows for h in r.get("children", []) if h.get("name") == "Header"]
        if not rows or not all(headers):
            failures.append(f"the home page has no titled category rows ({headers!r})")
        if not cells:
            failures.append("the home page shows no picture cells")

    db = os.path.join(data_dir, "catalogue.db")
    try:
        con = sqlite3.connect(f"file:{db}?mode=ro", uri=True)
        rows = con.execute("select count(*) from Pic").fetchone()[0]
        tutorial = con.execute("select count(*) from Pic where Name = 'tutorial2'").fetchone()[0]
        con.close()
        if rows == 0:
            failures.append("the catalogue has no pictures")
        if tutorial != 1:
            failures.append("the catalogue has no tutorial picture")
    except sqlite3.Error as e:
        failures.append(f"the catalogue cannot be read: {e}")

    with open(os.path.join(data_dir, "prefs.json"), encoding="utf-8") as f:
        prefs = json.load(f)
    stamped = prefs.get("preVersion", [None, None])[1]
    if stamped != version:
        failures.append(f"the catalogue was stamped with version {stamped!r}, not {version!r}")

    for line in failures:
        print("  " + line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
