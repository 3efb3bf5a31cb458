#pragma once
// The plain rules of opening a picture, building its board and saving it: no engine objects, so
// tests run them without a window.
//
//   auto palette = BoardRules::BuildPalette(w, h, texels);   // rectified, column by column
//   auto peeled = BoardRules::ParsePeelList("3,17,42");      // throws BoardError on "3,x"
//   auto bytes = BoardRules::EncodeSteps(steps, w * h);       // little-endian u16
#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace glintwork {

// A picture (or its saved record) that cannot be played; the message is short and loggable.
class BoardError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace BoardRules {

// The layer keeps cell indexes in 16 bits.
inline constexpr long long MAX_CELLS = 65536;
// Palette numbers live in one 8-bit channel, and the error image stores number + 1 in the same
// byte, so 255 colours is the most a picture may have.
inline constexpr int MAX_COLORS = 255;

// Alpha below 0.1 reads as opaque white; every other texel keeps its colour.
glint::Color32 Rectify(glint::Color32 c);

struct Palette {
    std::vector<glint::Color32> colors;  // palette order
    std::vector<int> counts;             // cells per colour, same order
    std::vector<uint8_t> index;          // palette number of cell x + y * w
};
// texels: rectified or not, rows bottom-up (entry x + y * w). The palette is the order of first
// appearance visiting x from 0 to w-1 and, within a column, y from 0 to h-1. Throws BoardError
// past MAX_CELLS or MAX_COLORS.
Palette BuildPalette(int w, int h, std::span<const glint::Color32> texels);
// Before anything is built: the size alone.
void CheckSize(int w, int h);

// The first area not in peeled, columns ascending and bands ascending within a column; area
// index = band + column * w. (0, 0) when every area is peeled.
glint::Vector2Int FirstUnpeeledArea(int columns, int bands, int w, const std::set<int>& peeled);

// "3,17,42" -> {3, 17, 42}; "" -> none. A piece that is not a whole number throws BoardError.
std::vector<int> ParsePeelList(std::string_view text);
std::string JoinPeelList(const std::set<int>& areas);

// Cell indexes as little-endian u16, at most maxCount values (the newest kept).
std::vector<uint8_t> EncodeSteps(const std::vector<uint16_t>& steps, int maxCount);
// An odd last byte is ignored.
std::vector<uint16_t> DecodeSteps(std::span<const uint8_t> bytes);
// Each occupied cell once, at its latest placement; cells no longer occupied (taken off by the
// tweezers) are left out.
std::vector<uint16_t> CompactSteps(const std::vector<uint16_t>& steps, const std::function<bool(int)>& occupied);

// The progress step reached at opening: tenths cut down, at least 0.01; 0 (never started) stays.
float OpeningPreProgress(float progress);
// The progress at the last part reward, a multiple of 1 / parts.
float LastRewardProcess(float progress, int parts);

// Free fill-tool uses for the picture being opened.
int ExtraFillCount(bool hasUsedFillTool, bool isAlbumPicture, int pictureRandom, bool tutorialMode,
                   bool drawPuzzleStyle);

// Cells gained since the opening, rounded to the nearest integer, halves to even.
int DiamondChangeCount(float progress, float startProgress, int cells);

// Whether the rating prompt is armed after a save.
struct RatingFacts {
    bool alreadyArmed = false;  // this run of the app
    bool open = false;
    bool done = false;
    bool isFirstRate = true;  // the rating dialog was never shown
    int photoCompleteCount = 0;
    int pixelCompleteCount = 0;
    int adjustCompleteCount = 0;
    int hasClickRate = 0;  // preference "hasClickRate"
};
bool ShouldArmRating(const RatingFacts& f);

// The fill replay (completion animation and share video) on this device.
bool FillReplayEnabled(bool readableGpuFormat, std::string_view preVersion, bool lowEndDevice,
                       std::string_view deviceModel);

}  // namespace BoardRules
}  // namespace glintwork
