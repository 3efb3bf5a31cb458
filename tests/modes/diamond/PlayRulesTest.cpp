/*
 * Checks the rules behind playing a picture: choosing the next area, deciding what a tap does,
 * mapping a board point to a cell, and turning pinches and drags into zoom and tilt. The stateless
 * rules get literal arguments and their results are compared with worked expectations, mostly from
 * tables. PinchZoomBack and TiltInput keep state between calls, so the order of the events fed to
 * them matters. FindNextPeel reads the picture through two callbacks, which lets its test record
 * whether the second one was asked at all.
 */
#include "modes/diamond/PlayRules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace glintwork::PlayRules {
namespace {

// ---------------------------------------------------------------- next area

struct AreaCase {
    // GoogleTest appends this to the test name, so each row needs a unique one made of letters and
    // digits, without spaces.
    std::string name;
    // current is a flat index, band + column * w: with w = 40, 4 + 1 * 40 = 44 means column 1,
    // band 4. The factor is the picture width, not the number of bands.
    int w, columns, bands, current;
    std::vector<std::pair<int, int>> unpeeled;    // (column, band); every other area is peeled
    std::vector<std::pair<int, int>> unfinished;  // areas that still need work
    // distance adds the steps across columns to the steps across bands, so (1, 4) to (2, 6) is 1 +
    // 2 = 3.
    int column, band, distance;
};

class FindNextPeelTable : public ::testing::TestWithParam<AreaCase> {};

TEST_P(FindNextPeelTable, PicksTheArea) {
    const AreaCase& c = GetParam();
    std::set<int> open;
    for (auto [col, band] : c.unpeeled)
        open.insert(band + col * c.w);
    std::set<std::pair<int, int>> work(c.unfinished.begin(), c.unfinished.end());
    std::vector<std::pair<int, int>> visited;
    // The first callback receives a flat index and the second a column and a band, so open is
    // keyed by the flat formula while work holds pairs.
    AreaQuery q{[&](int index) { return !open.count(index); },
                [&](int col, int band) {
                    visited.emplace_back(col, band);
                    return work.count({col, band}) > 0;
                }};
    NextArea next = FindNextPeel(c.current, c.w, c.columns, c.bands, q);
    EXPECT_EQ(next.distance, c.distance);
    // Without an area, column and band mean nothing, so the 0, 0 in the NothingLeft row is only
    // filler.
    if (next.found()) {
        EXPECT_EQ(next.column, c.column);
        EXPECT_EQ(next.band, c.band);
    }
    // The second pass only runs when nothing is left unpeeled.
    if (!c.unpeeled.empty()) {
        // The rows with unpeeled areas list no unfinished ones, so a second pass would find
        // nothing and leave the result unchanged. Only the record of visits can show that it ran.
        EXPECT_TRUE(visited.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FindNextPeelTable,
                         ::testing::Values(
                             // Index 5 on a picture 40 wide is (column 0, band 5); (1, 4) comes first in the visit
                             // order but is 2 away, (0, 6) is 1 away and ends the search.
                             AreaCase{"AdjacentTakenAtOnce", 40, 3, 8, 5, {{1, 4}, {0, 6}}, {}, 0, 6, 1},
                             // (2, 6) and (0, 2) are both 3 from (1, 4); column 0 is visited first and wins.
                             AreaCase{"FirstMetWinsAmongEquals", 40, 4, 8, 4 + 1 * 40, {{2, 6}, {0, 2}}, {}, 0, 2, 3},
                             // Everything peeled: 9 met first, then 8 replaces it; neither is below 7.
                             AreaCase{"AllPeeledKeepsTheNearest", 40, 10, 10, 0, {}, {{0, 9}, {8, 0}}, 8, 0, 8},
                             // Everything peeled: 6 is below 7 and ends the search before the nearer 2.
                             AreaCase{"AllPeeledNearEnoughEndsEarly", 40, 10, 10, 0, {}, {{0, 6}, {1, 1}}, 0, 6, 6},
                             AreaCase{"NothingLeft", 40, 3, 3, 0, {}, {}, 0, 0, NextArea::NONE},
                             // The current area itself counts when it is the only one unpeeled or unfinished.
                             AreaCase{"CurrentAreaOnly", 40, 2, 2, 1, {}, {{0, 1}}, 0, 1, 0}),
                         [](const auto& info) { return info.param.name; });

// Distance 1 is close on a picture of any tested size. A longer distance, or NONE, passes only
// when one side is over 50: 40 x 51 qualifies by its height alone, 50 x 50 does not.
TEST(PlayRulesClose, ForcedZoomBackIsCloseForNeighboursAndLargePictures) {
    struct Case {
        int distance, w, h;
        bool close;
    };
    for (Case c : std::vector<Case>{{1, 30, 30, true},
                                    {2, 30, 30, false},
                                    {NextArea::NONE, 30, 30, false},
                                    {3, 60, 40, true},
                                    {NextArea::NONE, 60, 40, true},
                                    {3, 40, 51, true},
                                    {3, 50, 50, false}}) {
        NextArea next{0, 0, c.distance};
        EXPECT_EQ(IsCloseEnough(next, c.w, c.h), c.close) << c.distance << " " << c.w << "x" << c.h;
    }
}

// ---------------------------------------------------------------- taps

TEST(PlayRulesTap, DecisionTable) {
    struct Case {
        const char* name;
        TapInput in;
        TapAction expected;
    };
    // Starts from a default TapInput and applies one change, so a row names only what departs from
    // a plain tap. The first row pins down that the defaults themselves lead to Place; if they
    // change, the meaning of every other row shifts with them.
    auto with = [](auto change) {
        TapInput in;
        change(in);
        return in;
    };
    const std::vector<Case> cases = {
        {"empty fillable cell", TapInput{}, TapAction::Place},
        {"two fingers", with([](TapInput& i) { i.fingers = 2; }), TapAction::Refuse},
        {"ray missed", with([](TapInput& i) { i.hit = false; }), TapAction::Refuse},
        {"outside the area", with([](TapInput& i) { i.inCurrentRect = false; }), TapAction::Refuse},
        {"other colour, classic", with([](TapInput& i) { i.fillable = false; }), TapAction::Point},
        {"filled cell, classic", with([](TapInput& i) { i.occupied = true; }), TapAction::Point},
        // Tweezers only exist in the fill-anywhere variant.
        {"tweezers flag without the variant", with([](TapInput& i) { i.tweezers = true; }), TapAction::Place},
        {"anywhere, other colour", with([](TapInput& i) {
             // fillable keeps its default here, so the wrong placement follows from colorDiffers
             // alone.
             i.canFillAnywhere = true;
             i.colorDiffers = true;
         }),
         TapAction::PlaceWrong},
        {"anywhere, same colour", with([](TapInput& i) { i.canFillAnywhere = true; }), TapAction::Place},
        {"anywhere, no colour", with([](TapInput& i) {
             // Placing needs a selected colour even where any cell may be filled.
             i.canFillAnywhere = true;
             i.colorSelected = false;
         }),
         TapAction::Refuse},
        {"anywhere, tweezers on a diamond", with([](TapInput& i) {
             // Removing a diamond needs no selected colour, so the refusal for a missing colour
             // must not come before the tweezers are considered.
             i.canFillAnywhere = true;
             i.colorSelected = false;
             i.tweezers = true;
             i.occupied = true;
         }),
         TapAction::Remove},
        {"anywhere, tweezers on an empty cell", with([](TapInput& i) {
             // With tweezers active an empty cell is never filled, although a colour is still
             // selected by default.
             i.canFillAnywhere = true;
             i.tweezers = true;
         }),
         TapAction::Point},
        {"tutorial, slide cells done", with([](TapInput& i) {
             i.tutorial = true;
             i.slideCellsFilled = true;
         }),
         TapAction::Refuse},
        {"tutorial anywhere, slide cells done, tweezers", with([](TapInput& i) {
             // The same finished slide cells refuse a plain tap in the row above; taking a diamond
             // off must still work.
             i.tutorial = true;
             i.slideCellsFilled = true;
             i.canFillAnywhere = true;
             i.tweezers = true;
             i.occupied = true;
         }),
         TapAction::Remove},
        {"tutorial never places a wrong colour", with([](TapInput& i) {
             // Outside the tutorial these inputs give PlaceWrong.
             i.tutorial = true;
             i.canFillAnywhere = true;
             i.colorDiffers = true;
         }),
         TapAction::Refuse},
        {"tutorial, right colour", with([](TapInput& i) { i.tutorial = true; }), TapAction::Place},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideTap(c.in), c.expected) << c.name;
}

// The tolerance lies between 5e-6, which still counts as the same colour, and 1e-4, which does
// not. The last check changes only the fourth component, so alpha takes part in the comparison.
TEST(PlayRulesTap, ColoursDifferFromTheThreshold) {
    EXPECT_FALSE(ColorsDiffer(0.5f, 0.5f, 0.5f, 1, 0.5f, 0.5f, 0.5f, 1));
    EXPECT_FALSE(ColorsDiffer(0.5f, 0.5f, 0.5f, 1, 0.5f + 5e-6f, 0.5f, 0.5f, 1));
    EXPECT_TRUE(ColorsDiffer(0.5f, 0.5f, 0.5f, 1, 0.5f, 0.5f, 0.5f + 1e-4f, 1));
    EXPECT_TRUE(ColorsDiffer(0.5f, 0.5f, 0.5f, 1, 0.5f, 0.5f, 0.5f, 0.5f));
}

// ---------------------------------------------------------------- geometry

TEST(PlayRulesGeometry, BoardPointToCell) {
    struct Case {
        float x, z;
        int w, h;
        // dx and dy count cells from the corner with the lowest x and z, while px and py run the
        // opposite way: px = w - 1 - dx and py = h - 1 - dy. On a 10 x 20 picture, cell (5, 10) is
        // pixel (4, 9).
        int dx, dy, px, py;
        bool inPicture;
    };
    // A 10 x 20 board spans x -5..5 and z -10..10; each cell is one unit.
    const std::vector<Case> cases = {
        {-4.5f, -9.5f, 10, 20, 0, 0, 9, 19, true},  // first diamond cell = last pixel cell
        {4.5f, 9.5f, 10, 20, 9, 19, 0, 0, true},    // last diamond cell = pixel (0, 0)
        {0.0f, 0.0f, 10, 20, 5, 10, 4, 9, true},
        {5.0f, 0.0f, 10, 20, 10, 10, -1, 9, false},    // just off the right edge
        {-5.01f, 0.0f, 10, 20, -1, 10, 10, 9, false},  // just off the left edge
        {0.0f, 25.0f, 10, 20, 5, 35, 4, -16, false},   // far past the top: not near the board
        // 40 wide, 20 high: cells of a quarter unit, z spans -2.5..2.5.
        {-5.f + 0.25f * 20.5f, -2.5f + 0.25f * 13.5f, 40, 20, 20, 13, 19, 6, true},
    };
    for (const Case& c : cases) {
        BoardCell cell = CellAtBoardPoint(c.x, c.z, c.w, c.h);
        EXPECT_EQ(cell.dx, c.dx) << c.x << "," << c.z;
        EXPECT_EQ(cell.dy, c.dy) << c.x << "," << c.z;
        EXPECT_EQ(cell.inPicture, c.inPicture) << c.x << "," << c.z;
        // The pixel is compared only for points near the board, so px and py of a distant row go
        // unchecked.
        if (cell.nearBoard) {
            EXPECT_EQ(cell.px, c.px);
            EXPECT_EQ(cell.py, c.py);
        }
    }
    EXPECT_FALSE(CellAtBoardPoint(25.f, 0.f, 10, 20).nearBoard);
}

// ---------------------------------------------------------------- pinches

TEST(PlayRulesPinch, ShrinkZoomsBackOnceUntilRearmed) {
    PinchZoomBack gate;
    gate.pinchEnable = true;
    EXPECT_FALSE(gate.OnPinch(200.f)) << "a first event only records the distance";
    EXPECT_FLOAT_EQ(gate.lastDistance, 200.f);
    EXPECT_FALSE(gate.OnPinch(190.f)) << "95 % is not a shrink";
    // The ratio to the previous distance decides: 161.5 / 190 = 0.85 fires, while 190 / 200 = 0.95
    // did not.
    EXPECT_TRUE(gate.OnPinch(190.f * 0.85f));
    EXPECT_FALSE(gate.pinchEnable);
    EXPECT_FALSE(gate.OnPinch(50.f)) << "ignored until the next zoom-in re-arms it";
    EXPECT_FALSE(gate.OnPinch(10.f));

    // Re-arming takes both fields. With lastDistance cleared, 100 is a first event again instead
    // of being measured against the previous gesture.
    gate.pinchEnable = true;
    gate.lastDistance = 0.f;
    EXPECT_FALSE(gate.OnPinch(100.f));
    EXPECT_TRUE(gate.OnPinch(85.f));
}

TEST(PlayRulesPinch, NeverOnIOSNorFromATinyDistance) {
    PinchZoomBack ios;
    ios.isIOS = true;
    ios.pinchEnable = true;
    EXPECT_FALSE(ios.OnPinch(200.f));
    EXPECT_FALSE(ios.OnPinch(100.f));
    EXPECT_FALSE(ios.OnPinch(10.f));
    // The gate stays armed because it never fired, even though the distance halved and then fell
    // to a tenth.
    EXPECT_TRUE(ios.pinchEnable);

    // A previous distance at or below one pixel counts as none.
    PinchZoomBack tiny;
    tiny.pinchEnable = true;
    tiny.lastDistance = 1.f;
    // 0.1 is a tenth of the previous distance and would be a clear shrink, yet it is only
    // recorded.
    EXPECT_FALSE(tiny.OnPinch(0.1f));
    EXPECT_FLOAT_EQ(tiny.lastDistance, 0.1f);
}

// The scale is multiplied by the new distance over the old one, then held between the last two
// arguments: 2 * 150 / 100 = 3, 1 * 10 / 100 = 0.1 is raised to 0.8, and 30 * 200 / 100 = 60 is
// cut to 40.
TEST(PlayRulesPinch, FreeViewScaleIsClamped) {
    EXPECT_FLOAT_EQ(PinchScale(2.f, 150.f, 100.f, 0.8f, 40.f), 3.f);
    EXPECT_FLOAT_EQ(PinchScale(1.f, 10.f, 100.f, 0.8f, 40.f), 0.8f);
    EXPECT_FLOAT_EQ(PinchScale(30.f, 200.f, 100.f, 0.8f, 40.f), 40.f);
}

// ---------------------------------------------------------------- free view

TEST(PlayRulesFreeView, TiltOnlyLargePicturesZoomedOut) {
    struct Case {
        const char* name;
        bool single;
        int lod, w;
        float rotX, scale;
        bool tilt;
    };
    // Each false row breaks one condition of the first: width over 80, scale small enough (0.85
    // passes, 0.95 does not), no tilt yet, single set and lod not 0.
    for (Case c : std::vector<Case>{{"100 wide at 0.85", true, 1, 100, 0.f, 0.85f, true},
                                    {"60 wide at 0.85", true, 1, 60, 0.f, 0.85f, false},
                                    {"81 wide at 0.8", true, 1, 81, 0.f, 0.8f, true},
                                    {"80 wide at 0.8", true, 1, 80, 0.f, 0.8f, false},
                                    {"100 wide at 0.95", true, 1, 100, 0.f, 0.95f, false},
                                    {"already tilted", true, 1, 100, 20.f, 0.85f, false},
                                    {"finished picture", false, 1, 100, 0.f, 0.85f, false},
                                    {"lod 0", true, 0, 100, 0.f, 0.85f, false}})
        EXPECT_EQ(ShouldTilt(c.single, c.lod, c.w, c.rotX, c.scale), c.tilt) << c.name;
}

// The threshold grows with the second argument as a twenty-fifth of it: 120 / 25 = 4.8 and 30 / 25
// = 1.2. A scale exactly on it shows no numbers.
TEST(PlayRulesFreeView, NumbersShowPastTheThreshold) {
    EXPECT_FALSE(ShowNumbers(4.8f, 120));
    EXPECT_TRUE(ShowNumbers(4.81f, 120));
    EXPECT_FALSE(ShowNumbers(1.2f, 30));
    EXPECT_TRUE(ShowNumbers(1.25f, 30));
}

TEST(PlayRulesFreeView, FinishedPictureTiltIsBounded) {
    TiltInput t;
    // Each unit adds 0.3 degrees, and pitch takes the opposite sign: 30 gives a roll of 9, -20 a
    // pitch of 6.
    t.Add(30.f, -20.f);
    EXPECT_FLOAT_EQ(t.rollDegrees(), 9.f);
    EXPECT_FLOAT_EQ(t.pitchDegrees(), 6.f);
    for (int i = 0; i < 10; ++i)
        t.Add(100.f, -100.f);
    EXPECT_FLOAT_EQ(t.rollDegrees(), 19.5f);
    EXPECT_FLOAT_EQ(t.pitchDegrees(), 19.5f);
    // The bound must apply to the stored sum, not just to the angles read from it. Unbounded, the
    // first sum would be 30 + 1000 - 500 = 530 and the roll would still sit at 19.5 instead of
    // swinging to -19.5.
    t.Add(-500.f, 500.f);
    EXPECT_FLOAT_EQ(t.rollDegrees(), -19.5f);
    EXPECT_FLOAT_EQ(t.pitchDegrees(), -19.5f);
}

}  // namespace
}  // namespace glintwork::PlayRules
