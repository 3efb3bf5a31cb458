"""The draw-puzzle first run: the screenshot against the golden tools-tutorial board, and what the
run saved.

check_drawpuzzle.py board SCREENSHOT GOLDEN   the same picture within a small tolerance
check_drawpuzzle.py saved DATA_DIR            still the new style, the tutorial not marked done
"""
import os
import sqlite3
import sys
import zlib

from check_share import decode_png
import prefs

# A channel this far off makes a pixel differ; rendering on another GL driver moves edges and
# blends by a few steps, a missing number or path moves whole cells.
CHANNEL_TOLERANCE = 40
# Share of pixels allowed to differ: a 5-cell number row is more than this at 540 x 960.
MAX_DIFFERING = 0.004


def board(shot, golden):
    try:
        w, h, ch, rows = decode_png(shot)
        gw, gh, gch, grows = decode_png(golden)
    except (OSError, ValueError, zlib.error) as e:
        print(f"cannot read the images: {e}")
        return False
    if (w, h) != (gw, gh):
        print(f"screenshot is {w}x{h}, golden {gw}x{gh}")
        return False
    differing, box = 0, None
    for y in range(h):
        a, b = rows[y], grows[y]
        for x in range(w):
            i, j = x * ch, x * gch
            if any(abs(a[i + k] - b[j + k]) > CHANNEL_TOLERANCE for k in range(3)):
                differing += 1
                box = (x, y, x, y) if box is None else (min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y))
    share = differing / (w * h)
    if share > MAX_DIFFERING:
        print(f"{differing} pixels ({share:.2%}) differ from the golden, within {box} (x0, y0, x1, y1 from the top)")
        return False
    return True


def saved(data_dir):
    p = prefs.read(data_dir)
    problems = []
    if prefs.value(p, "newStyle") != 2:
        problems.append(f"newStyle is {prefs.value(p, 'newStyle')}")
    # The tools tutorial ends by finishing its picture; the board only opened.
    db = os.path.join(data_dir, "catalogue.db")
    if os.path.exists(db):
        con = sqlite3.connect(db)
        try:
            tables = [r[0] for r in con.execute("select name from sqlite_master where type='table'")]
            for t in tables:
                cols = [r[1] for r in con.execute(f"pragma table_info('{t}')")]
                if "Name" in cols and "IsFinished" in cols:
                    done = con.execute(f"select count(*) from '{t}' where Name = 'test_puzzle_6' and IsFinished").fetchone()
                    if done[0]:
                        problems.append("the tools tutorial's picture is marked finished")
        finally:
            con.close()
    for p_ in problems:
        print(p_)
    return not problems


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "board":
        sys.exit(0 if board(sys.argv[2], sys.argv[3]) else 1)
    if len(sys.argv) == 3 and sys.argv[1] == "saved":
        sys.exit(0 if saved(sys.argv[2]) else 1)
    print(__doc__)
    sys.exit(2)
