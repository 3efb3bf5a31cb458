// A finished 100 x 100 draw-puzzle picture on this machine's GL (llvmpipe) at 540 x 960: every
// cell a diamond planted by the planter (FillAll) in the game world, one frame drawn; against the
// board alone; the diamonds drawn one by one with vertex colours, and instanced.
#include "DiamondBenchScene.h"
#include "PatchPicture.h"
#include "engine/render/RenderTexture.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameScreen.h"
#include "modes/drawpuzzle/DrawPuzzleDiamondDrawing.h"
#include "modes/drawpuzzle/DrawPuzzleDiamondPlanter.h"

#include <benchmark/benchmark.h>

using namespace glint;
using namespace glintwork;

namespace {
constexpr int CELLS = 100;

std::shared_ptr<Texture2D> BenchPicture() {
    const auto pixels = PatchPicture(CELLS, 16, 77);
    auto t = Texture2D::Create(CELLS, CELLS, TextureFormat::RGBA32, false);
    t->SetPixels32(pixels);
    t->Apply(false);
    return t;
}

void Frame(benchmark::State& state, bool diamonds, bool instanced = false) {
    auto context = bench::ContextIfNone();
    if (!GraphicsDevice::Current()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Engine engine;
    engine.UseFakeClock(1 / 60.0);
    Screen::SetSize(bench::BENCH_SW, bench::BENCH_SH);
    Utils::systemMemorySize = [] { return 8192; };
    auto renderer = std::make_unique<Renderer>(engine);
    Game* game = BuildGameWorld(GameObject::Create("World"));
    game->cam->targetTexture = std::make_shared<RenderTexture>(bench::BENCH_SW, bench::BENCH_SH, 24);
    const bool was = DrawPuzzleDiamondDrawing::instanced;
    DrawPuzzleDiamondDrawing::instanced = instanced;
    {
        DrawPuzzleDiamondPlanter planter(BenchPicture());
        planter.ResetBoardTransform(1.f);
        if (diamonds)
            planter.FillAll();
        engine.Run(40);  // the sparkles flare and go
        for (auto _ : state) {
            engine.Step();
            glFinish();  // count llvmpipe's work, not just the submission
        }
        state.counters["diamonds"] = double(planter.DiamondCount());
        planter.Dispose();
    }
    DrawPuzzleDiamondDrawing::instanced = was;
    engine.DestroyAll();
    renderer.reset();
    Utils::systemMemorySize = nullptr;
}

void BM_DrawPuzzleBoardOnly100(benchmark::State& state) {
    Frame(state, false);
}
// Every cell a diamond object with its colour in its mesh's vertex colours.
void BM_DrawPuzzleFillAll100(benchmark::State& state) {
    Frame(state, true);
}
// The same diamonds in one instanced draw with a colour per instance.
void BM_DrawPuzzleFillAll100Instanced(benchmark::State& state) {
    Frame(state, true, true);
}

}  // namespace

BENCHMARK(BM_DrawPuzzleBoardOnly100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPuzzleFillAll100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPuzzleFillAll100Instanced)->Unit(benchmark::kMillisecond);
