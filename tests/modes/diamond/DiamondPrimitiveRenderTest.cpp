// The instanced layer on the software GL: its one draw must show what the merged meshes show.
#include "DiamondFakes.h"

#include "../../engine/render/GlTestContext.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "modes/diamond/DiamondBoard.h"
#include "modes/diamond/DiamondDemoScene.h"
#include "modes/diamond/DiamondPrimitive.h"

#include "engine/core/FileUtil.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace glintwork::testing {
namespace {

using glint::Color32;
using glint::GameObject;
using glint::PngImage;
using glint::Texture2D;

// Alpha carries one value per cell. Point filtering matters because blending neighbours would
// invent values: between palette indices 0 and 2 it would read 1, another colour.
std::shared_ptr<Texture2D> Mask(int w, int h, uint8_t value) {
    auto t = Texture2D::Create(w, h, glint::TextureFormat::Alpha8, false);
    t->SetFilterMode(glint::FilterMode::Point);
    t->SetWrapMode(glint::TextureWrapMode::Clamp);
    t->Fill({0, 0, 0, value});
    t->Apply(false);
    return t;
}

// Adds a real board, camera and renderer to the layer fixture, so that both kinds of layer can be
// drawn over the same 16 x 16 picture and compared pixel by pixel.
struct PrimitiveRender : DiamondLayerTest {
    static constexpr int SW = 360, SH = 640, N = 16;
    glint::Camera* cam = nullptr;
    std::unique_ptr<DiamondBoard> realBoard;
    std::unique_ptr<glint::Renderer> renderer;
    std::unique_ptr<DiamondPrimitive> prim;

