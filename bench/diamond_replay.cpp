// The fill replay of a finished picture on this machine's GL (llvmpipe) at 540 x 960: the cost
// of one frame while the replay places, merges and draws its diamonds, for a 100 x 100 and a
// 200 x 200 picture (14 and 56 placements a frame), against the same frames drawn with nothing
// placed; and the cost of working out the replay order.
#include "DiamondBenchScene.h"
#include "engine/render/Components.h"
#include "engine/render/RenderTexture.h"
#include "modes/diamond/DiamondObject.h"
#include "modes/diamond/ReplayRules.h"

#include <benchmark/benchmark.h>

using namespace glint;
using namespace glintwork;

namespace {
using bench::ContextIfNone;
constexpr int SW = bench::BENCH_SW, SH = bench::BENCH_SH;

// A finished picture of n x n in flat areas of 12 colours over the real board; its loop of
// replays restarts at once instead of after 3 s, so every measured frame is a replay frame.
class ReplayGame : public bench::DiamondBenchGame {
public:
    std::unique_ptr<DiamondObject> layer;
    int replays = 0;

    void Build(int cells) {
        BuildPicture(cells, 12, 0, 255);
        layer = MakeObjectLayer(true);
    }
    void Replay() {
        ++replays;
        layer->AnimateFill(false, [this] { Replay(); });
    }
};

struct Scene : bench::DiamondBenchWorld {
    ReplayGame* game = nullptr;
    explicit Scene(int cells) {
        cam->targetTexture = std::make_shared<RenderTexture>(SW, SH, 24);
        game = AddGame<ReplayGame>();
        game->Build(cells);
    }
    ~Scene() { game->layer.reset(); }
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
