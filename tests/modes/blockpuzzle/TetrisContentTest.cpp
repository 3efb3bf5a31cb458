// The shipped shape images and boards, the board a run starts from, and the saved board and tray
// bytes.
#include "TetrisTestSupport.h"
#include "modes/blockpuzzle/ShakeableTransform.h"
#include "modes/blockpuzzle/TetrisContent.h"
#include "modes/blockpuzzle/TetrisRules.h"

#include "engine/core/FileUtil.h"
#include "engine/render/Png.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

using namespace glintwork;
using namespace glintwork::test;
using Point = Rules::Point;

namespace {

// Checks the shipped content and the way a board gets into and out of the rules. LoadedRules fills
// a fresh rules object from the real assets, while tests that need exact boards hand their own to
// LoadStartBoards. InitState then builds states and stepBytes from a tutorial board, a saved board
// or the next start board, depending on lastTutorialStep and on whether saved bytes are given, so
// the step must be set before the call. The saving tests carry those bytes and the tray through
// their encoders and back. Colours, screen shake and broken image files are covered on their own.
std::unique_ptr<Rules> LoadedRules(uint32_t seed = 1) {
    auto rules = MakeRules(seed);
    std::string error;
    EXPECT_TRUE(TetrisContent::Load(*rules, GLINT_ASSETS_DIR, &error)) << error;
    EXPECT_TRUE(error.empty()) << error;
    return rules;
}

}  // namespace

TEST(TetrisContent, ShapesAreTheFortyOneIdsInTheirGroups) {
    std::string error;
    auto shapes = TetrisContent::LoadShapes(GLINT_ASSETS_DIR, &error);
    ASSERT_EQ(shapes.size(), 41u) << error;
    // The set drops equal grids, so reaching 41 entries proves that no two ids share a shape.
    std::set<Rules::ShapeGrid> distinct;
    for (size_t i = 0; i < shapes.size(); ++i) {
        // Builds the two-digit id from the position: index 8 gives 09 and index 40 gives 41. This
        // also requires LoadShapes to return the shapes in id order without gaps.
        char id[3] = {char('0' + (i + 1) / 10), char('0' + (i + 1) % 10), 0};
        EXPECT_EQ(shapes[i].first.substr(0, 2), id);
        EXPECT_GT(Rules::BlockCount(shapes[i].second), 0) << id;
        distinct.insert(shapes[i].second);
    }
    EXPECT_EQ(distinct.size(), 41u);

    auto rules = LoadedRules();
    EXPECT_EQ(rules->groupByPercentShapes.size(), 488u);
    // The commonest group holds the small pieces, the rarest the big ones.
    for (size_t i = 0; i < shapes.size(); ++i) {
        // The weight group is looked up by the two leading digits of the name, so renaming an
        // image moves its shape to another group.
        int group = Rules::WeightGroup(shapes[i].first.substr(0, 2));
        int n = Rules::BlockCount(shapes[i].second);
        if (group == 0) {
            EXPECT_LE(n, 4) << shapes[i].first;
        }
        if (group == 4) {
            EXPECT_GE(n, 5) << shapes[i].first;
        }
    }
    EXPECT_FALSE(rules->deadShapes.empty());
}

// The images are decoded straight from the folder, so a stray colour is reported with its file and
// pixel instead of being lost in loading.
TEST(TetrisContent, BoardsUseOnlyTheSevenColoursOrTransparent) {
    namespace fs = std::filesystem;
    int boards = 0;
    for (const auto& entry : fs::directory_iterator(TetrisContent::Folder(GLINT_ASSETS_DIR) + "/boards")) {
        auto bytes = glint::ReadBinaryFile(entry.path().string());
        ASSERT_TRUE(bytes);
        glint::PngImage img;
        ASSERT_TRUE(glint::PngCodec::Decode(bytes->data(), bytes->size(), img, nullptr, glint::TextureFormat::RGBA32));
        ASSERT_EQ(img.width, 8);
        ASSERT_EQ(img.height, 8);
        for (size_t k = 0; k < 64; ++k) {
            glint::Color32 c{img.pixels[4 * k], img.pixels[4 * k + 1], img.pixels[4 * k + 2], img.pixels[4 * k + 3]};
            // The colour must match one of the seven exactly; any colour will do where alpha is 0.
            EXPECT_TRUE(c.a == 0 || Rules::ColorIndex(c) >= 0) << entry.path() << " pixel " << k;
        }
        ++boards;
    }
    auto rules = LoadedRules();
    // Three of the files are the tutorial boards, which LoadStartBoards keeps out of initStates.
    EXPECT_EQ(size_t(boards), rules->initStates.size() + 3);
    EXPECT_GE(rules->initStates.size(), 3u);
    for (const auto& b : rules->initStates) {
        Rules::Board board{};
        // Pixel rows count from the bottom: k = 0 is cell (7, 0) and k = 63 is cell (0, 7).
        for (int k = 0; k < 64; ++k)
            board[size_t(7 - k / 8)][size_t(k % 8)] = b[size_t(k)] >= 0;
        // A start board with a line already full would hold a clear that no placement made.
        EXPECT_EQ(Rules::FullLines(board).Count(), 0);
        EXPECT_GT(Rules::Occupied(board), 0);
    }
}