    void SetUp() override {
        DiamondLayerTest::SetUp();
        // Skipping leaves SetUp early with the board, the renderer and both layers still null.
        // GoogleTest runs TearDown all the same, which is why it tests the layers before disposing
        // of them.
        auto* ctx = glint::test::GlContext();
        if (!ctx)
            GTEST_SKIP() << "no OpenGL context can be created";
        // The drawing surface and the Screen size must agree, because Cell uses projected screen
        // points directly as indices into the image read back.
        ctx->Resize(SW, SH);
        glint::Screen::SetSize(SW, SH);
        renderer = std::make_unique<glint::Renderer>(engine);
        cam = CreateTopDownCamera();
        realBoard = std::make_unique<DiamondBoard>(DiamondBoard::CreateBoardMesh(game->board));
        // Four colour quarters.
        const Color32 colours[4] = {{206, 40, 56, 255}, {70, 160, 74, 255}, {84, 132, 214, 255}, {240, 200, 60, 255}};
        game->picture = Texture2D::Create(N, N, glint::TextureFormat::RGBA32, false);
        game->picture->SetFilterMode(glint::FilterMode::Point);
        auto index = Mask(N, N, 0);
        for (int i = 0; i < 4; ++i)
            game->palette.push_back(colours[i].ToColor());
        for (int x = 0; x < N; ++x)
            for (int y = 0; y < N; ++y) {
                // Quarter number: 0 and 1 for the low rows, 2 and 3 for the high ones. Picture,
                // index texture and palette all use this order; pixel (13, 3) is in quarter 1.
                int k = (x < N / 2 ? 0 : 1) + (y < N / 2 ? 0 : 2);
                game->picture->SetPixel32(x, y, colours[k]);
                index->SetPixel32(x, y, {0, 0, 0, uint8_t(k)});
            }
        game->picture->Apply(false);
        index->Apply(false);
        state = Mask(N, N, 255);
        realBoard->Init(DiamondBoard::LoadBoardMaterial(), game->picture, index, state, Mask(N, N, 0), Mask(N, N, 0), 1,
                        false);
    }
    // The instanced layer holds a plain pointer to realBoard, so both layers are disposed of and
    // released before the board, and the board before the scene's objects.
    void TearDown() override {
        if (prim)
            prim->Dispose();
        prim.reset();
        if (layer)
            layer->Dispose();
        layer.reset();
        realBoard.reset();
        engine.DestroyAll();
        renderer.reset();
        Utils::systemMemorySize = nullptr;
    }
    // One frame as the game runs it: the layer's Render in the frame, then the cameras.
    PngImage Frame() {
        // Render must precede Step, since it queues the draw that the cameras then show. The
        // object layer needs no such call, hence the null check.
        if (prim)
            prim->Render();
        engine.Step();
        PngImage img;
        std::string err;
        EXPECT_TRUE(glint::Renderer::ReadScreen(img, &err)) << err;
        return img;
    }
    // Mean colour over the middle of picture pixel (px, py)'s cell.
    Color32 Cell(const PngImage& img, int px, int py) const {
        // The board is 10 local units wide, so a cell is 0.625. Picture axes run against the local
        // ones: x = 2 lies at 0.625 * (8 - 2) = 3.75.
        const float cell = 10.f / float(N);
        auto screen = [&](float x, float y) {
            glint::Vector3 local(cell * (float(N) / 2 - x), 0.f, cell * (float(N) / 2 - y));
            return cam->WorldToScreenPoint(game->board->transform().TransformPoint(local));
        };
        // Sampling from 0.3 to 0.7 of the cell keeps clear of its neighbours. Projection may swap
        // the two corners, so the loops order them; their inclusive ends make n at least 1.
        glint::Vector3 a = screen(float(px) + 0.3f, float(py) + 0.3f), b = screen(float(px) + 0.7f, float(py) + 0.7f);
        long sum[3] = {}, n = 0;
        for (int y = int(std::min(a.y, b.y)); y <= int(std::max(a.y, b.y)); ++y)
            for (int x = int(std::min(a.x, b.x)); x <= int(std::max(a.x, b.x)); ++x, ++n)
                for (int k = 0; k < 3; ++k)
                    sum[k] += img.pixels[(size_t(y) * img.width + x) * 3 + k];
        return {uint8_t(sum[0] / n), uint8_t(sum[1] / n), uint8_t(sum[2] / n), 255};
    }
    // The layer's share image, taken at the end of a frame and read back; the file removed.
    PngImage Shot(IDiamond& diamonds, const std::string& name) {
        // The process id keeps test processes running at the same time from writing to one
        // another's file.
        const std::string path =
            (std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()) + ".png")).string();
        std::vector<bool> results;
        diamonds.Snapshot(path, nullptr, [&](bool cancelled) { results.push_back(cancelled); });
        // The image is delivered at the end of a frame, so a few frames are run until the callback
        // reports. Exactly one report, not cancelled, is expected.
        for (int i = 0; i < 4 && results.empty(); ++i)
            Frame();
        EXPECT_EQ(results, std::vector<bool>{false});
        auto bytes = glint::ReadBinaryFile(path);
        std::filesystem::remove(path);
        PngImage shot;
        EXPECT_TRUE(bytes && glint::PngCodec::Decode(bytes->data(), bytes->size(), shot));
        return shot;
    }
    // Sum of the three channel differences, from 0 to 765, ignoring alpha. The red and green
    // quarters are 136 + 120 + 18 = 274 apart, far beyond the tolerances used below.
    static int Distance(Color32 a, Color32 b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
};

