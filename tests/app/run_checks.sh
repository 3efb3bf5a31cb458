#!/usr/bin/env bash
# End-to-end checks of the executable: what a first and a later start show and store,
# missing display, options, memory over a long headless run, pictures played, and (the
# economy group) the coin dialogs, the shop and the video offers, (progress) the daily missions
# and the achievements, (island) the island builder, its gallery and its share, and (offers) the
# piggy bank bought and the newcomer ladder's free step; (drawpuzzle) the new style's first run
# opening the draw puzzle's tutorial, and played through its three tutorials; (hexmap) the new
# style's later start on the hex chapter map; (blockpuzzle) the block-puzzle level list from the home
# page's "More games" card, and its first level's tutorial step played; (level) the level game's
# first level played to its share page; (stitch) cross-stitch offered: the home page switched
# to its list, a picture zoomed, painted and bombed, left and reopened.
# run_checks.sh GLINTWORK VERSION MEDIA_PROBE [GROUP]
set -u
bin="$1"
version="$2"
probe="${3:-}"
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
. "$here/check.sh"
# GROUP: all the runs, or one group of them ("start", "memory", "later", "economy", "progress", "island", "offers",
# "drawpuzzle", "hexmap", "blockpuzzle", "level", "stitch"), so that the
# groups can run as tests of their own, side by side.
group="${4:-all}"
case "$group" in all | start | memory | later | economy | progress | island | offers | drawpuzzle | hexmap | blockpuzzle | level | stitch) ;; *) echo "FAIL no group '$group'"; exit 1 ;; esac
part() { [ "$group" = all ] || [ "$group" = "$1" ]; }
screen() {  # name, tree dump, tutorial|home: what the start opened over a seeded catalogue
    if python3 "$here/check_start.py" "$2" "$tmp/d" "$version" "$3"; then
        echo "ok   $1 shows the $3 page"
    else
        echo "FAIL $1 does not show the $3 page"; fail=1
    fi
}
game() {  # name, tree dump: a picture open on the game page
    if python3 "$here/check_game.py" "$2"; then
        echo "ok   $1 shows the game page"
    else
        echo "FAIL $1 does not show the game page"; fail=1
    fi
}
# Island diamonds in hand make a later start open the island builder; runs about other pages have
# them put into the island first.
islands_spent() {
    python3 "$here/prefs.py" islands-spent "$1" || { echo "FAIL the island diamonds of $1 cannot be spent"; fail=1; }
}
assets=$(cd "$here/../../assets" && pwd)
# The run settles past its last frame until no thumbnail is loading; 120 frames cover the
# start-up waits of game time.
start_frames=120
if part start; then
    check "first start" 0 "$bin" --headless --frames $start_frames --data-dir "$tmp/d" --dump-tree "$tmp/first.json"
    screen "first start" "$tmp/first.json" tutorial
    says "first start opens the tutorial picture" "game init tutorial2"
    grep -q '"dbInited"' "$tmp/d/prefs.json" && echo "ok   seeding recorded" || { echo "FAIL dbInited not saved"; fail=1; }
    check "second start" 0 "$bin" --headless --frames $start_frames --data-dir "$tmp/d" --dump-tree "$tmp/second.json"
    screen "second start" "$tmp/second.json" tutorial
    : >"$tmp/d/catalogue.db"
    check "start over an emptied catalogue" 0 "$bin" --headless --frames $start_frames --data-dir "$tmp/d" \
        --dump-tree "$tmp/third.json"
    screen "start over an emptied catalogue" "$tmp/third.json" tutorial
    check "no display" 2 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$bin" --frames 1 --data-dir "$tmp/d"
    says "no display explained" "no display"
    check "help" 0 "$bin" --help
    # Every part's options are listed, --dev says what it changes, and the debug properties are named.
    for want in "--data-dir DIR" "--input-script FILE" "--ads-video ANSWER" "--prop KEY=VALUE" \
            "--time-server URL" "--off-device" "100000 coins" "debug.velmora.abtest" \
            "debug.velmora.localtime" "debug.velmora.items"; do
        grep -qF -- "$want" "$tmp/out" || { echo "FAIL help does not mention '$want'"; fail=1; }
    done
    [ "$(grep -c -- "--off-device" "$tmp/out")" = 1 ] || { echo "FAIL --off-device listed more than once"; fail=1; }
    check "version" 0 "$bin" --version
    [ "$(cat "$tmp/out")" = "glintwork $version" ] && echo "ok   version text" ||
        { echo "FAIL version text: $(cat "$tmp/out")"; fail=1; }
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
    check "scripted photo import" 0 "$bin" --headless --frames 2200 --data-dir "$tmp/imp" \
        --input-script "$here/data/import.script" --pick-image "$assets/ImageAssets/animal/free_animal_penguin.png" \
        --dump-tree "$tmp/imported.json"
    ls "$tmp/imp/custom/"*.png >/dev/null 2>&1 && echo "ok   imported picture stored" || { echo "FAIL no imported picture"; fail=1; }
    game "imported photo" "$tmp/imported.json"
    check "picture opened from the home page" 0 "$bin" --headless --frames 1800 --data-dir "$tmp/d" \
        --input-script "$here/data/open_picture.script" --dump-tree "$tmp/open.json" --screenshot "$tmp/open.png"
    game "picture opened from the splash" "$tmp/open.json"
    islands_spent "$tmp/d"
    check "picture left with the back button" 0 "$bin" --headless --frames 400 --data-dir "$tmp/d" \
        --input-script "$here/data/open_and_leave.script" --dump-tree "$tmp/left.json"
    screen "picture left with the back button" "$tmp/left.json" home
    check "picture left half done" 0 "$bin" --headless --frames 2800 --data-dir "$tmp/half" \
        --input-script "$here/data/half_done.script"
    if progress=$(python3 "$here/check_play.py" saved "$tmp/half" daily_panda_face); then
        echo "ok   picture left half done is saved"
    else
        echo "FAIL picture left half done: $progress"; fail=1
    fi
    islands_spent "$tmp/half"
    check "half-done picture reopened" 0 "$bin" --headless --frames 300 --data-dir "$tmp/half" \
        --input-script "$here/data/reopen_picture.script" --dump-tree "$tmp/reopened.json" --screenshot "$tmp/reopened.png"
    game "half-done picture reopened" "$tmp/reopened.json"
    python3 "$here/check_play.py" saved "$tmp/half" daily_panda_face "${progress%%$'\n'*}" >"$tmp/out" &&
        echo "ok   reopening keeps the saved state" || { echo "FAIL reopening changed the saved state"; cat "$tmp/out"; fail=1; }
    check "imported photo played" 0 "$bin" --headless --frames 3100 --data-dir "$tmp/photo" \
        --input-script "$here/data/import_play.script" --pick-image "$assets/ImageAssets/animal/free_animal_penguin.png"
    python3 "$here/check_play.py" saved "$tmp/photo" @photo >"$tmp/out" &&
        echo "ok   imported photo played and saved" || { echo "FAIL imported photo not played"; cat "$tmp/out"; fail=1; }
    check "gems placed by hand" 0 "$bin" --headless --frames 3600 --data-dir "$tmp/hand" \
        --input-script "$here/data/place_by_hand.script"
    python3 "$here/check_play.py" placed "$tmp/hand" daily_panda_face 9 >"$tmp/out" &&
        echo "ok   a colour picked, two taps and a drag stored nine gems" || { echo "FAIL gems by hand"; cat "$tmp/out"; fail=1; }
    check "photo played to the end" 0 "$bin" --headless --frames 4600 --data-dir "$tmp/photofin" \
        --input-script "$here/data/photo_finish.script" --pick-image "$assets/ImageAssets/animal/free_animal_penguin.png" \
        --dump-tree "$tmp/photofin.json" --screenshot "$tmp/photofin.png"
    python3 "$here/check_play.py" paid "$tmp/photofin" >"$tmp/out" &&
        echo "ok   finished photo is stored and its reward is in the wallet" || { echo "FAIL photo reward"; cat "$tmp/out"; fail=1; }
    check "first day: tutorial, home, a daily picture played" 0 "$bin" --headless --frames 4600 --data-dir "$tmp/day" \
        --input-script "$here/data/first_day.script" --dump-tree "$tmp/day.json" --screenshot "$tmp/day.png"
    says "first day opened the tutorial picture" "game init tutorial2"
    python3 "$here/check_home.py" "$tmp/day.json" "$tmp/day" daily_panda_face >"$tmp/out" &&
        echo "ok   home shows the played daily picture's progress" || { echo "FAIL first day"; cat "$tmp/out"; fail=1; }
    check "back twice on the home page" 0 "$bin" --headless --frames 2200 --data-dir "$tmp/back" \
        --input-script "$here/data/back_twice.script"
    grep -q "\] quit$" "$tmp/out" && echo "ok   the second back press leaves the app" ||
        { echo "FAIL back twice did not leave"; cat "$tmp/out"; fail=1; }
    check "picture played to the end" 0 "$bin" --headless --frames 1500 --data-dir "$tmp/fin" --dev --picture daily_badger \
        --input-script "$here/data/finish_with_wand.script" --dump-tree "$tmp/finished.json" --screenshot "$tmp/finished.png"
    python3 "$here/check_play.py" done "$tmp/finished.json" "$tmp/fin" daily_badger >"$tmp/out" &&
        echo "ok   finished picture shows the done display" || { echo "FAIL finished picture"; cat "$tmp/out"; fail=1; }
    # Saved to the device from the share sheet, once as an image and once as the replay video: the
    # gallery stand-in's album (under the pictures folder) holds both.
    check "finished picture saved as image and video" 0 env XDG_PICTURES_DIR="$tmp/pics" "$bin" --headless \
        --frames 8000 --data-dir "$tmp/shared" --dev --picture daily_badger \
        --input-script "$here/data/share_media.script" --screenshot "$tmp/shared.png"
    python3 "$here/check_share.py" "$tmp/pics/Glintwork" "$probe" >"$tmp/out" &&
        echo "ok   the album holds the square picture and its video" || { echo "FAIL shared media"; cat "$tmp/out"; fail=1; }
    # A finished picture decorated (a prepared folder: a development run saves no play): a frame and a
    # colour, added to the gallery, then done, which stores the gallery snapshot (the lower-left
    # square of the 540 x 960 window).
    check "folder for the decoration sheet" 0 "$bin" --headless --frames 5 --data-dir "$tmp/deco"
    python3 "$here/check_deco.py" finish "$tmp/deco" daily_badger || fail=1
    check "decoration sheet on a finished picture" 0 "$bin" --headless --frames 1500 --data-dir "$tmp/deco" --dev \
        --picture daily_badger --input-script "$here/data/deco_sheet.script" --screenshot "$tmp/deco.png"
    python3 "$here/check_deco.py" check "$tmp/deco" daily_badger 2 16771730 540 >"$tmp/out" &&
        echo "ok   the decoration is stored and the gallery snapshot written" ||
        { echo "FAIL decoration sheet"; cat "$tmp/out"; fail=1; }
    check "picture opened by name" 0 "$bin" --headless --frames 200 --data-dir "$tmp/d" --dev --picture daily_koala \
        --dump-tree "$tmp/named.json"
    game "picture opened by name" "$tmp/named.json"
    check "unknown picture name" 0 "$bin" --headless --frames 120 --data-dir "$tmp/d" --dev --picture no_such_picture \
        --dump-tree "$tmp/unknown.json"
    says "unknown picture name reported" "no_such_picture: no such picture"
    screen "unknown picture name" "$tmp/unknown.json" home
