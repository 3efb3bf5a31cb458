// The board with its diamonds as the player sees it, drawn on the software GL: a small picture
// zoomed into one area and half filled, and the far look of a finished picture.
#include "DiamondFakes.h"

#include "../../engine/render/GlTestContext.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "modes/diamond/DiamondBoard.h"
#include "modes/diamond/DiamondDemoScene.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace glintwork::testing {
namespace {

using glint::Color;
using glint::Color32;
using glint::GameObject;
using glint::PngImage;
using glint::Rect;
using glint::Texture2D;

std::shared_ptr<Texture2D> Mask(int w, int h, const std::function<uint8_t(int, int)>& value) {
    auto t = Texture2D::Create(w, h, glint::TextureFormat::Alpha8, false);
    t->SetFilterMode(glint::FilterMode::Point);
    t->SetWrapMode(glint::TextureWrapMode::Clamp);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel32(x, y, {0, 0, 0, value(x, y)});
    t->Apply(false);
    return t;
}

// A cherry on a transparent ground (white on the board), 24 x 36: red fruit with a pale shine,
// a brown stem, a green leaf and a blue plate at the bottom. Areas are 8 x 12 cells, 3 x 3.
Color32 Cherry(int x, int y) {
    const Color32 clear{0, 0, 0, 0}, red{206, 40, 56, 255}, shine{255, 186, 190, 255}, stem{112, 70, 40, 255},
        leaf{70, 160, 74, 255}, plate{84, 132, 214, 255};
    if (y <= 1 && x >= 3 && x <= 20)
        return plate;
    const int fx = x - 11, fy = y - 12;
    if (fx * fx + fy * fy <= 48)
        return (x == 8 || x == 9) && (y == 15 || y == 16) ? shine : red;
    if ((x == 11 || x == 12) && y >= 19 && y <= 25)
        return stem;
    const int lx = x - 16, ly = y - 23;
    if (lx * lx + 3 * ly * ly <= 14)
        return leaf;
    return clear;
}

struct LayerRender : DiamondLayerTest {
    static constexpr int SW = 360, SH = 640;
    glint::Camera* cam = nullptr;
    std::unique_ptr<DiamondBoard> realBoard;
    std::unique_ptr<glint::Renderer> renderer;
    std::shared_ptr<Texture2D> index, highlight;

    void SetUp() override {
        DiamondLayerTest::SetUp();
        auto* ctx = glint::test::GlContext();
        if (!ctx)
            GTEST_SKIP() << "no OpenGL context can be created";
        ctx->Resize(SW, SH);
        glint::Screen::SetSize(SW, SH);
        renderer = std::make_unique<glint::Renderer>(engine);
        // As the game page has it: straight down on the board, the picture upright, its width
        // filling a 9:16 screen at the initial scale.
        cam = CreateTopDownCamera();
        realBoard = std::make_unique<DiamondBoard>(DiamondBoard::CreateBoardMesh(game->board));
    }
    void TearDown() override {
        if (layer)
            layer->Dispose();
        layer.reset();
        realBoard.reset();
        engine.DestroyAll();
        renderer.reset();
        Utils::systemMemorySize = nullptr;
    }

