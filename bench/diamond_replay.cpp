// The fill replay of a finished picture on this machine's GL (llvmpipe) at 540 x 960: the cost
// of one frame while the replay places, merges and draws its diamonds, for a 100 x 100 and a
// 200 x 200 picture (14 and 56 placements a frame), against the same frames drawn with nothing
// placed; and the cost of working out the replay order.
#include "engine/render/Gl.h"
// (Gl.h first: libepoxy must come before other GL headers.)
#include "core/Coroutines.h"
#include "core/Utils.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/input/Screen.h"
#include "modes/diamond/DiamondBoard.h"
#include "modes/diamond/DiamondObject.h"
#include "modes/diamond/ReplayRules.h"

#include <benchmark/benchmark.h>

using namespace glint;
using namespace glintwork;

namespace {
constexpr int SW = 540, SH = 960;

std::unique_ptr<OffscreenContext> ContextIfNone() {
    return GraphicsDevice::Current() ? nullptr : OffscreenContext::Create(SW, SH);
}

// A finished picture of n x n in flat areas of 12 colours over the real board; its loop of
// replays restarts at once instead of after 3 s, so every measured frame is a replay frame.
class ReplayGame : public Component, public IDiamondGame {
public:
    int n = 0;
    GameObject *boardObject = nullptr, *container = nullptr, *combined = nullptr;
    std::unique_ptr<DiamondBoard> board;
    std::unique_ptr<DiamondObject> layer;
    std::shared_ptr<Texture2D> picture, state;
    std::vector<Color> palette;
    int replays = 0;

    std::shared_ptr<Texture2D> Mask(uint8_t value) const {
        auto t = Texture2D::Create(n, n, TextureFormat::Alpha8, false);
        t->Fill({0, 0, 0, value});
        t->Apply(false);
        return t;
    }
    void Build(int cells) {
        n = cells;
        boardObject = GameObject::Create("BoardTransform", gameObject());
        container = GameObject::Create("Container", boardObject);
        combined = GameObject::Create("Combined", boardObject);
        board = std::make_unique<DiamondBoard>(DiamondBoard::CreateBoardMesh(boardObject));
        for (int k = 0; k < 12; ++k)
            palette.push_back(Color32(uint8_t(k * 20), uint8_t(255 - k * 15), uint8_t(k * 7 + 40), 255).ToColor());
        picture = Texture2D::Create(n, n, TextureFormat::RGBA32, false);
        auto index = Mask(0);
        for (int x = 0; x < n; ++x)
            for (int y = 0; y < n; ++y) {
                int k = (x / 7 + y / 9) % 12;
                picture->SetPixel32(x, y, Color32::From(palette[size_t(k)]));
                index->SetPixel32(x, y, {0, 0, 0, uint8_t(k)});
            }
        picture->SetFilterMode(FilterMode::Point);
        picture->Apply(false);
        index->Apply(false);
        state = Mask(0);
        board->Init(DiamondBoard::LoadBoardMaterial(), picture, index, state, Mask(0), Mask(255), 1, false);
        layer = std::make_unique<DiamondObject>(this, board.get(), std::make_shared<MaterialPropertyBlock>(),
                                                std::array<DiamondTemplate, 2>{Gems::Normal(), Gems::Light()},
                                                Gems::Spark(), nullptr);
        float initScale, zoomScale;
        layer->Init(picture, state, nullptr, std::make_shared<std::vector<uint16_t>>(), true, true, false, false,
                    initScale, zoomScale);
        boardObject->transform().localScale = Vector3(initScale);
    }
    void Replay() {
        ++replays;
        layer->AnimateFill(false, [this] { Replay(); });
    }
    Transform* BoardTransform() override { return &boardObject->transform(); }
    Transform* Container() override { return &container->transform(); }
    Transform* CombineMeshesContainer() override { return &combined->transform(); }
    const std::vector<Color>& AllColorsImmutable() const override { return palette; }
    Color CurrentColor() const override { return palette[0]; }
    bool IsTutorialMode() const override { return false; }
    bool ShowInterstialWhenZoom() const override { return false; }
    bool IsDone() const override { return true; }
    Color GetPixel(int x, int y) const override { return picture->GetPixel(x, y); }
    int GetErrorCount(Vector2Int) const override { return 0; }
    void UpdateErrorDict() override {}
    Component* RoutineHost() override { return this; }
    void OnDiamondCountChanged(Color, Vector2Int, int, bool, bool) override {}
};

struct Scene {
    Engine engine;
    std::unique_ptr<Renderer> renderer;
    ReplayGame* game = nullptr;
    explicit Scene(int cells) {
        engine.UseFakeClock(1 / 60.0);
        Screen::SetSize(SW, SH);
        Utils::systemMemorySize = [] { return 8192; };
        renderer = std::make_unique<Renderer>(engine);
        auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
        cam->gameObject()->tag = "MainCamera";
        cam->orthographic = true;
        cam->orthographicSize = 5.2f * 16.f / 9.f;
        cam->transform().localPosition = {0, 20, 0};
        cam->transform().LookAt({0, 0, 0}, {0, 0, -1});
        cam->targetTexture = std::make_shared<RenderTexture>(SW, SH, 24);
        GameObject::Create("Coroutines")->AddComponent<Coroutines>();
        game = GameObject::Create("Game")->AddComponent<ReplayGame>();
        game->Build(cells);
    }
    ~Scene() {
        game->layer.reset();
        engine.DestroyAll();
        Utils::systemMemorySize = nullptr;
    }
};

void ReplayFrames(benchmark::State& state, int cells, bool replay) {
    auto context = ContextIfNone();
    if (!GraphicsDevice::Current()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Scene scene(cells);
    if (replay)
        scene.game->Replay();
    for (auto _ : state) {
        scene.engine.Step();
        glFinish();  // count llvmpipe's work, not just the submission
    }
    state.counters["replays"] = double(scene.game->replays);
}

// The frames of the replay's loop.
void BM_DiamondReplayFrame100(benchmark::State& state) {
    ReplayFrames(state, 100, true);
}
void BM_DiamondReplayFrame200(benchmark::State& state) {
    ReplayFrames(state, 200, true);
}
// The baseline: the same board with nothing placed.
void BM_DiamondReplayBoardOnly100(benchmark::State& state) {
    ReplayFrames(state, 100, false);
}
void BM_DiamondReplayBoardOnly200(benchmark::State& state) {
    ReplayFrames(state, 200, false);
}

// The order of a 256 x 256 picture of 12 colours, worked out at the start of each replay.
void BM_DiamondReplayOrder256(benchmark::State& state) {
    constexpr int N = 256;
    std::vector<Color> palette;
    for (int k = 0; k < 12; ++k)
        palette.push_back(Color32(uint8_t(k * 20), uint8_t(255 - k * 15), uint8_t(k * 7 + 40), 255).ToColor());
    auto pixel = [&](int x, int y) { return palette[size_t((x / 7 + y / 9) % 12)]; };
    int64_t now = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReplayRules::Order(N, N, palette, pixel, nullptr, false, ++now));
}
}  // namespace

BENCHMARK(BM_DiamondReplayFrame100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(720);
BENCHMARK(BM_DiamondReplayFrame200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(720);
BENCHMARK(BM_DiamondReplayBoardOnly100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(120);
BENCHMARK(BM_DiamondReplayBoardOnly200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(120);
BENCHMARK(BM_DiamondReplayOrder256)->Unit(benchmark::kMillisecond);
