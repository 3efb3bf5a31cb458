#pragma once
// One level of the level game: the colour step reached, completion, the board as filled so far
// and the diamond style chosen per colour. Once stored it changes only inside Dao::Write.

#include "engine/storage/Record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glintwork {

class Level : public glint::Record {
public:
    static constexpr const char* CLASS_NAME = "Level";
    static constexpr int STYLE_COUNT = 3;

    glint::Int32Property Index{this, "Index"};
    glint::Int32Property Progress{this, "Progress"};
    glint::BoolProperty Complete{this, "Complete"};
    glint::OptionalBytesProperty SnapshotData{this, "SnapshotData"};
    // Six upper-case hex digits RRGGBB → diamond style 0..2.
    glint::IntMapProperty DiamondIndexDict{this, "DiamondIndexDict"};

    // Progress, Complete and the snapshot bytes agree (null and empty snapshots are equal).
    bool IsStateSame(const Level& level) const;
    // Takes Progress, Complete and SnapshotData from the other record.
    void CopyState(const Level& level);

    // The colour step as the board reads it: at least 1.
    int ReadProgress() const { return Progress() < 1 ? 1 : Progress(); }
    // Whether opening the level loads SnapshotData.
    bool HasBoardSnapshot() const { return ReadProgress() >= 2 || Complete(); }
    // "Assets/ImageAssets/Levels/Level_00{Index + 1}.png"
    std::string ImageAssetKey() const;
    static std::string ImageAssetKey(int index);

    // The DiamondIndexDict key of a colour: "FF8800" for red 255, green 136, blue 0.
    static std::string ColorKey(uint8_t r, uint8_t g, uint8_t b);
    // A key back to its colour (0xRRGGBB); none for a key that is not an HTML colour.
    static std::optional<uint32_t> ParseColorKey(std::string_view key);
    // The chosen style of a colour, or its position in the level's colours mod 3 when none.
    int DiamondIndexOf(const std::string& key, int colorPosition) const;
};

}  // namespace glintwork
