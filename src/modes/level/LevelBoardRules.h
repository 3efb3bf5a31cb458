#pragma once
// The level game's board rules without the engine: the level's colours and steps, the painted
// image and the mask of each step, the order diamonds are placed in, the undo history and what
// each moment stores in the Level record. LevelGameBoard drives one of these and mirrors it into
// its textures and diamonds.
//
//   LevelBoardModel m;
//   m.Load(pixels, w, h);                 // texture order: rows from the bottom up, x fastest
//   m.Open(level.Progress, level.Complete);
//   m.CalculatePositions(colour, order);  // order 0..2 drawn by the caller
//
// Pixel (px, py) is texture order; cell (x, y) is pixel (w - 1 - x, h - 1 - y).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace glintwork {

struct LevelRgba {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const LevelRgba&) const = default;
    float SqrMagnitude() const { return r * r + g * g + b * b + a * a; }
};

struct LevelCell {
    int x = 0, y = 0;
    bool operator==(const LevelCell&) const = default;
};

// A box in pixel coordinates; width is negative when it holds no pixel.
struct LevelBox {
    float x = 0, y = 0, width = -1, height = -1;
};

// One write into the Level record (always inside one Dao::Write).
struct LevelSave {
    enum class Snapshot { PAINTED, NONE };
    int progress = 1;
    std::optional<bool> complete;  // none: unchanged
    Snapshot snapshot = Snapshot::PAINTED;
    bool clearDiamondIndexDict = false;
};

// Where the camera goes for a step's box.
struct LevelFraming {
    bool frame = false;  // false: the box is empty and the camera stays
    float factor = 1.f;  // orthographic size = factor × 10 / aspect × 0.5
    float distance = 0.f;
    bool shift = false;  // move the camera by (-shiftX, -shiftZ) from its initial position
    float shiftX = 0.f, shiftZ = 0.f;
};

class LevelBoardModel {
public:
    static constexpr LevelRgba TRANSPARENT{0, 0, 0, 0};
    static constexpr LevelRgba BLACK{0, 0, 0, 1};
    static constexpr LevelRgba INVALID{1, 1, 1, 0};
    static constexpr int COMPLETE_INDEX = 1000;
    static constexpr int STYLE_COUNT = 3;
    static constexpr int64_t CLICK_INTERVAL_MS = 180;

    struct HistoryRecord {
        std::vector<int> diamonds;  // ids given by the caller
        int progress = 0;
        LevelRgba color;
        bool isColor = true;
        bool isDone = false;
    };

    // A diamond rebuilt from a snapshot.
    struct Planted {
        LevelCell cell;
        LevelRgba color;
        int style = 0;
        int record = -1;  // index into history, -1 for a complete level
    };

    // ---- pure rules ---------------------------------------------------------------------------
    static LevelRgba Normalize(LevelRgba c);
    // Distinct colours in order of first appearance, then transparent first and black last.
    static std::vector<LevelRgba> DistinctColors(const std::vector<LevelRgba>& normalised);
    static int IndexOf(const std::vector<LevelRgba>& list, LevelRgba c);
    static LevelFraming Frame(LevelBox box, int w, int h);
    // Sorts cells by order 0 (rows, serpentine), 1 (columns, serpentine) or 2 (diagonals).
    static void Sort(std::vector<LevelCell>& cells, int order);
    static int StyleOf(int diamondIdx, int colorIndex);
    static float Luminance(LevelRgba c);

    // ---- level state --------------------------------------------------------------------------
    void Load(const std::vector<LevelRgba>& pixels, int w, int h);
    // The state a record opens with: progress, painted image all INVALID. True when the record
    // opens complete (Complete, or Progress at the last colour).
    bool Open(int storedProgress, bool complete);
    void BuildMask(int index);
    LevelFraming Framing() const { return Frame(currentRect, width, height); }
    void CalculatePositions(LevelRgba color, int order);
    // The next cell, advancing currentFillIdx; none when all are placed. Opens a record first
    // when none is open.
    std::optional<LevelCell> TakeNext();
    void OpenRecordIfNeeded();
    void AddToRecord(int diamondId);
    // After a diamond grew: none while cells remain, else the step ends (record done,
    // progress + 1, mask cleared) with the save of the finished steps.
    std::optional<LevelSave> EndOfDiamond();
    void Paint(LevelCell cell, LevelRgba color);
    // Step: the mask of progress; complete when no colour is left (then the save is given).
    std::optional<LevelSave> Step();
    // Undo the last record: its diamond ids (to destroy); the save when a finished step went.
    struct RollbackResult {
        std::vector<int> diamonds;
        std::optional<LevelSave> save;
    };
    // order: the placement order drawn for the record that becomes the last.
    RollbackResult Rollback(int order);
    LevelSave Reset();
    std::optional<LevelSave> Dispose();
    // From a snapshot (texture order): history records and the diamonds to plant.
    void BuildHistory(int storedProgress);
    std::vector<Planted> RebuildFromSnapshot(const std::vector<LevelRgba>& snapshot,
                                             const std::map<std::string, int>& styleMap, bool complete);
    void Erase(int step);

    bool isAllComplete() const { return progress >= colorCount(); }
    int colorCount() const { return static_cast<int>(distinctColors.size()); }
    int PixelIndex(LevelCell cell) const { return (height - 1 - cell.y) * width + (width - 1 - cell.x); }

    int width = 0, height = 0;
    std::vector<LevelRgba> colors;  // normalised, texture order
    std::vector<int> colorIndex;    // each pixel's index in distinctColors
    std::vector<LevelRgba> distinctColors;
    std::vector<LevelRgba> painted;  // mainTex's pixels
    std::vector<uint8_t> mask;       // maskTex's pixels, 0 or 255
    LevelBox currentRect;
    int progress = 1;
    std::vector<LevelCell> pendingPositions;
    int currentFillIdx = 0;
    LevelRgba lastColor;
    int nextDiamondIdx = -1;
    int diamondIdx = -1;
    std::vector<HistoryRecord> diamondHistory;
};

// One click sound per 180 ms; the clock is injected.
class ClickThrottle {
public:
    explicit ClickThrottle(std::function<int64_t()> clock) : clock_(std::move(clock)) {}
    // True when a click may sound now (and the time is kept).
    bool TryClick(bool force);
    int64_t lastPlayTime = 0;

private:
    std::function<int64_t()> clock_;
};

}  // namespace glintwork
