// One draw-puzzle area generated on the calling thread, as the board does for every open area:
// a picture-like area (colour patches around fixed centres) at the sizes and path lengths of the
// difficulties. "moves/s" counts annealing moves, also those that end before the acceptance test.
#include "modes/drawpuzzle/DrawPuzzleGenerator.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using glint::Color32;
using glintwork::DrawPuzzleGenerator;

namespace {

// Each cell takes the colour of its nearest centre, so colours form patches as in a picture.
std::vector<Color32> PatchArea(int size, int colours, uint32_t seed) {
    std::mt19937 rng(seed);
    struct Centre {
        int x, y;
        Color32 c;
    };
    std::vector<Centre> centres;
    for (int i = 0; i < colours; ++i)
        centres.push_back({int(rng() % size), int(rng() % size),
                           Color32(uint8_t(20 + 23 * i), uint8_t(200 - 17 * i), uint8_t(60 + 31 * i))});
    std::vector<Color32> out;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Centre* best = &centres[0];
            for (const auto& c : centres)
                if ((c.x - x) * (c.x - x) + (c.y - y) * (c.y - y) <
                    (best->x - x) * (best->x - x) + (best->y - y) * (best->y - y))
                    best = &c;
            out.push_back(best->c);
        }
    }
    return out;
}

void BM_DrawPuzzleGenerateArea(benchmark::State& state) {
    const int size = int(state.range(0));
    const int maxSeq = int(state.range(1));
    const int colours = int(state.range(2));
    const auto image = PatchArea(size, colours, 1234);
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
