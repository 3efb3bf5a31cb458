/*
 * Turns a picture into a colour-grouped reveal order, counts how much of that order is shown, and
 * packs the result into save fields. Start sets the count from a saved progress, Add moves it on
 * and hands back the points it passed, and the label and bar are both read from lastProgress. The
 * count is a position in sequences, which the caller fills, as InitSequence only returns its list.
 */
#include "modes/blockpuzzle/TetrisSceneRules.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace glintwork {

std::vector<TetrisPoint> TetrisReveal::InitSequence(const std::vector<uint8_t>& rgba, int width, int height) {
    std::vector<TetrisPoint> out;
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return out;
    // Groups in the order their colour is first met.
    std::unordered_map<uint32_t, size_t> groupOf;
    std::vector<std::vector<TetrisPoint>> groups;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
            uint32_t key = 0;
            // All four bytes form the key, so pixels that differ only in alpha land in different
            // groups.
            std::memcpy(&key, &rgba[i], 4);
            // For a new colour, groups.size() is the index that the emplace_back below is about to
            // create.
            auto [it, added] = groupOf.emplace(key, groups.size());
            if (added)
                groups.emplace_back();
            groups[it->second].push_back({x, y});
        }
    out.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (const auto& g : groups)
        out.insert(out.end(), g.begin(), g.end());
    return out;
}

void TetrisReveal::Start(int total, float progress, bool complete) {
    totalCount = std::max(0, total);
    lastProgress = progress;
    totalFilledCount = complete ? totalCount : static_cast<int>(std::floor(static_cast<double>(progress) * totalCount));
    totalFilledCount = std::clamp(totalFilledCount, 0, totalCount);
}

bool TetrisReveal::Add(int delta, std::vector<TetrisPoint>* newly) {
    const int old = totalFilledCount;
    totalFilledCount = old + delta;
    // An empty picture counts as complete, which also avoids dividing by zero.
    lastProgress = totalCount > 0 ? static_cast<float>(totalFilledCount) / static_cast<float>(totalCount) : 1.f;
    bool complete = false;
    if (lastProgress >= 1.f) {
        totalFilledCount = totalCount;
        lastProgress = 1.f;
        complete = true;
    }
    if (newly && totalFilledCount > old) {
        // With 10 cells, 8 filled and a delta of 5, the count is cut to 10 first, so points 8 and
        // 9 are handed back. A sequence shorter than the count ends the loop early.
        const int end = std::min(totalFilledCount, static_cast<int>(sequences.size()));
        for (int i = std::max(0, old); i < end; ++i)
            newly->push_back(sequences[static_cast<size_t>(i)]);
    }
    return complete;
}

int TetrisReveal::DisplayPercentage() const {
    return static_cast<int>(std::floor(lastProgress * 100.f));
}

float TetrisReveal::BarFill() const {
    if (lastProgress <= 0.f)
        return 0.f;
    if (lastProgress >= 1.f)
        return 1.f;
    return std::max(0.1f, lastProgress);
}

void TetrisReveal::Clear() {
    totalFilledCount = 0;
    lastProgress = 0.f;
}

TetrisSaveFields MakeTetrisSave(float lastProgress, int failCount, bool isFailed,
                                const std::vector<uint8_t>& stateTexturePng, const std::vector<uint8_t>& boardBytes,
                                const std::vector<uint8_t>& trayBytes) {
    TetrisSaveFields f;
    f.isComplete = lastProgress >= 1.f;
    f.progress = lastProgress;
    if (f.isComplete)
        f.indexBytes = std::vector<uint8_t>{1};
    else if (lastProgress > 0.f)
        f.indexBytes = stateTexturePng;
    f.random = failCount;
    // On completion both fields stay unset, which differs from holding an empty vector.
    if (!f.isComplete) {
        f.steps = boardBytes;
        f.errorSnapshot = trayBytes;
    }
    f.rewardCount = isFailed ? 1 : 0;
    return f;
}

}  // namespace glintwork
