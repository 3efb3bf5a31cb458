/*
 * Drives CameraControl with a scripted pointer and checks the orbit, pan and pivot values after
 * engine steps. The fixture puts the camera 10 units behind a pivot at the origin, and Drag feeds
 * one frame of movement at a time. With rotation on, a drag feeds orbitAcceleration; with it off,
 * the same drag pans. Tests that need exact numbers first change the deceleration or the clamp, so
 * that only the limit under test shows.
 */
#include "Fakes.h"

#include "core/CameraControl.h"

namespace glintwork::testing {
namespace {

using glint::GameObject;
using glint::Vector3;

// Tests write the fields directly and the control reads them through the interface. Only button 0
// ever reports anything, and touches stays 0 unless a test sets it.
struct FakePointer : IPointerInput {
    Vector3 position{0.f};
    bool held = false, pressed = false, released = false;
    int touches = 0;
    Vector3 mousePosition() override { return position; }
    bool GetMouseButton(int b) override { return b == 0 && held; }
    bool GetMouseButtonDown(int b) override { return b == 0 && pressed; }
    bool GetMouseButtonUp(int b) override { return b == 0 && released; }
    int touchCount() override { return touches; }
};

class CameraControlTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        pointer = std::make_shared<FakePointer>();
        CameraControl::input = pointer;
        pivot = GameObject::Create("pivot");
        // Created inactive so that the position and Pivot are in place before the component first
        // runs. ResetView is later expected to return to this position.
        camObject = GameObject::Create("camera", nullptr, false);
        camObject->transform().SetPosition({0, 0, -10});
        cam = camObject->AddComponent<CameraControl>();
        cam->Pivot = &pivot->transform();
        camObject->SetActive(true);
        engine.Step();
    }
    void TearDown() override {
        // The input is a static member and would otherwise keep the fake pointer after the test.
        CameraControl::UseEngineInput();
        CoreTest::TearDown();
    }
    // Presses, moves the pointer by (dx, dy) within one frame, and keeps holding.
    void Drag(float dx, float dy) {
        pointer->held = true;
        // Only the first Drag of a test reports a button-down; wasHeld stays set, so later calls
        // continue the same hold.
        pointer->pressed = !wasHeld;
        wasHeld = true;
        pointer->position += Vector3(dx, dy, 0);
        engine.Step();
        pointer->pressed = false;
    }
    std::shared_ptr<FakePointer> pointer;
    GameObject* pivot = nullptr;
    GameObject* camObject = nullptr;
    CameraControl* cam = nullptr;
    bool wasHeld = false;
};

TEST_F(CameraControlTest, APointerJumpCountsAsAtMost150) {
    cam->SetIsRotate(true);
    // No deceleration and a huge clamp leave the jump limit alone in effect: 400 counts as 150,
    // and 2 × 150 × 4 = 1200. The -1000 in y is limited the same way and changes sign.
    cam->Decceleration = 0;
    cam->OrbitClamp = 1e6f;
    Drag(400, -1000);
    EXPECT_FLOAT_EQ(cam->orbitAcceleration.x, 2 * 150 * 4.f);
    EXPECT_FLOAT_EQ(cam->orbitAcceleration.y, 2 * 150 * 4.f);
}

TEST_F(CameraControlTest, OrbitInputIsClampedAndTurnsAroundThePivot) {
    cam->SetIsRotate(true);
    Drag(100, 0);
    // 2 × clamp(100 × 4, ±60), then one frame of deceleration (8/60).
    EXPECT_NEAR(cam->orbitAcceleration.x, 120.f * (1 - 8.f / 60), 1e-3);
    Vector3 p = camObject->transform().position();
    EXPECT_NEAR(glm::length(p), 10.f, 1e-3);  // still at its distance from the pivot
    EXPECT_LT(p.x, 0.f);                      // turned about the world's up axis
}

// Angles above 180 are upward tilts, so 300 means -60. Both limits are inclusive: at 60 or 300
// input that goes further is dropped, while 59 and 301 still accept it. At 70 a drag back towards
// level passes, so the camera can't get stuck beyond the limit.
TEST_F(CameraControlTest, PitchLimitsDropFurtherInput) {
    cam->SetIsRotate(true);
    struct Case {
        float pitch;
        float dy;  // pointer movement; negative dy means downward orbit (positive acceleration)
        bool dropped;
    } cases[] = {{60.f, -10, true}, {70.f, -10, true},  {59.f, -10, false}, {280.f, 10, true},
                 {300.f, 10, true}, {301.f, 10, false}, {70.f, 10, false}};
    for (const auto& c : cases) {
        // The cases share one camera and one continuous hold, so what the previous case left
        // behind has to be cleared.
        cam->orbitAcceleration = Vector3(0);
        camObject->transform().SetLocalEulerAngles({c.pitch, 0, 0});
        cam->Decceleration = 0;
        cam->minAngle = 1e6f;
        Drag(0, c.dy);
        EXPECT_EQ(cam->orbitAcceleration.y == 0.f, c.dropped) << c.pitch << " " << c.dy;
    }
}

TEST_F(CameraControlTest, DecelerationOfAWholeFrameStopsTheOrbitAtOnce) {
    cam->SetIsRotate(true);
    cam->Decceleration = 60.f;  // × 1/60 s = 1
    Drag(10, 0);
    EXPECT_EQ(cam->orbitAcceleration, Vector3(0.f));
}

TEST_F(CameraControlTest, PanMovesCameraAndPivotTogetherWithoutInertia) {
    // Rotation is off here, so the drag pans: 10 pixels move both objects by -0.01, against the
    // pointer, and their distance stays the same.
    Drag(10, 0);
    EXPECT_NEAR(pivot->transform().position().x, -10 * 0.1f * 0.01f, 1e-6);
    EXPECT_NEAR(camObject->transform().position().x, -10 * 0.1f * 0.01f, 1e-6);
    EXPECT_EQ(cam->panAcceleration, Vector3(0.f));
    Vector3 before = pivot->transform().position();
    pointer->held = false;
    engine.Step();
    EXPECT_EQ(pivot->transform().position(), before);
}

TEST_F(CameraControlTest, PivotAngleAndReset) {
    GameObject* target = GameObject::Create("target");
    target->transform().SetPosition({10, 5, 0});
    cam->SetPivot(&target->transform(), true);
    EXPECT_EQ(cam->Pivot, &target->transform());
    // From the camera at (0, 0, -10) the target lies at (10, 5, 10); without its height that is
    // (10, 0, 10), 45 degrees off +z.
    EXPECT_NEAR(cam->minAngle, 45.f, 1e-3);  // forward +z against the flat direction (10, 0, 10)
    target->transform().SetPosition({0, 3, -10});
    cam->SetPivot(&target->transform(), false);
    EXPECT_EQ(cam->minAngle, 0.f);  // straight above: no horizontal direction
    camObject->transform().SetPosition({1, 2, 3});
    cam->SetIsRotate(true);
    // Besides restoring the position, the reset has to leave rotate mode, which was switched on
    // just before.
    cam->ResetView();
    EXPECT_EQ(camObject->transform().position(), Vector3(0, 0, -10));
    EXPECT_FALSE(cam->isRotate);
}

}  // namespace
}  // namespace glintwork::testing
