#pragma once
// The plain steps of a board's set-up: the seed, the areas generated in parallel and their merge
// into one picture-wide solution. No window needed; the board's Init adds textures and camera.
//
//   DrawPuzzleBoardSetup::Areas job{pixels, width, {4, 4}, {5, 5}, 10, seed, &complete};
//   auto entries = co_await DrawPuzzleBoardSetup::GenerateParallel(pool, job);
//   for (auto& e : entries)                                          // back on the main thread
//       DrawPuzzleBoardSetup::Merge(resolution, e, job.cellSize, isTutorial);
#include "engine/core/Math.h"
#include "engine/core/WorkerPool.h"
#include "modes/drawpuzzle/DrawPuzzleGenerator.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace glintwork {

class DrawPuzzleBoardSetup {
public:
    using Result = DrawPuzzleGenerator::Result;
    using Pair = DrawPuzzleGenerator::Pair;
    using Point = DrawPuzzleGenerator::Point;

    static constexpr uint32_t TUTORIAL_SEED = 0xD7EB4630u;
    // Development runs (--dev) generate every board from this seed.
    static constexpr uint32_t DEV_SEED = 2;
    static constexpr std::string_view DEV_LONG_PICTURE = "test_puzzle_6";
    static constexpr int DEV_LONG_MAX_LEN = 10;
    // The tutorial's centre area opens with this pair of the generator's order.
    static constexpr int TUTORIAL_FIRST_PAIR = 6;

    // 0 lets the generator seed itself from the clock.
    static uint32_t Seed(bool isTutorial, bool dev);
    static int MaxLen(int maxLen, std::string_view pictureName, bool dev);

    // One generated area and where it lies on the grid of areas.
    struct AreaResult {
        Result result;
        Point area;
    };

    // What every worker reads; nothing of it is written while the areas generate.
    struct Areas {
        std::span<const glint::Color32> pixels;  // the picture, pixel (x, y) at y * stride + x
        int stride = 0;
        Point gridSize{1, 1};
        Point cellSize{0, 0};
        int maxLen = 0;
        uint32_t seed = 0;
        const std::vector<Point>* completeAreas = nullptr;  // none for a fresh board
    };

    // The rectangle's pixels, rows from the bottom, copied into dst (width * height entries).
    // A negative width or height counts from the other side of the corner.
    static void GetRegionData(std::span<const glint::Color32> src, std::span<glint::Color32> dst, int stride,
                              const glint::RectInt& rect);

    // Generates every area not in completeAreas with a parallel loop on pool; each area's result
    // is appended under a lock of this call, in the order the areas finish. The first failure of
    // an area is rethrown once the loop has ended.
    static std::vector<AreaResult> GenerateAreas(glint::WorkerPool& pool, const Areas& job);
    // GenerateAreas on one worker task, completing on the main thread (faulted by a failure).
    // owner holds what job points into until the workers are done with it.
    static glint::Task<std::vector<AreaResult>> GenerateParallel(glint::WorkerPool& pool, const Areas& job,
                                                                 std::shared_ptr<const void> owner = nullptr);

    // A picture-wide solution with no pairs: width columns of height zeros in both grids.
    static Result EmptyResolution(int width, int height);

    // Adds one area's result to the picture-wide solution and returns the area's pairs in picture
    // coordinates, in reveal order (also appended to resolution.paths). On a tutorial board the
    // centre area (1, 1) opens with the pair TUTORIAL_FIRST_PAIR when it has one.
    static std::vector<Pair> Merge(Result& resolution, const AreaResult& entry, Point cellSize, bool isTutorial);
};

}  // namespace glintwork
