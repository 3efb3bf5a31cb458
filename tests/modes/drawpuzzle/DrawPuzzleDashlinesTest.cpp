// The dashed connector strokes of the hint cell: one for each two-sided piece, reaching the two
// sides it joins and no other, in dashes; none for any other piece.
#include "modes/drawpuzzle/DrawPuzzleDashlines.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <set>

using namespace glint;
using namespace glintwork;

namespace {

using Connect = DrawPuzzleBoard::Connect;
constexpr int S = DASHLINE_SIZE;

// Alpha at a side's middle, just inside the edge.
uint8_t AtSide(const Texture2D& t, char side) {
    const int m = S / 2, in = 1;
    switch (side) {
        case 'T':
            return t.GetPixel32(m, S - 1 - in).a;
        case 'B':
            return t.GetPixel32(m, in).a;
        case 'L':
            return t.GetPixel32(in, m).a;
        default:
            return t.GetPixel32(S - 1 - in, m).a;
    }
}

TEST(DashlineSprites, EachTwoSidedPieceReachesExactlyItsTwoSides) {
    const struct {
        Connect piece;
        const char* sides;
    } cases[] = {{Connect::TR, "TR"}, {Connect::BR, "BR"}, {Connect::BL, "BL"},
                 {Connect::TL, "TL"}, {Connect::TB, "TB"}, {Connect::LR, "LR"}};
    const DashlineSprites& sprites = DefaultDashlineSprites();
    std::set<const Texture2D*> textures;
    for (const auto& c : cases) {
        auto sprite = sprites.GetSprite(c.piece);
        ASSERT_TRUE(sprite) << c.sides;
        ASSERT_TRUE(sprite->texture());
        const Texture2D& t = *sprite->texture();
        EXPECT_EQ(t.width(), S);
        EXPECT_EQ(t.height(), S);
        textures.insert(&t);
        for (char side : std::string("TBLR")) {
            const bool joined = std::string(c.sides).find(side) != std::string::npos;
            if (joined) {
                EXPECT_GT(AtSide(t, side), 200) << c.sides << " should reach " << side;
            } else {
                EXPECT_EQ(AtSide(t, side), 0) << c.sides << " should not reach " << side;
            }
        }
        // White everywhere, so the cell's tint gives the colour.
        for (const auto& p : t.GetPixels32())
            if (p.a > 0) {
                ASSERT_EQ(p.r + p.g + p.b, 3 * 255);
            }
        // The corners of the cell stay clear.
        EXPECT_EQ(t.GetPixel32(0, 0).a, 0);
        EXPECT_EQ(t.GetPixel32(S - 1, S - 1).a, 0);
    }
    EXPECT_EQ(textures.size(), 6u);
    // Same instance on every call.
    EXPECT_EQ(&DefaultDashlineSprites(), &sprites);
}

TEST(DashlineSprites, TheStrokeIsDashed) {
    auto t = DrawDashline(Connect::TB, S);
    int runs = 0;
    bool inDash = false;
    for (int y = 0; y < S; ++y) {
        const bool on = t->GetPixel32(S / 2, y).a > 127;
        runs += on && !inDash;
        inDash = on;
    }
    EXPECT_GE(runs, 5);
    EXPECT_LE(runs, 8);
}

TEST(DashlineSprites, OtherPiecesHaveNoStroke) {
    for (Connect c : {Connect::BG, Connect::ZERO_CLOSE, Connect::ZERO, Connect::T, Connect::R, Connect::B, Connect::L})
        EXPECT_FALSE(DefaultDashlineSprites().GetSprite(c)) << int(c);
    auto t = DrawDashline(Connect::T, 16);
    for (const auto& p : t->GetPixels32())
        ASSERT_EQ(p.a, 0);
}

}  // namespace
