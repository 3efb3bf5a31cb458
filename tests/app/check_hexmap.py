"""The new style's home page, the hex chapter map, as a later start shows it.

check_hexmap.py map TREE     the map is the page on show: two chapters, the first with its 105
                             cells and 5 placeholders, the classic home page hidden
check_hexmap.py popup TREE   a tapped cell's popup: the picture's four lines and its button
"""
import sys

import tree


def rows(root):
    hexmap = tree.find(root, "HexMap")
    out = []

    def walk(node):
        if node.get("name") == "HexGroup":
            out.append(node)
        for c in node.get("children", []):
            walk(c)

    if hexmap:
        walk(hexmap)
    return hexmap, out


def title(row):
    t = tree.find(row, "Title")
    return t.get("text", "") if t else ""


def check_map(root):
    hexmap, groups = rows(root)
    problems = []
    if not tree.active(hexmap):
        problems.append("the hex map is not on show")
    home = tree.find(root, "Home")
    if tree.active(home):
        problems.append("the classic home page shows in the new style")
    titles = sorted(title(g) for g in groups if tree.active(g))
    if titles != ["Chapter 1", "Chapter 2"]:
        problems.append(f"chapter titles {titles}")
    first = next((g for g in groups if title(g) == "Chapter 1"), None)
    if first:
        cells = tree.find(first, "Layout").get("children", [])
        real = [c for c in cells if tree.find(c, "Image")]
        if (len(cells), len(real)) != (110, 105):
            problems.append(f"chapter 1 has {len(cells)} positions, {len(real)} cells")
        popup = tree.find(first, "Popup")
        if tree.active(popup):
            problems.append("a popup shows before any tap")
    return problems


def check_popup(root):
    _, groups = rows(root)
    shown = [tree.find(g, "Popup") for g in groups]
    shown = [p for p in shown if tree.active(p)]
    if len(shown) != 1:
        return [f"{len(shown)} popups on show"]
    text = tree.find(shown[0], "Text").get("text", "")
    lines = text.split("\n")
    problems = []
    if len(lines) != 4 or not lines[0].startswith("Size: ") or lines[3] != "Price: Free":
        problems.append(f"popup text {text!r}")
    label = tree.find(tree.find(shown[0], "Action"), "Label").get("text", "")
    if label != "Start":
        problems.append(f"popup button {label!r}")
    return problems


def main():
    what, path = sys.argv[1], sys.argv[2]
    root = tree.load(path)
    problems = {"map": check_map, "popup": check_popup}[what](root)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
