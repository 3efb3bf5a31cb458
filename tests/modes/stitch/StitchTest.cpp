// The board component: its textures and material properties, world points to cells, the busy
// and progress listeners, the saved bytes through a texture, Dispose; and the board shader on
// the software GL (cells, labels, the highlight, the preview) with screen points and the
// visible colours of a zoomed view.
#include "modes/stitch/Stitch.h"
#include "modes/stitch/StitchGlyphs.h"

#include "../../engine/render/GlTestContext.h"
#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Physics.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace glintwork;
using glint::Color32;

namespace {

constexpr int W = 12, H = 12;
const Color32 SKY{140, 200, 240, 255};
const Color32 GRASS{90, 170, 80, 255};
const Color32 RED{226, 72, 78, 255};

// Sky over grass with a red square (cells 3..5 x 6..8).
Color32 Picture(int x, int y) {
    // Red is tested before the rows, which gives 9 red cells, 4 x 12 = 48 of grass and the
    // remaining 87 of sky. The tests below rely on the 9.
    if (x >= 3 && x <= 5 && y >= 6 && y <= 8)
        return RED;
    return y < 4 ? GRASS : SKY;
}

// Point filtering keeps a cell's colour unblended with its neighbours, so the colours found in the
// picture are exactly the three above.
std::shared_ptr<glint::Texture2D> PictureTexture() {
    auto t = glint::Texture2D::Create(W, H, glint::TextureFormat::RGBA32, false);
    t->SetFilterMode(glint::FilterMode::Point);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            t->SetPixel32(x, y, Picture(x, y));
    t->Apply(false);
    return t;
}

// One alpha byte per cell holds the progress: 0 is an empty cell, 255 a stitched one. The default
// gives an untouched board.
std::shared_ptr<glint::Texture2D> StateTexture(uint8_t value = 0) {
    auto t = glint::Texture2D::Create(W, H, glint::TextureFormat::Alpha8, false);
    t->Fill({0, 0, 0, value});
    t->Apply(false);
    return t;
}

// The world point of a cell's centre (cells are 0.01 world units, the grid centred on 0).
glint::Vector2 CellCentre(int x, int y) {
    // Cell (4, 7) gives ((4.5 - 6) / 100, (7.5 - 6) / 100) = (-0.015, 0.015). The half added to
    // each coordinate aims at the middle, away from the borders where rounding could pick the
    // neighbour.
    return {(float(x) + 0.5f - W * 0.5f) / 100.f, (float(y) + 0.5f - H * 0.5f) / 100.f};
}

// Implements both listener interfaces, so the same object is passed twice to Init. Reports keep
// their order, which lets a test tell a single stitch from the batch that follows it.
class Listener : public Stitch::OnProgressChangeListener, public Stitch::OnBusyChangeListener {
public:
    std::vector<std::tuple<float, float, bool>> reports;
    std::vector<bool> busy;
    void OnProgressChange(float c, float t, bool batch) override { reports.emplace_back(c, t, batch); }
    void OnBusyChange(bool b) override { busy.push_back(b); }
};

struct StitchComponent : ::testing::Test {
    glint::Engine engine;
    Stitch* stitch = nullptr;
    Listener listener;

    void SetUp() override {
        engine.UseFakeClock(1 / 60.0);
        stitch = BuildStitchBoard(nullptr);
        ASSERT_NE(stitch, nullptr);
        stitch->gameObject()->SetActive(true);
    }
    void TearDown() override { engine.DestroyAll(); }
    // The material the board writes its properties to; reading it back shows what the shader would
    // be given.
    glint::Material& Mat() { return *stitch->spriteRenderer->sharedMaterial; }
};

}  // namespace

