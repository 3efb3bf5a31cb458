#!/usr/bin/env python3
"""What a run that opened a picture left behind: the object tree dumped at its last frame.

check_game.py TREE.json
Passes when the game page is on screen over the board world, the splash, the home page and the import page
are closed, and the page shows its overview (the peel hint, no palette until an area opens)
rather than the done display. Prints each
failure; exit status 1 on any.
"""
import sys

from tree import find, load




def active(top, name):
    node = find(top, name)
    return bool(node and node.get("activeInHierarchy"))


def main():
    top = load(sys.argv[1])
    failures = []
    if not active(top, "GamePage"):
        failures.append("the game page is not on screen")
    for closed in ("SplashScene", "HomeScene", "ImportScene"):
        if active(top, closed):
            failures.append(f"{closed} is still open over the game page")
    if not active(top, "peelSheetCanvas"):
        failures.append("the peel hint is not on screen")
    if active(top, "colorsPanel"):
        failures.append("the palette panel shows before an area is open")
    if active(top, "doneTitle"):
        failures.append("the done display shows for a picture just opened")
    if not find(top, "Game"):
        failures.append("there is no board world")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
