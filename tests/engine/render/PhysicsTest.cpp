/*
 * Checks ray and point queries against 3D and 2D colliders, with distances worked out by hand from
 * simple shapes. Each test places colliders through Make or directly, then queries at once; no
 * engine step runs in between, so a query has to see changes to transforms, layers and enabled
 * flags straight away. Results come back ordered, nearest first for rays and lowest z first for 2D
 * points.
 */
#include "engine/core/Engine.h"
#include "engine/render/Components.h"
#include "engine/render/Physics.h"

#include <gtest/gtest.h>

using namespace glint;

namespace {
struct PhysicsFixture : ::testing::Test {
    Engine engine;
    void SetUp() override { engine.UseFakeClock(1 / 60.0); }
    void TearDown() override { engine.DestroyAll(); }
    // The position is set before the collider is added, and the new object has no parent, so local
    // and world position are the same.
    template <class T>
    T* Make(const char* name, Vector3 pos) {
        auto* go = GameObject::Create(name);
        go->transform().localPosition = pos;
        return go->AddComponent<T>();
    }
};
}  // namespace

TEST_F(PhysicsFixture, NearestHitFirstAcrossKinds) {
    auto* box = Make<BoxCollider>("box", {0, 0, 5});
    box->size = {2, 2, 2};
    auto* sphere = Make<SphereCollider>("sphere", {0, 0, 10});
    auto* plane = Make<PlaneCollider>("plane", {0, 0, 20});
    plane->transform().SetEulerAngles({-90, 0, 0});  // its +y now faces -z
    plane->size = {4, 4};

    Ray ray({0, 0, 0}, {0, 0, 1});
    auto hits = Physics::RaycastAll(ray);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, box);
    // The box reaches from z = 4 to z = 6, so the ray enters at 4. The sphere's default radius of
    // 0.5 gives 10 - 0.5 = 9.5 below.
    EXPECT_NEAR(hits[0].distance, 4.f, 1e-5);
    EXPECT_NEAR(hits[0].normal.z, -1.f, 1e-5);
    EXPECT_EQ(hits[1].collider, sphere);
    EXPECT_NEAR(hits[1].distance, 9.5f, 1e-5);
    EXPECT_EQ(hits[2].collider, plane);
    EXPECT_NEAR(hits[2].point.z, 20.f, 1e-4);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_FALSE(Physics::Raycast(ray, hit, 3.f));  // not within reach
    box->gameObject()->layer = 3;
    // The mask has one bit per layer; clearing bit 3 hides the box and leaves the sphere as the
    // nearest hit.
    ASSERT_TRUE(Physics::Raycast(ray, hit, 100.f, ~(1 << 3)));  // masked out
    EXPECT_EQ(hit.collider, sphere);
    sphere->SetEnabled(false);
    // The box is back because the default mask includes layer 3; only the disabled sphere is gone.
    EXPECT_EQ(Physics::RaycastAll(ray).size(), 2u);
    // From inside a box nothing is hit; a miss beside it neither.
    EXPECT_TRUE(Physics::RaycastAll(Ray({0, 0, 5}, {0, 1, 0})).empty());
    EXPECT_TRUE(Physics::RaycastAll(Ray({5, 0, 0}, {0, 0, 1})).empty());
}

TEST_F(PhysicsFixture, ScaledAndRotatedBox) {
    auto* box = Make<BoxCollider>("box", {0, 0, 0});
    box->transform().localScale = {4, 1, 1};
    box->transform().SetEulerAngles({0, 0, 90});  // the long side now runs along y
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 10, 0}, {0, -1, 0}), hit));
    // The default side of 1 scaled by 4 reaches 2 up the y axis, so the distance is 10 - 2 = 8 in
    // world units, not in the box's scaled space. Across x the box reaches only 0.5, so the ray at
    // x = 1 misses.
    EXPECT_NEAR(hit.distance, 8.f, 1e-4);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-4);
    EXPECT_FALSE(Physics::Raycast(Ray({1, 10, 0}, {0, -1, 0}), hit));
}

TEST_F(PhysicsFixture, MeshColliderHitsFrontFacesWithUv) {
    auto quad = std::make_shared<Mesh>();
    quad->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
    quad->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    quad->SetTriangles({0, 1, 2, 0, 2, 3});
    auto* go = GameObject::Create("quad");
    go->transform().localPosition = {0, 0, 3};
    go->AddComponent<MeshFilter>()->sharedMesh = quad;
    // No mesh is set on the collider itself; it takes the one from the MeshFilter on the same
    // object.
    auto* mc = go->AddComponent<MeshCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0.5f, -0.5f, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, mc);
    EXPECT_NEAR(hit.distance, 3.f, 1e-5);
    // The point (0.5, -0.5) lies below the diagonal, in the second triangle. Its UV is ((0.5 + 1)
    // / 2, (-0.5 + 1) / 2) = (0.75, 0.25).
    EXPECT_EQ(hit.triangleIndex, 1);
    EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-5);
    EXPECT_NEAR(hit.textureCoord.y, 0.25f, 1e-5);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-5);
    // The back face is not hit.
    EXPECT_FALSE(Physics::Raycast(Ray({0.5f, -0.5f, 6}, {0, 0, -1}), hit));
}

TEST_F(PhysicsFixture, TwoDimensionalColliders) {
    auto* box = Make<BoxCollider2D>("box", {0, 0, 0});
    box->size = {2, 2};
    auto* circle = Make<CircleCollider2D>("circle", {5, 0, -1});
    circle->radius = 1;
    auto* poly = Make<PolygonCollider2D>("tri", {10, 0, 0});
    poly->points = {{-1, -1}, {0, 1}, {1, -1}};

    auto hits = Physics2D::RaycastAll({-5, 0}, {1, 0});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, box);
    EXPECT_NEAR(hits[0].distance, 4.f, 1e-5);
    EXPECT_NEAR(hits[0].normal.x, -1.f, 1e-5);
    EXPECT_EQ(hits[1].collider, circle);
    EXPECT_NEAR(hits[1].distance, 9.f, 1e-5);
    EXPECT_EQ(hits[2].collider, poly);
    // At y = 0 the left edge is halfway between (-1, -1) and (0, 1), at x = -0.5, which gives 9.5
    // in the world.
    EXPECT_NEAR(hits[2].point.x, 9.5f, 1e-4);
    EXPECT_FALSE(Physics2D::Raycast({-5, 0}, {1, 0}, 3.f));
    // Starting inside counts as a hit at 0.
    auto inside = Physics2D::Raycast({0.5f, 0.5f}, {0, 1});
    EXPECT_EQ(inside.collider, box);
    EXPECT_EQ(inside.distance, 0.f);

    EXPECT_EQ(Physics2D::OverlapPoint({5.5f, 0.5f}), circle);
    EXPECT_EQ(Physics2D::OverlapPoint({10, 0.5f}), poly);
    // Inside the triangle's bounding box but outside its edges, so a test of bounds alone would
    // fail here.
    EXPECT_EQ(Physics2D::OverlapPoint({10.9f, 0.9f}), nullptr);
    // Overlapping colliders: the one nearest a camera at -z comes first.
    auto* front = Make<BoxCollider2D>("front", {0, 0, -5});
    EXPECT_EQ(Physics2D::OverlapPoint({0.1f, 0.1f}), front);
    auto rayHit = Physics2D::GetRayIntersection(Ray({5, 0, -10}, {0, 0, 1}));
    EXPECT_EQ(rayHit.collider, circle);
    // Measured along z, from -10 to the circle's plane at -1.
    EXPECT_NEAR(rayHit.distance, 9.f, 1e-5);
}
