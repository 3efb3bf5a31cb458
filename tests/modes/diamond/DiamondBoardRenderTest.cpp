// The board as the player sees it, drawn on the software GL: goldens of a small half-filled
// picture seen whole and zoomed into one area, and the zoom rules of the numbers.
#include "modes/diamond/DiamondBoard.h"

#include "../../engine/render/GlTestContext.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace glint;
using glintwork::DiamondBoard;

namespace {

std::shared_ptr<Texture2D> Alpha(int w, int h, const std::function<uint8_t(int, int)>& value) {
    auto t = Texture2D::Create(w, h, TextureFormat::Alpha8, false);
    t->SetFilterMode(FilterMode::Point);
    t->SetWrapMode(TextureWrapMode::Clamp);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel32(x, y, {0, 0, 0, value(x, y)});
    t->Apply(false);
    return t;
}

// Border textures of seven texels a cell: 0 at the first texel of every cell that begins an area.
std::vector<std::shared_ptr<Texture2D>> Grid(int w, int h, const std::vector<int>& columnStarts,
                                             const std::vector<int>& bandStarts) {
    auto border = [](const std::vector<int>& starts, int i) {
        for (int s : starts)
            if (i == 7 * s)
                return uint8_t(0);
        return uint8_t(255);
    };
    return {Alpha(7 * w, 1, [&](int x, int) { return border(columnStarts, x); }),
            Alpha(1, 7 * h, [&](int, int y) { return border(bandStarts, y); })};
}

// A little landscape, 16 x 20: grass, a red house with a brown roof, sky and a sun.
Color32 Landscape(int x, int y) {
    if (y < 5)
        return {96, 172, 84, 255};
    if (x >= 3 && x <= 9 && y >= 5 && y <= 10)
        return (x == 6 && y <= 7) ? Color32(120, 80, 50, 255) : Color32(214, 64, 58, 255);
    if (y >= 11 && y <= 13 && x >= 2 + (y - 11) && x <= 10 - (y - 11))
        return {140, 86, 52, 255};
    if ((x - 12) * (x - 12) + (y - 16) * (y - 16) <= 5)
        return {250, 204, 60, 255};
    return {150, 206, 238, 255};
}

struct Picture {
    int w = 0, h = 0;
    std::shared_ptr<Texture2D> texture, index, state, highlight, tint;
    std::vector<Color32> palette;

    Picture(int w_, int h_, const std::function<Color32(int, int)>& pixel, const std::function<bool(int, int)>& filled,
            int highlighted)
        : w(w_), h(h_) {
        texture = Texture2D::Create(w, h, TextureFormat::RGBA32, false);
        std::vector<uint8_t> idx(size_t(w) * h);
        // Palette order: first met scanning columns.
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) {
                Color32 c = pixel(x, y);
                texture->SetPixel32(x, y, c);
                size_t i = 0;
                while (i < palette.size() && !(palette[i] == c))
                    ++i;
                if (i == palette.size())
                    palette.push_back(c);
                idx[size_t(y) * w + x] = uint8_t(i);
            }
        texture->Apply(false);
        index = Alpha(w, h, [&](int x, int y) { return idx[size_t(y) * w + x]; });
        state = Alpha(w, h, [&](int x, int y) { return uint8_t(filled(x, y) ? 255 : 0); });
        highlight = Alpha(w, h, [&](int x, int y) { return uint8_t(idx[size_t(y) * w + x] == highlighted ? 255 : 0); });
        tint = Alpha(w, h, [](int, int) { return uint8_t(255); });
    }
};

struct BoardRender : ::testing::Test {
    static constexpr int RW = 320, RH = 400;
    Engine engine;
    std::unique_ptr<Renderer> renderer;
    Camera* cam = nullptr;
    GameObject* boardParent = nullptr;
    std::unique_ptr<DiamondBoard> board;

