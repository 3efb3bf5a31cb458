// The cross-stitch gesture handler (what reaches the listener, the over-UI rules, pinch samples),
// the listener's place on the shared detector, and the bomb popup's once-per-arming rule.
#include "modes/stitch/PopupBomb.h"
#include "modes/stitch/Stitch.h"
#include "modes/stitch/StitchGameInput.h"

#include "core/DevSwitch.h"

#include "modes/diamond/GestureDetector.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/input/Input.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

using namespace glintwork;

namespace {

// Feeds the cross-stitch touch handler hand-made gesture calls and compares what it returns with
// what the recording listener stored. The fixture joins a real StitchGameInput component to the
// recorder and swaps the over-UI query for a flag, so a test decides call by call whether the
// finger is on the UI. The same recorder serves the detector wiring and, extended with progress
// reports, the editor keys. The popup test stands apart: it owns an engine with a fake clock and
// steps frames to watch the slide start, finish and break off.
class RecordingListener : public StitchGameInput::OnTouchListener {
public:
    std::vector<glint::Vector2> taps, pans, panOffsets, pinchOffsets;
    std::vector<float> scales;
    int panEnds = 0, pinchEnds = 0;
    bool OnTap(glint::Vector2 pos) override {
        taps.push_back(pos);
        return true;
    }
    bool OnPan(glint::Vector2 pivot, glint::Vector2 offset) override {
        pans.push_back(pivot);
        panOffsets.push_back(offset);
        return true;
    }
    // Returns false on purpose of contrast: panStop is still expected to return true, so its
    // result is not this one handed through.
    bool OnPanEnd() override {
        ++panEnds;
        return false;
    }
    bool OnPinch(glint::Vector2, glint::Vector2 offset, float scale) override {
        scales.push_back(scale);
        pinchOffsets.push_back(offset);
        return true;
    }
    void OnPinchEnd() override { ++pinchEnds; }
};

// Members are destroyed in reverse order, so the handler goes before the listener and the flag
// that its callback reads.
struct StitchTouchHandler : ::testing::Test {
    glint::Engine engine;
    StitchGameInput* input = nullptr;
    RecordingListener listener;
    bool overUi = false;
    std::unique_ptr<StitchGameInput::TouchHandler> handler;

    void SetUp() override {
        input = glint::GameObject::Create("StitchGame")->AddComponent<StitchGameInput>();
        // Set directly instead of through SetTouchListener, because this fixture has no detector
        // to hang a handler on.
        input->touchListener = &listener;
        handler = std::make_unique<StitchGameInput::TouchHandler>(input);
        // Reads the flag at call time, so a test can flip it between two samples of one drag.
        handler->pointerOverUi = [this] { return overUi; };
    }
    void TearDown() override { engine.DestroyAll(); }
};

}  // namespace

TEST_F(StitchTouchHandler, TapsOverTheUiReachOnlyTheUi) {
    EXPECT_TRUE(handler->tap(10, 20, 1, 0));
    overUi = true;
    EXPECT_FALSE(handler->tap(30, 40, 1, 0));
    ASSERT_EQ(listener.taps.size(), 1u);
    EXPECT_EQ(listener.taps[0], glint::Vector2(10, 20));
}

// The first two arguments come out as the pivot and the last two as the offset: pan(8, 5, 1, 2) is
// stored as (8, 5) and (1, 2).
TEST_F(StitchTouchHandler, APanOverTheUiIsDroppedUntilItLeavesThenFollowsEverywhere) {
    overUi = true;
    EXPECT_FALSE(handler->pan(5, 5, 1, 0));
    EXPECT_FALSE(handler->pan(6, 5, 1, 0));
    EXPECT_TRUE(listener.pans.empty());
    overUi = false;
    EXPECT_TRUE(handler->pan(7, 5, 1, 0));
    // Once passed on, the drag goes on over the UI too.
    overUi = true;
    EXPECT_TRUE(handler->pan(8, 5, 1, 2));
    ASSERT_EQ(listener.pans.size(), 2u);
    EXPECT_EQ(listener.pans[0], glint::Vector2(7, 5));
    EXPECT_EQ(listener.panOffsets[1], glint::Vector2(1, 2));
    // The end is told even for a dropped drag, and the next drag is judged afresh.
    EXPECT_TRUE(handler->panStop(8, 5, 0, 0));
    // overUi is still true here, so this refusal proves that panStop dropped the permission won by
    // the earlier drag.
    EXPECT_FALSE(handler->pan(9, 5, 1, 0));
    EXPECT_TRUE(handler->panStop(9, 5, 0, 0));
    EXPECT_EQ(listener.panEnds, 2);
    EXPECT_EQ(listener.pans.size(), 2u);
}

