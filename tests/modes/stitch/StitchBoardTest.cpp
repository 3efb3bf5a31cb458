// The cross-stitch board's rules: rings, the bomb, labels, the cell mapping, colours, progress
// and the saved state.
#include "modes/stitch/StitchBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <tuple>
#include <vector>

using namespace glintwork;
using glint::Color32;

namespace {

// Exercises one board class on its own, with no scene, camera or engine. A test hands Init a
// row-major pixel list, usually made with Solid and patched through At, arms or fills cells, then
// moves time on by calling OnFrame itself. A fill marks its cell at once and leaves an animation
// behind, while a bomb opens ring by ring, so tests that need the end state call Settle first.
// What the board tells the outside arrives in a Recorder given to Init; tests that pass nullptr
// read the board's getters instead.
constexpr float FRAME = 1.f / 60.f;
const Color32 RED{255, 0, 0, 255};
const Color32 GREEN{0, 255, 0, 255};
const Color32 BLUE{0, 0, 255, 255};
const Color32 CLEAR{0, 0, 0, 0};

// Keeps each callback in order of arrival, so a test can check how often something was told as
// well as what was told.
class Recorder : public StitchBoard::Sink {
public:
    struct Report {
        // Two fractions from 0 to 1: current is the share of the filled colour that is done, total
        // the share of the whole picture.
        float current, total;
        // False for a single fill, true for the one report that closes a bomb.
        bool batch;
    };
    std::vector<Report> reports;
    std::vector<bool> busy;
    int vibrations = 0;
    void OnVibrate() override { ++vibrations; }
    void OnBusyChange(bool b) override { busy.push_back(b); }
    void OnProgressChange(float c, float t, bool batch) override { reports.push_back({c, t, batch}); }
};

std::vector<Color32> Solid(int w, int h, Color32 c) {
    return std::vector<Color32>(size_t(w) * size_t(h), c);
}

// Row-major position, the order the board expects for pixels and state alike: cell (4, 2) in a
// picture 5 wide is 4 + 2 * 5 = 14.
size_t At(int x, int y, int w) {
    return size_t(x) + size_t(y) * size_t(w);
}

// Runs frames until no animation or bomb is left (at most ten seconds).
void Settle(StitchBoard& b) {
    // Both conditions are needed: a finished transition alone could stop the loop while a bomb
    // still has rings to open. The frame limit turns an animation that never ends into failed
    // checks instead of a hanging test.
    for (int i = 0; i < 600 && (!b.transitionFinished() || b.IsBombRunning()); ++i)
        b.OnFrame(FRAME);
}

int FilledCount(const StitchBoard& b) {
    return int(std::count(b.stateBytes().begin(), b.stateBytes().end(), StitchBoard::FILLED));
}

}  // namespace

TEST(StitchBoardRings, SixSquareRingsOf97Offsets) {
    const auto& rings = StitchBoard::BombAreas();
    // A full square ring k has 8 * k offsets, which gives 8, 16 and 24. Ring 4 loses its four
    // corners, 32 - 4 = 28, and ring 5 keeps five offsets on each of four sides, 20. With the
    // centre that makes 97.
    const std::vector<size_t> sizes{1, 8, 16, 24, 28, 20};
    std::set<std::pair<int, int>> all;
    size_t total = 0;
    for (size_t k = 0; k < rings.size(); ++k) {
        EXPECT_EQ(rings[k].size(), sizes[k]) << "ring " << k;
        for (const auto& o : rings[k]) {
            // The larger of the two distances names the ring, so (5, 2) belongs to ring 5 although
            // its other coordinate is small.
            EXPECT_EQ(std::max(std::abs(o.x), std::abs(o.y)), int(k)) << "ring " << k;
            all.insert({o.x, o.y});
        }
        total += rings[k].size();
    }
    EXPECT_EQ(total, 97u);
    // The set drops duplicates, so the two totals agree only if no offset occurs in two places.
    EXPECT_EQ(all.size(), 97u) << "an offset is listed twice";
    // Ring 4 has no corners; ring 5 keeps within 2 of the axes.
    EXPECT_FALSE(all.count({4, 4}) || all.count({-4, 4}));
    EXPECT_TRUE(all.count({5, 2}) && all.count({-2, -5}));
    EXPECT_FALSE(all.count({5, 3}));
}

