// The diamond layer on this machine's GL (llvmpipe) at 540 x 960: a 100 x 100 picture fully
// placed and merged over the board, against the board alone; the cost of one placement and of
// one merge batch; the memory of the finished picture's merged meshes.
#include "DiamondBenchScene.h"
#include "engine/render/Components.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "modes/diamond/DiamondObject.h"

#include <benchmark/benchmark.h>

using namespace glint;
using namespace glintwork;

namespace {
using bench::ContextIfNone;
constexpr int SW = bench::BENCH_SW, SH = bench::BENCH_SH, CELLS = 100;

// The controller's side of a 100 x 100 picture of flat areas in 12 colours, over the real board.
class BenchGame : public bench::DiamondBenchGame {
public:
    std::unique_ptr<DiamondObject> layer;

    void OnCreated() override {
        finished = false;
        BuildPicture(CELLS, 12, 0, 255);
    }
    void MakeLayer() { layer = MakeObjectLayer(false); }
};

struct Scene : bench::DiamondBenchWorld {
    BenchGame* game = AddGame<BenchGame>();
    ~Scene() { game->layer.reset(); }
    void PlaceAll() {
        for (int y = 0; y < CELLS; ++y)
            for (int x = 0; x < CELLS; ++x)
                game->layer->Plant(x, y, false);
    }
};

void Draw(benchmark::State& state, bool gems, float farCellPixels, bool zoomed = false) {
    auto context = ContextIfNone();
    if (!GraphicsDevice::Current()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Scene scene;
    scene.cam->targetTexture = std::make_shared<RenderTexture>(SW, SH, 24);
    scene.game->MakeLayer();
    if (gems) {
        scene.PlaceAll();
        scene.game->layer->CheckCombine();
    }
    DiamondObject::farCellPixels = farCellPixels;
    if (zoomed) {
        // Where a zoom into the middle area ends.
        bool done = false;
        auto counts = scene.game->layer->GetCellCounts();
        scene.game->layer->ZoomIn(scene.game->layer->CalculateRect({counts.x / 2, counts.y / 2}), [&] { done = true; });
        scene.engine.Run(40);
        if (!done)
            state.SkipWithError("the zoom did not end");
    }
    scene.engine.Run(30);  // scale-ins, sparkles and deferred destroys settle
    for (auto _ : state) {
        scene.engine.Step();
        glFinish();  // count llvmpipe's work, not just the submission
    }
    DiamondObject::farCellPixels = 12.f;
    state.counters["merged"] = double(scene.game->combined->childCount());
    state.counters["single"] = double(scene.game->container->childCount());
}

// The baseline: the board alone, no diamonds.
void BM_DiamondLayerBoardOnly100(benchmark::State& state) {
    Draw(state, false, 12.f);
}
// Every cell placed and merged, drawn as the game draws it (far cut while cells are small).
void BM_DiamondLayerMerged100(benchmark::State& state) {
    Draw(state, true, 12.f);
}
// The same with the merged meshes' full cut at every size.
void BM_DiamondLayerMerged100FullCut(benchmark::State& state) {
    Draw(state, true, 0.f);
}

// Zoomed into an area: the full cut of the merged meshes in view, the rest left out.
void BM_DiamondLayerMerged100Zoomed(benchmark::State& state) {
    Draw(state, true, 12.f, true);
}

// One tap's placement, with the board's state upload (under a GL context when there is one).
void BM_DiamondPlace(benchmark::State& state) {
    auto context = ContextIfNone();
    Scene scene;
    scene.game->MakeLayer();
    int i = 0;
    for (auto _ : state) {
        scene.game->layer->Plant(i % CELLS, (i / CELLS) % CELLS, false);
        if (++i % 1000 == 0) {
            state.PauseTiming();
            scene.game->layer->Dispose();
            scene.engine.Step();
            scene.game->MakeLayer();
            state.ResumeTiming();
        }
    }
}

void BM_DiamondMergeBatch(benchmark::State& state) {
    auto context = ContextIfNone();
    Scene scene;
    scene.game->MakeLayer();
    const int batch = scene.game->layer->combineMeshPerCount();
    for (auto _ : state) {
        state.PauseTiming();
        scene.game->layer->Dispose();
        scene.engine.Step();
        scene.game->MakeLayer();
        for (int i = 0; i < batch; ++i)
            scene.game->layer->Plant(i % CELLS, i / CELLS, false);
        state.ResumeTiming();
        scene.game->layer->CombineDoneMeshes();
    }
    state.counters["diamonds"] = double(batch);
}

// The memory of the finished picture: the merged meshes' vertex and index data, both cuts.
void BM_DiamondFinishedPictureMemory(benchmark::State& state) {
    Scene scene;
    scene.game->MakeLayer();
    scene.PlaceAll();
    for (auto _ : state)
        scene.game->layer->CheckCombine();
    scene.engine.Step();
    state.counters["merged_MB"] = double(scene.game->layer->mergedMeshBytes()) / (1024 * 1024);
    state.counters["meshes"] = double(scene.game->combined->childCount());
}
}  // namespace

BENCHMARK(BM_DiamondLayerBoardOnly100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DiamondLayerMerged100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DiamondLayerMerged100FullCut)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DiamondLayerMerged100Zoomed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DiamondPlace)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DiamondMergeBatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiamondFinishedPictureMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
