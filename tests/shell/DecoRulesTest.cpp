#include "shell/DecoRules.h"

#include <gtest/gtest.h>

namespace glintwork {
namespace {

using Tab = DecoRules::Tab;
constexpr int NONE = DecoRules::NONE;

TEST(DecoRulesTest, PaletteIsTheTenColoursInOrder) {
    const auto& c = DecoRules::Colors();
    ASSERT_EQ(c.size(), 10u);
    EXPECT_EQ(c[0], 0xFFFFFFu);
    EXPECT_EQ(c[1], 0xFFDBDBu);
    EXPECT_EQ(c[9], 0xFFD1F6u);
    // A malformed entry is left out instead of shifting the rest to wrong indices silently.
    EXPECT_EQ(DecoRules::ParseColors("#FFFFFF,red,#00ff00").size(), 2u);
}

// What a stored decoration selects when the sheet opens.
TEST(DecoRulesTest, StoredValuesSelect) {
    struct Case {
        int frame, bg;
        int wantFrame, wantWallpaper, wantColor;
        uint32_t paint;
    } cases[] = {
        {2, 16767963, 2, NONE, 1, 0xFFDBDB},        // colour 1 stored as FFDBDB
        {0, 0, NONE, NONE, NONE, 0xFFFFFF},         // nothing
        {-1, 5, NONE, 5, NONE, 0xFFFFFF},           // a wallpaper paints white under it
        {1, 9, 1, 9, NONE, 0xFFFFFF},               // the last wallpaper
        {3, 10, 3, NONE, NONE, 0xFFFFFF},           // 10 is a colour value, and not one of the palette
        {0, 0x123456, NONE, NONE, NONE, 0xFFFFFF},  // unknown colour: none, white
        {0, -7, NONE, NONE, NONE, 0xFFFFFF},        // negative: no colour either
        {0, 0xFFFFFF, NONE, NONE, 0, 0xFFFFFF},     // white is colour 0
        {0, 0xA5CCFF, NONE, NONE, 6, 0xA5CCFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << " bg " << c.bg);
        DecoRules r;
        r.Read(c.frame, c.bg);
        EXPECT_EQ(r.Selected(Tab::Frame), c.wantFrame);
        EXPECT_EQ(r.Selected(Tab::Wallpaper), c.wantWallpaper);
        EXPECT_EQ(r.Selected(Tab::Color), c.wantColor);
        EXPECT_EQ(r.PaintColor(), c.paint);
    }
}

TEST(DecoRulesTest, ColourAndWallpaperAreExclusive) {
    DecoRules r;
    r.Read(0, 16767963);
    r.Select(Tab::Wallpaper, 4);
    EXPECT_EQ(r.Selected(Tab::Color), NONE);
    EXPECT_EQ(r.PaintWallpaper(), 4);
    EXPECT_EQ(r.PaintColor(), 0xFFFFFFu);
    EXPECT_EQ(r.CurrentSetting(), std::make_pair(NONE, 4));

    r.Select(Tab::Color, 3);
    EXPECT_EQ(r.Selected(Tab::Wallpaper), NONE);
    EXPECT_EQ(r.PaintWallpaper(), NONE);
    EXPECT_EQ(r.CurrentSetting(), std::make_pair(NONE, 0xFFEA92));

    // A frame changes neither.
    r.Select(Tab::Frame, 2);
    EXPECT_EQ(r.Selected(Tab::Color), 3);
    EXPECT_EQ(r.CurrentSetting(), std::make_pair(2, 0xFFEA92));
}

TEST(DecoRulesTest, NoneEntriesStoreNoBackground) {
    struct Case {
        Tab tab;
        int index;
        int wantBg;
    } cases[] = {{Tab::Wallpaper, 0, 0}, {Tab::Color, 0, 0}, {Tab::Wallpaper, 1, 1}, {Tab::Color, 1, 16767963}};
    for (const auto& c : cases) {
        DecoRules r;
        r.Read(0, 5);
        r.Select(c.tab, c.index);
        EXPECT_EQ(r.CurrentSetting().second, c.wantBg) << static_cast<int>(c.tab) << " " << c.index;
    }
    // Wallpaper 0 paints no wallpaper.
    DecoRules r;
    r.Select(Tab::Wallpaper, 0);
    EXPECT_EQ(r.PaintWallpaper(), NONE);
}

TEST(DecoRulesTest, FrameZeroStoredReadsBackAsNoFrame) {
    DecoRules r;
    r.Read(0, 0);
    const auto current = r.CurrentSetting();
    EXPECT_EQ(current.first, NONE);
    // Both mean no frame, yet the values differ: a gallery picture's Done writes -1.
    EXPECT_TRUE(DecoRules::DoneWrites(true, {0, 0}, current));
    r.Select(Tab::Frame, 0);
    EXPECT_EQ(r.CurrentSetting().first, 0);
}

TEST(DecoRulesTest, DoneWritesOnlyChangedGalleryPictures) {
    EXPECT_FALSE(DecoRules::DoneWrites(false, {1, 2}, {3, 4}));
    EXPECT_FALSE(DecoRules::DoneWrites(true, {3, 4}, {3, 4}));
    EXPECT_TRUE(DecoRules::DoneWrites(true, {3, 4}, {3, 5}));
}

TEST(DecoRulesTest, SnapshotSquare) {
    struct Case {
        int w, h, read, stored;
    } cases[] = {{1080, 1920, 1080, 1024}, {540, 960, 540, 540}, {1024, 1600, 1024, 1024}, {1920, 1080, 1080, 1024}};
    for (const auto& c : cases) {
        const int read = DecoRules::SnapshotReadSide(c.w, c.h);
        EXPECT_EQ(read, c.read) << c.w << "x" << c.h;
        EXPECT_EQ(DecoRules::SnapshotStoredSide(read), c.stored) << c.w << "x" << c.h;
    }
}

}  // namespace
}  // namespace glintwork