fi
if part memory; then
    check "folder for the memory runs" 0 "$bin" --headless --frames $start_frames --data-dir "$tmp/d"
    # Rendering offscreen every frame must not grow: compare the peak after 800 and 2800 frames
    # (a small screen keeps it quick). The start fills caches and thread pools for its first few
    # seconds of wall time (20 to 60 MB, more on a loaded machine, where 200 frames end before it
    # has); the fault this guards against added about 190 MB from frame 200 to 2000 at this size.
    peak() {  # frames -> peak resident KB, or nothing when the run fails
        /usr/bin/time -f "%M" -o "$tmp/peak" "$bin" --headless --frames "$1" --size 135x240 --data-dir "$tmp/d" \
            --screenshot "$tmp/mem.png" >/dev/null 2>&1 && cat "$tmp/peak"
    }
    if [ -n "${GLINT_SANITIZED:-}" ]; then
        echo "skip memory: a sanitized build"
        peak 200 >/dev/null  # still the headless screenshot
    else
        # A busy machine shifts when the caches fill (the test runs alone for that): a growth
        # seen once is measured again before it counts.
        for attempt in 1 2; do
            short=$(peak 800)
            long=$(peak 2800)
            [ -n "$short" ] && [ -n "$long" ] && [ "$long" -le $((short + 49152)) ] && break
        done
        if [ -z "$short" ] || [ -z "$long" ]; then
            echo "FAIL memory runs did not complete"; fail=1
        elif [ "$long" -gt $((short + 49152)) ]; then
            echo "FAIL memory grows: ${short} KB after 800 frames, ${long} KB after 2800"; fail=1
        else
            echo "ok   memory flat (${short} KB after 800 frames, ${long} KB after 2800)"
        fi
    fi
    [ -s "$tmp/mem.png" ] && echo "ok   headless screenshot written" || { echo "FAIL no screenshot"; fail=1; }
