#!/usr/bin/env python3
"""The coin dialogs on a prepared folder: the daily sign-in, a locked picture opened by a video and
an album refused for lack of coins.

check_coins.py prepare DATA_DIR ALBUM PICTURE COINS
    after a first start in DATA_DIR: ALBUM becomes the first card of its row, PICTURE (a daily
    picture) is locked behind the unlock dialog, and the wallet holds COINS.
check_coins.py after TREE.json DATA_DIR ALBUM PICTURE COINS
    the sign-in's 50 coins were paid once (the wallet holds COINS + 50, one day signed, nothing
    owed), PICTURE is free, ALBUM stays locked, the refusal was counted once and
    the lack-of-coins pack offer is on screen with its price, remembered as offered. Prints each
    failure; exit status 1 on any.
"""
import os
import sqlite3
import sys

from prefs import quiet_missions, read as read_prefs, value, write as write_prefs
from tree import active, find, load

SIGN_IN_COINS = 50
PACK = "coin_pack_small"
STORE_PRICE = "US$0.99"  # the default store catalogue's


def prepare(data_dir, album, picture, coins):
    con = sqlite3.connect(os.path.join(data_dir, "catalogue.db"))
    newest = con.execute("select max(CreatedAt) from Pic where IsTheme = 1").fetchone()[0]
    con.execute("update Pic set CreatedAt = ? where Name = ?", (newest + 1, album))
    # Neither free, nor a video picture, nor in an album: its cell opens the unlock dialog.
    con.execute("update Pic set AccessFlag = 3 where Name = ?", (picture,))
    con.commit()
    con.close()
    prefs = read_prefs(data_dir)
    prefs["coins"] = ["i", coins]
    quiet_missions(prefs)
    write_prefs(data_dir, prefs)
    return []


def after(tree_path, data_dir, album, picture, coins):
    failures = []
    prefs = read_prefs(data_dir)
    want = coins + SIGN_IN_COINS
    if value(prefs, "coins") != want:
        failures.append(f"the wallet holds {value(prefs, 'coins')} coins, not {want}")
    if value(prefs, "signDays") != 1:
        failures.append(f"{value(prefs, 'signDays')} days signed, not 1")
    owed = value(prefs, "obtainPending")
    if owed not in (None, "", "[]"):
        failures.append(f"a reward is still owed: {owed}")
    if value(prefs, "lackOfCoinByThemeCount") != 1:
        failures.append(f"lackOfCoinByThemeCount is {value(prefs, 'lackOfCoinByThemeCount')}, not 1")
    if value(prefs, "hasShownPackSkus") != "," + PACK:
        failures.append(f"{PACK} is not remembered as offered: {value(prefs, 'hasShownPackSkus')}")

    con = sqlite3.connect(f"file:{os.path.join(data_dir, 'catalogue.db')}?mode=ro", uri=True)
    pic = con.execute("select AccessFlag, CreatedAt, UpdatedAt from Pic where Name = ?", (picture,)).fetchone()
    theme = con.execute("select AccessFlag from Pic where Name = ?", (album,)).fetchone()
    con.close()
    if not pic or pic[0] != 0:
        failures.append(f"{picture} is not unlocked: {pic}")
    if not theme or theme[0] == 0:
        failures.append(f"the album {album} was unlocked without coins")

    top = load(tree_path)
    dialog = find(top, "ModalPack") or {}
    if not active(find(dialog, "Window")):
        failures.append("the pack offer is not on screen")
    else:
        count = (find(find(dialog, "Hero") or {}, "Count") or {}).get("text")
        if count != "x1200":
            failures.append(f"the pack offer shows {count!r}, not the small coin pack's x1200")
        price = (find(find(dialog, "Buy") or {}, "Label") or {}).get("text", "")
        if price != STORE_PRICE:
            failures.append(f"the pack offer's button reads {price!r}, not the store's {STORE_PRICE}")
    for name in ("ModalSign", "ModalUnlock", "ModalConfirmBuy", "ModalObtain"):
        if active(find(find(top, name) or {}, "Window")):
            failures.append(f"{name} is still open")
    return failures


def main():
    mode = sys.argv[1]
    if mode == "prepare":
        failures = prepare(sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5]))
    else:
        failures = after(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5], int(sys.argv[6]))
    for f in failures:
        print(f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