// At 0.01 world units per cell, 12 cells make a collider 0.12 wide and a half size of 0.06.
// Colours are numbered in the order they are met, and the index texture stores that number plus
// BASE_INDEX.
TEST_F(StitchComponent, InitBindsItsTexturesAndSizesTheBoard) {
    auto picture = PictureTexture(), preview = PictureTexture();
    stitch->Init(picture, preview, false, StateTexture(), &listener, &listener);
    EXPECT_EQ(stitch->width, W);
    EXPECT_EQ(stitch->height, H);
    EXPECT_EQ(stitch->boxCollider2D->size, glint::Vector2(0.12f, 0.12f));
    EXPECT_EQ(stitch->halfWorldSize, glint::Vector2(0.06f, 0.06f));
    EXPECT_EQ(stitch->spriteRenderer->sprite->texture(), picture);
    EXPECT_EQ(Mat().GetTexture(Stitch::INDEX_TEX), stitch->indexTexture);
    EXPECT_EQ(Mat().GetTexture(Stitch::STATE_TEX), stitch->stateTexture);
    EXPECT_EQ(Mat().GetTexture(Stitch::ANIMATE_MASK), stitch->animateMaskTexture);
    EXPECT_EQ(Mat().GetTexture(Stitch::PREVIEW_TEXTURE), preview);
    EXPECT_TRUE(Mat().GetTexture(Stitch::GLYPH_TEX));
    // Grass is met first (x outer, y from the bottom), then sky, then red.
    ASSERT_EQ(stitch->GetColorList().size(), 3u);
    EXPECT_EQ(Color32::From(stitch->GetColorList()[2]), RED);
    EXPECT_EQ(stitch->counts[Stitch::Packed(RED.ToColor())], 9);
    // Red is the third colour, number 2, and is stored as 12, so BASE_INDEX is 10. The array
    // beside the texture is row by row: cell (4, 7) sits at 4 + 7 * 12 = 88 and must hold the same
    // value.
    EXPECT_EQ(stitch->indexTexture->GetPixel32(4, 7).a, 2 + Stitch::BASE_INDEX);
    EXPECT_EQ(stitch->indexColors[4 + 7 * W], Color32(0, 0, 0, 12));
    EXPECT_EQ(stitch->GetLabel(RED.ToColor()), "C");
    EXPECT_FLOAT_EQ(Mat().GetFloat(Stitch::HIGHLIGHT_INDEX), 10.f);
    stitch->SetHighlightColor(RED.ToColor());
    EXPECT_FLOAT_EQ(Mat().GetFloat(Stitch::HIGHLIGHT_INDEX), 12.f);
    EXPECT_EQ(Color32::From(stitch->GetHighlightColor()), RED);
    // A colour that is not on the board selects 9, one below the first index 10, so no cell
    // matches it and nothing is highlighted.
    stitch->SetHighlightColor(glint::Color(0.1f, 0.2f, 0.3f, 1.f));
    EXPECT_FLOAT_EQ(Mat().GetFloat(Stitch::HIGHLIGHT_INDEX), 9.f) << "a colour not on the board";
    stitch->SetPreviewAlpha(0.35f);
    EXPECT_FLOAT_EQ(Mat().GetFloat(Stitch::PREVIEW_ALPHA), 0.35f);
}

