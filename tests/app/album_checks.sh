#!/usr/bin/env bash
# An album bought with coins on a prepared folder, one of its pictures played and left, and the
# album page back with the album's progress.
set -u
bin="$1"
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
. "$here/check.sh"

# The reptiles: eight locked pictures for 1850 coins.
album=zhuti_102
check "first start" 0 "$bin" --headless --frames 2000 --data-dir "$tmp/d" \
    --input-script "$here/data/tutorial_to_home.script"
# Its island diamonds go into the island, so that the next start opens home, not the builder.
python3 "$here/prefs.py" islands-spent "$tmp/d" || { echo "FAIL the island diamonds cannot be spent"; exit 1; }
python3 "$here/check_album.py" prepare "$tmp/d" "$album" 2500 >"$tmp/out" ||
    { echo "FAIL the folder cannot be prepared"; cat "$tmp/out"; exit 1; }
check "album bought and a picture of it played" 0 "$bin" --headless --frames 3000 --data-dir "$tmp/d" \
    --input-script "$here/data/album_buy.script" --dump-tree "$tmp/album.json" --screenshot "$tmp/album.png"
python3 "$here/check_album.py" bought "$tmp/album.json" "$tmp/d" "$album" 650 >"$tmp/out" &&
    echo "ok   the coins paid, the pictures unlocked and the album page back after the game" ||
    { echo "FAIL album bought"; cat "$tmp/out"; fail=1; }
[ -n "${GLINT_SCREENSHOT_DIR:-}" ] && cp "$tmp/album.png" "$GLINT_SCREENSHOT_DIR/album_after_game.png"
exit $fail
