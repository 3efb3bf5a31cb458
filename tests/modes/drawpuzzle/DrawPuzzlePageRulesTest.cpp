// The page's timings and choices: typed prefixes and durations, tool-hint showings and their
// stored counts, the arrow's turn, the back control's answer, the pulse and the wave.
#include "modes/drawpuzzle/DrawPuzzleNumHintCell.h"
#include "modes/drawpuzzle/DrawPuzzlePageRules.h"

#include "core/Utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

using namespace glintwork;
namespace pr = glintwork::pagerules;
using C = DrawPuzzleBoard::Connect;

// Checks plain functions that turn a time, a count or a cell state into what the page shows, then
// the text colour of a number hint cell. Progress and elapsed seconds go in as arguments, so no
// clock, page or board is set up. The tests share no state and can run in any order. Most compare
// hand-worked values, while the last one searches for its own input because the boundary it needs
// is hard to write down as a literal.
TEST(DrawPuzzlePageRules, TypedTextsTakeAtMostFortyCharactersOfTime) {
    // Each character adds 0.068 s up to the fortieth, so 100 characters take the same 40 * 0.068 =
    // 2.72 s as 40 do.
    EXPECT_FLOAT_EQ(pr::TypeSeconds(std::string(100, 'a')), 2.72f);
    EXPECT_FLOAT_EQ(pr::TypeSeconds(std::string(10, 'a')), 0.68f);
    EXPECT_FLOAT_EQ(pr::TypeSeconds(std::string(40, 'a')), 2.72f);
    EXPECT_FLOAT_EQ(pr::TypeSeconds(""), 0.f);
    // Characters, not bytes: "é" is one.
    EXPECT_FLOAT_EQ(pr::TypeSeconds("\xC3\xA9t\xC3\xA9"), 3 * 0.068f);
}