    // The picture, its palette in column-scan order, and the board and layer on it, with the
    // saved cells of `saved` (pixel coordinates) shown again.
    void Open(int w, int h, const std::function<Color32(int, int)>& pixel,
              const std::function<bool(int, int)>& saved = nullptr) {
        game->picture = Texture2D::Create(w, h, glint::TextureFormat::RGBA32, false);
        game->picture->SetFilterMode(glint::FilterMode::Point);
        game->picture->SetWrapMode(glint::TextureWrapMode::Clamp);
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                game->picture->SetPixel32(x, y, pixel(x, y));
        game->picture->Apply(false);
        game->palette.clear();
        std::vector<uint8_t> idx(size_t(w) * h);
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) {
                Color c = game->GetPixel(x, y);
                auto it = std::find(game->palette.begin(), game->palette.end(), c);
                if (it == game->palette.end())
                    it = game->palette.insert(game->palette.end(), c);
                idx[size_t(y) * w + x] = uint8_t(it - game->palette.begin());
            }
        index = Mask(w, h, [&](int x, int y) { return idx[size_t(y) * w + x]; });
        highlight = Mask(w, h, [](int, int) { return uint8_t(0); });
        state = Mask(w, h, [&](int x, int y) { return uint8_t(saved && saved(x, y) ? 255 : 0); });
        realBoard->Init(DiamondBoard::LoadBoardMaterial(), game->picture, index, state, highlight,
                        Mask(w, h, [](int, int) { return uint8_t(255); }), 1, false);
        layer = std::make_unique<DiamondObject>(game, realBoard.get(), std::make_shared<glint::MaterialPropertyBlock>(),
                                                std::array<DiamondTemplate, 2>{Gems::Normal(), Gems::Light()},
                                                Gems::Spark(), &pen->transform());
        steps = std::make_shared<std::vector<uint16_t>>();
        layer->Init(game->picture, state, nullptr, steps, true, false, false, false, initScale, zoomScale);
        game->board->transform().localScale = glint::Vector3(initScale);
    }
    // What the controller does when it selects a colour: the board's print of its cells.
    void Select(int paletteIndex) {
        const int w = W(), h = H();
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                highlight->SetPixel32(
                    x, y, {0, 0, 0, uint8_t(game->GetPixel(x, y) == game->palette[paletteIndex] ? 255 : 0)});
        highlight->Apply(false);
        realBoard->SetHighlightIndex(paletteIndex);
    }
    // Peels the area and zooms into it, as the play loop does.
    void Peel(glint::Vector2Int area) {
        Rect r = layer->CalculateRect(area);
        const float w = float(W()), h = float(H());
        realBoard->SetPeelArea({r.x / w, r.y / h, (r.x + r.width) / w, (r.y + r.height) / h});
        realBoard->SetCoverTintFactor(0);
        realBoard->SetHighlightAllPeels(false);
        bool zoomed = false;
        layer->ZoomIn(r, [&] { zoomed = true; });
        for (int i = 0; i < 120 && !zoomed; ++i)
            engine.Step();
        ASSERT_TRUE(zoomed);
    }
    // Lets placement tweens and sparkles run out.
    void Settle(int frames = 60) {
        for (int i = 0; i < frames; ++i)
            engine.Step();
    }
    PngImage Frame() {
        engine.Step();
        PngImage img;
        std::string err;
        EXPECT_TRUE(glint::Renderer::ReadScreen(img, &err)) << err;
        return img;
    }
    // Screen pixel of the centre of picture pixel (px, py), rows counted from the bottom as the
    // read-back image has them.
    glint::Vector2Int ScreenOf(int px, int py) const {
        const float cell = 10.f / float(W());
        glint::Vector3 local(cell * (float(W()) / 2 - float(px) - 0.5f), 0.f,
                             cell * (float(H()) / 2 - float(py) - 0.5f));
        glint::Vector3 s = cam->WorldToScreenPoint(game->board->transform().TransformPoint(local));
        return {int(std::lround(s.x)), int(std::lround(s.y))};
    }
    static Color32 At(const PngImage& img, glint::Vector2Int p) {
        const uint8_t* px = &img.pixels[(size_t(p.y) * img.width + p.x) * 3];
        return {px[0], px[1], px[2], 255};
    }
    // Mean colour of the screen over picture pixels px0..px1, py0..py1 (centre to centre).
    Color32 Mean(const PngImage& img, int px0, int py0, int px1, int py1) const {
        const glint::Vector2Int a = ScreenOf(px0, py0), b = ScreenOf(px1, py1);
        long sum[3] = {}, n = 0;
        for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y)
            for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x, ++n)
                for (int k = 0; k < 3; ++k)
                    sum[k] += img.pixels[(size_t(y) * img.width + x) * 3 + k];
        return {uint8_t(sum[0] / n), uint8_t(sum[1] / n), uint8_t(sum[2] / n), 255};
    }
    static int Distance(Color32 a, Color32 b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
};

