// The controller's plain rules: areas per side and their rectangles, the saved mask, the next area,
// the pieces of a path and the board's scale and cells.
#include "modes/drawpuzzle/DrawPuzzleRules.h"

#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glintwork;
using Rules = DrawPuzzleRules;
using Point = Rules::Point;
using Points = Rules::Points;
using Connect = Rules::Connect;

namespace {

// Builds the PNG a saved mask would hold: an Alpha8 texture cleared to alpha 0 with the listed
// pixels set to their alpha value. If a point is listed twice, the later entry wins. The clear
// comes first so that unlisted pixels read as not finished.
std::vector<uint8_t> MaskPng(int w, int h, const std::vector<std::pair<Point, uint8_t>>& pixels) {
    auto t = glint::Texture2D::Create(w, h, glint::TextureFormat::Alpha8, false);
    t->Fill({0, 0, 0, 0});
    for (const auto& [p, v] : pixels)
        t->SetPixel32(p.x, p.y, {255, 255, 255, v});
    return t->EncodeToPNG();
}

}  // namespace

// The result counts whole areas only: 52 cells at level 0 still give 10, the two left over making
// no area. A picture narrower than one area gives 0, and so do the levels on either side of 0 to
// 4, so callers must be ready for 0 areas.
TEST(DrawPuzzleRules, AreasPerSideFollowTheLevelsDivisor) {
    struct Case {
        int width, level, n;
    } cases[] = {
        {50, 0, 10}, {50, 4, 5},  {50, 1, 8}, {50, 2, 6}, {50, 3, 5}, {52, 0, 10}, {4, 0, 0},  // narrower than one area
        {50, 5, 0},  {50, -1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rules::AreasPerSide(c.width, c.level), c.n) << c.width << " at level " << c.level;
}

TEST(DrawPuzzleRules, AreaRectanglesAndTheColumnsPastTheLastArea) {
    // 52 cells at level 0: 10 areas of 5; columns 50 and 51 belong to none.
    EXPECT_EQ(Rules::AreaRect({2, 0}, 5, 5), (glint::RectInt{10, 0, 5, 5}));
    // A rectangle's origin is the area index times the area size, 9 * 5 = 45 here, so the last of
    // 10 areas ends at cell 49.
    EXPECT_EQ(Rules::AreaRect({9, 9}, 5, 5), (glint::RectInt{45, 45, 5, 5}));
    // Whole division finds the area: 49 / 5 = 9 and 12 / 5 = 2. Cell 50 would give index 10, which
    // is not below the 10 areas per side, so the answer is nullopt; the same holds for row 51.
    EXPECT_EQ(Rules::AreaOf({49, 12}, 5, 5, 10), (std::optional<Point>{{9, 2}}));
    EXPECT_EQ(Rules::AreaOf({50, 12}, 5, 5, 10), std::nullopt);
    EXPECT_EQ(Rules::AreaOf({3, 51}, 5, 5, 10), std::nullopt);
    // Area (2, 0) covers x 10 to 14 and y 0 to 4. The far edges are excluded, so x = 15 and y = 5
    // belong to the neighbours.
    EXPECT_TRUE(Rules::InArea({14, 4}, {2, 0}, 5, 5));
    EXPECT_FALSE(Rules::InArea({15, 4}, {2, 0}, 5, 5));
    EXPECT_FALSE(Rules::InArea({14, 5}, {2, 0}, 5, 5));
}

// One pixel decides for a whole area: its origin must hold exactly 255. In the third case the set
// pixels (11, 0), (14, 4) and (12, 2) all lie in area (2, 0), but its origin (10, 0) is 0, so
// nothing is finished. The last case lists its pixels out of order and expects the areas back with
// x as the outer loop.
TEST(DrawPuzzleRules, TheMaskReadsOnlyFullAreaOrigins) {
    // 15 x 15 in 3 x 3 areas of 5.
    struct Case {
        const char* what;
        std::vector<std::pair<Point, uint8_t>> pixels;
        Points areas;
    } cases[] = {
        {"255 at the origin of (2, 0)", {{{10, 0}, 255}}, {{2, 0}}},
        {"254 at an origin", {{{10, 0}, 254}}, {}},
        {"a full area but its origin", {{{11, 0}, 255}, {{14, 4}, 255}, {{12, 2}, 255}}, {}},
        {"column by column", {{{0, 5}, 255}, {{5, 0}, 255}, {{0, 0}, 255}}, {{0, 0}, {0, 1}, {1, 0}}},
    };
    for (const auto& c : cases) {
        std::string error;
        auto alpha = Rules::DecodeMask(MaskPng(15, 15, c.pixels), 15, 15, &error);
        ASSERT_TRUE(alpha) << c.what << ": " << error;
        EXPECT_EQ(Rules::FinishedAreas(*alpha, 15, 15, 5, 5, 3), c.areas) << c.what;
    }
}

// A readable PNG of the wrong size is refused like an unreadable one, since its pixels would not
// line up with the picture's cells. The message for a wrong size names the size that was found.
TEST(DrawPuzzleRules, AMaskThatIsNotThePicturesIsRefused) {
    std::string error;
    EXPECT_FALSE(Rules::DecodeMask(MaskPng(10, 15, {{{0, 0}, 255}}), 15, 15, &error));
    EXPECT_NE(error.find("10x15"), std::string::npos) << error;
    const std::vector<uint8_t> junk = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};
    // Emptied so that the last check proves the second call wrote a message of its own.
    error.clear();
    EXPECT_FALSE(Rules::DecodeMask(junk, 15, 15, &error));
    EXPECT_FALSE(error.empty());
}

