#!/usr/bin/env bash
# Scripted runs of the category and works pages: what each shows (tree dump, screenshot) and
# what the catalogue holds behind it.
# list_checks.sh GLINTWORK [SHOTS_DIR]   (the screenshots stay in SHOTS_DIR when given)
set -u
bin="$1"
shots="${2:-}"
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
. "$here/check.sh"
[ -z "$shots" ] && shots="$tmp"
mkdir -p "$shots"
lists() {  # name, check_lists.py arguments...
    local name=$1
    shift
    if python3 "$here/check_lists.py" "$@" >"$tmp/out"; then
        echo "ok   $name"
    else
        echo "FAIL $name"; cat "$tmp/out"; fail=1
    fi
}
check "category page from a row's more button" 0 "$bin" --headless --frames 3000 --data-dir "$tmp/more" \
    --input-script "$here/data/category_page.script" --dump-tree "$tmp/more.json" --screenshot "$shots/category_page.png"
lists "the category page shows the third category's albums" category "$tmp/more.json" "$tmp/more"
check "works page after a picture is started" 0 "$bin" --headless --frames 3000 --data-dir "$tmp/works" \
    --input-script "$here/data/works_page.script" --dump-tree "$tmp/works.json" --screenshot "$shots/works_page.png"
lists "the works list starts with the picture played" works "$tmp/works.json" "$tmp/works" daily_panda_face
# A seeded folder in which an album on sale has been bought.
check "seeded folder" 0 "$bin" --headless --frames 120 --data-dir "$tmp/albums"
lists "album bought in the prepared folder" buy "$tmp/albums" zhuti_12
check "works page's albums" 0 "$bin" --headless --frames 3000 --data-dir "$tmp/albums" \
    --input-script "$here/data/albums_page.script" --dump-tree "$tmp/albums.json" --screenshot "$shots/albums_page.png"
lists "the albums list starts with the album bought" albums "$tmp/albums.json" "$tmp/albums" zhuti_12
for shot in category_page works_page albums_page; do
    [ -s "$shots/$shot.png" ] || { echo "FAIL no screenshot $shot"; fail=1; }
done
exit $fail
