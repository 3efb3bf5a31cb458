/*
 * Splits a picture into areas, generates a number-link puzzle for each on a worker pool, and joins
 * the results into one picture-wide solution. GenerateParallel starts a pool task running
 * GenerateAreas, which cuts out each area's pixels with GetRegionData and collects the results.
 * The caller then passes the entries to Merge one by one, with a resolution sized by
 * EmptyResolution. Workers share only the result list, under a lock; Merge takes no lock, so calls
 * on one resolution must not overlap.
 */
#include "modes/drawpuzzle/DrawPuzzleBoardSetup.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace glintwork {

// Development is tested first, so a tutorial in a development run also uses DEV_SEED.
uint32_t DrawPuzzleBoardSetup::Seed(bool isTutorial, bool dev) {
    if (dev)
        return DEV_SEED;
    return isTutorial ? TUTORIAL_SEED : 0;
}

int DrawPuzzleBoardSetup::MaxLen(int maxLen, std::string_view pictureName, bool dev) {
    return dev && pictureName == DEV_LONG_PICTURE ? DEV_LONG_MAX_LEN : maxLen;
}

void DrawPuzzleBoardSetup::GetRegionData(std::span<const glint::Color32> src, std::span<glint::Color32> dst, int stride,
                                         const glint::RectInt& rect) {
    // x = 5 with width -3 gives x0 = 2 and x1 = 5, so columns 2, 3 and 4 are copied; the upper
    // edge is excluded.
    int x0 = std::min(rect.x, rect.x + rect.width), x1 = std::max(rect.x, rect.x + rect.width);
    int y0 = std::min(rect.y, rect.y + rect.height), y1 = std::max(rect.y, rect.y + rect.height);
    // A rectangle off the picture would read past its pixels: refuse it rather than read garbage.
    if (x0 < 0 || y0 < 0 || x1 > stride || static_cast<std::size_t>(y1) * stride > src.size() ||
        dst.size() < static_cast<std::size_t>(x1 - x0) * (y1 - y0))
        throw std::out_of_range("region outside the picture");
    // dst is packed without gaps: with stride 10, a 3 by 2 region at (2, 1) reads 12, 13, 14, 22,
    // 23, 24 into entries 0 to 5.
    std::size_t k = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            dst[k++] = src[static_cast<std::size_t>(y) * stride + x];
}

std::vector<DrawPuzzleBoardSetup::AreaResult> DrawPuzzleBoardSetup::GenerateAreas(glint::WorkerPool& pool,
                                                                                  const Areas& job) {
    std::vector<AreaResult> results;
    std::mutex resultsLock;
    int count = job.gridSize.x * job.gridSize.y;
    pool.ParallelFor(count, [&](int k) {
        // Areas are numbered row by row: in a grid 3 wide, k = 5 is area (2, 1).
        Point area{k % job.gridSize.x, k / job.gridSize.x};
        if (job.completeAreas &&
            std::find(job.completeAreas->begin(), job.completeAreas->end(), area) != job.completeAreas->end())
            return;
        // A compact copy, so the generator works on the area's cells only.
        std::vector<glint::Color32> pixels(static_cast<std::size_t>(job.cellSize.x) * job.cellSize.y);
        GetRegionData(job.pixels, pixels, job.stride,
                      {area.x * job.cellSize.x, area.y * job.cellSize.y, job.cellSize.x, job.cellSize.y});
        auto result =
            DrawPuzzleGenerator::GenerateBoard(pixels, job.cellSize, job.maxLen, std::nullopt, 1.0f, job.seed);
        // Taken only for the append, so the slow generation above runs in parallel.
        std::lock_guard lock(resultsLock);
        results.push_back({std::move(result), area});
    });
    return results;
}

glint::Task<std::vector<DrawPuzzleBoardSetup::AreaResult>> DrawPuzzleBoardSetup::GenerateParallel(
    glint::WorkerPool& pool, const Areas& job, std::shared_ptr<const void> owner) {
    // Copying job copies its span and pointer, not the pixels, so owner is captured although the
    // body never uses it. The pool is held by reference and must outlive the task.
    return pool.Run([&pool, job, owner] { return GenerateAreas(pool, job); });
}

DrawPuzzleBoardSetup::Result DrawPuzzleBoardSetup::EmptyResolution(int width, int height) {
    Result r;
    r.solved.assign(width, std::vector<int>(height, 0));
    r.unsolved.assign(width, std::vector<int>(height, 0));
    return r;
}

std::vector<DrawPuzzleBoardSetup::Pair> DrawPuzzleBoardSetup::Merge(Result& resolution, const AreaResult& entry,
                                                                    Point cellSize, bool isTutorial) {
    // Offset of the area in the picture: area (2, 1) with 5 by 5 cells gives (10, 5), so its local
    // cell (1, 3) becomes (11, 8).
    Point o{entry.area.x * cellSize.x, entry.area.y * cellSize.y};
    for (auto s : entry.result.singles)
        resolution.singles.push_back(s + o);
    std::vector<Pair> pairs;
    pairs.reserve(entry.result.paths.size());
    for (const auto& p : entry.result.paths)
        pairs.push_back(p.Clone(o));
    // A shorter list has no such pair to bring forward and stays as generated.
    if (isTutorial && entry.area == Point{1, 1} && static_cast<int>(pairs.size()) > TUTORIAL_FIRST_PAIR)
        std::rotate(pairs.begin(), pairs.begin() + TUTORIAL_FIRST_PAIR, pairs.begin() + TUTORIAL_FIRST_PAIR + 1);
    // Appended after the rotation, so both lists share one order: eight pairs on the tutorial's
    // centre area become 6, 0, 1, 2, 3, 4, 5, 7.
    resolution.paths.insert(resolution.paths.end(), pairs.begin(), pairs.end());
    for (int i = 0; i < cellSize.x; ++i)
        for (int j = 0; j < cellSize.y; ++j) {
            // Written by index without growing the grids, so resolution must already cover the
            // whole picture.
            resolution.solved[o.x + i][o.y + j] = entry.result.solved[i][j];
            resolution.unsolved[o.x + i][o.y + j] = entry.result.unsolved[i][j];
        }
    return pairs;
}

}  // namespace glintwork