// The saved field is told apart before any decoding: a null pointer and an empty array both mean
// nothing saved, a single byte means the whole picture is finished, and a real PNG is a mask to
// decode.
TEST(DrawPuzzleRules, TheSavedFieldsThreeForms) {
    const std::vector<uint8_t> one = {1}, zero = {0}, empty = {}, png = MaskPng(5, 5, {});
    EXPECT_EQ(Rules::FormOf(nullptr), Rules::MaskForm::NONE);
    EXPECT_EQ(Rules::FormOf(&empty), Rules::MaskForm::NONE);
    // One byte is never decoded, whatever it holds.
    EXPECT_EQ(Rules::FormOf(&one), Rules::MaskForm::FINISHED);
    EXPECT_EQ(Rules::FormOf(&zero), Rules::MaskForm::FINISHED);
    EXPECT_EQ(Rules::FormOf(&png), Rules::MaskForm::PNG);
}

TEST(DrawPuzzleRules, MarkedAreasSurviveTheRoundTripAndStayInsideTheirRectangle) {
    // 12 x 12 in 2 x 2 areas of 6 (level 0 would give n = 2).
    std::vector<uint8_t> alpha(12 * 12, 0);
    // The array is row by row, index = x + y * 12. Area (1, 0) covers x 6 to 11 and y 0 to 5, so
    // index 6 is its first cell, 5 lies just left of it, 11 + 5 * 12 is its last cell and 11 + 6 *
    // 12 lies one row past it.
    Rules::MarkFinished(alpha, 12, 12, Rules::AreaRect({1, 0}, 6, 6));
    Rules::MarkFinished(alpha, 12, 12, {10, 10, 5, 5});  // clipped at the edge
    EXPECT_EQ(alpha[6], 255);
    EXPECT_EQ(alpha[5], 0);
    EXPECT_EQ(alpha[11 + 5 * 12], 255);
    EXPECT_EQ(alpha[11 + 6 * 12], 0);
    EXPECT_EQ(alpha[11 + 11 * 12], 255);

    // The same bytes go through a texture, the PNG encoder and the decoder, and must come back
    // unchanged. DecodeMask also accepts a null error pointer.
    auto t = glint::Texture2D::Create(12, 12, glint::TextureFormat::Alpha8, false);
    t->LoadRawTextureData(alpha);
    auto back = Rules::DecodeMask(t->EncodeToPNG(), 12, 12, nullptr);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, alpha);
    // The clipped rectangle marked cells inside area (1, 1), but that area's origin (6, 6) is
    // still 0, so it does not count as finished.
    EXPECT_EQ(Rules::FinishedAreas(*back, 12, 12, 6, 6, 2), (Points{{1, 0}}));
}

