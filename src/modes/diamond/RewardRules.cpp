/*
 * Holds the arithmetic behind rewards, progress and tool hints as functions without state of their
 * own; only CoinsDue writes to an argument, the caller's lastProcess. The number of parts and the
 * coin tables belong together: RewardCount goes with PartRewardCount, RewardCountNew with
 * PartRewardCountNew, and an index beyond a table pays 0. CoinsDue compares milestones before and
 * after a change in progress and asks its callback for the coins of each part in between.
 */
#include "modes/diamond/RewardRules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace glintwork::RewardRules {

int RewardCount(int width, bool drawPuzzle) {
    if (drawPuzzle)
        return RewardCountNew(width);
    if (width <= 20)
        return 1;
    if (width <= 40)
        return 2;
    if (width <= 80)
        return 3;
    return 4;
}

// The limits are exclusive here and inclusive in the classic rule: a width of 20 makes two parts
// here but one there.
int RewardCountNew(int width) {
    if (width < 20)
        return 1;
    if (width < 40)
        return 2;
    if (width < 60)
        return 3;
    return 4;
}

int PartRewardCount(int width, int idx) {
    if (width <= 20)
        return 10;
    struct Row {
        int maxWidth;
        std::vector<int> coins;
    };
    // Rows must stay in ascending width, since the first that fits wins. Each holds as many values
    // as RewardCount gives parts for its widths, so a change to one needs the other.
    static const std::vector<Row> rows = {
        {40, {10, 15}}, {60, {20, 25, 30}}, {80, {40, 45, 50}}, {100, {50, 55, 60, 65}}, {INT32_MAX, {75, 80, 85, 90}},
    };
    for (const auto& r : rows) {
        if (width <= r.maxWidth)
            return idx >= 0 && idx < int(r.coins.size()) ? r.coins[size_t(idx)] : 0;
    }
    return 0;
}

int RoundTenthsHalfEven(int64_t tenths) {
    // Floor division, then the remainder decides; exactly 5 goes to the even neighbour.
    int64_t q = tenths / 10, r = tenths % 10;
    // Division truncates toward zero, so a negative remainder is moved up to get the floor. For
    // -25 tenths, q = -2 and r = -5 become -3 and 5, and the odd -3 rounds up to -2. Likewise 25
    // gives 2 and 35 gives 4.
    if (r < 0) {
        r += 10;
        q -= 1;
    }
    if (r > 5 || (r == 5 && (q % 2 != 0)))
        q += 1;
    return int(q);
}

int PartRewardCountNew(int width, int idx, int price) {
    // The narrowest pictures pay a flat amount, whatever the index or price.
    if (width < 13)
        return 30;
    // The variant's share of the price in tenths, and the fixed coins of the parts before the last.
    int shareTenths = 0;
    std::vector<int> fixed;
    if (width < 20) {
        shareTenths = 6;
    } else if (width < 30) {
        shareTenths = 7, fixed = {10};
    } else if (width < 40) {
        shareTenths = 8, fixed = {10};
    } else if (width < 50) {
        shareTenths = 9, fixed = {10, 15};
    } else if (width < 60) {
        shareTenths = 10, fixed = {10, 15};
    } else {
        shareTenths = 11, fixed = {10, 15, 20};
    }
    // An index equal to the size of fixed is valid: it is the last part, which gets the remainder.
    if (idx < 0 || idx > int(fixed.size()))
        return 0;
    if (idx < int(fixed.size()))
        return fixed[size_t(idx)];
    // Width 45 at price 100: nine tenths make 90, the fixed parts take 10 + 15, and the last part
    // pays 65.
    int before = 0;
    for (int c : fixed)
        before += c;
    // A small price leaves a remainder of 0 or less: such a part pays nothing.
    return std::max(0, RoundTenthsHalfEven(int64_t(shareTenths) * price) - before);
}

int MilestonesReached(float progress, int parts) {
    if (parts <= 0)
        return 0;
    if (progress >= 1.f)
        return parts;
    // A tolerance for progress values like 2/3 that land a hair below their boundary.
    int m = int(std::floor(double(progress) * parts + 1e-5));
    return std::clamp(m, 0, parts);
}

float MilestoneBelow(float progress, int parts) {
    if (parts <= 0)
        return 0.f;
    return float(MilestonesReached(progress, parts)) / float(parts);
}