TEST(StitchBoardLabels, LettersThenNumbers) {
    // After the 26 letters the number is the index minus 25: 26 gives 1 and 245 gives 220. Index
    // 245 is the last one a board of 246 colours can use.
    const std::vector<std::pair<int, std::string>> cases{{0, "A"},  {1, "B"},   {25, "Z"},
                                                         {26, "1"}, {40, "15"}, {245, "220"}};
    for (const auto& [index, label] : cases)
        EXPECT_EQ(StitchBoard::Label(index), label) << index;
}

// A world position is scaled by cells / (2 * half) and shifted by cells / 2 - 0.5, so whole
// numbers fall on cell centres. For the 20-cell case below that is 0.035 * 100 + 9.5 = 13.
TEST(StitchBoardMapping, HalvesGoToTheEvenCellAndPointsOffTheBoardClamp) {
    // half 2 over 8 cells: cell coordinate = 2 * world + 3.5.
    const std::vector<std::tuple<float, int>> cases{
        {-0.5f, 2},   // 2.5 -> 2
        {0.f, 4},     // 3.5 -> 4
        {-1.25f, 1},  // 1.0
        {0.3f, 4},    // 4.1
        {0.45f, 4},   // 4.4
        {-10.f, 0},   // off the left edge
        {10.f, 7},    // off the right edge
    };
    for (const auto& [world, cell] : cases)
        EXPECT_EQ(StitchBoard::GridCoord(world, 2.f, 8), cell) << world;
    // The board's own scale: 20 cells, half size 0.1; the centre of cell 13 is at 0.035.
    EXPECT_EQ(StitchBoard::GridCoord(0.035f, 0.1f, 20), 13);
}

TEST(StitchBoardColors, FirstSeenWithXOuterAndCountedPerColour) {
    // (0,0) red, (1,0) green, (0,1) blue, (1,1) red: x outer meets red, blue, green.
    StitchBoard b;
    b.Init(std::vector<Color32>{RED, GREEN, BLUE, RED}, 2, 2, false, {}, nullptr);
    ASSERT_EQ(b.colorList().size(), 3u);
    EXPECT_EQ(b.colorList()[0], RED);
    EXPECT_EQ(b.colorList()[1], BLUE);
    EXPECT_EQ(b.colorList()[2], GREEN);
    EXPECT_EQ(b.Count(0), 2);
    EXPECT_EQ(b.Count(1), 1);
    // The byte kept for a cell is the colour's list index plus BASE_INDEX, so it must not be used
    // as a list index directly. Cell (1, 0) is green, index 2.
    EXPECT_EQ(b.indexBytes()[At(1, 0, 2)], 2 + StitchBoard::BASE_INDEX);
    EXPECT_EQ(b.highlightIndex(), 0);
    EXPECT_EQ(b.HighlightValue(), 10.f);
}

TEST(StitchBoardColors, MoreThan246ColoursAreRefusedBeforeAnythingChanges) {
    std::vector<Color32> pixels;
    // The red channel alone differs for every i from 0 to 246, so all 247 pixels are separate
    // colours.
    for (int i = 0; i < 247; ++i)
        pixels.push_back(Color32(uint8_t(i), uint8_t(i / 3), 7, 255));
    StitchBoard b;
    b.Init(Solid(2, 2, RED), 2, 2, false, {}, nullptr);
    // The refusal comes before the board takes over any of the new picture; the width of 2 checked
    // next still belongs to the earlier one.
    EXPECT_THROW(b.Init(pixels, 247, 1, false, {}, nullptr), std::invalid_argument);
    EXPECT_EQ(b.width(), 2);
    // Counting works above the limit too, so a caller can ask for the number without meeting the
    // exception.
    EXPECT_EQ(StitchBoard::CountColors(pixels), 247);
    pixels.pop_back();
    EXPECT_NO_THROW(b.Init(pixels, 246, 1, false, {}, nullptr));
}

