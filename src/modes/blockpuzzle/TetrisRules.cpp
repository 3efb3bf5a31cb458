/*
 * Runs the block puzzle's logic without drawing: it deals pieces, tests and records drops, clears
 * full lines and scores them. LoadShapes and LoadStartBoards fill the pools, then StartRun resets
 * the difficulty and InitState lays out the board. From there AddPieces deals a tray, AddPiece
 * writes a drop and CheckStrip clears lines. The board lives twice, as flags in states and as
 * colour bytes in stepBytes, and the two must change together. CheckStrip also leaves hasClearLine
 * for the next AddPieces, which ends the combo when it is unset.
 */
#include "modes/blockpuzzle/TetrisRules.h"

#include "data/Pic.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace glintwork {

namespace {

// The order here is the colour index used on boards and in the saved bytes, so a new order would
// recolour old saves. ColorIndex matches against this palette, not the second one.
constexpr const char* HEX_COLORS = "FF0000,FFAA00,FFFF00,00FF00,00FFFF,0000FF,FF00FF";
constexpr const char* HEX_COLORS2 = "FF3439,FF6821,FBDB5F,54E754,48E7C6,5F9FFF,FF5BEA";
// The position in this list is the tutorial step, so step 0 deals the shape whose name starts with
// 06.
constexpr const char* TUTORIAL_IDS = "06,02,10";

struct WeightGroupDef {
    const char* ids;
    float weight;
};
constexpr std::array<WeightGroupDef, 5> WEIGHT_GROUPS{{
    {"18/19/26/27/01/05/03/07", 0.35f},
    {"02/06/11/12/20/21/22/23/28/29/30/31", 0.30f},
    {"04/08/10/14/15/16/17", 0.20f},
    {"13/24/25/32/33/34/35/36/37", 0.10f},
    {"38/40/09/39/41", 0.05f},
}};
// The minimum lines a tutorial step's drop must complete.
constexpr std::array<int, TetrisRules::TUTORIAL_COUNT> TUTORIAL_MIN_LINES{3, 3, 4};

std::vector<std::string> Split(std::string_view text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t end = text.find(sep, start);
        out.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return out;
        start = end + 1;
    }
}

std::array<glint::Color, TetrisRules::COLOR_COUNT> ParseColors(const char* hex) {
    std::array<glint::Color, TetrisRules::COLOR_COUNT> colors{};
    auto parts = Split(hex, ',');
    for (size_t i = 0; i < colors.size() && i < parts.size(); ++i) {
        // FFAA00 splits into red FF, green AA and blue 00; the uint8_t casts drop the higher bits.
        unsigned long v = std::strtoul(parts[i].c_str(), nullptr, 16);
        colors[i] = glint::Color32(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255).ToColor();
    }
    return colors;
}

int IndexOf(const std::vector<int>& list, int value) {
    auto it = std::find(list.begin(), list.end(), value);
    return it == list.end() ? -1 : int(it - list.begin());
}

}  // namespace

// ---------------------------------------------------------------- random source

SeededTetrisRandom::SeededTetrisRandom(uint32_t seed) : state_(seed) {}

std::unique_ptr<TetrisRandom> SeededTetrisRandom::TimeSeeded() {
    auto now = std::chrono::system_clock::now().time_since_epoch().count();
    return std::make_unique<SeededTetrisRandom>(uint32_t(now ^ (now >> 32)));
}

