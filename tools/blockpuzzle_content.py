"""The block puzzle's shape images and start boards (called by make_content.py --blockpuzzle-only).

Shapes: ui/blockpuzzle/shapes/01.png .. 41.png, 5x5, a block where red > 0. The ids fall into the
dealer's weight groups: the common small pieces in the first, the big rare ones in the last.
"06", "02" and "10" are the pieces of the three tutorial steps.

Boards: ui/blockpuzzle/boards/*.png, 8x8, only the seven board colours or transparent. "t1".."t3"
are the tutorial boards: the step's piece clears 3, 3 and 4 lines on them ("t2" has blocks on the
cells (3, 1) and (3, 3), row from the top, column from the left, where the tutorial hand points).

Every pixel is written as given (RGBA PNG, no quantising), so the game reads exact colours.
"""

import random

from PIL import Image

SHAPES_DIR = "ui/blockpuzzle/shapes"
BOARDS_DIR = "ui/blockpuzzle/boards"

# The seven board colours, in the game's order.
COLOURS = [(0xFF, 0x00, 0x00), (0xFF, 0xAA, 0x00), (0xFF, 0xFF, 0x00), (0x00, 0xFF, 0x00), (0x00, 0xFF, 0xFF),
           (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF)]

# Rows from the top; "#" = block. Each grid is centred in the 5x5 image (the piece's anchor is the
# centre cell).
SHAPES = {
    # weight group 0: the most common, small pieces
    "01": ["#"],
    "03": ["##"],
    "05": ["#", "#"],
    "18": ["##", "#."],
    "19": ["##", ".#"],
    "26": ["#.", "##"],
    "27": [".#", "##"],
    "07": ["##", "##"],
    # group 1
    "02": ["#", "#", "#"],  # tutorial step 1: completes three rows
    "06": ["###"],  # tutorial step 0: completes three columns
    "11": ["####"],
    "12": [".#.", "###"],
    "20": ["#.", "#.", "##"],
    "21": [".#", ".#", "##"],
    "22": ["###", "#.."],
    "23": ["###", "..#"],
    "28": [".##", "##."],
    "29": ["##.", ".##"],
    "30": ["###", ".#."],
    "31": [".#", "##", ".#"],
    # group 2
    "04": ["#.", "##", "#."],
    "08": ["#.", "##", ".#"],
    "10": ["#", "#", "#", "#"],  # tutorial step 2: completes four rows
    "14": [".#", "##", "#."],
    "15": ["##", "#.", "#."],
    "16": ["##", ".#", ".#"],
    "17": ["#..", "###"],
    # group 3
    "13": ["#####"],
    "24": ["#", "#", "#", "#", "#"],
    "25": ["###", "#..", "#.."],
    "32": ["###", "..#", "..#"],
    "33": ["#..", "#..", "###"],
    "34": ["..#", "..#", "###"],
    "35": ["###", "###"],
    "36": ["##", "##", "##"],
    "37": ["..#", "###"],
    # group 4: the big rare ones
    "38": [".#.", "###", ".#."],
    "40": ["#.#", "###"],
    "09": ["###", "###", "###"],
    "39": ["###", ".#.", ".#."],
    "41": [".#.", ".#.", "###"],
}


def shape_cells(rows):
    h, w = len(rows), len(rows[0])
    top, left = (5 - h) // 2, (5 - w) // 2
    return {(top + i, left + j) for i, row in enumerate(rows) for j, ch in enumerate(row) if ch == "#"}


def shape_image(rows):
    img = Image.new("RGBA", (5, 5), (0, 0, 0, 0))
    for i, j in shape_cells(rows):
        img.putpixel((j, i), (255, 255, 255, 255))
    return img


def board_image(cells):
    """cells: {(x, y): colour index}, x the row from the top."""
    img = Image.new("RGBA", (8, 8), (0, 0, 0, 0))
    for (x, y), c in cells.items():
        img.putpixel((y, x), COLOURS[c] + (255,))
    return img


def full_lines(cells):
    rows = [x for x in range(8) if all((x, y) in cells for y in range(8))]
    cols = [y for y in range(8) if all((x, y) in cells for x in range(8))]
    return rows, cols


