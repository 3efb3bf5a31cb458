#!/usr/bin/env python3
"""The timed offers on a prepared folder: the piggy bank bought from the home offer button, and the
newcomer ladder's free step taken.

check_offers.py prepare-bank DATA_DIR
    after a first start in DATA_DIR: installed 8 days ago (the bank's window), the bank last emptied
    on day 8 and holding 3,500 coins; prints the wallet's coins.
check_offers.py bank-shown TREE.json
    the bank dialog is up with x3500, its buy button and the store's price.
check_offers.py bank-bought TREE.json DATA_DIR COINS
    the purchase paid the bank's 3,500 coins once (the wallet holds COINS + 3500), the bank holds 0,
    nothing is owed and the spend counted; no dialog is left open.
check_offers.py prepare-ladder DATA_DIR
    installed an hour ago (the ladder's window), nothing taken; prints the wallet's coins.
check_offers.py ladder-taken TREE.json DATA_DIR COINS
    the ladder's first (free) step was taken through the reward dialog: one step counted, its coins
    paid once, the next step open in the dialog.
Prints each failure; exit status 1 on any.
"""
import json
import os
import sys
import time

from prefs import islands_spent, quiet_missions, read as read_prefs, set_long, value, write as write_prefs
from tree import active, find, load

DAY_MS = 86_400_000
HOUR_MS = 3_600_000
BANK_COINS = 3500
BANK_PRICE = "US$2.99"  # piggybank_1 in the default store catalogue
LADDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "config", "newcomer.json")


def installed(data_dir, ago_ms, **ints):
    prefs = read_prefs(data_dir)
    set_long(prefs, "installTime", int(time.time() * 1000) - ago_ms)
    for key, v in ints.items():
        prefs[key] = ["i", v]
    quiet_missions(prefs)
    islands_spent(prefs)
    write_prefs(data_dir, prefs)
    print(value(prefs, "coins", 0))
    return []


def open_window(top, name):
    return active(find(find(top, name) or {}, "Window"))


def text_of(node, name):
    return (find(node or {}, name) or {}).get("text")


def bank_shown(tree_path):
    top = load(tree_path)
    bank = find(top, "ModalPiggyBank")
    if not open_window(top, "ModalPiggyBank"):
        return ["the bank dialog is not on screen"]
    failures = []
    texts = []

    def walk(n):
        if "text" in n:
            texts.append(n["text"])
        for c in n.get("children", []):
            walk(c)

    walk(bank)
    if f"x{BANK_COINS}" not in texts:
        failures.append(f"the bank does not show x{BANK_COINS}: {texts}")
    buy = find(bank, "Buy")
    if not active(buy):
        failures.append("the bank's buy button is not shown")
    elif BANK_PRICE not in json.dumps(buy):
        failures.append(f"the buy button does not read {BANK_PRICE}")
    return failures


def nothing_open(top):
    return [f"{name} is still open" for name in ("ModalPiggyBank", "ModalObtain", "ModalNewComer")
            if open_window(top, name)]


def bank_bought(tree_path, data_dir, coins):
    failures = []
    prefs = read_prefs(data_dir)
    if value(prefs, "coins") != coins + BANK_COINS:
        failures.append(f"the wallet holds {value(prefs, 'coins')} coins, not {coins + BANK_COINS}")
    if value(prefs, "pigAccCoins") != 0:
        failures.append(f"the bank still holds {value(prefs, 'pigAccCoins')} coins")
    for key in ("obtainPending", "iapOwed"):
        if value(prefs, key) not in (None, "", "[]"):
            failures.append(f"{key} still holds {value(prefs, key)!r}")
    if not value(prefs, "totalSpends", 0) > 0:
        failures.append("the purchase is not in the total spend")
    return failures + nothing_open(load(tree_path))


def ladder_taken(tree_path, data_dir, coins):
    with open(LADDER, encoding="utf-8") as f:
        first = json.load(f)[0]
    failures = []
    if first.get("type") != 0 or first.get("coin", 0) <= 0:
        return [f"the shipped ladder's first row is not a free coin step: {first}"]
    prefs = read_prefs(data_dir)
    if value(prefs, "lastObtainIdx") != 0:
        failures.append(f"lastObtainIdx is {value(prefs, 'lastObtainIdx')}, not 0")
    if value(prefs, "coins") != coins + first["coin"]:
        failures.append(f"the wallet holds {value(prefs, 'coins')} coins, not {coins + first['coin']}")
    if value(prefs, "obtainPending") not in (None, "", "[]"):
        failures.append(f"a reward is still owed: {value(prefs, 'obtainPending')!r}")
    top = load(tree_path)
    if open_window(top, "ModalObtain"):
        failures.append("the reward dialog is still open")
    return failures


def main():
    mode, args = sys.argv[1], sys.argv[2:]
    if mode == "prepare-bank":
        failures = installed(args[0], 8 * DAY_MS + HOUR_MS, piggyLastActiveDays=8, pigAccCoins=BANK_COINS)
    elif mode == "bank-shown":
        failures = bank_shown(args[0])
    elif mode == "bank-bought":
        failures = bank_bought(args[0], args[1], int(args[2]))
    elif mode == "prepare-ladder":
        failures = installed(args[0], HOUR_MS, lastObtainIdx=-1)
    elif mode == "ladder-taken":
        failures = ladder_taken(args[0], args[1], int(args[2]))
    else:
        failures = [f"no mode {mode}"]
    for f in failures:
        print(f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