TEST(StitchBoardFill, OnlyUnfilledCellsOfTheHighlightedColourFill) {
    Recorder r;
    StitchBoard b;
    // Red is met first and has open cells, so it is highlighted without a call to
    // SetHighlightIndex.
    b.Init(std::vector<Color32>{RED, GREEN, RED, GREEN}, 4, 1, false, {}, &r);
    EXPECT_FALSE(b.Fill(1, 0)) << "another colour";
    EXPECT_TRUE(b.Fill(0, 0));
    EXPECT_FALSE(b.Fill(0, 0)) << "already filled";
    EXPECT_FALSE(b.Fill(9, 0)) << "off the board";
    EXPECT_TRUE(b.IsFilled(0, 0));
    // The mask is written by Fill itself; no frame has run yet.
    EXPECT_EQ(b.maskBytes()[0], 255);
    // Of the four calls only the accepted one vibrates and reports; refused taps stay silent.
    EXPECT_EQ(r.vibrations, 1);
    ASSERT_EQ(r.reports.size(), 1u);
    // One of two red cells is 0.5 of the colour and one of four cells is 0.25 of the picture.
    EXPECT_FLOAT_EQ(r.reports[0].current, 0.5f);
    EXPECT_FLOAT_EQ(r.reports[0].total, 0.25f);
    EXPECT_FALSE(r.reports[0].batch);
    // The animation runs its 0.12 s from 0.3 to 1.
    EXPECT_FLOAT_EQ(b.animateProgress(), 0.f);
    b.OnFrame(0.06f);
    // Half of the 0.12 s has passed: 0.3 + 0.7 * 0.5 = 0.65. Before the first frame the value read
    // was 0, not 0.3.
    EXPECT_NEAR(b.animateProgress(), 0.65f, 1e-5f);
    b.OnFrame(0.06f);
    EXPECT_TRUE(b.transitionFinished());
    EXPECT_FLOAT_EQ(b.animateProgress(), 1.f);
}

TEST(StitchBoardFill, TheLastCellOfAColourGivesProgressExactlyOne) {
    // Seven cells of red among 49 others: 1/7 steps do not add up to 1 in floats.
    std::vector<Color32> pixels = Solid(7, 8, GREEN);
    for (int x = 0; x < 7; ++x)
        pixels[At(x, 3, 7)] = RED;
    Recorder r;
    StitchBoard b;
    b.Init(pixels, 7, 8, false, {}, &r);
    // Green sits at (0, 0) and is met first, so red is not the starting highlight and has to be
    // looked up and selected.
    const int red = b.IndexOf(RED);
    b.SetHighlightIndex(red);
    for (int x = 0; x < 7; ++x)
        ASSERT_TRUE(b.Fill(x, 3));
    // EXPECT_EQ demands exactly 1; EXPECT_FLOAT_EQ would also accept a float just beside it and
    // hide a summed-up 1/7.
    EXPECT_EQ(b.GetProgress(red), 1.f);
    EXPECT_EQ(r.reports.back().current, 1.f);
}

TEST(StitchBoardFill, ATransparentColourIsAColourToFill) {
    // A 3 x 2 picture whose right column is fully transparent.
    const std::vector<Color32> pixels{RED, RED, CLEAR, RED, RED, CLEAR};
    StitchBoard b;
    b.Init(pixels, 3, 2, false, {}, nullptr);
    const int clear = b.IndexOf(CLEAR);
    ASSERT_EQ(clear, 1);
    EXPECT_EQ(StitchBoard::Label(clear), "B");
    // Fills the four red cells with the starting highlight, which leaves the picture at 4 of 6.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            ASSERT_TRUE(b.Fill(x, y));
    EXPECT_LT(b.totalProgress(), 1.f) << "the transparent cells are still open";
    EXPECT_FALSE(b.isComplete());
    b.SetHighlightIndex(clear);
    EXPECT_TRUE(b.Fill(2, 0));
    EXPECT_TRUE(b.Fill(2, 1));
    EXPECT_EQ(b.totalProgress(), 1.f);
    EXPECT_TRUE(b.isComplete());
}

