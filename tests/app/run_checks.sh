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
check "version" 0 "$bin" --version
check "bad frames" 2 "$bin" --headless --frames x
check "headless screenshot" 0 "$bin" --headless --frames 20 --data-dir "$tmp/d" --screenshot "$tmp/shot.png"
[ -s "$tmp/shot.png" ] && echo "ok   screenshot written" || { echo "FAIL no screenshot"; fail=1; }
here=$(cd "$(dirname "$0")" && pwd)
assets=$(cd "$here/../../assets" && pwd)
check "scripted photo import" 0 "$bin" --headless --frames 600 --data-dir "$tmp/imp" \
    --input-script "$here/data/import.script" --pick-image "$assets/ImageAssets/animal/free_animal_penguin.png"
ls "$tmp/imp/custom/"*.png >/dev/null 2>&1 && echo "ok   imported picture stored" || { echo "FAIL no imported picture"; fail=1; }
check "offscreen window" 0 env SDL_VIDEODRIVER=offscreen "$bin" --frames 5 --data-dir "$tmp/d"
check "diamond demo scene" 0 "$bin" --headless --frames 600 --data-dir "$tmp/dd" --dev --scene diamond-demo \
    --picture "$assets/ImageAssets/animal/free_animal_penguin.png" --screenshot "$tmp/demo.png"
grep -q "diamond demo: picture filled" "$tmp/out" && [ -s "$tmp/demo.png" ] && echo "ok   demo filled and merged" ||
    { echo "FAIL the demo scene did not fill its picture"; cat "$tmp/out"; fail=1; }
exit $fail
