/*
 * Checks Level on loose objects, with no database or fixture: comparing and copying play state,
 * how progress is read, and the static helpers for colour keys and asset paths.
 */
#include "data/Level.h"

#include <gtest/gtest.h>

#include <memory>

namespace glintwork {
namespace {

TEST(Level, StateComparisonTreatsNullAndEmptySnapshotsAlike) {
    auto stored = std::make_shared<Level>();
    auto shown = std::make_shared<Level>();
    stored->Progress = 3;
    stored->SnapshotData = glint::Bytes{};
    shown->Progress = 3;
    EXPECT_TRUE(shown->IsStateSame(*stored));

    stored->SnapshotData = glint::Bytes{9, 8};
    EXPECT_FALSE(shown->IsStateSame(*stored));
    shown->CopyState(*stored);
    EXPECT_TRUE(shown->IsStateSame(*stored));
    EXPECT_EQ(*shown->SnapshotData(), (glint::Bytes{9, 8}));

    stored->Complete = true;
    // Both levels hold progress 3 and the same bytes here, so the completion flag alone makes them
    // differ.
    EXPECT_FALSE(shown->IsStateSame(*stored));
    shown->CopyState(*stored);
    stored->Progress = 2;
    EXPECT_FALSE(shown->IsStateSame(*stored));
}

TEST(Level, ProgressIsReadAsAtLeastOne) {
    Level level;
    level.Progress = 0;
    // The stored 0 is read as 1, yet a board snapshot is expected only from progress 2 on, or at 1
    // once the level is complete.
    EXPECT_EQ(level.ReadProgress(), 1);
    EXPECT_FALSE(level.HasBoardSnapshot());
    level.Progress = 2;
    EXPECT_TRUE(level.HasBoardSnapshot());
    level.Progress = 1;
    level.Complete = true;
    EXPECT_TRUE(level.HasBoardSnapshot());
}

TEST(Level, ColourKeysAndStyles) {
    EXPECT_EQ(Level::ColorKey(255, 136, 0), "FF8800");
    EXPECT_EQ(Level::ColorKey(0, 10, 171), "000AAB");
    EXPECT_EQ(Level::ParseColorKey("FF8800"), 0xFF8800u);
    EXPECT_EQ(Level::ParseColorKey("ff8800"), 0xFF8800u);
    EXPECT_FALSE(Level::ParseColorKey("#FF8800"));
    EXPECT_FALSE(Level::ParseColorKey("FF88"));
    EXPECT_FALSE(Level::ParseColorKey("GG8800"));

    Level level;
    level.DiamondIndexDict.Set("FF8800", 2);
    EXPECT_EQ(level.DiamondIndexOf("FF8800", 0), 2);
    // A colour missing from the dictionary falls back to the second argument, brought into range:
    // 4 gives 1 and -3 gives 0.
    EXPECT_EQ(level.DiamondIndexOf("000000", 4), 1);
    EXPECT_EQ(level.DiamondIndexOf("000000", -3), 0);
    EXPECT_EQ(Level::ImageAssetKey(0), "Assets/ImageAssets/Levels/Level_001.png");
}

}  // namespace
}  // namespace glintwork