    void SetUp() override {
        auto* ctx = test::GlContext();
        if (!ctx)
            GTEST_SKIP() << "no OpenGL context can be created";
        ctx->Resize(RW, RH);
        engine.UseFakeClock(1 / 60.0);
        renderer = std::make_unique<Renderer>(engine);
        auto* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform().localPosition = {0, 10, 0};
        // Looking down with the picture upright: pixel columns run right, rows up the screen.
        go->transform().SetEulerAngles({90, 180, 0});
        cam = go->AddComponent<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 6.5f;
        cam->backgroundColor = Color(1.f, 0.973f, 0.945f, 1);
        boardParent = GameObject::Create("BoardTransform");
        board = std::make_unique<DiamondBoard>(DiamondBoard::CreateBoardMesh(boardParent));
    }
    void TearDown() override {
        board.reset();
        engine.DestroyAll();
        renderer.reset();
    }
    void Show(Picture& p, int showNumber = 1) {
        board->Init(DiamondBoard::LoadBoardMaterial(), p.texture, p.index, p.state, p.highlight, p.tint, showNumber,
                    false);
    }
    PngImage Frame() {
        engine.Step();
        PngImage img;
        std::string err;
        EXPECT_TRUE(Renderer::ReadScreen(img, &err)) << err;
        return img;
    }
    // Looks at the pixel rectangle of the picture (pixel coordinates) from above, filling the
    // screen's height with it.
    void LookAt(const Picture& p, float x, float y, float width, float height) {
        const float unit = 10.f / p.w;  // board units a cell
        const float cx = x + width * 0.5f, cy = y + height * 0.5f;
        cam->transform().localPosition = {5.f - unit * cx, 10.f, unit * p.h * 0.5f - unit * cy};
        cam->orthographicSize = std::max(height, width * RH / RW) * unit * 0.5f;
    }
    static Color32 At(const PngImage& img, int x, int y) {
        const uint8_t* px = &img.pixels[(size_t(y) * img.width + x) * 3];
        return {px[0], px[1], px[2], 255};
    }
    static int Differing(const PngImage& a, const PngImage& b) {
        int n = 0;
        for (size_t i = 0; i + 2 < a.pixels.size(); i += 3)
            n += std::abs(a.pixels[i] - b.pixels[i]) + std::abs(a.pixels[i + 1] - b.pixels[i + 1]) +
                     std::abs(a.pixels[i + 2] - b.pixels[i + 2]) >
                 24;
        return n;
    }
};

// Left half of the picture filled (area column 0), and a few cells of the next area.
bool HalfFilled(int x, int y) {
    return x < 8 || (x == 8 && y < 6) || (x == 9 && y < 3);
}

TEST_F(BoardRender, ShadersCompile) {
    for (const char* name : {"diamond_board", "diamond_error_plane"}) {
        auto shader = Shader::Find(name);
        ASSERT_TRUE(shader) << name;
        EXPECT_TRUE(shader->Use()) << name << ": " << shader->compileLog();
    }
    EXPECT_EQ(Shader::Find("diamond_error_plane")->renderQueue(), RenderQueue::TRANSPARENT);
}

TEST_F(BoardRender, GoldenWholeBoard) {
    Picture p(16, 20, Landscape, HalfFilled, 2);
    Show(p);
    board->UpdateGridTextures(Grid(16, 20, {8}, {10}));
    // Areas (8, 0, 8, 10) and (8, 10, 8, 10) are untouched on the right; only the lower one has
    // diamonds, so the upper right keeps its tint.
    board->UpdateCoverTintMask({{0, 0, 8, 10}, {0, 10, 8, 10}, {8, 0, 8, 10}});
    board->SetHighlightIndex(2);
    PngImage img = Frame();
    // Upright: the grass (bottom rows) at the bottom of the screen, the sun at the top right.
    Color32 grass = At(img, RW / 4, 70);
    EXPECT_GT(grass.g, grass.r + 40);
    EXPECT_TRUE(test::MatchesGolden(img, "board_whole", 3, 40));
}