TEST(StitchBoardInit, ACompletePictureIsCompleteWhateverItsStateAndHighlightsNothingNew) {
    StitchBoard b;
    // The flag wins over the state: both cells are passed as open, yet the picture reads as
    // finished and is saved in the one-byte form.
    b.Init(std::vector<Color32>{RED, GREEN}, 2, 1, true, {0, 0}, nullptr);
    EXPECT_EQ(b.totalProgress(), 1.f);
    EXPECT_EQ(b.GetStateBytes(), std::vector<uint8_t>{1});
    // Incomplete: the first colour with cells left is highlighted.
    b.Init(std::vector<Color32>{RED, GREEN}, 2, 1, false, {255, 0}, nullptr);
    // Red is done in the given state, so the highlight moves past index 0 to green.
    EXPECT_EQ(b.highlightIndex(), 1);
    EXPECT_FLOAT_EQ(b.totalProgress(), 0.5f);
}

TEST(StitchBoardState, SavedBytesRoundTripAndOneByteOnceComplete) {
    StitchBoard b;
    std::vector<Color32> pixels = Solid(5, 3, RED);
    // The single green cell is the last of the picture, which keeps red at index 0 and highlighted
    // for the fills below.
    pixels[At(4, 2, 5)] = GREEN;
    b.Init(pixels, 5, 3, false, {}, nullptr);
    ASSERT_TRUE(b.Fill(1, 0));
    ASSERT_TRUE(b.Fill(3, 2));
    const std::vector<uint8_t> bytes = b.GetStateBytes();
    // An unfinished picture must never shrink to one byte, since that length stands for a complete
    // one.
    ASSERT_GT(bytes.size(), 1u);
    std::string error;
    const auto state = StitchBoard::DecodeStateBytes(bytes, 5, 3, &error);
    ASSERT_TRUE(state) << error;
    EXPECT_EQ(*state, b.stateBytes());
    // A reopened board keeps the cells.
    StitchBoard again;
    again.Init(pixels, 5, 3, false, *state, nullptr);
    EXPECT_TRUE(again.IsFilled(1, 0));
    EXPECT_TRUE(again.IsFilled(3, 2));
    EXPECT_FALSE(again.IsFilled(0, 0));
    EXPECT_FLOAT_EQ(again.totalProgress(), 2.f / 15.f);

    // Complete: the single byte 1, which reads as "no cells".
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            b.Fill(x, y);
    // The loop above ignores Fill's result because cells already done and the green one are
    // refused. Green needs its own highlight before it can close the picture.
    b.SetHighlightIndex(1);
    ASSERT_TRUE(b.Fill(4, 2));
    EXPECT_EQ(b.GetStateBytes(), std::vector<uint8_t>{1});
    // The result is present but empty, which differs from the missing result that damaged bytes
    // give.
    EXPECT_EQ(StitchBoard::DecodeStateBytes(std::vector<uint8_t>{1}, 5, 3), std::vector<uint8_t>{});
    // Damaged or foreign bytes are not taken for a state.
    EXPECT_FALSE(StitchBoard::DecodeStateBytes(std::vector<uint8_t>{1, 2, 3}, 5, 3));
    // 3 x 5 has the same 15 cells as 5 x 3, so a check on the cell count alone would let these
    // bytes through.
    EXPECT_FALSE(StitchBoard::DecodeStateBytes(bytes, 3, 5));
}

TEST(StitchBoardBomb, AtTheCornerFillsTheInGridPartsOfEveryRingWithOneReport) {
    Recorder r;
    StitchBoard b;
    std::vector<Color32> pixels = Solid(20, 20, RED);
    pixels[At(1, 1, 20)] = GREEN;  // the bomb fills every colour
    b.Init(pixels, 20, 20, false, {}, &r);
    b.UseBomb();
    ASSERT_TRUE(b.Fill(0, 0));
    EXPECT_TRUE(b.IsBusy());
    EXPECT_EQ(b.duration(), StitchBoard::RING_DURATION);
    // Neither arming again nor cancelling has any effect once rings are opening.
    b.UseBomb();
    b.CancelBomb();
    EXPECT_TRUE(b.IsUsingBomb()) << "a running bomb cannot be cancelled";
    EXPECT_FALSE(b.Fill(5, 5)) << "no second bomb inside the first";
    Settle(b);
    EXPECT_FALSE(b.IsBusy());
    EXPECT_FALSE(b.IsUsingBomb());
    std::set<std::pair<int, int>> expected;
    for (const auto& ring : StitchBoard::BombAreas())
        for (const auto& o : ring)
            if (o.x >= 0 && o.y >= 0)
                expected.insert({o.x, o.y});
    // Only offsets with both parts at zero or above land on the board from a corner: 1 + 3 + 5 + 7
    // + 8 + 6 = 30 for rings 0 to 5.
    EXPECT_EQ(expected.size(), 30u);
    // Walks the whole board, so a cell filled outside the rings fails the test as well as one left
    // out.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(b.IsFilled(x, y), expected.count({x, y}) > 0) << x << "," << y;
    ASSERT_EQ(r.reports.size(), 1u);
    EXPECT_TRUE(r.reports[0].batch);
    EXPECT_FLOAT_EQ(r.reports[0].total, 30.f / 400.f);
    EXPECT_EQ(r.busy, (std::vector<bool>{true, false}));
    // Each of the six rings vibrates once, while progress is told a single time for the whole
    // bomb.
    EXPECT_EQ(r.vibrations, 6);
}

