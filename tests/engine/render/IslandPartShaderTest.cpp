#include "GlTestContext.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/Model.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <optional>

using namespace glint;

namespace {

// A 2 x 2 square facing the camera (counter-clockwise seen from -z, as the model files have it),
// coloured (0.2, 0.6, 0.9).
const char* PART = R"({"model":1,"root":{"name":"Part","mesh":{
  "positions":[-1,-1,0, 1,-1,0, 1,1,0, -1,1,0],
  "normals":[0,0,-1, 0,0,-1, 0,0,-1, 0,0,-1],
  "colors":[0.2,0.6,0.9,1, 0.2,0.6,0.9,1, 0.2,0.6,0.9,1, 0.2,0.6,0.9,1],
  "triangles":[0,1,2, 0,2,3]}}})";

const Color32 BUILT(51, 153, 230, 255);
// Faint grey (0.9, lit head-on) at 30 % over the red backdrop.
const Color32 GHOST(247, 69, 69, 255);

struct IslandPartFixture : ::testing::Test {
    Engine engine;
    std::unique_ptr<Renderer> renderer;
    MeshRenderer* part = nullptr;

    void SetUp() override {
        if (!test::GlContext())
            GTEST_SKIP() << "no OpenGL context can be created";
        engine.UseFakeClock(1 / 60.0);
        renderer = std::make_unique<Renderer>(engine);
        auto* camGo = GameObject::Create("Main Camera");
        camGo->tag = "MainCamera";
        camGo->transform().localPosition = {0, 0, -10};
        auto* cam = camGo->AddComponent<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 2;  // 16 pixels a unit; the part covers pixels 16..47
        cam->backgroundColor = Color(0, 0, 0, 1);
        // Head-on light whose colour plus the ambient is exactly 1: built pixels are the vertex colour.
        auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
        sun->intensity = 0.65f;
        // An opaque red backdrop behind the part, added after it: the ghost must still blend over it.
        GameObject* part3d = ModelTemplate::Parse(PART)->Instantiate(nullptr, IslandPartShader());
        part = part3d->GetComponent<MeshRenderer>();
        auto* back = GameObject::Create("Backdrop");
        back->transform().localPosition = {0, 0, 1};
        back->transform().localScale = Vector3(1.5f);
        auto square = std::make_shared<Mesh>(*part->GetComponent<MeshFilter>()->sharedMesh);
        square->SetColors32({});
        back->AddComponent<MeshFilter>()->sharedMesh = square;
        auto red = Material::Create("unlit");
        red->SetMainColor(Color(1, 0, 0, 1));
        back->AddComponent<MeshRenderer>()->SetSharedMaterial(red);
    }
    void TearDown() override {
        engine.DestroyAll();
        renderer.reset();
    }
    PngImage Frame() {
        engine.Step();
        PngImage img;
        std::string err;
        EXPECT_TRUE(Renderer::ReadScreen(img, &err)) << err;
        return img;
    }
    // x to the right, y up, as the world.
    static Color32 At(const PngImage& img, int x, int y) {
        const uint8_t* p = &img.pixels[(size_t(y) * img.width + x) * 3];
        return {p[0], p[1], p[2], 255};
    }
};

::testing::AssertionResult Near(Color32 got, Color32 want, int tolerance = 3) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                         << "), want (" << int(want.r) << ", " << int(want.g) << ", " << int(want.b)
                                         << ")";
}

}  // namespace

TEST_F(IslandPartFixture, FillsAlongTheAxisWithAGhostAbove) {
    struct Case {
        const char* name;
        std::optional<float> percent;  // none: the shader's default
        Vector4 start, end;
        Color32 low, high;  // at the pixels (low.x, low.y) and (high.x, high.y) below
        Vector2 lowAt, highAt;
    };
    const Vector4 bottom(0, -1, 0, 1), top(0, 1, 0, 1);
    const Case cases[] = {
        {"default (a base)", std::nullopt, bottom, top, BUILT, BUILT, {32, 20}, {32, 44}},
        {"built", 1.f, bottom, top, BUILT, BUILT, {32, 20}, {32, 44}},
        {"half", 0.5f, bottom, top, BUILT, GHOST, {32, 20}, {32, 44}},
        {"a quarter from the left", 0.25f, {-1, 0, 0, 1}, {1, 0, 0, 1}, BUILT, GHOST, {20, 32}, {32, 32}},
        {"nothing built", 0.f, bottom, top, GHOST, GHOST, {32, 17}, {32, 44}},
        {"all ghost", -1.f, bottom, top, GHOST, GHOST, {32, 17}, {32, 44}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& mat = part->sharedMaterial();
        *mat = Material(IslandPartShader());
        if (c.percent)
            mat->SetFloat("_percent", *c.percent);
        mat->SetVector("_StartPos", c.start);
        mat->SetVector("_EndPos", c.end);
        PngImage img = Frame();
        EXPECT_TRUE(Near(At(img, int(c.lowAt.x), int(c.lowAt.y)), c.low));
        EXPECT_TRUE(Near(At(img, int(c.highAt.x), int(c.highAt.y)), c.high));
    }
}

TEST_F(IslandPartFixture, BrightRimJustBelowTheFillLine) {
    auto& mat = part->sharedMaterial();
    mat->SetFloat("_percent", 0.5f);
    mat->SetVector("_StartPos", {0, -1, 0, 1});
    mat->SetVector("_EndPos", {0, 1, 0, 1});
    PngImage img = Frame();
    const Color32 rim = At(img, 32, 31), body = At(img, 32, 28), ghost = At(img, 32, 33);
    EXPECT_TRUE(Near(body, BUILT));
    EXPECT_TRUE(Near(ghost, GHOST));
    EXPECT_GT(rim.r + rim.g + rim.b, body.r + body.g + body.b + 150);
    EXPECT_LT(std::abs(rim.g - rim.b), 40);  // whitish, not the backdrop's red
}

TEST_F(IslandPartFixture, AlphaAndTintApplyToTheBuiltColour) {
    auto& mat = part->sharedMaterial();
    mat->SetFloat("_Alpha", 0.5f);
    // Half over the red backdrop: (0.5 + 0.1, 0.3, 0.45).
    EXPECT_TRUE(Near(At(Frame(), 32, 32), Color32(153, 77, 115, 255)));
    mat->SetFloat("_Alpha", 1.f);
    mat->SetColor("_Tint", Color(1, 0.5f, 0, 1));
    EXPECT_TRUE(Near(At(Frame(), 32, 32), Color32(51, 77, 0, 255)));
}

TEST_F(IslandPartFixture, MirroredReflectionStillShowsItsFrontFaces) {
    // The water reflection: the part again, upside down and faint.
    part->transform().localScale = {1, -1, 1};
    part->sharedMaterial()->SetFloat("_Alpha", 0.25f);
    // A quarter of the built colour over three quarters of the red backdrop.
    EXPECT_TRUE(Near(At(Frame(), 32, 24), Color32(204, 38, 57, 255)));
}
