/*
 * Feeds table rows of positions, builder states and screen sizes to the gallery's rule functions
 * and compares what they return, without building a page. The steps forward and backward come back
 * as optionals, where an empty one means that the view stays where it is. Walks across the row of
 * islands hand the index of one step to the next call, as a running gallery would. The last tests
 * cover the screen arithmetic: how far a tall screen moves the menu and which part of the screen a
 * snapshot takes.
 */
#include "economy/IslandGalleryRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace glintwork::testing {

using G = IslandGalleryRules;

namespace {

// Both sides of a comparison go through this, so a failure prints words instead of three bare
// flags. Previous alone gives "previous " with its trailing space, and no control at all gives an
// empty string.
std::string Show(const G::Controls& c) {
    return std::string(c.previous ? "previous " : "") + (c.next ? "next " : "") + (c.share ? "share" : "");
}

}  // namespace

TEST(IslandGalleryRulesTest, ControlsFollowThePositionAndTheBuilderState) {
    // Ten islands; the player builds position 4 of 6 parts, with diamonds in hand.
    const G::State building{4, 10, 10, 300, 2, 6};
    // Each copy changes one field of the state before it, so a row that differs from its neighbour
    // points at that field: first the wallet, then the parts built, 2 to 6 of 6.
    G::State empty = building;
    empty.wallet = 0;
    G::State emptyBuilt = empty;
    emptyBuilt.lastStep = 6;
    // Every island built: the stored position is the last one, with all parts.
    const G::State allBuilt{9, 10, 10, 500, 6, 6};
    // A pending holiday island at position 10 behind ten main islands.
    const G::State holidayPending{4, 11, 10, 300, 2, 6};
    struct Case {
        const char* what;
        int index;
        bool hideAll;
        G::State state;
        G::Controls controls;
    };
    // The share column carries the main rule. With position 4 under way, 3 shares and 5 does not,
    // while 4 itself shares once the wallet is empty and all six parts stand. With every island
    // built, position 9 shares although 500 diamonds are left. Hiding wins over all of it.
    const Case cases[] = {
        {"the first island, built", 0, false, building, {false, true, true}},
        {"an earlier island", 3, false, building, {true, true, true}},
        {"the current island with diamonds left", 4, false, building, {true, true, false}},
        {"the current island, wallet empty, unfinished", 4, false, empty, {true, true, false}},
        {"the current island, wallet empty, every part built", 4, false, emptyBuilt, {true, true, true}},
        {"a later island", 5, false, building, {true, true, false}},
        {"a later island with the current one finished", 5, false, emptyBuilt, {true, true, false}},
        {"the last main island", 9, false, building, {true, true, false}},
        {"coming soon", 10, false, building, {true, false, false}},
        {"hide all", 3, true, building, {false, false, false}},
        {"all built: any position shares", 9, false, allBuilt, {true, true, true}},
        {"all built: an earlier one", 2, false, allBuilt, {true, true, true}},
        {"all built: coming soon", 10, false, allBuilt, {true, false, false}},
        {"holiday pending: the last main island has no next", 9, false, holidayPending, {true, true, false}},
        {"holiday pending: coming soon ends the row", 10, false, holidayPending, {true, false, false}},
        {"holiday pending: the holiday position itself", 10, true, holidayPending, {false, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(G::UpdateGalleryControl(c.index, c.hideAll, c.state)), Show(c.controls)) << c.what;
}

// The third argument is the position where the diamonds ran out, with -1 for none, and the last
// one is the busy flag. The walk goes 8, 9, 10, then no step, then back to 9. The second field of
// a step is true at 10, one past the last main island.
TEST(IslandGalleryRulesTest, ForwardReachesComingSoonAndNoFurther) {
    const int main = 10;
    int shown = 8;
    auto step = G::Forward(shown, main, -1, false);
    ASSERT_TRUE(step);
    EXPECT_EQ(*step, (G::Step{9, false, false}));
    shown = step->index;
    step = G::Forward(shown, main, -1, false);
    ASSERT_TRUE(step);
    EXPECT_EQ(*step, (G::Step{10, true, false})) << "past the last main island";
    shown = step->index;
    EXPECT_FALSE(G::Forward(shown, main, -1, false)) << "nothing after coming soon";
    step = G::Backward(shown, -1, false);
    ASSERT_TRUE(step);
    EXPECT_EQ(*step, (G::Step{9, false, false})) << "back to the last main island";
}

TEST(IslandGalleryRulesTest, BackwardStopsAtTheFirstAndBusyIgnoresBoth) {
    // An optional compared with a plain step is unequal when empty, so a missing step fails here
    // without being dereferenced.
    EXPECT_EQ(G::Backward(1, -1, false), (G::Step{0, false, false}));
    EXPECT_FALSE(G::Backward(0, -1, false));
    // Position 5 has neighbours on both sides, so the busy flag is the one reason for no step.
    EXPECT_FALSE(G::Backward(5, -1, true));
    EXPECT_FALSE(G::Forward(5, 10, -1, true));
}

TEST(IslandGalleryRulesTest, TheBuildButtonShowsOnlyWhereTheDiamondsRanOut) {
    const int ranOut = 4;
    // The button belongs to the position arrived at, not the one left: forward from 3 and backward
    // from 5 both reach 4 and show it, while leaving 4 does not. Backward from 0 gives no step and
    // is passed over.
    for (int shown = 0; shown <= 9; ++shown) {
        SCOPED_TRACE("from " + std::to_string(shown));
        if (auto f = G::Forward(shown, 10, ranOut, false)) {
            EXPECT_EQ(f->showBuildButton, f->index == ranOut);
        }
        if (auto b = G::Backward(shown, ranOut, false)) {
            EXPECT_EQ(b->showBuildButton, b->index == ranOut);
        }
    }
    EXPECT_FALSE(G::Forward(3, 10, -1, false)->showBuildButton) << "none offered";
}

TEST(IslandGalleryRulesTest, OnlyTallScreensMoveTheMenu) {
    struct Case {
        int w, h;
        bool moves;
    };
    // (height / width) / (16 / 9) over 1.1 moves the menu.
    const Case cases[] = {
        {1080, 2400, true},   // 1.25
        {1080, 2160, true},   // 1.125
        {1080, 2100, false},  // 1.09
        {1080, 1920, false},  // 1.0
        {540, 960, false},   {540, 1200, true}, {1920, 1080, false}, {0, 1920, false},
    };
    // A width of 0 has to give no result, although the ratio cannot be formed. 540 x 1200 gives
    // 2.22 / 1.78 = 1.25 and moves.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const auto r = G::RectifyGalleryMenu(c.w, c.h);
        ASSERT_EQ(r.has_value(), c.moves);
        if (r) {
            EXPECT_FLOAT_EQ(r->menu, 0.88f);
            EXPECT_FLOAT_EQ(r->share, 0.6f);
        }
    }
    // The count is that of the children before the close button. "CloseButton" already ends it in
    // the second list, so the name need not be exactly "Close".
    EXPECT_EQ(G::RectifiedChildren({"Title", "Subtitle", "Close", "Previous", "Next"}), 2u);
    EXPECT_EQ(G::RectifiedChildren({"Title", "CloseButton", "Close"}), 1u);
    EXPECT_EQ(G::RectifiedChildren({"Title", "Next"}), 2u) << "no close: every child";
}

TEST(IslandGalleryRulesTest, TheSnapshotIsTheCentredSquareAndAThirdMore) {
    struct Case {
        const char* what;
        G::Point marker;
        int w, h;
        G::Point corner;
        G::Rect rect;
    };
    // The side of the square is the smaller of the width less twice the marker's x and the height
    // less the marker's y. On 1920 x 1080 with the marker at (0, 300) that is 780, centred at 960
    // - 390 = 570 and 540 - 390 = 150. The snapshot is 4/3 as high as wide, 1000 giving 1333,
    // unless the screen ends first: 150 + 1040 passes 1080, so 930 remain.
    const Case cases[] = {
        {"a full-width square on 1080 x 1920", {0, 420}, 1080, 1920, {0, 420}, {0, 420, 1080, 1440}},
        {"inset by the marker", {40, 500}, 1080, 1920, {40, 460}, {40, 460, 1000, 1333}},
        {"height bound: a wide screen", {0, 300}, 1920, 1080, {570, 150}, {570, 150, 780, 930}},
        {"odd sizes take integer halves", {0, 420}, 1081, 1921, {-0.5f, 419.5f}, {0, 419, 1081, 1441}},
        {"a marker off the screen is kept on it", {-100, 420}, 1080, 1920, {-100, 320}, {0, 320, 1080, 1440}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const G::Point p = G::CalculateBoardBottomLeft(c.marker, c.w, c.h);
        EXPECT_FLOAT_EQ(p.x, c.corner.x);
        EXPECT_FLOAT_EQ(p.y, c.corner.y);
        const G::Rect r = G::SnapshotRect(c.marker, c.w, c.h);
        EXPECT_EQ(r, c.rect) << r.x << "," << r.y << " " << r.width << "x" << r.height;
        // The corner may lie off the screen, as -0.5 and -100 do above, but the rectangle may not.
        EXPECT_LE(r.x + r.width, c.w);
        EXPECT_LE(r.y + r.height, c.h);
    }
}

}  // namespace glintwork::testing
