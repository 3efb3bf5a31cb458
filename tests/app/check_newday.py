#!/usr/bin/env python3
"""The daily release of a start on a new day.

check_newday.py age DATA_DIR DAYS
    moves the saved "lastUpdated" DAYS days back, as if the last release was that long ago;
    prints the new value (ms).
check_newday.py released TREE.json DATA_DIR CONFIG2 AGED_MS
    after a start on the new day: the first daily picture of CONFIG2 that is not internal is
    visible, new and free, created on the start's day (after AGED_MS); it is the last daily
    pixel picture stored and "lastUpdated" is its creation time; no sequence picture came (its
    period is longer); the home page's daily row shows it first, with its new badge.
Prints each failure; exit status 1 on any.
"""
import json
import os
import sqlite3
import sys

from tree import find, load

DAY_MS = 86400000


def read_prefs(data_dir):
    with open(os.path.join(data_dir, "prefs.json"), encoding="utf-8") as f:
        return json.load(f)


def get_long(prefs, key):
    low = prefs[key + "_lowBits"][1]
    high = prefs[key + "_highBits"][1]
    return (high << 32) | (low & 0xFFFFFFFF)


def age(data_dir, days):
    prefs = read_prefs(data_dir)
    value = get_long(prefs, "lastUpdated") - days * DAY_MS
    low = value & 0xFFFFFFFF
    prefs["lastUpdated_lowBits"] = ["i", low - (1 << 32) if low >= 1 << 31 else low]
    prefs["lastUpdated_highBits"] = ["i", value >> 32]
    with open(os.path.join(data_dir, "prefs.json"), "w", encoding="utf-8") as f:
        json.dump(prefs, f, indent=1)
    print(value)
    return 0


def daily_row_cells(top):
    """The picture cells of the home page's "Daily" row, in order."""
    rows = find(find(top, "HomeScene") or {}, "Content") or {}
    for item in rows.get("children", []):
        header = find(item, "Header")
        if header and header.get("text") == "Daily":
            cells = find(item, "Cells")
            content = find(cells, "Content") if cells else None
            return [c for c in (content or {}).get("children", []) if c.get("name") == "CellImage"]
    return []


def released(tree_path, data_dir, config_path, aged):
    failures = []
    with open(config_path, encoding="utf-8") as f:
        config = json.load(f)
    name = next(e["name"] for e in config["pixels"]["daily"] if not e["internal"])
    con = sqlite3.connect(f"file:{os.path.join(data_dir, 'catalogue.db')}?mode=ro", uri=True)
    row = con.execute("select Visible, IsNew, AccessFlag, CreatedAt, Width, Height from Pic where Name = ?",
                      (name,)).fetchone()
    sequence = config["pixels"].get("sequence", [])
    early = con.execute(
        "select count(*) from Pic where IsNew = 1 and Name in (%s)" % ",".join("?" * len(sequence)),
        sequence).fetchone()[0] if sequence else 0
    con.close()
    prefs = read_prefs(data_dir)
    if not row:
        return [f"no picture {name}"]
    visible, new, access, created, width, height = row
    if not (visible and new and access == 0):
        failures.append(f"{name}: visible {visible}, new {new}, access {access}; wanted a free new picture")
    if not aged + DAY_MS <= created:
        failures.append(f"{name} created at {created}, not on the new day (last release {aged})")
    last_daily = prefs.get("lastDailyPixel", ["s", ""])[1]
    if last_daily != name:
        failures.append(f"lastDailyPixel is {last_daily!r}, not {name!r}")
    if get_long(prefs, "lastUpdated") != created:
        failures.append(f"lastUpdated {get_long(prefs, 'lastUpdated')}, not the release's {created}")
    if prefs.get("lastThemePixel", ["s", ""])[1] or early:
        failures.append("a sequence picture came before its period")

    cells = daily_row_cells(load(tree_path))
    if not cells:
        failures.append("no daily row on the home page")
    else:
        first = cells[0]
        size = (find(first, "Size") or {}).get("text")
        badge = find(first, "NewBadge")
        if size != f"{width}x{height}":
            failures.append(f"the first daily cell shows {size}, not {name} ({width}x{height})")
        if not (badge and badge.get("activeInHierarchy")):
            failures.append(f"the cell of {name} has no new badge on screen")
    return failures


def main():
    if sys.argv[1] == "age":
        return age(sys.argv[2], int(sys.argv[3]))
    failures = released(sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5]))
    for f in failures:
        print("  " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