fi
if part later; then
    # The tutorial spotlight: a first run through the tutorial picture's steps to its reward, home,
    # and the first-pick spotlight's tap opening its picture; then a later start's tab walk
    # after the sign-in dialog, tapped to its end.
    check "tutorial spotlight on a first run" 0 "$bin" --headless --frames 3000 --data-dir "$tmp/tut" \
        --input-script "$here/data/tutorial.script" --dump-tree "$tmp/tut.json"
    says "the first-pick tap opened its picture" "Tutorial click type:FirstPickGame"
    game "first pick" "$tmp/tut.json"
    python3 "$here/check_play.py" complete "$tmp/tut" tutorial2 >"$tmp/out" &&
        echo "ok   the tutorial picture is finished and its reward credited" ||
        { echo "FAIL tutorial not finished"; cat "$tmp/out"; fail=1; }
    islands_spent "$tmp/tut"
    check "home tab walk after the sign-in" 0 "$bin" --headless --frames 1000 --data-dir "$tmp/tut" \
        --input-script "$here/data/home_walk.script"
    [ "$(grep -c "Tutorial click type:Home" "$tmp/out")" = 4 ] && echo "ok   the walk took one tap per tab" ||
        { echo "FAIL the tab walk"; cat "$tmp/out"; fail=1; }
    python3 -c 'import json, sys; sys.exit(json.load(open(sys.argv[1]))["showTutorial2"][1] != 0)' "$tmp/tut/prefs.json" &&
        echo "ok   the walk is stored as shown" ||
        { echo "FAIL showTutorial2 not stored"; fail=1; }
    check "offscreen window" 0 env SDL_VIDEODRIVER=offscreen "$bin" --frames 5 --data-dir "$tmp/d"
    check "diamond demo scene" 0 "$bin" --headless --frames 600 --data-dir "$tmp/dd" --dev --scene diamond-demo \
        --picture "$assets/ImageAssets/animal/free_animal_penguin.png" --screenshot "$tmp/demo.png"
    grep -q "diamond demo: picture filled" "$tmp/out" && [ -s "$tmp/demo.png" ] && echo "ok   demo filled and merged" ||
        { echo "FAIL the demo scene did not fill its picture"; cat "$tmp/out"; fail=1; }
    # A start two days after the last release, dated offline by the device: the next daily picture
    # is released, stored and shown first in the home page's daily row, with its new badge.
    check "catalogue seeded for the new day" 0 "$bin" --headless --frames $start_frames --data-dir "$tmp/newday"
    if aged=$(python3 "$here/check_newday.py" age "$tmp/newday" 2); then
        check "start on a new day" 0 "$bin" --headless --frames 600 --data-dir "$tmp/newday" \
            --prop debug.velmora.localtime=1 --input-script "$here/data/new_day.script" \
            --dump-tree "$tmp/newday.json" --screenshot "$tmp/newday.png"
        says "the new day was seen" "splash CheckNewDay last:.* update:true"
        python3 "$here/check_newday.py" released "$tmp/newday.json" "$tmp/newday" "$assets/config/config2.json" \
            "$aged" >"$tmp/out" && echo "ok   the next daily picture is released and shown new" ||
            { echo "FAIL new day"; cat "$tmp/out"; fail=1; }
    else
        echo "FAIL the last release day could not be moved back"; fail=1
    fi
    # Installed five days before the first start: in the newcomer ladder's window the offer button
    # is the ladder's, and the survey invites no one.
    python3 "$here/prefs.py" installed "$tmp/survey" 5
    python3 "$here/prefs.py" installed "$tmp/killed" 5
    check "survey answered to its reward" 0 "$bin" --headless --frames 3000 --data-dir "$tmp/survey" \
        --input-script "$here/data/survey.script" --dump-tree "$tmp/survey.json" --screenshot "$tmp/survey.png"
    python3 "$here/check_survey.py" answered "$tmp/survey.json" "$tmp/survey" \
        '{"1": "A", "2": "A", "3": "AD", "4": "A", "7": "A", "11": "A"}' '{"12th": null}' >"$tmp/out" &&
        echo "ok   the survey is complete, reported and paid once" || { echo "FAIL survey"; cat "$tmp/out"; fail=1; }
    # The same answers, and the process killed while the reward dialog is open: the next start pays
    # the coins once and the survey stays complete.
    sed '/free text, is sent empty/,$d' "$here/data/survey.script" >"$tmp/survey_kill.script"
    echo "after 30f tap @Canvas/ModalSurveySheet/Window/Card/nextButton" >>"$tmp/survey_kill.script"
    echo "wait @Canvas/ModalObtain/Window/Card/Buttons/Claim 10s" >>"$tmp/survey_kill.script"
    "$bin" --headless --frames 1000000000 --data-dir "$tmp/killed" --input-script "$tmp/survey_kill.script" \
        >"$tmp/killed.out" 2>&1 &
    killed=$!
    for _ in $(seq 1500); do
        grep -qF 'reason\":\"survey\"' "$tmp/killed/prefs.json" 2>/dev/null && break
        sleep 0.1
    done
    kill -9 "$killed" 2>/dev/null
    wait "$killed" 2>/dev/null
    if grep -qF 'reason\":\"survey\"' "$tmp/killed/prefs.json" 2>/dev/null; then
        check "start after a kill with the survey's reward owed" 0 "$bin" --headless --frames $start_frames \
            --data-dir "$tmp/killed"
        python3 "$here/check_survey.py" kept "$tmp/killed" >"$tmp/out" &&
            echo "ok   the survey's coins survive a kill" || { echo "FAIL survey reward after a kill"; cat "$tmp/out"; fail=1; }
    else
        echo "FAIL the survey's reward was never owed before the kill"; cat "$tmp/killed.out"; fail=1
    fi
