// The board shake on a real object: still for its first 0.1 s, then offset within its reach, then
// back where it stood and gone.
#include "modes/blockpuzzle/ShakeableTransform.h"

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace glint;
using namespace glintwork;

// Each pass runs one frame and compares the position with the saved start, so the offset limits
// hold for the whole shake and not only at its end.
TEST(ShakeableTransformRun, ShakesWithinReachThenRestoresAndRemovesItself) {
    Engine engine;
    engine.UseFakeClock(1 / 60.0);
    GameObject* board = CreateUIObject("board");
    auto* rect = RectTransform::Of(board);
    rect->SetSizeDelta({960.f, 960.f});
    rect->localPosition = {10.f, -12.f, 0.f};
    const Vector3 start = rect->localPosition;

    auto* shake = board->AddComponent<ShakeableTransform>();
    // 24 is one fortieth of the 960 side. It is read before a frame has run, so the reach is
    // already set when the component has been added.
    EXPECT_FLOAT_EQ(shake->maximumTranslation.x, 24.f);
    EXPECT_FLOAT_EQ(shake->maximumTranslation.y, 24.f);
    shake->InduceStress(100.f);

    float moved = 0.f;
    for (int frame = 0; frame < 30; ++frame) {
        engine.Step(1 / 60.0);
        const Vector3 d = rect->localPosition - start;
        // Stops short of 0.1 s so that rounding of the clock cannot decide which side the boundary
        // frame falls on.
        if (engine.time().time < 0.09f) {
            EXPECT_EQ(d, Vector3(0.f)) << frame;
        }
        EXPECT_LE(std::abs(d.x), 24.f + 1e-3f);
        EXPECT_LE(std::abs(d.y), 24.f + 1e-3f);
        EXPECT_EQ(d.z, 0.f);
        moved = std::max(moved, std::abs(d.x) + std::abs(d.y));
    }
    EXPECT_GT(moved, 0.f);
    // The 30 frames are 0.5 s, by which time the exact start must be back, without leftover drift.
    EXPECT_EQ(rect->localPosition, start);
    EXPECT_EQ(board->GetComponent<ShakeableTransform>(), nullptr);
    engine.DestroyAll();
}
