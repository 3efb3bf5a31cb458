// The level board on the software GL in the game world, straight down as a level opens: the
// largest level (46 x 46) reopened after two steps, the third chosen in red; what a
// painted cell under its diamond, a cell of the step in play and an untouched cell look like,
// and a finished level showing nothing where it has no paint.
#include "modes/level/LevelGameBoard.h"

#include "data/Level.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameScreen.h"

#include "../../engine/render/GlTestContext.h"
#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/input/Screen.h"

#include <gtest/gtest.h>

using namespace glint;
using namespace glintwork;

namespace {

constexpr int SW = 270, SH = 480;

std::shared_ptr<Texture2D> Largest() {
    auto bytes = ReadBinaryFile(std::string(GLINT_ASSETS_DIR) + "/ImageAssets/Levels/Level_0047.png");
    auto t = Texture2D::Create(1, 1, TextureFormat::RGBA32, false);
    if (!bytes || !t->LoadImage(bytes->data(), bytes->size()))
        return nullptr;
    return t;
}

class LevelBoardRender : public ::testing::Test {
protected:
    void SetUp() override {
        ctx = test::GlContext();
        if (!ctx)
            GTEST_SKIP() << "no OpenGL context can be created";
        ctx->Resize(SW, SH);
        engine.UseFakeClock(1 / 60.0);
        Screen::SetSize(SW, SH);
        renderer = std::make_unique<Renderer>(engine);
        game = BuildGameWorld(GameObject::Create("World"));
        board = BuildLevelGameBoard(GameObject::Create("LevelGame"), game);
        board->orderSource = [] { return 2; };
        engine.Step();
        image = Largest();
        ASSERT_TRUE(image);
    }
    void TearDown() override {
        engine.DestroyAll();
        renderer.reset();
    }
    // The record as play leaves it after the steps before `progress` (all of them: complete),
    // each painted in its own colour.
    std::shared_ptr<Level> Played(int progress, bool complete) {
        LevelBoardModel m;
        std::vector<LevelRgba> pixels;
        for (const auto& c : image->GetPixels())
            pixels.push_back({c.r, c.g, c.b, c.a});
        m.Load(pixels, image->width(), image->height());
        auto painted = Texture2D::Create(image->width(), image->height(), TextureFormat::RGBA32, false);
        std::vector<Color> out(pixels.size(), LevelGameBoard::invalidColor);
        for (size_t i = 0; i < out.size(); ++i)
            if (m.colorIndex[i] >= 1 && (complete || m.colorIndex[i] < progress))
                out[i] = {m.colors[i].r, m.colors[i].g, m.colors[i].b, 1};
        painted->SetPixels(out);
        auto level = std::make_shared<Level>();
        level->Index = 46;
        level->Progress = complete ? m.colorCount() : progress;
        level->Complete = complete;
        level->SnapshotData = Bytes(painted->EncodeToPNG());
        return level;
    }
    PngImage Shot() {
        engine.Run(20);  // the camera's framing and the last growth end
        PngImage img;
        std::string err;
        EXPECT_TRUE(Renderer::ReadScreen(img, &err)) << err;
        return img;
    }
    // The screen colour at the centre of a cell.
    Color32 At(const PngImage& img, LevelCell cell) const {
        const Vector3 s = game->cam->WorldToScreenPoint(board->CalculateNextDiamondPos(cell.x, cell.y));
        const int x = std::clamp(int(s.x), 0, img.width - 1), y = std::clamp(int(s.y), 0, img.height - 1);
        const uint8_t* p = &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * 3];
        return {p[0], p[1], p[2], 255};
    }
    // A cell of step `step` (cell coordinates), or none.
    std::optional<LevelCell> CellOf(int step) const {
        const auto& m = board->model;
        for (int i = 0; i < m.width * m.height; ++i)
            if (m.colorIndex[size_t(i)] == step)
                return LevelCell{m.width - 1 - i % m.width, m.height - 1 - i / m.width};
        return std::nullopt;
    }

    OffscreenContext* ctx = nullptr;
    Engine engine;
    std::unique_ptr<Renderer> renderer;
    Game* game = nullptr;
    LevelGameBoard* board = nullptr;
    std::shared_ptr<Texture2D> image;
};

}  // namespace

TEST_F(LevelBoardRender, PaintedCellsStepInPlayAndCheckerboard) {
    ASSERT_TRUE(board->Init(image, Played(3, false), false));
    ASSERT_GE(board->colorCount(), 5);
    ASSERT_EQ(board->progress(), 3);
    const auto colours = board->distinctColors();
    board->SetColor(Color(1, 0, 0, 1));
    const PngImage img = Shot();
    ASSERT_EQ(img.width, SW);

    // A placed diamond shows its colour, lit: not the board's pale greys.
    const auto painted = CellOf(1);
    ASSERT_TRUE(painted);
    const Color32 gem = At(img, *painted), own = Color32::From(colours[1]);
    EXPECT_LT(std::abs(int(gem.r) - int(own.r)) + std::abs(int(gem.g) - int(own.g)) + std::abs(int(gem.b) - int(own.b)),
              200)
        << "cell of step 1 (" << int(gem.r) << "," << int(gem.g) << "," << int(gem.b) << ")";
    // A cell of the step in play is a light tile washed with the chosen red.
    const auto next = CellOf(3);
    ASSERT_TRUE(next);
    const Color32 tile = At(img, *next);
    EXPECT_GT(int(tile.r), int(tile.g) + 15) << int(tile.r) << "," << int(tile.g) << "," << int(tile.b);
    EXPECT_GT(tile.g, 150);
    // An untouched cell of a later step lies on the pale checkerboard.
    if (const auto later = CellOf(board->colorCount() - 1)) {
        const Color32 pale = At(img, *later);
        EXPECT_GT(std::min({pale.r, pale.g, pale.b}), 200);
    }
}

TEST_F(LevelBoardRender, AFinishedLevelShowsNothingWhereItHasNoPaint) {
    ASSERT_TRUE(board->Init(image, Played(0, true), false));
    const PngImage img = Shot();
    const auto clear = CellOf(0);
    ASSERT_TRUE(clear) << "the level has transparent cells";
    const Color32 bg = At(img, *clear), page = Color32::From(game->cam->backgroundColor);
    EXPECT_NEAR(bg.r, page.r, 3);
    EXPECT_NEAR(bg.g, page.g, 3);
    EXPECT_NEAR(bg.b, page.b, 3);
}