namespace {
// splitmix64: small, fast and good enough for dealing.
uint64_t NextBits(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

int SeededTetrisRandom::Next(int maxExclusive) {
    // A range of one or none gives 0 and leaves the state untouched, which also keeps the modulo
    // below from dividing by zero.
    if (maxExclusive <= 1)
        return 0;
    return int(NextBits(state_) % uint64_t(maxExclusive));
}

double SeededTetrisRandom::NextDouble() {
    // The top 53 bits fit a double exactly; scaling by 2 to the power of -53 gives 0 up to but not
    // including 1.
    return double(NextBits(state_) >> 11) * (1.0 / 9007199254740992.0);
}

// ---------------------------------------------------------------- records

std::string TetrisRules::Solution::ToString() const {
    return fmt::format("{} rows:{} columns:{} toBeFillCount:{}", isHorizontal ? "horizontal" : "vertical",
                       fmt::join(emptyRows, ","), fmt::join(emptyColumns, ","), toBeFillCount);
}

// The tutorial slots get an empty grid and an empty board so that they can be read before anything
// is loaded; availablePlacePositions lists every cell as a possible anchor for TryPlace.
TetrisRules::TetrisRules(std::unique_ptr<TetrisRandom> random) : random_(std::move(random)) {
    for (int x = 0; x < BOARD_SIZE; ++x)
        for (int y = 0; y < BOARD_SIZE; ++y)
            availablePlacePositions.push_back({x, y});
    auto empty = std::make_shared<const ShapeGrid>();
    tutorialShapes.fill(empty);
    ColorBoard none;
    none.fill(-1);
    tutorialStates.fill(none);
}

// ---------------------------------------------------------------- colours

const std::array<glint::Color, TetrisRules::COLOR_COUNT>& TetrisRules::AllColors() {
    static const auto colors = ParseColors(HEX_COLORS);
    return colors;
}

const std::array<glint::Color, TetrisRules::COLOR_COUNT>& TetrisRules::AllColors2() {
    static const auto colors = ParseColors(HEX_COLORS2);
    return colors;
}

int TetrisRules::ColorIndex(const glint::Color& color) {
    const auto& colors = AllColors();
    for (int i = 0; i < COLOR_COUNT; ++i)
        if (colors[i] == color)
            return i;
    return -1;
}

int TetrisRules::ColorIndex(const glint::Color32& color) {
    if (color.a != 255)
        return -1;
    const auto& colors = AllColors();
    for (int i = 0; i < COLOR_COUNT; ++i)
        if (glint::Color32::From(colors[i]) == color)
            return i;
    return -1;
}

// ---------------------------------------------------------------- shapes and boards

TetrisRules::ShapeGrid TetrisRules::ShapeFromPixels(const std::vector<glint::Color32>& pixels) {
    ShapeGrid shape{};
    for (int r = 0; r < SHAPE_SIZE; ++r)
        for (int c = 0; c < SHAPE_SIZE; ++c) {
            size_t k = size_t(r * SHAPE_SIZE + c);
            // Pixel rows are flipped: pixel row 0 becomes the last shape row. A pixel counts as a
            // block when its red is above 0, and pixels past the end read as empty.
            shape[SHAPE_SIZE - 1 - r][c] = k < pixels.size() && pixels[k].r > 0;
        }
    return shape;
}

// Keeps the pixel order; the flip to board rows is made later in InitState. Unknown colours become
// -1, an empty cell.
TetrisRules::ColorBoard TetrisRules::BoardFromPixels(const std::vector<glint::Color32>& pixels) {
    ColorBoard board;
    for (size_t k = 0; k < board.size(); ++k)
        board[k] = k < pixels.size() ? ColorIndex(pixels[k]) : -1;
    return board;
}

int TetrisRules::BlockCount(const ShapeGrid& shape) {
    int n = 0;
    for (const auto& row : shape)
        for (bool b : row)
            n += b ? 1 : 0;
    return n;
}

int TetrisRules::WeightGroup(const std::string& id) {
    for (size_t g = 0; g < WEIGHT_GROUPS.size(); ++g) {
        auto ids = Split(WEIGHT_GROUPS[g].ids, '/');
        if (std::find(ids.begin(), ids.end(), id) != ids.end())
            return int(g);
    }
    // An id in no group counts as group 0, the most heavily weighted.
    return 0;
}

// A shape's equal share of its group's weight, turned into copies in the dealing list. The last
// group has five ids: 0.05 * 504 / 5 = 5.04, so 5 copies each.
int TetrisRules::PercentCopies(const std::string& id) {
    const auto& group = WEIGHT_GROUPS[size_t(WeightGroup(id))];
    // Single precision as dealt: 0.35 * 504 / 8 = 22.05 -> 22.
    float copies = group.weight * 504.f / float(Split(group.ids, '/').size());
    return int(std::floor(copies));
}

int TetrisRules::CountCopies(int blocks) {
    if (blocks == 1)
        return 1;
    if (blocks <= 4)
        return 2;
    if (blocks <= 6)
        return 3;
    return 1;
}

// Rebuilds the pools from sprites whose names start with a two-character id. The lists hold shared
// pointers to one grid per sprite, so a more likely shape is just a pointer repeated more often.
void TetrisRules::LoadShapes(const std::vector<std::pair<std::string, ShapeGrid>>& sprites) {
    allShapes.clear();
    groupByPercentShapes.clear();
    groupByCountShapes.clear();
    hardShapes.clear();
    veryHardShapes.clear();
    deadShapes.clear();
    auto empty = std::make_shared<const ShapeGrid>();
    tutorialShapes.fill(empty);
    const auto tutorialIds = Split(TUTORIAL_IDS, ',');
    for (const auto& [name, grid] : sprites) {
        auto shape = std::make_shared<const ShapeGrid>(grid);
        std::string id = name.substr(0, 2);
        auto t = std::find(tutorialIds.begin(), tutorialIds.end(), id);
        if (t != tutorialIds.end())
            tutorialShapes[size_t(t - tutorialIds.begin())] = shape;
        groupByPercentShapes.insert(groupByPercentShapes.end(), size_t(PercentCopies(id)), shape);
        allShapes.push_back(shape);
    }
    for (const auto& shape : allShapes) {
        int n = BlockCount(*shape);
        if (n > 3)
            hardShapes.push_back(shape);
        if (n > 4)
            veryHardShapes.push_back(shape);
        if (n > 5)
            deadShapes.push_back(shape);
        groupByCountShapes.insert(groupByCountShapes.end(), size_t(CountCopies(n)), shape);
    }
}

void TetrisRules::LoadStartBoards(const std::vector<std::pair<std::string, ColorBoard>>& sprites) {
    initStates.clear();
    ColorBoard none;
    none.fill(-1);
    tutorialStates.fill(none);
    for (const auto& [name, board] : sprites) {
        if (!name.empty() && name[0] == 't') {
            // The digit after the t is the step counted from 1, so t2 fills slot 1; a missing
            // digit gives 0 and ends in the warning.
            int n = name.size() > 1 ? name[1] - '0' : 0;
            if (n >= 1 && n <= TUTORIAL_COUNT)
                tutorialStates[size_t(n - 1)] = board;
            else
                glint::Log::WarningF("block puzzle: tutorial board {} has no step", name);
            continue;
        }
        initStates.push_back(board);
    }
    random_->Shuffle(initStates);
}

// ---------------------------------------------------------------- a run

void TetrisRules::StartRun() {
    turns = 0;
    combos = 0;
    levels.assign(BAG_SIZE, Level::Normal);
    // Below 11 cleared levels p is 1.0, and as NextDouble stays under 1 the window is certain. {4,
    // 12} asks for fitting pieces while turns is 4 to 12; {0, 0} does so for the first deal alone,
    // when turns is 0.
    double p = clearLevels < 11 ? 1.0 : clearLevels < 31 ? 0.8 : 0.5;
    if (random_->NextDouble() < p)
        preferClearShapeTurns = {4, 12};
    else
        preferClearShapeTurns = {0, 0};
    designToHard = false;
    clearPossibilityAfterClearHard = clearLevels < 11 ? 0.1f : clearLevels < 31 ? 0.2f : 0.3f;
}

// Fills states and stepBytes from a tutorial board, the next start board or the saved bytes, and
// returns the blocks set plus a fill list for the cells left empty. A tutorial step ignores the
// save. The run's counters are left alone; StartRun sets those.
TetrisRules::BoardSetup TetrisRules::InitState(const std::optional<StepBytes>& saved, bool lowEndDevice) {
    for (auto& row : states)
        row.fill(false);
    stepBytes.fill(0);
    ColorBoard colors;
    colors.fill(-1);
    if (IsTutorial() || !saved) {
        if (IsTutorial()) {
            colors = tutorialStates[size_t(TutorialStep())];
        } else if (!initStates.empty()) {
            colors = initStates[size_t(lastInitStateIdx) % initStates.size()];
            ++lastInitStateIdx;
        }
    } else {
        for (size_t k = 0; k < colors.size(); ++k) {
            int a = (*saved)[k];
            // Bytes above 7 are never written; they read as empty cells.
            colors[k] = a >= 1 && a <= COLOR_COUNT ? a - 1 : -1;
        }
    }

    BoardSetup setup;
    // Collects the colours not on the board, so the fill differs from the real blocks. When all
    // are in use, all are allowed again, which keeps the list non-empty for the draw below.
    std::vector<int> absent;
    for (int i = 0; i < COLOR_COUNT; ++i)
        absent.push_back(i);
    for (int r = 0; r < BOARD_SIZE; ++r)
        for (int c = 0; c < BOARD_SIZE; ++c) {
            int color = colors[size_t(r * BOARD_SIZE + c)];
            if (color < 0)
                continue;
            AddBlock(BOARD_SIZE - 1 - r, c, color);
            setup.blocks.push_back({BOARD_SIZE - 1 - r, c, color});
            int at = IndexOf(absent, color);
            if (at >= 0)
                absent.erase(absent.begin() + at);
        }
    if (absent.empty())
        for (int i = 0; i < COLOR_COUNT; ++i)
            absent.push_back(i);

    const int k = lowEndDevice ? 2 : 3;
    for (int r = 0; r < BOARD_SIZE; ++r) {
        // One colour per row, given to its empty cells alone. The first value grows with r: 3, 6,
        // 9 and so on, or 2, 4, 6 on a low-end device.
        int color = absent[size_t(random_->Next(int(absent.size())))];
        for (int c = 0; c < BOARD_SIZE; ++c)
            if (colors[size_t(r * BOARD_SIZE + c)] < 0)
                setup.fill.push_back({k * (r + 1), BOARD_SIZE - 1 - r, c, color});
    }
    return setup;
}

void TetrisRules::AddBlock(int x, int y, int color) {
    states[size_t(x)][size_t(y)] = true;
    // The saved byte is the colour plus one, which leaves 0 for an empty cell, and rows are stored
    // flipped, the order InitState reads back.
    stepBytes[size_t((BOARD_SIZE - 1 - x) * BOARD_SIZE + y)] = uint8_t(color + 1);
}

// Does not test the fit, so CheckPlace must have passed before; a cell off the board would index
// outside the arrays.
std::vector<TetrisRules::Block> TetrisRules::AddPiece(int x, int y, const Shape& shape, int color) {
    std::vector<Block> blocks;
    for (const Point& p : Cells(x, y, *shape)) {
        AddBlock(p.x, p.y, color);
        blocks.push_back({p.x, p.y, color});
    }
    // Compared by pointer: pass the shape object taken from the tray, as an equal grid in another
    // object is not removed. Of two identical entries just the first goes.
    auto it = std::find(currentShapes.begin(), currentShapes.end(), shape);
    if (it != currentShapes.end())
        currentShapes.erase(it);
    return blocks;
}

// Empties the tray and puts two Hard entries in the bag, keeping its size. The chance of a fit
// window after a hard deal falls with progress here, 0.5, 0.3, 0.1, while StartRun raises it.
void TetrisRules::Revive() {
    currentShapes.clear();
    levels.assign(BAG_SIZE - 2, Level::Normal);
    levels.push_back(Level::Hard);
    levels.push_back(Level::Hard);
    clearPossibilityAfterClearHard = clearLevels < 11 ? 0.5f : clearLevels < 31 ? 0.3f : 0.1f;
}

// The game is over when no tray piece fits anywhere; an empty tray is not an end. A failed
// TryPlace writes nothing, so one copy serves the whole loop. Ending also drops the combo.
bool TetrisRules::CheckGameOver() {
    if (currentShapes.empty())
        return false;
    Board copy = states;
    for (const auto& piece : currentShapes)
        if (TryPlace(*piece, copy, Level::Normal, nullptr) != invalidPosition)
            return false;
    combos = 0;
    return true;
}

// ---------------------------------------------------------------- fit tests

bool TetrisRules::CheckPlace(int x, int y, const ShapeGrid& shape, const Board& board) {
    // The anchor is where shape[half][half] lands. Only filled cells are tested, so the shape's
    // empty margin may hang over the edge or over blocks.
    constexpr int half = SHAPE_SIZE / 2;
    for (int i = 0; i < SHAPE_SIZE; ++i)
        for (int j = 0; j < SHAPE_SIZE; ++j) {
            if (!shape[size_t(i)][size_t(j)])
                continue;
            int cx = x - half + i, cy = y - half + j;
            if (cx < 0 || cy < 0 || cx >= BOARD_SIZE || cy >= BOARD_SIZE || board[size_t(cx)][size_t(cy)])
                return false;
        }
    return true;
}

// In a tutorial a trial drop must also complete the step's minimum of lines, or it is refused
// though it fits. lines is written when temporalPlace is set and the piece fits, even if the
// tutorial refuses it; otherwise it stays as passed in.
bool TetrisRules::CheckPlace(int x, int y, const ShapeGrid& shape, const Board& board, bool temporalPlace,
                             Lines* lines) const {
    if (!CheckPlace(x, y, shape, board))
        return false;
    bool result = true;
    if (temporalPlace) {
        Board copy = board;
        Place(x, y, shape, copy, true);
        Lines full = FullLines(copy);
        if (IsTutorial())
            result = full.Count() >= TUTORIAL_MIN_LINES[size_t(TutorialStep())];
        if (lines)
            *lines = std::move(full);
    }
    return result;
}

void TetrisRules::Place(int x, int y, const ShapeGrid& shape, Board& board, bool value) {
    constexpr int half = SHAPE_SIZE / 2;
    for (int i = 0; i < SHAPE_SIZE; ++i)
        for (int j = 0; j < SHAPE_SIZE; ++j)
            if (shape[size_t(i)][size_t(j)])
                board[size_t(x - half + i)][size_t(y - half + j)] = value;
}

std::vector<TetrisRules::Point> TetrisRules::Cells(int x, int y, const ShapeGrid& shape) {
    constexpr int half = SHAPE_SIZE / 2;
    std::vector<Point> cells;
    for (int i = 0; i < SHAPE_SIZE; ++i)
        for (int j = 0; j < SHAPE_SIZE; ++j)
            if (shape[size_t(i)][size_t(j)])
                cells.push_back({x - half + i, y - half + j});
    return cells;
}

// Finds a random spot by shuffling the anchors in place and taking the first that fits; null
// anchors means the whole board. What remains on panel depends on level: Normal leaves the piece,
// Hard leaves it and clears the lines now full, Dead takes it off again and merely reports that a
// spot exists.
TetrisRules::Point TetrisRules::TryPlace(const ShapeGrid& shape, Board& panel, Level level,
                                         std::vector<Point>* anchors) {
    std::vector<Point>& list = anchors ? *anchors : availablePlacePositions;
    random_->Shuffle(list);
    for (const Point& anchor : list) {
        if (!CheckPlace(anchor.x, anchor.y, shape, panel))
            continue;
        Place(anchor.x, anchor.y, shape, panel, true);
        // A Hard drop that completes no line is undone; TryStrip cleared nothing in that case, so
        // removing the piece restores the panel.
        if (level == Level::Hard && !TryStrip(panel)) {
            Place(anchor.x, anchor.y, shape, panel, false);
            continue;
        }
        if (level == Level::Dead)
            Place(anchor.x, anchor.y, shape, panel, false);
        return anchor;
    }
    return invalidPosition;
}

TetrisRules::Lines TetrisRules::FullLines(const Board& board) {
    Lines lines;
    for (int x = 0; x < BOARD_SIZE; ++x) {
        bool full = true;
        for (int y = 0; y < BOARD_SIZE && full; ++y)
            full = board[size_t(x)][size_t(y)];
        if (full)
            lines.rows.push_back(x);
    }
    for (int y = 0; y < BOARD_SIZE; ++y) {
        bool full = true;
        for (int x = 0; x < BOARD_SIZE && full; ++x)
            full = board[size_t(x)][size_t(y)];
        if (full)
            lines.columns.push_back(y);
    }
    return lines;
}

bool TetrisRules::TryStrip(Board& board) {
    // Lines are found before any is cleared, so a crossing row and column both go.
    Lines lines = FullLines(board);
    for (int x : lines.rows)
        board[size_t(x)].fill(false);
    for (int y : lines.columns)
        for (auto& row : board)
            row[size_t(y)] = false;
    return lines.Count() > 0;
}

int TetrisRules::Occupied(const Board& board) {
    int n = 0;
    for (const auto& row : board)
        for (bool b : row)
            n += b ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------- dealing

TetrisRules::Deal TetrisRules::AddPieces(const std::vector<uint8_t>* savedTray, bool gameEnded) {
    Deal deal;
    // No line since the last deal ends the combo; CheckStrip sets the flag again during the coming
    // tray.
    if (!hasClearLine) {
        combos = 0;
        deal.comboReset = true;
    }
    hasClearLine = false;

    std::vector<Shape> list;
    lastResolved_ = true;
    // A tutorial deals its single shape, the first deal of a run may restore the saved tray, and
    // otherwise pieces are drawn. An empty saved tray is replaced by a new draw unless the game
    // had ended.
    if (IsTutorial())
        list.push_back(tutorialShapes[size_t(TutorialStep())]);
    else if (turns == 0 && savedTray)
        list = DecodePieces(*savedTray);
    else
        list = NextShapes();
    if (list.empty() && !gameEnded) {
        list = NextShapes();
        deal.drewNew = true;
    }

    size_t n = std::min<size_t>(3, list.size());
    currentShapes.clear();
    for (size_t i = 0; i < n; ++i) {
        deal.colors.push_back(random_->Next(COLOR_COUNT));
        currentShapes.push_back(list[i]);
    }
    deal.pieces = currentShapes;
    deal.resolved = lastResolved_;

    if (!IsTutorial())
        ++turns;
    // turns has already moved on, so this judges the coming deal. Outside the fit window, even
    // turns from 4 on swap a Normal entry for a Hard one, so the bag grows harder at constant
    // size; the count test keeps at least one Normal in it.
    bool outsideWindow = turns < preferClearShapeTurns[0] || turns > preferClearShapeTurns[1];
    if (outsideWindow && turns >= 4 && turns % 2 == 0 && std::count(levels.begin(), levels.end(), Level::Normal) >= 2) {
        levels.erase(std::find(levels.begin(), levels.end(), Level::Normal));
        levels.push_back(Level::Hard);
    }
    return deal;
}

std::vector<TetrisRules::Shape> TetrisRules::NextShapes() {
    // A hard deal may be followed by relief: with the current chance a window of nine deals opens,
    // turns to turns + 8, and opening it costs 0.05 of the chance, so 0.3 drops to 0.25.
    if (designToHard) {
        designToHard = false;
        if (random_->NextDouble() < clearPossibilityAfterClearHard) {
            preferClearShapeTurns = {turns, turns + 8};
            clearPossibilityAfterClearHard -= 0.05f;
        }
    }
    if (turns >= preferClearShapeTurns[0] && turns <= preferClearShapeTurns[1])
        return NextFitShapes();
    return NextShapesByLevel();
}

// Draws a level from the bag, then looks for three pieces that meet pieceLevels in turn on a
// scratch board where the earlier pieces stay laid. A Hard piece must complete a line there. The
// real board is not changed.
std::vector<TetrisRules::Shape> TetrisRules::NextShapesByLevel() {
    random_->Shuffle(groupByCountShapes);
    random_->Shuffle(groupByPercentShapes);
    const int filled = Occupied(states);

    Level level = levels.empty() ? Level::Normal : levels[size_t(random_->Next(int(levels.size())))];
    std::array<Level, 3> pieceLevels{Level::Normal, Level::Normal, Level::Normal};
    if (level == Level::Hard) {
        ReduceHard();
        pieceLevels[1] = Level::Hard;
        if (random_->NextDouble() < 0.5)
            designToHard = true;
    } else if (level == Level::Dead && filled >= BOARD_SIZE * BOARD_SIZE / 4) {
        designToHard = true;
        // Third in line, so that it must fit nowhere once the first two pieces lie on the scratch
        // board.
        pieceLevels[2] = Level::Dead;
    }
    // A Dead draw on a board under a quarter full deals three Normal pieces; the drawn level still
    // picks the fallback list below.

    lastResolved_ = true;
    std::vector<Shape> result;
    // Up to three attempts over the same list order; they can differ because TryPlace shuffles the
    // anchors again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        Board scratch = states;
        result.clear();
        // The cursors go on from piece to piece, so no list entry is used twice in an attempt,
        // though another copy of the shape may be.
        size_t percentCursor = 0, countCursor = 0;
        bool failed = false;
        for (size_t k = 0; k < pieceLevels.size() && !failed; ++k) {
            const Level pieceLevel = pieceLevels[k];
            const bool normal = pieceLevel == Level::Normal;
            const std::vector<Shape>& source = normal ? groupByPercentShapes : groupByCountShapes;
            size_t& cursor = normal ? percentCursor : countCursor;
            bool accepted = false;
            while (cursor < source.size() && !accepted) {
                const Shape& candidate = source[cursor++];
                int n = BlockCount(*candidate);
                // Membership of hardShapes / deadShapes / veryHardShapes is a block count.
                if (pieceLevel == Level::Hard && n <= 3)
                    continue;
                if (pieceLevel == Level::Dead && n <= 5)
                    continue;
                // In a Hard deal the last piece is large too, five blocks or more, though it is
                // placed as Normal.
                if (level == Level::Hard && k == 2 && n <= 4)
                    continue;
                Point at = TryPlace(*candidate, scratch, pieceLevel, nullptr);
                accepted = pieceLevel == Level::Dead ? at == invalidPosition : at != invalidPosition;
                if (accepted)
                    result.push_back(candidate);
            }
            failed = !accepted;
        }
        if (!failed) {
            if (isEditor)
                glint::Log::InfoF("NextShapes Level: {}", int(level));
            else
                random_->Shuffle(result);
            return result;
        }
    }

    glint::Log::InfoF("NextShapes not resolve");
    lastResolved_ = false;
    // Pieces found by the last attempt stay in front, and a full shuffled list follows to make up
    // the three. These are not tested for fit, which lastResolved_ reports.
    std::vector<Shape> rest = level == Level::Dead ? groupByCountShapes : groupByPercentShapes;
    random_->Shuffle(rest);
    result.insert(result.end(), rest.begin(), rest.end());
    return result;
}

// Plans how to empty the whole board: fill each line that holds blocks in one direction, and all
// of them clear. The direction with more empty lines wins, rows on a tie. toBeFillCount is the
// number of free cells in those lines: rows with 3 and 2 free cells give 5.
TetrisRules::Solution TetrisRules::CheckAllClearSolution() {
    Solution plan;
    std::array<int, BOARD_SIZE> rowBlocks{}, columnBlocks{};
    std::vector<int> nearRows, nearColumns;
    for (int i = 0; i < BOARD_SIZE; ++i) {
        bool rowGap = false, columnGap = false;
        for (int k = 0; k < BOARD_SIZE; ++k) {
            rowBlocks[size_t(i)] += states[size_t(i)][size_t(k)] ? 1 : 0;
            columnBlocks[size_t(i)] += states[size_t(k)][size_t(i)] ? 1 : 0;
            if (k > 0) {
                // A gap is two empty cells side by side. A line with blocks but no gap has single
                // holes at most and goes into the near list.
                rowGap |= !states[size_t(i)][size_t(k)] && !states[size_t(i)][size_t(k - 1)];
                columnGap |= !states[size_t(k)][size_t(i)] && !states[size_t(k - 1)][size_t(i)];
            }
        }
        if (rowBlocks[size_t(i)] == 0)
            plan.emptyRows.push_back(i);
        else if (!rowGap)
            nearRows.push_back(i);
        if (columnBlocks[size_t(i)] == 0)
            plan.emptyColumns.push_back(i);
        else if (!columnGap)
            nearColumns.push_back(i);
    }

    plan.isHorizontal = plan.emptyRows.size() >= plan.emptyColumns.size();
    const auto& blocks = plan.isHorizontal ? rowBlocks : columnBlocks;
    std::vector<int>& empty = plan.isHorizontal ? plan.emptyRows : plan.emptyColumns;
    std::vector<int> near = plan.isHorizontal ? nearRows : nearColumns;
    for (int n : blocks)
        if (n > 0)
            plan.toBeFillCount += BOARD_SIZE - n;

    bool skipCheckNearCount = false;
    // With three cells to fill and no near line, any line with blocks may be the starting point
    // and the test of both neighbours is dropped.
    if (plan.toBeFillCount == 3 && near.empty()) {
        for (int i = 0; i < BOARD_SIZE; ++i)
            if (blocks[size_t(i)] > 0)
                near.push_back(i);
        skipCheckNearCount = true;
    }
    random_->Shuffle(near);

    auto inEmpty = [&](int i) { return IndexOf(empty, i) >= 0; };
    auto onBoard = [](int i) { return i >= 0 && i < BOARD_SIZE; };
    for (int line : near) {
        std::array<int, 2> order = random_->NextDouble() > 0.5 ? std::array<int, 2>{line + 1, line - 1}
                                                               : std::array<int, 2>{line - 1, line + 1};
        // Both neighbours must be empty or off the board; then one of them is opened as well,
        // which adds BOARD_SIZE cells to fill. At most one line is opened, and the random order
        // decides which side is tried first.
        if (!skipCheckNearCount &&
            !std::all_of(order.begin(), order.end(), [&](int i) { return !onBoard(i) || inEmpty(i); }))
            continue;
        for (int neighbour : order) {
            if (!onBoard(neighbour) || !inEmpty(neighbour))
                continue;
            empty.erase(empty.begin() + IndexOf(empty, neighbour));
            plan.toBeFillCount += BOARD_SIZE;
            glint::Log::InfoF("Fit toBeFillCount:{} list3Count:{} addIdx:{} skipCheckNearCount:{}", plan.toBeFillCount,
                              near.size(), neighbour, skipCheckNearCount);
            return plan;
        }
    }
    return plan;
}

// Searches for pieces that cover exactly the open cells of the plan. Lines that are to stay empty
// are marked as filled first, so no piece reaches into them. A plan with nothing to fill, as on an
// empty board, gives no result.
std::optional<TetrisRules::FitPlan> TetrisRules::SolveFit(const Solution& plan) {
    Board blocked = states;
    const std::vector<int>& closed = plan.isHorizontal ? plan.emptyRows : plan.emptyColumns;
    for (int line : closed)
        for (int k = 0; k < BOARD_SIZE; ++k) {
            if (plan.isHorizontal)
                blocked[size_t(line)][size_t(k)] = true;
            else
                blocked[size_t(k)][size_t(line)] = true;
        }
    std::vector<Point> targets;
    for (int x = 0; x < BOARD_SIZE; ++x)
        for (int y = 0; y < BOARD_SIZE; ++y)
            if (!blocked[size_t(x)][size_t(y)])
                targets.push_back({x, y});
    glint::Log::InfoF("NextShapes fit {}, availablePositions:{}", plan.ToString(), targets.size());

    auto distanceTo = [](int v) {
        return
            [v](const Shape& a, const Shape& b) { return std::abs(v - BlockCount(*a)) < std::abs(v - BlockCount(*b)); };
    };
    // A dead end is not backtracked; the second try starts again from the blocked board with new
    // shuffles.
    for (int retry = 0; retry < 2; ++retry) {
        if (plan.toBeFillCount <= 0)
            continue;
        FitPlan fit;
        fit.board = blocked;
        fit.retry = retry;
        int filled = 0;
        bool failed = false;
        while (filled != plan.toBeFillCount && !failed) {
            const int remind = plan.toBeFillCount - filled;
            // The shuffle comes before the stable sort, so shapes equally close in size stay in
            // random order. With 5 cells left, shapes of 5 blocks come first, then those of 4 and
            // 6.
            random_->Shuffle(allShapes);
            if (remind < 6) {
                std::stable_sort(allShapes.begin(), allShapes.end(), distanceTo(remind));
            } else {
                const int v = random_->NextDouble() < 0.5 ? 4 : 5;
                std::stable_sort(allShapes.begin(), allShapes.end(), distanceTo(v));
                // Small pieces last: single blocks at the very end, some pairs just before them.
                std::vector<Shape> rest, smallB, smallA;
                for (size_t i = allShapes.size(); i-- > 0;) {
                    int n = BlockCount(*allShapes[i]);
                    if (n >= 3)
                        continue;
                    if (n != 2 || random_->NextDouble() > 0.5)
                        smallA.push_back(allShapes[i]);
                    else
                        smallB.push_back(allShapes[i]);
                }
                for (const auto& s : allShapes)
                    if (BlockCount(*s) >= 3)
                        rest.push_back(s);
                rest.insert(rest.end(), smallB.begin(), smallB.end());
                rest.insert(rest.end(), smallA.begin(), smallA.end());
                // Reordered, not reduced: later passes and NextFitShapes still need every shape.
                allShapes = std::move(rest);
            }
            bool taken = false;
            for (const auto& shape : allShapes) {
                const int n = BlockCount(*shape);
                // A shape without blocks would fill nothing, forever.
                if (n == 0)
                    continue;
                Point at = TryPlace(*shape, fit.board, Level::Normal, &targets);
                if (at == invalidPosition)
                    continue;
                if (filled + n > plan.toBeFillCount) {
                    // TryPlace has already written the piece, so a refused one must come off
                    // again.
                    Place(at.x, at.y, *shape, fit.board, false);
                    continue;
                }
                fit.pieces.push_back(shape);
                filled += n;
                taken = true;
                break;
            }
            failed = !taken;
        }
        if (!failed)
            return fit;
    }
    return std::nullopt;
}

// Deals toward emptying the board, falling back to NextShapesByLevel when no plan works. A plan
// may need more or fewer than three pieces: two are padded with a random shape that is not tested
// for fit, five are cut to three. With a chance of 0.8 the sort makes the largest the ones kept.
std::vector<TetrisRules::Shape> TetrisRules::NextFitShapes() {
    const Solution plan = CheckAllClearSolution();
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    };
    std::optional<FitPlan> fit = SolveFit(plan);
    if (!fit || allShapes.empty()) {
        glint::Log::InfoF("NextShapes fit NOT resolve, elapse:{}", elapsed());
        return NextShapesByLevel();
    }
    std::vector<Shape> result = std::move(fit->pieces);
    glint::Log::InfoF("NextShapes fit, count:{}, retry:{}, elapse:{}", result.size(), fit->retry, elapsed());
    while (result.size() < 3)
        result.push_back(allShapes[size_t(random_->Next(int(allShapes.size())))]);
    if (random_->NextDouble() < 0.8)
        std::stable_sort(result.begin(), result.end(),
                         [](const Shape& a, const Shape& b) { return BlockCount(*a) > BlockCount(*b); });
    result.resize(3);
    random_->Shuffle(result);
    return result;
}

void TetrisRules::ReduceHard() {
    // A lone Hard entry stays; otherwise one turns Normal and the bag keeps its size.
    if (std::count(levels.begin(), levels.end(), Level::Hard) < 2)
        return;
    levels.erase(std::find(levels.begin(), levels.end(), Level::Hard));
    levels.push_back(Level::Normal);
}

// ---------------------------------------------------------------- clearing

TetrisRules::Clear TetrisRules::CheckStrip() {
    Clear clear;
    clear.lines = FullLines(states);
    clear.combos = combos;
    if (clear.LineCount() == 0)
        return clear;
    for (int x : clear.lines.rows)
        for (int y = 0; y < BOARD_SIZE; ++y)
            clear.rowCells.push_back({x, y});
    for (int y : clear.lines.columns)
        for (int x = 0; x < BOARD_SIZE; ++x)
            clear.columnCells.push_back({x, y});

    hasClearLine = true;
    ++combos;
    // A crossing cell is in both lists: clearing it twice changes nothing, but it counts twice in
    // the score.
    for (const auto* cells : {&clear.rowCells, &clear.columnCells})
        for (const Point& p : *cells) {
            states[size_t(p.x)][size_t(p.y)] = false;
            stepBytes[size_t((BOARD_SIZE - 1 - p.x) * BOARD_SIZE + p.y)] = 0;
        }
    clear.allClear = Occupied(states) == 0;
    clear.addCount =
        Score(clear.LineCount(), int(clear.rowCells.size() + clear.columnCells.size()), clear.allClear, combos);
    clear.extra = clear.allClear ? ALL_CLEAR_BONUS : 0;
    // In a tutorial the bonus is folded into addCount instead of being given apart.
    if (IsTutorial()) {
        clear.addCount += clear.extra;
        clear.extra = 0;
    }
    // Outside the tutorial turns is past 0 once a tray was dealt, so {0, 0} closes the fit window.
    if (clear.allClear)
        preferClearShapeTurns = {0, 0};
    if (combos >= 4 && combos % 3 == 1) {
        ReduceHard();
        clear.reducedHard = true;
    }
    clear.combos = combos;
    return clear;
}

int TetrisRules::Score(int lineCount, int cellCount, bool allClear, int combosNow) const {
    if (lineCount <= 0)
        return 0;
    // An all-clear with combo 1 and 16 cells gives (5 + 1) * 16 = 96. Otherwise the factor goes by
    // line count, and five or more lines share index 4.
    float factor = allClear ? 5.f : bonusFactors[size_t(std::min(4, lineCount - 1))];
    float value = (factor + float(combosNow)) * float(cellCount);
    // Halves go to even, as the default rounding mode does.
    return int(std::nearbyint(double(value)));
}

// Combo 3 gives com2, 10 gives com9, 12 gives com1 and com2, and 100 or more gives com9 twice; up
// to 2 both names keep their defaults.
TetrisRules::ComboDigits TetrisRules::ComboDigitsFor(int combos) {
    ComboDigits digits;
    auto name = [](int d) { return fmt::format("com{}", d); };
    if (combos <= 2)
        return digits;
    if (combos <= 10) {
        digits.first = name(std::min(9, combos - 1));
    } else if (combos <= 99) {
        digits.first = name(combos / 10);
        digits.second = name(combos % 10);
    } else {
        digits.first = digits.second = name(9);
    }
    return digits;
}

float TetrisRules::AlmostEndFraction(int k) {
    return 0.3f + 0.2f * float(k + 1);
}

float TetrisRules::RowPopDelay(int y) {
    // Starts in the middle and runs outward: 0.25 for y 3 and 4, 0.55 for y 0.
    return 0.2f + std::abs(3.5f - float(y)) * 0.1f;
}

float TetrisRules::ColumnPopDelay(int x) {
    return 0.2f + float(x) * 0.05f;
}

float TetrisRules::StripRowY(int x) {
    return float((BOARD_SIZE - 1 - x) * 120 - 423);
}

float TetrisRules::StripColumnX(int y) {
    return float(y * 120 - 423);
}

std::pair<glint::Vector2, glint::Vector2> TetrisRules::LabelPositions(const Lines& lines) {
    // Rows set the heights and columns the x, and with several lines the last one decides; an axis
    // without a line stays 0.
    glint::Vector2 combo(0.f), cheer(0.f);
    for (int x : lines.rows) {
        int fromBottom = BOARD_SIZE - 1 - x;
        combo.y = float(fromBottom * 120 - 423);
        // The cheer sits one row further from the board's middle.
        int d = fromBottom > 3 ? 1 : -1;
        // A row 5 up from the bottom puts the combo at 177 and the cheer at 297; a row 2 up puts
        // them at -183 and -303.
        cheer.y = float((fromBottom + d) * 120 - 423);
    }
    for (int y : lines.columns) {
        // One column toward the middle, then kept within 3 to 5: column 7 gives 5 and x 177,
        // column 0 gives 3 and x -63.
        int e = y > 3 ? -1 : 1;
        combo.x = cheer.x = float(std::clamp(y + e, 3, 5) * 120 - 423);
    }
    return {combo, cheer};
}

// The last sprite is kept for an all-clear. With 5 sprites, two lines give 0, three give 1, five
// or more give 3 and an all-clear 4; -1 means none.
int TetrisRules::CheerSpriteIndex(int lines, bool allClear, int count) {
    if (count <= 0 || (!allClear && lines < 2))
        return -1;
    if (allClear)
        return count - 1;
    return std::max(0, std::min(count - 2, lines - 2));
}

int TetrisRules::ComboSoundIndex(int combos, int count) {
    return count <= 0 ? -1 : std::clamp(combos - 1, 0, count - 1);
}

int TetrisRules::CheerSoundIndex(int lines, bool allClear, int count) {
    if (count <= 0 || allClear || lines < 2)
        return -1;
    return std::max(0, std::min(lines - 2, count - 2));
}

// Covers the whole board in the row pattern of InitState's fill list, with one random colour per
// row. The board itself is not touched.
std::vector<TetrisRules::FillAnimationData> TetrisRules::AllClearFillData(bool lowEndDevice) {
    const int step = lowEndDevice ? 2 : 3;
    std::vector<FillAnimationData> data;
    for (int a = 0; a < BOARD_SIZE; ++a) {
        int color = random_->Next(COLOR_COUNT);
        for (int y = 0; y < BOARD_SIZE; ++y)
            data.push_back({(a + 1) * step, BOARD_SIZE - 1 - a, y, color});
    }
    return data;
}

// ---------------------------------------------------------------- saved bytes

std::vector<uint8_t> TetrisRules::EncodePieces() const {
    // Grids alone are saved, not colours; AddPieces draws new colours when the tray is restored.
    std::vector<Pic::TetrisShape> shapes;
    for (const auto& s : currentShapes) {
        Pic::TetrisShape grid(SHAPE_SIZE, SHAPE_SIZE, false);
        for (int i = 0; i < SHAPE_SIZE; ++i)
            for (int j = 0; j < SHAPE_SIZE; ++j)
                grid(i, j) = (*s)[size_t(i)][size_t(j)];
        shapes.push_back(std::move(grid));
    }
    return Pic::EncodeTetrisPieces(shapes);
}

std::vector<TetrisRules::Shape> TetrisRules::DecodePieces(const std::vector<uint8_t>& bytes) {
    std::vector<Shape> out;
    for (const auto& grid : Pic::DecodeTetrisPieces(bytes)) {
        ShapeGrid shape{};
        for (int i = 0; i < SHAPE_SIZE; ++i)
            for (int j = 0; j < SHAPE_SIZE; ++j)
                shape[size_t(i)][size_t(j)] = grid(i, j);
        // A new object, separate from the loaded pools, so AddPiece can match it only through the
        // pointer kept in the tray.
        out.push_back(std::make_shared<const ShapeGrid>(shape));
    }
    return out;
}

}  // namespace glintwork
