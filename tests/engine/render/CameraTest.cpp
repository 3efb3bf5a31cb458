/*
 * Checks the camera's conversions between world, screen and viewport points, its rays, and how
 * cameras are found and ordered. The expected pixels are worked out by hand from a fixed 200 x 100
 * screen, and most points are also converted back to catch errors in the inverse. No frame is
 * rendered, so the camera has to compute its matrices from the current fields on each call.
 */
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"

#include <gtest/gtest.h>

using namespace glint;

namespace {
// Each test gets a fresh engine and one untagged camera. The screen size is static state in
// Graphics, so it is set again for every test.
struct CameraFixture : ::testing::Test {
    Engine engine;
    Camera* cam = nullptr;
    void SetUp() override {
        engine.UseFakeClock(1 / 60.0);
        Graphics::SetScreenSize(200, 100);
        cam = GameObject::Create("Camera")->AddComponent<Camera>();
        // Ten units back and looking along +z, so a point at world z = 0 has depth 10.
        cam->transform().localPosition = {0, 0, -10};
    }
    void TearDown() override { engine.DestroyAll(); }
};

void ExpectNear(Vector3 a, Vector3 b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}
}  // namespace

TEST_F(CameraFixture, OrthographicPointsTable) {
    cam->orthographic = true;
    cam->orthographicSize = 5;  // 10 units high, 20 wide on a 200 x 100 screen: 10 px per unit
    struct Case {
        Vector3 world;
        Vector3 screen;
    };
    // The last row traced: x = 100 + 2.5 * 10 = 125 and y = 50 - 1 * 10 = 40, with screen y
    // counted upwards from the bottom.
    const Case cases[] = {
        {{0, 0, 0}, {100, 50, 10}},    // centre, 10 in front of the camera
        {{-10, -5, 0}, {0, 0, 10}},    // bottom-left corner
        {{10, 5, 5}, {200, 100, 15}},  // top-right, farther
        {{2.5f, -1, 0}, {125, 40, 10}},
    };
    for (const auto& c : cases) {
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 1e-3f, "to screen");
        ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world, 1e-3f, "to world");
        Vector3 vp = cam->WorldToViewportPoint(c.world);
        // Viewport x and y are fractions of the screen, but z stays a distance in world units,
        // which the way back needs.
        ExpectNear(vp, {c.screen.x / 200, c.screen.y / 100, c.screen.z}, 1e-4f, "viewport");
        ExpectNear(cam->ViewportToWorldPoint(vp), c.world, 1e-3f, "viewport to world");
    }
    // Rays from an orthographic camera are parallel to its forward.
    Ray r = cam->ScreenPointToRay({125, 40});
    ExpectNear(r.direction, {0, 0, 1}, 1e-5f, "ray direction");
    // The ray starts on the near plane, so the distance to world z = 0 is 10 less the near
    // distance. There x = (125 - 100) / 10 = 2.5.
    EXPECT_NEAR(r.GetPoint(10 - cam->nearClipPlane).x, 2.5f, 1e-3f);
}

TEST_F(CameraFixture, PerspectivePointsTable) {
    cam->fieldOfView = 90;  // at distance d the view is 2d high
    // The depths run from 1 (z = -9) to 30 (z = 20), so an error in the perspective divide shows
    // up near and far.
    const Vector3 worlds[] = {{0, 0, 0}, {3, -2, 0}, {-7, 4, 20}, {0.5f, 0.25f, -9}};
    for (Vector3 w : worlds) {
        Vector3 s = cam->WorldToScreenPoint(w);
        EXPECT_NEAR(s.z, w.z + 10, 1e-3f);
        ExpectNear(cam->ScreenToWorldPoint(s), w, 1e-3f, "round trip");
        Ray r = cam->ScreenPointToRay({s.x, s.y});
        // This is the point of the ray nearest to w, given a unit-length direction; it equals w
        // only if the ray passes through it.
        Vector3 onRay = r.origin + r.direction * glm::dot(w - r.origin, r.direction);
        ExpectNear(onRay, w, 1e-3f, "ray passes the point");
    }
    // Distance 10, half-height 10: the top edge of the screen is y = 10.
    ExpectNear(cam->WorldToScreenPoint({0, 10, 0}), {100, 100, 10}, 1e-3f, "top edge");
    // At distance 10 the half-height is 10, and the aspect of 2 makes the half-width 20.
    ExpectNear(cam->WorldToScreenPoint({20, 0, 0}), {200, 50, 10}, 1e-3f, "right edge (aspect 2)");
}

TEST_F(CameraFixture, RotatedCameraAndTargetSize) {
    // Looking straight down from above, as the board camera does.
    cam->orthographic = true;
    cam->orthographicSize = 4;
    cam->transform().localPosition = {1, 10, 2};
    cam->transform().SetEulerAngles({90, 0, 0});
    // The texture's 80 x 80 replaces the screen size. The view is 8 units high, so one unit is
    // again 10 pixels.
    cam->targetTexture = std::make_shared<RenderTexture>(80, 80, 0);
    EXPECT_EQ(cam->pixelWidth(), 80);
    ExpectNear(cam->transform().forward(), {0, -1, 0}, 1e-5f, "forward");
    ExpectNear(cam->WorldToScreenPoint({1, 0, 2}), {40, 40, 10}, 1e-3f, "below the camera");
    // Screen up is world +z (the camera's up), screen right world +x.
    ExpectNear(cam->WorldToScreenPoint({2, 0, 3}), {50, 50, 10}, 1e-3f, "up and right");
    // The aspect falls to 40 / 80 = 0.5, and the view's centre moves to x = 40 + 40 / 2 = 60,
    // because screen points count from the target's corner and not the rect's.
    cam->rect = {0.5f, 0, 0.5f, 1};  // right half: 40 x 80
    EXPECT_EQ(cam->pixelWidth(), 40);
    EXPECT_FLOAT_EQ(cam->aspect(), 0.5f);
    ExpectNear(cam->WorldToScreenPoint({1, 0, 2}), {60, 40, 10}, 1e-3f, "viewport rect");
}

TEST_F(CameraFixture, MainAndOrder) {
    auto* second = GameObject::Create("Second")->AddComponent<Camera>();
    // Below the first camera's depth, so this one sorts first although it was created later.
    second->depth = -1;
    EXPECT_EQ(Camera::main(), nullptr);
    cam->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), cam);
    auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], second);
    // Switching the object off removes its camera from both main() and the list.
    cam->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras().size(), 1u);
}
