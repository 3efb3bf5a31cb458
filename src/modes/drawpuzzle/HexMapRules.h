#pragma once
// The hex chapter map's rules, free of engine types: which level each of a chapter's 110 hex
// positions has, which picture of the chapter it shows, when a chapter is locked or cleared,
// what a cell looks like and where the popup of a tapped cell goes.
//
// A chapter is 10 lines of 11 positions (position = 11 * line + column). Five positions of the
// last line are placeholders; the other 105 take the chapter's pictures, ordered by level, each
// level's cells in position order.
//
//   for (int p = 0; p < HexMapRules::POSITIONS; ++p)
//       if (!HexMapRules::IsDummy(p)) Bind(p, pics[HexMapRules::PictureIndices()[p]]);

#include "modes/drawpuzzle/HexSprites.h"

#include <array>
#include <functional>
#include <string>

namespace glintwork::HexMapRules {

using State = HexSprites::State;

inline constexpr int COLUMNS = 11;
inline constexpr int LINES = 10;
inline constexpr int POSITIONS = COLUMNS * LINES;
inline constexpr int REAL_CELLS = 105;
// The child of the layout the popup's quadrant is measured from (placeholders counted).
inline constexpr int MIDDLE_CHILD = 49;
// Where each level's pictures start in the chapter's sequence (levels 1..5).
inline constexpr std::array<int, 5> LEVEL_OFFSETS = {0, 14, 40, 72, 95};
// Two chapters in the list.
inline constexpr int CHAPTERS = 2;

// The level of every position (LV1..LV5); placeholders carry their line's LV5.
const std::array<State, POSITIONS>& Levels();
bool IsDummy(int position);
// The index into the chapter's ordered pictures of every position; -1 for a placeholder.
const std::array<int, POSITIONS>& PictureIndices();
// Real cells of a level 1..5.
int RealCellsOfLevel(int level);
// Positions of a level 1..5, placeholders included (what the chapter's log line counts).
int PositionsOfLevel(int level);
// " LV1 = 14, LV2 = 26, ..." as the first chapter logs it.
std::string LevelCountLog();

// A chapter is locked while the one before it is not cleared; chapter 0 never is.
inline bool IsLocked(int maxClearChapter, int chapter) {
    return maxClearChapter - chapter < -1;
}
inline bool IsChapterClear(int maxClearChapter, int chapter) {
    return maxClearChapter >= chapter;
}
// The highest cleared chapter once chapter `chapter` has been read: only the first chapter is
// checked, and it counts as cleared when all its pictures are complete (none at all included).
int ClearedAfterPopulate(int maxClearChapter, int chapter, int pictures, int completePictures);
// The toast key of a tap on a cell that cannot be played.
const char* LockedToastKey(int maxClearChapter);

// What a bound cell shows.
struct CellFacts {
    bool hasPicture = false;
    bool complete = false;
    // Opened before (Pic.CreatedAt differs from Pic.UpdatedAt).
    bool opened = false;
};
// A locked chapter's cells and cells without a picture show the lock; a started picture its
// level's started look; others (finished ones too, which add their thumbnail) the level's look.
State CellLook(State level, bool chapterLocked, const CellFacts& facts);

// ---- the popup
struct Point {
    float x = 0.f, y = 0.f;
};
inline constexpr std::array<Point, 4> POPUP_POSITIONS = {
    {{-184.f, -233.f}, {-184.f, 203.f}, {176.f, 203.f}, {176.f, -233.f}}};
inline constexpr std::array<float, 4> POPUP_DELTAS = {200.f, 200.f, -200.f, -200.f};
inline constexpr float POPUP_SECONDS = 0.12f;

// The quadrant of a cell against the layout's middle child: the popup goes to the side away
// from the cell. Right of the middle: 1 when lower, else 0; otherwise 2 when lower, else 3.
int PopupQuadrant(Point cell, Point middle);
// Where the popup of quadrant q comes to rest, and the x it slides in from.
Point PopupRest(int q);
float PopupStartX(int q);

// The action button's phrase key.
const char* ButtonKey(bool complete, bool opened);
// The popup's four lines for a picture of w x h of level 1..5; tr translates a phrase key.
std::string PopupText(int width, int height, int level, const std::function<std::string(const std::string&)>& tr);

}  // namespace glintwork::HexMapRules