fi
if part economy; then
    # The coin dialogs on a folder past the tutorials: the daily sign-in claimed, a locked picture
    # unlocked by a video and opened, an album refused for lack of coins and the pack offer shown.
    check "first start for the coin dialogs" 0 "$bin" --headless --frames 2000 --data-dir "$tmp/coins" \
        --input-script "$here/data/tutorial_to_home.script"
    python3 "$here/check_coins.py" prepare "$tmp/coins" zhuti_102 daily_panda_face 100 >"$tmp/out" ||
        { echo "FAIL the coin dialogs' folder cannot be prepared"; cat "$tmp/out"; fail=1; }
    islands_spent "$tmp/coins"
    check "sign-in, unlock by video, album refused" 0 "$bin" --headless --frames 3000 --data-dir "$tmp/coins" \
        --input-script "$here/data/coin_dialogs.script" --dump-tree "$tmp/coins.json" --screenshot "$tmp/coins.png"
    says "the unlocked picture opened" "game init daily_panda_face"
    python3 "$here/check_coins.py" after "$tmp/coins.json" "$tmp/coins" zhuti_102 daily_panda_face 100 >"$tmp/out" &&
        echo "ok   the sign-in paid 50 coins once, the picture is free, the refusal offers the small coin pack" ||
        { echo "FAIL coin dialogs"; cat "$tmp/out"; fail=1; }
    [ -n "${GLINT_SCREENSHOT_DIR:-}" ] && cp "$tmp/coins.png" "$GLINT_SCREENSHOT_DIR/album_refused_pack.png"
    # The shop on a folder past the tutorials with 3000 coins: from home the cart opens it, the coin
    # cell's video pays 100 coins, 7 props are bought for 2500 coins and a diamond style for 50, and
    # leaving after a watched video offers nothing; a picture then opened shows the floating video
    # offer a minute in. Then a look at the shop's prop row and its packs.
    check "first start for the shop walk" 0 "$bin" --headless --frames 2000 --data-dir "$tmp/shop" \
        --input-script "$here/data/tutorial_to_home.script"
    islands_spent "$tmp/shop"
    if shop_props=$(python3 "$here/check_shop.py" prepare "$tmp/shop" 3000); then
        check "shop walk, then a picture played for a minute" 0 "$bin" --headless --frames 9000 \
            --data-dir "$tmp/shop" --input-script "$here/data/shop_then_picture.script" --dump-tree "$tmp/shop.json" \
            --screenshot "$tmp/popup.png"
        python3 "$here/check_shop.py" after "$tmp/shop.json" "$tmp/shop" 3000 "$shop_props" >"$tmp/out" &&
            echo "ok   the shop paid the video, sold 7 props and a style, and left without an exit offer" ||
            { echo "FAIL shop walk"; cat "$tmp/out"; fail=1; }
        python3 "$here/check_popup.py" "$tmp/shop.json" >"$tmp/out" &&
            echo "ok   the floating offer shows 150 coins a minute into the picture" ||
            { echo "FAIL floating offer"; cat "$tmp/out"; fail=1; }
        [ -n "${GLINT_SCREENSHOT_DIR:-}" ] && cp "$tmp/popup.png" "$GLINT_SCREENSHOT_DIR/floating_offer.png"
        for look in items packs; do
            check "shop scrolled to its $look" 0 "$bin" --headless --frames 1500 --data-dir "$tmp/shop" \
                --input-script "$here/data/shop_$look.script" --screenshot "$tmp/shop_$look.png"
            [ -n "${GLINT_SCREENSHOT_DIR:-}" ] && cp "$tmp/shop_$look.png" "$GLINT_SCREENSHOT_DIR/shop_$look.png"
        done
    else
        echo "FAIL the shop walk's folder cannot be prepared"; fail=1
    fi
