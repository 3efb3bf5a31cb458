#!/usr/bin/env python3
"""The floating video offer on the game page.

check_popup.py TREE.json
    the game page is up with the floating offer showing the first reward of its rotation (150
    coins), the countdown ring begun, and no dialog over it. Prints each failure; exit status 1
    on any.
"""
import sys

from tree import active, find, load


def main(tree_path):
    failures = []
    top = load(tree_path)
    page = find(top, "GamePage")
    if not active(page):
        failures.append("the game page is not up")
    popup = find(page or {}, "rewardedPopup")
    if not active(popup):
        failures.append("the floating offer is not showing")
    else:
        amount = (find(find(popup, "Amount") or {}, "Text") or {}).get("text")
        if amount != "x150":
            failures.append(f"the offer reads {amount!r}, not 'x150'")
        for part in ("Ring", "Face", "Icon", "Video"):
            if not active(find(popup, part)):
                failures.append(f"the offer's {part} is not shown")
    for name in ("ModalObtain", "ModalSign", "ModalSurvey", "ModalSpecialPack"):
        if active(find(find(top, name) or {}, "Window")):
            failures.append(f"{name} is open over the game page")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
