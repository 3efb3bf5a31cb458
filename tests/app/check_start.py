#!/usr/bin/env python3
"""What a start left behind: the object tree dumped at its last frame and the data folder.

check_start.py TREE.json DATA_DIR VERSION
Passes when the splash is the page on screen (the import page closed), its status reads
"N pictures ready" with N > 0 and N thumbnails in its grid, the catalogue holds pictures and
the catalogue was stamped with this version. Prints each failure; exit status 1 on any.
"""
import json
import os
import re
import sqlite3
import sys

from tree import find, load




def main():
    tree_path, data_dir, version = sys.argv[1:4]
    failures = []
    top = load(tree_path)
    splash = find(top, "Splash")
    if not splash or not splash.get("activeInHierarchy"):
        failures.append("the splash is not on screen")
    page = find(top, "ImportScene")
    if page and page.get("activeInHierarchy"):
        failures.append("the photo-import page is open over the splash")
    status = find(splash, "Status") if splash else None
    text = status.get("text", "") if status else ""
    m = re.fullmatch(r"(\d+) pictures ready", text)
    if not m or int(m.group(1)) == 0:
        failures.append(f"status reads {text!r}, not \"N pictures ready\" with N > 0")
    grid = find(splash, "Pictures") if splash else None
    cells = [c for c in (grid or {}).get("children", []) if c.get("name") == "Cell" and c.get("activeInHierarchy")]
    if not cells:
        failures.append("the grid has no cells")
    elif m and len(cells) != int(m.group(1)):
        failures.append(f"{len(cells)} cells for {text!r}")

    db = os.path.join(data_dir, "catalogue.db")
    try:
        con = sqlite3.connect(f"file:{db}?mode=ro", uri=True)
        rows = con.execute("select count(*) from Pic").fetchone()[0]
        con.close()
        if rows == 0:
            failures.append("the catalogue has no pictures")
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
