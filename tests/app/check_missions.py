#!/usr/bin/env python3
"""The daily missions' run on a folder past the tutorials.

check_missions.py prepare DATA_DIR
    today's missions: finish a picture and use the wand done, watch a video open (the third row),
    the first mission day two days back so today is day 2, and the day's prizes seeded; prints 2.
check_missions.py after TREE.json DATA_DIR DAY
    the video counted the third task: all three done on DAY and its prize pending, the prize
    dialog up with its first gift opened (50 coins) and the others shown; the list closed and the
    home bar in its done state. Prints the wallet's coins.
check_missions.py claimed TREE.json DATA_DIR COINS
    the next start's prize dialog paid the first gift's 50 coins once (COINS + 50), nothing is
    pending or owed, and the dialog is closed.
"""
import os
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tree  # noqa: E402
from prefs import read as read_prefs, value, write as write_prefs  # noqa: E402
from tree import active  # noqa: E402

DAY = 2
DAY_MS = 86400000
REWARDS = "50,0,0;0,1,0;200,0,0"


def split_long(v):
    """Utils.SetLong's two ints: the low 32 bits and the high 32 bits, each signed."""
    def signed(x):
        return x - (1 << 32) if x >= (1 << 31) else x
    return signed(v & 0xFFFFFFFF), signed((v >> 32) & 0xFFFFFFFF)


def prepare(data_dir):
    prefs = read_prefs(data_dir)
    start = int(time.time() * 1000) - DAY * DAY_MS
    low, high = split_long(start)
    prefs["missionStartDay_lowBits"] = ["i", low]
    prefs["missionStartDay_highBits"] = ["i", high]
    # Finish a picture, use the wand, watch a video; the first two done.
    prefs[f"mission_config_{DAY}"] = ["s", "0,1,4,1,1,1"]
    prefs[f"mission_count_{DAY}_0"] = ["i", 1]
    prefs[f"mission_count_{DAY}_1"] = ["i", 1]
    prefs[f"mission_config_reward_{DAY}"] = ["s", REWARDS]
    for key in ("mission_complete_day_idx", "pending_mission_prize", f"mission_count_{DAY}_2"):
        prefs.pop(key, None)
    write_prefs(data_dir, prefs)
    print(DAY)
    return []


def after(tree_path, data_dir, day):
    failures = []
    prefs = read_prefs(data_dir)
    if value(prefs, f"mission_count_{day}_2") != 1:
        failures.append(f"the video task counts {value(prefs, f'mission_count_{day}_2')}, not 1")
    if value(prefs, "mission_complete_day_idx") != day:
        failures.append(f"mission_complete_day_idx is {value(prefs, 'mission_complete_day_idx')}, not {day}")
    if value(prefs, "pending_mission_prize") != day:
        failures.append(f"pending_mission_prize is {value(prefs, 'pending_mission_prize')}, not {day}")
    if value(prefs, "hasClickMission") != 1:
        failures.append("the bar's first tap is not stored")
    t = tree.load(tree_path)
    modal = tree.find(t, "ModalMission")
    if modal is None:
        failures.append("there is no mission list")
    elif active(tree.find(modal, "Window")):
        failures.append("the mission list is still open")
    bar = tree.find(t, "MissionBar")
    if bar is None:
        failures.append("there is no mission bar")
    else:
        if not active(tree.find(bar, "Done")):
            failures.append("the mission bar does not show its done state")
        if active(tree.find(bar, "Action")):
            failures.append("the mission bar still shows its go mark")
        if active(tree.find(bar, "RedDot")):
            failures.append("the mission bar's red dot is still up")
    prize = tree.find(t, "ModalMissionPrize")
    if not active(tree.find(prize or {}, "Window")):
        failures.append("the prize dialog is not up")
    else:
        labels = [label_text(tree.find(prize, f"Gift{i}")) for i in range(3)]
        if labels[0] != "x50":
            failures.append(f"the opened gift reads {labels[0]!r}, not 'x50'")
        if sorted(labels[1:]) != ["x1", "x200"]:
            failures.append(f"the other gifts read {labels[1:]}, not x1 and x200")
        if not active(tree.find(prize, "ClaimAd")):
            failures.append("the claim buttons are not shown")
    if not failures:
        print(value(prefs, "coins", 0))
    return failures


def label_text(gift):
    """The amount shown on a gift: the first text of its label."""
    for name in ("Label", "Amount", "Text"):
        node = tree.find(gift or {}, name)
        if node and node.get("text"):
            return node["text"]
    return None


def claimed(tree_path, data_dir, coins):
    failures = []
    prefs = read_prefs(data_dir)
    if value(prefs, "coins") != coins + 50:
        failures.append(f"the wallet holds {value(prefs, 'coins')} coins, not {coins + 50}")
    if value(prefs, "pending_mission_prize", -1) != -1:
        failures.append(f"a prize is still pending: {value(prefs, 'pending_mission_prize')}")
    if value(prefs, "mission_prize_owed") not in (None, ""):
        failures.append(f"a prize is still owed: {value(prefs, 'mission_prize_owed')}")
    prize = tree.find(tree.load(tree_path), "ModalMissionPrize")
    if active(tree.find(prize or {}, "Window")):
        failures.append("the prize dialog is still open")
    return failures


def main():
    mode = sys.argv[1] if len(sys.argv) > 1 else ""
    if mode == "prepare" and len(sys.argv) == 3:
        failures = prepare(sys.argv[2])
    elif mode == "after" and len(sys.argv) == 5:
        failures = after(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    elif mode == "claimed" and len(sys.argv) == 5:
        failures = claimed(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    else:
        print(__doc__)
        return 2
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
