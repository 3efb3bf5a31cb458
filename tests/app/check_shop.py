#!/usr/bin/env python3
"""The shop walk on a folder past the tutorials, before a picture is opened.

check_shop.py prepare DATA_DIR COINS
    sets the wallet to COINS coins; prints the props held before.
check_shop.py after TREE.json DATA_DIR COINS PROPS
    the coin cell's video paid 100 coins, 7 props cost 2500 coins, the first diamond style 50 and
    is owned; the video bonus grew to 10; the shop is closed and no exit offer is up (one that
    came up would still be open, since nothing in the run closes it).
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tree  # noqa: E402
from prefs import quiet_missions, read as read_prefs, value, write as write_prefs  # noqa: E402
from tree import active  # noqa: E402

VIDEO_COINS = 100
PROPS_BOUGHT, PROPS_PRICE = 7, 2500
STYLE_KEY, STYLE_PRICE = "diamond2", 50  # the first style as the profile stores it


def prepare(data_dir, coins):
    prefs = read_prefs(data_dir)
    prefs["coins"] = ["i", coins]
    quiet_missions(prefs)
    write_prefs(data_dir, prefs)
    print(value(prefs, "props", 1))
    return []


def after(tree_path, data_dir, coins, props):
    failures = []
    prefs = read_prefs(data_dir)
    want = coins + VIDEO_COINS - PROPS_PRICE - STYLE_PRICE
    if value(prefs, "coins") != want:
        failures.append(f"the wallet holds {value(prefs, 'coins')} coins, not {want}")
    if value(prefs, "props") != props + PROPS_BOUGHT:
        failures.append(f"{value(prefs, 'props')} props, not {props + PROPS_BOUGHT}")
    if value(prefs, STYLE_KEY) != 1:
        failures.append("the first diamond style is not owned")
    if value(prefs, "watchAdExtraRewardCount") != 10:
        failures.append(f"the video bonus is {value(prefs, 'watchAdExtraRewardCount')}, not 10")
    if value(prefs, "obtainPending") not in (None, "", "[]"):
        failures.append(f"a reward is still owed: {value(prefs, 'obtainPending')}")
    t = tree.load(tree_path)
    shop = tree.find(t, "ShopScene")
    if shop is None:
        failures.append("there is no shop page")
    elif active(shop):
        failures.append("the shop is still open")
    offer = tree.find(t, "ModalWatchAd")
    if offer is None:
        failures.append("there is no exit offer dialog")
    elif active(tree.find(offer, "Window")):
        failures.append("the exit offer came up after a watched video")
    return failures


def main():
    mode = sys.argv[1] if len(sys.argv) > 1 else ""
    if mode == "prepare" and len(sys.argv) == 4:
        failures = prepare(sys.argv[2], int(sys.argv[3]))
    elif mode == "after" and len(sys.argv) == 6:
        failures = after(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]))
    else:
        print(__doc__)
        return 2
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