def tutorial_boards():
    """The three tutorial boards with the drop that clears their lines."""
    boards = {}
    # t1: columns 2..4 full but for row 4; "06" at (4, 3) completes the three columns, while one
    # cell aside it completes only two (refused in this step).
    t1 = {}
    for y, c in zip((2, 3, 4), (0, 3, 5)):
        for x in range(8):
            if x != 4:
                t1[(x, y)] = c
    t1[(7, 6)] = 2
    t1[(6, 6)] = 2
    boards["t1"] = t1
    # t2: rows 2..4 full but for column 2; "02" at (3, 2) completes the three rows.
    t2 = {}
    for x, c in zip((2, 3, 4), (1, 4, 6)):
        for y in range(8):
            if y != 2:
                t2[(x, y)] = c
    t2[(7, 0)] = 3
    t2[(7, 7)] = 3
    boards["t2"] = t2
    # t3: rows 2..5 full but for column 3; "10" at (4, 3) completes the four rows.
    t3 = {}
    for x, c in zip((2, 3, 4, 5), (5, 2, 0, 3)):
        for y in range(8):
            if y != 3:
                t3[(x, y)] = c
    t3[(0, 0)] = 6
    t3[(7, 7)] = 6
    boards["t3"] = t3
    return boards


def start_boards(seed, count=12):
    """Scattered clusters of one colour each; no full line, no more than a quarter of the board."""
    rng = random.Random(seed)
    boards = {}
    while len(boards) < count:
        cells = {}
        for _ in range(rng.randint(3, 5)):
            c = rng.randrange(7)
            x, y = rng.randrange(8), rng.randrange(8)
            for _ in range(rng.randint(2, 4)):
                cells[(x, y)] = c
                dx, dy = rng.choice(((0, 1), (1, 0), (0, -1), (-1, 0)))
                x, y = min(7, max(0, x + dx)), min(7, max(0, y + dy))
        rows, cols = full_lines(cells)
        if rows or cols or not 6 <= len(cells) <= 16:
            continue
        boards[f"b{len(boards) + 1:02d}"] = cells
    return boards


def check(boards):
    """Raises unless each tutorial step's piece clears its lines at the drop point."""
    drops = {"t1": ("06", (4, 3), 3), "t2": ("02", (3, 2), 3), "t3": ("10", (4, 3), 4)}
    for name, (shape_id, (ax, ay), lines) in drops.items():
        cells = dict(boards[name])
        for i, j in shape_cells(SHAPES[shape_id]):
            p = (ax - 2 + i, ay - 2 + j)
            if p in cells or not (0 <= p[0] < 8 and 0 <= p[1] < 8):
                raise ValueError(f"{name}: {shape_id} does not fit at {(ax, ay)}")
            cells[p] = 0
        rows, cols = full_lines(cells)
        if len(rows) + len(cols) != lines:
            raise ValueError(f"{name}: {shape_id} clears {len(rows) + len(cols)} lines, not {lines}")
        if full_lines(boards[name]) != ([], []):
            raise ValueError(f"{name} starts with a full line")
    if (3, 1) not in boards["t2"] or (3, 3) not in boards["t2"]:
        raise ValueError("t2 lacks the blocks the tutorial hand points between")


def write(writer, seed):
    """Puts every shape and board into the writer; returns how many files."""
    if len(SHAPES) != 41 or sorted(SHAPES) != [f"{i:02d}" for i in range(1, 42)]:
        raise ValueError("the shapes must be 01..41")
    for sid, rows in sorted(SHAPES.items()):
        writer.raw_image(f"{SHAPES_DIR}/{sid}.png", shape_image(rows), "blockpuzzle", optimize=False)
    boards = tutorial_boards()
    check(boards)
    boards.update(start_boards(seed))
    for name, cells in sorted(boards.items()):
        writer.raw_image(f"{BOARDS_DIR}/{name}.png", board_image(cells), "blockpuzzle", optimize=False)
    return len(SHAPES) + len(boards)