TEST_F(StitchTouchHandler, APinchsFirstSampleOnlyRecords) {
    // The first two arguments stay zero throughout, so scale and offset must come from the
    // handler's own record of the last finger positions.
    const glint::Vector2 none{0, 0};
    EXPECT_TRUE(handler->pinch(none, none, {100, 100}, {200, 100}));
    EXPECT_TRUE(listener.scales.empty());
    EXPECT_TRUE(handler->pinch(none, none, {90, 110}, {210, 110}));
    ASSERT_EQ(listener.scales.size(), 1u);
    // The finger distance grows from 100 to 120, and the midpoint moves from (150, 100) to (150,
    // 110), hence the offset (0, 10).
    EXPECT_FLOAT_EQ(listener.scales[0], 120.f / 100.f);
    EXPECT_EQ(listener.pinchOffsets[0], glint::Vector2(0, 10));
    // Against the previous sample, not the first.
    EXPECT_TRUE(handler->pinch(none, none, {90, 110}, {150, 110}));
    EXPECT_FLOAT_EQ(listener.scales[1], 60.f / 120.f);
    handler->pinchStop();
    EXPECT_EQ(listener.pinchEnds, 1);
    // A new pinch records again; fingers 0 px apart wait for a distance.
    EXPECT_TRUE(handler->pinch(none, none, {50, 50}, {50, 50}));
    // The recorded distance is 0, which would divide by zero, so this sample reports nothing but
    // becomes the new base of 20. The next distance of 40 then gives a scale of 2.
    EXPECT_TRUE(handler->pinch(none, none, {40, 50}, {60, 50}));
    EXPECT_EQ(listener.scales.size(), 2u);
    EXPECT_TRUE(handler->pinch(none, none, {30, 50}, {70, 50}));
    ASSERT_EQ(listener.scales.size(), 3u);
    EXPECT_FLOAT_EQ(listener.scales[2], 2.f);
}

TEST_F(StitchTouchHandler, TheListenerIsTheDetectorsOnlyHandlerAndNoneSwitchesItOff) {
    auto* detector = glint::GameObject::Create("Detector")->AddComponent<GestureDetector>();
    input->detector = detector;
    // The detector has to be assigned first, since this call installs the handler on it.
    input->SetTouchListener(&listener);
    auto* h = dynamic_cast<StitchGameInput::TouchHandler*>(detector->listener.get());
    ASSERT_NE(h, nullptr);
    h->pointerOverUi = [] { return false; };
    EXPECT_TRUE(detector->listener->tap(3, 4, 1, 0));
    EXPECT_EQ(listener.taps.size(), 1u);
    // h is a raw view of what the detector held, so it is not used from here on.
    input->SetTouchListener(nullptr);
    EXPECT_EQ(detector->listener, nullptr);
    EXPECT_EQ(input->touchListener, nullptr);
}

TEST(StitchPopupBomb, ShowsOncePerArmingAndSlidesToItsPlace) {
    glint::Engine engine;
    // At 1/60 s a frame, Run(30) covers half a second, long enough for the slide to end, while
    // Run(2) and Run(3) stop in the middle of it.
    engine.UseFakeClock(1 / 60.0);
    glint::GameObject* canvas = glint::CreateUIObject("Canvas");
    canvas->AddComponent<glint::Canvas>();
    PopupBomb* popup = BuildPopupBomb(canvas, nullptr);
    ASSERT_NE(popup, nullptr);
    glint::GameObject* go = popup->gameObject();
    auto* rt = glint::RectTransform::Of(go);
    EXPECT_FALSE(go->activeSelf());

    popup->Show();
    EXPECT_TRUE(go->activeSelf());
    EXPECT_FALSE(popup->canShow);
    // Show puts the popup at its starting offset, its own height, before a single frame has run.
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, rt->rect().height);
    engine.Run(30);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, PopupBomb::REST_Y);
    // Arming again while it shows does nothing: no second slide.
    popup->Show();
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, PopupBomb::REST_Y);

    // Hidden mid-slide without check, then shown again: one slide, to the same place.
    popup->Hide(false);
    popup->Show();
    engine.Run(2);
    // Hide(false) sets canShow again, which is what lets the next Show start a slide. If the
    // broken-off slide lived on, it could disturb the new one.
    popup->Hide(false);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_TRUE(popup->canShow);
    popup->Show();
    engine.Run(30);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, PopupBomb::REST_Y);
    popup->Hide(false);
    popup->Show();
    EXPECT_TRUE(go->activeSelf());
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, rt->rect().height);
    // Hidden mid-slide with check: the slide stops and moves it no further.
    engine.Run(3);
    popup->Hide(true);
    const float y = rt->anchoredPosition().y;
    engine.Run(30);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, y);
    engine.DestroyAll();
}

namespace {

// A controller that also hears progress, as the editor's key C reaches it.
class ProgressListener : public RecordingListener, public Stitch::OnProgressChangeListener {
public:
    std::vector<std::tuple<float, float, bool>> reports;
    void OnProgressChange(float c, float t, bool batch) override { reports.emplace_back(c, t, batch); }
};

// Sends press and release together, reusing one event so that both carry the same key and none
// stays held.
void Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    glint::Input::HandleSdlEvent(e);
    e.type = SDL_KEYUP;
    glint::Input::HandleSdlEvent(e);
}

}  // namespace

TEST_F(StitchTouchHandler, TheEditorInputRunsOnlyUnderDev) {
    ProgressListener controller;
    input->touchListener = &controller;
    // The first Update comes before OnFrame so the press is there to be read; the second closes
    // the frame so it is not read again on the next call.
    auto frame = [&](SDL_Keycode key) {
        Key(key);
        glint::Input::Update(1 / 60.f);
        input->OnFrame();
        glint::Input::Update(1 / 60.f);
    };
    DevSwitch::enabled = false;
    frame(SDLK_a);
    EXPECT_TRUE(controller.scales.empty());

    DevSwitch::enabled = true;
    frame(SDLK_a);
    frame(SDLK_b);
    frame(SDLK_c);
    // Switched off before the checks, because the flag is static and a failing ASSERT would leave
    // it on for later tests.
    DevSwitch::enabled = false;
    EXPECT_EQ(controller.scales, (std::vector<float>{1.2f, 0.8f}));
    ASSERT_EQ(controller.reports.size(), 1u);
    EXPECT_EQ(controller.reports[0], std::make_tuple(0.8f, 0.9f, false));
}
