// The draw-puzzle board shader on the software GL, fed by hand with the board's texel values:
// a 12 x 12 picture cut into 2 x 2 areas, the top left open (numbers, a committed path, a path
// being drawn, a highlight, dimmed and fading numbers, closed cells), the bottom left completed,
// the other two covered. Goldens of the whole board and of the open area zoomed into, then
// what each texel value must look like, read back from the screen.
#include "modes/diamond/DiamondBoard.h"
#include "modes/drawpuzzle/DrawPuzzle.h"
#include "modes/drawpuzzle/DrawPuzzleBoard.h"
#include "modes/drawpuzzle/DrawPuzzleWorld.h"

#include "core/Utils.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameScreen.h"
#include "modes/drawpuzzle/DrawPuzzleNeighbours.h"

#include "../../engine/render/GlTestContext.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace glint;

namespace {

constexpr int W = 12, H = 12, AREA = 6;

using Connect = glintwork::DrawPuzzleBoard::Connect;
using enum Connect;
constexpr uint8_t NO_NUM = glintwork::DrawPuzzleBoard::NO_NUM;

const Color32 SKY{140, 200, 240, 255};
const Color32 GRASS{90, 170, 80, 255};
const Color32 RED{226, 72, 78, 255};
const Color32 YELLOW{250, 206, 60, 255};
const Color32 NAVY{52, 78, 168, 255};
const Color32 PINK{240, 150, 190, 255};
const Color32 WHITE{255, 255, 255, 255};

// The picture: sky over grass, a sun top right, a pink flower on a stem bottom left.
Color32 Picture(int x, int y) {
    if ((x - 9) * (x - 9) + (y - 9) * (y - 9) <= 4)
        return YELLOW;
    if (x >= 1 && x <= 3 && y >= 3 && y <= 5 && !(x != 2 && y != 4))
        return PINK;
    if (x == 2 && y < 3)
        return GRASS;
    if (y < 2)
        return GRASS;
    return SKY;
}

std::shared_ptr<Texture2D> Alpha(int w, int h, uint8_t value) {
    auto t = Texture2D::Create(w, h, TextureFormat::Alpha8, false);
    t->SetFilterMode(FilterMode::Point);
    t->SetWrapMode(TextureWrapMode::Clamp);
    t->Fill({0, 0, 0, value});
    t->Apply(false);
    return t;
}

void Put(Texture2D& t, int x, int y, uint8_t v) {
    t.SetPixel32(x, y, {0, 0, 0, v});
}

void Put(Texture2D& t, int x, int y, Connect c) {
    Put(t, x, y, uint8_t(c));
}

// The eight textures with the values a board in play holds.
struct Board {
    std::shared_ptr<Texture2D> state = Alpha(W, H, uint8_t(BG)), color, numIdx = Alpha(W, H, NO_NUM),
                               numColor = Alpha(W, H, 255), cover = Alpha(2, 2, 255), numAnimate = Alpha(W, H, 252),
                               complete = Alpha(W, H, 0), highlight = Alpha(W, H, 0);