fi
if part progress; then
    # missions run
    # Today's missions prepared on a folder past the tutorials (two tasks done, the video task open,
    # the day's prizes seeded): home, the mission bar, the video row's go button; the simulator's paid
    # video counts the task, so the day is complete, and the prize dialog opens; the run ends with its
    # first gift opened. The next start opens the dialog again; the first gift's claim pays 50 coins.
    check "first start for the missions" 0 "$bin" --headless --frames 2000 --data-dir "$tmp/missions" \
        --input-script "$here/data/tutorial_to_home.script"
    islands_spent "$tmp/missions"
    if mission_day=$(python3 "$here/check_missions.py" prepare "$tmp/missions"); then
        check "mission list, the video task watched" 0 "$bin" --headless --frames 3000 --data-dir "$tmp/missions" \
            --input-script "$here/data/missions.script" --dump-tree "$tmp/missions.json" \
            --screenshot "$tmp/missions.png"
        if mission_coins=$(python3 "$here/check_missions.py" after "$tmp/missions.json" "$tmp/missions" "$mission_day"); then
            echo "ok   the video completed the day's missions; the prize dialog shows the opened gift"
            check "the prize claimed at the next start" 0 "$bin" --headless --frames 1500 --data-dir "$tmp/missions" \
                --input-script "$here/data/mission_prize.script" --dump-tree "$tmp/prize.json"
            python3 "$here/check_missions.py" claimed "$tmp/prize.json" "$tmp/missions" "$mission_coins" >"$tmp/out" &&
                echo "ok   the prize paid the opened gift's 50 coins once" ||
                { echo "FAIL mission prize"; cat "$tmp/out"; fail=1; }
        else
            echo "FAIL missions"; echo "$mission_coins"; fail=1
        fi
        [ -n "${GLINT_SCREENSHOT_DIR:-}" ] && cp "$tmp/missions.png" "$GLINT_SCREENSHOT_DIR/mission_prize_opened.png"
    else
        echo "FAIL the missions' folder cannot be prepared"; fail=1
    fi
    # achievement run
    # A later start the day after the last counted one, "runner" one below its first level: the
    # achievement dialog opens at start; its claim pays the level's coins once and counts the day.
    check "first start for the achievements" 0 "$bin" --headless --frames 2000 --data-dir "$tmp/achieve" \
        --input-script "$here/data/tutorial_to_home.script"
    islands_spent "$tmp/achieve"
    if achieve_coins=$(python3 "$here/check_achievement.py" prepare "$tmp/achieve"); then
        check "a new day's achievement claimed" 0 "$bin" --headless --frames 2000 --data-dir "$tmp/achieve" \
            --prop debug.velmora.localtime=1 --input-script "$here/data/achievement.script" \
            --dump-tree "$tmp/achieve.json" --screenshot "$tmp/achieve.png"
        python3 "$here/check_achievement.py" after "$tmp/achieve.json" "$tmp/achieve" "$achieve_coins" >"$tmp/out" &&
            echo "ok   the new day's achievement paid its coins once and counted the day" ||
            { echo "FAIL achievement run"; cat "$tmp/out"; fail=1; }
        [ -n "${GLINT_SCREENSHOT_DIR:-}" ] && cp "$tmp/achieve.png" "$GLINT_SCREENSHOT_DIR/achievement_claimed.png"
    else
        echo "FAIL the achievement run's folder cannot be prepared"; fail=1
    fi
fi
if part island; then
    # island run
    # A folder past the tutorials with the first island built and 3,000 island diamonds: the launch
    # opens the builder on the second island and an 8 s hold builds its first part. The next start
    # opens it again; closed, home's island menu opens the gallery, a step back shows the first island
    # whole, and its share writes the snapshot.
    check "first start for the islands" 0 "$bin" --headless --frames 2000 --data-dir "$tmp/island" \
        --input-script "$here/data/tutorial_to_home.script"
    if python3 "$here/check_island.py" prepare "$tmp/island"; then
        check "the builder at launch, held 8 s" 0 "$bin" --headless --frames 1500 --data-dir "$tmp/island" \
            --input-script "$here/data/island_build.script" --dump-tree "$tmp/island1.json" \
            --screenshot "$tmp/island_built.png"
        python3 "$here/check_island.py" built "$tmp/island1.json" "$tmp/island" >"$tmp/out" &&
            echo "ok   the launch opened the second island and the hold built its first part" ||
            { echo "FAIL island hold"; cat "$tmp/out"; fail=1; }
        check "the gallery from home, the first island shared" 0 "$bin" --headless --frames 3000 --data-dir "$tmp/island" --input-script "$here/data/island_gallery.script" \
            --dump-tree "$tmp/island2.json" --screenshot "$tmp/island_gallery.png"
        python3 "$here/check_island.py" shared "$tmp/island2.json" "$tmp/island" >"$tmp/out" && echo "ok   the gallery showed the first island built and its share saved the snapshot" ||
            { echo "FAIL island gallery and share"; cat "$tmp/out"; fail=1; }
        if [ -n "${GLINT_SCREENSHOT_DIR:-}" ]; then
            cp "$tmp/island_built.png" "$GLINT_SCREENSHOT_DIR/island_built.png"
            cp "$tmp/island_gallery.png" "$GLINT_SCREENSHOT_DIR/island_gallery.png"
        fi
    else
        echo "FAIL the island run's folder cannot be prepared"; fail=1
    fi