// Distance is counted in steps along x plus steps along y. From (0, 0) with both neighbours done,
// (0, 2) and (1, 1) are each 2 steps away and (0, 2) wins by coming first in the scan; in a
// straight line (1, 1) would have been nearer. From (2, 2) the last free area 2 steps away is (2,
// 0), ahead of (0, 1) and (1, 0) at 3.
TEST(DrawPuzzleRules, NextAreaScansColumnsOuter) {
    struct Case {
        Point from;
        int n;
        Points done;
        Point next;
    } cases[] = {
        // i outer: (0, 1) comes before (1, 0).
        {{0, 0}, 3, {{0, 0}}, {0, 1}},
        {{0, 0}, 3, {{0, 0}, {0, 1}}, {1, 0}},
        // No neighbour left: the first found at the least distance.
        {{0, 0}, 3, {{0, 0}, {0, 1}, {1, 0}}, {0, 2}},
        {{1, 1}, 3, {{1, 1}, {0, 1}, {1, 0}, {1, 2}, {2, 1}}, {0, 0}},
        {{2, 2}, 3, {{2, 2}, {1, 2}, {2, 1}, {1, 1}, {0, 2}}, {2, 0}},
        // Nothing left.
        {{0, 0}, 1, {{0, 0}}, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rules::NextArea(c.from, c.n, c.done), c.next)
            << "from " << c.from.x << "," << c.from.y << " with " << c.done.size() << " done";
}

// A piece names the sides on which a cell joins the cells before and after it in the path. R is
// toward x + 1 and T toward y + 1: in the first path (1, 0) has (0, 0) on its left and (1, 1)
// above it, which makes TL. The two ends have one side each, a lone cell has ZERO, and an empty
// path gives an empty list.
TEST(DrawPuzzleRules, PiecesOfAPath) {
    struct Case {
        Points path;
        std::vector<Connect> pieces;
    } cases[] = {
        {{{0, 0}, {1, 0}, {1, 1}}, {Connect::R, Connect::TL, Connect::B}},
        {{{5, 5}}, {Connect::ZERO}},
        {{{2, 2}, {2, 1}}, {Connect::B, Connect::T}},
        {{{3, 0}, {2, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}},
         {Connect::L, Connect::LR, Connect::TR, Connect::TB, Connect::BR, Connect::L}},
        {{{0, 1}, {0, 0}, {1, 0}}, {Connect::B, Connect::TR, Connect::L}},
        {{{1, 1}, {0, 1}, {0, 0}}, {Connect::L, Connect::BR, Connect::T}},
        {{{0, 0}, {0, 1}, {1, 1}}, {Connect::T, Connect::BR, Connect::L}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rules::GetConnects(c.path), c.pieces) << c.path.size() << " cells";
    // Sides and joins in either order.
    EXPECT_EQ(Rules::Join(Connect::L, Connect::B), Connect::BL);
    EXPECT_EQ(Rules::Join(Connect::B, Connect::L), Connect::BL);
    EXPECT_EQ(Rules::Join(Connect::T, Connect::T), Connect::BG);
    // BG answers for pairs that make no piece: the same side twice, or cells that are not
    // neighbours, here two columns apart.
    EXPECT_EQ(Rules::SideToward({3, 3}, {5, 3}), Connect::BG);
}

// The two 9:16 screens give 1 at either resolution, while the taller 1080x2400 and the wider
// 1536x2048 both shrink the board.
TEST(DrawPuzzleRules, BoardScaleForScreens) {
    struct Case {
        int w, h;
        float scale;
    } cases[] = {{1080, 2400, 0.848f}, {1536, 2048, 0.84f}, {1080, 1920, 1.f}, {540, 960, 1.f}};
    for (const auto& c : cases)
        EXPECT_NEAR(Rules::BoardInitScale(c.w, c.h), c.scale, 1e-4f) << c.w << "x" << c.h;
}

// The board spans -5 to 5 on x and z, so one of 15 cells is 10 / 15 = 0.667 wide and cell 0 has
// its centre at 5 - 0.333 = 4.667. Going to the centre and back must return the same cell, at
// corners and inside.
TEST(DrawPuzzleRules, CellCentresMapBackToTheirCells) {
    for (Point cell : {Point{0, 0}, Point{14, 0}, Point{7, 9}, Point{14, 14}}) {
        const glint::Vector3 c = Rules::CellCentreLocal(cell, 15, 15);
        Point back{-1, -1};
        ASSERT_TRUE(Rules::CellAtLocal(c.x, c.z, 15, 15, back));
        EXPECT_EQ(back, cell);
    }
    // Cell 0 lies at the +x edge.
    EXPECT_GT(Rules::CellCentreLocal({0, 0}, 15, 15).x, 4.5f);
    Point none;
    // A point 0.01 past the edge is refused rather than clamped to the nearest cell.
    EXPECT_FALSE(Rules::CellAtLocal(5.01f, 0.f, 15, 15, none));
    EXPECT_FALSE(Rules::CellAtLocal(0.f, -5.01f, 15, 15, none));
}

TEST(DrawPuzzleRules, ZoomCentresTheArea) {
    // 15 x 15 in 3 x 3: the centre area stays at the origin, a corner moves out n times its offset.
    const glint::Vector3 centre = Rules::ZoomPosition({1, 1}, 5, 5, 15, 15, 3);
    EXPECT_NEAR(centre.x, 0.f, 1e-5f);
    EXPECT_NEAR(centre.z, 0.f, 1e-5f);
    const glint::Vector3 corner = Rules::ZoomPosition({0, 0}, 5, 5, 15, 15, 3);
    // Area (0, 0) lies on the +x, +z side; the board moves the other way.
    EXPECT_NEAR(corner.x, -(5.f - 10.f * 2.5f / 15.f) * 3.f, 1e-5f);
    // The area's centre is 2.5 cells from the edge: 5 - 10 * 2.5 / 15 = 3.333. Scaled by 3 and
    // negated, the board moves to -10 on both axes.
    EXPECT_NEAR(corner.z, -(5.f - 10.f * 2.5f / 15.f) * 3.f, 1e-5f);
}

// One step in 255 is already a different colour, and alpha is compared like the other channels.
// The tolerance only has to absorb float rounding of values such as 200 / 255.
TEST(DrawPuzzleRules, SameColourIsAlmostExact) {
    EXPECT_TRUE(Rules::SameColor({200 / 255.f, 0.f, 0.f, 1.f}, {200, 0, 0, 255}));
    EXPECT_FALSE(Rules::SameColor({201 / 255.f, 0.f, 0.f, 1.f}, {200, 0, 0, 255}));
    EXPECT_FALSE(Rules::SameColor({200 / 255.f, 0.f, 0.f, 1.f}, {200, 0, 0, 254}));
}