TEST_F(PrimitiveRender, OneInstancedDrawLooksLikeTheMergedDiamonds) {
    // The setting is static and outlives this test. Its old value is stored before the constructor
    // body sets 0, and the destructor puts it back even when an ASSERT leaves the test early.
    struct FullCut {
        float kept = DiamondObject::farCellPixels;
        FullCut() { DiamondObject::farCellPixels = 0; }
        ~FullCut() { DiamondObject::farCellPixels = kept; }
    } fullCut;
    const PngImage boardOnly = Frame();

    Init(/*complete=*/true);
    game->board->transform().localScale = glint::Vector3(initScale);
    layer->CreateCompleteMesh();
    const PngImage merged = Frame();
    const PngImage mergedShot = Shot(*layer, "merged_share");
    // The merged layer is removed and a frame stepped before the instanced one is built, so that
    // later frames show the diamonds of one layer.
    layer->Dispose();
    layer.reset();
    engine.Step();

    prim = std::make_unique<DiamondPrimitive>(game, realBoard.get(), DiamondPrimitive::InstancingMaterial(),
                                              std::array<DiamondTemplate, 2>{Gems::Normal(), Gems::Light()},
                                              Gems::Spark(), &pen->transform());
    steps = std::make_shared<std::vector<uint16_t>>();
    // Nothing saved: the cells come from the plants below.
    prim->Init(game->picture, Mask(N, N, 0), nullptr, steps, true, false, false, false, initScale, zoomScale);
    game->board->transform().localScale = glint::Vector3(initScale);
    // All but one cell, at rest.
    for (int dx = 0; dx < N; ++dx)
        for (int dy = 0; dy < N; ++dy)
            if (!(dx == 3 && dy == 12))
                prim->Plant(dx, dy, false);
    // Fades and sparkles run out.
    for (int i = 0; i < 60; ++i)
        Frame();
    const PngImage instanced = Frame();

    // One cell from each colour quarter. Comparing with the bare board as well rules out a match
    // in which neither layer drew anything.
    for (auto [px, py] : {std::pair{2, 2}, std::pair{13, 3}, std::pair{4, 11}, std::pair{12, 14}}) {
        const Color32 a = Cell(merged, px, py), b = Cell(instanced, px, py), ground = Cell(boardOnly, px, py);
        EXPECT_LE(Distance(a, b), 24) << "cell " << px << "," << py << ": merged " << int(a.r) << "," << int(a.g) << ","
                                      << int(a.b) << " instanced " << int(b.r) << "," << int(b.g) << "," << int(b.b);
        EXPECT_GT(Distance(b, ground), 30) << "cell " << px << "," << py << " shows no diamond";
    }
    // The share image frames the board as the object layer's does, with the same diamonds.
    const PngImage shot = Shot(*prim, "instanced_share");
    ASSERT_EQ(shot.width, mergedShot.width);
    ASSERT_EQ(shot.height, mergedShot.height);
    ASSERT_GT(shot.width, SW / 2);
    // Block by block (about two cells a side; the diamonds' sizes differ a little), the same
    // colours, but for the block of the missing cell.
    auto mean = [](const PngImage& img, int bx, int by) {
        long sum[3] = {}, n = 0;
        // Multiplying before dividing makes each block end where the next begins, so no pixel is
        // lost when the size is not a multiple of 8: a width of 181 gives edges 0, 22, 45.
        for (int y = by * img.height / 8; y < (by + 1) * img.height / 8; ++y)
            for (int x = bx * img.width / 8; x < (bx + 1) * img.width / 8; ++x, ++n)
                for (int k = 0; k < 3; ++k)
                    sum[k] += img.pixels[(size_t(y) * img.width + x) * 3 + k];
        return Color32{uint8_t(sum[0] / n), uint8_t(sum[1] / n), uint8_t(sum[2] / n), 255};
    };
    int unlike = 0;
    for (int bx = 0; bx < 8; ++bx)
        for (int by = 0; by < 8; ++by)
            unlike += Distance(mean(shot, bx, by), mean(mergedShot, bx, by)) > 20 ? 1 : 0;
    EXPECT_LE(unlike, 1);

    // The empty cell shows the board.
    EXPECT_LE(Distance(Cell(instanced, N - 1 - 3, N - 1 - 12), Cell(boardOnly, N - 1 - 3, N - 1 - 12)), 12);
}

}  // namespace
}  // namespace glintwork::testing