fi
if part offers; then
    # offers run
    # Installed 8 days ago, the bank holding 3,500 coins: home's offer button opens the bank; its buy
    # button's purchase (the desktop store completes it) pays the bank's coins through the reward
    # dialog once and empties it. Then, installed an hour ago, the ladder (it opens by itself once a
    # run) closed and opened again from the offer button, its free first step taken.
    check "first start for the offers" 0 "$bin" --headless --frames 2000 --data-dir "$tmp/offers" \
        --input-script "$here/data/tutorial_to_home.script"
    if python3 "$here/check_offers.py" prepare-bank "$tmp/offers" >"$tmp/out"; then
        check "the bank from the offer button" 0 "$bin" --headless --frames 2000 --data-dir "$tmp/offers" \
            --input-script "$here/data/bank_look.script" --dump-tree "$tmp/bank.json" --screenshot "$tmp/bank.png"
        python3 "$here/check_offers.py" bank-shown "$tmp/bank.json" >"$tmp/out" &&
            echo "ok   the offer button opened the bank with its 3,500 coins and the price" ||
            { echo "FAIL bank dialog"; cat "$tmp/out"; fail=1; }
        bank_coins=$(python3 "$here/prefs.py" value "$tmp/offers" coins)
        check "the bank bought" 0 "$bin" --headless --frames 3000 --data-dir "$tmp/offers" \
            --input-script "$here/data/bank_buy.script" --dump-tree "$tmp/bought.json"
        python3 "$here/check_offers.py" bank-bought "$tmp/bought.json" "$tmp/offers" "$bank_coins" >"$tmp/out" &&
            echo "ok   the purchase paid the bank's 3,500 coins once and emptied it" ||
            { echo "FAIL bank purchase"; cat "$tmp/out"; fail=1; }
        [ -n "${GLINT_SCREENSHOT_DIR:-}" ] && cp "$tmp/bank.png" "$GLINT_SCREENSHOT_DIR/piggy_bank.png"
    else
        echo "FAIL the bank's folder cannot be prepared"; cat "$tmp/out"; fail=1
    fi
    if ladder_coins=$(python3 "$here/check_offers.py" prepare-ladder "$tmp/offers"); then
        check "the ladder's free step" 0 "$bin" --headless --frames 3000 --data-dir "$tmp/offers" \
            --input-script "$here/data/ladder_free.script" --dump-tree "$tmp/ladder.json" --screenshot "$tmp/ladder.png"
        python3 "$here/check_offers.py" ladder-taken "$tmp/ladder.json" "$tmp/offers" "$ladder_coins" >"$tmp/out" &&
            echo "ok   the offer button opened the ladder and its free step paid once" ||
            { echo "FAIL ladder free step"; cat "$tmp/out"; fail=1; }
        [ -n "${GLINT_SCREENSHOT_DIR:-}" ] && cp "$tmp/ladder.png" "$GLINT_SCREENSHOT_DIR/newcomer_ladder.png"
    else
        echo "FAIL the ladder's folder cannot be prepared"; fail=1
    fi
fi
if part drawpuzzle; then
    # The new style's first run opens the draw puzzle's tutorial on its start card.
    mkdir -p "$tmp/dp"
    printf '{\n "newStyle": ["i", 2]\n}\n' >"$tmp/dp/prefs.json"
    check "new style first run" 0 "$bin" --headless --size 540x960 --data-dir "$tmp/dp" --frames 300 \
        --screenshot "$tmp/dp.png"
    says "the first-start tutorial opened" "draw puzzle: the first-start tutorial"
    [ -n "${GLINT_SCREENSHOT_DIR:-}" ] && cp "$tmp/dp.png" "$GLINT_SCREENSHOT_DIR/drawpuzzle_start.png"
    python3 "$here/check_drawpuzzle.py" board "$tmp/dp.png" "$here/data/golden_drawpuzzle_start.png" \
        >"$tmp/out" && echo "ok   the tutorial's start card matches its golden" ||
        { echo "FAIL the tutorial's start card"; cat "$tmp/out"; fail=1; }
    python3 "$here/check_drawpuzzle.py" saved "$tmp/dp" >"$tmp/out" &&
        echo "ok   the first run kept the new style and marked no tutorial done" ||
        { echo "FAIL draw-puzzle first run saved"; cat "$tmp/out"; fail=1; }
    # The same first run played: the rule texts, tutorials 0 and 1 by drags, the tools tutorial
    # through its spotlight to its finished view.
    mkdir -p "$tmp/dpt"
    printf '{\n "newStyle": ["i", 2]\n}\n' >"$tmp/dpt/prefs.json"
    check "new style tutorials played" 0 "$bin" --headless --size 540x960 --data-dir "$tmp/dpt" --frames 6000 \
        --input-script "$here/data/drawpuzzle_first_run.script" --dump-tree "$tmp/dpt.json" --screenshot "$tmp/dpt.png"
    says "the tools tutorial opened" "InitTutorial 2"
    [ -n "${GLINT_SCREENSHOT_DIR:-}" ] && cp "$tmp/dpt.png" "$GLINT_SCREENSHOT_DIR/drawpuzzle_tools_done.png"
    python3 "$here/check_drawpuzzle.py" tools-done "$tmp/dpt.json" "$tmp/dpt" >"$tmp/out" &&
        echo "ok   the tutorials ended in the tools tutorial's finished view, each step counted once" ||
        { echo "FAIL the played first run"; cat "$tmp/out"; fail=1; }
    python3 "$here/check_drawpuzzle.py" board "$tmp/dpt.png" "$here/data/golden_drawpuzzle_tools_done.png" \
        >"$tmp/out" && echo "ok   the tools tutorial's finished view matches its golden" ||
        { echo "FAIL the tools tutorial's finished view"; cat "$tmp/out"; fail=1; }
