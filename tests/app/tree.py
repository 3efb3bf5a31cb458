"""The object tree that --dump-tree writes, as the app checks read it."""
import json


def load(path):
    """The dump's top objects under one unnamed root."""
    with open(path, encoding="utf-8") as f:
        return {"name": "", "children": json.load(f)["objects"]}


def find(node, name):
    """The first object called name, depth first; None when there is none."""
    if node.get("name") == name:
        return node
    for c in node.get("children", []):
        hit = find(c, name)
        if hit:
            return hit
    return None


def active(node):
    """Whether the object is there and shown."""
    return bool(node and node.get("activeInHierarchy"))
