/*
 * Renders small scenes through the engine and checks the pixels that come out, either one by one
 * or against stored golden images. A shared fixture sets up an engine on a fake clock, a renderer
 * and an orthographic camera; a test adds objects, steps one frame and reads the screen back. The
 * camera sits at z -10 looking towards +z and shows 4 units over 64 pixels, so one unit is 16
 * pixels and the world origin lands at pixel (32, 32). Other tests render into a target texture or
 * read pixels from inside a frame.
 */
#include "GlTestContext.h"
#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace glint;

namespace {
// Corners run bottom left, top left, top right, bottom right, which is clockwise for a camera on
// the -z side. UV (0, 0) sits at the bottom left, so texture row 0 shows at the bottom. The side
// is twice half: 1.5 gives 3 units.
std::shared_ptr<Mesh> Quad(float half = 1.f) {
    auto m = std::make_shared<Mesh>();
    m->SetVertices({{-half, -half, 0}, {-half, half, 0}, {half, half, 0}, {half, -half, 0}});
    m->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    m->SetTriangles({0, 1, 2, 0, 2, 3});
    m->RecalculateNormals();
    return m;
}

// A cube of 24 vertices (flat faces), clockwise faces seen from outside.
std::shared_ptr<Mesh> Cube() {
    std::vector<Vector3> v;
    std::vector<uint32_t> t;
    const Vector3 n[6] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (const Vector3& f : n) {
        // The up vector must not be parallel to the face normal, or the cross product below would
        // be zero and the face would collapse. The top and bottom faces therefore take x as up,
        // the others y.
        Vector3 u = std::abs(f.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        Vector3 r = glm::cross(f, u);  // right as seen from outside, looking at the face
        // Index of this face's first vertex, taken before its four corners are added: 0, 4, 8 and
        // so on.
        uint32_t b = uint32_t(v.size());
        Vector3 c = f * 0.5f;
        // Corners go clockwise from the bottom left. For the first face, normal -z, r is +x and u
        // is +y, so this one is (-0.5, -0.5, -0.5).
        v.push_back(c - r * 0.5f - u * 0.5f);
        v.push_back(c - r * 0.5f + u * 0.5f);
        v.push_back(c + r * 0.5f + u * 0.5f);
        v.push_back(c + r * 0.5f - u * 0.5f);
        t.insert(t.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    auto m = std::make_shared<Mesh>();
    m->SetVertices(v);
    m->SetTriangles(t);
    // No vertex is shared between faces, so no normal is averaged across an edge and each face
    // keeps one shade.
    m->RecalculateNormals();
    return m;
}

// Owns the engine and renderer for one test. The renderer is declared after the engine it is built
// from, so it is also destroyed first.
struct SceneFixture : ::testing::Test {
    Engine engine;
    std::unique_ptr<Renderer> renderer;
    Camera* cam = nullptr;

    void SetUp() override {
        // Skipping here keeps the test body from running, but TearDown still runs, with the
        // renderer pointer still null.
        if (!test::GlContext())
            GTEST_SKIP() << "no OpenGL context can be created";
        engine.UseFakeClock(1 / 60.0);
        renderer = std::make_unique<Renderer>(engine);
        auto* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform().localPosition = {0, 0, -10};
        cam = go->AddComponent<Camera>();
        cam->orthographic = true;
        // Half the visible height: 2 shows y from -2 to 2.
        cam->orthographicSize = 2;
        // 0.1 * 255 is 25.5, which rounds to the 26 that the tests look for as background.
        cam->backgroundColor = Color(0.1f, 0.1f, 0.1f, 1);
    }
    void TearDown() override {
        // The scene goes while the renderer still exists; only then is the renderer released.
        engine.DestroyAll();
        renderer.reset();
    }
    // Builds a drawable object and returns its renderer, through which tests reach the object and
    // its transform. The material is shared, so passing one pointer to several calls makes them
    // all draw with the same instance.
    MeshRenderer* Add(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, Vector3 pos) {
        auto* go = GameObject::Create(name);
        go->transform().localPosition = pos;
        go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
        auto* mr = go->AddComponent<MeshRenderer>();
        mr->SetSharedMaterial(std::move(mat));
        return mr;
    }
    // Advances the engine by one whole frame before reading, so calling it twice shows two
    // successive frames and not the same picture again.
    PngImage Frame() {
        engine.Step();
        PngImage img;
        std::string err;
        EXPECT_TRUE(Renderer::ReadScreen(img, &err)) << err;
        return img;
    }
    // Pixels are three bytes each and y counts up from the bottom row. Alpha is not stored, so 255
    // is filled in to allow comparing with a full colour. The coordinates must lie inside the
    // image.
    static Color32 At(const PngImage& img, int x, int y) {
        const uint8_t* p = &img.pixels[(size_t(y) * img.width + x) * 3];
        return {p[0], p[1], p[2], 255};
    }
};
}  // namespace

TEST_F(SceneFixture, GoldenTexturedQuad) {
    // A 4 x 4 checker with a red bottom-left cell, point-filtered over a quad of 3 x 3 units.
    auto tex = Texture2D::Create(4, 4, TextureFormat::RGBA32, false);
    tex->SetFilterMode(FilterMode::Point);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            tex->SetPixel32(x, y, (x + y) % 2 ? Color32(240, 240, 240, 255) : Color32(30, 60, 200, 255));
    tex->SetPixel32(0, 0, {220, 20, 20, 255});
    tex->Apply();
    auto mat = Material::Create("unlit");
    ASSERT_TRUE(mat);
    mat->SetMainTexture(tex);
    // 3 units make 48 pixels, from 8 to 56 on both axes, so a cell is 12 pixels wide. Pixel (10,
    // 10) falls in cell (0, 0) and pixel (2, 2) lies outside the quad.
    Add("quad", Quad(1.5f), mat, {0, 0, 0});
    PngImage img = Frame();
    // Orientation: the red cell is at the bottom left of the screen.
    EXPECT_EQ(At(img, 10, 10), Color32(220, 20, 20, 255));
    EXPECT_EQ(At(img, 2, 2), Color32(26, 26, 26, 255));  // background
    EXPECT_TRUE(test::MatchesGolden(img, "textured_quad"));
}

TEST_F(SceneFixture, GoldenLitMesh) {
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->transform().SetEulerAngles({50, -30, 0});
    auto mat = Material::Create("lambert");
    ASSERT_TRUE(mat);
    mat->SetMainColor(Color(0.9f, 0.6f, 0.2f));
    cam->orthographic = false;
    cam->fieldOfView = 30;
    auto* cube = Add("cube", Cube(), mat, {0, 0, 0});
    cube->transform().SetEulerAngles({25, 40, 0});
    cube->transform().localScale = Vector3(2.5f);
    PngImage img = Frame();
    // Three faces show, each flat, with three different brightnesses.
    std::map<int, int> shades;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (Color32 c = At(img, x, y); c.r != 26)
                ++shades[c.r];
    // Only shades covering more than 100 pixels count as a face, so a few odd pixels along the
    // edges do not add to the total.
    int faces = 0;
    for (auto& [shade, count] : shades)
        faces += count > 100;
    EXPECT_EQ(faces, 3);
    EXPECT_TRUE(test::MatchesGolden(img, "lit_mesh"));
}

TEST_F(SceneFixture, GoldenAlphaTextureMaterial) {
    // An Alpha8 mask (point-filtered) over a white quad: a ring of half-transparent cells.
    auto back = Material::Create("unlit");
    back->SetMainColor(Color(1, 1, 1, 1));
    // At z 1 this quad is farther from the camera than the mask at z 0, so the mask blends over
    // white.
    Add("back", Quad(2.f), back, {0, 0, 1});
    auto mask = Texture2D::Create(8, 8, TextureFormat::Alpha8, false);
    mask->SetFilterMode(FilterMode::Point);
    mask->SetWrapMode(TextureWrapMode::Clamp);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Twice the distance from the centre of the 8 x 8 grid, on the larger axis, which
            // keeps it whole: 1 for the middle cells, then 3, 5 and 7 outwards. Cell (4, 5) gives
            // max(1, 3) = 3, hence alpha 128.
            int d = std::max(std::abs(2 * x - 7), std::abs(2 * y - 7));
            mask->SetPixel32(x, y, {0, 0, 0, uint8_t(d >= 5 ? 255 : d >= 3 ? 128 : 0)});
        }
    mask->Apply();
    auto mat = Material::Create("alpha_mask");
    ASSERT_TRUE(mat);
    mat->SetTexture("MaskTex", mask);
    mat->SetMainColor(Color(0.1f, 0.5f, 0.1f, 1));
    Add("masked", Quad(1.6f), mat, {0, 0, 0});
    PngImage img = Frame();
    EXPECT_EQ(At(img, 32, 32), Color32(255, 255, 255, 255));  // alpha 0 in the middle
    Color32 ring = At(img, 32, 40);                           // alpha 128
    // Green 0.5 is about 127, blended over white at alpha 128: 128 parts of 127 and 127 parts of
    // 255 give about 190. The margin of 2 absorbs rounding.
    EXPECT_NEAR(ring.g, (128 * 127 + 127 * 255) / 255, 2);
    EXPECT_TRUE(test::MatchesGolden(img, "alpha_texture"));
}

TEST_F(SceneFixture, TransparentBackToFrontAndLayerCulling) {
    auto red = Material::Create("unlit_transparent");
    red->SetMainColor(Color(1, 0, 0, 0.5f));
    // A copy, so giving it a blue colour leaves the red material as it was.
    auto blue = std::make_shared<Material>(*red);
    blue->SetMainColor(Color(0, 0, 1, 0.5f));
    // Blue is nearer but added first: it must still be drawn last.
    Add("blue", Quad(), blue, {0, 0, -1});
    Add("red", Quad(), red, {0, 0, 1});
    auto opaque = Material::Create("unlit");
    opaque->SetMainColor(Color(0, 1, 0, 1));
    // Nearest to the camera of the three, so it would cover the centre if its layer were drawn.
    // Bit 5 is cleared from the camera's mask below to leave it out.
    auto* hidden = Add("hidden", Quad(0.5f), opaque, {0, 0, -5});
    hidden->gameObject()->layer = 5;
    cam->cullingMask = ~(1 << 5);
    cam->backgroundColor = Color(0, 0, 0, 1);
    PngImage img = Frame();
    Color32 c = At(img, 32, 32);
    // Red over black, then blue over that: (0.5 * 0.5 red, 0, 0.5 blue).
    EXPECT_NEAR(c.r, 64, 2);
    EXPECT_EQ(c.g, 0);
    EXPECT_NEAR(c.b, 128, 2);
    // All bits set lets layer 5 back in. The opaque green quad is in front of both transparent
    // ones, so neither tints it.
    cam->cullingMask = -1;
    EXPECT_EQ(At(Frame(), 32, 32), Color32(0, 255, 0, 255));
}

TEST_F(SceneFixture, MaterialInstancesAndPropertyBlocks) {
    auto shared = Material::Create("unlit");
    shared->SetMainColor(Color(1, 0, 0));
    auto* left = Add("left", Quad(0.5f), shared, {-1, 0, 0});
    auto* right = Add("right", Quad(0.5f), shared, {1, 0, 0});
    // Asking for material() gives this renderer a private copy, so the left quad stays red
    // although both began with the same one.
    right->material()->SetMainColor(Color(0, 1, 0));  // its own copy now
    EXPECT_NE(right->sharedMaterial(), shared);
    MaterialPropertyBlock mpb;
    mpb.SetColor("Color", Color(0, 0, 1));
    auto* middle = Add("middle", Quad(0.25f), shared, {0, 1.5f, 0});
    // The block overrides the colour for this renderer alone; the shared material keeps its red.
    middle->SetPropertyBlock(mpb);
    PngImage img = Frame();
    EXPECT_EQ(At(img, 16, 32), Color32(255, 0, 0, 255));
    EXPECT_EQ(At(img, 48, 32), Color32(0, 255, 0, 255));
    // y 1.5 is 24 pixels above the middle row, so the quad is centred on pixel (32, 56).
    EXPECT_EQ(At(img, 32, 56), Color32(0, 0, 255, 255));
    (void)left;
}

TEST_F(SceneFixture, InstancedDrawsAndOverlays) {
    auto mat = Material::Create("unlit");
    auto quad = Quad(0.25f);
    std::vector<Matrix4x4> m;
    std::vector<Color32> c;
    for (int i = 0; i < 3; ++i) {
        m.push_back(glm::translate(Matrix4x4(1.f), Vector3(-1.f + i, 0, 0)));
        c.push_back({uint8_t(i == 0 ? 255 : 0), uint8_t(i == 1 ? 255 : 0), uint8_t(i == 2 ? 255 : 0), 255});
    }
    // Only queued here; the drawing happens in the next frame. Matrices and colours pair up by
    // index, giving red, green and blue quads at x -1, 0 and 1, which are pixels 16, 32 and 48.
    Graphics::DrawMeshInstanced(quad, 0, mat, m, c);
    bool overlayRan = false;
    // The callback holds references to locals of this test, so no frame may run it after the test
    // body has returned.
    renderer->AddOverlay([&] {
        overlayRan = true;
        // Pixel coordinates: a white square at the top left, over the scene.
        Graphics::DrawTexture({0, 56, 8, 8}, nullptr);
        // Clipped to the bottom-left 4 x 4 pixels.
        Graphics::SetScissor({0, 0, 4, 4});
        // Asks for the whole screen, but only the clipped corner may change: pixel (2, 2) turns
        // red while (6, 6) keeps the background.
        Graphics::DrawTexture({0, 0, 64, 64}, nullptr, Color(1, 0, 0, 1));
        Graphics::SetScissor({});
    });
    auto black = Material::Create("unlit");
    black->SetMainColor(Color::Black());
    GameObject* cover = Add("cover", Quad(2.f), black, {0, 0, 0})->gameObject();  // scene under the overlay
    // Moves the black quad so that its visible part is x below -1.5 and y above 1.5, exactly the 8
    // x 8 pixels of the white square. White at (4, 60) then shows that the overlay came after the
    // scene.
    cover->transform().localPosition = {-3.5f, 3.5f, 0};
    PngImage img = Frame();
    EXPECT_TRUE(overlayRan);
    EXPECT_EQ(At(img, 16, 32), Color32(255, 0, 0, 255));
    EXPECT_EQ(At(img, 32, 32), Color32(0, 255, 0, 255));
    EXPECT_EQ(At(img, 48, 32), Color32(0, 0, 255, 255));
    EXPECT_EQ(At(img, 4, 60), Color32(255, 255, 255, 255));
    EXPECT_EQ(At(img, 2, 2), Color32(255, 0, 0, 255));
    EXPECT_EQ(At(img, 6, 6), Color32(26, 26, 26, 255));
    cover->SetActive(false);
    // Queued draws last one frame.
    img = Frame();
    EXPECT_EQ(At(img, 16, 32), Color32(26, 26, 26, 255));
}

TEST_F(SceneFixture, CameraIntoTargetAndSprites) {
    auto rt = std::make_shared<RenderTexture>(32, 32, 24);
    auto* second = GameObject::Create("Capture")->AddComponent<Camera>();
    second->transform().localPosition = {0, 0, -10};
    second->orthographic = true;
    second->orthographicSize = 1;
    second->backgroundColor = Color(0, 0, 1, 1);
    second->targetTexture = rt;
    second->SetEnabled(false);  // only rendered on request

    auto tex = Texture2D::Create(2, 1, TextureFormat::RGBA32, false);
    tex->SetFilterMode(FilterMode::Point);
    tex->SetPixel32(0, 0, {255, 255, 0, 255});
    tex->SetPixel32(1, 0, {255, 255, 0, 0});
    tex->Apply();
    auto* sr = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
    // Two texels at one pixel per unit, centred on the origin. The target shows 2 units over 32
    // pixels, so the sprite spans its full width and rows 8 to 24.
    sr->sprite = Sprite::Create(tex, {0, 0, 2, 1}, {0.5f, 0.5f}, 1.f);  // 2 x 1 units
    // Draws right away without an engine step, although the camera is disabled.
    second->Render();

    // ReadPixels takes its data from the active target, so the target must be set before the read
    // and cleared after it.
    RenderTexture::SetActive(rt.get());
    Texture2D got(32, 32, TextureFormat::RGB24, false);
    ASSERT_TRUE(got.ReadPixels({0, 0, 32, 32}, 0, 0));
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(got.GetPixel32(8, 16), Color32(255, 255, 0, 255));  // the opaque half
    EXPECT_EQ(got.GetPixel32(24, 16), Color32(0, 0, 255, 255));   // the clear half shows the background
    // Row 2 is below the sprite, so only the camera's background is there.
    EXPECT_EQ(got.GetPixel32(8, 2), Color32(0, 0, 255, 255));
}

TEST_F(SceneFixture, ScreenshotWritesThePng) {
    cam->backgroundColor = Color(0, 1, 0, 1);
    engine.Step();
    // The process id keeps test runs going on at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("glint_shot_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "shot.png").string();
    ASSERT_TRUE(Renderer::SaveScreenshot(path));
    auto bytes = ReadBinaryFile(path);
    ASSERT_TRUE(bytes);
    PngImage img;
    ASSERT_TRUE(PngCodec::Decode(bytes->data(), bytes->size(), img));
    EXPECT_EQ(img.width, test::SCREEN_W);
    EXPECT_EQ(img.height, test::SCREEN_H);
    // The first two bytes are red and green of one pixel; the clear colour makes them 0 and 255.
    EXPECT_EQ(img.pixels[0], 0);
    EXPECT_EQ(img.pixels[1], 255);
    // A folder that does not exist fails cleanly.
    EXPECT_FALSE(Renderer::SaveScreenshot((dir / "missing" / "shot.png").string()));
    std::filesystem::remove_all(dir);
}

namespace {
// Reads a square of the screen at the end of its first frame, as the share image does.
struct EndOfFrameCapture : Component {
    std::shared_ptr<Texture2D> tex = Texture2D::Create(16, 16, TextureFormat::RGB24, false);
    bool done = false;
    void OnStarted() override { StartRoutine(Run()); }
    Routine Run() {
        co_await Wait::EndOfFrame();
        // Reads the 16 x 16 square in the middle of the screen into the texture's origin. done
        // stays false if the read fails or the routine never gets this far.
        done = tex->ReadPixels({24, 24, 16, 16}, 0, 0);
    }
};
}  // namespace

TEST_F(SceneFixture, ScreenReadAtTheEndOfTheFrame) {
    cam->backgroundColor = Color(1, 0.5f, 0, 1);
    auto* cap = GameObject::Create("Capture")->AddComponent<EndOfFrameCapture>();
    engine.Step();  // starts the routine
    engine.Step();  // renders, then reads at the end of the frame
    ASSERT_TRUE(cap->done);
    EXPECT_EQ(cap->tex->GetPixel32(5, 5), Color32(255, 128, 0, 255));
    auto png = cap->tex->EncodeToPNG();
    EXPECT_FALSE(png.empty());
}

TEST_F(SceneFixture, OffScreenRenderersAreNotDrawn) {
    auto mat = Material::Create("unlit");
    Add("inside", Quad(0.5f), mat, {0, 0, 0});
    // Spans x -5.5 to -4.5 while the view ends at -2. The next two leave the view in depth
    // instead: one is behind the camera at z -10, the other far beyond it.
    Add("left", Quad(0.5f), mat, {-5, 0, 0});
    Add("behind", Quad(0.5f), mat, {0, 0, -20});
    Add("far", Quad(0.5f), mat, {0, 0, 2000});
    // Clears the count so that it covers only the frame rendered next.
    Graphics::ResetDrawCalls();
    Frame();
    EXPECT_EQ(Graphics::drawCalls(), 1);
}

TEST_F(SceneFixture, ResizeThroughATemporaryTarget) {
    // The game's in-place GPU resize: blit into a temporary target, reinitialise, read back.
    auto tex = Texture2D::Create(4, 4, TextureFormat::RGB24, true);
    tex->SetFilterMode(FilterMode::Trilinear);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            tex->SetPixel32(x, y, x < 2 ? Color32(200, 0, 0, 255) : Color32(0, 0, 200, 255));
    // Each half holds one colour, so every 2 x 2 block that shrinks to one texel is uniform and
    // averaging it cannot mix red with blue.
    tex->Apply();
    auto rt = RenderTexture::GetTemporary(2, 2, 0, RenderTextureFormat::ARGB32);
    RenderTexture* previous = RenderTexture::active();
    RenderTexture::SetActive(rt.get());
    Graphics::Blit(tex.get(), rt.get());
    // The texture loses its old pixels here, so the blit has to come first. The shrunken copy now
    // exists only in the temporary target, which is still active for the read below.
    ASSERT_TRUE(tex->Reinitialize(2, 2, TextureFormat::RGB24, false));
    ASSERT_TRUE(tex->ReadPixels({0, 0, 2, 2}, 0, 0));
    tex->Apply();
    // The previous target comes back before the temporary one is released, so a released target is
    // never left active.
    RenderTexture::SetActive(previous);
    RenderTexture::ReleaseTemporary(rt);
    EXPECT_EQ(tex->width(), 2);
    EXPECT_EQ(tex->GetPixel32(0, 0), Color32(200, 0, 0, 255));
    EXPECT_EQ(tex->GetPixel32(1, 1), Color32(0, 0, 200, 255));
}
