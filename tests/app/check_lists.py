#!/usr/bin/env python3
"""What the category and works pages show, and what the catalogue holds behind them.

check_lists.py buy DATA_DIR ALBUM
    prepares a seeded folder: the album ALBUM becomes owned and the most recently changed.
check_lists.py category TREE.json DATA_DIR
    the category page is on screen over a hidden home page, its strip holds the pixel
    catalogue's tabs, its grid shows album cards (the third category's), and browsing changed
    no picture of the catalogue.
check_lists.py works TREE.json DATA_DIR PICTURE
    the works page is on screen with its list and no empty note; its first cell shows PICTURE's
    saved progress (not the grey of a picture never started), and PICTURE's record holds gems.
check_lists.py albums TREE.json DATA_DIR ALBUM
    the works page shows the owned albums: its first card is ALBUM's (its size and picture
    count), and ALBUM is owned in the catalogue.
Prints each failure; exit status 1 on any.
"""
import os
import sqlite3
import sys

from tree import find, load


def active(node):
    return bool(node and node.get("activeInHierarchy"))


def db(data_dir, write=False):
    path = os.path.join(data_dir, "catalogue.db")
    return sqlite3.connect(path) if write else sqlite3.connect(f"file:{path}?mode=ro", uri=True)


def cells(node, name):
    """The active objects called name under node, in tree order."""
    out = []
    if node is None:
        return out
    for c in node.get("children", []):
        if c.get("name") == name and active(c):
            out.append(c)
        out.extend(cells(c, name))
    return out


def text_of(node, path):
    for part in path.split("/"):
        node = find(node, part) if node else None
    return (node or {}).get("text", "")


def buy(data_dir, album):
    con = db(data_dir, True)
    latest = con.execute("select max(UpdatedAt) from Pic").fetchone()[0] or 0
    changed = con.execute("update Pic set AccessFlag = 0, UpdatedAt = ? where Name = ? and IsTheme = 1",
                          (latest + 1000, album)).rowcount
    con.commit()
    con.close()
    return [] if changed == 1 else [f"no album {album} to buy"]


def category(tree, data_dir):
    failures = []
    top = load(tree)
    page = find(top, "MoreScene")
    if not active(page):
        return ["the category page is not on screen"]
    if active(find(top, "HomeScene")):
        failures.append("the home rows are still on screen under the category page")
    tabs = [text_of(t, "Text") for t in cells(find(page, "Tabs"), "CellTab")]
    if tabs[:3] != ["Daily", "New albums", "Animals"]:
        failures.append(f"the strip shows {tabs}")
    cards = cells(find(page, "Grid"), "CellImage")
    if not cards:
        failures.append("the grid shows no cells")
    elif not all(find(c, "TitleGroup") and active(find(c, "TitleGroup")) for c in cards):
        failures.append("the third category's grid does not show album cards")
    con = db(data_dir)
    touched = con.execute("select Name from Pic where UpdatedAt > CreatedAt and Name != 'tutorial2'").fetchall()
    con.close()
    if touched:
        failures.append(f"browsing changed {touched}")
    return failures


def works(tree, data_dir, name):
    failures = []
    top = load(tree)
    page = find(top, "MyWorkScene")
    if not active(page):
        return ["the works page is not on screen"]
    if active(find(page, "EmptyIndicator")):
        failures.append("the works page says it is empty")
    first = (cells(find(page, "WorkList"), "CellImage") or [None])[0]
    image = find(first, "Image") if first else None
    look = (image or {}).get("material", "")
    if not image:
        failures.append("the works list shows no picture")
    elif look.startswith("grayRound") or not look:
        failures.append(f"the first work draws {look or 'no material'}, not its progress")
    con = db(data_dir)
    row = con.execute("select Progress, IndexBytes is not null from Pic where Name = ?", (name,)).fetchone()
    first_work = con.execute("select Name from Pic where (IndexBytes is not null or Category = 'custom') "
                             "and IsTetris = 0 order by UpdatedAt desc").fetchone()
    con.close()
    if not row or not row[1] or not row[0] or row[0] <= 0:
        failures.append(f"{name} holds no saved gems: {row}")
    if not first_work or first_work[0] != name:
        failures.append(f"the newest work is {first_work}, not {name}")
    return failures


def albums(tree, data_dir, album):
    failures = []
    top = load(tree)
    page = find(top, "MyWorkScene")
    if not active(page):
        return ["the works page is not on screen"]
    first = (cells(find(page, "WorkList"), "CellImage") or [None])[0]
    if not first or not active(find(first, "TitleGroup")):
        return failures + ["the albums list shows no album card"]
    con = db(data_dir)
    row = con.execute("select Width, Height, TotalCount, AccessFlag from Pic where Name = ?", (album,)).fetchone()
    con.close()
    if not row or row[3] != 0:
        return failures + [f"{album} is not owned: {row}"]
    size = text_of(first, "SizeGroup/Size")
    if size != f"{row[0]}x{row[1]}":
        failures.append(f"the first album card shows size {size!r}, not {album}'s {row[0]}x{row[1]}")
    count = text_of(first, "ProgressGroup/Count")
    if row[2] and not count.endswith(f"/{row[2]}"):
        failures.append(f"the first album card counts {count!r}, not {album}'s {row[2]} pictures")
    return failures


def main():
    kind, args = sys.argv[1], sys.argv[2:]
    run = {"buy": buy, "category": category, "works": works, "albums": albums}.get(kind)
    if not run:
        print(__doc__)
        return 2
    failures = run(*args)
    for f in failures:
        print("  " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
