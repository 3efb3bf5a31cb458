#!/usr/bin/env python3
"""A finished picture for the decoration sheet, and what decorating it left behind.

check_deco.py finish DATA_DIR NAME
    stores NAME finished in the catalogue of a folder that a first start has seeded (a finished
    diamond picture keeps the single state byte 1), so that the next start opens it finished.
check_deco.py check DATA_DIR NAME FRAME BACKGROUND SIDE
    the catalogue holds NAME in the gallery with GalleryFrame FRAME and GalleryBg BACKGROUND, and
    gallery/NAME.png is a SIDE x SIDE PNG showing a picture (many colours, not one flat fill).
Prints each failure; exit status 1 on any.
"""
import os
import sqlite3
import sys
import zlib

from check_share import decode_png


def check(data_dir, name, frame, background, side):
    failures = []
    con = sqlite3.connect(f"file:{os.path.join(data_dir, 'catalogue.db')}?mode=ro", uri=True)
    row = con.execute("select ShowAtGallery, GalleryFrame, GalleryBg from Pic where Name = ?", (name,)).fetchone()
    con.close()
    if not row:
        return [f"no picture {name}"]
    shown, got_frame, got_bg = row
    if not shown:
        failures.append(f"{name} is not in the gallery")
    if (got_frame, got_bg) != (frame, background):
        failures.append(f"{name} stores frame {got_frame} and background {got_bg}, not {frame} and {background}")
    path = os.path.join(data_dir, "gallery", name + ".png")
    if not os.path.exists(path):
        return failures + [f"no gallery snapshot {path}"]
    try:
        w, h, channels, rows = decode_png(path)
    except (ValueError, zlib.error) as e:
        return failures + [f"{path}: {e}"]
    if (w, h) != (side, side):
        failures.append(f"{path} is {w}x{h}, not {side}x{side}")
    colours = {bytes(r[i:i + 3]) for r in rows[::7] for i in range(0, len(r) - 2, channels * 7)}
    if len(colours) < 8:
        failures.append(f"{path} looks blank ({len(colours)} colours)")
    return failures


def finish(data_dir, name):
    con = sqlite3.connect(os.path.join(data_dir, "catalogue.db"))
    with con:
        n = con.execute("update Pic set IsComplete = 1, Progress = 1.0, IndexBytes = x'01', Visible = 1 where Name = ?",
                        (name,)).rowcount
    con.close()
    return [] if n == 1 else [f"no picture {name} to finish"]


def main():
    args = sys.argv[1:]
    if len(args) == 3 and args[0] == "finish":
        failures = finish(args[1], args[2])
    elif len(args) == 6 and args[0] == "check":
        data_dir, name, frame, background, side = args[1:]
        failures = check(data_dir, name, int(frame), int(background), int(side))
    else:
        print(__doc__)
        return 2
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
