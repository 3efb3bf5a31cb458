#!/usr/bin/env python3
"""The island builder's run on a folder past the tutorials.

check_island.py prepare DATA_DIR
    the first island (display position 0) built, nothing invested in the second, 3,000 island
    diamonds in the wallet, and missions that the run does not finish by the way.
check_island.py built TREE.json DATA_DIR
    the launch opened the builder on the second island (configuration 4 of the build order) and
    the hold built its first part: the invested count covers that part's cost, wallet and invested
    count still add up to 3,000, and the view is still up.
check_island.py shared TREE.json DATA_DIR
    the gallery stepped back to the first island (built, shown whole) and its share wrote one PNG
    (the share folder of the data folder): as wide as the island square and a third taller, showing
    the island (many colours) without the build controls' header.
Prints each failure; exit status 1 on any.
"""
import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tree  # noqa: E402
from check_share import decode_png  # noqa: E402
from prefs import quiet_missions, read as read_prefs, value, write as write_prefs  # noqa: E402
from tree import active  # noqa: E402

WALLET = 3000
# The default build order's first two configuration indices.
FIRST, SECOND = 8, 4
HERE = os.path.dirname(os.path.abspath(__file__))


def costs(config_idx):
    with open(os.path.join(HERE, "..", "..", "assets", "config", "islands.json"), encoding="utf-8") as f:
        return json.load(f)[config_idx]["diamonds"]


def prepare(data_dir):
    prefs = read_prefs(data_dir)
    prefs["currentIslandIdx"] = ["i", 1]
    prefs["currentIslandDiamondAccCount"] = ["i", 0]
    prefs["diamonds"] = ["i", WALLET]
    quiet_missions(prefs)
    write_prefs(data_dir, prefs)
    return []


def island_shown(t, config_idx):
    container = tree.find(t, "IslandContainer")
    return active(container) and active(tree.find(container, f"Island{config_idx}"))


def progress(data_dir):
    prefs = read_prefs(data_dir)
    return (value(prefs, "currentIslandIdx", 0), value(prefs, "currentIslandDiamondAccCount", 0),
            value(prefs, "diamonds", 0))


def built(tree_path, data_dir):
    errors = []
    t = tree.load(tree_path)
    if not island_shown(t, SECOND):
        errors.append(f"the builder does not show island {SECOND}")
    idx, invested, wallet = progress(data_dir)
    if idx != 1:
        errors.append(f"currentIslandIdx is {idx}, not 1")
    first = costs(SECOND)[0]
    if invested < first:
        errors.append(f"{invested} invested does not pay the first part ({first})")
    if invested + wallet != WALLET:
        errors.append(f"wallet {wallet} + invested {invested} is not {WALLET}")
    return errors


def shared(tree_path, data_dir):
    errors = []
    t = tree.load(tree_path)
    if not island_shown(t, FIRST):
        errors.append(f"the gallery does not show island {FIRST}")
    model = tree.find(tree.find(t, f"Island{FIRST}") or {}, "Model")
    if not model or not all(active(c) for c in model.get("children", [])):
        errors.append("the first island's parts are not all shown")
    share_dir = os.path.join(data_dir, "share")
    pngs = sorted(f for f in os.listdir(share_dir) if f.lower().endswith(".png")) if os.path.isdir(share_dir) else []
    if len(pngs) != 1:
        errors.append(f"the share folder holds {len(pngs)} PNGs, not 1")
    else:
        width, height, channels, rows = decode_png(os.path.join(share_dir, pngs[0]))

        def pixels(ys, xs):
            return [tuple(rows[y][x * channels:x * channels + 3]) for y in ys for x in xs]
        if not (300 <= width <= 540 and height == round(width * 4 / 3)):
            errors.append(f"the snapshot is {width} x {height}, not a square's width and a third taller")
        colours = set(pixels(range(0, height, 16), range(0, width, 16)))
        if len(colours) < 40:
            errors.append(f"the snapshot has {len(colours)} colours: no island in it")
        # The build view's header card (white) would cover the top band of the square.
        top = pixels(range(40, min(140, height), 4), range(width // 9, width * 8 // 9, 4))
        white = sum(1 for r, g, b in top if min(r, g, b) > 235)
        if white > len(top) // 3:
            errors.append("the snapshot shows the build controls' header over the island")
    return errors


def main(argv):
    if len(argv) >= 2 and argv[0] == "prepare":
        errors = prepare(argv[1])
    elif len(argv) >= 3 and argv[0] == "built":
        errors = built(argv[1], argv[2])
    elif len(argv) >= 3 and argv[0] == "shared":
        errors = shared(argv[1], argv[2])
    else:
        print(__doc__)
        return 2
    for e in errors:
        print(e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