// The member CheckPlace with its flag set applies the tutorial's demand on cleared lines, while
// the static one asks only whether the piece fits. Comparing the two shows that the demand really
// refuses something.
TEST(TetrisContent, EachTutorialPieceClearsItsLinesOnItsBoard) {
    auto rules = LoadedRules();
    // Fewest lines an accepted drop has to complete, by tutorial step.
    const int minimum[3] = {3, 3, 4};
    for (int step = 0; step < 3; ++step) {
        rules->lastTutorialStep = step;
        // InitState picks the board from the step set just above, so it has to run again for each
        // step.
        rules->InitState(std::nullopt, false);
        const auto& piece = *rules->tutorialShapes[size_t(step)];
        int accepted = 0, refusedFits = 0;
        for (const Point& a : rules->availablePlacePositions) {
            Rules::Lines lines;
            if (rules->CheckPlace(a.x, a.y, piece, rules->states, true, &lines)) {
                ++accepted;
                EXPECT_GE(lines.Count(), minimum[step]);
            } else if (Rules::CheckPlace(a.x, a.y, piece, rules->states)) {
                ++refusedFits;
            }
        }
        EXPECT_GE(accepted, 1) << step;
        EXPECT_GT(refusedFits, 0) << step;  // a drop elsewhere fits but is refused
    }
    // Step 0 refuses a drop that completes two lines.
    rules->lastTutorialStep = 0;
    rules->InitState(std::nullopt, false);
    Rules::Lines lines;
    EXPECT_TRUE(Rules::CheckPlace(4, 4, *rules->tutorialShapes[0], rules->states));
    // Two lines are short of the three that step 0 asks for. The line list is filled in even
    // though the drop is refused.
    EXPECT_FALSE(rules->CheckPlace(4, 4, *rules->tutorialShapes[0], rules->states, true, &lines));
    EXPECT_EQ(lines.Count(), 2);
    // The tutorial hand of step 1 points between these two blocks.
    rules->lastTutorialStep = 1;
    rules->InitState(std::nullopt, false);
    EXPECT_TRUE(rules->states[3][1]);
    EXPECT_TRUE(rules->states[3][3]);
}

// ---------------------------------------------------------------- the start of a run

TEST(TetrisInitState, StartBoardsComeInTurnAndTheOpeningFillsTheRest) {
    // The two start boards have two blocks and one, so their block counts tell which one was used.
    // The entry named t1 is a tutorial board and does not join the rotation.
    auto rules = MakeRules(4);
    Rules::ColorBoard a, b;
    a.fill(-1);
    b.fill(-1);
    a[0] = 2;   // bottom-left pixel: cell (7, 0)
    a[63] = 2;  // top-right pixel: cell (0, 7)
    b[8] = 5;   // cell (6, 0)
    rules->LoadStartBoards({{"b1", a}, {"b2", b}, {"t1", a}});
    ASSERT_EQ(rules->initStates.size(), 2u);
    rules->lastTutorialStep = 3;

    auto first = rules->InitState(std::nullopt, false);
    auto second = rules->InitState(std::nullopt, false);
    // Each call rebuilds states and stepBytes, so the cell checks below hold only for this third
    // setup. The last argument is the low-end flag, which gives the 2 frames a row.
    auto third = rules->InitState(std::nullopt, true);
    // The index counts the starts and does not wrap at the number of boards: three starts over two
    // boards leave it at 3.
    EXPECT_EQ(rules->lastInitStateIdx, 3);
    EXPECT_NE(first.blocks.size(), second.blocks.size());  // the two boards alternate
    EXPECT_EQ(first.blocks.size(), third.blocks.size());

    // The last built board: rules->initStates[0] again.
    const auto& blocks = third.blocks;
    // Blocks and fill together cover the 64 cells exactly once.
    EXPECT_EQ(third.fill.size(), 64u - blocks.size());
    for (const auto& blk : blocks) {
        EXPECT_TRUE(rules->states[size_t(blk.x)][size_t(blk.y)]);
        // A byte holds the colour plus one, so colour 2 is stored as 3 and 0 is left to mean an
        // empty cell.
        EXPECT_EQ(rules->stepBytes[size_t((7 - blk.x) * 8 + blk.y)], blk.color + 1);
    }
    // Rows from the bottom, 2 frames a row on a low-end device, colours absent from the board.
    for (const auto& f : third.fill) {
        // The bottom row, x = 7, comes at frame 2 and the top row, x = 0, at frame 16.
        EXPECT_EQ(f.frames, 2 * (8 - f.x));
        EXPECT_FALSE(rules->states[size_t(f.x)][size_t(f.y)]);
        for (const auto& blk : blocks)
            EXPECT_NE(f.color, blk.color);
    }
    EXPECT_EQ(third.fill.front().x, 7);
    EXPECT_EQ(third.fill.back().x, 0);
}

