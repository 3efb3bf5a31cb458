// The hex map's plain rules: the chapter's band table and its picture order, lock and clear,
// the cell looks, the popup's place, text and button.
#include "modes/drawpuzzle/HexMapRules.h"
#include "modes/drawpuzzle/HexSprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

using namespace glintwork;
using State = HexSprites::State;

namespace {

// One digit per position, "." a placeholder: the chapter as its designers drew it.
const char* const TABLE[HexMapRules::LINES] = {
    "11111111111", "21222122212", "22222222222", "32223222332", "33333333333",
    "33333333333", "34333433444", "44444444444", "45444544455", "5.5.5.5.5.5",
};

TEST(HexMapRulesTest, TheBandTableWithItsExceptionsAndPlaceholders) {
    for (int p = 0; p < HexMapRules::POSITIONS; ++p) {
        const char want = TABLE[p / 11][p % 11];
        if (want == '.') {
            EXPECT_TRUE(HexMapRules::IsDummy(p)) << p;
            EXPECT_EQ(HexMapRules::PictureIndices()[size_t(p)], -1) << p;
            // A placeholder's level is not compared here; the counts below show that it still
            // belongs to a level.
            continue;
        }
        EXPECT_FALSE(HexMapRules::IsDummy(p)) << p;
        EXPECT_EQ(HexSprites::StateToLevel(HexMapRules::Levels()[size_t(p)]), want - '0') << p;
    }
    struct Count {
        int level, cells, positions;
    };
    for (const Count& c : {Count{1, 14, 14}, Count{2, 26, 26}, Count{3, 32, 32}, Count{4, 23, 23}, Count{5, 10, 15}}) {
        EXPECT_EQ(HexMapRules::RealCellsOfLevel(c.level), c.cells) << c.level;
        EXPECT_EQ(HexMapRules::PositionsOfLevel(c.level), c.positions) << c.level;
    }
    // The log text counts positions, not real cells, hence 15 for level 5.
    EXPECT_EQ(HexMapRules::LevelCountLog(), " LV1 = 14, LV2 = 26, LV3 = 32, LV4 = 23, LV5 = 15");
}

TEST(HexMapRulesTest, EachLevelTakesItsPicturesInPositionOrderFromItsOffset) {
    // Per level: the pictures its cells take, in position order, must run on from its offset.
    std::set<int> all;
    for (int level = 1; level <= 5; ++level) {
        // Advances only when a cell of this level is met, so cells of other levels in between
        // leave no gap in the numbers.
        int expected = HexMapRules::LEVEL_OFFSETS[size_t(level - 1)];
        for (int p = 0; p < HexMapRules::POSITIONS; ++p) {
            if (HexMapRules::IsDummy(p) || HexSprites::StateToLevel(HexMapRules::Levels()[size_t(p)]) != level)
                continue;
            EXPECT_EQ(HexMapRules::PictureIndices()[size_t(p)], expected) << "position " << p;
            // The set collects the expected numbers, so the checks after the loop show that the
            // five levels' ranges join without overlap or gap: level 1 takes 0 to 13, level 2
            // starts at 14.
            all.insert(expected++);
        }
    }
    // The 105 cells take the 105 pictures exactly once.
    EXPECT_EQ(all.size(), size_t(HexMapRules::REAL_CELLS));
    EXPECT_EQ(*all.begin(), 0);
    EXPECT_EQ(*all.rbegin(), 104);
    // Spot checks: the exception cells of line 1 are level 1 and take its next pictures.
    EXPECT_EQ(HexMapRules::PictureIndices()[11], 14);  // first LV2 cell
    EXPECT_EQ(HexMapRules::PictureIndices()[12], 11);  // the 12th LV1 cell
    EXPECT_EQ(HexMapRules::PictureIndices()[89], 95);  // first LV5 cell: an exception of line 8
    EXPECT_EQ(HexMapRules::PictureIndices()[99], 99);
}

// maxClear is the index of the last cleared chapter, -1 for none. A chapter is open up to maxClear
// + 1: with -1 only chapter 0 is, with 0 chapter 1 opens too and chapter 2 stays locked.
TEST(HexMapRulesTest, LockAndClear) {
    struct Case {
        int maxClear, chapter;
        bool locked;
    };
    for (const Case& c : {Case{-1, 0, false}, Case{-1, 1, true}, Case{0, 1, false}, Case{0, 2, true}}) {
        EXPECT_EQ(HexMapRules::IsLocked(c.maxClear, c.chapter), c.locked) << c.maxClear << " " << c.chapter;
    }
    // pictures and complete are counts for the chapter being built, and after is the maxClear that
    // results from them.
    struct Clear {
        int maxClear, chapter, pictures, complete, after;
        const char* why;
    };
    for (const Clear& c : {Clear{-1, 0, 105, 105, 0, "all finished"}, Clear{-1, 0, 105, 104, -1, "one open"},
                           Clear{-1, 0, 0, 0, 0, "no pictures at all count as cleared"},
                           Clear{-1, 1, 0, 0, -1, "only the first chapter is checked"},
                           Clear{0, 0, 105, 3, 0, "cleared stays cleared"}}) {
        EXPECT_EQ(HexMapRules::ClearedAfterPopulate(c.maxClear, c.chapter, c.pictures, c.complete), c.after) << c.why;
    }
    EXPECT_STREQ(HexMapRules::LockedToastKey(-1), "complete_last_chapter");
    EXPECT_STREQ(HexMapRules::LockedToastKey(0), "coming_soon");
}

// The rows fix an order of precedence: the lock beats everything, then a missing picture, then
// complete, then opened. The finished row sets opened as well and still gets the plain look.
TEST(HexMapRulesTest, CellLooks) {
    struct Case {
        bool locked, has, complete, opened;
        State look;
        const char* why;
    };
    for (const Case& c : {Case{true, true, false, false, State::LOCK, "locked chapter"},
                          Case{false, false, false, false, State::LOCK, "no picture: looks locked"},
                          Case{false, true, false, false, State::LV3, "never opened"},
                          Case{false, true, false, true, State::LV3P, "started"},
                          Case{false, true, true, true, State::LV3, "finished: the level look under its thumbnail"}}) {
        EXPECT_EQ(HexMapRules::CellLook(State::LV3, c.locked, {c.has, c.complete, c.opened}), c.look) << c.why;
    }
}

// A started state keeps the level of its plain one but has no progress look of its own: LV2 gives
// LV2P, and LV2P gives LOCK. Callers must therefore pass the plain state to ToProgress.
TEST(HexMapRulesTest, StatesToLevelsAndStartedLooks) {
    struct Case {
        State state;
        int level;
        State progress;
    };
    for (const Case& c :
         {Case{State::LOCK, 0, State::LOCK}, Case{State::LV1, 1, State::LV1P}, Case{State::LV2, 2, State::LV2P},
          Case{State::LV5, 5, State::LV5P}, Case{State::LV2P, 2, State::LOCK}, Case{State::LV4P, 4, State::LOCK}}) {
        EXPECT_EQ(HexSprites::StateToLevel(c.state), c.level) << HexSprites::Name(c.state);
        EXPECT_EQ(HexSprites::ToProgress(c.state), c.progress) << HexSprites::Name(c.state);
    }
    // Picture levels count from 0 while states count from 1, and a level past the last one falls
    // back to LOCK.
    EXPECT_EQ(HexSprites::FromPictureLevel(0), State::LV1);
    EXPECT_EQ(HexSprites::FromPictureLevel(4), State::LV5);
    EXPECT_EQ(HexSprites::FromPictureLevel(5), State::LOCK);
}

TEST(HexMapRulesTest, ThePopupGoesToTheSideAwayFromTheCell) {
    const HexMapRules::Point middle{10, -20};
    struct Case {
        HexMapRules::Point cell;
        int quadrant;
        // The popup starts 200 units further out than its rest and slides inwards: 376 to 176 on
        // the right, -384 to -184 on the left. Only x differs between start and rest.
        float restX, restY, fromX;
    };
    for (const Case& c : {Case{{-300, 200}, 3, 176, -233, 376},  // left and above: right and below
                          Case{{-300, -200}, 2, 176, 203, 376}, Case{{300, 200}, 0, -184, -233, -384},
                          Case{{300, -200}, 1, -184, 203, -384},
                          Case{{10, -20}, 3, 176, -233, 376}}) {  // the middle itself: neither right nor lower
        const int q = HexMapRules::PopupQuadrant(c.cell, middle);
        EXPECT_EQ(q, c.quadrant) << c.cell.x << "," << c.cell.y;
        EXPECT_FLOAT_EQ(HexMapRules::PopupRest(q).x, c.restX);
        EXPECT_FLOAT_EQ(HexMapRules::PopupRest(q).y, c.restY);
        EXPECT_FLOAT_EQ(HexMapRules::PopupStartX(q), c.fromX);
    }
}

TEST(HexMapRulesTest, PopupTextAndButton) {
    // Wraps each key in angle brackets, so the expected text shows which parts go through
    // translation: the labels, "none" and the key built as difficulty plus the level, but not the
    // size or the question mark.
    auto tr = [](const std::string& key) { return "<" + key + ">"; };
    EXPECT_EQ(HexMapRules::PopupText(30, 25, 3, tr),
              "<label_size> 30x25\n<label_diff> <difficulty3>\n<label_reward> ?\n<label_consume> <none>");
    // The first flag wins over the second, so a picture with both set offers sharing rather than
    // continuing.
    EXPECT_STREQ(HexMapRules::ButtonKey(true, true), "share_");
    EXPECT_STREQ(HexMapRules::ButtonKey(false, true), "continue");
    EXPECT_STREQ(HexMapRules::ButtonKey(false, false), "start");
}

}  // namespace
