/*
 * Stateless rules for a picture board: numbering its colours, tracking peeled areas as text,
 * packing placement steps into bytes, and working out progress, reward, fill and rating decisions.
 * Pictures that break the size or colour limits and malformed peel lists throw BoardError, while
 * the other rules answer odd input with a plain value. JoinPeelList and ParsePeelList mirror each
 * other, as do EncodeSteps and DecodeSteps, so a format change must be made on both sides.
 */
#include "modes/diamond/BoardRules.h"

#include "core/Utils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

namespace glintwork::BoardRules {

using glint::Color32;

// Nearly transparent pixels become opaque white: alpha 25 gives 0.098 and is replaced, alpha 26
// gives 0.102 and is kept.
Color32 Rectify(Color32 c) {
    return static_cast<float>(c.a) / 255.f < 0.1f ? Color32(255, 255, 255, 255) : c;
}

void CheckSize(int w, int h) {
    if (w <= 0 || h <= 0)
        throw BoardError("the picture has no cells");
    // Widened before multiplying, so a huge width and height cannot overflow int and slip under
    // the limit.
    const long long cells = static_cast<long long>(w) * h;
    if (cells > MAX_CELLS)
        throw BoardError("the picture has " + std::to_string(cells) + " cells, more than " + std::to_string(MAX_CELLS));
}

// Colours are numbered in the order a column-by-column scan meets them, so swapping the loops
// would renumber them. The index itself stays row by row, at x + y * w.
Palette BuildPalette(int w, int h, std::span<const Color32> texels) {
    CheckSize(w, h);
    const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (texels.size() < cells)
        throw BoardError("the picture's pixels are missing");
    Palette p;
    p.index.resize(cells);
    std::unordered_map<uint32_t, int> numbers;
    auto key = [](Color32 c) { return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24; };
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const size_t i = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(w);
            const Color32 c = Rectify(texels[i]);
            auto [it, added] = numbers.try_emplace(key(c), static_cast<int>(p.colors.size()));
            if (added) {
                // Checked before the colour is added, so exactly MAX_COLORS are allowed. Numbers
                // are stored as uint8_t below, so a limit above 256 would make them wrap.
                if (static_cast<int>(p.colors.size()) >= MAX_COLORS)
                    throw BoardError("the picture has more than " + std::to_string(MAX_COLORS) + " colours");
                p.colors.push_back(c);
                p.counts.push_back(0);
            }
            ++p.counts[static_cast<size_t>(it->second)];
            p.index[i] = static_cast<uint8_t>(it->second);
        }
    return p;
}

// An area's number is its band plus its column times w, not times bands: with w = 10, column 2 and
// band 1 make 21. The peeled set must use the same numbering. {0, 0} is returned both when the
// first area is unpeeled and when none is left.
glint::Vector2Int FirstUnpeeledArea(int columns, int bands, int w, const std::set<int>& peeled) {
    for (int c = 0; c < columns; ++c)
        for (int b = 0; b < bands; ++b)
            if (!peeled.count(b + c * w))
                return {c, b};
    return {0, 0};
}

std::vector<int> ParsePeelList(std::string_view text) {
    std::vector<int> out;
    if (text.empty())
        return out;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string_view piece = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
        int value = 0;
        auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // from_chars stops at the first character it can't use, so the end check is what rejects
        // "12a". A trailing comma leaves an empty piece and throws too, as does a number too large
        // for int.
        if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size())
            throw BoardError("the saved peel list holds \"" + std::string(piece) + "\", not a number");
        out.push_back(value);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return out;
}

// The set makes the text sorted and free of duplicates. An empty set gives empty text, which
// ParsePeelList reads back as an empty list.
std::string JoinPeelList(const std::set<int>& areas) {
    std::string out;
    for (int a : areas) {
        if (!out.empty())
            out += ',';
        out += std::to_string(a);
    }
    return out;
}

