/*
 * Runs the state of one level that is filled in colour by colour. Load reduces the image to
 * distinct colours, and a colour's index in that list is also its step number; play starts at step
 * 1. For a step, BuildMask marks its pixels, CalculatePositions queues their cells, TakeNext deals
 * them out and EndOfDiamond closes the step and raises progress; Step then prepares the next one
 * or reports completion. The history lets Rollback undo the latest record. The vectors colors,
 * colorIndex, painted and mask share one pixel index, so Load must come first.
 */
#include "modes/level/LevelBoardRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>

namespace glintwork {

namespace {

constexpr float NEAR_ZERO = 1e-10f;

// The sRGB decoding curve: a straight piece near black and a power above it, so 0.5 becomes about
// 0.214.
float Linear(float c) {
    return c < 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// An array has the ordering std::map needs, which LevelRgba lacks. Colours match by exact float
// value.
std::array<float, 4> Key(LevelRgba c) {
    return {c.r, c.g, c.b, c.a};
}

}  // namespace

LevelRgba LevelBoardModel::Normalize(LevelRgba c) {
    // Dropping the colour of see-through pixels makes them all one entry in the colour list
    // instead of many.
    if (c.a < 0.5f)
        return TRANSPARENT;
    return {c.r, c.g, c.b, 1.f};
}

std::vector<LevelRgba> LevelBoardModel::DistinctColors(const std::vector<LevelRgba>& normalised) {
    std::vector<LevelRgba> list;
    std::map<std::array<float, 4>, int> seen;
    for (const auto& c : normalised)
        if (seen.emplace(Key(c), 0).second)
            list.push_back(c);
    if (list.empty())
        return list;
    auto transparent = std::find(list.begin(), list.end(), TRANSPARENT);
    // Rotating moves one entry and keeps the others in order: {red, clear, blue} becomes {clear,
    // red, blue}. Saved progress is an index into this list, so the order must come out the same
    // at each load.
    if (list.front().SqrMagnitude() >= NEAR_ZERO && transparent != list.end())
        std::rotate(list.begin(), transparent, transparent + 1);
    auto black = std::find(list.begin(), list.end(), BLACK);
    if (black != list.end())
        std::rotate(black, black + 1, list.end());
    return list;
}

int LevelBoardModel::IndexOf(const std::vector<LevelRgba>& list, LevelRgba c) {
    auto it = std::find(list.begin(), list.end(), c);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

LevelFraming LevelBoardModel::Frame(LevelBox box, int w, int h) {
    LevelFraming f;
    if (box.width <= 0 || w <= 0)
        return f;
    f.frame = true;
    const float cx = box.x + box.width * 0.5f, cy = box.y + box.height * 0.5f;
    const float dx = cx - static_cast<float>(w) * 0.5f, dy = cy - static_cast<float>(h) * 0.5f;
    // The image's width spans 10 world units, and the height uses the same scale. For a 40 by 40
    // image s is 0.25; a 10 by 10 box at the origin has dx = dy = -15, so distance is 7.5 and both
    // shifts are -3.75.
    const float s = 10.f / static_cast<float>(w);
    // Six pixels of margin around the box; in that example 16 / 40 = 0.4 is raised to 0.5.
    f.factor = std::clamp((box.width + 6.f) / static_cast<float>(w), 0.5f, 1.f);
    f.distance = (std::abs(dx) + std::abs(dy)) * s;
    // A box near the centre gets a view a fifth wider, never beyond the whole image. At exactly 1
    // both this and the shift apply.
    if (f.distance <= 1.f)
        f.factor = std::min(f.factor * 1.2f, 1.f);
    if (f.distance >= 1.f) {
        f.shift = true;
        f.shiftX = dx * s;
        f.shiftZ = dy * s;
    }
    return f;
}

void LevelBoardModel::Sort(std::vector<LevelCell>& cells, int order) {
    if (cells.empty())
        return;
    int minY = cells.front().y;
    for (const auto& c : cells)
        minY = std::min(minY, c.y);
    // Parity shared with minY: the line runs backwards (the first row or column does).
    auto differs = [minY](int v) { return ((v - minY) & 1) != 0; };
    switch (order) {
        case 0:
            std::sort(cells.begin(), cells.end(), [&](LevelCell a, LevelCell b) {
                if (a.y != b.y)
                    return a.y < b.y;
                // With minY 0 and x from 0 to 2, row 0 gives 2, 1, 0 and row 1 gives 0, 1, 2, so
                // the path turns at the row's end instead of jumping back.
                return differs(a.y) ? a.x < b.x : a.x > b.x;
            });
            break;
        case 1:
            std::sort(cells.begin(), cells.end(), [&](LevelCell a, LevelCell b) {
                if (a.x != b.x)
                    return a.x > b.x;
                // Columns go from the highest x down. With minY 0, column 3 runs with y rising and
                // column 2 with y falling.
                return differs(a.x) ? a.y < b.y : a.y > b.y;
            });
            break;
        default:
            // Cells on one diagonal compare equal, and the stable sort keeps them as
            // CalculatePositions queued them, highest x first. Any order other than 0 and 1 ends
            // here.
            std::stable_sort(cells.begin(), cells.end(),
                             [](LevelCell a, LevelCell b) { return a.x + a.y > b.x + b.y; });
            break;
    }
}

int LevelBoardModel::StyleOf(int diamondIdx, int colorIndex) {
    if (diamondIdx >= 0)
        return diamondIdx;
    // A colour missing from the list has index -1 and counts as 0; index 4 gives style 1.
    return std::max(colorIndex, 0) % STYLE_COUNT;
}

float LevelBoardModel::Luminance(LevelRgba c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

// Expects w * h pixels, since later loops index by width and height. Progress is not touched here;
// Open sets it.
void LevelBoardModel::Load(const std::vector<LevelRgba>& pixels, int w, int h) {
    width = w;
    height = h;
    colors.resize(pixels.size());
    std::transform(pixels.begin(), pixels.end(), colors.begin(), Normalize);
    distinctColors = DistinctColors(colors);
    std::map<std::array<float, 4>, int> index;
    for (size_t i = 0; i < distinctColors.size(); ++i)
        index[Key(distinctColors[i])] = static_cast<int>(i);
    colorIndex.resize(colors.size());
    // Each normalised colour is in distinctColors, so the lookup finds an entry and never adds
    // one.
    for (size_t i = 0; i < colors.size(); ++i)
        colorIndex[i] = index[Key(colors[i])];
    painted.assign(colors.size(), INVALID);
    mask.assign(colors.size(), 0);
    currentRect = {};
    pendingPositions.clear();
    currentFillIdx = 0;
    diamondHistory.clear();
    nextDiamondIdx = diamondIdx = -1;
}

bool LevelBoardModel::Open(int storedProgress, bool complete) {
    // A stored 0 becomes 1, the first step.
    progress = std::max(storedProgress, 1);
    painted.assign(colors.size(), INVALID);
    mask.assign(colors.size(), 0);
    diamondHistory.clear();
    pendingPositions.clear();
    currentFillIdx = 0;
    // Steps run from 1 to colorCount() - 1: with four colours, progress 4 means that step 3 is
    // done.
    return complete || progress >= colorCount();
}

void LevelBoardModel::BuildMask(int index) {
    // Building a mask also makes that step the current one.
    progress = index;
    int xMin = 9999, yMin = 9999, xMax = -1, yMax = -1;
    mask.assign(colors.size(), 0);
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            const int i = py * width + px;
            if (colorIndex[i] != index)
                continue;
            mask[i] = 255;
            xMin = std::min(xMin, px);
            yMin = std::min(yMin, py);
            xMax = std::max(xMax, px);
            yMax = std::max(yMax, py);
        }
    // With no matching pixel the width is -1 - 9999 + 1 = -9999, which Frame takes as an empty box
    // and leaves the camera alone.
    currentRect = {static_cast<float>(xMin), static_cast<float>(yMin), static_cast<float>(xMax - xMin + 1),
                   static_cast<float>(yMax - yMin + 1)};
}

// Reads the mask, so BuildMask must have run for the step. In a 4 by 3 image pixel (0, 0) becomes
// cell (3, 2).
void LevelBoardModel::CalculatePositions(LevelRgba color, int order) {
    nextDiamondIdx = StyleOf(diamondIdx, IndexOf(distinctColors, color));
    currentFillIdx = 0;
    pendingPositions.clear();
    for (int px = 0; px < width; ++px)
        for (int py = 0; py < height; ++py)
            if (mask[py * width + px] > 0.9f * 255.f)
                pendingPositions.push_back({width - 1 - px, height - 1 - py});
    Sort(pendingPositions, order);
}

void LevelBoardModel::OpenRecordIfNeeded() {
    // The record copies lastColor and progress as they stand at the step's first cell, so both
    // must be set before TakeNext.
    if (diamondHistory.empty() || diamondHistory.back().isDone) {
        HistoryRecord r;
        r.color = lastColor;
        r.progress = progress;
        r.isColor = true;
        diamondHistory.push_back(std::move(r));
    }
}

std::optional<LevelCell> LevelBoardModel::TakeNext() {
    // Tested before a record is opened, so a step without cells leaves no empty record to undo.
    if (currentFillIdx >= static_cast<int>(pendingPositions.size()))
        return std::nullopt;
    OpenRecordIfNeeded();
    return pendingPositions[static_cast<size_t>(currentFillIdx++)];
}

void LevelBoardModel::AddToRecord(int diamondId) {
    if (!diamondHistory.empty())
        diamondHistory.back().diamonds.push_back(diamondId);
}

std::optional<LevelSave> LevelBoardModel::EndOfDiamond() {
    // currentFillIdx counts cells dealt out, not diamonds grown. Once all are out, each call
    // raises progress, so a step must be ended just once.
    if (currentFillIdx < static_cast<int>(pendingPositions.size()))
        return std::nullopt;
    if (!diamondHistory.empty())
        diamondHistory.back().isDone = true;
    progress += 1;
    mask.assign(colors.size(), 0);
    // Saved at every step end, so a level left any way reopens with every finished step.
    LevelSave save;
    save.progress = progress;
    return save;
}

void LevelBoardModel::Paint(LevelCell cell, LevelRgba color) {
    // The check covers the flat index alone, so the cell's x must already lie within the width.
    const int i = PixelIndex(cell);
    if (i >= 0 && i < static_cast<int>(painted.size()))
        painted[static_cast<size_t>(i)] = color;
}

std::optional<LevelSave> LevelBoardModel::Step() {
    // When progress has reached colorCount() no pixel matches, and the mask stays empty.
    BuildMask(progress);
    if (progress < colorCount())
        return std::nullopt;
    LevelSave save;
    // Saved before progress returns to 1, so the record keeps the final count and Open sees it as
    // complete.
    save.progress = progress;
    save.complete = true;
    progress = 1;
    mask.assign(colors.size(), 0);
    diamondHistory.clear();
    return save;
}

LevelBoardModel::RollbackResult LevelBoardModel::Rollback(int order) {
    RollbackResult result;
    if (diamondHistory.empty())
        return result;
    HistoryRecord record = std::move(diamondHistory.back());
    diamondHistory.pop_back();
    result.diamonds = std::move(record.diamonds);
    // EndOfDiamond raised progress past a finished record. With steps 1 and 2 done and progress 3,
    // undo pops record 2, returns to step 2, erases it and saves. An unfinished record still
    // equals progress: its pixels are erased and nothing is saved, since its step was never
    // stored.
    if (progress != record.progress) {
        progress = std::max(1, progress - 1);
        Erase(progress);
        LevelSave save;
        save.progress = progress;
        result.save = save;
        BuildMask(progress);
        if (!diamondHistory.empty()) {
            lastColor = diamondHistory.back().color;
            CalculatePositions(lastColor, order);
        }
    } else {
        Erase(progress);
    }
    // Dealing starts again from the first queued cell.
    currentFillIdx = 0;
    return result;
}

LevelSave LevelBoardModel::Reset() {
    progress = 1;
    painted.assign(colors.size(), INVALID);
    diamondIdx = nextDiamondIdx = -1;
    diamondHistory.clear();
    BuildMask(1);
    LevelSave save;
    save.progress = 1;
    // Set outright, because an unset value would leave a stored completion in place.
    save.complete = false;
    save.snapshot = LevelSave::Snapshot::NONE;
    save.clearDiamondIndexDict = true;
    return save;
}

std::optional<LevelSave> LevelBoardModel::Dispose() {
    std::optional<LevelSave> result;
    // Erases the step in hand so that the snapshot holds finished steps only. Step clears the
    // history on completion, so leaving a completed level gives no save that could overwrite it.
    if (!diamondHistory.empty()) {
        Erase(progress);
        LevelSave save;
        save.progress = progress;
        result = save;
    }
    diamondHistory.clear();
    pendingPositions.clear();
    currentFillIdx = 0;
    diamondIdx = nextDiamondIdx = -1;
    return result;
}

void LevelBoardModel::BuildHistory(int storedProgress) {
    diamondHistory.clear();
    // A stored progress of 4 gives finished records for steps 1, 2 and 3, each at index step - 1.
    // RebuildFromSnapshot relies on that position, so this runs first.
    for (int i = 1; i < storedProgress; ++i) {
        HistoryRecord r;
        r.progress = i;
        r.isColor = true;
        r.isDone = true;
        diamondHistory.push_back(std::move(r));
    }
}

std::vector<LevelBoardModel::Planted> LevelBoardModel::RebuildFromSnapshot(const std::vector<LevelRgba>& snapshot,
                                                                           const std::map<std::string, int>& styleMap,
                                                                           bool complete) {
    std::vector<Planted> planted;
    // A snapshot of another size cannot be matched to pixels; the painted image stays as it was.
    if (static_cast<int>(snapshot.size()) != width * height)
        return planted;
    painted = snapshot;
    std::vector<std::pair<LevelRgba, int>> styles;
    for (const auto& [key, style] : styleMap) {
        if (key.size() != 6)
            continue;
        char* end = nullptr;
        const unsigned long v = std::strtoul(key.c_str(), &end, 16);
        // Parsing must consume all six characters, so a key such as "12G456" is skipped. "FF8000"
        // gives red 1, green 128 / 255 and blue 0.
        if (end != key.c_str() + 6)
            continue;
        styles.push_back({{static_cast<float>(v >> 16 & 0xFF) / 255.f, static_cast<float>(v >> 8 & 0xFF) / 255.f,
                           static_cast<float>(v & 0xFF) / 255.f, 1.f},
                          style});
    }
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            const int i = y * width + x;
            const LevelRgba c = snapshot[static_cast<size_t>(i)];
            const LevelRgba d{c.r - INVALID.r, c.g - INVALID.g, c.b - INVALID.b, c.a - INVALID.a};
            if (c.a <= 0.9f || d.SqrMagnitude() < NEAR_ZERO)
                continue;
            Planted p;
            p.cell = {width - 1 - x, height - 1 - y};
            p.color = c;
            auto style = std::find_if(styles.begin(), styles.end(), [&](const auto& s) { return s.first == c; });
            // Falls back to the style of the colour's index, passing -1 so that the currently
            // chosen diamond has no say.
            p.style = style != styles.end() ? style->second : StyleOf(-1, IndexOf(distinctColors, c));
            if (!complete) {
                // Found through the pixel's step, not its painted colour; colour index 0 gives -1
                // and gets no record.
                const int record = colorIndex[static_cast<size_t>(i)] - 1;
                if (record >= 0 && record < static_cast<int>(diamondHistory.size())) {
                    diamondHistory[static_cast<size_t>(record)].color = c;
                    p.record = record;
                }
            }
            planted.push_back(p);
        }
    return planted;
}

void LevelBoardModel::Erase(int step) {
    // Chooses pixels by their step, whatever colour they were painted.
    for (size_t i = 0; i < painted.size(); ++i)
        if (colorIndex[i] == step)
            painted[i] = INVALID;
}

bool ClickThrottle::TryClick(bool force) {
    const int64_t now = clock_ ? clock_() : 0;
    // After a click at 1000, one at 1180 is refused and one at 1181 passes. A forced click always
    // passes and restarts the interval.
    if (!force && now - lastPlayTime <= LevelBoardModel::CLICK_INTERVAL_MS)
        return false;
    lastPlayTime = now;
    return true;
}

}  // namespace glintwork