    Board() {
        color = Texture2D::Create(W, H, TextureFormat::RGBA32, false);
        color->SetFilterMode(FilterMode::Point);
        color->SetWrapMode(TextureWrapMode::Clamp);
        color->Fill(WHITE);
        // Covered areas: their ends and singles closed in their colours, the rest empty.
        for (int x = AREA; x < W; ++x)
            for (int y = 0; y < H; ++y)
                if (Picture(x, y) == YELLOW || (x * 5 + y * 3) % 4 == 0) {
                    color->SetPixel32(x, y, Picture(x, y));
                    Put(*state, x, y, ZERO);
                    Put(*numIdx, x, y, 3);  // numbers of covered areas must not show
                }
        // Completed: the picture's colours.
        for (int x = 0; x < AREA; ++x)
            for (int y = 0; y < AREA; ++y) {
                color->SetPixel32(x, y, Picture(x, y));
                Put(*complete, x, y, 255);
            }
        // The open area, cells (0..5, 6..11).
        auto cell = [&](int x, int y, Connect c, Color32 colour, int number = 0) {
            Put(*state, x, y + AREA, c);
            color->SetPixel32(x, y + AREA, colour);
            if (number > 0) {
                Put(*numIdx, x, y + AREA, uint8_t(number - 1));
                const float lum = 0.2126f * colour.r / 255.f + 0.7152f * colour.g / 255.f + 0.0722f * colour.b / 255.f;
                Put(*numColor, x, y + AREA, lum > 0.6f ? 0 : 255);
            }
        };
        // A committed red path of 4: both ends dimmed.
        cell(0, 5, R, RED, 4);
        cell(1, 5, LR, RED);
        cell(2, 5, BL, RED);
        cell(2, 4, T, RED, 4);
        Put(*numAnimate, 0, 11, 255);
        Put(*numAnimate, 2, 10, 255);
        // Navy 3s with a path being drawn up from the lower one.
        cell(0, 0, T, NAVY, 3);
        cell(0, 1, B, NAVY);
        cell(0, 2, ZERO, NAVY, 3);
        // Yellow 5s, lit by the hint.
        cell(5, 5, ZERO, YELLOW, 5);
        cell(5, 1, ZERO, YELLOW, 5);
        Put(*highlight, 5, 11, 255);
        Put(*highlight, 5, 7, 255);
        // Sky 10s, two digits.
        cell(2, 1, ZERO, SKY, 10);
        cell(4, 4, ZERO, SKY, 10);
        // Green 2s fading in, half way.
        cell(3, 0, ZERO, GRASS, 2);
        cell(4, 0, ZERO, GRASS, 2);
        Put(*numAnimate, 3, 6, 126);
        Put(*numAnimate, 4, 6, 126);
        // Pink ends not revealed yet, and a white single.
        cell(3, 2, ZERO_CLOSE, PINK);
        cell(3, 4, ZERO_CLOSE, PINK);
        cell(1, 3, ZERO_CLOSE, WHITE);
        Put(*cover, 0, 1, 0);
        for (auto* t : {state.get(), numIdx.get(), numColor.get(), cover.get(), numAnimate.get(), complete.get(),
                        highlight.get()})
            t->Apply(false);
        color->Apply(false);
    }