fi
if part level; then
    # A folder past the first-run tutorial; then the level game from the home page's card: level 1
    # played colour by colour to its share page, its coins claimed, back to the list. The first
    # run's analytics are put aside so that the coins counted are the level's.
    check "first start for the level game" 0 "$bin" --headless --frames 2000 --data-dir "$tmp/lv" \
        --input-script "$here/data/tutorial_to_home.script"
    islands_spent "$tmp/lv"
    mv "$tmp/lv/analytics.jsonl" "$tmp/lv/analytics-first.jsonl" 2>/dev/null
    check "level 1 played from the list" 0 "$bin" --headless --size 540x960 --data-dir "$tmp/lv" --frames 10000 \
        --input-script "$here/data/level.script" --dump-tree "$tmp/lv.json" --screenshot "$tmp/lv.png"
    [ -n "${GLINT_SCREENSHOT_DIR:-}" ] && cp "$tmp/lv.png" "$GLINT_SCREENSHOT_DIR/level_list_after.png"
    python3 "$here/check_level.py" played "$tmp/lv.json" "$tmp/lv" >"$tmp/out" &&
        echo "ok   level 1 saved complete, 50 coins paid once, level 2 open on the list" ||
        { echo "FAIL the level game run"; cat "$tmp/out"; fail=1; }
fi
if part stitch; then
    # A later start with cross-stitch offered: the home page's switch, the first cross-stitch
    # picture, a tap-zoom, a painting drag, a bomb, back (zoom out, then leave) and the picture
    # reopened with its cells kept.
    check "first start for cross-stitch" 0 "$bin" --headless --frames 2000 --data-dir "$tmp/st" \
        --input-script "$here/data/tutorial_to_home.script"
    python3 "$here/check_stitch.py" prepare "$tmp/st" || { echo "FAIL the cross-stitch folder cannot be prepared"; fail=1; }
    islands_spent "$tmp/st"
    check "cross-stitch played" 0 "$bin" --headless --frames 3000 --data-dir "$tmp/st" \
        --input-script "$here/data/stitch.script" --dump-tree "$tmp/st.json" --screenshot "$tmp/st.png"
    says "the cross-stitch picture opened" "cross-stitch: stitch_moon open"
    [ -n "${GLINT_SCREENSHOT_DIR:-}" ] && cp "$tmp/st.png" "$GLINT_SCREENSHOT_DIR/stitch_reopened.png"
    python3 "$here/check_stitch.py" after "$tmp/st.json" "$tmp/st" >"$tmp/out" &&
        echo "ok   the painted and bombed cells were saved and the picture reopened" ||
        { echo "FAIL the cross-stitch run"; cat "$tmp/out"; fail=1; }
    # The tutorial picture (seeded with the mode, never opened) played through its spotlight.
    bombs=$(python3 "$here/prefs.py" value "$tmp/st" bombs)
    check "cross-stitch tutorial played" 0 "$bin" --headless --dev --picture tutorial_stitch --frames 3000 \
        --data-dir "$tmp/st" --input-script "$here/data/stitch_tutorial.script" --screenshot "$tmp/stt.png"
    says "the home spotlight opened the first cross-stitch picture" "Tutorial click type:PlayStitch"
    [ "$(grep -c "cross-stitch: stitch_moon open" "$tmp/out")" = 1 ] &&
        echo "ok   the first cross-stitch picture opened after the tutorial" ||
        { echo "FAIL the tutorial did not lead to the first cross-stitch picture"; fail=1; }
    [ -n "${GLINT_SCREENSHOT_DIR:-}" ] && cp "$tmp/stt.png" "$GLINT_SCREENSHOT_DIR/stitch_after_tutorial.png"
    python3 "$here/check_stitch.py" tutorial "$tmp/st" "${bombs:-2}" >"$tmp/out" &&
        echo "ok   the tutorial ended complete without taking a bomb" ||
        { echo "FAIL the cross-stitch tutorial"; cat "$tmp/out"; fail=1; }
