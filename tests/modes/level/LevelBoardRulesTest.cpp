// The level board's rules without the engine: colours and steps, the mask and its framing, the
// placement orders, the undo history with what each moment stores, the rebuild from a snapshot
// and the click throttle.
#include "modes/level/LevelBoardRules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace glintwork;

namespace {

// Plays LevelBoardModel on tiny pictures: Draw turns text rows into pixels, Loaded runs Load, Open
// and BuildMask in that order, and Fill plays a step, or part of it, by taking cells, recording
// and painting them until the model returns a save. Calling Step after a full Fill moves on to the
// next step, or closes the level once the last one is filled. The tests then read progress, mask,
// painted, diamondHistory and the returned LevelSave to see what a call left behind. ClickThrottle
// is tested apart, on a clock the test sets.
constexpr LevelRgba T{0, 0, 0, 0};
// Differs from T in alpha alone, so black and transparent stay apart only because alpha is
// compared too.
constexpr LevelRgba K{0, 0, 0, 1};
constexpr LevelRgba R{1, 0, 0, 1};
constexpr LevelRgba G{0, 1, 0, 1};
constexpr LevelRgba B{0, 0, 1, 1};
constexpr LevelRgba INVALID = LevelBoardModel::INVALID;

// Rows as seen, top row first; '.' transparent, 'r', 'g', 'b', 'k' opaque.
struct Image {
    int w = 0, h = 0;
    std::vector<LevelRgba> pixels;  // texture order
};

// Needs at least one row, and rows as long as the first: the width comes from rows[0] and the
// others are read up to it.
Image Draw(const std::vector<std::string>& rows) {
    Image im;
    im.h = static_cast<int>(rows.size());
    im.w = static_cast<int>(rows[0].size());
    im.pixels.resize(static_cast<size_t>(im.w * im.h));
    for (int row = 0; row < im.h; ++row)
        for (int px = 0; px < im.w; ++px) {
            const char c = rows[static_cast<size_t>(row)][static_cast<size_t>(px)];
            // Any character other than the four letters becomes transparent, not just the dot.
            const LevelRgba colour = c == 'r' ? R : c == 'g' ? G : c == 'b' ? B : c == 'k' ? K : T;
            // Turns the picture upside down into texture order. In a 4 x 3 picture the top row
            // goes to texture row 2, so its second pixel lands at 2 * 4 + 1 = 9.
            im.pixels[static_cast<size_t>((im.h - 1 - row) * im.w + px)] = colour;
        }
    return im;
}

// Transparent and three colours; texture order starts at the bottom row: steps 1 (b), 2 (g), 3 (r).
Image FourColours() {
    // Twelve cells: four transparent, two blue, four green and two red. The counts expected in the
    // tests below come from these.
    return Draw({
        ".rr.",
        "gggg",
        ".bb.",
    });
}

LevelBoardModel Loaded(const Image& im, int storedProgress = 1) {
    LevelBoardModel m;
    m.Load(im.pixels, im.w, im.h);
    m.Open(storedProgress, false);
    // Takes m.progress rather than storedProgress because Open may change it: a stored 0 opens as
    // step 1.
    m.BuildMask(m.progress);
    return m;
}

// Places the step's cells, painting each with colour; stops after count cells (-1: all).
std::optional<LevelSave> Fill(LevelBoardModel& m, LevelRgba colour, int count = -1) {
    m.lastColor = colour;
    // Positions are worked out only when a step begins; with an unfinished record the cells left
    // over from the last call are used up first. The check has to come before OpenRecordIfNeeded,
    // since afterwards the last record is an unfinished one and the start of a step could not be
    // told from its middle.
    if (m.diamondHistory.empty() || m.diamondHistory.back().isDone)
        m.CalculatePositions(colour, 0);
    m.OpenRecordIfNeeded();
    std::optional<LevelSave> save;
    // The ids of a step start from a hundred times its number, step 2 from 200, so they stay apart
    // from those of other steps while a step has fewer than 100 cells.
    int id = 100 * m.progress + m.currentFillIdx;
    for (int placed = 0; count < 0 || placed < count; ++placed) {
        auto cell = m.TakeNext();
        if (!cell)
            break;
        m.AddToRecord(id++);
        m.Paint(*cell, colour);
        // Comes after AddToRecord and Paint so that the step's final cell is recorded and painted
        // when the step closes. A save is returned for that cell alone; a fill that count stops
        // earlier returns none.
        save = m.EndOfDiamond();
        if (save)
            break;
    }
    return save;
}

int Painted(const LevelBoardModel& m, LevelRgba colour) {
    int n = 0;
    for (const auto& c : m.painted)
        n += c == colour;
    return n;
}

}  // namespace

