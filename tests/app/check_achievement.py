#!/usr/bin/env python3
"""The achievement dialog of a start on a new day.

check_achievement.py prepare DATA_DIR
    after a first start in DATA_DIR: the last counted day becomes yesterday and "runner" one below
    its first level's target. Prints the wallet's coins.
check_achievement.py after TREE.json DATA_DIR COINS
    the level's coins were paid once (the wallet holds COINS + its coins), nothing is left
    unclaimed, the day was counted and stored, and the dialog is gone. Prints each failure; exit
    status 1 on any.
"""
import json
import os
import sys
import time

from prefs import get_long, read as read_prefs, set_long, value, write as write_prefs
from tree import active, find, load

HERE = os.path.dirname(os.path.abspath(__file__))
CONFIG = os.path.join(HERE, "..", "..", "assets", "config", "achievements.json")
DAY_MS = 86400000


def runner_level():
    with open(CONFIG, encoding="utf-8") as f:
        goals = json.load(f)
    runner = next(g for g in goals if g["type"] == "runner")
    return runner["tasks"][0]


def prepare(data_dir):
    prefs = read_prefs(data_dir)
    set_long(prefs, "achieve_last_day", int(time.time() * 1000) - DAY_MS)
    prefs["achieve_runner_count"] = ["i", runner_level()["count"] - 1]
    prefs.pop("achieve_pending_rewards", None)
    write_prefs(data_dir, prefs)
    print(value(prefs, "coins", 300))


def after(tree_path, data_dir, coins):
    failures = []
    level = runner_level()
    prefs = read_prefs(data_dir)
    want = coins + level["coins"]
    if value(prefs, "coins") != want:
        failures.append(f"the wallet holds {value(prefs, 'coins')} coins, not {want}")
    if value(prefs, "achieve_pending_rewards") not in (None, ""):
        failures.append(f"rewards left unclaimed: {value(prefs, 'achieve_pending_rewards')!r}")
    if value(prefs, "achieve_runner_count") != level["count"]:
        failures.append(f"runner counts {value(prefs, 'achieve_runner_count')}, not {level['count']}")
    today = int(time.time() * 1000) // DAY_MS
    if get_long(prefs, "achieve_last_day") // DAY_MS != today:
        failures.append(f"the last counted day {get_long(prefs, 'achieve_last_day')} is not today")
    top = load(tree_path)
    if active(find(find(top, "ModalAchievement") or {}, "Window")):
        failures.append("the achievement dialog is still open")
    return failures


def main(argv):
    if len(argv) == 2 and argv[0] == "prepare":
        prepare(argv[1])
        return 0
    if len(argv) == 4 and argv[0] == "after":
        failures = after(argv[1], argv[2], int(argv[3]))
        for f in failures:
            print(f)
        return 1 if failures else 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
