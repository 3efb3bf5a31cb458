// One draw-puzzle area generated on the calling thread, as the board does for every open area:
// a picture-like area (colour patches around fixed centres) at the sizes and path lengths of the
// difficulties. "moves/s" counts annealing moves, also those that end before the acceptance test.
#include "modes/drawpuzzle/DrawPuzzleGenerator.h"

#include "PatchPicture.h"

#include <benchmark/benchmark.h>

#include <vector>

using glintwork::DrawPuzzleGenerator;

namespace {

void BM_DrawPuzzleGenerateArea(benchmark::State& state) {
    const int size = int(state.range(0));
    const int maxSeq = int(state.range(1));
    const int colours = int(state.range(2));
    const auto image = PatchPicture(size, colours, 1234);
    long long moves = 0;
    uint32_t seed = 0x2545F491u;
    for (auto _ : state) {
        DrawPuzzleGenerator::Params stats;
        DrawPuzzleGenerator::ResetId();
        auto r = DrawPuzzleGenerator::GenerateBoard(image, {size, size}, maxSeq, std::nullopt, 1.f, seed, &stats);
        benchmark::DoNotOptimize(r.paths.data());
        moves += stats.moves;
        seed = seed * 1664525u + 1013904223u;  // fixed sequence of seeds, never 0 in practice
        seed |= 1u;
    }
    state.counters["moves/s"] = benchmark::Counter(double(moves), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_DrawPuzzleGenerateArea)
    ->ArgNames({"size", "maxSeq", "colours"})
    ->Args({5, 5, 3})
    ->Args({10, 12, 1})
    ->Args({10, 12, 3})
    ->Args({10, 12, 10})
    ->Args({19, 12, 3})
    ->Unit(benchmark::kMillisecond);
