/*
 * Compares and copies a level's saved state and turns indices and colours into text keys. A colour
 * becomes six hex digits in ColorKey; that key selects a style in DiamondIndexOf or turns back
 * into a number in ParseColorKey.
 */
#include "data/Level.h"

#include "engine/core/StringUtil.h"

#include <fmt/format.h>

namespace glintwork {

bool Level::IsStateSame(const Level& level) const {
    // Gives the references below something to bind to when a snapshot is null.
    static const glint::Bytes empty;
    const glint::Bytes& a = SnapshotData() ? *SnapshotData() : empty;
    const glint::Bytes& b = level.SnapshotData() ? *level.SnapshotData() : empty;
    return Progress() == level.Progress() && Complete() == level.Complete() && a == b;
}

void Level::CopyState(const Level& level) {
    Progress = level.Progress();
    Complete = level.Complete();
    SnapshotData = level.SnapshotData();
}

std::string Level::ImageAssetKey() const {
    return ImageAssetKey(Index());
}

std::string Level::ImageAssetKey(int index) {
    // The number is not padded: index 0 gives Level_001.png, index 9 gives Level_0010.png.
    return fmt::format("Assets/ImageAssets/Levels/Level_00{}.png", index + 1);
}

std::string Level::ColorKey(uint8_t r, uint8_t g, uint8_t b) {
    return fmt::format("{:02X}{:02X}{:02X}", r, g, b);
}

std::optional<uint32_t> Level::ParseColorKey(std::string_view key) {
    if (key.size() != 6)
        return std::nullopt;
    uint32_t v = 0;
    for (char c : key) {
        int d = glint::str::HexDigit(c);
        if (d < 0)
            return std::nullopt;
        v = v << 4 | static_cast<uint32_t>(d);
    }
    return v;
}

int Level::DiamondIndexOf(const std::string& key, int colorPosition) const {
    if (auto v = DiamondIndexDict.Find(key))
        return *v;
    // A negative position counts as 0; position 4 gives style 1.
    int p = colorPosition < 0 ? 0 : colorPosition;
    return p % STYLE_COUNT;
}

}  // namespace glintwork
