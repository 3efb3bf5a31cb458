// A finished 100 x 100 picture on this machine's GL (llvmpipe) at 540 x 960, drawn by the
// instanced layer (one draw of the cells in view per frame) against the object layer's merged
// meshes; whole picture in view and zoomed into an area. Frame time and draw calls per frame.
#include "DiamondBenchScene.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "modes/diamond/DiamondObject.h"
#include "modes/diamond/DiamondPrimitive.h"

#include <benchmark/benchmark.h>

using namespace glint;
using namespace glintwork;

namespace {
using bench::ContextIfNone;
constexpr int SW = bench::BENCH_SW, SH = bench::BENCH_SH, CELLS = 100;

enum class Kind { Objects, Instanced };

// The controller's side of a finished 100 x 100 picture in 12 colours over the real board; it
// calls the layer's Render every frame as the game does.
class PictureGame : public bench::DiamondBenchGame {
public:
    std::unique_ptr<IDiamond> layer;

    void OnCreated() override { BuildPicture(CELLS, 12, 255, 0); }
    // The finished picture at rest, as the share view shows it.
    void Open(Kind kind) {
        if (kind == Kind::Objects) {
            auto objects = MakeObjectLayer(true);
            objects->CreateCompleteMesh();
            layer = std::move(objects);
            return;
        }
        layer = std::make_unique<DiamondPrimitive>(this, board.get(), DiamondPrimitive::InstancingMaterial(),
                                                   std::array<DiamondTemplate, 2>{Gems::Normal(), Gems::Light()},
                                                   Gems::Spark(), nullptr);
        float initScale, zoomScale;
        layer->Init(picture, state, nullptr, steps, true, true, false, false, initScale, zoomScale);
        boardObject->transform().localScale = Vector3(initScale);
        layer->PrepareShare();
    }
    void OnFrame() override {
        if (layer)
            layer->Render();
    }
};

struct Scene : bench::DiamondBenchWorld {
    PictureGame* game = AddGame<PictureGame>();
    ~Scene() { game->layer.reset(); }
};

void Draw(benchmark::State& state, Kind kind, float farCellPixels, bool zoomed) {
    auto context = ContextIfNone();
    if (!GraphicsDevice::Current()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Scene scene;
    scene.cam->targetTexture = std::make_shared<RenderTexture>(SW, SH, 24);
    DiamondObject::farCellPixels = farCellPixels;
    scene.game->Open(kind);
    if (zoomed) {
        bool done = false;
        IDiamond& layer = *scene.game->layer;
        auto counts = layer.GetCellCounts();
        layer.ZoomIn(layer.CalculateRect({counts.x / 2, counts.y / 2}), [&] { done = true; });
        scene.engine.Run(40);
        if (!done)
            state.SkipWithError("the zoom did not end");
    }
    scene.engine.Run(30);
    Graphics::ResetDrawCalls();
    int64_t frames = 0;
    for (auto _ : state) {
        scene.engine.Step();
        glFinish();  // count llvmpipe's work, not just the submission
        ++frames;
    }
    state.counters["draws_per_frame"] = frames ? double(Graphics::drawCalls()) / double(frames) : 0;
    // What the layer keeps for the picture: the positions buffer and its two cell textures, or
    // the merged meshes' vertex and index data.
    if (auto* p = dynamic_cast<DiamondPrimitive*>(scene.game->layer.get())) {
        state.counters["instances"] = double(p->positionsBuffer().size());
        state.counters["layer_MB"] =
            double(p->positionsBuffer().capacity() * sizeof(Matrix4x4) + p->stateTexture()->GetRawTextureData().size() +
                   p->colourTexture()->GetRawTextureData().size()) /
            (1024 * 1024);
    } else if (auto* o = dynamic_cast<DiamondObject*>(scene.game->layer.get())) {
        state.counters["merged"] = double(scene.game->combined->childCount());
        state.counters["layer_MB"] = double(o->mergedMeshBytes()) / (1024 * 1024);
    }
    DiamondObject::farCellPixels = 12.f;
}

void BM_FinishedPictureInstanced(benchmark::State& state) {
    Draw(state, Kind::Instanced, 12.f, false);
}
// The merged meshes' full cut at every size: the same geometry the instanced draw sends.
void BM_FinishedPictureMergedFullCut(benchmark::State& state) {
    Draw(state, Kind::Objects, 0.f, false);
}
// As the game draws them: the far quad while cells are small on screen.
void BM_FinishedPictureMerged(benchmark::State& state) {
    Draw(state, Kind::Objects, 12.f, false);
}
void BM_FinishedPictureInstancedZoomed(benchmark::State& state) {
    Draw(state, Kind::Instanced, 12.f, true);
}
void BM_FinishedPictureMergedZoomed(benchmark::State& state) {
    Draw(state, Kind::Objects, 12.f, true);
}
}  // namespace

BENCHMARK(BM_FinishedPictureInstanced)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FinishedPictureMergedFullCut)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FinishedPictureMerged)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FinishedPictureInstancedZoomed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FinishedPictureMergedZoomed)->Unit(benchmark::kMillisecond)->UseRealTime();
