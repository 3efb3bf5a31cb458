// A whole draw-puzzle picture set up as the board does it: every area generated on the worker
// pool, then merged on the main thread. Timed from the start of the parallel generation to the
// end of the merge; arguments: level (0: 400 areas of 5 x 5, maxLen 5; 4: 100 areas of 10 x 10,
// maxLen 12) and pool threads.
#include "engine/core/Engine.h"
#include "modes/drawpuzzle/DrawPuzzleBoardSetup.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <thread>
#include <vector>

using glint::Color32;
using glintwork::DrawPuzzleBoardSetup;
using glintwork::DrawPuzzleGenerator;

namespace {

constexpr int PICTURE = 100;

// Colour patches around random centres, as in a picture: some areas one colour, some several.
std::vector<Color32> PatchPicture(int size, int colours, uint32_t seed) {
    std::mt19937 rng(seed);
    struct Centre {
        int x, y;
        Color32 c;
    };
    std::vector<Centre> centres;
    for (int i = 0; i < colours; ++i)
        centres.push_back({int(rng() % size), int(rng() % size),
                           Color32(uint8_t(20 + 13 * i), uint8_t(230 - 11 * i), uint8_t(60 + 29 * i))});
    std::vector<Color32> out;
    out.reserve(size * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Centre* best = &centres[0];
            for (const auto& c : centres)
                if ((c.x - x) * (c.x - x) + (c.y - y) * (c.y - y) <
                    (best->x - x) * (best->x - x) + (best->y - y) * (best->y - y))
                    best = &c;
            out.push_back(best->c);
        }
    return out;
}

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