// The opening fill draws its colours from those missing on the board. One board here uses all
// seven, which leaves none missing, and the other repeats a single colour nine times, which may
// cost the pool that one colour only.
TEST(TetrisInitState, AbsentColoursAreRemovedOnceAndRefilledWhenAllArePresent) {
    Rules::ColorBoard every;
    every.fill(-1);
    for (int i = 0; i < 7; ++i)
        every[size_t(i)] = i;
    Rules::ColorBoard one;
    one.fill(-1);
    for (int i = 0; i < 9; ++i)
        one[size_t(i)] = 4;  // one colour many times
    // The fill colours are drawn at random, so several seeds are tried.
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        auto rules = MakeRules(seed);
        rules->lastTutorialStep = 3;
        rules->LoadStartBoards({{"b1", every}});
        std::set<int> colours;
        for (const auto& f : rules->InitState(std::nullopt, false).fill)
            colours.insert(f.color);
        EXPECT_FALSE(colours.empty());  // all seven present: any colour may open

        rules->LoadStartBoards({{"b1", one}});
        rules->lastInitStateIdx = 0;
        for (const auto& f : rules->InitState(std::nullopt, false).fill)
            EXPECT_NE(f.color, 4);
    }
}

// Every board given here has its one block in cell (7, 5), so that block tells a built-in board
// from the saved one.
TEST(TetrisInitState, SavedBoardIsUsedOutsideTheTutorial) {
    auto rules = MakeRules();
    Rules::ColorBoard start;
    start.fill(-1);
    start[5] = 1;
    rules->LoadStartBoards({{"b1", start}, {"t1", start}, {"t2", start}, {"t3", start}});
    // A saved byte is the colour plus one, valid from 1 to 7. The 9 is out of that range and has
    // to give no block, which is why two blocks are expected from three nonzero bytes.
    Rules::StepBytes saved{};
    saved[0] = 7;   // cell (7, 0), colour 6
    saved[63] = 1;  // cell (0, 7), colour 0
    saved[9] = 9;   // never written: read as empty

    rules->lastTutorialStep = 3;
    auto setup = rules->InitState(saved, false);
    ASSERT_EQ(setup.blocks.size(), 2u);
    EXPECT_TRUE(rules->states[7][0]);
    EXPECT_TRUE(rules->states[0][7]);
    EXPECT_EQ(Rules::Occupied(rules->states), 2);
    // Resuming from a saved board does not use up a turn of the start boards.
    EXPECT_EQ(rules->lastInitStateIdx, 0);

    // Inside the tutorial the saved bytes are ignored, even when they are given.
    rules->lastTutorialStep = 0;
    rules->InitState(saved, false);
    EXPECT_EQ(Rules::Occupied(rules->states), 1);
    EXPECT_TRUE(rules->states[7][5]);
}

// ---------------------------------------------------------------- saved bytes

