// The honeycomb layout: flat-topped cells in lines, odd columns half a line lower, every child
// centred on its place and measured from the middle of the rectangle.
#include "UiTestUtil.h"
#include "engine/ui/HexGridLayout.h"

using namespace glint;
using namespace glint::test;

namespace {

class HexGridLayoutTest : public UiFixture {};

TEST_F(HexGridLayoutTest, CellsInterlockByColumnAndLine) {
    HexGridLayout hex;
    hex.columns = 11;
    hex.cellSize = {100, 80};
    // 11 columns overlap by a quarter: 10 steps of 75 and one whole cell; ten lines plus the
    // odd columns' half-line drop.
    const Vector2 size = hex.ContentSize(110);
    EXPECT_FLOAT_EQ(size.x, 10 * 75.f + 100.f);
    EXPECT_FLOAT_EQ(size.y, 9 * 80.f + 80.f + 40.f);
    struct Case {
        int index;
        Vector2 centre;
    };
    const float left = -size.x / 2 + 50, top = size.y / 2 - 40;
    for (const Case& c : std::vector<Case>{{0, {left, top}},
                                           {1, {left + 75, top - 40}},  // odd column: half a line lower
                                           {2, {left + 150, top}},
                                           {10, {left + 750, top}},
                                           {11, {left, top - 80}},  // next line starts at the left
                                           {12, {left + 75, top - 120}},
                                           {109, {left + 750, top - 9 * 80}}}) {
        const Vector2 at = hex.CellCentre(c.index, 110);
        EXPECT_NEAR(at.x, c.centre.x, 1e-3f) << c.index;
        EXPECT_NEAR(at.y, c.centre.y, 1e-3f) << c.index;
    }
    // The honeycomb is centred: first and last column mirror each other.
    EXPECT_NEAR(hex.CellCentre(0, 110).x, -hex.CellCentre(10, 110).x, 1e-3f);
}

TEST_F(HexGridLayoutTest, ChildrenArePlacedInOrderAndOnlyDestroyedOnesGiveUpTheirPlace) {
    GameObject* board = Box("Board", canvasObject, {0, 0, 900, 900});
    auto* hex = board->AddComponent<HexGridLayout>();
    hex->columns = 3;
    hex->cellSize = {60, 50};
    std::vector<GameObject*> cells;
    for (int i = 0; i < 7; ++i)
        cells.push_back(Box("Cell", board, {0, 0, 10, 10}));
    // One going at the end of this frame, one hidden: the hidden one is still counted, so its
    // neighbours do not move.
    GameObject::Destroy(cells[2]);
    cells[4]->SetActive(false);
    LayoutRebuilder::ForceRebuildLayoutImmediate(Rt(board));
    const std::vector<GameObject*> live = {cells[0], cells[1], cells[3], cells[4], cells[5], cells[6]};
    for (size_t i = 0; i < live.size(); ++i) {
        RectTransform* rt = Rt(live[i]);
        EXPECT_EQ(rt->anchorMin(), Vector2(0.5f, 0.5f));
        EXPECT_EQ(rt->sizeDelta(), Vector2(60, 50));
        const Vector2 want = hex->CellCentre(int(i), int(live.size()));
        EXPECT_NEAR(rt->anchoredPosition().x, want.x, 1e-3f) << i;
        EXPECT_NEAR(rt->anchoredPosition().y, want.y, 1e-3f) << i;
    }
}

}  // namespace