TEST(LevelBoardRules, AlphaFromHalfUpIsOpaqueBelowItTransparent) {
    struct Case {
        float alpha;
        LevelRgba expected;
    } cases[] = {
        {0.6f, {0.2f, 0.4f, 0.6f, 1}},
        {0.5f, {0.2f, 0.4f, 0.6f, 1}},
        {0.4f, T},
        {0.f, T},
    };
    // An opaque pixel keeps its colour and gets alpha 1 exactly. A transparent one loses its
    // colour as well, so faint pixels of different hues all become the single colour T.
    for (const auto& c : cases)
        EXPECT_EQ(LevelBoardModel::Normalize({0.2f, 0.4f, 0.6f, c.alpha}), c.expected) << c.alpha;
}

TEST(LevelBoardRules, TransparentComesFirstAndBlackLast) {
    struct Case {
        const char* name;
        std::vector<LevelRgba> pixels;
        std::vector<LevelRgba> expected;
    } cases[] = {
        {"opaque first, black in the middle", {R, T, K, G, R}, {T, R, G, K}},
        {"transparent already first", {T, K, R}, {T, R, K}},
        {"half-transparent pixels count as transparent", {R, {0.3f, 0.3f, 0.3f, 0.2f}, G}, {T, R, G}},
        {"no transparent pixel: the first colour stays colour 0", {R, G, K, B}, {R, G, B, K}},
    };
    for (const auto& c : cases) {
        LevelBoardModel m;
        // One row high, so texture order is the order of the list. In the first case the second R
        // adds nothing, T moves to the front and K to the end: T, R, G, K.
        m.Load(c.pixels, static_cast<int>(c.pixels.size()), 1);
        EXPECT_EQ(m.distinctColors, c.expected) << c.name;
    }
}

TEST(LevelBoardRules, FourColourLevelPlaysStepsOneToThreeThenCompletes) {
    LevelBoardModel m = Loaded(FourColours());
    // Index 0 is the transparent colour, which leaves steps 1 to 3 to play.
    ASSERT_EQ(m.colorCount(), 4);
    const LevelRgba chosen[] = {B, R, G};  // any offered colour may paint a step
    for (int step = 1; step <= 3; ++step) {
        ASSERT_EQ(m.progress, step);
        EXPECT_FALSE(m.isAllComplete());
        auto save = Fill(m, chosen[step - 1]);
        // Every step end keeps the finished steps.
        ASSERT_TRUE(save) << step;
        // The last cell of a step raises the progress by itself, before Step is called.
        EXPECT_EQ(save->progress, step + 1);
        // Unset even after step 3, when no cells are left to paint; the true comes from the Step
        // call after the loop.
        EXPECT_FALSE(save->complete.has_value());
        EXPECT_EQ(save->snapshot, LevelSave::Snapshot::PAINTED);
        EXPECT_TRUE(m.diamondHistory.back().isDone);
        for (auto v : m.mask)
            EXPECT_EQ(v, 0);
        // After the third fill Step would close the level, so that call is kept for the checks
        // below.
        if (step < 3) {
            EXPECT_FALSE(m.Step().has_value());
        }
    }
    EXPECT_EQ(m.progress, 4);
    EXPECT_TRUE(m.isAllComplete());
    EXPECT_EQ(Painted(m, INVALID), 4);  // the transparent corners
    EXPECT_EQ(Painted(m, B), 2);

    auto done = m.Step();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->progress, 4);
    EXPECT_EQ(done->complete, std::optional<bool>(true));
    EXPECT_EQ(done->snapshot, LevelSave::Snapshot::PAINTED);
    // The model is back at step 1 with no history, while the save holds 4. What is to be stored
    // must therefore be read from the save, not from the model after the call.
    EXPECT_EQ(m.progress, 1);
    EXPECT_TRUE(m.diamondHistory.empty());
}