int CoinsDue(float progress, float& lastProcess, int parts, const std::function<int(int)>& coinsOfPart, int paidParts) {
    // The old milestone must be read before lastProcess is raised, or nothing would be due. With 4
    // parts, going from 0.25 to 0.8 moves from 1 to 3 and pays parts 1 and 2; with paidParts = 2
    // only part 2 is paid.
    int from = MilestonesReached(lastProcess, parts);
    int to = MilestonesReached(progress, parts);
    if (progress > lastProcess)
        lastProcess = progress;
    int coins = 0;
    for (int i = std::max(from, paidParts); i < to; ++i)
        coins += std::max(0, coinsOfPart(i));
    return coins;
}

float Progress(int filled, int wrongs, int cells) {
    if (cells <= 0)
        return 0.f;
    return float(std::max(0, filled - wrongs)) / float(cells);
}

float NextPreProgress(float preProgress, float progress) {
    if (preProgress <= 0.f)
        return progress;
    // The small slack lets a step of 0.1 count even when float subtraction lands just below it.
    if (progress - preProgress >= 0.1f - 1e-6f || progress >= 1.f)
        return progress;
    return preProgress;
}

std::vector<std::pair<std::pair<int, int>, int>> WrongCountsFromGrid(const std::vector<uint8_t>& errorGrid, int w,
                                                                     int h, const std::vector<AreaRect>& areas) {
    std::vector<std::pair<std::pair<int, int>, int>> out;
    // A grid shorter than the picture gives an empty result, which keeps the indexing below within
    // bounds.
    if (w <= 0 || h <= 0 || errorGrid.size() < size_t(w) * size_t(h))
        return out;
    for (const auto& a : areas) {
        // The near edge is cut down and the far edge rounded up, so partly covered cells count.
        // Areas meeting at a fractional edge such as 10.5 both count cell 10.
        int x0 = std::max(0, int(a.x)), y0 = std::max(0, int(a.y));
        int x1 = std::min(int(std::ceil(a.x + a.width)), w), y1 = std::min(int(std::ceil(a.y + a.height)), h);
        int n = 0;
        for (int x = x0; x < x1; ++x) {
            for (int y = y0; y < y1; ++y) {
                int dx = w - 1 - x, dy = h - 1 - y;
                if (errorGrid[size_t(dy) * size_t(w) + size_t(dx)] > 0)
                    ++n;
            }
        }
        if (n > 0)
            out.push_back({{a.column, a.band}, n});
    }
    return out;
}

// Refusals are settled before any charge is looked at, so a tap that cannot fill never opens the
// shop. Free uses go before paid charges; nothing is deducted here.
FillDecision DecideFill(const FillState& s) {
    if (s.pictureDone || s.busy || s.selectIndex >= s.openColours || s.areaColours <= 0)
        return FillDecision::Refuse;
    if (s.charges + s.freeUses <= 0)
        return FillDecision::OpenShop;
    return s.freeUses > 0 ? FillDecision::UseFree : FillDecision::UseCharge;
}

FillBadges Badges(bool tutorial, int freeUses) {
    if (tutorial)
        return {};
    bool free = freeUses > 0;
    return {free, !free};
}

WrongBadge WrongBadgeFor(int v, bool total, bool pictureDone) {
    return {v > 0, !total && v > 0 && !pictureDone};
}

bool CountsAsNewUse(int64_t nowMs, int64_t lastUseMs) {
    return nowMs - lastUseMs > 80;
}

// In each 2.8 s cycle the crest travels from 0 to 1.1 during the first 0.8 s, then stays there. A
// swatch within 0.2 of it grows along a parabola up to 1.4. For x = 540 the centre is 0.58,
// reached after about 0.42 s.
float SelectColorWaveScale(float x, float t) {
    float a = std::clamp(std::fmod(t, 2.8f), 0.f, 0.8f);
    float phase = a / 0.8f * 1.1f;
    float d = (x / 1080.f + 0.08f - phase) / 0.2f;
    float q = 1.f - d * d;
    return q > 0.f ? 1.f + 0.4f * q : 0.f;
}

// Half a sine in the first 0.22 s of a 4.42 s cycle; the min then holds the angle at pi, which is
// rest. With offset 0 the top is at 0.11 s, with 1.99 at 2.54 s.
float ToolsBounce(float t, float offset) {
    float m = std::fmod(t + offset, 4.42f);
    return std::sin(std::numbers::pi_v<float> * std::min(std::max(m, 0.f), 0.22f) / 0.22f);
}

}  // namespace glintwork::RewardRules
