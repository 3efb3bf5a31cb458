#!/usr/bin/env bash
# End-to-end checks of the executable: headless run, missing display, options.
set -u
bin="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() {  # name, expected status, command...
    local name=$1 want=$2
    shift 2
    "$@" >"$tmp/out" 2>&1
    local got=$?
    if [ "$got" != "$want" ]; then
        echo "FAIL $name: status $got, wanted $want"; cat "$tmp/out"; fail=1
    else
        echo "ok   $name"
    fi
}
check "headless run" 0 "$bin" --headless --frames 60 --data-dir "$tmp/d"
[ -s "$tmp/d/prefs.json" ] && echo "ok   saved preferences" || { echo "FAIL no preferences saved"; fail=1; }
[ -s "$tmp/d/catalogue.db" ] && echo "ok   catalogue seeded" || { echo "FAIL no catalogue"; fail=1; }
grep -q '"dbInited"' "$tmp/d/prefs.json" && echo "ok   seeding recorded" || { echo "FAIL dbInited not saved"; fail=1; }
check "second start patches" 0 "$bin" --headless --frames 30 --data-dir "$tmp/d"
check "no display" 2 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$bin" --frames 1 --data-dir "$tmp/d"
grep -q "no display" "$tmp/out" || { echo "FAIL no clear message"; fail=1; }
check "help" 0 "$bin" --help
# Every part's options are listed, --dev says what it changes, and the debug properties are named.
for want in "--data-dir DIR" "--input-script FILE" "--ads-video ANSWER" "--prop KEY=VALUE" \
        "--time-server URL" "--off-device" "100000 coins" "debug.velmora.abtest" \
        "debug.velmora.localtime" "debug.velmora.items"; do
    grep -qF -- "$want" "$tmp/out" || { echo "FAIL help does not mention '$want'"; fail=1; }
done
[ "$(grep -c -- "--off-device" "$tmp/out")" = 1 ] || { echo "FAIL --off-device listed more than once"; fail=1; }
check "version" 0 "$bin" --version
grep -qE '^glintwork [0-9]' "$tmp/out" || { echo "FAIL version text: $(cat "$tmp/out")"; fail=1; }
check "bad frames" 2 "$bin" --headless --frames x
for bad in "--no-such-option" "--headless=yes" "stray"; do
    check "refused: $bad" 2 "$bin" --headless --frames 1 --data-dir "$tmp/d" "$bad"
    grep -q "^Usage: glintwork" "$tmp/out" || [ "$bad" = "--headless=yes" ] ||
        { echo "FAIL no usage text after $bad"; fail=1; }
done
check "missing value" 2 "$bin" --headless --frames 1 --data-dir "$tmp/d" --ads-video
check "options of other parts" 0 "$bin" --headless --frames 2 --data-dir "$tmp/d" --ads-video=skipped \
    --prop debug.velmora.items=3 --ad-delay 5 --dev
check "bad value warned once" 0 "$bin" --headless --frames 2 --data-dir "$tmp/d" --ads-video sometimes
[ "$(grep -c -- "--ads-video: watched, skipped or never" "$tmp/out")" = 1 ] ||
    { echo "FAIL the warning for a bad value is not printed exactly once"; cat "$tmp/out"; fail=1; }
check "headless screenshot" 0 "$bin" --headless --frames 20 --data-dir "$tmp/d" --screenshot "$tmp/shot.png"
[ -s "$tmp/shot.png" ] && echo "ok   screenshot written" || { echo "FAIL no screenshot"; fail=1; }
here=$(cd "$(dirname "$0")" && pwd)
assets=$(cd "$here/../../assets" && pwd)
check "scripted photo import" 0 "$bin" --headless --frames 600 --data-dir "$tmp/imp" \
    --input-script "$here/data/import.script" --pick-image "$assets/ImageAssets/animal/free_animal_penguin.png"
ls "$tmp/imp/custom/"*.png >/dev/null 2>&1 && echo "ok   imported picture stored" || { echo "FAIL no imported picture"; fail=1; }
check "offscreen window" 0 env SDL_VIDEODRIVER=offscreen "$bin" --frames 5 --data-dir "$tmp/d"
exit $fail