TEST(LevelBoardRules, MaskAndBoxOfAStep) {
    LevelBoardModel m = Loaded(FourColours());
    EXPECT_EQ(m.distinctColors, (std::vector<LevelRgba>{T, B, G, R}));
    // Step 1 is the bottom row's two blue pixels: texture row 0, columns 1 and 2.
    EXPECT_FLOAT_EQ(m.currentRect.x, 1);
    EXPECT_FLOAT_EQ(m.currentRect.y, 0);
    EXPECT_FLOAT_EQ(m.currentRect.width, 2);
    EXPECT_FLOAT_EQ(m.currentRect.height, 1);
    // Indexed as row * width + column. Column 1 is blue in texture row 0 and green in row 1, so
    // only the first belongs to step 1.
    EXPECT_EQ(m.mask[0 * 4 + 1], 255);
    EXPECT_EQ(m.mask[1 * 4 + 1], 0);
    // Cells mirror the pixels in both axes.
    m.CalculatePositions(B, 0);
    ASSERT_EQ(m.pendingPositions.size(), 2u);
    // Pixel (1, 0) of the 4 x 3 picture becomes cell (4 - 1 - 1, 3 - 1 - 0) = (2, 2), and pixel
    // (2, 0) becomes (1, 2). The first row is placed with x descending.
    EXPECT_EQ(m.pendingPositions[0], (LevelCell{2, 2}));
    EXPECT_EQ(m.pendingPositions[1], (LevelCell{1, 2}));
    // A complete level's index matches nothing: empty mask, negative width.
    m.BuildMask(LevelBoardModel::COMPLETE_INDEX);
    EXPECT_LT(m.currentRect.width, 0);
    EXPECT_FALSE(m.Framing().frame);
    // BuildMask also makes the index it is given the current progress, which was 1 until here.
    EXPECT_EQ(m.progress, LevelBoardModel::COMPLETE_INDEX);
}

TEST(LevelBoardRules, FramingZoomsNearTheCentreAndShiftsFromATenthOfTheWidth) {
    struct Case {
        const char* name;
        LevelBox box;
        float factor;
        bool shift;
        float shiftX, shiftZ;
    } cases[] = {
        {"box 10 in 40, centred", {15, 15, 10, 10}, 0.6f, false, 0, 0},
        {"a tenth of the width to the right: shifted and zoomed", {23, 19, 2, 2}, 0.6f, true, 1.f, 0},
        {"a tenth of the width to the left: shifted and zoomed", {15, 19, 2, 2}, 0.6f, true, -1.f, 0},
        {"a tenth of the width split over x and y", {21, 17, 2, 2}, 0.6f, true, 0.5f, -0.5f},
        {"beyond a tenth: shifted, not zoomed", {24, 19, 2, 2}, 0.5f, true, 1.25f, 0},
        {"inside a tenth: zoomed, not shifted", {22, 19, 2, 2}, 0.6f, false, 0, 0},
        {"the whole width: never beyond 1", {0, 0, 40, 40}, 1.f, false, 0, 0},
    };
    // The centre is at 20 and a tenth of the width is 4. Box {23, 19, 2, 2} has its centre at (24,
    // 20), 4 away: near enough for 0.6 instead of 0.5, and far enough to shift by a quarter of the
    // distance, 1. The distances in x and y are added, so a centre at (22, 18) is 2 + 2 = 4 away
    // and shifts by 0.5 and -0.5. The limit of 4 itself counts for both rules.
    for (const auto& c : cases) {
        const LevelFraming f = LevelBoardModel::Frame(c.box, 40, 40);
        EXPECT_TRUE(f.frame) << c.name;
        EXPECT_FLOAT_EQ(f.factor, c.factor) << c.name;
        EXPECT_EQ(f.shift, c.shift) << c.name;
        EXPECT_FLOAT_EQ(f.shiftX, c.shiftX) << c.name;
        EXPECT_FLOAT_EQ(f.shiftZ, c.shiftZ) << c.name;
    }
    // A negative width, as an empty mask leaves it, gives no framing at all.
    EXPECT_FALSE(LevelBoardModel::Frame({9999, 9999, -9999, -9999}, 40, 40).frame);
}