TEST_F(BoardRender, GoldenZoomedIntoAnArea) {
    Picture p(16, 20, Landscape, HalfFilled, 0);
    Show(p);
    board->UpdateGridTextures(Grid(16, 20, {8}, {10}));
    board->UpdateCoverTintMask({{0, 0, 8, 10}, {8, 0, 8, 10}});
    // Zoomed into the lower right area: its neighbours under the peel-off sheet.
    board->SetPeelArea({8.f / 16, 0.f, 1.f, 10.f / 20});
    board->SetCoverTintFactor(0);
    board->SetHighlightAllPeels(false);
    board->SetHighlightIndex(0);
    LookAt(p, 7, 0, 10, 11);
    PngImage img = Frame();
    EXPECT_TRUE(test::MatchesGolden(img, "board_zoomed", 3, 40));

    // The sheet is plainly different from the open area next to it.
    board->SetHighlightAllPeels(true);
    PngImage open = Frame();
    EXPECT_GT(Differing(img, open), RW * RH / 10);
}

TEST_F(BoardRender, GoldenErrorPlane) {
    Picture p(16, 20, Landscape, HalfFilled, -1);
    board->Init(DiamondBoard::LoadBoardMaterial(), p.texture, p.index, p.state, p.highlight, p.tint, 1, true);
    board->UpdateGridTextures(Grid(16, 20, {8}, {10}));
    board->UpdateCoverTintMask({{0, 0, 8, 10}, {0, 10, 8, 10}, {8, 0, 8, 10}});
    board->SetCellSize({8.f / 16, 10.f / 20});
    // A wrong yellow diamond in the lower right area: its colour in the board's copy of the
    // picture, and the area under the error plane.
    board->SetState(12, 3, Color(1, 1, 1, 1), Color(0.98f, 0.8f, 0.24f, 1));
    board->ApplyChange();
    board->UpdateCoverErrorMask({{8, 0, 8, 10}});
    board->ActiveErrorPlane(true);
    PngImage img = Frame();
    EXPECT_TRUE(test::MatchesGolden(img, "board_error_plane", 3, 40));
    // Cleared, the plane shows nothing over the area any more.
    board->ClearCoverErrorMask({8, 0, 8, 10});
    PngImage cleared = Frame();
    board->ActiveErrorPlane(false);
    EXPECT_EQ(Differing(cleared, Frame()), 0);
}

TEST_F(BoardRender, NumbersShowWhenCellsAreLargeAndVanishWhenTheyAreTiny) {
    Picture p(
        100, 100, [](int x, int y) { return Color32(uint8_t(x * 2), uint8_t(y * 2), 150, 255); },
        [](int, int) { return false; }, -1);
    auto withNumbers = [&](int show) {
        board->SetShowNumber(show != 0);
        return Frame();
    };
    Show(p);
    // Whole board on a small screen: cells of about three pixels draw no numbers (no shimmer).
    cam->orthographicSize = 6.5f;
    EXPECT_EQ(Differing(withNumbers(1), withNumbers(0)), 0);
    // Zoomed in to a few cells: the numbers are drawn, and "ShowNumber" 0 hides them.
    LookAt(p, 40, 40, 6, 6);
    EXPECT_GT(Differing(withNumbers(1), withNumbers(0)), 500);
}

TEST_F(BoardRender, GrayAndBackgroundSwitches) {
    Picture p(
        16, 20, Landscape, [](int, int) { return true; }, -1);
    Show(p);
    board->SetShowBg(true);
    PngImage shown = Frame();
    Color32 grass = At(shown, RW / 4, 70);
    EXPECT_GT(grass.g, grass.r + 40);
    board->SetGray(true);
    Color32 grey = At(Frame(), RW / 4, 70);
    EXPECT_LE(std::abs(grey.r - grey.g), 2);
    board->SetGray(false);
    board->SetShowBg(false);
    Color32 canvas = At(Frame(), RW / 4, 70);
    EXPECT_GT(canvas.r, 220);
    EXPECT_GT(canvas.b, 220);
}

}  // namespace