TEST(StitchBoardBomb, FilledRingsAreSkippedInTheFrameRingZeroEnds) {
    StitchBoard b;
    // The square from 7 to 13 without its centre is 48 cells, exactly the 8 + 16 + 24 of rings 1
    // to 3.
    std::vector<uint8_t> state(400, 0);
    // Rings 1 to 3 around (10, 10) are filled already.
    for (int y = 7; y <= 13; ++y)
        for (int x = 7; x <= 13; ++x)
            if (x != 10 || y != 10)
                state[At(x, y, 20)] = 255;
    b.Init(Solid(20, 20, RED), 20, 20, false, state, nullptr);
    b.UseBomb();
    ASSERT_TRUE(b.Fill(10, 10));
    EXPECT_EQ(b.animateStep(), 0);
    // Half of ring 0's time; nothing further out may open yet.
    b.OnFrame(0.03f);
    EXPECT_EQ(b.animateStep(), 0);
    EXPECT_FALSE(b.IsFilled(14, 10));
    // The frame that ends ring 0 goes straight to ring 4.
    b.OnFrame(0.03f);
    EXPECT_EQ(b.animateStep(), 4);
    EXPECT_TRUE(b.IsFilled(14, 10));
    // (14, 14) is offset (4, 4), a corner that ring 4 leaves out.
    EXPECT_FALSE(b.IsFilled(14, 14));
    // Ring 4's own animation has already begun in the frame that skipped the others.
    EXPECT_FALSE(b.transitionFinished());
}

TEST(StitchBoardBomb, ArmedOverAFilledCellIsAnOrdinaryFillAndStaysArmed) {
    StitchBoard b;
    b.Init(Solid(4, 4, RED), 4, 4, false, {}, nullptr);
    ASSERT_TRUE(b.Fill(2, 2));
    Settle(b);
    b.UseBomb();
    // The filled cell is refused before the bomb is spent, so a tap on finished work does not use
    // it up.
    EXPECT_FALSE(b.Fill(2, 2));
    EXPECT_TRUE(b.IsUsingBomb());
    EXPECT_FALSE(b.IsBusy());
    // Cancelling works here because the bomb is only armed, not running.
    b.CancelBomb();
    EXPECT_FALSE(b.IsUsingBomb());
}

TEST(StitchBoardBomb, ArmedDuringASingleFillWaitsForTheNextTap) {
    StitchBoard b;
    b.Init(Solid(9, 9, RED), 9, 9, false, {}, nullptr);
    ASSERT_TRUE(b.Fill(4, 4));
    // Arming while the single cell still animates must not let that animation's end be taken for
    // the end of ring 0.
    b.UseBomb();
    Settle(b);
    EXPECT_EQ(FilledCount(b), 1) << "the end of the fill started no rings";
    EXPECT_FALSE(b.IsBusy());
    EXPECT_TRUE(b.IsUsingBomb());
    ASSERT_TRUE(b.Fill(0, 0));
    EXPECT_TRUE(b.IsBusy());
    Settle(b);
    EXPECT_GT(FilledCount(b), 1);
}