TEST(TetrisSaving, BoardRoundTripsByteForByte) {
    auto rules = LoadedRules(5);
    rules->lastTutorialStep = 3;
    rules->InitState(std::nullopt, false);
    // Colours 6 and 0 are the ends of the range, stored as bytes 7 and 1.
    rules->AddBlock(0, 0, 6);
    rules->AddBlock(3, 4, 0);
    const auto bytes = rules->stepBytes;
    const auto states = rules->states;

    const auto png = TetrisContent::EncodeStepPng(bytes);
    ASSERT_GE(png.size(), 2u);
    auto decoded = TetrisContent::DecodeStepPng(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, bytes);
    // Encoding the decoded board again gives identical file bytes, so repeated saving does not
    // drift.
    EXPECT_EQ(TetrisContent::EncodeStepPng(*decoded), png);

    // A reopened run gets the same board back.
    auto again = LoadedRules(6);
    again->lastTutorialStep = 3;
    again->InitState(decoded, false);
    EXPECT_EQ(again->states, states);
    EXPECT_EQ(again->stepBytes, bytes);

    // What is not an 8x8 image gives no board.
    EXPECT_FALSE(TetrisContent::DecodeStepPng({}));
    EXPECT_FALSE(TetrisContent::DecodeStepPng({1, 2, 3}));
    // A proper Alpha8 image that is wrong only in its width, to show that the size itself is
    // checked.
    std::vector<uint8_t> wide(16 * 8, 1);
    EXPECT_FALSE(
        TetrisContent::DecodeStepPng(glint::PngCodec::Encode(wide.data(), 16, 8, glint::TextureFormat::Alpha8)));
}

// The tray is saved as 25 bytes a piece, in tray order; the three shapes are taken out of id order
// to show that order is kept. An empty tray gives no bytes.
TEST(TetrisSaving, TrayRoundTripsByteForByte) {
    auto rules = LoadedRules();
    EXPECT_TRUE(rules->EncodePieces().empty());
    rules->currentShapes = {rules->allShapes[8], rules->allShapes[0], rules->allShapes[40]};
    const auto bytes = rules->EncodePieces();
    ASSERT_EQ(bytes.size(), 75u);
    // Byte 25k + 5i + j is shape[i][j] of piece k.
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j)
                EXPECT_EQ(bytes[size_t(25 * k + 5 * i + j)],
                          uint8_t((*rules->currentShapes[size_t(k)])[size_t(i)][size_t(j)]));

    auto pieces = Rules::DecodePieces(bytes);
    ASSERT_EQ(pieces.size(), 3u);
    // Decoding makes new shapes, so the cells are compared through the pointers, not the pointers
    // themselves.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(*pieces[size_t(k)], *rules->currentShapes[size_t(k)]);
    rules->currentShapes = pieces;
    EXPECT_EQ(rules->EncodePieces(), bytes);

    // One byte short of a piece: the result is an empty tray, not a partly filled shape.
    EXPECT_TRUE(Rules::DecodePieces(std::vector<uint8_t>(24, 1)).empty());
}

// A tray entry is known by its pointer, not by its cells. Removing by equal cells could take a,
// the twin, and leave the piece that was just placed.
TEST(TetrisSaving, PlacingAPieceSetsBoardAndBytesAndLeavesTheTray) {
    auto rules = MakeRules();
    auto a = ShapeOf({"##"});
    auto b = ShapeOf({"##"});  // equal cells, another piece
    rules->currentShapes = {a, b};
    auto blocks = rules->AddPiece(3, 3, b, 4);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(rules->currentShapes, std::vector<Rules::Shape>{a});
    // Dropping at (3, 3) covers columns 2 and 3, so the position given is not the piece's left
    // end.
    EXPECT_TRUE(rules->states[3][2] && rules->states[3][3]);
    // Row 3 is the fifth from the bottom, so its bytes start at 4 * 8, and colour 4 is stored as
    // 5.
    EXPECT_EQ(rules->stepBytes[size_t(4 * 8 + 2)], 5);
}

TEST(TetrisColours, SevenExactColoursAndTheirPaleTwins) {
    const auto& colors = Rules::AllColors();
    EXPECT_EQ(glint::Color32::From(colors[0]), glint::Color32(255, 0, 0, 255));
    EXPECT_EQ(glint::Color32::From(colors[1]), glint::Color32(255, 170, 0, 255));
    EXPECT_EQ(glint::Color32::From(colors[6]), glint::Color32(255, 0, 255, 255));
    EXPECT_EQ(glint::Color32::From(Rules::AllColors2()[2]), glint::Color32(0xFB, 0xDB, 0x5F, 255));
    // Both forms of ColorIndex, for float and for byte colours, must return the position in the
    // table.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Rules::ColorIndex(colors[size_t(i)]), i);
        EXPECT_EQ(Rules::ColorIndex(glint::Color32::From(colors[size_t(i)])), i);
    }
    EXPECT_EQ(Rules::ColorIndex(glint::Color32(255, 0, 0, 0)), -1);  // transparent
    // One step off in a single channel is already no match, so board images need exact colours.
    // The pale twins do not map back to an index either.
    EXPECT_EQ(Rules::ColorIndex(glint::Color32(254, 0, 0, 255)), -1);
    EXPECT_EQ(Rules::ColorIndex(Rules::AllColors2()[0]), -1);
}

