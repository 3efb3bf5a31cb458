// The play loop on the real game screen: touches through the gesture detector peel and zoom,
// taps and drags place gems through the real diamond layer, the back key and zoom-backs.
#include "GameFixture.h"

#include "engine/render/Camera.h"
#include "modes/diamond/GameTouch.h"
#include "modes/diamond/GestureDetector.h"
#include "modes/diamond/ui/PaletteList.h"

namespace glintwork::testing {
namespace {

using glint::Vector2;
using glint::Vector2Int;

class GamePlayWorldTest : public GameFixture {
protected:
    void OpenQuarters(int w, int h) {
        SetFillAnywhere(false);
        ASSERT_TRUE(Open(AddPicture("quarters", w, h, QuartersOf(w, h))));
        WaitForTouch();
        ASSERT_TRUE(game->enableTouch);
    }
    Vector2 ScreenOfPixel(int px, int py) const {
        const int w = game->boardSize.x, h = game->boardSize.y;
        const float cell = 10.f / float(w);
        const float dx = float(w - 1 - px), dy = float(h - 1 - py);
        const glint::Vector3 local{cell * (dx - float(w) / 2 + 0.5f), 0.f, cell * (dy - float(h) / 2 + 0.5f)};
        const glint::Vector3 s = game->cam->WorldToScreenPoint(game->boardTransform()->TransformPoint(local));
        return {s.x, s.y};
    }
    // A finger that lands and lifts on the spot.
    void TouchTap(Vector2 p) {
        now += 1000;
        game->gestureDetector->ProcessTouches({{0, GesturePhase::Began, p, now}});
        game->gestureDetector->ProcessTouches({{0, GesturePhase::Ended, p, now + 40}});
    }
    bool Occupied(int px, int py) const {
        return game->diamond->IsOccupied(game->boardSize.x - 1 - px, game->boardSize.y - 1 - py);
    }
    bool PenShowing() const { return game->pen->parent()->gameObject()->activeSelf(); }
    Game::TouchHandler2& Playing() { return *game->_touchHandler2; }
    void Zoomed() {
        StepSeconds(0.6f);
        ASSERT_TRUE(game->canTap);
        ASSERT_FALSE(game->busy);
    }

    int64_t now = 0;
};

TEST_F(GamePlayWorldTest, ATouchPeelsThenTapsAndDragsPlaceGems) {
    OpenQuarters(40, 40);
    // The bottom-left quarter is red: area (0, 0) holds it.
    TouchTap(ScreenOfPixel(2, 2));
    EXPECT_EQ(game->currentPeelIdx, 0);
    EXPECT_TRUE(game->hasPeeledList.count(0));
    EXPECT_TRUE(game->busy);
    Zoomed();
    ASSERT_FALSE(game->currentColors.empty());
    ASSERT_NE(game->scrollList, nullptr);
    EXPECT_TRUE(game->scrollList->gameObject()->activeInHierarchy()) << "the opening hid it; the zoom-in fills it";
    EXPECT_EQ(game->scrollList->Count(), int(game->currentColors.size()));
    EXPECT_EQ(glint::Color32::From(game->currentColor), glint::Color32(220, 40, 50, 255));

    TouchTap(ScreenOfPixel(1, 1));
    EXPECT_TRUE(Occupied(1, 1));
    TouchTap(ScreenOfPixel(1, 1));  // already filled: nothing new
    const Vector2Int area = game->currentArea;
    const glint::Rect r = game->currentRect;

    // A drag along a row of red cells: a gem under each pan event, the pen from the second on.
    shell->penOn = true;
    const int y = int(r.y) + 3;
    for (int i = 0; i < 4; ++i) {
        const Vector2 p = ScreenOfPixel(int(r.x) + i, y);
        EXPECT_TRUE(Playing().pan(p.x, p.y, 10, 0));
        EXPECT_TRUE(Occupied(int(r.x) + i, y)) << i;
        EXPECT_EQ(PenShowing(), i > 0) << i;
    }
    Playing().panStop(0, 0, 0, 0);
    StepSeconds(0.4f);
    EXPECT_FALSE(PenShowing()) << "the pen hides 0.3 s after the drag";
    EXPECT_EQ(game->currentArea, area);
}

TEST_F(GamePlayWorldTest, BackKeyZoomsOutAndThenLeaves) {
    OpenQuarters(40, 40);
    game->Peel({0, 0});
    Zoomed();
    EXPECT_TRUE(game->Back());
    EXPECT_TRUE(game->Back()) << "swallowed while zooming back";
    StepSeconds(0.6f);
    EXPECT_FALSE(game->canTap);
    EXPECT_FALSE(game->busy);
    EXPECT_FALSE(game->Back()) << "the overview of an unfinished picture leaves";
}

TEST_F(GamePlayWorldTest, AnAreaFinishedDuringAManualZoomBackStillLeadsToTheNextArea) {
    OpenQuarters(40, 40);
    game->Peel({0, 0});
    Zoomed();
    const glint::Rect r = game->currentRect;
    const int x1 = int(r.x + r.width), y1 = int(r.y + r.height);
    FillPixelRect(int(r.x), int(r.y), x1, y1 - 1);
    FillPixelRect(int(r.x), y1 - 1, x1 - 1, y1);
    StepFrames(2);
    ASSERT_TRUE(game->canTap) << "one cell is left";
    const NextPeel next = game->FindNextPeel();
    ASSERT_NE(next.distance, NextPeel::NONE);

    // The back key starts a manual zoom-back; the last gem lands during it and the finished
    // area's forced zoom-back follows while the manual one may still run.
    ASSERT_TRUE(game->Back());
    PlacePixel(x1 - 1, y1 - 1);
    StepSeconds(0.2f);
    EXPECT_TRUE(game->busy);
    StepSeconds(2.f);
    EXPECT_EQ(game->currentPeelIdx, next.area.y + next.area.x * 40);
    EXPECT_TRUE(game->canTap);
    EXPECT_FALSE(game->busy);
    EXPECT_TRUE(game->_touchHandler2->pinchEnable);
}

}  // namespace
}  // namespace glintwork::testing