TEST_F(StitchComponent, TapsFillTheCellUnderTheirWorldPointIntoTheStateTexture) {
    stitch->Init(PictureTexture(), nullptr, false, StateTexture(), &listener, &listener);
    stitch->SetHighlightColor(RED.ToColor());
    EXPECT_TRUE(stitch->HitTest(CellCentre(4, 7)));
    // x = 0.2 lies beyond the half size of 0.06, so the point misses the board.
    EXPECT_FALSE(stitch->HitTest({0.2f, 0.f}));
    EXPECT_EQ(stitch->WorldToGridPosition(CellCentre(4, 7)), glint::Vector2Int(4, 7));
    EXPECT_FALSE(stitch->Tap(CellCentre(0, 0))) << "grass is not selected";
    // Red has 9 cells, so this stitch reports 1/9. It also marks the cell in the animate mask and
    // sets the animation progress back to 0, which then climbs to 1 while the engine runs.
    EXPECT_TRUE(stitch->Tap(CellCentre(4, 7)));
    EXPECT_EQ(stitch->stateTexture->GetPixel32(4, 7).a, 255);
    EXPECT_EQ(stitch->animateMaskTexture->GetPixel32(4, 7).a, 255);
    EXPECT_TRUE(stitch->IsFilled(4, 7));
    ASSERT_EQ(listener.reports.size(), 1u);
    EXPECT_FLOAT_EQ(std::get<0>(listener.reports[0]), 1.f / 9.f);
    EXPECT_FLOAT_EQ(Mat().GetFloat(Stitch::ANIMATE_PROGRESS), 0.f);
    engine.Run(12);
    EXPECT_FLOAT_EQ(Mat().GetFloat(Stitch::ANIMATE_PROGRESS), 1.f);

    stitch->SetBusy(true);
    // Repeating the same state must not notify again: the two calls with true and the one with
    // false leave exactly {true, false} in the listener.
    stitch->SetBusy(true);
    EXPECT_FALSE(stitch->Tap(CellCentre(5, 7))) << "busy";
    stitch->SetBusy(false);
    EXPECT_EQ(listener.busy, (std::vector<bool>{true, false}));

    // A bomb: rings over frames, one batch report at the end.
    stitch->UseBomb();
    // The tapped cell is sky while red is selected: a bomb ignores the selected colour. The rings
    // spread while the board is busy, and all their cells together add a single report, the
    // second, marked as a batch.
    EXPECT_TRUE(stitch->Tap(CellCentre(9, 9)));
    EXPECT_TRUE(stitch->IsBusy());
    engine.Run(60);
    EXPECT_FALSE(stitch->IsBusy());
    EXPECT_FALSE(stitch->IsUsingBomb());
    ASSERT_EQ(listener.reports.size(), 2u);
    EXPECT_TRUE(std::get<2>(listener.reports[1]));
    EXPECT_EQ(stitch->stateTexture->GetPixel32(11, 11).a, 255);
    // Cell (4, 4) is 5 columns and 5 rows from the bomb at (9, 9), the corner of the fifth ring,
    // which is left out. Cell (11, 11) is only 2 and 2 away and is filled.
    EXPECT_EQ(stitch->stateTexture->GetPixel32(4, 4).a, 0) << "ring 5 misses the corner";

    // The saved bytes restore the same cells into a state texture.
    const std::vector<uint8_t> bytes = stitch->GetStateBytes();
    auto restored = StateTexture();
    // Loading must keep the one-channel format, because the board and its shader read progress
    // from alpha. The loop then compares all 144 cells.
    ASSERT_TRUE(restored->LoadImage(bytes.data(), bytes.size()));
    EXPECT_EQ(restored->format(), glint::TextureFormat::Alpha8);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(restored->GetPixel32(x, y).a, stitch->stateTexture->GetPixel32(x, y).a) << x << "," << y;
}

