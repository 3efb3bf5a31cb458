"""The preference store (prefs.json in a data folder) as the app checks read and prepare it."""
import json
import os


def read(data_dir):
    with open(os.path.join(data_dir, "prefs.json"), encoding="utf-8") as f:
        return json.load(f)


def write(data_dir, prefs):
    with open(os.path.join(data_dir, "prefs.json"), "w", encoding="utf-8") as f:
        json.dump(prefs, f, indent=1)


def value(prefs, key, default=None):
    """The value of a typed entry ["i", 3]; default when the key is missing."""
    entry = prefs.get(key)
    return entry[1] if isinstance(entry, list) and len(entry) == 2 else default


def _signed(v):
    return v - (1 << 32) if v >= (1 << 31) else v


def set_long(prefs, key, ms):
    """A 64-bit preference as the game stores it: two ints."""
    prefs[key + "_lowBits"] = ["i", _signed(ms & 0xFFFFFFFF)]
    prefs[key + "_highBits"] = ["i", _signed((ms >> 32) & 0xFFFFFFFF)]


def get_long(prefs, key, default=0):
    if key + "_lowBits" not in prefs:
        return default
    low, high = value(prefs, key + "_lowBits", 0), value(prefs, key + "_highBits", 0)
    return (high << 32) | (low & 0xFFFFFFFF)


def quiet_missions(prefs):
    """Today's missions made ones a run does not finish by the way (import two photos, share one,
    use the wand twice), so no prize dialog comes up over its steps; their counts start again."""
    for key in list(prefs):
        if key.startswith("mission_config_") and not key.startswith("mission_config_reward_"):
            prefs[key] = ["s", "2,3,1,2,1,2"]
        elif key.startswith("mission_count_"):
            del prefs[key]


def islands_spent(prefs):
    """The island diamonds in hand put into the island under construction, as by a player who built
    with them, so that a later start opens the home page rather than the island builder."""
    wallet = value(prefs, "diamonds", 0)
    prefs["currentIslandDiamondAccCount"] = ["i", value(prefs, "currentIslandDiamondAccCount", 0) + wallet]
    prefs["diamonds"] = ["i", 0]


if __name__ == "__main__":
    import sys
    import time
    usage = "usage: prefs.py islands-spent DATA_DIR | prefs.py value DATA_DIR KEY | prefs.py installed DATA_DIR DAYS"
    if len(sys.argv) == 3 and sys.argv[1] == "islands-spent":
        p = read(sys.argv[2])
        islands_spent(p)
        write(sys.argv[2], p)
    elif len(sys.argv) == 4 and sys.argv[1] == "value":
        print(value(read(sys.argv[2]), sys.argv[3], ""))
    elif len(sys.argv) == 4 and sys.argv[1] == "installed":
        # Installed DAYS days (and an hour) ago, before or after a first start: the game keeps an
        # install time it finds. Five days puts a first start past the newcomer ladder's window
        # and before the piggy bank's.
        os.makedirs(sys.argv[2], exist_ok=True)
        p = read(sys.argv[2]) if os.path.exists(os.path.join(sys.argv[2], "prefs.json")) else {}
        set_long(p, "installTime", int(time.time() * 1000) - int(sys.argv[3]) * 86_400_000 - 3_600_000)
        write(sys.argv[2], p)
    else:
        sys.exit(usage)
