#pragma once
// The screen's plain rules: the order in which a picture's cells are revealed, how many are,
// the progress bar and label that shows it, and what a save writes into the picture record.
// No engine objects, so tests need no window.

#include <cstdint>
#include <optional>
#include <vector>

namespace glintwork {

struct TetrisPoint {
    int x = 0;
    int y = 0;
    bool operator==(const TetrisPoint&) const = default;
};

class TetrisReveal {
public:
    // rgba: width x height pixels of 4 bytes, rows from the bottom (as the texture stores them).
    // Groups every pixel by exact colour in the order each colour is first met, scanning x
    // outer and y inner; each group keeps that order.
    static std::vector<TetrisPoint> InitSequence(const std::vector<uint8_t>& rgba, int width, int height);

    std::vector<TetrisPoint> sequences;
    int totalCount = 0;
    int totalFilledCount = 0;
    float lastProgress = 0.f;

    // From the saved progress: all cells when complete, else floor(progress x total).
    void Start(int total, float progress, bool complete);
    // Adds delta revealed cells; true when complete. newly: the points to whiten.
    bool Add(int delta, std::vector<TetrisPoint>* newly = nullptr);
    bool CheckSuccess(int delta) const { return totalFilledCount + delta >= totalCount; }
    // floor(lastProgress x 100).
    int DisplayPercentage() const;
    // The bar's fill: 0 at no progress, else at least 0.1.
    float BarFill() const;
    void Clear();
};

// What one save writes (the picture record's fields).
struct TetrisSaveFields {
    bool isComplete = false;
    float progress = 0.f;
    // {1} when complete, none at no progress, else the reveal texture's PNG.
    std::optional<std::vector<uint8_t>> indexBytes;
    int random = 0;
    std::optional<std::vector<uint8_t>> steps;
    std::optional<std::vector<uint8_t>> errorSnapshot;
    int rewardCount = 0;
};

// The texture PNG is used only for a partial reveal, board and tray only while not complete.
TetrisSaveFields MakeTetrisSave(float lastProgress, int failCount, bool isFailed,
                                const std::vector<uint8_t>& stateTexturePng, const std::vector<uint8_t>& boardBytes,
                                const std::vector<uint8_t>& trayBytes);

}  // namespace glintwork
