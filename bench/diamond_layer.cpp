// The diamond layer on this machine's GL (llvmpipe) at 540 x 960: a 100 x 100 picture fully
// placed and merged over the board, against the board alone; the cost of one placement and of
// one merge batch; the memory of the finished picture's merged meshes.
#include "engine/render/Gl.h"
// (Gl.h first: libepoxy must come before other GL headers.)
#include "core/Coroutines.h"
#include "core/Utils.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/input/Screen.h"
#include "modes/diamond/DiamondBoard.h"
#include "modes/diamond/DiamondObject.h"

#include <benchmark/benchmark.h>

using namespace glint;
using namespace glintwork;

namespace {
constexpr int SW = 540, SH = 960, CELLS = 100;

// A context for one benchmark unless the binary already has one (other benchmarks keep theirs
// for the whole run); frames go to a 540 x 960 target either way.
std::unique_ptr<OffscreenContext> ContextIfNone() {
    return GraphicsDevice::Current() ? nullptr : OffscreenContext::Create(SW, SH);
}

std::shared_ptr<Texture2D> Mask(uint8_t value) {
    auto t = Texture2D::Create(CELLS, CELLS, TextureFormat::Alpha8, false);
    t->Fill({0, 0, 0, value});
    t->Apply(false);
    return t;
}

// The controller's side of a 100 x 100 picture of flat areas in 12 colours, over the real board.
class BenchGame : public Component, public IDiamondGame {
public:
    GameObject *boardObject = nullptr, *container = nullptr, *combined = nullptr;
    std::unique_ptr<DiamondBoard> board;
    std::unique_ptr<DiamondObject> layer;
    std::shared_ptr<Texture2D> picture, state;
    std::shared_ptr<std::vector<uint16_t>> steps = std::make_shared<std::vector<uint16_t>>();
    std::vector<Color> palette;

    void OnCreated() override {
        boardObject = GameObject::Create("BoardTransform", gameObject());
        container = GameObject::Create("Container", boardObject);
        combined = GameObject::Create("Combined", boardObject);
        board = std::make_unique<DiamondBoard>(DiamondBoard::CreateBoardMesh(boardObject));
        for (int k = 0; k < 12; ++k)
            palette.push_back(Color32(uint8_t(k * 20), uint8_t(255 - k * 15), uint8_t(k * 7 + 40), 255).ToColor());
        picture = Texture2D::Create(CELLS, CELLS, TextureFormat::RGBA32, false);
        auto index = Mask(0);
        for (int x = 0; x < CELLS; ++x)
            for (int y = 0; y < CELLS; ++y) {
                int k = (x / 7 + y / 9) % 12;
                picture->SetPixel32(x, y, Color32::From(palette[size_t(k)]));
                index->SetPixel32(x, y, {0, 0, 0, uint8_t(k)});
            }
        picture->SetFilterMode(FilterMode::Point);
        picture->Apply(false);
        index->Apply(false);
        state = Mask(0);
        board->Init(DiamondBoard::LoadBoardMaterial(), picture, index, state, Mask(0), Mask(255), 1, false);
    }
    void MakeLayer() {
        layer = std::make_unique<DiamondObject>(this, board.get(), std::make_shared<MaterialPropertyBlock>(),
                                                std::array<DiamondTemplate, 2>{Gems::Normal(), Gems::Light()},
                                                Gems::Spark(), nullptr);
        float initScale, zoomScale;
        layer->Init(picture, state, nullptr, steps, true, false, false, false, initScale, zoomScale);
        boardObject->transform().localScale = Vector3(initScale);
    }
    Transform* BoardTransform() override { return &boardObject->transform(); }
    Transform* Container() override { return &container->transform(); }
    Transform* CombineMeshesContainer() override { return &combined->transform(); }
    const std::vector<Color>& AllColorsImmutable() const override { return palette; }
    Color CurrentColor() const override { return palette[0]; }
    bool IsTutorialMode() const override { return false; }
    bool ShowInterstialWhenZoom() const override { return false; }
    bool IsDone() const override { return false; }
    Color GetPixel(int x, int y) const override { return picture->GetPixel(x, y); }
    int GetErrorCount(Vector2Int) const override { return 0; }
    void UpdateErrorDict() override {}
    Component* RoutineHost() override { return this; }
    void OnDiamondCountChanged(Color, Vector2Int, int, bool, bool) override {}
};

struct Scene {
    Engine engine;
    std::unique_ptr<Renderer> renderer;
    BenchGame* game = nullptr;
    Camera* cam = nullptr;
    Scene() {
        engine.UseFakeClock(1 / 60.0);
        Screen::SetSize(SW, SH);
        Utils::systemMemorySize = [] { return 8192; };
        renderer = std::make_unique<Renderer>(engine);
        cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
        cam->gameObject()->tag = "MainCamera";
        cam->orthographic = true;
        cam->orthographicSize = 5.2f * 16.f / 9.f;
        cam->transform().localPosition = {0, 20, 0};
        cam->transform().LookAt({0, 0, 0}, {0, 0, -1});
        GameObject::Create("Coroutines")->AddComponent<Coroutines>();
        game = GameObject::Create("Game")->AddComponent<BenchGame>();
    }
    ~Scene() {
        game->layer.reset();
        engine.DestroyAll();
        Utils::systemMemorySize = nullptr;
    }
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
