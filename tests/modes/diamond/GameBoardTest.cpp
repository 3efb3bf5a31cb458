// The built board as the play loop uses it: making an area current with its open colours, the
// highlight mask of a colour, and cell positions for the pen and the tutorial spotlight.
#include "GameFixture.h"

#include "engine/render/Camera.h"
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
    ASSERT_TRUE(Open(AddPicture("upright", W, H, QuartersOf(W, H))));
    StepSeconds(0.3f);  // the pop-in has ended
    ASSERT_FLOAT_EQ(game->boardInitScale, 1.f);
    glint::Transform* board = game->boardTransform();
    // Board-local x = 5 is pixel column 0, z = 5 h / w pixel row 0 (see the board geometry).
    auto screen = [&](float x, float z) { return game->cam->WorldToScreenPoint(board->TransformPoint({x, 0, z})); };
    const float depth = 5.f * H / W;
    const glint::Vector3 bottomLeft = screen(5, depth), bottomRight = screen(-5, depth), topLeft = screen(5, -depth);
    EXPECT_NEAR(bottomLeft.x, 0.f, 1.f) << "the picture's left edge on the screen's";
    EXPECT_NEAR(bottomRight.x, float(SCREEN_W), 1.f) << "its right edge on the screen's";
    EXPECT_NEAR(topLeft.x, 0.f, 1.f);
    // Upright and centred: row 0 at the bottom, 540 x 810 in the middle of the 960 high screen.
    EXPECT_NEAR(bottomLeft.y, (SCREEN_H - 810.f) / 2, 1.f);
    EXPECT_NEAR(topLeft.y, (SCREEN_H + 810.f) / 2, 1.f);
}

}  // namespace
}  // namespace glintwork::testing
