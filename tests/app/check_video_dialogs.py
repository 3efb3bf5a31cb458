#!/usr/bin/env python3
"""Folders and results of the sign-in and unlock runs.

check_video_dialogs.py coins DATA_DIR
    prints the wallet's coins.
check_video_dialogs.py signed DATA_DIR COINS
    the wallet holds COINS, one day is signed and no reward is left owed.
check_video_dialogs.py lock DATA_DIR
    locks every free picture that is not an album's for coins; prints their names, one a line.
check_video_dialogs.py unlocked DATA_DIR NAMES_FILE
    exactly one of the pictures named in NAMES_FILE is free again.
Prints each failure; exit status 1 on any.
"""
import json
import os
import sqlite3
import sys

def prefs(data_dir):
    with open(os.path.join(data_dir, "prefs.json"), encoding="utf-8") as f:
        return json.load(f)


def value(p, key):
    return p.get(key, [None, None])[1]


def main():
    verb, data_dir = sys.argv[1:3]
    failures = []
    if verb == "coins":
        print(value(prefs(data_dir), "coins"))
        return 0
    if verb == "signed":
        p = prefs(data_dir)
        want = int(sys.argv[3])
        if value(p, "coins") != want:
            failures.append(f"the wallet holds {value(p, 'coins')} coins, not {want}")
        if value(p, "signDays") != 1:
            failures.append(f"signDays is {value(p, 'signDays')}, not 1")
        owed = value(p, "obtainPending")
        if owed not in (None, "", "[]"):
            failures.append(f"a reward is still owed: {owed}")
    con = sqlite3.connect(os.path.join(data_dir, "catalogue.db"))
    if verb == "lock":
        names = [r[0] for r in con.execute("select Name from Pic where AccessFlag = 0 and IsTheme = 0 "
                                            "and Category not like 'theme%'")]
        con.executemany("update Pic set AccessFlag = 3 where Name = ?", [(n,) for n in names])
        con.commit()
        for n in names:
            print(n)
        if not names:
            failures.append("no picture to lock")
    if verb == "unlocked":
        with open(sys.argv[3], encoding="utf-8") as f:
            names = [line.strip() for line in f if line.strip()]
        free = [n for n in names if con.execute("select AccessFlag from Pic where Name = ?", (n,)).fetchone() == (0,)]
        if len(free) != 1:
            failures.append(f"{len(free)} of the locked pictures are free: {free}")
    con.close()
    for f in failures:
        print("  " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