    void Bind(Material& m) const {
        m.SetVector("_GridSize", Vector4(2, 2, 0, 0));
        m.SetTexture("_StateTex", state);
        m.SetTexture("_ColorTex", color);
        m.SetTexture("_NumIdxTex", numIdx);
        m.SetTexture("_NumColorTex", numColor);
        m.SetTexture("_CoverMask", cover);
        m.SetTexture("_NumAnimateTex", numAnimate);
        m.SetTexture("_CompleteMask", complete);
        m.SetTexture("_HighlightMask", highlight);
    }
};

struct DrawPuzzleBoardRender : ::testing::Test {
    static constexpr int RW = 400, RH = 400;
    Engine engine;
    std::unique_ptr<Renderer> renderer;
    Camera* cam = nullptr;
    std::shared_ptr<Material> material;
    Board board;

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
        cam->orthographicSize = 5.6f;
        cam->backgroundColor = Color(1.f, 0.973f, 0.945f, 1);
        auto* plane = GameObject::Create("Board", GameObject::Create("BoardTransform"));
        plane->transform().localPosition = {0, 0.01f, 0};
        plane->AddComponent<MeshFilter>()->sharedMesh = glintwork::DiamondBoard::BoardPlaneMesh();
        material = glintwork::LoadDrawPuzzleBoardMaterial();
        ASSERT_TRUE(material);
        plane->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
        board.Bind(*material);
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
    // Looks at a square of cells centred on (cx, cy), size cells across.
    void LookAt(float cx, float cy, float size) {
        const float unit = 10.f / W;
        cam->transform().localPosition = {5.f - unit * cx, 10.f, 5.f - unit * cy};
        cam->orthographicSize = size * unit * 0.5f;
    }
    // The screen pixel at a point of the board in cells (fx, fy), rows counted from the bottom.
    Color32 At(const PngImage& img, float fx, float fy) const {
        const float unitPx = RH / (2.f * cam->orthographicSize) * 10.f / W;
        const float camX = (5.f - cam->transform().localPosition.x) * W / 10.f;
        const float camY = (5.f - cam->transform().localPosition.z) * W / 10.f;
        const int px = int(std::floor(RW * 0.5f + (fx - camX) * unitPx));
        const int py = int(std::floor(RH * 0.5f + (fy - camY) * unitPx));
        const uint8_t* p = &img.pixels[(size_t(py) * img.width + px) * 3];
        return {p[0], p[1], p[2], 255};
    }
    static int Dist(Color32 a, Color32 b) {
        return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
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

TEST_F(DrawPuzzleBoardRender, ShaderCompilesWithTheBoardsProperties) {
    auto shader = Shader::Find("drawpuzzle_board");
    ASSERT_TRUE(shader);
    ASSERT_TRUE(shader->Use()) << shader->compileLog();
    // Every texture and value the board sets is a uniform the shader reads.
    for (const char* name : {"_StateTex", "_ColorTex", "_NumIdxTex", "_NumColorTex", "_CoverMask", "_NumAnimateTex",
                             "_CompleteMask", "_HighlightMask", "_GridSize", "_ShowDetail", "_DigitTex"}) {
        const int id = Shader::PropertyToID(name);
        bool found = false;
        for (const auto& u : shader->uniforms())
            found = found || u.propertyId == id;
        EXPECT_TRUE(found) << name;
    }
}

TEST_F(DrawPuzzleBoardRender, GoldenWholeBoard) {
    material->SetInt("_ShowDetail", 0);
    PngImage img = Frame();
    EXPECT_TRUE(test::MatchesGolden(img, "drawpuzzle_board_whole", 3, 60));
}

TEST_F(DrawPuzzleBoardRender, GoldenOpenAreaZoomedInto) {
    material->SetInt("_ShowDetail", 1);
    LookAt(3.f, 9.f, 7.f);
    PngImage img = Frame();
    EXPECT_TRUE(test::MatchesGolden(img, "drawpuzzle_board_area", 3, 60));
}

// What a cell shows, sampled where nothing else (numbers, strokes, rims) reaches.
TEST_F(DrawPuzzleBoardRender, CellsShowWhatTheirTexelsSay) {
    material->SetInt("_ShowDetail", 1);
    LookAt(6.f, 6.f, 12.5f);
    PngImage img = Frame();
    struct Case {
        const char* what;
        float x, y;  // a point of the board in cells
        Color32 want;
        int tolerance;
    } cases[] = {
        {"an empty cell is white", 1.5f, 8.5f, WHITE, 2},
        {"a closed cell is its colour", 3.5f, 8.25f, PINK, 4},
        {"a number cell is its colour beside the number", 0.5f, 8.2f, NAVY, 4},
        {"a straight piece is its colour at the centre", 1.5f, 11.5f, RED, 4},
        {"a straight piece leaves the cell's sides white", 1.5f, 11.1f, WHITE, 2},
        {"a completed cell shows its colour even under the cover", 4.5f, 4.5f, SKY, 3},
        {"a completed cell of grass", 4.5f, 0.5f, GRASS, 3},
    };
    for (const auto& c : cases)
        EXPECT_LE(Dist(At(img, c.x, c.y), c.want), c.tolerance) << c.what;

    // A joined side carries the stroke to the edge; the corner piece BL not to its top.
    EXPECT_LE(Dist(At(img, 2.05f, 11.5f), RED), 4) << "BL reaches its left edge";
    EXPECT_LE(Dist(At(img, 2.5f, 11.05f), RED), 4) << "BL reaches its bottom edge";
    EXPECT_LE(Dist(At(img, 2.5f, 11.85f), WHITE), 2) << "BL leaves its top";

    // Covered: the colour under a pale veil, never the number.
    const Color32 veiled = At(img, 9.5f, 9.5f);
    EXPECT_GT(veiled.b, YELLOW.b + 60);
    EXPECT_GT(veiled.r, 240);
}

TEST_F(DrawPuzzleBoardRender, NumbersAreBlackOrWhiteDimmedAndFading) {
    material->SetInt("_ShowDetail", 1);
    LookAt(3.f, 9.f, 7.f);
    // Darkest and lightest pixels over a number cell's middle.
    auto extremes = [&](const PngImage& img, int x, int y) {
        int lo = 255 * 3, hi = 0;
        for (float fx = x + 0.3f; fx < x + 0.7f; fx += 0.01f)
            for (float fy = y + 0.3f; fy < y + 0.7f; fy += 0.05f) {
                Color32 c = At(img, fx, fy);
                lo = std::min(lo, c.r + c.g + c.b);
                hi = std::max(hi, c.r + c.g + c.b);
            }
        return std::pair{lo, hi};
    };
    PngImage img = Frame();
    // Yellow takes black numbers, navy white ones.
    EXPECT_LT(extremes(img, 5, 11).first, 120);
    EXPECT_GT(extremes(img, 0, 6).second, 600);
    // A dimmed number is far weaker than a shown one of the same colour (the red ends: white on red).
    const int dimmed = extremes(img, 0, 11).second;
    Put(*board.numAnimate, 0, 11, 252);
    board.numAnimate->Apply(false);
    const int shown = extremes(Frame(), 0, 11).second;
    EXPECT_GT(shown - dimmed, 120);
    // A number at the start of its fade is not there; at its end it is.
    Put(*board.numAnimate, 3, 6, 0);
    board.numAnimate->Apply(false);
    auto [lo0, hi0] = extremes(Frame(), 3, 6);
    EXPECT_LT(hi0 - lo0, 12);
    Put(*board.numAnimate, 3, 6, 252);
    board.numAnimate->Apply(false);
    auto [lo1, hi1] = extremes(Frame(), 3, 6);
    EXPECT_GT(hi1 - lo1, 300);
}

// Up close a digit's edge is a step of a pixel or two, not a blur of magnified texels.
TEST_F(DrawPuzzleBoardRender, NumbersStayCrispUpClose) {
    material->SetInt("_ShowDetail", 1);
    LookAt(5.5f, 7.5f, 1.2f);  // one cell across the whole screen: the yellow 5
    PngImage img = Frame();
    // Over the cell's middle (clear of its rim): ink, paper, and the few pixels between that an
    // anti-aliased edge takes.
    const int paper = YELLOW.r + YELLOW.g + YELLOW.b;
    int ink = 0, between = 0;
    for (int y = RH / 4; y < RH * 3 / 4; ++y)
        for (int x = RW / 4; x < RW * 3 / 4; ++x) {
            const uint8_t* p = &img.pixels[(size_t(y) * img.width + x) * 3];
            const int v = p[0] + p[1] + p[2];
            ink += v < 120;
            between += v >= 120 && v < paper - 60;
        }
    EXPECT_GT(ink, 2000);
    EXPECT_LT(between, ink / 6);
}

TEST_F(DrawPuzzleBoardRender, CoverFadesAndDetailShowsTheGrid) {
    material->SetInt("_ShowDetail", 0);
    LookAt(3.f, 9.f, 7.f);
    PngImage open = Frame();
    // The grid of the open area shows only with detail.
    material->SetInt("_ShowDetail", 1);
    PngImage detail = Frame();
    EXPECT_GT(Differing(open, detail), 100);
    // Half covered lies between open and covered.
    Put(*board.cover, 0, 1, 128);
    board.cover->Apply(false);
    const Color32 half = At(Frame(), 0.5f, 8.2f);
    Put(*board.cover, 0, 1, 255);
    board.cover->Apply(false);
    const Color32 full = At(Frame(), 0.5f, 8.2f);
    EXPECT_GT(half.r, NAVY.r + 30);
    EXPECT_GT(full.r, half.r + 30);
}

// The board on the game world's plane, seen from the camera's "Orth" pose as a board opens
// with it: the picture upright, its bottom left (the completed grass) at the screen's bottom left.
TEST(DrawPuzzleBoardInTheWorld, TheBoardPoseShowsThePictureUpright) {
    auto* ctx = test::GlContext();
    if (!ctx)
        GTEST_SKIP() << "no OpenGL context can be created";
    constexpr int SIZE = 400;
    ctx->Resize(SIZE, SIZE);
    Engine engine;
    engine.UseFakeClock(1 / 60.0);
    Renderer renderer(engine);
    glintwork::Game* game = glintwork::BuildGameWorld(GameObject::Create("World"));
    glintwork::DrawPuzzle* puzzle = glintwork::BuildDrawPuzzleWorld(game);
    ASSERT_TRUE(puzzle && game->boardRenderer);
    Board board;
    board.Bind(*puzzle->boardMaterial);
    game->boardRenderer->SetSharedMaterial(puzzle->boardMaterial);
    Camera* cam = game->cam;
    glintwork::Utils::CopyTo(cam->gameObject()->Find("Orth")->transform(), cam->transform());
    cam->orthographic = true;
    cam->orthographicSize = 10.f * 0.5f / 0.96f;  // a square screen, the board 96 % of its width
    engine.Step();
    PngImage img;
    std::string err;
    ASSERT_TRUE(Renderer::ReadScreen(img, &err)) << err;
    auto at = [&](float fx, float fy) {  // a point of the screen, rows from the bottom
        const uint8_t* p = &img.pixels[(size_t(fy * SIZE) * img.width + size_t(fx * SIZE)) * 3];
        return Color32(p[0], p[1], p[2], 255);
    };
    const Color32 grass = at(0.25f, 0.12f), covered = at(0.75f, 0.12f), openPaper = at(0.22f, 0.68f);
    EXPECT_GT(grass.g, grass.r + 50) << "the completed grass at the bottom left";
    EXPECT_GT(std::min({covered.r, covered.g, covered.b}), 150) << "a covered, veiled area at the bottom right";
    EXPECT_GT(std::min({openPaper.r, openPaper.g, openPaper.b}), 245) << "the open area's paper at the top left";
    engine.DestroyAll();
    glintwork::DrawPuzzleNeighbours::ResetAll();
}

}  // namespace
