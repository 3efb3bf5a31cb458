// The built board as the play loop uses it: making an area current with its open colours, the
// highlight mask of a colour, and cell positions for the pen and the tutorial spotlight.
#include "GameFixture.h"

#include "engine/render/Texture.h"
#include "modes/diamond/DiamondObject.h"

namespace glintwork::testing {
namespace {

using glint::Color;
using glint::Color32;
using glint::Vector2Int;

class GameBoardTest : public GameFixture {
protected:
    static constexpr int W = 16, H = 24;
    // The area holding pixel (x, y).
    Vector2Int AreaOf(int x, int y) const { return game->diamond->FindAreaOffset({x, y}); }
    glint::Rect RectOf(Vector2Int area) const { return game->diamond->CalculateRect(area); }
    void FillArea(Vector2Int area) {
        glint::Rect r = RectOf(area);
        FillPixelRect(int(r.x), int(r.y), int(r.x + r.width), int(r.y + r.height));
    }
};

// Columns of red, blue and transparent (white) in turn: every area holds all three.
Color32 Stripes(int x, int) {
    return x % 3 == 0 ? Color32(220, 40, 50) : x % 3 == 1 ? Color32(40, 90, 220) : Color32(0, 0, 0, 0);
}

TEST_F(GameBoardTest, CurrentAreaOffersItsOpenColoursInPaletteOrder) {
    for (bool anywhere : {true, false}) {
        SCOPED_TRACE(anywhere ? "fill anywhere" : "strict");
        SetFillAnywhere(anywhere);
        ASSERT_TRUE(Open(AddPicture(anywhere ? "a" : "b", W, H, Stripes)));
        const Color red = game->allColorsImmutable[0], blue = game->allColorsImmutable[1],
                    white = game->allColorsImmutable[2];
        ASSERT_EQ(white, Color::White());
        const Vector2Int area{1, 1};
        game->UpdatePeelArea(area);
        EXPECT_EQ(game->currentArea, area);
        EXPECT_FALSE(game->canTap);
        EXPECT_EQ(game->currentColors, (std::vector<Color>{red, blue, white}));
        EXPECT_EQ(game->currentSelectIndex, 0);

        // Blue done and out of the open list: the order stays the palette's.
        game->allColors.erase(game->allColors.begin() + 1);
        glint::Rect r = RectOf(area);
        for (int x = int(r.x); x < int(r.x + r.width); ++x)
            if (x % 3 == 1)
                FillPixelRect(x, int(r.y), x + 1, int(r.y + r.height));
        game->UpdatePeelArea(area);
        EXPECT_EQ(game->currentColors, (std::vector<Color>{red, white}));
        EXPECT_EQ(game->currentColorsImmutable, (std::vector<Color>{red, blue, white}));

        // Every cell filled: nothing open, and the selection stays as it was.
        game->currentSelectIndex = 1;
        FillArea(area);
        game->UpdatePeelArea(area);
        EXPECT_TRUE(game->currentColors.empty());
        EXPECT_EQ(game->currentColorsImmutable, (std::vector<Color>{red, blue, white}));
        EXPECT_EQ(game->currentSelectIndex, 1);

        // In the fill-anywhere variant a wrong diamond keeps its cell's colour open.
        if (anywhere) {
            const int x = int(r.x) + (3 - int(r.x) % 3) % 3;  // a red column of the area
            game->errorStateTexture->SetPixel32(W - 1 - x, H - 1 - int(r.y), {0, 0, 0, 3});
            game->UpdatePeelArea(area);
            EXPECT_EQ(game->currentColors, std::vector<Color>{red});
        }
        Leave();
    }
}

TEST_F(GameBoardTest, HighlightMarksTheCellsOfTheSelectedColour) {
    ASSERT_TRUE(Open(AddPicture("highlight", W, H, QuartersOf(W, H))));
    struct Case {
        int index;
        int palette;
    };
    // Indexes into the colours not yet done; outside them the highlight falls back to 0.
    game->allColors.erase(game->allColors.begin());  // red done: green, blue, white left
    const Case cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {-1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(game->OriginIndex(c.index), c.palette) << c.index;
        game->SetHighLightIndex(c.index);
        int marked = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const bool mine = game->indexColors[size_t(x + y * W)].a == c.palette;
                const uint8_t a = game->highlightMaskTexture->GetPixel32(x, y).a;
                ASSERT_EQ(a, mine ? 255 : 0) << c.index << " at " << x << "," << y;
                marked += mine;
            }
        EXPECT_EQ(marked, 8 * 12);
    }
}

TEST_F(GameBoardTest, DiamondPositionIsWhereThePlacedDiamondStands) {
    ASSERT_TRUE(Open(AddPicture("positions", W, H, QuartersOf(W, H))));
    StepSeconds(0.3f);  // the pop-in of the board has ended
    // Zoomed and moved as the play loop leaves it.
    game->boardTransform()->localScale = glint::Vector3(3.f);
    game->boardTransform()->localPosition = {1.5f, 0.f, -2.f};
    for (auto [dx, dy] : {std::pair{0, 0}, {15, 23}, {4, 17}}) {
        game->diamond->Plant(dx, dy, false);
        glint::GameObject* gem = nullptr;
        for (const auto& child : game->container->gameObject()->children())
            if (!child->destroyPending())
                gem = child.get();
        ASSERT_NE(gem, nullptr);
        const glint::Vector3 expected = gem->transform().localPosition, got = game->GetDiamondPosition(dx, dy);
        EXPECT_NEAR(got.x, expected.x, 1e-4) << dx << "," << dy;
        EXPECT_NEAR(got.y, expected.y, 1e-4);
        EXPECT_NEAR(got.z, expected.z, 1e-4);
    }
}

TEST_F(GameBoardTest, BoardFillsTheScreenWidthAndIsUprightOnScreen) {
    if (!HasGl())
        GTEST_SKIP() << "no OpenGL context";
    ASSERT_TRUE(Open(AddPicture("upright", W, H, QuartersOf(W, H))));
    FillPixelRect(0, 0, W, H / 2);
    StepSeconds(0.5f);
    glint::PngImage img = Frame();
    ASSERT_EQ(img.width, SCREEN_W);
    const size_t bpp = size_t(glint::BytesPerPixel(img.format));
    // The mean colour of a 9 x 9 block around (x, y), rows from the bottom.
    auto mean = [&](int x, int y) {
        int r = 0, g = 0, b = 0;
        for (int j = y - 4; j <= y + 4; ++j)
            for (int i = x - 4; i <= x + 4; ++i) {
                const uint8_t* p = &img.pixels[(size_t(j) * size_t(img.width) + size_t(i)) * bpp];
                r += p[0], g += p[1], b += p[2];
            }
        return Color32(uint8_t(r / 81), uint8_t(g / 81), uint8_t(b / 81), 255);
    };
    auto reddish = [](Color32 c) { return c.r > c.b + 40; };
    auto bluish = [](Color32 c) { return c.b > c.r + 40; };
    // The 16 x 24 picture, 540 wide and 810 high, centred: rows 75 .. 885 from the bottom.
    EXPECT_TRUE(reddish(mean(60, 200))) << "red at the bottom left";
    EXPECT_TRUE(bluish(mean(480, 200))) << "blue at the bottom right";
    EXPECT_TRUE(reddish(mean(6, 200))) << "the picture reaches the screen's left edge";
    EXPECT_TRUE(bluish(mean(533, 200))) << "and its right edge";
    const Color32 below = mean(270, 30);
    EXPECT_FALSE(reddish(below) || bluish(below)) << "below the picture: the background";
}

}  // namespace
}  // namespace glintwork::testing