TEST_F(StitchComponent, ACompletePictureHighlightsNothingAndDisposeLeavesNothingToFill) {
    stitch->Init(PictureTexture(), nullptr, true, StateTexture(255), &listener, &listener);
    EXPECT_TRUE(stitch->isComplete());
    EXPECT_EQ(stitch->progress(), 1.f);
    EXPECT_FLOAT_EQ(Mat().GetFloat(Stitch::HIGHLIGHT_INDEX), 9.f);
    // A finished picture is saved as the single byte 1 instead of an encoded texture, so code that
    // reads saved bytes has to expect both forms.
    EXPECT_EQ(stitch->GetStateBytes(), std::vector<uint8_t>{1});

    stitch->Init(PictureTexture(), nullptr, false, StateTexture(), &listener, &listener);
    // Dispose clears the board's own pointer; this second one keeps the object reachable so that
    // destroyed() can still be asked.
    auto state = stitch->stateTexture;
    stitch->UseBomb();
    // With the bomb armed this fill starts the rings, and no frame runs before Dispose, so the
    // board is left in the middle of the spread. Dispose has to end the busy state and tell the
    // listener, or the game would stay locked.
    ASSERT_TRUE(stitch->Fill(2, 2));
    stitch->Dispose();
    EXPECT_FALSE(stitch->gameObject()->activeSelf());
    EXPECT_TRUE(state->destroyed());
    EXPECT_FALSE(stitch->stateTexture);
    EXPECT_TRUE(stitch->GetColorList().empty());
    EXPECT_FALSE(stitch->IsBusy()) << "leaving mid-bomb ends it";
    EXPECT_EQ(listener.busy.back(), false);
    EXPECT_FALSE(stitch->Fill(3, 3));
    // More colours than the index texture holds: refused before anything changed.
    auto wide = glint::Texture2D::Create(247, 1, glint::TextureFormat::RGBA32, false);
    // Indices start at 10 and are stored in one byte, so 246 colours end at 255 and fit. The 247th
    // would need 256. The red channel makes all 247 pixels different.
    for (int x = 0; x < 247; ++x)
        wide->SetPixel32(x, 0, Color32(uint8_t(x), 3, 9, 255));
    auto wideState = glint::Texture2D::Create(247, 1, glint::TextureFormat::Alpha8, false);
    EXPECT_THROW(stitch->Init(wide, nullptr, false, wideState, &listener, &listener), std::invalid_argument);
    // A 12 x 12 picture with a 247 x 1 state: the sizes must agree, as each state pixel stands for
    // one picture cell.
    EXPECT_THROW(stitch->Init(PictureTexture(), nullptr, false, wideState, &listener, &listener),
                 std::invalid_argument);
}

// ---- the shader on the software GL -------------------------------------------------------------------

namespace {

// Draws the real shader into a 360 x 360 screen and reads pixels back. The board starts with its
// grass rows stitched, red highlighted and the preview invisible, so stitched, empty and
// highlighted cells can be compared in a single frame.
struct StitchRender : ::testing::Test {
    static constexpr int RW = 360, RH = 360;
    glint::Engine engine;
    std::unique_ptr<glint::Renderer> renderer;
    glint::Camera* cam = nullptr;
    Stitch* stitch = nullptr;

    void SetUp() override {
        auto* ctx = glint::test::GlContext();
        if (!ctx)
            GTEST_SKIP() << "no OpenGL context can be created";
        ctx->Resize(RW, RH);
        engine.UseFakeClock(1 / 60.0);
        renderer = std::make_unique<glint::Renderer>(engine);
        auto* go = glint::GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform().localPosition = {0, 0, -1};
        cam = go->AddComponent<glint::Camera>();
        cam->orthographic = true;
        // The orthographic size is half the view's height: 0.13 world units, or 13 cells, over 360
        // pixels. A cell is then about 27.7 pixels wide and half a cell of background is left
        // around the board.
        cam->orthographicSize = 0.065f;
        cam->backgroundColor = glint::Color(1.f, 0.973f, 0.945f, 1);
        stitch = BuildStitchBoard(nullptr);
        ASSERT_NE(stitch, nullptr);
        ASSERT_TRUE(stitch->spriteRenderer->sharedMaterial);
        stitch->gameObject()->SetActive(true);
        auto state = StateTexture();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < W; ++x)
                state->SetPixel32(x, y, {0, 0, 0, 255});  // the grass is stitched
        state->Apply(false);
        stitch->Init(PictureTexture(), nullptr, false, state, nullptr, nullptr);
        stitch->SetHighlightColor(RED.ToColor());
        stitch->SetPreviewAlpha(0.f);
    }
    void TearDown() override {
        // The scene's objects are destroyed while the renderer still exists. After a skipped SetUp
        // the renderer is null and reset does nothing.
        engine.DestroyAll();
        renderer.reset();
    }
    glint::PngImage Frame() {
        engine.Step();
        glint::PngImage img;
        std::string err;
        EXPECT_TRUE(glint::Renderer::ReadScreen(img, &err)) << err;
        return img;
    }
    // The screen pixel at grid coordinate (gx, gy), found through the board's own mapping.
    Color32 At(const glint::PngImage& img, float gx, float gy) const {
        // Coordinates are fractions of a cell: 4.5 is the middle of column 4 and 4.2 is near its
        // left edge. Positions off the screen are clamped to its border pixels, so a wrong mapping
        // gives a wrong colour rather than a read outside the buffer.
        const glint::Vector2 s = stitch->GetScreenPosition(cam, gx, gy);
        const int px = std::clamp(int(s.x), 0, img.width - 1), py = std::clamp(int(s.y), 0, img.height - 1);
        const uint8_t* p = &img.pixels[(size_t(py) * img.width + px) * 3];
        return {p[0], p[1], p[2], 255};
    }
    static int Dist(Color32 a, Color32 b) {
        // The largest difference in one channel, not a sum. Grass against sky differs by 50, 30
        // and 160, so the distance is 160, far above the tolerances used below.
        return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
};

}  // namespace