TEST_F(LayerRender, GoldenHalfFilledArea) {
    // The area to the left (pixels 0..7, 12..23) was finished in an earlier session.
    Open(24, 36, Cherry, [](int x, int y) { return x < 8 && y >= 12 && y < 24; });
    ASSERT_EQ(layer->CalculateRect({1, 1}), (Rect{8, 12, 8, 12}));
    const Color white = Color::White(), red = Color32(206, 40, 56, 255).ToColor();
    Select(int(std::find(game->palette.begin(), game->palette.end(), red) - game->palette.begin()));
    Peel({1, 1});
    // About half of the area: the stem and the shine complete, most of the red and of the white
    // ground left of the stem, none of the leaf nor of the ground right of it.
    for (int px = 8; px < 16; ++px)
        for (int py = 12; py < 24; ++py) {
            Color c = game->GetPixel(px, py);
            bool stemOrShine = !(c == white) && !(c == red) && (px <= 12 && (py >= 19 || px <= 9));
            bool some = (c == red || (c == white && px <= 10)) && (px + py) % 4 != 0;
            if (stemOrShine || some)
                layer->Plant(W() - 1 - px, H() - 1 - py, false);
        }
    Settle();
    PngImage img = Frame();
    EXPECT_TRUE(glint::test::MatchesGolden(img, "layer_half_filled", 3, 60));

    // A placed white diamond must read as a cut stone, not as a hole in the white board: its
    // table stands apart from the board at the cell's corner, beside the stone, and the crown is
    // lit on the key light's side and shaded on the other.
    ASSERT_EQ(game->GetPixel(8, 21), white);
    const glint::Vector2Int gem = ScreenOf(8, 21);
    const glint::Vector2Int step = ScreenOf(9, 22) - gem;  // one cell right and up
    ASSERT_GT(std::abs(step.x), 20);
    auto at = [&](float right, float up) {
        return At(img, {gem.x + int(std::lround(right * float(step.x))), gem.y + int(std::lround(up * float(step.y)))});
    };
    const Color32 table = at(0, 0), board = at(0.42f, 0.42f);
    EXPECT_GT(Distance(table, board), 40) << "table " << int(table.r) << "," << int(table.g) << "," << int(table.b);
    EXPECT_GT(Distance(at(-0.3f, 0.3f), at(0.3f, -0.3f)), 40);
}

// A finished picture seen whole, its cells a few pixels wide: the merged diamonds are drawn by
// the far quad, which must look like the meshes it stands in for, so the switch does not jump.
TEST_F(LayerRender, GoldenFarLookOfAFinishedPicture) {
    struct FarThreshold {
        float kept = DiamondObject::farCellPixels;
        ~FarThreshold() { DiamondObject::farCellPixels = kept; }
    } restore;
    // The cherry at 8/3 the size, every cell placed in an earlier session.
    Open(
        64, 96, [](int x, int y) { return Cherry(x * 3 / 8, y * 3 / 8); }, [](int, int) { return true; });
    ASSERT_GT(game->combined->childCount(), 0);
    ASSERT_EQ(game->Diamonds(), 0);
    const glint::Vector2Int origin = ScreenOf(0, 0), step = ScreenOf(1, 1) - origin;
    ASSERT_LT(std::abs(step.x), 12);
    PngImage far = Frame();
    EXPECT_TRUE(glint::test::MatchesGolden(far, "layer_far", 3, 60));

    DiamondObject::farCellPixels = 0;
    PngImage near = Frame();
    // The white ground, the fruit and the leaf keep their mean colour across the switch.
    for (auto [px, py] : {std::pair{4, 80}, std::pair{26, 26}, std::pair{41, 59}}) {
        ASSERT_TRUE(game->GetPixel(px, py) == game->GetPixel(px + 3, py + 3));
        const Color32 a = Mean(far, px, py, px + 3, py + 3), b = Mean(near, px, py, px + 3, py + 3);
        EXPECT_LE(Distance(a, b), 12) << "cells from " << px << ", " << py << ": far " << int(a.r) << "," << int(a.g)
                                      << "," << int(a.b) << " near " << int(b.r) << "," << int(b.g) << "," << int(b.b);
    }
}

}  // namespace
}  // namespace glintwork::testing
