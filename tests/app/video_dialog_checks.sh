#!/usr/bin/env bash
# The daily sign-in claimed through the reward dialog, and a locked picture unlocked by a video
# and opened, on folders past the first start's tutorial.
set -u
bin="$1"
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
. "$here/check.sh"

check "first start" 0 "$bin" --headless --frames 2000 --data-dir "$tmp/d" \
    --input-script "$here/data/tutorial_to_home.script"
cp -r "$tmp/d" "$tmp/u"

coins=$(python3 "$here/check_video_dialogs.py" coins "$tmp/d")
check "sign-in claimed" 0 "$bin" --headless --frames 1200 --data-dir "$tmp/d" \
    --input-script "$here/data/sign_claim.script" --screenshot "$tmp/signed.png"
python3 "$here/check_video_dialogs.py" signed "$tmp/d" $((coins + 50)) >"$tmp/out" &&
    echo "ok   the first day's 50 coins are in the wallet and the day is counted" ||
    { echo "FAIL sign-in claim"; cat "$tmp/out"; fail=1; }

python3 "$here/check_video_dialogs.py" lock "$tmp/u" >"$tmp/locked" ||
    { echo "FAIL the folder cannot be prepared"; cat "$tmp/locked"; exit 1; }
check "locked picture unlocked by a video" 0 "$bin" --headless --frames 1500 --data-dir "$tmp/u" \
    --input-script "$here/data/unlock_video.script" --dump-tree "$tmp/unlocked.json" --screenshot "$tmp/unlocked.png"
python3 "$here/check_game.py" "$tmp/unlocked.json" >"$tmp/out" && echo "ok   the unlocked picture opened" ||
    { echo "FAIL the unlocked picture did not open"; cat "$tmp/out"; fail=1; }
python3 "$here/check_video_dialogs.py" unlocked "$tmp/u" "$tmp/locked" >"$tmp/out" && echo "ok   the tapped picture is free" ||
    { echo "FAIL unlock"; cat "$tmp/out"; fail=1; }
[ -n "${GLINT_SCREENSHOT_DIR:-}" ] && cp "$tmp/signed.png" "$tmp/unlocked.png" "$GLINT_SCREENSHOT_DIR/"
exit $fail
