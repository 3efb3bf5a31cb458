"""The level game's scripted run, as the screen tree and the saved data show it.

check_level.py played TREE.json DATA_DIR
    level 1 was played from the list to its share page and the player went back to the list:
    the list is on screen with level 2 open (no lock, the newest-level mark); the record of
    level 1 is saved complete with every colour step and a PNG snapshot; the coins were granted
    once, 50 of them (the wallet is a development override in --dev runs, so the grant is read
    from the analytics log). Prints each failure.
"""
import json
import os
import sqlite3
import sys

import tree

PNG_MAGIC = b"\x89PNG\r\n\x1a\n"
COMPLETION_COINS = 50


def cells(list_page):
    """The list's cells in the dump: (number label, lock badge shown, newest mark on)."""
    out = []
    content = tree.find(list_page, "Content") or {}
    for cell in content.get("children", []):
        if cell.get("name") != "CellLevel" or not tree.active(cell):
            continue
        label = (tree.find(cell, "Text") or {}).get("text", "")
        out.append((label, tree.active(tree.find(cell, "LockBadge")), tree.active(tree.find(cell, "Toggle"))))
    return out


def level_rows(data_dir):
    con = sqlite3.connect(f"file:{os.path.join(data_dir, 'catalogue.db')}?mode=ro", uri=True)
    try:
        return {r[0]: r[1:] for r in con.execute('SELECT "Index", Progress, Complete, SnapshotData FROM Level')}
    finally:
        con.close()


def coin_grants(data_dir):
    """The coin amounts the run credited, in order."""
    out = []
    with open(os.path.join(data_dir, "analytics.jsonl"), encoding="utf-8") as f:
        for line in f:
            e = json.loads(line)
            p = e.get("params", {})
            if e.get("name") == "res_get" and p.get("res_id") == "golds":
                out.append(p.get("amount"))
    return out


def played(tree_path, data_dir):
    failures = []
    root = tree.load(tree_path)
    page = tree.find(root, "LevelScene")
    if not tree.active(page):
        failures.append("the level list is not on screen after leaving the level")
    elif ("2", False, True) not in cells(page):
        failures.append(f"level 2 is not shown open and newest: {cells(page)}")
    if tree.active(tree.find(root, "LevelGameScene")):
        failures.append("the level page is still on screen")
    rows = level_rows(data_dir)
    if 0 not in rows:
        failures.append("no record of level 1")
    else:
        progress, complete, snapshot = rows[0]
        if not complete:
            failures.append("level 1 is not saved complete")
        if progress < 2:
            failures.append(f"level 1 is saved at step {progress}")
        if not snapshot or not bytes(snapshot).startswith(PNG_MAGIC):
            failures.append("level 1 has no PNG snapshot")
    others = [i for i, r in rows.items() if i != 0 and r[1]]
    if others:
        failures.append(f"other levels saved complete: {others}")
    grants = coin_grants(data_dir)
    if grants != [COMPLETION_COINS]:
        failures.append(f"coins granted: {grants}, not {COMPLETION_COINS} once")
    for f in failures:
        print(f)
    return not failures


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "played":
        sys.exit(0 if played(*sys.argv[2:4]) else 1)
    print(__doc__)
    sys.exit(2)


if __name__ == "__main__":
    main()