TEST(LevelBoardRules, ThreePlacementOrders) {
    auto grid = [](int y0) {
        std::vector<LevelCell> cells;
        for (int y = y0; y < y0 + 2; ++y)
            for (int x = 0; x < 3; ++x)
                cells.push_back({x, y});
        return cells;
    };
    using Cells = std::vector<LevelCell>;
    struct Case {
        const char* name;
        int order;
        int minY;
        Cells expected;
    } cases[] = {
        {"rows: the first row runs x descending", 0, 0, {{2, 0}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {2, 1}}},
        {"rows from an odd first row", 0, 1, {{2, 1}, {1, 1}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}},
        {"columns: x descending, y by parity with minY", 1, 0, {{2, 1}, {2, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}},
    };
    // Both orders run like a snake, each cell touching the one before. Order 0 turns by the
    // distance from the first row, so minY 1 starts at x = 2 just as minY 0 does. In order 1 a
    // column runs y descending where x and minY are both even or both odd: with minY 0, column 2
    // gives y 1, 0 and column 1 gives 0, 1.
    for (const auto& c : cases) {
        Cells cells = grid(c.minY);
        LevelBoardModel::Sort(cells, c.order);
        EXPECT_EQ(cells, c.expected) << c.name;
    }
    Cells diagonal = grid(0);
    LevelBoardModel::Sort(diagonal, 2);
    ASSERT_EQ(diagonal.size(), 6u);
    // Only x + y is checked, here 3, 2, 2, 1, 1, 0. Cells with the same sum, such as (2, 0) and
    // (1, 1), may come in either order.
    for (size_t i = 1; i < diagonal.size(); ++i)
        EXPECT_GE(diagonal[i - 1].x + diagonal[i - 1].y, diagonal[i].x + diagonal[i].y);
}

TEST(LevelBoardRules, ReleasingAndPressingAgainContinuesTheSameRecord) {
    // The dot takes colour 0, which makes red step 1 with four cells. Placing 2 and then 1 leaves
    // one over, so the step stays open and neither fill returns a save.
    LevelBoardModel m = Loaded(Draw({".rrrr"}));
    EXPECT_FALSE(Fill(m, R, 2));
    EXPECT_FALSE(Fill(m, R, 1));
    ASSERT_EQ(m.diamondHistory.size(), 1u);
    EXPECT_EQ(m.diamondHistory[0].diamonds.size(), 3u);
    EXPECT_FALSE(m.diamondHistory[0].isDone);
    // Undo of the unfinished fill: its diamonds and paint go, nothing is stored.
    auto undo = m.Rollback(0);
    EXPECT_EQ(undo.diamonds.size(), 3u);
    EXPECT_FALSE(undo.save);
    EXPECT_EQ(Painted(m, R), 0);
    EXPECT_EQ(m.progress, 1);
    EXPECT_EQ(m.currentFillIdx, 0);
    EXPECT_TRUE(m.diamondHistory.empty());
}

TEST(LevelBoardRules, WhatEachMomentStores) {
    struct Case {
        const char* name;
        std::function<std::optional<LevelSave>(LevelBoardModel&)> run;
        std::optional<LevelSave> expected;
        int paintedAfter;  // cells still painted in the model
    };
    // Wrapped in an optional so that the table can also hold nullopt for a moment that stores
    // nothing.
    auto save = [](int progress, std::optional<bool> complete, LevelSave::Snapshot snapshot, bool clearDict) {
        LevelSave s;
        s.progress = progress;
        s.complete = complete;
        s.snapshot = snapshot;
        s.clearDiamondIndexDict = clearDict;
        return std::optional<LevelSave>(s);
    };
    const auto PAINTED = LevelSave::Snapshot::PAINTED;
    std::vector<Case> cases = {
        {"undo of a finished step: the lowered progress, its paint erased",
         [](LevelBoardModel& m) {
             // Two red and four green cells are painted and the progress is 3 when the undo comes.
             // It takes back step 2 alone: the progress drops to 2 and the two red cells stay.
             Fill(m, R);
             m.Step();
             Fill(m, G);
             m.Step();
             return m.Rollback(0).save;
         },
         save(2, std::nullopt, PAINTED, false), 2},
        {"undo of step 1 when finished stores progress 1",
         [](LevelBoardModel& m) {
             Fill(m, R);
             m.Step();
             return m.Rollback(0).save;
         },
         save(1, std::nullopt, PAINTED, false), 0},
        {"leaving mid-step: the progress, without the unfinished paint",
         [](LevelBoardModel& m) {
             // Two of the four cells of step 2 are placed. Dispose takes their paint off again,
             // which leaves the two cells of step 1.
             Fill(m, R);
             m.Step();
             Fill(m, G, 2);
             return m.Dispose();
         },
         save(2, std::nullopt, PAINTED, false), 2},
        {"leaving with an empty history stores nothing", [](LevelBoardModel& m) { return m.Dispose(); }, std::nullopt,
         0},
        {"completion",
         [](LevelBoardModel& m) {
             // Step is left out after B because that call closes the level, and its save is the
             // one to return. The paint survives it: 2 + 4 + 2 = 8 cells.
             for (LevelRgba c : {R, G, B}) {
                 Fill(m, c);
                 if (c != B)
                     m.Step();
             }
             return m.Step();
         },
         save(4, true, PAINTED, false), 8},
        {"replay", [](LevelBoardModel& m) { return std::optional<LevelSave>(m.Reset()); },
         save(1, false, LevelSave::Snapshot::NONE, true), 0},
    };
    for (auto& c : cases) {
        // A fresh model for each case, since the run changes it.
        LevelBoardModel m = Loaded(FourColours());
        const auto got = c.run(m);
        // Stops the test on a mismatch, so that expected is not read below when it is empty.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
        if (got) {
            EXPECT_EQ(got->progress, c.expected->progress) << c.name;
            EXPECT_EQ(got->complete, c.expected->complete) << c.name;
            EXPECT_EQ(got->snapshot, c.expected->snapshot) << c.name;
            EXPECT_EQ(got->clearDiamondIndexDict, c.expected->clearDiamondIndexDict) << c.name;
        }
        // Counted as the twelve cells less those at INVALID, because the cases paint in several
        // colours.
        EXPECT_EQ(static_cast<int>(m.painted.size()) - Painted(m, INVALID), c.paintedAfter) << c.name;
    }
}

TEST(LevelBoardRules, RebuildFromASnapshot) {
    const Image im = FourColours();
    // Steps 1 and 2 finished, step 1 (blue pixels) painted red, step 2 green.
    LevelBoardModel played = Loaded(im);
    Fill(played, R);
    played.Step();
    Fill(played, G);
    // A copy of the paint alone. The second Fill has already brought the progress to 3, the value
    // Open gets below, so no further Step is needed.
    const std::vector<LevelRgba> snapshot = played.painted;

    LevelBoardModel m;
    m.Load(im.pixels, im.w, im.h);
    m.Open(3, false);
    // Has to run before the rebuild, which sets the colours of these records. Progress 3 gives two
    // of them, as step 3 is still to be played.
    m.BuildHistory(3);
    ASSERT_EQ(m.diamondHistory.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(m.diamondHistory[static_cast<size_t>(i)].progress, i + 1);
        EXPECT_TRUE(m.diamondHistory[static_cast<size_t>(i)].isDone);
        EXPECT_TRUE(m.diamondHistory[static_cast<size_t>(i)].isColor);
    }
    // Red's style is chosen; green falls back to its index (2) mod 3.
    const auto planted = m.RebuildFromSnapshot(snapshot, {{"FF0000", 1}}, false);
    // Two cells of step 1 and four of step 2; cells at INVALID plant nothing.
    ASSERT_EQ(planted.size(), 6u);
    int perRecord[2] = {0, 0};
    for (const auto& p : planted) {
        ASSERT_GE(p.record, 0);
        ++perRecord[p.record];
        if (p.record == 0) {
            EXPECT_EQ(p.color, R);
            EXPECT_EQ(p.style, 1);
            // The record follows from the picture's own colour, not from the paint: a red cell
            // belongs to record 0 because the pixel under it is blue. PixelIndex undoes the
            // mirroring, so cell (2, 2) is pixel 1.
            EXPECT_EQ(im.pixels[static_cast<size_t>(m.PixelIndex(p.cell))], B);
        } else {
            EXPECT_EQ(p.color, G);
            EXPECT_EQ(p.style, 2);
        }
    }
    EXPECT_EQ(perRecord[0], 2);
    EXPECT_EQ(perRecord[1], 4);
    EXPECT_EQ(m.diamondHistory[0].color, R);
    EXPECT_EQ(m.diamondHistory[1].color, G);
    // The rebuild also takes the snapshot over as the model's paint.
    EXPECT_EQ(m.painted, snapshot);

    // Complete: no records; a colour outside the level's list gets style 0.
    std::vector<LevelRgba> odd(snapshot.size(), INVALID);
    // This pixel is transparent in the picture, yet it is planted because the snapshot has paint
    // there.
    odd[0] = {0.5f, 0.5f, 0.5f, 1};
    LevelBoardModel done;
    done.Load(im.pixels, im.w, im.h);
    done.Open(4, true);
    const auto all = done.RebuildFromSnapshot(odd, {}, true);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].record, -1);
    EXPECT_EQ(all[0].style, 0);
    // Pixel (0, 0) mirrored in the 4 x 3 picture: (4 - 1 - 0, 3 - 1 - 0).
    EXPECT_EQ(all[0].cell, (LevelCell{3, 2}));
}

