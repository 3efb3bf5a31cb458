// One frame of the engine loop with many live components and running tweens.
#include "engine/core/Engine.h"
#include "engine/core/Tween.h"

#include <benchmark/benchmark.h>

using namespace glint;

namespace {
// The hook does a single float addition, so a frame's cost lies mostly in reaching the components,
// not in their own work.
struct Spinner : Component {
    float angle = 0;
    void OnFrame() override { angle += 1.f; }
};

void BM_FrameWithComponentsAndTweens(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine engine;
    engine.UseFakeClock(1 / 60.0);
    GameObject* root = GameObject::Create("root");
    for (int i = 0; i < n; ++i) {
        GameObject* g = GameObject::Create("o", root);
        g->AddComponent<Spinner>();
        // At 1/60 s a step, one leg of 1,000 s takes 60,000 frames, and the endless yoyo then
        // turns back, so no tween ends and the load stays constant.
        Tweens::LocalMove(&g->transform(), {1, 2, 3}, 1000.f)->SetLoops(-1, LoopType::Yoyo);
    }
    engine.Step();
    for (auto _ : state)
        engine.Step();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithComponentsAndTweens)->Arg(10000)->Unit(benchmark::kMillisecond);
}  // namespace
