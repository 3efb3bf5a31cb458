/*
 * Drives the controller through peels, taps, colour picks, pinches and the back key, and checks
 * both its own state and the calls that reached the recorders. Each test opens a picture, and most
 * then jump into an area before acting. Zooms stay unfinished until the test ends them, so the
 * state during a zoom is checked apart from the state after it. The second fixture runs the
 * tutorial's steps with the whole board as the open area.
 */
#include "GamePlayScene.h"

namespace glintwork::testing {
namespace {

using glint::Vector2Int;

class GamePlayTest : public PlayScene {};

TEST_F(GamePlayTest, PeelZoomsInAndZoomBackReturnsToTheOverview) {
    Open(40, 40);
    // Area (1, 0) exists only if the picture was cut into at least two columns.
    ASSERT_GE(layer->parts.columnCount(), 2);
    game->Peel({1, 0});
    EXPECT_EQ(game->currentPeelIdx, 0 + 1 * 40);
    EXPECT_TRUE(game->hasPeeledList.count(40));
    EXPECT_TRUE(game->newPeeledList.count(40));
    EXPECT_TRUE(game->peelSet.count(40));
    ASSERT_EQ(layer->zoomIns.size(), 1u);
    EXPECT_TRUE(game->busy);
    // Tint 0 goes with being zoomed in and 1 with the overview; both are set when the zoom starts,
    // not when it ends.
    EXPECT_FLOAT_EQ(Board().tint, 0.f);
    EXPECT_FALSE(Board().allPeels);

    // A second zoom-in and a manual zoom-back wait for the running zoom.
    game->ZoomCurrentRect();
    game->ZoomBack(false, nullptr, false);
    EXPECT_EQ(layer->zoomIns.size(), 1u);
    EXPECT_TRUE(layer->zoomBacks.empty());

    // Runs the controller's completion, which is what allows taps and pinches again and clears
    // busy.
    layer->FinishZoom();
    EXPECT_TRUE(game->canTap);
    EXPECT_FALSE(game->busy);
    EXPECT_TRUE(game->_touchHandler2->pinchEnable);

    int done = 0;
    game->ZoomBack(
        false, [&] { ++done; }, false);
    ASSERT_EQ(layer->zoomBacks.size(), 1u);
    EXPECT_FALSE(layer->zoomBacks[0].force);
    // Taps are shut off as soon as the zoom-back starts, so none can land while the view is
    // moving.
    EXPECT_FALSE(game->canTap);
    EXPECT_TRUE(game->busy);
    EXPECT_FLOAT_EQ(Board().tint, 1.f);
    EXPECT_TRUE(Board().allPeels);
    EXPECT_EQ(Board().highlight, Game::NO_HIGHLIGHT);
    ASSERT_FALSE(Board().peelAreas.empty());
    EXPECT_EQ(Board().peelAreas.back(), glint::Vector4(0.f));
    layer->FinishZoom();
    // The caller's callback runs when the layer's zoom ends, exactly once.
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(game->busy);
    EXPECT_FALSE(game->canTap);
    EXPECT_EQ(layer->zoomIns.size(), 1u) << "a manual zoom-back peels nothing";

    // The same area again is no new peel.
    game->newPeeledList.clear();
    // hasPeeledList still holds 40 from the first peel, so the emptied newPeeledList has to stay
    // empty.
    game->Peel({1, 0});
    EXPECT_TRUE(game->newPeeledList.empty());
}

// Tap returns true only when it places a diamond. Each refusal changes one condition at a time,
// and the count of plants afterwards proves that none of them reached the layer.
TEST_F(GamePlayTest, TapsPlaceOnlyOnEmptyCellsOfTheSelectedColourInTheArea) {
    Open(40, 40);
    ZoomedInto(0, 0);
    const CellRect r = layer->parts.Rect(0, 0);
    ASSERT_GE(r.width, 4);
    const int y = r.y + 1;

    EXPECT_TRUE(game->Tap(ScreenOfPixel(r.x, y))) << "colour 0 on an even column";
    ASSERT_EQ(layer->plants.size(), 1u);
    EXPECT_EQ(layer->plants[0], Diamond(r.x, y));
    EXPECT_FALSE(layer->plantWrong[0]);

    EXPECT_FALSE(game->Tap(ScreenOfPixel(r.x, y))) << "already filled";
    EXPECT_FALSE(game->Tap(ScreenOfPixel(r.x + 1, y))) << "the other colour";
    // The area's range is half open, so x = r.x + r.width is the first column outside it.
    EXPECT_FALSE(game->Tap(ScreenOfPixel(r.x + r.width, y))) << "the next area";
    EXPECT_FALSE(game->Tap({-50.f, -50.f})) << "off the board";
    EXPECT_EQ(layer->plants.size(), 1u);

    game->OnColorItemClick(1);
    EXPECT_EQ(game->currentSelectIndex, 1);
    EXPECT_EQ(game->currentColor, palette[1]);
    // The very cell that was refused under colour 0 is accepted now that its own colour is
    // selected.
    EXPECT_TRUE(game->Tap(ScreenOfPixel(r.x + 1, y)));
    EXPECT_EQ(layer->plants.back(), Diamond(r.x + 1, y));
}

// With filling anywhere allowed, a tap in the wrong colour still counts as a placement and returns
// true, but the layer is told that the diamond is wrong.
TEST_F(GamePlayTest, FillAnywherePlacesWrongDiamondsAndTweezersRemoveThem) {
    Open(40, 40);
    user->canFillAnywhere = user->hasFillAnywhere = true;
    // The page is never handed to the controller here; the tweezers going off after a colour pick
    // shows that it finds the page by itself.
    auto* page = glint::GameObject::Create("GamePage")->AddComponent<GamePage>();
    page->toolForcep = glint::GameObject::Create("Tweezers", page->gameObject())->AddComponent<glint::Toggle>();
    ZoomedInto(0, 0);
    const CellRect r = layer->parts.Rect(0, 0);

    EXPECT_TRUE(game->Tap(ScreenOfPixel(r.x + 1, r.y)));
    ASSERT_EQ(layer->plantWrong.size(), 1u);
    EXPECT_TRUE(layer->plantWrong[0]);

    page->toolForcep->SetIsOn(true);
    game->OnForcepsOn();
    // Taking up the tweezers drops the selected colour; -1 stands for none.
    EXPECT_EQ(game->currentSelectIndex, -1);
    EXPECT_EQ(Board().highlight, 100);
    EXPECT_FALSE(game->Tap(ScreenOfPixel(r.x + 2, r.y))) << "nothing to remove";
    EXPECT_FALSE(game->Tap(ScreenOfPixel(r.x + 1, r.y))) << "a removal is no placement";
    // Both taps returned false, so only the layer's record tells the removal from the tap on an
    // empty cell.
    ASSERT_EQ(layer->unplants.size(), 1u);
    EXPECT_EQ(layer->unplants[0], Diamond(r.x + 1, r.y));

    // Picking a colour puts the tweezers away; without a colour nothing is placed.
    game->OnColorItemClick(0);
    EXPECT_FALSE(page->toolForcep->isOn());
    // The tweezers are already off at this point, so the refusal below comes from the missing
    // colour and not from removal mode.
    game->currentSelectIndex = -1;
    EXPECT_FALSE(game->Tap(ScreenOfPixel(r.x, r.y)));
    EXPECT_EQ(layer->plants.size(), 1u);
}

// Back returns true when the key was used up and false when the caller may leave the page.
TEST_F(GamePlayTest, BackKey) {
    Open(40, 40);
    EXPECT_FALSE(game->Back()) << "the overview of an unfinished picture leaves";

    ZoomedInto(0, 0);
    EXPECT_TRUE(game->Back()) << "zoomed: zooms out, swallowed";
    EXPECT_EQ(layer->zoomBacks.size(), 1u);
    EXPECT_TRUE(game->Back()) << "busy: swallowed";
    // The count is unchanged: a key press during a zoom is swallowed without starting another
    // zoom-back.
    EXPECT_EQ(layer->zoomBacks.size(), 1u);
    layer->FinishZoom();
    EXPECT_FALSE(game->canTap);

    // The board is in the overview again, where Back returned false at the start, so the tutorial
    // flag alone makes the difference.
    game->isTutorialMode = true;
    EXPECT_TRUE(game->Back()) << "the tutorial keeps the player";
}

// A forced zoom-back chains into a peel: its completion picks the next area and starts the
// zoom-in, so each case has to end two zooms. Open brings a new layer for each case, which is why
// the counts start from zero.
TEST_F(GamePlayTest, ForcedZoomBackGoesToTheNextAreaAndIsCloseOnLargePictures) {
    struct Case {
        int w, h;
        std::vector<std::pair<int, int>> peeled;  // besides (0, 0)
        bool close;
    };
    for (const Case& c : std::vector<Case>{{60, 40, {{0, 1}, {1, 0}}, true},  // large: always close
                                           {40, 40, {}, true},                // a neighbour is left
                                           {40, 40, {{0, 1}, {1, 0}}, false}}) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        Open(c.w, c.h);
        ZoomedInto(0, 0);
        for (auto [col, band] : c.peeled)
            game->hasPeeledList.insert(band + col * c.w);
        // Asked before the zoom-back, because the peel that follows adds the chosen area to
        // hasPeeledList and would change the answer.
        const NextPeel next = game->FindNextPeel();
        ASSERT_NE(next.distance, NextPeel::NONE);

        game->ZoomBack(true, nullptr, false);
        ASSERT_EQ(layer->zoomBacks.size(), 1u);
        EXPECT_TRUE(layer->zoomBacks[0].force);
        EXPECT_EQ(layer->zoomBacks[0].close, c.close);
        layer->FinishZoom();
        // The zoom-back's completion has already peeled the next area, whose x is the column and y
        // the band.
        EXPECT_EQ(game->currentPeelIdx, next.area.y + next.area.x * c.w);
        ASSERT_EQ(layer->zoomIns.size(), 1u);
        layer->FinishZoom();
        EXPECT_TRUE(game->canTap);
        EXPECT_FALSE(game->busy);
    }
}

TEST_F(GamePlayTest, ForcedAndManualZoomBacksMayOverlapAndEndConsistent) {
    // Manual first, then the area completes: the forced one ends first (it is the quicker) or
    // last; either way the board ends zoomed into the next area and not busy.
    for (bool manualEndsFirst : {false, true}) {
        SCOPED_TRACE(manualEndsFirst ? "manual ends first" : "forced ends first");
        Open(40, 40);
        ZoomedInto(0, 0);
        int manualDone = 0, forcedDone = 0;
        game->ZoomBack(
            false, [&] { ++manualDone; }, false);
        // Accepted although the manual zoom-back still runs; the manual one below is refused in
        // the same state.
        game->ZoomBack(
            true, [&] { ++forcedDone; }, false);
        ASSERT_EQ(layer->zoomBacks.size(), 2u);
        game->ZoomBack(false, nullptr, false);
        EXPECT_EQ(layer->zoomBacks.size(), 2u) << "a third, manual one is refused";

        // pending holds the manual completion first, in call order; swapping the two makes the
        // forced one end first.
        if (!manualEndsFirst)
            std::swap(layer->pending[0], layer->pending[1]);
        layer->FinishZoom();
        EXPECT_TRUE(game->busy) << "the other zoom-back still runs";
        layer->FinishZoom();
        EXPECT_TRUE(game->busy) << "the next area's zoom-in runs";
        EXPECT_FALSE(game->canTap);
        // Ends the zoom-in of the next area, after which the outcome must be the same for both
        // orders.
        layer->FinishAll();
        EXPECT_EQ(manualDone, 1);
        EXPECT_EQ(forcedDone, 1);
        ASSERT_EQ(layer->zoomIns.size(), 1u) << "the next area is peeled once";
        EXPECT_TRUE(layer->pending.empty());
        EXPECT_TRUE(game->canTap);
        EXPECT_FALSE(game->busy);
    }
}

// In the tutorial a peel of another area must leave no trace: no zoom, no entry in hasPeeledList
// and no change to the spotlight.
TEST_F(GamePlayTest, TutorialPeelsOnlyItsArea) {
    Open(40, 40);
    // Area (2, 1) needs a third column and a second band.
    ASSERT_GT(layer->parts.columnCount(), 2);
    ASSERT_GT(layer->parts.bandCount(), 1);
    game->isTutorialMode = true;
    game->Peel({0, 0});
    game->Peel({1, 1});
    EXPECT_TRUE(layer->zoomIns.empty());
    EXPECT_TRUE(game->hasPeeledList.empty());
    EXPECT_TRUE(mask.steps.empty());

    game->Peel({2, 1});  // 1 + 2 * 40 = 81
    EXPECT_EQ(game->currentPeelIdx, 81);
    EXPECT_EQ(layer->zoomIns.size(), 1u);
    ASSERT_FALSE(mask.steps.empty());
    EXPECT_EQ(mask.steps.front(), "hide");
}

// The same pinch is sent twice with only the spotlight changed, so nothing else can explain why
// the first one is ignored.
TEST_F(GamePlayTest, PinchSmallYieldsToTheTutorialSpotlight) {
    Open(40, 40);
    ZoomedInto(0, 0);
    mask.showing = true;
    game->OnPinchSmall();
    EXPECT_TRUE(layer->zoomBacks.empty());
    mask.showing = false;
    game->OnPinchSmall();
    EXPECT_EQ(layer->zoomBacks.size(), 1u);
}

}  // namespace
}  // namespace glintwork::testing

