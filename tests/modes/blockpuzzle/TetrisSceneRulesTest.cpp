// The screen's reveal order, its progress bar and label, and what a save writes.
#include "modes/blockpuzzle/TetrisSceneRules.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

using namespace glintwork;

namespace {

constexpr int W = 16, H = 16;

// Three colours: red on columns x < 5, green on a band of rows y in 4..7 right of it, the rest
// transparent. Pixel (0, 0) is red, so red comes first, then transparent (met at x = 5, y = 0).
std::vector<uint8_t> ThreeColours() {
    std::vector<uint8_t> rgba(W * H * 4, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t* p = &rgba[(y * W + x) * 4];
            if (x < 5) {
                p[0] = 255;
                p[3] = 255;
            } else if (y >= 4 && y < 8) {
                p[1] = 255;
                p[3] = 255;
            }
        }
    return rgba;
}

}  // namespace

TEST(TetrisReveal, GroupsByFirstMetColourInXMajorOrder) {
    const auto seq = TetrisReveal::InitSequence(ThreeColours(), W, H);
    ASSERT_EQ(seq.size(), 256u);
    // Red: 5 columns of 16, x outer and y inner.
    for (int i = 0; i < 80; ++i)
        EXPECT_EQ(seq[i], (TetrisPoint{i / 16, i % 16})) << i;
    // Then transparent (first met at (5, 0)), 11 columns of 12; then green.
    EXPECT_EQ(seq[80], (TetrisPoint{5, 0}));
    EXPECT_EQ(seq[83], (TetrisPoint{5, 3}));
    EXPECT_EQ(seq[84], (TetrisPoint{5, 8}));
    EXPECT_EQ(seq[80 + 132], (TetrisPoint{5, 4}));
    EXPECT_EQ(seq.back(), (TetrisPoint{15, 7}));
}

TEST(TetrisReveal, RevealingTwelveCellsWhitensTheFirstTwelveOfTheFirstGroup) {
    TetrisReveal r;
    r.sequences = TetrisReveal::InitSequence(ThreeColours(), W, H);
    r.Start(W * H, 0.f, false);
    std::vector<TetrisPoint> newly;
    EXPECT_FALSE(r.Add(12, &newly));
    ASSERT_EQ(newly.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(newly[i], (TetrisPoint{0, i}));
    // The next ones carry on where those stopped.
    newly.clear();
    r.Add(6, &newly);
    EXPECT_EQ(newly.front(), (TetrisPoint{0, 12}));
    EXPECT_EQ(newly.back(), (TetrisPoint{1, 1}));
}

TEST(TetrisReveal, ShortOrMalformedImagesGiveNoOrder) {
    EXPECT_TRUE(TetrisReveal::InitSequence({}, 4, 4).empty());
    EXPECT_TRUE(TetrisReveal::InitSequence(std::vector<uint8_t>(15 * 4), 4, 4).empty());
    EXPECT_TRUE(TetrisReveal::InitSequence(std::vector<uint8_t>(16), 0, 4).empty());
}

TEST(TetrisReveal, BarAndLabelFollowTheRevealedShare) {
    const struct {
        float progress;
        float bar;
        int percent;
    } cases[] = {{0.05f, 0.1f, 5}, {0.f, 0.f, 0}, {0.999f, 0.999f, 99}, {0.5f, 0.5f, 50}, {1.f, 1.f, 100}};
    for (const auto& c : cases) {
        TetrisReveal r;
        r.Start(1000, c.progress, false);
        r.lastProgress = c.progress;
        EXPECT_FLOAT_EQ(r.BarFill(), c.bar) << c.progress;
        EXPECT_EQ(r.DisplayPercentage(), c.percent) << c.progress;
    }
}

TEST(TetrisReveal, CompletesAtTheTotalAndNeverRevealsPastTheOrder) {
    TetrisReveal r;
    r.sequences = {{0, 0}, {0, 1}, {1, 0}};
    // A total above the order's length (a record whose size disagrees with its image).
    r.Start(4, 0.f, false);
    EXPECT_FALSE(r.CheckSuccess(3));
    EXPECT_TRUE(r.CheckSuccess(4));
    std::vector<TetrisPoint> newly;
    EXPECT_FALSE(r.Add(2, &newly));
    EXPECT_TRUE(r.Add(5, &newly));
    EXPECT_EQ(newly.size(), 3u);
    EXPECT_EQ(r.totalFilledCount, 4);
    EXPECT_FLOAT_EQ(r.lastProgress, 1.f);
    EXPECT_EQ(r.DisplayPercentage(), 100);
}

TEST(TetrisReveal, StartTakesTheSavedShareOrEverythingWhenComplete) {
    TetrisReveal r;
    r.Start(256, 0.3f, false);
    EXPECT_EQ(r.totalFilledCount, 76);  // floor(76.8)
    r.Start(256, 0.3f, true);
    EXPECT_EQ(r.totalFilledCount, 256);
}

TEST(TetrisSave, TheTableOfWhatASaveWrites) {
    const std::vector<uint8_t> png{0x89, 'P', 'N', 'G'}, board{1, 2, 3}, tray{4, 5};
    // No progress yet: no reveal bytes, board and tray kept.
    TetrisSaveFields none = MakeTetrisSave(0.f, 0, false, png, board, tray);
    EXPECT_FALSE(none.indexBytes.has_value());
    EXPECT_FALSE(none.isComplete);
    EXPECT_EQ(none.steps, board);
    EXPECT_EQ(none.errorSnapshot, tray);
    EXPECT_EQ(none.rewardCount, 0);

    // Part way and failed after one coin revive.
    TetrisSaveFields failed = MakeTetrisSave(0.4f, 1, true, png, board, tray);
    EXPECT_EQ(failed.indexBytes, png);
    EXPECT_FLOAT_EQ(failed.progress, 0.4f);
    EXPECT_EQ(failed.random, 1);
    EXPECT_EQ(failed.rewardCount, 1);
    EXPECT_EQ(failed.steps, board);

    // Complete: the single byte 1, no board, no tray.
    TetrisSaveFields done = MakeTetrisSave(1.f, 0, false, png, board, tray);
    EXPECT_TRUE(done.isComplete);
    EXPECT_EQ(done.indexBytes, (std::vector<uint8_t>{1}));
    EXPECT_FALSE(done.steps.has_value());
    EXPECT_FALSE(done.errorSnapshot.has_value());
}
