// The block puzzle's dealers and game-over test on the shipped shapes, per call, against a 16.7 ms
// frame: NextShapesByLevel and NextFitShapes on an empty, a half and a near-full board, and
// CheckGameOver of three pieces on a full board (every anchor tried for every piece). Each
// iteration uses a new seed; "worst_us" is the slowest single call seen.
#include "modes/blockpuzzle/TetrisContent.h"
#include "modes/blockpuzzle/TetrisRules.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

using glintwork::SeededTetrisRandom;
using glintwork::TetrisContent;
using glintwork::TetrisRules;

namespace {

enum BoardKind { EMPTY = 0, HALF = 1, NEAR_FULL = 2, FULL = 3 };

TetrisRules::Board MakeBoard(int kind) {
    TetrisRules::Board b{};
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            switch (kind) {
                case HALF:
                    b[x][y] = (x * 5 + y * 3) % 8 < 4;
                    break;  // 4 a row, 4 a column, scattered
                case NEAR_FULL:
                    b[x][y] = y != (x * 3) % 8;
                    break;  // one gap per row and column
                case FULL:
                    b[x][y] = true;
                    break;
                default:
                    break;
            }
        }
    return b;
}

const std::vector<std::pair<std::string, TetrisRules::ShapeGrid>>& Shapes() {
    static const auto shapes = TetrisContent::LoadShapes(GLINT_ASSETS_DIR, nullptr);
    return shapes;
}

template <class Call>
void Run(benchmark::State& state, int kind, Call call) {
    const auto board = MakeBoard(kind);
    uint32_t seed = 1;
    double worst = 0;
    for (auto _ : state) {
        TetrisRules rules(std::make_unique<SeededTetrisRandom>(seed++));
        rules.LoadShapes(Shapes());
        rules.lastTutorialStep = TetrisRules::TUTORIAL_COUNT;
        rules.states = board;
        const auto start = std::chrono::steady_clock::now();
        call(rules);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
    }
    state.counters["worst_us"] = worst * 1e6;
}

void BM_BlockPuzzleNextShapesByLevel(benchmark::State& state) {
    Run(state, int(state.range(0)), [](TetrisRules& r) { benchmark::DoNotOptimize(r.NextShapesByLevel()); });
}

void BM_BlockPuzzleNextFitShapes(benchmark::State& state) {
    Run(state, int(state.range(0)), [](TetrisRules& r) { benchmark::DoNotOptimize(r.NextFitShapes()); });
}

void BM_BlockPuzzleCheckGameOver(benchmark::State& state) {
    Run(state, FULL, [](TetrisRules& r) {
        r.currentShapes = {r.allShapes[0], r.allShapes[12], r.allShapes[40]};
        benchmark::DoNotOptimize(r.CheckGameOver());
    });
}

double Max(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

}  // namespace

BENCHMARK(BM_BlockPuzzleNextShapesByLevel)
    ->ArgName("board")  // 0 empty, 1 half, 2 near full
    ->DenseRange(EMPTY, NEAR_FULL)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("max", Max)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BlockPuzzleNextFitShapes)
    ->ArgName("board")
    ->DenseRange(EMPTY, NEAR_FULL)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("max", Max)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BlockPuzzleCheckGameOver)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("max", Max)
    ->ReportAggregatesOnly(true);
