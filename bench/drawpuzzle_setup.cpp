// A whole draw-puzzle picture set up as the board does it: every area generated on the worker
// pool, then merged on the main thread. Timed from the start of the parallel generation to the
// end of the merge; arguments: level (0: 400 areas of 5 x 5, maxLen 5; 4: 100 areas of 10 x 10,
// maxLen 12) and pool threads.
#include "engine/core/Engine.h"
#include "modes/drawpuzzle/DrawPuzzleBoardSetup.h"

#include "PatchPicture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

using glintwork::DrawPuzzleBoardSetup;
using glintwork::DrawPuzzleGenerator;

namespace {

constexpr int PICTURE = 100;

void BM_DrawPuzzleSetUpPicture(benchmark::State& state) {
    const int level = int(state.range(0));
    const int threads = int(state.range(1));
    const int divisor = level == 0 ? 5 : 10;
    const int maxLen = level == 0 ? 5 : 12;
    const int n = PICTURE / divisor;
    const auto picture = PatchPicture(PICTURE, 16, 77);

    glint::Engine engine;
    engine.SetFixedStep(1.0 / 60);
    engine.workers().SetThreadCount(threads);
    DrawPuzzleBoardSetup::Areas job{picture, PICTURE, {n, n}, {PICTURE / n, PICTURE / n}, maxLen, 0x5EEDu, nullptr};
    // Threads start on first use: not part of a picture's set-up.
    engine.workers().ParallelFor(threads, [](int) {});

    long long pairs = 0;
    for (auto _ : state) {
        DrawPuzzleGenerator::ResetId();
        auto task = DrawPuzzleBoardSetup::GenerateParallel(engine.workers(), job);
        // The answer arrives through the main-thread queue; the main thread waits as between
        // frames rather than taking a core from the workers.
        while (!task.IsCompleted()) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            engine.Step();
        }
        auto entries = task.Result();
        auto resolution = DrawPuzzleBoardSetup::EmptyResolution(PICTURE, PICTURE);
        for (const auto& e : entries)
            DrawPuzzleBoardSetup::Merge(resolution, e, job.cellSize, false);
        pairs = static_cast<long long>(resolution.paths.size());
        benchmark::DoNotOptimize(resolution);
    }
    state.counters["areas"] = double(n * n);
    state.counters["pairs"] = double(pairs);
}
BENCHMARK(BM_DrawPuzzleSetUpPicture)
    ->ArgNames({"level", "threads"})
    ->Args({0, 1})
    ->Args({0, 8})
    ->Args({4, 1})
    ->Args({4, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
