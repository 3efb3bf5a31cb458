// The draw puzzle's gesture handler: what reaches the listener, the over-UI rule of taps and pans,
// and pinch scales against the previous event.
#include "modes/drawpuzzle/DrawPuzzleInput.h"
#include "modes/drawpuzzle/DrawPuzzleTouchHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace glintwork;

namespace {

class RecordingListener : public IDrawPuzzleTouchListener {
public:
    std::vector<glint::Vector2> taps, pans;
    int panEnds = 0, pinchEnds = 0;
    std::vector<float> scales;
    std::vector<glint::Vector2> pinchOffsets;
    bool OnTap(glint::Vector2 pos) override {
        taps.push_back(pos);
        return true;
    }
    bool OnPan(glint::Vector2 pivot, glint::Vector2) override {
        pans.push_back(pivot);
        return true;
    }
    bool OnPanEnd() override {
        ++panEnds;
        return true;
    }
    bool OnPinch(glint::Vector2, glint::Vector2 offset, float scale) override {
        scales.push_back(scale);
        pinchOffsets.push_back(offset);
        return false;
    }
    void OnPinchEnd() override { ++pinchEnds; }
};

struct DrawPuzzleTouchHandler : ::testing::Test {
    DrawPuzzleInput input;
    RecordingListener listener;
    bool overUi = false;
    std::unique_ptr<DrawPuzzleInput::TouchHandler> handler;

    void SetUp() override {
        input.touchListener = &listener;
        handler = std::make_unique<DrawPuzzleInput::TouchHandler>(&input);
        handler->pointerOverUi = [this] { return overUi; };
    }
};

TEST_F(DrawPuzzleTouchHandler, TapsOverTheUiStayWithTheUi) {
    EXPECT_TRUE(handler->tap(10, 20, 1, 0));
    overUi = true;
    EXPECT_FALSE(handler->tap(30, 40, 1, 0));
    ASSERT_EQ(listener.taps.size(), 1u);
    EXPECT_EQ(listener.taps[0], glint::Vector2(10, 20));
}

TEST_F(DrawPuzzleTouchHandler, APanIsJudgedOverTheUiOnlyUntilItBegins) {
    // Begun over a button: ignored until the pointer leaves the UI.
    overUi = true;
    EXPECT_FALSE(handler->pan(1, 1, 0, 0));
    EXPECT_FALSE(handler->pan(2, 1, 1, 0));
    overUi = false;
    EXPECT_TRUE(handler->pan(3, 1, 1, 0));
    // From then on it goes on over the UI.
    overUi = true;
    EXPECT_TRUE(handler->pan(4, 1, 1, 0));
    EXPECT_EQ(listener.pans, (std::vector<glint::Vector2>{{3, 1}, {4, 1}}));
    EXPECT_TRUE(handler->panStop(4, 1, 0, 0));
    EXPECT_EQ(listener.panEnds, 1);
    // The next pan is judged again.
    EXPECT_FALSE(handler->pan(5, 1, 0, 0));
    EXPECT_EQ(listener.pans.size(), 2u);
}

TEST_F(DrawPuzzleTouchHandler, PinchScalesAreAgainstThePreviousEvent) {
    const glint::Vector2 o{0, 0};
    EXPECT_TRUE(handler->pinch(o, o, {0, 0}, {100, 0}));
    EXPECT_TRUE(listener.scales.empty());  // the first event only records
    handler->pinch(o, o, {0, 0}, {200, 0});
    handler->pinch(o, o, {0, 0}, {300, 0});
    ASSERT_EQ(listener.scales.size(), 2u);
    EXPECT_FLOAT_EQ(listener.scales[0], 2.f);
    EXPECT_FLOAT_EQ(listener.scales[1], 1.5f);
    EXPECT_EQ(listener.pinchOffsets[1], glint::Vector2(50, 0));  // the focus moved from 100 to 150
    handler->pinchStop();
    EXPECT_EQ(listener.pinchEnds, 1);
    // A new pinch starts over.
    handler->pinch(o, o, {0, 0}, {50, 0});
    EXPECT_EQ(listener.scales.size(), 2u);
    EXPECT_EQ(handler->lastFocus, glint::Vector2(25, 0));
}

TEST_F(DrawPuzzleTouchHandler, WithoutAListenerNothingIsTaken) {
    input.touchListener = nullptr;
    EXPECT_FALSE(handler->tap(1, 1, 1, 0));
    // A pan on the board is still the board's: nothing else gets it.
    EXPECT_TRUE(handler->pan(1, 1, 0, 0));
    // The adapter's other gestures do nothing.
    EXPECT_FALSE(handler->touchDown(1, 1, 0, 0));
    EXPECT_FALSE(handler->fling(1, 1, 0));
    EXPECT_FALSE(handler->zoom(1, 2));
}

}  // namespace
