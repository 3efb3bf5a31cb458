#!/usr/bin/env python3
"""After the survey was answered and its reward claimed.

check_survey.py answered TREE.json DATA_DIR ANSWERS OTHERS
    the survey is stored complete, the wallet holds the starting coins plus the 500 of the
    reward with nothing left owed, analytics recorded the survey's start, one submission whose
    answers are ANSWERS and free texts OTHERS (JSON objects), and the 500 coins granted for it;
    the home page is back with no survey or reward window over it, its coin count showing the
    wallet, and its offer button no longer offering the survey.
check_survey.py kept DATA_DIR
    after a run killed with the reward dialog open and a start after it: the survey is stored
    complete, the 500 coins are in the wallet once and nothing is left owed.
Prints each failure; exit 1 on any.
"""
import json
import os
import sys

from tree import find, load

STARTING_COINS = 300
REWARD = 500


def active(node):
    return bool(node and node.get("activeInHierarchy"))


def read_prefs(data_dir):
    with open(os.path.join(data_dir, "prefs.json"), encoding="utf-8") as f:
        return json.load(f)


def other_coins(data_dir):
    """Coins granted before and beside the survey (the tutorial picture's reward)."""
    total = 0
    with open(os.path.join(data_dir, "analytics.jsonl"), encoding="utf-8") as f:
        for line in f:
            e = json.loads(line)
            p = e.get("params", {})
            if e.get("name") == "res_get" and p.get("res_id") == "golds" and p.get("res_evt_key") != "survey":
                total += p.get("amount", 0)
    return total


def stored(prefs, data_dir):
    """The survey's marks and the wallet in the saved preferences."""
    failures = []
    if prefs.get("isSurveyComplete", ["i", 0])[1] != 1:
        failures.append("the survey is not stored complete")
    coins = prefs.get("coins", ["i", STARTING_COINS])[1]
    before = STARTING_COINS + other_coins(data_dir)
    if coins != before + REWARD:
        failures.append(f"the wallet holds {coins} coins, not {before} + {REWARD}")
    pending = prefs.get("obtainPending", ["s", ""])[1]
    if pending not in ("", "[]") and json.loads(pending).get("grants"):
        failures.append(f"a reward is still owed: {pending}")
    return failures


def answered(tree_path, data_dir, answers, others):
    prefs = read_prefs(data_dir)
    failures = stored(prefs, data_dir)
    coins = prefs.get("coins", ["i", STARTING_COINS])[1]
    starts, submits, grants = 0, [], []
    with open(os.path.join(data_dir, "analytics.jsonl"), encoding="utf-8") as f:
        for line in f:
            e = json.loads(line)
            p = e.get("params", {})
            if e.get("name") == "survey" and p.get("target_key") == "click_survey":
                starts += 1
            elif e.get("name") == "survey" and p.get("target_key") == "submit_survey":
                submits.append((json.loads(p.get("target_id", "null")), json.loads(p.get("other", "null"))))
            elif e.get("name") == "res_get" and p.get("res_evt_key") == "survey":
                grants.append((p.get("res_id"), p.get("amount")))
    if starts != 1:
        failures.append(f"the survey was started {starts} times, not once")
    if submits != [(json.loads(answers), json.loads(others))]:
        failures.append(f"submitted {submits}, wanted {answers} and {others}")
    if grants != [("golds", REWARD)]:
        failures.append(f"granted {grants} for the survey, wanted {REWARD} coins once")

    top = load(tree_path)
    if not active(find(top, "HomeScene")):
        failures.append("the home page is not on screen")
    for dialog in ("ModalSurvey", "ModalSurveySheet", "ModalSurveyQuit", "ModalObtain"):
        if active(find(find(top, dialog) or {}, "Window")):
            failures.append(f"{dialog} is still open")
    bar = find(find(top, "HomeScene") or {}, "TopBar") or {}
    count = find(find(bar, "Coins") or {}, "Count")
    if (count or {}).get("text") != str(coins):
        failures.append(f"the home page shows {(count or {}).get('text')} coins, the wallet {coins}")
    if active(find(top, "NewbieButton")) and prefs.get("lastNewbieButton", ["i", -1])[1] == 1:
        failures.append("the offer button still offers the survey")
    return failures


def main():
    if sys.argv[1] == "kept":
        failures = stored(read_prefs(sys.argv[2]), sys.argv[2])
    else:
        failures = answered(*sys.argv[2:6])
    for f in failures:
        print("  " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