TEST(LevelBoardRules, OpeningAtTheLastStepCountsAsComplete) {
    LevelBoardModel m;
    const Image im = FourColours();
    m.Load(im.pixels, im.w, im.h);
    // Steps run from 1 to 3, so 3 can still be played, while 4, the number of colours, lies past
    // the last one.
    EXPECT_FALSE(m.Open(3, false));
    EXPECT_TRUE(m.Open(4, false));
    // The complete flag decides even when the progress is low, and the progress is kept as it was
    // stored.
    EXPECT_TRUE(m.Open(1, true));
    EXPECT_EQ(m.progress, 1);
    // Index 0 is no step, so a stored 0 opens at step 1.
    EXPECT_FALSE(m.Open(0, false));
    EXPECT_EQ(m.progress, 1);
}

TEST(LevelBoardRules, OneClickPer180Milliseconds) {
    int64_t now = 1000;
    // Reads now by reference, so assigning it in the loop moves the throttle's clock.
    ClickThrottle throttle([&] { return now; });
    struct Step {
        int64_t at;
        bool force;
        bool clicks;
    } steps[] = {
        {1000, false, true}, {1100, false, false}, {1180, false, false},
        {1181, false, true}, {1200, true, true},   {1300, false, false},
    };
    // The gap must be longer than 180: at 1180 it is exactly that and the click is refused, at
    // 1181 it passes. The refused click at 1100 does not restart the wait, or 1181 would be too
    // early. A forced click passes after only 19.
    for (const auto& s : steps) {
        now = s.at;
        EXPECT_EQ(throttle.TryClick(s.force), s.clicks) << s.at;
    }
}