// Keeps only the newest maxCount steps, dropping from the front; a negative limit keeps none. Each
// step is written low byte first, so 0x0102 becomes 02 01 on every machine.
std::vector<uint8_t> EncodeSteps(const std::vector<uint16_t>& steps, int maxCount) {
    const size_t n = std::min(steps.size(), static_cast<size_t>(std::max(maxCount, 0)));
    std::vector<uint8_t> out;
    out.reserve(n * 2);
    for (size_t i = steps.size() - n; i < steps.size(); ++i) {
        out.push_back(static_cast<uint8_t>(steps[i] & 0xff));
        out.push_back(static_cast<uint8_t>(steps[i] >> 8));
    }
    return out;
}

std::vector<uint16_t> DecodeSteps(std::span<const uint8_t> bytes) {
    std::vector<uint16_t> out;
    out.reserve(bytes.size() / 2);
    // An odd byte left at the end is ignored.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<uint16_t>(bytes[i] | bytes[i + 1] << 8));
    return out;
}

std::vector<uint16_t> CompactSteps(const std::vector<uint16_t>& steps, const std::function<bool(int)>& occupied) {
    // Walk from the newest: the first sighting of a cell is its latest placement.
    std::vector<uint16_t> out;
    std::unordered_map<uint16_t, bool> seen;
    seen.reserve(steps.size());
    // A cell is marked as seen even when occupied rejects it, so its older placements are skipped
    // as well. Steps 5, 7, 5 give 5, 7 here and 7, 5 after the reverse. Without an occupied
    // function every distinct cell is kept.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if (seen.try_emplace(*it, true).second && (!occupied || occupied(*it)))
            out.push_back(*it);
    std::reverse(out.begin(), out.end());
    return out;
}

float OpeningPreProgress(float progress) {
    if (progress <= 0.f)
        return progress;
    // Cuts down to whole tenths, so 0.37 becomes about 0.3. The floor of 0.01 keeps a small start
    // such as 0.04 from turning into zero.
    return std::max(std::trunc(progress * 10.f) * 0.1f, 0.01f);
}

float LastRewardProcess(float progress, int parts) {
    if (parts <= 0)
        return 0.f;
    const float part = 1.f / static_cast<float>(parts);
    // A hair of slack so 0.3 / 0.1 counts as 3 parts, not 2.9999: a part paid before is never
    // counted as pending again.
    return std::floor(progress / part + 1e-4f) * part;
}

int ExtraFillCount(bool hasUsedFillTool, bool isAlbumPicture, int pictureRandom, bool tutorialMode,
                   bool drawPuzzleStyle) {
    if (hasUsedFillTool)
        return isAlbumPicture && pictureRandom <= 3 ? std::max(pictureRandom, 0) : 0;
    if (!drawPuzzleStyle)
        return tutorialMode ? 1 : 5;
    return 0;
}

int DiamondChangeCount(float progress, float startProgress, int cells) {
    // A gain of 0.25 over 10 cells is 2.5 and gives 2, while over 14 cells it is 3.5 and gives 4.
    // The result is negative if progress fell below its start.
    const double gained = (static_cast<double>(progress) - static_cast<double>(startProgress)) * cells;
    // std::nearbyint rounds halves to even in the default rounding mode.
    return static_cast<int>(std::nearbyint(gained));
}

bool ShouldArmRating(const RatingFacts& f) {
    if (f.alreadyArmed || !f.open || !f.done)
        return false;
    bool condition;
    if (f.isFirstRate) {
        condition = f.photoCompleteCount > 0 || f.pixelCompleteCount >= 3;
    } else {
        const int c = f.adjustCompleteCount;
        // Only these exact counts match, so a count that jumps from 4 to 6 passes the step at 5
        // without arming.
        condition = c == 5 || c == 10 || c == 20 || c == 30 || c == 50;
    }
    return condition && f.hasClickRate != 1;
}

bool FillReplayEnabled(bool readableGpuFormat, std::string_view preVersion, bool lowEndDevice,
                       std::string_view deviceModel) {
    // The model is matched as a substring, so longer names that contain it are excluded too.
    if (!readableGpuFormat || lowEndDevice || deviceModel.find("Pixel 6") != std::string_view::npos)
        return false;
    try {
        return Utils::CompareVersion(preVersion, "4.2.0") < 0;
    } catch (const std::exception&) {
        // A damaged version text: no replay rather than a guess.
        return false;
    }
}

}  // namespace glintwork::BoardRules