TEST(StitchBoardBomb, LeavingMidBombEndsItAndTheNextPictureStartsFree) {
    Recorder first;
    StitchBoard b;
    std::vector<Color32> pixels = Solid(10, 10, RED);
    // Makes green index 0 and red index 1, hence the highlight call below.
    pixels[0] = GREEN;
    b.Init(pixels, 10, 10, false, {}, &first);
    b.SetHighlightIndex(1);
    b.UseBomb();
    ASSERT_TRUE(b.Fill(5, 5));
    b.OnFrame(FRAME);
    // Dispose itself has to send the closing busy change, as no further frame would do it.
    b.Dispose();
    EXPECT_FALSE(b.IsBusy());
    EXPECT_EQ(first.busy, (std::vector<bool>{true, false}));
    EXPECT_TRUE(first.reports.empty()) << "no report from a left picture";
    EXPECT_FALSE(b.Fill(5, 5)) << "nothing to fill after Dispose";
    // Empty bytes are different from the single byte 1, so a left board cannot be mistaken for a
    // finished picture.
    EXPECT_TRUE(b.GetStateBytes().empty()) << "nothing to save after Dispose";

    Recorder second;
    // Every colour of the next picture is finished but it is not marked complete.
    b.Init(Solid(3, 3, BLUE), 3, 3, false, std::vector<uint8_t>(9, 255), &second);
    EXPECT_FALSE(b.IsBusy());
    EXPECT_FALSE(b.IsUsingBomb());
    EXPECT_EQ(b.highlightIndex(), 0);
    // Enough frames for several rings; a bomb surviving from the first picture would show up as a
    // busy change or a report.
    for (int i = 0; i < 20; ++i)
        b.OnFrame(FRAME);
    EXPECT_TRUE(second.busy.empty());
    EXPECT_TRUE(second.reports.empty());
}

TEST(StitchBoardVisible, WholeBoardOnScreenOffersEveryUnfinishedColour) {
    // Left half red, right half green, bottom row blue; blue is done.
    std::vector<Color32> pixels = Solid(4, 4, RED);
    for (int y = 0; y < 4; ++y)
        for (int x = 2; x < 4; ++x)
            pixels[At(x, y, 4)] = GREEN;
    std::vector<uint8_t> state(16, 0);
    for (int x = 0; x < 4; ++x) {
        pixels[At(x, 0, 4)] = BLUE;
        state[At(x, 0, 4)] = 255;
    }
    StitchBoard b;
    b.Init(pixels, 4, 4, false, state, nullptr);
    const int red = b.IndexOf(RED), green = b.IndexOf(GREEN);
    struct Case {
        const char* what;
        // Opposite corners of the board in screen fractions, 0 to 1 being visible. With x from
        // -0.5 to 0.5 the screen starts at the middle of the board, so only columns 2 and 3 are
        // seen.
        glint::Vector2 lo, hi;
        // Height covered from the bottom edge, in the same fractions.
        float bar;
        std::vector<int> colours;
    };
    // The expected lists follow colour list order, and blue is absent throughout because its cells
    // are done.
    const std::vector<Case> cases{
        {"whole board", {0.1f, 0.2f}, {0.9f, 0.8f}, 0.1f, {red, green}},
        {"left half off the screen", {-0.5f, 0.2f}, {0.5f, 0.8f}, 0.f, {green}},
        {"right half off the screen", {0.5f, 0.f}, {1.5f, 1.f}, 0.f, {red}},
        // The bar covers rows 0 to 2: only row 3 is seen.
        {"under the bottom bar", {0.f, 0.f}, {1.f, 1.f}, 0.74f, {red, green}},
        {"board off the top", {0.f, 1.2f}, {1.f, 2.f}, 0.f, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(b.VisibleColors(c.lo, c.hi, c.bar), c.colours) << c.what;
    // Filling the seen red cells of row 3 leaves only green there.
    b.SetHighlightIndex(red);
    ASSERT_TRUE(b.Fill(0, 3));
    ASSERT_TRUE(b.Fill(1, 3));
    // Row 2 reaches up to 0.75, so a strip of 0.01 shows above the bar. Its open red cells do not
    // count, or red would still be offered.
    EXPECT_EQ(b.VisibleColors({0.f, 0.f}, {1.f, 1.f}, 0.74f), std::vector<int>{green});
}