namespace glintwork::testing {
namespace {

// Opens the whole 40x40 board as one area, so a refused tap here can't be blamed on the area's
// bounds.
class GameTutorialTapTest : public PlayScene {
protected:
    void SetUp() override {
        PlayScene::SetUp();
        Open(40, 40);
        ZoomedInto(0, 0);
        game->currentRect = {0, 0, 40, 40};  // the steps' cells all lie in the open area
        game->isTutorialMode = true;
    }
    // Taps diamond cell (dx, dy) with its own colour selected.
    bool TapDiamond(glint::Vector2Int d) {
        // Diamond (20, 13) is pixel (19, 26), an odd column and so colour 1. The colour is set
        // directly and not through OnColorItemClick, which would also put the tweezers away.
        const int px = 39 - d.x, py = 39 - d.y;
        game->currentSelectIndex = px % 2;
        game->currentColor = palette[size_t(px % 2)];
        return game->Tap(ScreenOfPixel(px, py));
    }
};

// The first cell brings up the slide step, every slide cell but the last hides the spotlight, and
// the last one moves it to the tool. The number and order of entries in mask.steps matter, not
// only the final one.
TEST_F(GameTutorialTapTest, SpotlightFollowsTheTapAndSlideCells) {
    EXPECT_TRUE(TapDiamond({20, 13}));
    EXPECT_EQ(mask.steps, std::vector<std::string>({"SLIDE"}));
    EXPECT_TRUE(TapDiamond({21, 14}));
    EXPECT_TRUE(TapDiamond({20, 14}));
    EXPECT_EQ(mask.steps, std::vector<std::string>({"SLIDE", "hide", "hide"}));
    EXPECT_TRUE(TapDiamond({19, 14}));
    EXPECT_EQ(mask.steps.back(), "TOOL");
    EXPECT_FALSE(TapDiamond({5, 5})) << "nothing more once the slide is done";
    // Four cells were placed and the fifth tap was refused, though its colour was right and its
    // cell empty.
    EXPECT_EQ(layer->plants.size(), 4u);
}

// A removal moves the spotlight only if the slide cells are all filled and no wrong diamond
// remains, so the test removes a slide cell first and an unrelated one later.
TEST_F(GameTutorialTapTest, FillAnywhereTutorialRefusesWrongColoursAndTweezersLeadToTheTool) {
    user->canFillAnywhere = user->hasFillAnywhere = true;
    auto* page = glint::GameObject::Create("GamePage")->AddComponent<GamePage>();
    page->toolForcep = glint::GameObject::Create("Tweezers", page->gameObject())->AddComponent<glint::Toggle>();
    // Colour 0 on an odd column is wrong: refused in the tutorial.
    game->currentSelectIndex = 0;
    game->currentColor = palette[0];
    EXPECT_FALSE(game->Tap(ScreenOfPixel(39 - 20, 39 - 13)));
    EXPECT_TRUE(layer->plants.empty());

    // Placed before the slide cells, because once the slide is done the tutorial refuses further
    // diamonds. It is the spare one to take off at the end.
    ASSERT_TRUE(TapDiamond({5, 5}));
    for (glint::Vector2Int d : game->tutorialPoints)
        ASSERT_TRUE(TapDiamond(d));
    page->toolForcep->SetIsOn(true);

    // Taking off a slide cell's diamond leaves the spotlight as it is.
    mask.steps.clear();
    // Pixel (18, 25) is slide cell (21, 14). Its removal returns false like any other and leaves
    // the slide incomplete.
    EXPECT_FALSE(game->Tap(ScreenOfPixel(39 - 21, 39 - 14)));
    EXPECT_TRUE(mask.steps.empty());
    page->toolForcep->SetIsOn(false);
    // Refilled with the tweezers off, since a tap with them on removes instead of placing. This
    // completes the slide again for the last check.
    ASSERT_TRUE(TapDiamond({21, 14}));
    page->toolForcep->SetIsOn(true);

    // With the slide done and no wrong diamond left, a removal points to the fill tool.
    mask.steps.clear();
    EXPECT_FALSE(game->Tap(ScreenOfPixel(39 - 5, 39 - 5)));
    // Confirms that the diamond really came off, since the false returned by Tap would look the
    // same for an empty cell.
    EXPECT_EQ(layer->unplants.back(), std::make_pair(5, 5));
    EXPECT_EQ(mask.steps, std::vector<std::string>({"TOOL"}));
}

}  // namespace
}  // namespace glintwork::testing
