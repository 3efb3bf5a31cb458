/*
 * Turns a picture's stored frame and background numbers into one selection per tab, and back. Read
 * fills the three slots, Select changes one and clears its rival, and CurrentSetting folds them
 * into the pair to store. A single background number carries either a wallpaper index or an RGB
 * code, which is why its range decides the meaning and why the two tabs exclude each other.
 */
#include "shell/DecoRules.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace glintwork {

namespace {

constexpr std::string_view PALETTE = "#FFFFFF,#FFDBDB,#FFD6BD,#FFEA92,#C5DD7B,#D2F6FF,#A5CCFF,#C3C1FF,#DDC4FF,#FFD1F6";

// Takes exactly "#" and six hexadecimal digits of either case. On failure out keeps its old value.
bool ParseCode(std::string_view s, uint32_t& out) {
    if (s.size() != 7 || s[0] != '#')
        return false;
    uint32_t v = 0;
    for (char c : s.substr(1)) {
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                       : -1;
        if (d < 0)
            return false;
        v = v << 4 | static_cast<uint32_t>(d);
    }
    out = v;
    return true;
}

}  // namespace

std::vector<uint32_t> DecoRules::ParseColors(std::string_view list) {
    std::vector<uint32_t> out;
    size_t start = 0;
    // The test is <= so that an empty list, or the empty piece after a trailing comma, still
    // reaches ParseCode once and is logged.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        std::string_view part =
            list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        uint32_t v = 0;
        if (ParseCode(part, v))
            out.push_back(v);
        else
            glint::Log::WarningF("decoration palette: \"{}\" is no colour", std::string(part));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return out;
}

const std::vector<uint32_t>& DecoRules::Colors() {
    static const std::vector<uint32_t> colors = ParseColors(PALETTE);
    return colors;
}

std::string DecoRules::StoredColorCode(int galleryBg) {
    char buf[16];
    // The digits are not padded: 255 gives "#FF", which ParseCode refuses as too short, while
    // 16767963 gives "#FFDBDB", palette index 1.
    std::snprintf(buf, sizeof buf, "#%X", static_cast<unsigned>(galleryBg));
    return buf;
}

int DecoRules::ColorIndexOf(int galleryBg) {
    uint32_t v = 0;
    if (!ParseCode(StoredColorCode(galleryBg), v))
        return NONE;
    const auto& c = Colors();
    auto it = std::find(c.begin(), c.end(), v);
    return it == c.end() ? NONE : static_cast<int>(it - c.begin());
}

void DecoRules::Read(int galleryFrame, int galleryBg) {
    selected_[static_cast<int>(Tab::Frame)] = galleryFrame > 0 ? galleryFrame : NONE;
    const bool wallpaper = galleryBg >= 1 && galleryBg <= 9;
    selected_[static_cast<int>(Tab::Wallpaper)] = wallpaper ? galleryBg : NONE;
    // The wallpaper range is tested first, so 3 is wallpaper 3 and is not looked up in the
    // palette.
    selected_[static_cast<int>(Tab::Color)] = !wallpaper && galleryBg != 0 ? ColorIndexOf(galleryBg) : NONE;
}

void DecoRules::Select(Tab tab, int index) {
    selected_[static_cast<int>(tab)] = index;
    if (tab == Tab::Color)
        selected_[static_cast<int>(Tab::Wallpaper)] = NONE;
    else if (tab == Tab::Wallpaper)
        selected_[static_cast<int>(Tab::Color)] = NONE;
}

std::pair<int, int> DecoRules::CurrentSetting() const {
    const int frame = Selected(Tab::Frame);
    const int wallpaper = Selected(Tab::Wallpaper), color = Selected(Tab::Color);
    int bg = 0;
    // Index 0 in either tab falls through and leaves bg at 0. With no wallpaper chosen, colour 3
    // gives 0xFFEA92.
    if (wallpaper > 0)
        bg = wallpaper;
    else if (color > 0 && color < static_cast<int>(Colors().size()))
        bg = static_cast<int>(Colors()[color]);
    return {frame < 0 ? NONE : frame, bg};
}

uint32_t DecoRules::PaintColor() const {
    const int color = Selected(Tab::Color);
    const auto& c = Colors();
    return color >= 0 && color < static_cast<int>(c.size()) ? c[color] : c.front();
}

int DecoRules::PaintWallpaper() const {
    const int w = Selected(Tab::Wallpaper);
    return w > 0 ? w : NONE;
}

bool DecoRules::DoneWrites(bool showAtGallery, std::pair<int, int> stored, std::pair<int, int> current) {
    return showAtGallery && stored != current;
}

int DecoRules::SnapshotReadSide(int screenW, int screenH) {
    return std::max(0, std::min(screenW, screenH));
}

int DecoRules::SnapshotStoredSide(int readSide) {
    // A 1080 by 1920 screen is read at 1080 and stored at 1024; a side of 720 stays 720, as
    // nothing is enlarged.
    return std::min(readSide, SNAPSHOT_MAX);
}

}  // namespace glintwork
