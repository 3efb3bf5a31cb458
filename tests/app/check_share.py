#!/usr/bin/env python3
"""What sharing a finished picture to the device left in the album.

check_share.py ALBUM_DIR PROBE
    the album holds exactly one image and one video; the image is a PNG that decodes as a square
    showing a picture (many colours, not one flat fill); the video, as PROBE (glint_media_probe)
    reads it, is square H.264 with frames.
Prints each failure; exit status 1 on any.
"""
import json
import os
import struct
import subprocess
import sys
import zlib


def decode_png(path):
    """(width, height, rows of RGBA tuples) for 8-bit RGB or RGBA PNGs without interlace."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError("no header")
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError(f"unsupported PNG kind (depth {depth}, colour {colour}, interlace {interlace})")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def main(album, probe):
    failures = []
    files = sorted(os.listdir(album)) if os.path.isdir(album) else []
    images = [f for f in files if f.endswith(".png")]
    videos = [f for f in files if f.endswith(".mp4")]
    if len(images) != 1 or len(videos) != 1:
        failures.append(f"album {album} holds {files}, not one image and one video")
    for name in images[:1]:
        try:
            width, height, channels, rows = decode_png(os.path.join(album, name))
        except (ValueError, zlib.error) as e:
            failures.append(f"{name} does not decode: {e}")
        else:
            if width != height or width < 256:
                failures.append(f"{name} is {width}x{height}, not a square picture")
            colours = set()
            for row in rows[::4]:
                for x in range(0, width * channels, channels * 4):
                    colours.add(row[x:x + 3])
            if len(colours) < 16:
                failures.append(f"{name} shows {len(colours)} colours: no picture in it")
    for name in videos[:1]:
        run = subprocess.run([probe, os.path.join(album, name)], capture_output=True, text=True)
        if run.returncode != 0:
            failures.append(f"{name} cannot be probed: {run.stderr.strip()}")
            continue
        info = json.loads(run.stdout)
        if info.get("codec") != "h264" or info.get("frames", 0) < 2:
            failures.append(f"{name} is not an H.264 video with frames: {info}")
        if info.get("width") != info.get("height") or not info.get("width"):
            failures.append(f"{name} is not square: {info}")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