// Low starts at the top of the range and high at the bottom, so the first sample replaces both.
// Without the spread check a constant noise function would pass the range checks.
TEST(TetrisShake, NoiseStaysInRangeAndTheOffsetScalesWithTraumaSquared) {
    float low = 1.f, high = 0.f;
    for (int i = 0; i < 2000; ++i) {
        float v = PerlinNoise(0.37f * float(i % 7), 0.113f * float(i));
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_GE(low, 0.f);
    EXPECT_LE(high, 1.f);
    EXPECT_GT(high - low, 0.3f);  // it does vary
    // Gradient noise is zero at whole-number coordinates, which is 0.5 once mapped to 0..1.
    EXPECT_FLOAT_EQ(PerlinNoise(3.f, 5.f), 0.5f);

    ShakeableTransform shake;
    shake.maximumTranslation = {10.f, 20.f, 0.f};
    shake.seed = 0.4f;
    EXPECT_EQ(shake.Offset(0.13f, 0.f), glint::Vector3(0.f));
    const auto full = shake.Offset(0.13f, 1.f);
    const auto half = shake.Offset(0.13f, 0.5f);
    // Half the trauma gives 0.5 * 0.5 = 0.25 of the offset at the same time and seed.
    EXPECT_NEAR(half.x, full.x * 0.25f, 1e-5f);
    EXPECT_NEAR(half.y, full.y * 0.25f, 1e-5f);
    EXPECT_LE(std::abs(full.x), 10.f);
    EXPECT_LE(std::abs(full.y), 20.f);
    EXPECT_EQ(full.z, 0.f);
    shake.InduceStress(100.f);
    // Stress adds up only to 1, which keeps the offset within maximumTranslation.
    EXPECT_EQ(shake.trauma, 1.f);
}

TEST(TetrisContent, MissingOrWrongImagesAreReportedAndSkipped) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / fmt::format("tetris_content_{}", ::getpid());
    fs::remove_all(root);
    auto rules = MakeRules();
    std::string error;
    // With no images at all, Load returns false and its message gives the counts, while the rules
    // stay empty.
    EXPECT_FALSE(TetrisContent::Load(*rules, root.string(), &error));
    EXPECT_NE(error.find("0 shapes, 0 boards"), std::string::npos) << error;
    EXPECT_TRUE(rules->allShapes.empty());

    // One good shape, one 6x5 image and one file that is no PNG.
    fs::create_directories(root / "ui/blockpuzzle/shapes");
    // All bytes 255 make every pixel opaque white, so each of the 25 cells counts as a block.
    std::vector<uint8_t> rgba(5 * 5 * 4, 255);
    auto good = glint::PngCodec::Encode(rgba.data(), 5, 5, glint::TextureFormat::RGBA32);
    std::vector<uint8_t> wideRgba(6 * 5 * 4, 255);
    auto wide = glint::PngCodec::Encode(wideRgba.data(), 6, 5, glint::TextureFormat::RGBA32);
    ASSERT_TRUE(glint::WriteFileAtomic((root / "ui/blockpuzzle/shapes/01.png").string(), good.data(), good.size()));
    ASSERT_TRUE(glint::WriteFileAtomic((root / "ui/blockpuzzle/shapes/02.png").string(), wide.data(), wide.size()));
    ASSERT_TRUE(glint::WriteFileAtomic((root / "ui/blockpuzzle/shapes/03.png").string(), std::string("not a png")));
    error.clear();
    auto shapes = TetrisContent::LoadShapes(root.string(), &error);
    // A bad image costs only itself: the good shape is still returned, and both bad files are
    // named in one error text, the wrong size with its measurements.
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].first, "01");
    EXPECT_EQ(Rules::BlockCount(shapes[0].second), 25);
    EXPECT_NE(error.find("02.png: 6x5"), std::string::npos) << error;
    EXPECT_NE(error.find("03.png"), std::string::npos) << error;
    fs::remove_all(root);
}
