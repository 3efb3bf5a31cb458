#pragma once
// The diamond mode's reward and tool rules, kept free of engine types so they can be checked
// on their own: reward parts and their coins, the progress and its attribution steps, wrong
// placements per area, the fill tool's decision, the tool badges and the two hint curves.
//
//   int parts = RewardRules::RewardCount(width, drawPuzzle);
//   float last = RewardRules::MilestoneBelow(savedProgress, parts);   // when a picture opens
//   int coins = RewardRules::CoinsDue(progress, last, parts, coinsOfPart, paidParts);

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace glintwork {

namespace RewardRules {

// Reward parts of a picture width cells wide; the draw-puzzle variant cuts differently.
int RewardCount(int width, bool drawPuzzle);
int RewardCountNew(int width);
// Classic coins of part idx.
int PartRewardCount(int width, int idx);
// Draw-puzzle coins of part idx for a picture priced price coins; the last part takes the
// remainder so the parts add up to the variant's share of the price. Never below 0.
int PartRewardCountNew(int width, int idx, int price);
// x rounded to the nearest integer, halves to even, for x = tenths / 10 given exactly.
int RoundTenthsHalfEven(int64_t tenths);

// Milestones (completed parts) reached at progress.
int MilestonesReached(float progress, int parts);
// The last part boundary at or below progress: where payments start when a picture opens.
float MilestoneBelow(float progress, int parts);

// Coins due on reaching progress: every part boundary crossed since lastProcess, each once,
// however many one step crosses. lastProcess keeps the highest progress reached, so a dip and
// a climb back pay nothing twice. Parts below paidParts (already paid in earlier openings) are
// skipped. coinsOfPart gives one part's coins; values of 0 or below are not collected.
int CoinsDue(float progress, float& lastProcess, int parts, const std::function<int(int)>& coinsOfPart,
             int paidParts = 0);

// Progress: correctly placed cells less the wrong diamonds, over all cells, never below 0.
float Progress(int filled, int wrongs, int cells);

// The attribution event of a picture's first progress.
inline constexpr const char* FIRST_PROGRESS_TOKEN = "pcfrst";

// The reported progress step: 0 takes the progress; above 0 it follows in steps of 0.1, or
// reaches 1.
float NextPreProgress(float preProgress, float progress);

// An area of the picture: its (column, band) and its pixel rectangle (clamped by the caller's
// picture size when counted).
struct AreaRect {
    int column = 0, band = 0;
    float x = 0, y = 0, width = 0, height = 0;
};
// Wrong diamonds per area from an error grid of w × h bytes in diamond coordinates (row y at
// y × w; diamond (x, y) = pixel (w-1-x, h-1-y)); a byte above 0 is a wrong diamond. Areas
// without any are left out; the order is the order of areas.
std::vector<std::pair<std::pair<int, int>, int>> WrongCountsFromGrid(const std::vector<uint8_t>& errorGrid, int w,
                                                                     int h, const std::vector<AreaRect>& areas);

// The fill tool's answer to a tap.
enum class FillDecision { Refuse, OpenShop, UseFree, UseCharge };
struct FillState {
    bool pictureDone = false;
    bool busy = false;
    int selectIndex = 0;
    int openColours = 0;  // size of allColors
    int areaColours = 0;  // open colours of the current area
    int charges = 0;
    int freeUses = 0;
};
FillDecision DecideFill(const FillState& s);

// The fill button's badges: which one shows (none in the tutorial).
struct FillBadges {
    bool free = false;    // the free-use badge and its count
    bool charge = false;  // the wallet charge badge
};
FillBadges Badges(bool tutorial, int freeUses);

// The mistakes badge and the tweezers toggle for a shown count v (total: the sum over all
// areas, shown after a zoom-back).
struct WrongBadge {
    bool badge = false;
    bool tweezers = false;
};
WrongBadge WrongBadgeFor(int v, bool total, bool pictureDone);

// Pack-offer counting: a use counts when more than 80 ms passed since the last counted one.
bool CountsAsNewUse(int64_t nowMs, int64_t lastUseMs);

// The select-colour wave: the scale of a swatch whose anchored x is x (1080 reference width)
// t seconds into the wave; 0 when the wave leaves it alone.
float SelectColorWaveScale(float x, float t);
// The tools bounce: 0 at rest, 1 at the top; offset shifts the second button's bounce.
float ToolsBounce(float t, float offset);
inline constexpr float TOOLS_BOUNCE_OFFSET = 1.99f;
inline constexpr float TOOLS_BOUNCE_GROWTH = 1.12f;
inline constexpr float TOOLS_BOUNCE_SCALE = 0.12f;

// Hints waiting before they start, in game seconds, and how often the popup may show.
inline constexpr float HINT_DELAY = 2.4f;
inline constexpr int SELECT_COLOR_POPUP_MAX = 5;

}  // namespace RewardRules

}  // namespace glintwork