TEST_F(StitchRender, ShaderCompilesWithTheBoardsProperties) {
    auto shader = glint::Shader::Find("stitch_board");
    ASSERT_TRUE(shader);
    ASSERT_TRUE(shader->Use()) << shader->compileLog();
    // Names are matched by property id, so the spelling must be the same in the shader and here,
    // HightlightIndex included.
    for (const char* name : {"IndexTex", "StateTex", "PreviewTexture", "AnimateMask", "HightlightIndex",
                             "AnimateProgress", "PreviewAlpha", "GlyphTex", "MainTex"}) {
        const int id = glint::Shader::PropertyToID(name);
        bool found = false;
        for (const auto& u : shader->uniforms())
            found = found || u.propertyId == id;
        EXPECT_TRUE(found) << name;
    }
}

TEST_F(StitchRender, CellsShowTheirStitchesLabelsAndTheHighlight) {
    const glint::PngImage img = Frame();
    // When this environment variable names a file, the frame is written there as a PNG to look at.
    // The checks are the same with or without it.
    if (const char* out = std::getenv("GLINT_STITCH_SHOT")) {
        const auto png = glint::PngCodec::Encode(img.pixels.data(), img.width, img.height, img.format);
        glint::WriteFileAtomic(out, png.data(), png.size());
    }
    // A stitched cell shows its colour on the thread at its centre.
    EXPECT_LE(Dist(At(img, 1.5f, 1.5f), GRASS), 24);
    // An empty sky cell is linen at its corner; a red one (highlighted) is washed darker.
    const Color32 linen = At(img, 8.2f, 10.2f), lit = At(img, 4.2f, 7.2f), plain = At(img, 8.2f, 7.2f);
    EXPECT_GE(std::min({linen.r, linen.g, linen.b}), 235);
    // Both samples are from empty cells of row 7 at the same spot within the cell, so the position
    // in the weave and the label cannot explain the difference.
    EXPECT_GT(Dist(lit, plain), 20) << "the highlighted colour stands out";
    // The label darkens the middle of an empty cell (the letter's stem).
    int darkest = 255;
    // The scan covers 0.2 of a cell to each side of the middle in steps of 0.05, about 1.4 pixels.
    // Taking the darkest sample avoids depending on where exactly the letter's strokes fall.
    for (float dx = -0.2f; dx <= 0.2f; dx += 0.05f)
        for (float dy = -0.2f; dy <= 0.2f; dy += 0.05f) {
            const Color32 c = At(img, 8.5f + dx, 10.5f + dy);
            darkest = std::min(darkest, int(c.g));
        }
    EXPECT_LT(darkest, 200) << "a label is drawn in the empty cell";

    // The preview at full opacity shows the picture everywhere.
    stitch->SetPreviewAlpha(1.f);
    const glint::PngImage preview = Frame();
    EXPECT_LE(Dist(At(preview, 8.5f, 10.5f), SKY), 12);
    EXPECT_LE(Dist(At(preview, 4.5f, 7.5f), RED), 12);
}

