/*
 * Checks how anchors, pivots, offsets and layout groups turn into rectangles on the screen, by
 * comparing world rectangles with numbers worked out by hand. The first tests set a RectTransform
 * directly and read it back; the later ones fill a layout group with children and then run the
 * layout, either at once through ForceRebuildLayoutImmediate or by stepping a frame. The y axis
 * points up, so the first child of a vertical group has the largest y.
 */
#include "UiTestUtil.h"
#include "engine/ui/Layout.h"

using namespace glint;
using namespace glint::test;

namespace {

// The label goes into the message because a failure is reported at these lines and not at the
// caller's. The tolerance of 0.001 allows for float rounding.
void ExpectRect(const Rect& r, float x, float y, float w, float h, const std::string& what) {
    EXPECT_NEAR(r.x, x, 1e-3f) << what;
    EXPECT_NEAR(r.y, y, 1e-3f) << what;
    EXPECT_NEAR(r.width, w, 1e-3f) << what;
    EXPECT_NEAR(r.height, h, 1e-3f) << what;
}

class RectLayoutTest : public UiFixture {};

// A rectangle's size is its anchor span plus sizeDelta, and its pivot lies at the anchor point
// plus the anchored position. In the top-right case the anchors meet at (500, 500), so the pivot
// goes to (490, 490) and a 50×20 box hanging from its top-right corner starts at (440, 470).
TEST_F(RectLayoutTest, AnchorsAndPivotsGiveWorldRects) {
    // A 400×200 parent whose bottom-left corner sits at (100, 300) on the screen.
    GameObject* parent = Box("Parent", canvasObject, {100, 300, 400, 200});
    struct Case {
        const char* name;
        Vector2 amin, amax, pivot, pos, sizeDelta;
        Rect world;
    };
    const Case cases[] = {
        {"centre point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 20}, {275, 390, 50, 20}},
        {"bottom-left pivot", {0, 0}, {0, 0}, {0, 0}, {10, 5}, {50, 20}, {110, 305, 50, 20}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 20}, {440, 470, 50, 20}},
        {"stretch all", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 300, 400, 200}},
        {"stretch inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {110, 320, 380, 160}},
        {"stretch width, top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {100, 470, 400, 30}},
        {"half anchors", {0.5f, 0}, {1, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {300, 300, 200, 100}},
    };
    for (const Case& c : cases) {
        GameObject* g = CreateUIObject(c.name, parent);
        auto* rt = Rt(g);
        rt->SetAnchors(c.amin, c.amax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.pos);
        ExpectRect(rt->WorldRect(), c.world.x, c.world.y, c.world.width, c.world.height, c.name);
    }
}

TEST_F(RectLayoutTest, ChildrenFollowParentResizeAndOffsetsRoundTrip) {
    GameObject* parent = Box("Parent", canvasObject, {0, 0, 400, 200});
    auto* child = Rt(CreateUIObject("Child", parent));
    child->SetAnchors({0, 0}, {1, 1});
    // Offsets are measured from the anchors, here the parent's own corners: 10 to 400 - 30 across
    // and 20 to 200 - 40 up give 360×140. They stay fixed when the parent becomes 600×300, so the
    // child takes up the whole growth.
    child->SetOffsetMin({10, 20});
    child->SetOffsetMax({-30, -40});
    ExpectRect(child->WorldRect(), 10, 20, 360, 140, "before");
    Rt(parent)->SetSizeDelta({600, 300});
    ExpectRect(child->WorldRect(), 10, 20, 560, 240, "after the parent grew");
    EXPECT_NEAR(child->offsetMin().x, 10, 1e-4f);
    EXPECT_NEAR(child->offsetMax().y, -40, 1e-4f);

    // A tween that writes the local position is adopted as the anchored position.
    auto* free = Rt(Box("Free", parent, {0, 0, 10, 10}));
    free->localPosition.x += 25;
    EXPECT_NEAR(free->anchoredPosition().x, 25, 1e-4f);
    Rt(parent)->SetSizeDelta({100, 100});
    EXPECT_NEAR(free->WorldRect().x, 25, 1e-4f);
}

TEST_F(RectLayoutTest, ScreenPointToLocalPointUndoesScale) {
    auto* rt = Rt(Box("Box", canvasObject, {100, 100, 200, 100}));
    // The box grows away from its bottom-left corner and covers 100 to 500 across and 100 to 300
    // up. The point (300, 200) is (200, 100) from that corner, which the scale of 2 halves to
    // (100, 50) in local units.
    rt->localScale = Vector3(2.f, 2.f, 1.f);
    Vector2 lp;
    ASSERT_TRUE(rt->ScreenPointToLocalPoint({300, 200}, lp));
    EXPECT_NEAR(lp.x, 100, 1e-3f);
    EXPECT_NEAR(lp.y, 50, 1e-3f);
    EXPECT_TRUE(rt->ContainsScreenPoint({499, 299}));
    EXPECT_FALSE(rt->ContainsScreenPoint({501, 150}));
}

TEST_F(RectLayoutTest, CanvasScalesToReferenceResolution) {
    struct Case {
        int w, h;
        float match, scale;
    };
    // With match 0 the width ratio decides, with match 1 the height ratio: 1080×1080 gives 1080 /
    // 1080 = 1 or 1080 / 1920 = 0.5625. In between they mix as powers, so ratios of 2 and 1 at 0.5
    // give the square root of 2, where a plain average would give 1.5.
    const Case cases[] = {{540, 960, 0, 0.5f},
                          {540, 960, 1, 0.5f},
                          {1080, 1080, 0, 1.f},
                          {1080, 1080, 1, 0.5625f},
                          {2160, 1920, 0.5f, std::sqrt(2.f)}};
    for (auto c : cases) {
        Screen::SetSize(c.w, c.h);
        canvas->matchWidthOrHeight = c.match;
        canvas->UpdateScale();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
        ExpectRect(canvas->rectTransform()->WorldRect(), 0, 0, static_cast<float>(c.w), static_cast<float>(c.h),
                   "canvas covers the screen");
    }
}

struct GroupCase {
    const char* name;
    bool vertical;
    // In the order left, right, top, bottom: {10, 0, 20, 0} puts the first child at x = 10 with
    // its top at 300 - 20 = 280.
    RectOffset padding;
    float spacing;
    TextAnchor align;
    bool control, expand;
    std::vector<Rect> expected;  // children, relative to the group's bottom-left corner
};

// In the expanded case the children prefer 40 + 20 and the gap takes 10, which leaves 230 of the
// 300. Half of that, 115, goes to each child, giving heights of 155 and 135.
TEST_F(RectLayoutTest, LinearGroupsPlaceChildren) {
    // A 300×300 group with children of preferred size 50×40 and 100×20 (layout elements).
    const GroupCase cases[] = {
        {"vertical, upper left, no control",
         true,
         {10, 0, 20, 0},
         5,
         TextAnchor::UpperLeft,
         false,
         false,
         {{10, 240, 50, 40}, {10, 215, 100, 20}}},
        {"vertical, centred",
         true,
         {},
         0,
         TextAnchor::MiddleCenter,
         false,
         false,
         {{125, 140, 50, 40}, {100, 120, 100, 20}}},
        // Flexible children share the surplus on top of their preferred sizes.
        {"vertical, controlled, expanded",
         true,
         {0, 0, 0, 0},
         10,
         TextAnchor::UpperLeft,
         true,
         true,
         {{0, 145, 300, 155}, {0, 0, 300, 135}}},
        {"horizontal, lower right",
         false,
         {0, 10, 0, 10},
         5,
         TextAnchor::LowerRight,
         false,
         false,
         {{135, 10, 50, 40}, {190, 10, 100, 20}}},
        {"horizontal, controlled, not expanded",
         false,
         {5, 5, 5, 5},
         0,
         TextAnchor::UpperLeft,
         true,
         false,
         {{5, 255, 50, 40}, {55, 275, 100, 20}}},
    };
    for (const GroupCase& c : cases) {
        GameObject* g = Box(c.name, canvasObject, {0, 0, 300, 300});
        // The cast gives the two branches a common pointer type, without which the conditional
        // would not compile.
        HorizontalOrVerticalLayoutGroup* grp =
            c.vertical ? static_cast<HorizontalOrVerticalLayoutGroup*>(g->AddComponent<VerticalLayoutGroup>())
                       : g->AddComponent<HorizontalLayoutGroup>();
        grp->padding = c.padding;
        grp->spacing = c.spacing;
        grp->childAlignment = c.align;
        grp->childControlWidth = grp->childControlHeight = c.control;
        grp->childForceExpandWidth = grp->childForceExpandHeight = c.expand;
        Vector2 sizes[2] = {{50, 40}, {100, 20}};
        std::vector<RectTransform*> kids;
        for (auto s : sizes) {
            GameObject* k = CreateUIObject("Item", g);
            // The same numbers go into the rectangle and the preferred size: a group that controls
            // its children works from the preferred size, and one that does not leaves the
            // rectangle's size alone.
            Rt(k)->SetSizeDelta(s);
            auto* le = k->AddComponent<LayoutElement>();
            le->preferredWidthValue = s.x;
            le->preferredHeightValue = s.y;
            kids.push_back(Rt(k));
        }
        LayoutRebuilder::ForceRebuildLayoutImmediate(Rt(g));
        for (size_t i = 0; i < kids.size(); ++i) {
            Rect e = c.expected[i];
            ExpectRect(kids[i]->WorldRect(), e.x, e.y, e.width, e.height,
                       std::string(c.name) + " #" + std::to_string(i));
        }
        // Destroyed at once, so that the next case does not share the canvas with this group.
        GameObject::DestroyImmediate(g);
    }
}

// The width stays at 250 and the fitter replaces the starting height of 10. With the top at 180,
// the first cell lies at 180 - 10 - 50 = 120 and the fifth, two rows of 55 lower, at 10.
TEST_F(RectLayoutTest, GridAndContentSizeFitter) {
    GameObject* g = Box("Grid", canvasObject, {0, 0, 250, 10});
    auto* grid = g->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 5};
    grid->padding = {10, 10, 10, 10};
    auto* fit = g->AddComponent<ContentSizeFitter>();
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<RectTransform*> kids;
    for (int i = 0; i < 5; ++i)
        kids.push_back(Rt(CreateUIObject("Cell", g)));
    LayoutRebuilder::ForceRebuildLayoutImmediate(Rt(g));
    // Two columns fit in 250 px; three rows: 10 + 3×50 + 2×5 + 10 = 180 high.
    EXPECT_NEAR(Rt(g)->size().y, 180, 1e-3f);
    ExpectRect(kids[0]->WorldRect(), 10, 120, 100, 50, "first cell, top left");
    ExpectRect(kids[1]->WorldRect(), 120, 120, 100, 50, "second cell");
    ExpectRect(kids[4]->WorldRect(), 10, 10, 100, 50, "fifth cell, bottom row");

    // An inactive or ignoring child takes no place.
    kids[0]->gameObject()->SetActive(false);
    kids[1]->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
    LayoutRebuilder::ForceRebuildLayoutImmediate(Rt(g));
    // Three cells are left, in two rows: 10 + 2×50 + 5 + 10 = 125.
    EXPECT_NEAR(Rt(g)->size().y, 125, 1e-3f);
    ExpectRect(kids[2]->WorldRect(), 10, 65, 100, 50, "third cell moves up to the first place");
}

// No rebuild is asked for, so stepping a frame has to run the layout by itself. The group does not
// control heights, so the rows' own 30 units count: 3×30 = 90, and 0 for an empty group.
TEST_F(RectLayoutTest, LayoutRunsEveryFrameInTheLayoutPhase) {
    GameObject* g = Box("List", canvasObject, {0, 0, 200, 0});
    auto* v = g->AddComponent<VerticalLayoutGroup>();
    v->childControlHeight = false;
    v->childForceExpandHeight = false;
    g->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Step();
    EXPECT_NEAR(Rt(g)->size().y, 0, 1e-3f);
    for (int i = 0; i < 3; ++i)
        Rt(CreateUIObject("Row", g))->SetSizeDelta({10, 30});
    Step();
    EXPECT_NEAR(Rt(g)->size().y, 90, 1e-3f);
}

}  // namespace
