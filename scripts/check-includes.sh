#!/usr/bin/env bash
# Fails on an include that crosses the layer rules of src/:
#   - the engine (src/engine) includes no game code;
#   - a subsystem includes only those before it: core 1, data 2, modes/diamond 3, shell 4,
#     economy 5, modes/drawpuzzle 6, modes/blockpuzzle 7, modes/stitch and modes/level 8
#     (a later one is reached through interfaces it registers, as core/sdk/Neighbours.h shows);
#   - the modes 6 to 8 never include each other;
#   - game code does not reach the desktop host or the stand-ins' root objects (it goes through
#     its own interfaces, which the app wires to them).
# app/, tests/, bench/ and tools/ may include anything. Usage: scripts/check-includes.sh [SRC_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
src="${1:-src}"

mapfile -d '' files < <(find "$src" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) -print0 | sort -z)
[ ${#files[@]} -gt 0 ] || exit 0

awk -v src="$src" '
function unit_of(path,    p) {
    # path is relative to src/: "engine/core/Log.h", "modes/stitch/Board.h"
    if (path ~ /^engine\//) return "engine"
    if (path ~ /^modes\/[^\/]+\//) { split(path, p, "/"); return "modes/" p[2] }
    if (path ~ /^(core|data|shell|economy)\//) { split(path, p, "/"); return p[1] }
    return ""
}
function normalise(path,    n, parts, out, i, k) {
    n = split(path, parts, "/"); k = 0
    for (i = 1; i <= n; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") { if (k > 0) k--; continue }
        out[++k] = parts[i]
    }
    path = ""
    for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
    return path
}
function exists(path) { return system("test -e \"" path "\"") == 0 }
BEGIN {
    layer["engine"] = 0; layer["core"] = 1; layer["data"] = 2; layer["modes/diamond"] = 3
    layer["shell"] = 4; layer["economy"] = 5; layer["modes/drawpuzzle"] = 6
    layer["modes/blockpuzzle"] = 7; layer["modes/stitch"] = 8; layer["modes/level"] = 8
    standIn["engine/platform/DesktopPlatform.h"] = 1
    standIn["engine/platform/DesktopSdk.h"] = 1
    standIn["engine/platform/SystemProperties.h"] = 1
    bad = 0
}
FNR == 1 {
    rel = substr(FILENAME, length(src) + 2)
    from = unit_of(rel)
    dir = FILENAME; sub(/\/[^\/]*$/, "", dir)
}
/^[ \t]*#[ \t]*include[ \t]*"/ {
    if (from == "") next
    inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*$/, "", inc)
    # The compiler looks beside the including file first; rooted spellings ("core/...") never
    # name a file there in this tree, so only the others are looked up.
    target = inc
    if ((unit_of(inc) == "" || inc ~ /(^|\/)\.\.\//) && exists(dir "/" inc)) {
        full = normalise(dir "/" inc)
        root = normalise(src)
        if (index(full, root "/") != 1) next
        target = substr(full, length(root) + 2)
    }
    to = unit_of(target)
    if (to == "" || to == from) next
    why = ""
    if (from == "engine")
        why = "the engine includes no game code"
    else if (layer[from] >= 6 && layer[to] >= 6)
        why = "the modes 6 to 8 never include each other"
    else if (layer[to] >= layer[from] && to != "engine")
        why = "a subsystem includes only those before it (" from " is " layer[from] ", " to " is " layer[to] ")"
    if (why == "" && from != "engine" && (target ~ /^engine\/host\// || (target in standIn)))
        why = "game code reaches the desktop host and stand-ins only through its own interfaces"
    if (why != "") {
        printf "%s:%d: %s includes \"%s\": %s\n", FILENAME, FNR, from, inc, why
        bad = 1
    }
}
END { exit bad }
' "${files[@]}" && echo "check-includes: layer rules hold" || { echo "check-includes: layer rules broken (see above)"; exit 1; }