fi
if part hexmap; then
    # A later start in the new style opens the hex chapter map as its home page; a tap on a cell
    # of the first chapter opens its popup. No video, so no sign-in dialog covers the map.
    mkdir -p "$tmp/hx"
    printf '{\n "newStyle": ["i", 2]\n}\n' >"$tmp/hx/prefs.json"
    check "new style seeding run" 0 "$bin" --headless --size 540x960 --data-dir "$tmp/hx" --frames 200
    check "new style later start" 0 "$bin" --headless --size 540x960 --data-dir "$tmp/hx" --frames 150 --no-video \
        --dump-tree "$tmp/hx_map.json" --screenshot "$tmp/hx_map.png"
    python3 "$here/check_hexmap.py" map "$tmp/hx_map.json" >"$tmp/out" && echo "ok   the later start shows the hex map" ||
        { echo "FAIL the hex map"; cat "$tmp/out"; fail=1; }
    printf 'at 150f tap 55,183\nafter 40f quit\n' >"$tmp/hx_tap.script"
    check "a tap on the map" 0 "$bin" --headless --size 540x960 --data-dir "$tmp/hx" --no-video \
        --input-script "$tmp/hx_tap.script" --dump-tree "$tmp/hx_popup.json" --screenshot "$tmp/hx_popup.png"
    python3 "$here/check_hexmap.py" popup "$tmp/hx_popup.json" >"$tmp/out" && echo "ok   a cell's popup shows" ||
        { echo "FAIL the cell popup"; cat "$tmp/out"; fail=1; }
    [ -n "${GLINT_SCREENSHOT_DIR:-}" ] && cp "$tmp/hx_map.png" "$tmp/hx_popup.png" "$GLINT_SCREENSHOT_DIR/"
    # A later run with --dev (its boards from the development seed) opens the first level-0
    # picture from the map, solves one area by drags, and goes back to the map. The drags come
    # from the game's own set-up of that picture (glint_dp_drags); one run stops with the area's
    # diamonds on show, the other goes on back to the map.
    drags="$(dirname "$probe")/glint_dp_drags"
    first=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["levels"][0]["lv1"][0]["name"])' \
        "$assets/config/levelConfig.json")
    if "$drags" "Assets/ImageAssets/drawpuzzle/res/p1/$first.png" 25 25 0 1 1 540 960 >"$tmp/hx_solve.lines"; then
        echo "ok   the drags of $first's area (1, 1) are known"
    else
        echo "FAIL no drags for $first"; fail=1
    fi
    # The map's first cell, its popup's Start, then the area's tap and its drags.
    { printf 'at 150f tap 55,183\nafter 30f tap 358,594\n'; sed 's/^tap /after 200f tap /' "$tmp/hx_solve.lines"; } \
        >"$tmp/hx_solve.script"
    # Zoomed out, so the last frame shows the area's diamonds among the open areas.
    { cat "$tmp/hx_solve.script"; printf 'after 120f tap @Canvas/GamePage/DrawPuzzleHud/zoomOutButton\nafter 90f quit\n'; } \
        >"$tmp/hx_diamonds.script"
    { cat "$tmp/hx_solve.script"; printf 'after 150f tap @Canvas/GamePage/DrawPuzzleHud/TopRow/backButton\n'
      printf 'after 60f tap @Canvas/GamePage/DrawPuzzleHud/TopRow/backButton\nafter 60f quit\n'; } >"$tmp/hx_back.script"
    cp -r "$tmp/hx" "$tmp/hx2"
    rm -f "$tmp/hx2/instance.lock"
    check "an area solved from the map" 0 "$bin" --headless --dev --size 540x960 --data-dir "$tmp/hx" --no-video \
        --input-script "$tmp/hx_diamonds.script" --dump-tree "$tmp/hx_diamonds.json" --screenshot "$tmp/hx_diamonds.png"
    python3 "$here/check_hexmap.py" diamonds "$tmp/hx_diamonds.json" 20 >"$tmp/out" &&
        echo "ok   the solved area's diamonds stand on the board" || { echo "FAIL no diamonds"; cat "$tmp/out"; fail=1; }
    python3 "$here/check_hexmap.py" saved "$tmp/hx" "$first" 5 5 1 1 >"$tmp/out" &&
        echo "ok   the solved area is saved in the picture's mask, and only it" ||
        { echo "FAIL the saved mask"; cat "$tmp/out"; fail=1; }
    check "back to the map" 0 "$bin" --headless --dev --size 540x960 --data-dir "$tmp/hx2" --no-video \
        --input-script "$tmp/hx_back.script" --dump-tree "$tmp/hx_back.json" --screenshot "$tmp/hx_back.png"
    python3 "$here/check_hexmap.py" map "$tmp/hx_back.json" >"$tmp/out" && echo "ok   the game goes back to the map" ||
        { echo "FAIL not back on the map"; cat "$tmp/out"; fail=1; }
    [ -n "${GLINT_SCREENSHOT_DIR:-}" ] && cp "$tmp/hx_diamonds.png" "$tmp/hx_back.png" "$GLINT_SCREENSHOT_DIR/"
fi
if part blockpuzzle; then
    # A first start walked home; the "More games" card opens the level list, level 1 under the
    # first-pick spotlight, the others locked.
    check "block-puzzle list from the home page" 0 "$bin" --headless --size 540x960 --frames 3000 \
        --data-dir "$tmp/bp" --input-script "$here/data/blockpuzzle_list.script" --dump-tree "$tmp/bp_list.json" \
        --screenshot "$tmp/bp_list.png"
    python3 "$here/check_blockpuzzle.py" catalogue "$tmp/bp" "$assets" >"$tmp/out" &&
        echo "ok   the catalogue holds the block-puzzle pictures and their images" ||
        { echo "FAIL block-puzzle pictures"; cat "$tmp/out"; fail=1; }
    python3 "$here/check_blockpuzzle.py" list "$tmp/bp_list.json" >"$tmp/out" &&
        echo "ok   the list shows level 1 open under its spotlight, level 2 locked" ||
        { echo "FAIL the level list"; cat "$tmp/out"; fail=1; }
    # The same walk on: level 1 picked through the spotlight, the tutorial's first piece dragged
    # into its place; quitting saves the run.
    check "block-puzzle tutorial step" 0 "$bin" --headless --size 540x960 --frames 4000 --data-dir "$tmp/bpp" \
        --input-script "$here/data/blockpuzzle.script" --dump-tree "$tmp/bp_play.json" --screenshot "$tmp/bp_play.png"
    python3 "$here/check_blockpuzzle.py" played "$tmp/bp_play.json" "$tmp/bpp" "$tmp/bp_play.png" >"$tmp/out" &&
        echo "ok   the tutorial's first step is played, saved and shows revealed cells" ||
        { echo "FAIL the block-puzzle tutorial step"; cat "$tmp/out"; fail=1; }
    [ -n "${GLINT_SCREENSHOT_DIR:-}" ] && cp "$tmp/bp_list.png" "$tmp/bp_play.png" "$GLINT_SCREENSHOT_DIR/"
fi
exit $fail
