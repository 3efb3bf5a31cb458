// The largest level (46 x 46, Level_0047) on this machine's GL (llvmpipe) at 540 x 960: opened
// complete, so every painted cell is a diamond, one frame drawn; and the board's Init of it,
// which rebuilds every diamond from the level's snapshot.
#include "DiamondBenchScene.h"
#include "data/Level.h"
#include "engine/core/FileUtil.h"
#include "engine/render/RenderTexture.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameScreen.h"
#include "modes/level/LevelGameBoard.h"

#include <benchmark/benchmark.h>

using namespace glint;
using namespace glintwork;

namespace {

std::shared_ptr<Texture2D> LevelImage() {
    auto bytes = ReadBinaryFile(std::string(GLINT_ASSETS_DIR) + "/ImageAssets/Levels/Level_0047.png");
    auto t = Texture2D::Create(1, 1, TextureFormat::RGBA32, false);
    if (!bytes || !t->LoadImage(bytes->data(), bytes->size()))
        return nullptr;
    return t;
}

// The record as a completion leaves it: every opaque pixel painted in its own colour.
std::shared_ptr<Level> CompleteRecord(const Texture2D& image) {
    auto painted = Texture2D::Create(image.width(), image.height(), TextureFormat::RGBA32, false);
    std::vector<Color32> pixels = image.GetPixels32();
    for (auto& p : pixels)
        p = p.a < 128 ? Color32::From(LevelGameBoard::invalidColor) : Color32(p.r, p.g, p.b, 255);
    painted->SetPixels32(pixels);
    auto level = std::make_shared<Level>();
    level->Index = 46;
    level->Complete = true;
    level->Progress = 1;
    level->SnapshotData = Bytes(painted->EncodeToPNG());
    return level;
}

struct Scene {
    std::unique_ptr<OffscreenContext> context = bench::ContextIfNone();
    Engine engine;
    std::unique_ptr<Renderer> renderer;
    LevelGameBoard* board = nullptr;
    std::shared_ptr<Texture2D> image = LevelImage();
    std::shared_ptr<Level> level;

    bool Build(benchmark::State& state) {
        if (!GraphicsDevice::Current()) {
            state.SkipWithError("no OpenGL context");
            return false;
        }
        if (!image) {
            state.SkipWithError("Level_0047.png not loaded");
            return false;
        }
        engine.UseFakeClock(1 / 60.0);
        Screen::SetSize(bench::BENCH_SW, bench::BENCH_SH);
        renderer = std::make_unique<Renderer>(engine);
        Game* game = BuildGameWorld(GameObject::Create("World"));
        game->cam->targetTexture = std::make_shared<RenderTexture>(bench::BENCH_SW, bench::BENCH_SH, 24);
        board = BuildLevelGameBoard(GameObject::Create("LevelGame"), game);
        engine.Step();
        level = CompleteRecord(*image);
        return true;
    }
    ~Scene() {
        engine.DestroyAll();
        renderer.reset();
    }
};

void BM_LevelComplete46Frame(benchmark::State& state) {
    Scene scene;
    if (!scene.Build(state))
        return;
    scene.board->Init(scene.image, scene.level, false);
    scene.engine.Run(10);  // the diamonds have grown
    for (auto _ : state) {
        scene.engine.Step();
        glFinish();  // count llvmpipe's work, not just the submission
    }
    state.counters["diamonds"] = double(scene.board->DiamondCount());
}

void BM_LevelInitRebuild46(benchmark::State& state) {
    Scene scene;
    if (!scene.Build(state))
        return;
    for (auto _ : state) {
        // Each Init releases the diamonds of the one before.
        scene.board->Init(scene.image, scene.level, false);
    }
    state.counters["diamonds"] = double(scene.board->DiamondCount());
}

}  // namespace

BENCHMARK(BM_LevelComplete46Frame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelInitRebuild46)->Unit(benchmark::kMillisecond);