TEST(DrawPuzzlePageRules, TheTypedPrefixIsTheFloorOfLengthTimesProgress) {
    const std::string text = "Link the numbers";  // 16 characters
    const struct {
        float f;
        size_t chars;
    } cases[] = {{0.f, 0}, {0.05f, 0}, {0.0625f, 1}, {0.5f, 8}, {0.99f, 15}, {1.f, 16}, {1.5f, 16}, {-1.f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(pr::TypedPrefix(text, c.f), text.substr(0, c.chars)) << c.f;
    // A character of several bytes shows whole or not at all.
    EXPECT_EQ(pr::TypedPrefix("a\xC3\xA9"
                              "b",
                              0.5f),
              "a");
    // Three characters at 0.7 give 2.1, so two show, which is three bytes. The literal is split
    // before "b" because b is a hex digit and would otherwise be read as part of the \xA9 escape.
    EXPECT_EQ(pr::TypedPrefix("a\xC3\xA9"
                              "b",
                              0.7f),
              "a\xC3\xA9");
}

// The text stops once the stored count reaches 10 for the eraser and 20 for the other tool, and
// from then on nothing is stored. The eraser pulses in both cases, the other tool only when its
// text no longer shows.
TEST(DrawPuzzlePageRules, AHintShowingStoresTheCountReadAtCreationPlusOne) {
    const struct {
        bool eraser;
        int stored;
        bool text;
        int store;  // -1: nothing stored
        bool pulse;
    } cases[] = {
        {true, 0, true, 1, true},     {true, 3, true, 4, true},     {true, 9, true, 10, true},
        {true, 10, false, -1, true},  {false, 3, true, 4, false},   {false, 19, true, 20, false},
        {false, 20, false, -1, true}, {false, 25, false, -1, true},
    };
    for (const auto& c : cases) {
        const pr::HintShowing s = pr::ToolHintShowing(c.eraser, c.stored);
        EXPECT_EQ(s.text, c.text) << c.eraser << " " << c.stored;
        EXPECT_EQ(s.store.value_or(-1), c.store) << c.eraser << " " << c.stored;
        EXPECT_EQ(s.pulse, c.pulse) << c.eraser << " " << c.stored;
    }
    EXPECT_FLOAT_EQ(pr::ToolHintDelay(true), 5.f);
    EXPECT_FLOAT_EQ(pr::ToolHintDelay(false), 2.f);
}

TEST(DrawPuzzlePageRules, TheArrowTurnsToTheSideThePathEndedOn) {
    EXPECT_EQ(pr::ArrowRotation(C::T), -90.f);
    EXPECT_EQ(pr::ArrowRotation(C::R), -180.f);
    EXPECT_EQ(pr::ArrowRotation(C::B), 90.f);
    EXPECT_EQ(pr::ArrowRotation(C::L), 0.f);
    // Only a state with one open side gives an angle; empty, closed and two-sided states give no
    // value.
    for (C hidden : {C::ZERO, C::BG, C::ZERO_CLOSE, C::TR, C::LR})
        EXPECT_FALSE(pr::ArrowRotation(hidden).has_value()) << int(hidden);
}

// A true first argument wins whatever the second says.
TEST(DrawPuzzlePageRules, BackLeavesAnUntouchedPictureAndAsksAfterDrawing) {
    EXPECT_EQ(pr::AnswerBack(true, true), pr::BackAnswer::Nothing);
    EXPECT_EQ(pr::AnswerBack(true, false), pr::BackAnswer::Nothing);
    EXPECT_EQ(pr::AnswerBack(false, false), pr::BackAnswer::Leave);
    EXPECT_EQ(pr::AnswerBack(false, true), pr::BackAnswer::AskFirst);
}

TEST(DrawPuzzlePageRules, ThePulseStaysBetweenEightTenthsAndOneAndTheWavePeaksAtItsFront) {
    EXPECT_FLOAT_EQ(pr::ToolPulseScale(0.f), 1.f);
    for (float t = 0.f; t < 2.f; t += 0.01f) {
        EXPECT_GE(pr::ToolPulseScale(t), 0.8f - 1e-5f);
        EXPECT_LE(pr::ToolPulseScale(t), 1.f + 1e-5f);
    }
    // Cell 2 of 4 is whole when the front reaches it and gone far behind it.
    const float dur = 0.36f * 4;
    // The front moves evenly over the cells: at dur / 2 it stands at 4 / 2 = 2, right on this
    // cell. Scale drops by 1 / 2.5 per cell of distance and stops at 0, so cell 1 has 0.6 at time
    // 0.
    EXPECT_FLOAT_EQ(pr::NumWaveScale(2, 4, dur / 2, dur), 1.f);
    EXPECT_FLOAT_EQ(pr::NumWaveScale(0, 4, dur, dur), 0.f);
    EXPECT_NEAR(pr::NumWaveScale(1, 4, 0.f, dur), 1.f - 1.f / 2.5f, 1e-6f);
}

TEST(DrawPuzzleNumHintCell, TextIsBlackOnLightColoursAndWhiteFromSixTenthsDown) {
    const glint::Color black{0, 0, 0, 1}, white{1, 1, 1, 1};
    EXPECT_EQ(DrawPuzzleNumHintCell::TextColorOn(white), black);
    EXPECT_EQ(DrawPuzzleNumHintCell::TextColorOn(black), white);
    EXPECT_EQ(DrawPuzzleNumHintCell::TextColorOn({1, 1, 0.6f, 1}), black);
    EXPECT_EQ(DrawPuzzleNumHintCell::TextColorOn({0.2f, 0.1f, 0.5f, 1}), white);
    // A colour whose luminance is exactly 0.6 in single precision still takes white text.
    auto lum = [](float r, float g, float b) { return Utils::GetColorLuminance({r, g, b, 1}); };
    std::optional<glint::Color> exact;
    for (int gi = 0; gi <= 255 && !exact; ++gi)
        for (int bi = 0; bi <= 255 && !exact; bi += 5) {
            const float g = gi / 255.f, b = bi / 255.f;
            // Keeps only green and blue pairs for which some red between 0 and 1 can bring the
            // luminance to 0.6, so the bisection starts with the target bracketed.
            if (lum(0, g, b) > 0.6f || lum(1, g, b) < 0.6f)
                continue;
            float lo = 0, hi = 1;
            // The conditional picks which bound moves: lo stays below 0.6 and hi at or above it.
            for (int k = 0; k < 60; ++k)
                (lum((lo + hi) / 2, g, b) < 0.6f ? lo : hi) = (lo + hi) / 2;
            // Rounding can step over 0.6 for a given pair, so the few floats left in the bracket
            // are tried one by one and the outer loops go on until one matches exactly.
            for (float r = lo; r <= hi && !exact; r = std::nextafter(r, 2.f))
                if (lum(r, g, b) == 0.6f)
                    exact = glint::Color(r, g, b, 1);
        }
    // Stops the test here if no colour was found, since the next line dereferences the optional.
    ASSERT_TRUE(exact);
    EXPECT_EQ(DrawPuzzleNumHintCell::TextColorOn(*exact), white);
}
