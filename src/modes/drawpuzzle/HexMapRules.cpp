/*
 * Computes the chapter map's fixed tables and its small decisions from plain values. Levels gives
 * each position a level, and PictureIndices numbers the real cells level by level from it; both
 * are built on first use and then shared. The other functions keep no state, so the caller holds
 * the highest cleared chapter and passes it in.
 */
#include "modes/drawpuzzle/HexMapRules.h"

#include <fmt/format.h>

namespace glintwork::HexMapRules {

namespace {

std::array<State, POSITIONS> BuildLevels() {
    std::array<State, POSITIONS> out{};
    for (int p = 0; p < POSITIONS; ++p) {
        const int line = p / COLUMNS;
        State s = State::LV5;
        if (line == 0)
            s = State::LV1;
        else if (line <= 2)
            s = State::LV2;
        else if (line <= 6)
            s = State::LV3;
        else if (line <= 8)
            s = State::LV4;
        out[size_t(p)] = s;
    }
    // The fixed exceptions that break up the bands.
    for (int p : {12, 16, 20})
        out[size_t(p)] = State::LV1;
    for (int p : {34, 35, 36, 38, 39, 40, 43})
        out[size_t(p)] = State::LV2;
    for (int p : {67, 71, 74, 75, 76})
        out[size_t(p)] = State::LV4;
    for (int p : {89, 93, 97, 98})
        out[size_t(p)] = State::LV5;
    return out;
}

// Each level has its own running counter, starting at its offset. Positions 0 to 10 take pictures
// 0 to 10, position 11 is LV2 and takes 14, and position 12 is LV1 and takes 11.
std::array<int, POSITIONS> BuildIndices() {
    std::array<int, POSITIONS> out{};
    std::array<int, 5> next = LEVEL_OFFSETS;
    for (int p = 0; p < POSITIONS; ++p) {
        if (IsDummy(p)) {
            out[size_t(p)] = -1;
            continue;
        }
        const int level = HexSprites::StateToLevel(Levels()[size_t(p)]);
        out[size_t(p)] = next[size_t(level - 1)]++;
    }
    return out;
}

}  // namespace

const std::array<State, POSITIONS>& Levels() {
    static const std::array<State, POSITIONS> levels = BuildLevels();
    return levels;
}

bool IsDummy(int position) {
    // Every second position of the last line from its second: the hanging columns' last cells.
    const int first = (LINES - 1) * COLUMNS;
    // The last line starts at 99, so the placeholders are 100, 102, 104, 106 and 108.
    return position >= first && position < POSITIONS && (position - first) % 2 == 1;
}

const std::array<int, POSITIONS>& PictureIndices() {
    static const std::array<int, POSITIONS> indices = BuildIndices();
    return indices;
}

int RealCellsOfLevel(int level) {
    int n = 0;
    for (int p = 0; p < POSITIONS; ++p)
        if (!IsDummy(p) && HexSprites::StateToLevel(Levels()[size_t(p)]) == level)
            ++n;
    return n;
}

int PositionsOfLevel(int level) {
    int n = 0;
    for (int p = 0; p < POSITIONS; ++p)
        if (HexSprites::StateToLevel(Levels()[size_t(p)]) == level)
            ++n;
    return n;
}

std::string LevelCountLog() {
    std::string out;
    for (int level = 1; level <= 5; ++level) {
        if (level > 1)
            out += ",";
        out += fmt::format(" {} = {}", HexSprites::Name(static_cast<State>(level)), PositionsOfLevel(level));
    }
    return out;
}

// The result never falls below the value passed in. From -1, chapter 0 with 105 of 105 complete
// gives 0; chapter 1 changes nothing.
int ClearedAfterPopulate(int maxClearChapter, int chapter, int pictures, int completePictures) {
    if (chapter <= 0 && maxClearChapter < chapter && pictures == completePictures)
        return chapter;
    return maxClearChapter;
}

const char* LockedToastKey(int maxClearChapter) {
    return IsChapterClear(maxClearChapter, 0) ? "coming_soon" : "complete_last_chapter";
}

State CellLook(State level, bool chapterLocked, const CellFacts& facts) {
    if (chapterLocked || !facts.hasPicture)
        return State::LOCK;
    // A finished picture has usually been opened too, so completeness is tested to keep it out of
    // the started look.
    if (facts.opened && !facts.complete)
        return HexSprites::ToProgress(level);
    return level;
}

// A cell level with the middle in x counts as left, and one level in y as upper; the middle cell
// itself gives 3.
int PopupQuadrant(Point cell, Point middle) {
    const bool lower = cell.y < middle.y;
    if (cell.x > middle.x)
        return lower ? 1 : 0;
    return lower ? 2 : 3;
}

Point PopupRest(int q) {
    return POPUP_POSITIONS[size_t(q & 3)];
}

// The popup slides inward from its own side: quadrant 0 from -384 to -184, quadrant 2 from 376 to
// 176.
float PopupStartX(int q) {
    return POPUP_POSITIONS[size_t(q & 3)].x - POPUP_DELTAS[size_t(q & 3)];
}

// Completeness is tested first, so a finished picture offers sharing even though it was opened.
const char* ButtonKey(bool complete, bool opened) {
    if (complete)
        return "share_";
    return opened ? "continue" : "start";
}

// The reward is a literal question mark and the price is the phrase for none, whatever the
// picture; only size and difficulty vary.
std::string PopupText(int width, int height, int level, const std::function<std::string(const std::string&)>& tr) {
    return fmt::format("{} {}x{}\n{} {}\n{} ?\n{} {}", tr("label_size"), width, height, tr("label_diff"),
                       tr(fmt::format("difficulty{}", level)), tr("label_reward"), tr("label_consume"), tr("none"));
}

}  // namespace glintwork::HexMapRules
