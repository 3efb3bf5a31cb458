/*
 * Sends taps, drags and pinches to the game's touch handlers and checks the board, the zoom
 * requests and the flags that gate touch. The first group uses the area-by-area handler: a tap in
 * the overview opens an area, a drag inside it places diamonds and a shrinking pinch zooms back
 * out. The second group switches to the free-drag handler, whose gestures scale, move and tilt the
 * board itself. The layer lists the zooms it is asked for, and a zoom counts as running until
 * FinishZoom is called.
 */
#include "GamePlayScene.h"

#include "engine/core/Tween.h"

namespace glintwork::testing {
namespace {

using glint::Vector2;

class GameTouchTest : public PlayScene {
protected:
    Game::TouchHandler2& Playing() { return *game->_touchHandler2; }
    // Both pairs of points are the same, so a shrink shows only against the distance the handler
    // kept from an earlier call.
    bool Pinch(Vector2 a, Vector2 b) { return detector->listener->pinch(a, b, a, b); }
};

TEST_F(GameTouchTest, OverviewTapPeelsTheAreaUnderTheFingerAndAnswersFalse) {
    Open(40, 40);
    const CellRect r = layer->parts.Rect(1, 0);
    EXPECT_FALSE(Playing().tap(ScreenOfPixel(r.x + 1, r.y + 1).x, ScreenOfPixel(r.x + 1, r.y + 1).y, 1, 0));
    // Area (1, 0) on a board 40 wide has index 40.
    EXPECT_EQ(game->currentPeelIdx, 0 + 1 * 40);
    EXPECT_EQ(layer->zoomIns.size(), 1u);

    // Busy zooming, then touch off: taps do nothing.
    const Vector2 other = ScreenOfPixel(0, 0);
    EXPECT_FALSE(Playing().tap(other.x, other.y, 1, 0));
    layer->FinishZoom();
    // canTap is set while zoomed in. Clearing it returns to the overview, so that enableTouch
    // alone refuses the next tap.
    game->canTap = false;
    game->enableTouch = false;
    EXPECT_FALSE(Playing().tap(other.x, other.y, 1, 0));
    EXPECT_EQ(layer->zoomIns.size(), 1u);
}

TEST_F(GameTouchTest, ZoomedDragPlacesOnEveryPanEvent) {
    Open(40, 40);
    user->canFillAnywhere = true;  // every cell takes the colour
    ZoomedInto(0, 0);
    const CellRect r = layer->parts.Rect(0, 0);
    // The drag covers four cells of one row; a narrower area would let it run out of the open
    // area.
    ASSERT_GE(r.width, 4);
    for (int i = 0; i < 4; ++i) {
        const Vector2 p = ScreenOfPixel(r.x + i, r.y);
        EXPECT_TRUE(Playing().pan(p.x, p.y, 1, 0)) << i;
    }
    // The first event taps twice (the second only finds the cell filled), the rest once each.
    std::vector<std::pair<int, int>> expected;
    for (int i = 0; i < 4; ++i)
        expected.push_back(Diamond(r.x + i, r.y));
    EXPECT_EQ(layer->plants, expected);
    // The first event of a drag clears firstPan and panStop sets it again, so the next drag starts
    // afresh.
    EXPECT_FALSE(Playing().firstPan);
    EXPECT_TRUE(Playing().panStop(0, 0, 0, 0));
    EXPECT_TRUE(Playing().firstPan);

    // No drag in the overview, while busy or with single-finger painting off.
    const Vector2 p = ScreenOfPixel(r.x, r.y + 1);
    // Each gate is tried alone, so this one is opened again before canTap is cleared. The count of
    // 4 at the end shows that neither drag placed anything.
    game->singleFingerPanEnable = false;
    EXPECT_FALSE(Playing().pan(p.x, p.y, 1, 0));
    game->singleFingerPanEnable = true;
    game->canTap = false;
    EXPECT_FALSE(Playing().pan(p.x, p.y, 1, 0));
    EXPECT_EQ(layer->plants.size(), 4u);
}

TEST_F(GameTouchTest, ShrinkingPinchZoomsBackOncePerZoomIn) {
    Open(40, 40);
    ZoomedInto(0, 0);
    EXPECT_TRUE(Pinch({100, 400}, {300, 400})) << "the first event only records";
    EXPECT_TRUE(layer->zoomBacks.empty());
    EXPECT_TRUE(Pinch({115, 400}, {285, 400}));  // 85 %
    EXPECT_EQ(layer->zoomBacks.size(), 1u);
    EXPECT_FALSE(Pinch({150, 400}, {250, 400})) << "ignored until the next zoom-in";
    EXPECT_FALSE(Pinch({190, 400}, {210, 400}));
    EXPECT_EQ(layer->zoomBacks.size(), 1u);

    // The zoom back has to end before the next area is opened, and only the finished zoom-in arms
    // the pinch again.
    layer->FinishZoom();
    game->Peel({0, 0});
    layer->FinishZoom();
    EXPECT_TRUE(Playing().pinchEnable) << "re-armed by the zoom-in";
    // 0 means that no distance is kept. Without this the first event would be compared with the 20
    // of the last pinch and not just recorded.
    Playing().lastDistance = 0;
    Pinch({100, 400}, {300, 400});
    Pinch({115, 400}, {285, 400});
    EXPECT_EQ(layer->zoomBacks.size(), 2u);

    Playing().reset();
    EXPECT_FALSE(Playing().pinchEnable);
    EXPECT_FLOAT_EQ(Playing().lastDistance, 0.f);
}

TEST_F(GameTouchTest, PinchOnIOSNeverZoomsBack) {
    Open(40, 40);
    ZoomedInto(0, 0);
    Playing().isIOS = true;
    Pinch({100, 400}, {300, 400});
    // Shrinks from 200 to 40, far beyond the 85 % that zooms back when isIOS is off.
    Pinch({180, 400}, {220, 400});
    EXPECT_TRUE(layer->zoomBacks.empty());
}

class FreeViewTest : public PlayScene {
protected:
    void FreeView(int w, int h) {
        Open(w, h);
        game->SetupFreeDragTouchHandler();
        // The listener was replaced by the call above and owns the handler, so this pointer is
        // good only until the listener changes again.
        free = dynamic_cast<Game::TouchHandler*>(detector->listener.get());
        ASSERT_NE(free, nullptr);
        // From scale 1, the ratio of two finger distances can be read directly as the board's
        // scale.
        boardRoot->transform().localScale = glint::Vector3(1.f);
    }
    // Two fingers about the screen centre, distance apart.
    void Pinch(float distance) {
        const Vector2 c{270, 480};
        free->pinch(c, c, c - Vector2(distance / 2, 0), c + Vector2(distance / 2, 0));
    }
    Game::TouchHandler* free = nullptr;
};

TEST_F(FreeViewTest, LargePictureLeansBackWhenPinchedOutAndReleased) {
    // Both widths get the same pinch to 0.85, but only the 100 wide picture leans on release.
    for (int w : {100, 60}) {
        SCOPED_TRACE(w);
        FreeView(w, w);
        Pinch(200);
        Pinch(170);  // 0.85
        EXPECT_NEAR(boardRoot->transform().localScale.x, 0.85f, 1e-4f);
        free->pinchStop();
        if (w == 100) {
            EXPECT_FALSE(game->enableTouch) << "touch is off while the board leans";
            StepSeconds(0.06f);
            const float halfway = boardRoot->transform().localEulerAngles().x;
            EXPECT_GT(halfway, 0.f);
            EXPECT_LT(halfway, 20.f);
            StepSeconds(0.1f);
            // The lean ends at 20 degrees within 0.16 s, and touch comes back with its end.
            EXPECT_NEAR(boardRoot->transform().localEulerAngles().x, 20.f, 0.01f);
            EXPECT_TRUE(game->enableTouch);
        } else {
            StepSeconds(0.2f);
            EXPECT_NEAR(boardRoot->transform().localEulerAngles().x, 0.f, 1e-4f);
        }
        // Two scenes share this test, so the old objects go before SetUp builds the next one.
        engine.DestroyAll();
        PlayScene::SetUp();
    }
}

TEST_F(FreeViewTest, NumbersShowPastTheThresholdAndTheScaleIsClamped) {
    FreeView(120, 120);
    // Sets the reference distance: from here a distance d gives the scale d / 100.
    Pinch(100);
    Pinch(470);  // x 4.7
    EXPECT_NEAR(boardRoot->transform().localScale.x, 4.7f, 1e-3f);
    EXPECT_FALSE(Board().numbers);
    Pinch(480);  // 4.8: not yet past
    EXPECT_FALSE(Board().numbers);
    Pinch(490);
    EXPECT_TRUE(Board().numbers);
    // Would be 98 times the starting scale, so the upper limit takes over; distance 1 then runs
    // into the lower one.
    Pinch(490 * 20);
    EXPECT_FLOAT_EQ(boardRoot->transform().localScale.x, Game::maxScale);
    Pinch(1);
    EXPECT_FLOAT_EQ(boardRoot->transform().localScale.x, Game::minScale);
}

TEST_F(FreeViewTest, FinishedPictureTiltsUnderOneFinger) {
    FreeView(40, 40);
    game->singleFingerPanEnable = false;
    game->enableTouch = false;  // the tilt needs no touch permission
    EXPECT_TRUE(free->pan(270, 480, 30, -20));
    glint::Vector3 e = boardRoot->transform().localEulerAngles();
    // The board turns 0.3 degrees per unit dragged: 30 across gives 9 about z, and -20 gives 6
    // about x with the sign turned.
    EXPECT_NEAR(e.x, 6.f, 0.01f);
    EXPECT_NEAR(e.z, 9.f, 0.01f);
    // Each event asks for 30 degrees more, so the tilt is held at its limit of 19.5 on both axes.
    for (int i = 0; i < 20; ++i)
        free->pan(270, 480, 100, -100);
    e = boardRoot->transform().localEulerAngles();
    EXPECT_NEAR(e.x, 19.5f, 0.01f);
    EXPECT_NEAR(e.z, 19.5f, 0.01f);
}

TEST_F(FreeViewTest, OneFingerOffTheCellsMovesTheBoard) {
    FreeView(40, 40);
    game->isPlaying = true;
    game->canTap = true;
    // First event on the board but placing nothing (no area is open): the drag moves the board.
    EXPECT_TRUE(free->pan(270, 480, 0, 0));
    EXPECT_TRUE(free->panning);
    const glint::Vector3 before = boardRoot->transform().position();
    EXPECT_TRUE(free->pan(280, 480, 10, 5));
    const glint::Vector3 after = boardRoot->transform().position();
    // The board moves against the sign of the drag, its y going to the board's z.
    EXPECT_NEAR(after.x - before.x, -free->positionFactor * 10, 1e-5f);
    EXPECT_NEAR(after.z - before.z, -free->positionFactor * 5, 1e-5f);
    free->panStop(0, 0, 0, 0);
    EXPECT_FALSE(free->panning);
}

TEST_F(FreeViewTest, BoardResetsAndEndsPlay) {
    FreeView(40, 40);
    game->boardInitScale = 1.5f;
    auto& t = boardRoot->transform();
    t.localScale = glint::Vector3(3.f);
    t.localPosition = {1, 0, 2};
    t.SetLocalEulerAngles({20, 0, 0});
    free->panning = true;

    // The argument multiplies boardInitScale: 1.5 * 0.8 = 1.2, whatever the scale was before.
    game->ResetBoardTransform(0.8f);
    EXPECT_FLOAT_EQ(t.localScale.x, 1.2f);
    EXPECT_EQ(t.localPosition, glint::Vector3(0.f));
    EXPECT_NEAR(t.localEulerAngles().x, 0.f, 1e-4f);
    EXPECT_FALSE(free->panning) << "the listener's drag state is dropped";

    t.localScale = glint::Vector3(3.f);
    t.localPosition = {1, 0, 2};
    game->isPlaying = true;
    // With true the board glides back over some frames and the game is busy meanwhile; with false,
    // below, it jumps at once.
    game->ResetGameBoardTransform(true);
    EXPECT_FALSE(game->isPlaying);
    EXPECT_TRUE(game->busy);
    EXPECT_FALSE(game->enableTouch);
    StepSeconds(0.35f);
    EXPECT_FALSE(game->busy);
    EXPECT_FALSE(game->enableTouch) << "touch stays off";
    EXPECT_NEAR(t.localScale.x, 1.5f, 1e-4f);
    EXPECT_NEAR(glm::length(t.position()), 0.f, 1e-4f);

    t.localScale = glint::Vector3(3.f);
    game->ResetGameBoardTransform(false);
    EXPECT_FALSE(game->busy);
    EXPECT_FLOAT_EQ(t.localScale.x, 1.5f);
}

}  // namespace
}  // namespace glintwork::testing
