#!/usr/bin/env python3
"""The game screen's seven sounds, the draw puzzle's six, the block puzzle's fourteen and the level
game's three clicks, made from plain tones: soft, short and small.

    python3 tools/make_sounds.py            # writes assets/sounds/*.wav and the modes' folders
                                            # (drawpuzzle/, blockpuzzle/, level/)
    python3 tools/make_sounds.py --blockpuzzle-only   # only assets/sounds/blockpuzzle/*.wav

Everything is synthesised here (no recordings), so the files carry no third-party rights.
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")


def note(n):
    """Frequency of a MIDI note number."""
    return 440.0 * 2 ** ((n - 69) / 12.0)


def env(t, length, attack=0.005, release=None):
    """A soft attack and an exponential fade to silence at the end."""
    release = release if release is not None else length
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = math.exp(-4.0 * t / release)
    tail = min(1.0, (length - t) / 0.01) if length - t < 0.01 else 1.0
    return a * r * max(0.0, tail)


def tone(freq, length, volume=0.5, harmonics=((1, 1.0),), attack=0.005, release=None, glide=0.0):
    out = []
    phase = 0.0
    for i in range(int(length * RATE)):
        t = i / RATE
        f = freq * (1.0 + glide * t / length)
        phase += 2 * math.pi * f / RATE
        s = sum(a * math.sin(phase * h) for h, a in harmonics)
        out.append(volume * env(t, length, attack, release) * s)
    return out


def mix(*tracks, offsets=None):
    offsets = offsets or [0.0] * len(tracks)
    n = max(int(o * RATE) + len(t) for t, o in zip(tracks, offsets))
    out = [0.0] * n
    for t, o in zip(tracks, offsets):
        start = int(o * RATE)
        for i, s in enumerate(t):
            out[start + i] += s
    return out


def write(name, samples, rate=RATE, folder=None):
    peak = max(1e-6, max(abs(s) for s in samples))
    gain = min(1.0, 0.85 / peak)
    path = os.path.join(folder or OUT, name)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s * gain)) * 32767)) for s in samples))
    print(f"{path}: {os.path.getsize(path)} bytes")


BELL = ((1, 1.0), (2, 0.35), (3, 0.12), (4.2, 0.06))


def paint_down():
    # A soft glassy tick when a gem lands.
    return mix(tone(note(88), 0.07, 0.6, BELL, 0.002, 0.03), tone(note(76), 0.05, 0.3, ((1, 1.0),), 0.002, 0.02))


def wrong():
    # Two low dull notes going down: noticeable, never harsh.
    a = tone(note(52), 0.12, 0.5, ((1, 1.0), (3, 0.2)), 0.004, 0.1)
    b = tone(note(48), 0.16, 0.5, ((1, 1.0), (3, 0.2)), 0.004, 0.12)
    return mix(a, b, offsets=[0.0, 0.1])


def success():
    # A short rising arpeggio: an area or a colour is done.
    notes = [72, 76, 79, 84]
    return mix(*[tone(note(n), 0.3, 0.4, BELL, 0.003, 0.18) for n in notes], offsets=[i * 0.06 for i in range(4)])


def complete():
    # The finished picture: a bright arpeggio that rings out over a chord.
    run = [72, 76, 79, 84, 88, 91]
    parts = [tone(note(n), 0.7, 0.35, BELL, 0.003, 0.45) for n in run]
    chord = [tone(note(n), 1.3, 0.18, BELL, 0.02, 0.9) for n in (60, 64, 67, 72)]
    return mix(*(parts + chord), offsets=[i * 0.08 for i in range(len(run))] + [0.45] * 4)


def eraser():
    # A soft brush of filtered noise.
    rnd = random.Random(7)
    length = 0.18
    out, low = [], 0.0
    for i in range(int(length * RATE)):
        t = i / RATE
        low += 0.18 * (rnd.uniform(-1, 1) - low)
        shape = math.sin(math.pi * t / length)
        out.append(0.6 * low * shape)
    return out


def use_prop():
    # A sparkling upward sweep: the wand fills an area.
    sweep = tone(note(76), 0.35, 0.35, BELL, 0.01, 0.3, glide=1.0)
    twinkles = [tone(note(n), 0.2, 0.25, BELL, 0.002, 0.1) for n in (91, 96, 100)]
    return mix(sweep, *twinkles, offsets=[0.0, 0.12, 0.2, 0.28])


def music_loop():
    # Eight bars of a calm pentatonic tune over a soft pad, made to loop without a seam.
    rate = 16000
    bpm = 84
    beat = 60.0 / bpm
    melody = [72, 74, 76, 79, 76, 74, 72, 69, 67, 69, 72, 74, 76, 74, 72, None,
              76, 79, 81, 79, 76, 74, 76, 72, 74, 72, 69, 67, 69, 72, 72, None]
    chords = [(60, 64, 67), (57, 60, 64), (53, 57, 60), (55, 59, 62)] * 2
    length = len(melody) * beat / 2
    n = int(length * rate)
    out = [0.0] * n

    def add(freq, start, dur, vol, harm, attack, release):
        s0 = int(start * rate)
        phase = 0.0
        for i in range(int(dur * rate)):
            if s0 + i >= n:
                break
            t = i / rate
            phase += 2 * math.pi * freq / rate
            e = min(1.0, t / attack) * math.exp(-t / release) * min(1.0, (dur - t) / 0.05)
            out[s0 + i] += vol * e * sum(a * math.sin(phase * h) for h, a in harm)

    for i, m in enumerate(melody):
        if m is not None:
            add(note(m), i * beat / 2, beat * 0.9, 0.22, BELL, 0.01, 0.5)
    for i, ch in enumerate(chords):
        for c in ch:
            add(note(c), i * 2 * beat, 2 * beat, 0.07, ((1, 1.0), (2, 0.2)), 0.3, 3.0)
    return out, rate


# ---------------------------------------------------------------- draw puzzle

DRAW_PUZZLE_OUT = os.path.join(OUT, "drawpuzzle")


def dp_area_complete():
    # An area fills with diamonds: a quick bright run up a major triad with a shimmer on top.
    notes = [76, 79, 83, 88]
    run = [tone(note(n), 0.28, 0.38, BELL, 0.002, 0.16) for n in notes]
    shimmer = tone(note(100), 0.25, 0.12, BELL, 0.002, 0.12)
    return mix(*run, shimmer, offsets=[i * 0.05 for i in range(len(notes))] + [0.2])


def dp_game_complete():
    # The picture is done: a longer fanfare, three rising chords ringing out.
    chords = [(67, 71, 74), (69, 72, 76), (72, 76, 79, 84)]
    parts, offsets = [], []
    for k, chord in enumerate(chords):
        length = 0.35 if k < 2 else 1.2
        for n in chord:
            parts.append(tone(note(n), length, 0.2, BELL, 0.004, length * 0.7))
            offsets.append(k * 0.16)
    sparkle = [tone(note(n), 0.25, 0.12, BELL, 0.002, 0.12) for n in (96, 100, 103)]
    return mix(*parts, *sparkle, offsets=offsets + [0.4, 0.48, 0.56])


def dp_color_start():
    # A finger lands on a number: a soft low pluck.
    return mix(tone(note(67), 0.09, 0.5, BELL, 0.002, 0.05), tone(note(79), 0.06, 0.18, ((1, 1.0),), 0.002, 0.03))


def dp_color_end():
    # A path is joined: two notes up, a little click of success.
    a = tone(note(79), 0.1, 0.42, BELL, 0.002, 0.06)
    b = tone(note(86), 0.16, 0.42, BELL, 0.002, 0.1)
    return mix(a, b, offsets=[0.0, 0.06])


def dp_eraser():
    # A path is wiped: a short breath of noise falling in pitch.
    rnd = random.Random(11)
    length = 0.22
    out, low, cut = [], 0.0, 0.35
    for i in range(int(length * RATE)):
        t = i / RATE
        cut = 0.35 - 0.27 * t / length
        low += cut * (rnd.uniform(-1, 1) - low)
        shape = math.sin(math.pi * t / length) ** 1.5
        out.append(0.6 * low * shape)
    return out


def dp_tool():
    # A tool is picked: a light upward chirp.
    return mix(tone(note(81), 0.14, 0.35, BELL, 0.003, 0.1, glide=0.35), tone(note(93), 0.1, 0.15, BELL, 0.002, 0.06),
               offsets=[0.0, 0.05])


def draw_puzzle():
    os.makedirs(DRAW_PUZZLE_OUT, exist_ok=True)
    for name, make in (("areaComplete", dp_area_complete), ("gameComplete", dp_game_complete),
                       ("colorStart", dp_color_start), ("colorEnd", dp_color_end), ("eraser", dp_eraser),
                       ("tool", dp_tool)):
        write(name + ".wav", make(), folder=DRAW_PUZZLE_OUT)


BLOCK_PUZZLE_OUT = os.path.join(OUT, "blockpuzzle")
# A major pentatonic run: every combo step one note higher.
COMBO_NOTES = (72, 74, 76, 79, 81)


def bp_drag_start():
    # A piece is lifted: a soft rising pop.
    return tone(note(76), 0.09, 0.4, BELL, 0.002, 0.05, glide=0.25)


def bp_drag_end():
    # A piece lands: a low wooden knock.
    return mix(tone(note(60), 0.08, 0.55, ((1, 1.0), (2.7, 0.2)), 0.001, 0.03),
               tone(note(84), 0.04, 0.2, BELL, 0.001, 0.015))


def bp_game_start():
    # A run opens: three notes up.
    return mix(*(tone(note(n), 0.18, 0.35, BELL, 0.003, 0.12) for n in (67, 72, 76)), offsets=[0.0, 0.08, 0.16])


def bp_success():
    # The picture is revealed: a bright arpeggio ending on a held chord.
    run = [tone(note(n), 0.16, 0.3, BELL, 0.003, 0.12) for n in (72, 76, 79, 84)]
    chord = [tone(note(n), 0.7, 0.22, BELL, 0.005, 0.5) for n in (72, 76, 79, 84)]
    return mix(*run, *chord, offsets=[0.0, 0.09, 0.18, 0.27, 0.36, 0.36, 0.36, 0.36])


def bp_diamond_disappear():
    # Cleared blocks fly off: a quick glittering shimmer.
    rnd = random.Random(23)
    sparks = [tone(note(rnd.choice((88, 91, 93, 96))), 0.08, 0.25, BELL, 0.001, 0.04) for _ in range(6)]
    return mix(*sparks, offsets=[i * 0.035 for i in range(6)])


def bp_combo(step):
    # One more clear in a chain: a chime a step higher each time, with its fifth.
    n = COMBO_NOTES[step]
    return mix(tone(note(n), 0.22, 0.4, BELL, 0.002, 0.15), tone(note(n + 7), 0.18, 0.22, BELL, 0.002, 0.12),
               offsets=[0.0, 0.05])


def bp_cheer(level):
    # Several lines at once: a fanfare that grows with the lines; the last is the all-clear's.
    notes = ((72, 79), (72, 76, 79), (72, 76, 79, 84), (67, 72, 76, 79, 84, 88))[level]
    parts = [tone(note(n), 0.3 + 0.05 * level, 0.28, BELL, 0.003, 0.22) for n in notes]
    return mix(*parts, offsets=[i * 0.06 for i in range(len(notes))])


def block_puzzle():
    os.makedirs(BLOCK_PUZZLE_OUT, exist_ok=True)
    for name, make in (("dragStart", bp_drag_start), ("dragEnd", bp_drag_end), ("gameStart", bp_game_start),
                       ("success", bp_success), ("diamondDisappear", bp_diamond_disappear)):
        write(name + ".wav", make(), folder=BLOCK_PUZZLE_OUT)
    for i in range(len(COMBO_NOTES)):
        write(f"combo{i + 1}.wav", bp_combo(i), folder=BLOCK_PUZZLE_OUT)
    for i in range(4):
        write(f"cheer{i + 1}.wav", bp_cheer(i), folder=BLOCK_PUZZLE_OUT)


LEVEL_OUT = os.path.join(OUT, "level")


def level_click(k):
    # A diamond set on the level board: a tiny glassy tick, three pitches taken in turn so a
    # long fill does not drone.
    n = (88, 91, 95)[k]
    return mix(tone(note(n), 0.05, 0.4, BELL, 0.001, 0.025), tone(note(n + 12), 0.03, 0.12, ((1, 1.0),), 0.001, 0.015))


def level():
    os.makedirs(LEVEL_OUT, exist_ok=True)
    for k in range(3):
        write("click%d.wav" % k, level_click(k), folder=LEVEL_OUT)


def main():
    if "--blockpuzzle-only" in sys.argv[1:]:
        block_puzzle()
        return
    os.makedirs(OUT, exist_ok=True)
    write("paint_down.wav", paint_down())
    write("wrong.wav", wrong())
    write("success.wav", success())
    write("complete.wav", complete())
    write("eraser.wav", eraser())
    write("use_prop.wav", use_prop())
    samples, rate = music_loop()
    write("music_loop.wav", samples, rate)
    draw_puzzle()
    block_puzzle()
    level()


if __name__ == "__main__":
    main()
