#!/usr/bin/env python3
"""Preparing a folder for the album run, and what buying an album left behind.

check_album.py prepare DATA_DIR ALBUM COINS
    after a first start in DATA_DIR: ALBUM becomes the newest album (the first card of its row)
    and the wallet holds COINS.
check_album.py bought TREE.json DATA_DIR ALBUM COINS
    the wallet holds COINS, the album row and every picture of it are free, its first picture
    (as the album page lists them) holds the peeled area and state that play saved, and the
    album page is on screen with no game page or buy panel, its count of finished pictures
    shown and its first cell drawing that picture's saved progress. Prints each failure; exit status 1 on any.
"""
import json
import os
import sqlite3
import sys

from tree import find, load


def active(node):
    return bool(node and node.get("activeInHierarchy"))


def prepare(data_dir, album, coins):
    con = sqlite3.connect(os.path.join(data_dir, "catalogue.db"))
    newest = con.execute("select max(CreatedAt) from Pic where IsTheme = 1").fetchone()[0]
    con.execute("update Pic set CreatedAt = ? where Name = ?", (newest + 1, album))
    con.commit()
    con.close()
    path = os.path.join(data_dir, "prefs.json")
    with open(path, encoding="utf-8") as f:
        prefs = json.load(f)
    prefs["coins"] = ["i", coins]
    with open(path, "w", encoding="utf-8") as f:
        json.dump(prefs, f, indent=1)
    return []


def bought(tree_path, data_dir, album, coins):
    failures = []
    with open(os.path.join(data_dir, "prefs.json"), encoding="utf-8") as f:
        saved = json.load(f).get("coins", [None, None])[1]
    if saved != coins:
        failures.append(f"the wallet holds {saved} coins, not {coins}")
    con = sqlite3.connect(f"file:{os.path.join(data_dir, 'catalogue.db')}?mode=ro", uri=True)
    row = con.execute("select AccessFlag from Pic where Name = ?", (album,)).fetchone()
    pics = con.execute("select Name, AccessFlag, PeelIndexes, IndexBytes from Pic where Category = ? "
                       "order by CreatedAt desc", ("theme_" + album,)).fetchall()
    con.close()
    if not row or row[0] != 0:
        failures.append(f"the album {album} is not unlocked: {row}")
    if not pics:
        failures.append(f"the album {album} has no pictures")
    locked = [name for name, flag, *_ in pics if flag != 0]
    if locked:
        failures.append(f"still locked: {locked}")
    if pics:
        # Release times may lie ahead of the clock: what play left in the record tells.
        name, _, peel, state = pics[0]
        if not peel or not state:
            failures.append(f"{name} was not saved after play")

    top = load(tree_path)
    page = find(top, "ThemeScene")
    if not active(page):
        failures.append("the album page is not on screen")
    for over in ("GamePage", "HomeScene", "SplashScene"):
        if active(find(top, over)):
            failures.append(f"{over} is on screen over the album page")
    if active(find(page, "BuyPanel")):
        failures.append("the buy panel still shows")
    count = (find(page, "progressText") or {}).get("text", "")
    if count != f"0/{len(pics)}":
        failures.append(f"the album's count reads {count!r}")
    cell = find(find(page, "imageContainer") or {}, "CellImage")
    look = (find(cell, "Image") or {}).get("material", "") if cell else ""
    if not look or look.startswith("grayRound"):
        failures.append(f"the first picture cell draws {look or 'nothing'}, not its saved progress")
    return failures


def main(args):
    if len(args) == 4 and args[0] == "prepare":
        failures = prepare(args[1], args[2], int(args[3]))
    elif len(args) == 5 and args[0] == "bought":
        failures = bought(args[1], args[2], args[3], int(args[4]))
    else:
        print(__doc__)
        return 2
    for f in failures:
        print("  " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