TEST_F(StitchRender, AZoomedViewOffersTheColoursOnScreenAboveTheBar) {
    // The whole board: every unfinished colour (grass is done).
    std::vector<glint::Color> all = stitch->GetVisibleColors(cam, nullptr);
    EXPECT_EQ(all.size(), 2u);
    // Three cells across, centred on the red square.
    cam->transform().localPosition = {(4.5f - W * 0.5f) / 100.f, (7.5f - H * 0.5f) / 100.f, -1};
    // A half height of 0.015 shows 3 cells of 120 pixels each. Centred on (4.5, 7.5) the view
    // covers columns 3 to 5 and rows 6 to 8, exactly the red square, so sky must drop out of the
    // list.
    cam->orthographicSize = 0.015f;
    engine.Step();
    std::vector<glint::Color> seen = stitch->GetVisibleColors(cam, nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(Color32::From(seen[0]), RED);
    const glint::Vector2 centre = stitch->GetScreenPosition(cam, 4.5f, 7.5f);
    EXPECT_NEAR(centre.x, RW / 2.f, 1.f);
    EXPECT_NEAR(centre.y, RH / 2.f, 1.f);
    // Over the sky above the square with a bar over the bottom two thirds: the red row is hidden.
    cam->transform().localPosition = {(4.5f - W * 0.5f) / 100.f, (8.5f - H * 0.5f) / 100.f, -1};
    engine.Step();
    glint::GameObject* bar = glint::CreateUIObject("Bar");
    auto* rt = glint::RectTransform::Of(bar);
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    // Centred on row 8.5 the view shows rows 7 to 9, of which 7 and 8 are red. The bar is 0.67 *
    // 360 = 241.2 pixels high, just over two rows of 120, so only the sky of row 9 stays clear.
    rt->SetSizeDelta({float(RW), RH * 0.67f});
    rt->SetAnchoredPosition({0, 0});
    seen = stitch->GetVisibleColors(cam, rt);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(Color32::From(seen[0]), SKY);
}

TEST_F(StitchRender, ANewStitchGrowsFromTheCellsMiddle) {
    ASSERT_TRUE(stitch->Fill(4, 7));
    // One frame into the fill: the thread has not reached the cell's lower left yet.
    const glint::PngImage early = Frame();
    EXPECT_GT(Dist(At(early, 4.2f, 7.2f), RED), 60);
    EXPECT_LE(Dist(At(early, 4.5f, 7.5f), RED), 40) << "the middle is stitched at once";
    engine.Run(10);
    const glint::PngImage done = Frame();
    EXPECT_LE(Dist(At(done, 4.2f, 7.2f), RED), 40);
    // The cell beside it, not in the fill, never changed.
    EXPECT_EQ(At(early, 5.2f, 7.2f), At(done, 5.2f, 7.2f));
}

TEST(StitchGlyphAtlas, EveryLetterAndDigitHasInkInsideItsOwnCell) {
    auto atlas = StitchGlyphs::Atlas();
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->width(), StitchGlyphs::CELL_W * StitchGlyphs::COUNT);
    ASSERT_EQ(atlas->height(), StitchGlyphs::CELL_H);
    const auto raw = atlas->GetRawTextureData();
    // The atlas is a strip of COUNT cells in one row with one byte per pixel. Glyph g starts g *
    // CELL_W bytes into a row, and a value above 127 counts as ink.
    for (int g = 0; g < StitchGlyphs::COUNT; ++g) {
        int ink = 0, edgeInk = 0;
        for (int y = 0; y < StitchGlyphs::CELL_H; ++y)
            for (int x = 0; x < StitchGlyphs::CELL_W; ++x) {
                const bool inside = raw[size_t(y) * atlas->width() + g * StitchGlyphs::CELL_W + x] > 127;
                ink += inside;
                // The outermost pixels of a cell must stay empty, because the next glyph begins
                // right beside them and its edge would show in this letter.
                edgeInk +=
                    inside && (x == 0 || y == 0 || x == StitchGlyphs::CELL_W - 1 || y == StitchGlyphs::CELL_H - 1);
            }
        EXPECT_GT(ink, 60) << "glyph " << g;
        EXPECT_EQ(edgeInk, 0) << "glyph " << g << " runs into its neighbour";
    }
}
