/*
 * Checks the rules behind the tutorial spotlight as plain functions and small state objects, with
 * no page or engine running. AimOf turns a type and step into a target by asking a MaskPoints,
 * here a fake with fixed points. HomeWalk is started with a layout and then tapped until it
 * reports its end. GuideSteps and PendingAction hold things that may be handed out or run once, so
 * their tests repeat the same call and expect nothing the second time.
 */
#include "shell/MaskRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace glintwork::mask {
namespace {

// Every target gets a point of its own, a board cell (x, y) the point (x * 10 + dx, y * 100 + dy),
// so a wrong cell or a swapped button shows in the expected point.
struct FakePoints : MaskPoints {
    // Shifts the board cells only. Buttons and tabs keep their points, so a test can push the
    // board off the screen by itself.
    float dx = 0;
    float dy = 0;
    // False makes both list cells report no point, as when the home list has no rows to aim at
    // yet.
    bool homeListBuilt = true;
    Point BoardCell(int x, int y) const override { return {x * 10.f + dx, y * 100.f + dy, 0}; }
    Point FillButton() const override { return {900, 2100}; }
    Point ForcepsButton() const override { return {700, 2100}; }
    Point GameBackButton() const override { return {80, 2200}; }
    Point FirstHomeTab() const override { return {135, 60}; }
    std::optional<Point> PlayDiamondCell() const override {
        return homeListBuilt ? std::optional<Point>(Point{810, 900}) : std::nullopt;
    }
    std::optional<Point> FirstPickCell() const override {
        return homeListBuilt ? std::optional<Point>(Point{540, 1300}) : std::nullopt;
    }
    // Empty whatever the flags say, so a type that aims at this point can't open with this fake.
    std::optional<Point> FirstPickLevel() const override { return std::nullopt; }
};

// One row of the table: the step asked for, then each part of the aim it must give. ringAndTap,
// button and header are compared as well, so a right point with the wrong decoration still fails.
struct AimCase {
    Type type;
    Step step;
    Point target;
    float radius;
    bool ringAndTap;
    GameButton button;
    std::string header;
};

// The board targets read back as cells through the fake's factors: {190, 1800} is cell (19, 18),
// {200, 1300} is (20, 13) and {200, 1700} is (20, 17). PAN expects {0, 0} and still yields an aim,
// unlike a missing list, which yields none.
TEST(MaskRulesTest, EachStepPointsAtItsTargetWithItsRadius) {
    const std::vector<AimCase> cases = {
        {Type::Game, Step::AREA, {190, 1800}, 0.18f, true, GameButton::None, "diamond_demo"},
        {Type::Game, Step::TAP, {200, 1300}, 0.18f, true, GameButton::None, ""},
        {Type::Game, Step::SLIDE, {200, 1400}, 0.2f, false, GameButton::None, ""},
        {Type::Game, Step::TOOL, {900, 2100}, 0.14f, true, GameButton::Fill, ""},
        {Type::Game, Step::ZOOM_BACK, {80, 2200}, 0.14f, true, GameButton::Back, ""},
        {Type::Game, Step::AREA2, {200, 1700}, 0.18f, true, GameButton::None, ""},
        {Type::Game, Step::TOOL2, {700, 2100}, 0.14f, true, GameButton::Forceps, ""},
        {Type::Game, Step::PAN, {0, 0}, 0.2f, false, GameButton::None, ""},
        {Type::PlayDiamond, Step::AREA, {810, 900}, 0.2f, true, GameButton::None, ""},
        {Type::FirstPickGame, Step::AREA, {540, 1300}, 0.18f, false, GameButton::None, "hint_pick_pic"},
    };
    FakePoints points;
    for (const AimCase& c : cases) {
        SCOPED_TRACE(std::string(TypeName(c.type)) + " " + StepName(c.step));
        auto aim = AimOf(c.type, c.step, points);
        ASSERT_TRUE(aim.has_value());
        EXPECT_FLOAT_EQ(aim->target.x, c.target.x);
        EXPECT_FLOAT_EQ(aim->target.y, c.target.y);
        EXPECT_FLOAT_EQ(aim->radius, c.radius);
        EXPECT_EQ(aim->ringAndTap, c.ringAndTap);
        EXPECT_EQ(aim->button, c.button);
        EXPECT_EQ(aim->header, c.header);
        // Derived from the case and not stored in the table, so the check also proves that no
        // other row is marked as a slide.
        EXPECT_EQ(aim->slide, c.step == Step::SLIDE && c.type == Type::Game);
    }
}

// The slide step aims at cell (20, 14), so the hand starts at (21, 14), which is x 210, and ends
// at (19, 14), which is x 190, on the same row.
TEST(MaskRulesTest, TheSlideRunsFromTheRightNeighbourToTheLeftOne) {
    FakePoints points;
    auto aim = AimOf(Type::Game, Step::SLIDE, points);
    ASSERT_TRUE(aim);
    EXPECT_FLOAT_EQ(aim->slideFrom.x, 210);
    EXPECT_FLOAT_EQ(aim->slideTo.x, 190);
    EXPECT_FLOAT_EQ(aim->slideFrom.y, 1400);
    EXPECT_FLOAT_EQ(aim->slideTo.y, 1400);
}

TEST(MaskRulesTest, ABoardCellOffTheScreenIsHeldAtItsEdge) {
    FakePoints points;
    // Cell (20, 13) lands at 200 - 400 = -200 and 1300 - 5000 = -3700, both held at 0. The slide's
    // start is held in the same way: 210 - 400 = -190 becomes 0.
    points.dx = -400;
    points.dy = -5000;
    auto aim = AimOf(Type::Game, Step::TAP, points);
    ASSERT_TRUE(aim);
    EXPECT_FLOAT_EQ(aim->target.x, 0);
    EXPECT_FLOAT_EQ(aim->target.y, 0);
    auto slide = AimOf(Type::Game, Step::SLIDE, points);
    ASSERT_TRUE(slide);
    EXPECT_FLOAT_EQ(slide->slideFrom.x, 0);
    EXPECT_FLOAT_EQ(slide->slideFrom.y, 0);
}

TEST(MaskRulesTest, AMissingListAndTheLaterTutorialsOpenNothing) {
    FakePoints points;
    points.homeListBuilt = false;
    EXPECT_FALSE(AimOf(Type::PlayDiamond, Step::AREA, points));
    EXPECT_FALSE(AimOf(Type::FirstPickGame, Step::AREA, points));
    EXPECT_FALSE(AimOf(Type::FirstPickTetris, Step::AREA, points));
    // These types have no aim at all, so the caller gets an empty result and has nothing to open.
    for (Type later : {Type::Stitch, Type::PlayStitch, Type::DrawPuzzle})
        EXPECT_FALSE(AimOf(later, Step::AREA, points)) << TypeName(later);
}

// Both axes are divided by the width, so y may pass 1 on a tall screen: 1170 / 1080 is about
// 1.083. With one unit for both axes the spot stays round.
TEST(MaskRulesTest, TheSpotIsMeasuredInScreenWidthsOnBothAxes) {
    Spot spot = SpotOf({540, 1170}, 1080);
    EXPECT_FLOAT_EQ(spot.x, 0.5f);
    EXPECT_FLOAT_EQ(spot.y, 1170.f / 1080.f);
    EXPECT_FLOAT_EQ(spot.w, 0);
    // A hidden window may report no width yet: no division by zero.
    Spot none = SpotOf({540, 1170}, 0);
    EXPECT_FLOAT_EQ(none.x, 0);
    EXPECT_FLOAT_EQ(none.y, 0);
}

TEST(MaskRulesTest, EachDiamondStepIsReportedOnceARun) {
    const std::vector<std::pair<Step, std::optional<std::string>>> keys = {
        {Step::AREA, "guide_big"},       {Step::TAP, "guide_click"},         {Step::SLIDE, "guide_slide"},
        {Step::TOOL2, "guide_tweezer"},  {Step::AREA2, "guide_click_error"}, {Step::TOOL, "guide_error_backup"},
        {Step::ZOOM_BACK, std::nullopt}, {Step::PAN, std::nullopt},
    };
    // One object serves the whole loop, so taking one step's key must not use up another's.
    GuideSteps guide;
    for (const auto& [step, key] : keys) {
        EXPECT_EQ(guide.Take(step), key) << StepName(step);
        // For ZOOM_BACK and PAN both calls give nothing, since they have no key to report.
        EXPECT_EQ(guide.Take(step), std::nullopt) << StepName(step) << " again";
    }
    // A new run starts with every key.
    EXPECT_EQ(GuideSteps().Take(Step::AREA), "guide_big");
}

TEST(MaskRulesTest, NamesOfTypesAndStepsRoundTrip) {
    // Covers the step numbers 0 to 7, so a step added or moved without its name shows up here.
    for (int i = 0; i < 8; ++i) {
        auto step = StepOf(StepName(static_cast<Step>(i)));
        ASSERT_TRUE(step);
        EXPECT_EQ(static_cast<int>(*step), i);
    }
    // Names must match exactly, including upper and lower case, and a number outside the known
    // types gives an empty result, not a cast to a type that doesn't exist.
    EXPECT_FALSE(StepOf("area"));
    EXPECT_FALSE(TypeOf(8));
    EXPECT_FALSE(TypeOf(-1));
    EXPECT_STREQ(TypeName(*TypeOf(6)), "FirstPickGame");
}

struct WalkCase {
    std::string name;
    HomeLayout layout;
    // The number of tabs and the state of the second one are passed to each Tap and not to Start,
    // so the walk goes by the tabs as they are at that tap.
    int tabs;
    bool secondActive;
    // The phrase at the start, then the tab and phrase after each tap until the end.
    std::string startPhrase;
    std::vector<std::pair<int, std::string>> taps;
    float radius;
};

TEST(MaskRulesTest, TheHomeWalkVisitsEachShownTabWithItsPhrase) {
    // The layout gives width, height, banner height, whether cross-stitch is offered and whether
    // the tabs are swapped.
    const HomeLayout plain{1080, 1920, 0, false, false};
    const HomeLayout swapped{1080, 1920, 0, false, true};
    // Both flags are set here and the expected phrases are the cross-stitch ones, so that offer
    // wins over the swapped tabs. Its radius is 1.4 times the plain one: 0.074 * 1.4 = 0.1036.
    const HomeLayout stitch{1080, 1920, 0, true, true};
    const std::vector<WalkCase> cases = {
        {"plain",
         plain,
         4,
         true,
         "hint_draw_pixel",
         {{1, "tutorial4"}, {2, "hint_import"}, {3, "hint_import"}},
         0.074f},
        {"second tab hidden", plain, 4, false, "hint_draw_pixel", {{2, "hint_import"}, {3, "hint_import"}}, 0.074f},
        {"swapped tabs", swapped, 3, true, "hint_draw_photo", {{1, "hint_draw_pixel"}, {2, "hint_import"}}, 0.074f},
        {"cross-stitch offered",
         stitch,
         4,
         true,
         "tutorial1",
         {{1, "tutorial2"}, {2, "hint_import"}, {3, "hint_import"}},
         0.1036f},
        {"two tabs, second hidden", plain, 2, false, "hint_draw_pixel", {}, 0.074f},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        HomeWalk walk;
        HomeStart start = walk.Start(c.layout);
        EXPECT_EQ(start.aim.tab, 0);
        EXPECT_EQ(start.aim.phrase, c.startPhrase);
        EXPECT_FLOAT_EQ(start.aim.radius, c.radius);
        // With the second tab hidden the first tap goes from tab 0 straight to 2, the next to 3,
        // and the one after ends the walk. With two tabs and the second hidden, the list is empty
        // and the first tap ends it.
        for (const auto& [tab, phrase] : c.taps) {
            HomeTap tap = walk.Tap(c.tabs, c.secondActive);
            ASSERT_FALSE(tap.ended);
            EXPECT_EQ(tap.aim.tab, tab);
            EXPECT_EQ(tap.aim.phrase, phrase);
            EXPECT_FLOAT_EQ(tap.aim.radius, c.radius);
            // steps() holds the tab's index and not the number of taps, so it reads 2 after a
            // single tap that skipped the hidden tab.
            EXPECT_EQ(walk.steps(), tab);
        }
        HomeTap end = walk.Tap(c.tabs, c.secondActive);
        EXPECT_TRUE(end.ended);
        EXPECT_EQ(end.stitchTutorialNext, c.layout.stitchOffered);
        // Ending sets the count back to 0, which lets the same object be tapped again below
        // without another Start.
        EXPECT_EQ(walk.steps(), 0);
        // A walk shown again starts over from the first tab.
        HomeTap again = walk.Tap(c.tabs, true);
        if (c.tabs > 1) {
            EXPECT_FALSE(again.ended);
            EXPECT_EQ(again.aim.tab, 1);
        }
    }
}

TEST(MaskRulesTest, TheHomeHandRisesOverABannerAndTheBubbleTurnsForCrossStitch) {
    HomeWalk walk;
    HomeStart banner = walk.Start({1080, 2340, 150, false, false});
    EXPECT_FLOAT_EQ(banner.handLift, 150);
    EXPECT_FALSE(banner.mirrorBubble);
    EXPECT_FLOAT_EQ(banner.bubbleRaise, 0);
    // The same walk started again without a banner lifts the hand by 0, so nothing is kept from
    // the earlier start.
    EXPECT_FLOAT_EQ(walk.Start({1080, 2340, 0, false, false}).handLift, 0);

    HomeStart stitch = walk.Start({1080, 2340, 0, true, false});
    EXPECT_TRUE(stitch.mirrorBubble);
    // The bubble rises by the height beyond 1920 plus 550: 420 + 550 = 970. The starts without
    // cross-stitch on the same screen expect 0.
    EXPECT_NEAR(stitch.bubbleRaise, 2340 - 1920 + 550, 0.01f);
}

TEST(MaskRulesTest, AFirstPickTapRunsItsActionOnce) {
    PendingAction pending;
    // Running with nothing set is allowed and reports false, so a caller can tell that no action
    // took place.
    EXPECT_FALSE(pending.Run());
    int opened = 0;
    pending.Set([&] { ++opened; });
    EXPECT_TRUE(pending.IsSet());
    EXPECT_TRUE(pending.Run());
    // The first run has used the action up. A quick second tap must not open the picture twice.
    EXPECT_FALSE(pending.Run());
    EXPECT_EQ(opened, 1);

    // An action that shows the mask again keeps the action it sets.
    pending.Set([&] { pending.Set([&] { opened += 10; }); });
    // The action has to be taken out before it is called. If it were cleared afterwards, the one
    // set from inside would be lost and the next IsSet would be false.
    EXPECT_TRUE(pending.Run());
    EXPECT_TRUE(pending.IsSet());
    EXPECT_TRUE(pending.Run());
    // 1 from the first action and 10 from the inner one, which ran once.
    EXPECT_EQ(opened, 11);
}

}  // namespace
}  // namespace glintwork::mask
