/*
 * Exercises skeleton animation from JSON parsing up to the images on screen, with one small
 * two-slot skeleton shared by the playback tests. Time is fully controlled: the component tests
 * run engine frames on a fake clock, while the looping test steps an AnimationState by hand, so
 * each frame count maps to a known point in the keys. Data has to be set before an animation is
 * started by name, and the view test also needs the view on the same object as the animation.
 */
#include "engine/platform/SkeletonAnimation.h"
#include "engine/platform/SkeletonView.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace glint;

namespace {
// Keys are [time, value] pairs. The spark starts at alpha 0 and the ring hidden, so seeing either
// one proves that a timeline was applied. The scaleX of 0.5 has no timeline and shows what happens
// to values that no key touches.
const char* SPARK = R"({
  "slots": [{"name": "spark", "sprite": "spark.png", "alpha": 0, "scaleX": 0.5},
            {"name": "ring", "sprite": "ring.png", "visible": false}],
  "animations": [
    {"name": "animation", "duration": 1.0, "timelines": [
        {"slot": "spark", "property": "alpha", "keys": [[0, 0], [0.5, 1], [1, 0]]},
        {"slot": "ring", "property": "visible", "interpolation": "constant", "keys": [[0, 0], [0.25, 1]]}]},
    {"name": "idle", "duration": 0.5, "timelines": [{"slot": "spark", "property": "x", "keys": [[0, 0], [0.5, 10]]}]}
  ]})";

std::shared_ptr<const SkeletonData> Data() {
    auto r = SkeletonData::FromJson(SPARK);
    // An ASSERT would not compile here, because gtest's fatal checks return void and this function
    // returns a value.
    EXPECT_TRUE(r.ok) << r.error;
    return r.data;
}
}  // namespace

// The game's play step: show, set-up pose, clear, play on track 0, and on completion clear the
// entry, hide the object and run the caller's action.
TEST(SkeletonAnimation, PlayOnceCompletesOnceAndHoldsItsLastPoseUntilCleared) {
    Engine engine;
    engine.UseFakeClock(0.1);
    GameObject* obj = GameObject::Create("Cheer", nullptr, false);
    auto* fx = obj->AddComponent<SkeletonAnimation>();
    fx->SetData(Data());

    int done = 0;
    obj->SetActive(true);
    fx->skeleton().SetToSetupPose();
    fx->state().ClearTracks();
    TrackEntry* e = fx->state().SetAnimation(0, "animation", false);
    ASSERT_NE(e, nullptr);
    // The handler clears the very entry that is being reported, so the state has to cope with
    // losing a track during its own callback.
    e->onComplete.push_back([&](TrackEntry& entry) {
        fx->state().ClearTrack(entry.trackIndex());
        obj->SetActive(false);
        ++done;
    });
    engine.Run(5);  // 0.5 s: the spark at full alpha, the ring shown
    EXPECT_NEAR(fx->skeleton().slots[0].alpha, 1, 1e-5);
    EXPECT_TRUE(fx->skeleton().slots[1].visible);
    EXPECT_FLOAT_EQ(fx->skeleton().slots[0].scaleX, 0.5f);  // untouched values keep the set-up pose
    // Fifteen frames make 1.5 s, past the 1.0 s duration, so a completion reported again on a
    // later frame would raise done above 1.
    engine.Run(10);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(obj->activeSelf());
    EXPECT_EQ(fx->state().GetCurrent(0), nullptr);

    // Without a handler that clears it, a finished entry holds its last pose.
    obj->SetActive(true);
    TrackEntry* held = fx->state().SetAnimation(0, "idle", false);
    // 2 s is four times the length of "idle", yet the entry stays on its track and x stays at its
    // last key, 10.
    engine.Run(20);
    EXPECT_EQ(fx->state().GetCurrent(0), held);
    EXPECT_TRUE(held->completed());
    EXPECT_FLOAT_EQ(fx->skeleton().slots[0].x, 10);
    // The set-up pose gives the spark no x, so the reset puts it back to 0 even though the
    // finished entry is still current.
    fx->skeleton().SetToSetupPose();
    EXPECT_FLOAT_EQ(fx->skeleton().slots[0].x, 0);
}

TEST(SkeletonAnimation, LoopingEntriesCompleteEveryPassAndNeverEnd) {
    AnimationState state;
    state.SetData(Data());
    TrackEntry* e = state.SetAnimation(0, "idle", true);
    int completions = 0;
    e->onComplete.push_back([&](TrackEntry&) { ++completions; });
    // Both 0.125 and 0.5 are exact in binary, so every fourth step lands right on the end of a
    // pass: 20 / 4 = 5 completions.
    for (int i = 0; i < 20; ++i)
        state.Update(0.125f);  // 2.5 s of a 0.5 s loop
    EXPECT_EQ(completions, 5);
    EXPECT_EQ(state.GetCurrent(0), e);
    // At the end of a pass the loop time has wrapped to 0 and does not read 0.5.
    EXPECT_NEAR(e->AnimationTime(), 0, 1e-4);
    EXPECT_EQ(state.SetAnimation(0, "missing", false), nullptr);
}

TEST(SkeletonAnimation, BadDataIsRefused) {
    // In order: empty text, a root that is not an object, two slots with one name, a timeline for
    // an unknown slot, an unknown property, and a key with a time but no value.
    for (
        const char* bad :
        {"", "[]", R"({"slots": [{"name": "a"}, {"name": "a"}]})",
         R"({"slots": [], "animations": [{"name": "x", "timelines": [{"slot": "none", "property": "x", "keys": []}]}]})",
         R"({"slots": [{"name": "a"}], "animations": [{"name": "x", "timelines": [{"slot": "a", "property": "colour", "keys": []}]}]})",
         R"({"slots": [{"name": "a"}], "animations": [{"name": "x", "timelines": [{"slot": "a", "property": "x", "keys": [[1]]}]}]})"}) {
        SCOPED_TRACE(bad);
        auto r = SkeletonData::FromJson(bad);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(r.data, nullptr);
    }
}

TEST(SkeletonView, SlotImagesFollowThePose) {
    Engine engine;
    engine.UseFakeClock(0.125);
    // A loader that finds nothing lets the view build its images without any sprite files. It is
    // static, so the last line of the test resets it for whichever test runs next.
    SkeletonView::SetSpriteLoader([](const std::string&) { return nullptr; });
    GameObject* obj = CreateUIObject("Spark");
    auto* fx = obj->AddComponent<SkeletonAnimation>();
    fx->SetData(Data());
    auto* view = obj->AddComponent<SkeletonView>();
    fx->state().SetAnimation(0, "animation", false);
    engine.Run(2);  // 0.25 s
    ASSERT_EQ(view->slotImages().size(), 2u);
    Image* spark = view->slotImages()[0];
    EXPECT_EQ(spark->gameObject()->name(), "spark");
    // 0.25 s is halfway between the keys [0, 0] and [0.5, 1], which interpolates to 0.5.
    EXPECT_NEAR(spark->color().a, 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(spark->gameObject()->transform().localScale.x, 0.5f);
    EXPECT_TRUE(view->slotImages()[1]->gameObject()->activeSelf());  // the ring turned visible at 0.25
    // Eight frames in all reach the last alpha key, 0, where the view switches the slot's object
    // off instead of drawing it fully transparent.
    engine.Run(6);                                                   // 1 s: the spark faded out
    EXPECT_FALSE(spark->gameObject()->activeSelf());
    SkeletonView::SetSpriteLoader(nullptr);
}
