/*
 * Tests the scrolling lists, drag and resize handles, page swiper, window, toast, safe-area
 * fitter, tweens and image meshes on a real engine with a fake clock. A test builds objects under
 * the fixture's canvas, changes some state, runs frames with Step where the change needs them, and
 * reads the geometry back. Step(30) is half a second at 60 Hz. The list tests share one data
 * source that supplies items and counts binds, and they set the source and the cell factory before
 * calling ReloadData. Expected positions rely on canvas units being equal to screen pixels, so a
 * test that changes the screen size updates the canvas scale too.
 */
#include "UiTestUtil.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/UITweens.h"
#include "engine/ui/Widgets.h"

#include <map>

using namespace glint;
using namespace glint::test;

namespace {

class WidgetTest : public UiFixture {};

// Heights alternate 100, 50, 100, 50, so each pair takes 150 px and offsets are easy to work out:
// item 4 starts at 300, item 80 at 40 * 150 = 6000. The list holds a plain pointer to this object,
// so it must stay alive for as long as the list is reloaded or stepped.
struct Source : IRecyclingDataSource {
    int count = 100;
    std::map<int, int> binds;  // index → times bound
    int GetItemCount() override { return count; }
    float GetItemHeight(int i) override { return i % 2 ? 50.f : 100.f; }
    void BindCell(GameObject* cell, int index) override {
        // operator[] adds a missing key with 0, here and in the tests that read it. The number of
        // keys is the number of distinct indices bound only until a test looks up an unbound index
        // that way.
        ++binds[index];
        // The name carries the data index, which lets a test tell from a cell alone which item it
        // was last bound to.
        cell->SetName("Cell " + std::to_string(index));
    }
};

// Builds a 300 x 300 list whose bottom-left corner is that of its parent. Under the canvas the top
// edge is therefore at world y 300, and an item at offset d has its top at 300 - d.
RecyclingListView* MakeList(GameObject* parent, Source& src) {
    auto* list = RecyclingListView::Create("List", parent);
    auto* rt = RectTransform::Of(list->gameObject());
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({300, 300});
    rt->SetAnchoredPosition({0, 0});
    list->dataSource = &src;
    list->cellFactory = [](GameObject* content) {
        GameObject* c = CreateUIObject("Cell", content);
        c->AddComponent<Image>();
        return c;
    };
    // Comes after the source and the factory are set, because it uses both to fill the view. The
    // tests read visible indices straight after it, without a Step.
    list->ReloadData();
    return list;
}

TEST_F(WidgetTest, RecyclingListBindsOnlyVisibleCells) {
    Source src;
    auto* list = MakeList(canvasObject, src);
    // The hierarchy that callers walk: list > viewport > content > cells.
    GameObject* viewport = list->gameObject()->GetChild(0);
    ASSERT_TRUE(viewport && viewport->GetComponent<RectMask2D>());
    EXPECT_EQ(viewport->GetChild(0), list->content->gameObject());

    // 300 px of 100/50 px items: items 0..3 fill 300 exactly, so 0..3 are in view.
    EXPECT_EQ(list->firstVisibleIndex(), 0);
    EXPECT_EQ(list->lastVisibleIndex(), 3);
    EXPECT_EQ(src.binds.size(), 4u);
    // Even items give 50 * 100 and odd ones 50 * 50, 7500 in total. The content has its full
    // height although only four cells exist.
    EXPECT_NEAR(list->content->size().y, 50 * 100 + 50 * 50, 1e-3f);
    EXPECT_NEAR(list->ItemOffset(3), 250, 1e-3f);
    GameObject* cell1 = list->GetCell(1);
    ASSERT_TRUE(cell1);
    // Item 1 starts 100 px below the top of the list, so its upper edge is at 300 - 100 = 200.
    EXPECT_NEAR(RectTransform::Of(cell1)->WorldRect().yMax(), 200, 1e-3f);
    EXPECT_NEAR(RectTransform::Of(cell1)->WorldRect().height, 50, 1e-3f);

    // Scrolled by 160: items 2 (150..250) to 6 (450..550) are in view; 0 and 1 went to the pool.
    list->content->SetAnchoredPosition({0, 160});
    Step();
    EXPECT_EQ(list->firstVisibleIndex(), 2);
    EXPECT_EQ(list->lastVisibleIndex(), 6);
    EXPECT_EQ(list->GetCell(0), nullptr);
    EXPECT_EQ(list->GetCell(1), nullptr);
    EXPECT_EQ(src.binds[4], 1);
    EXPECT_EQ(src.binds[2], 1);  // still in view, not bound again
    EXPECT_LE(list->cellCount(), 6);

    // A long way down: still only a handful of cells, each bind for an index in view.
    list->ScrollToIndex(80);
    Step();
    EXPECT_EQ(list->firstVisibleIndex(), 80);
    EXPECT_LE(list->cellCount(), 7);
    // Uses count, which adds no key. Item 40 lies between the two positions, so a bind here would
    // mean the jump had walked through the items on its way.
    EXPECT_EQ(src.binds.count(40), 0u);

    // A cell destroyed from outside is replaced, not touched.
    GameObject::DestroyImmediate(list->GetCell(81));
    list->RefreshVisible();
    // The 1 px move makes the scroll position differ from the last one, so the next step has a
    // change to lay out. Item 81 covers 6100 to 6150 and is still in view at 6001.
    list->content->SetAnchoredPosition({0, list->content->anchoredPosition().y + 1});
    Step();
    ASSERT_TRUE(list->GetCell(81));

    // Fewer items: the scroll position is clamped and the visible cells rebound.
    src.count = 5;
    list->ReloadData();
    EXPECT_NEAR(list->content->anchoredPosition().y, 400 - 300, 1e-3f);
    EXPECT_EQ(list->lastVisibleIndex(), 4);
    src.count = 0;
    list->ReloadData();
    EXPECT_EQ(list->GetCell(0), nullptr);
}

TEST_F(WidgetTest, RecyclingGridInsideAnOuterScrollView) {
    // An outer 300 px view scrolls a page whose grid list is 2000 px tall and does not scroll.
    GameObject* outerObj = Box("Outer", canvasObject, {0, 0, 300, 300});
    outerObj->AddComponent<Image>();
    outerObj->AddComponent<RectMask2D>();
    auto* outer = outerObj->AddComponent<ScrollRect>();
    GameObject* page = CreateUIObject("Page", outerObj);
    auto* pr = Rt(page);
    // Anchored to the top edge and stretched across the width, with the pivot at the top. The page
    // hangs down from the top of the outer view, and raising its y brings lower rows into sight.
    pr->SetAnchors({0, 1}, {1, 1});
    pr->SetPivot({0.5f, 1});
    pr->SetSizeDelta({0, 2000});
    outer->content = pr;
    outer->horizontal = false;

    Source src;
    src.count = 60;
    auto* grid = RecyclingListView::Create("Grid", page);
    auto* gr = Rt(grid->gameObject());
    gr->SetAnchors({0, 0}, {1, 1});
    gr->SetSizeDelta({0, 0});
    // The grid does not scroll itself, so its visible range has to come from what the outer view
    // shows of it. Its 60 items in 3 columns make 20 rows of 100 px, which is the page height of
    // 2000.
    grid->vertical = false;
    grid->columns = 3;
    grid->columnSpacing = 15;
    grid->dataSource = &src;
    grid->cellFactory = [](GameObject* content) { return CreateUIObject("Cell", content); };
    grid->ReloadData();
    // Every row holds a 100 px item, so rows are 100 px; the outer view shows rows 0..2.
    EXPECT_EQ(grid->firstVisibleIndex(), 0);
    EXPECT_EQ(grid->lastVisibleIndex(), 8);
    GameObject* c4 = grid->GetCell(4);
    ASSERT_TRUE(c4);
    // Index 4 is row 1, column 1. The cell width is (300 - 2 * 15) / 3 = 90, so the column starts
    // at 90 + 15 = 105.
    EXPECT_NEAR(Rt(c4)->WorldRect().x, 105, 1e-3f);  // column 1 of 90 px cells with 15 px gaps
    EXPECT_NEAR(Rt(c4)->WorldRect().width, 90, 1e-3f);
    // Cells stand under the content in item order.
    GameObject* content = grid->contentObject();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(content->GetChild(i), grid->GetCell(i));

    pr->SetAnchoredPosition({0, 500});
    Step();
    EXPECT_EQ(grid->firstVisibleIndex(), 15);  // rows 5..7 show 500..800
    EXPECT_EQ(grid->lastVisibleIndex(), 23);
    EXPECT_EQ(grid->GetCell(0), nullptr);
    // The child order must follow the item order after reuse as well, so the first visible item is
    // child 0 again.
    EXPECT_EQ(content->GetChild(0), grid->GetCell(15));
}

TEST_F(WidgetTest, RecyclingListPassesSidewaysDragsToParent) {
    // A horizontal pager around a vertical list.
    GameObject* pagerObj = Box("Pager", canvasObject, {0, 0, 600, 300});
    pagerObj->AddComponent<Image>();
    auto* pager = pagerObj->AddComponent<ScrollRect>();
    pager->vertical = false;
    pager->movementType = ScrollRect::MovementType::Unrestricted;
    // With no inertia and no limits on movement, the page stays exactly where the drag left it,
    // which lets the test compare positions closely.
    pager->inertia = false;
    GameObject* page = Box("Page", pagerObj, {0, 0, 1200, 300});
    pager->content = Rt(page);
    Source src;
    auto* list = MakeList(page, src);
    list->parentScroll = pager;
    Step();

    // Sends press, four equal moves and release with a frame after each, so the UI handles the
    // press before the first move and sees the drag grow in steps rather than as one jump.
    auto drag = [&](Vector2 from, Vector2 to) {
        MouseDown(from);
        Step();
        for (int i = 1; i <= 4; ++i) {
            MouseMove(from + (to - from) * (i / 4.f));
            Step();
        }
        MouseUp(to);
        Step();
    };
    drag({150, 150}, {50, 160});
    // The pager follows the finger from where the drag began (25 px in, past the threshold).
    EXPECT_NEAR(Rt(page)->anchoredPosition().x, -75, 1e-3f);
    EXPECT_NEAR(list->content->anchoredPosition().y, 0, 1e-3f);
    pager->StopMovement();
    float px = Rt(page)->anchoredPosition().x;
    // Mostly upward, 150 px against 10 px sideways, so the list takes this drag. About 112 px
    // remain after the first quarter, hence the bound of 100, and the pager must not move at all.
    drag({150, 100}, {140, 250});
    EXPECT_GT(list->content->anchoredPosition().y, 100.f);
    EXPECT_NEAR(Rt(page)->anchoredPosition().x, px, 1e-3f);
}

TEST_F(WidgetTest, InfiniteListWrapsAround) {
    Source src;
    src.count = 3;
    auto* list = InfiniteScrollList::Create("Loop", canvasObject);
    auto* rt = Rt(list->gameObject());
    rt->SetSizeDelta({200, 250});
    list->itemHeight = 100;
    list->dataSource = &src;
    list->cellFactory = [](GameObject* c) { return CreateUIObject("Cell", c); };
    list->ReloadData();
    // Indices wrap in both directions for 3 items: -1 gives 2, and 7 gives 7 - 2 * 3 = 1.
    EXPECT_EQ(list->DataIndex(-1), 2);
    EXPECT_EQ(list->DataIndex(7), 1);
    // The view of 250 px now covers -150 to 100. Slot -2 spans -200 to -100 and shows data index
    // 1, slot 0 spans 0 to 100, and slot 1 starts just where the view ends, so it has no cell.
    list->content->SetAnchoredPosition({0, -150});
    Step();
    ASSERT_TRUE(list->GetCellAt(-2));
    EXPECT_EQ(list->GetCellAt(-2)->name(), "Cell 1");
    EXPECT_TRUE(list->GetCellAt(0));
    EXPECT_FALSE(list->GetCellAt(1));
}

TEST_F(WidgetTest, DragAndResizeHandlesWithHooks) {
    GameObject* win = Box("Window", canvasObject, {100, 100, 200, 100});
    auto* drag = win->AddComponent<DragHandle>();
    drag->correctPosition = [](Vector2 p) { return Vector2(std::round(p.x / 50) * 50, std::max(p.y, 0.f)); };
    std::vector<Vector2> steps;
    int begun = 0, ended = 0;
    drag->onStep.AddListener([&](Vector2 p) { steps.push_back(p); });
    drag->onBegin.AddListener([&] { ++begun; });
    drag->onEnd.AddListener([&] { ++ended; });
    PointerEventData e;
    e.position = {150, 150};
    // The handlers are called directly with a pointer position, so no frame or raycast is
    // involved. The begin call must come first, as the move is measured from there.
    drag->OnBeginDrag(e);
    e.position = {185, 40};
    // The pointer moved by (35, -110), which proposes (135, -10). The hook rounds 135 / 50 = 2.7
    // to 3, giving 150, and raises -10 to 0. Listeners get the corrected position.
    drag->OnDrag(e);
    drag->OnEndDrag(e);
    EXPECT_EQ(Rt(win)->anchoredPosition(), Vector2(150, 0));  // snapped to 50 and kept above 0
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0], Vector2(150, 0));
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(ended, 1);

    // A handle on the left edge: the right edge stays; the width is capped; the hook sees each size.
    Rt(win)->SetAnchoredPosition({100, 100});
    GameObject* grip = Box("Grip", win, {0, 0, 10, 100});
    auto* resize = grip->AddComponent<ResizeHandle>();
    resize->target = Rt(win);
    // -1 makes a move to the left widen the window. From 105 to 75 is 30 px, so the width goes
    // from 200 to 230 and the left edge from 100 to 70.
    resize->directionX = -1;
    resize->maxWidth = 260;
    std::vector<Vector2> proposed;
    resize->correctSize = [&](Vector2 s) {
        proposed.push_back(s);
        return s;
    };
    e.position = {105, 150};
    resize->OnBeginDrag(e);
    e.position = {75, 150};
    resize->OnDrag(e);
    EXPECT_NEAR(Rt(win)->WorldRect().x, 70, 1e-3f);
    EXPECT_NEAR(Rt(win)->WorldRect().xMax(), 300, 1e-3f);
    e.position = {0, 150};
    // 105 px left of the start would make the width 305. It is capped at 260, so the left edge
    // stops at 300 - 260 = 40.
    resize->OnDrag(e);
    EXPECT_NEAR(Rt(win)->WorldRect().width, 260, 1e-3f);
    EXPECT_NEAR(Rt(win)->WorldRect().xMax(), 300, 1e-3f);
    ASSERT_EQ(proposed.size(), 2u);
    // The hook gets the size after the cap, not the 305 px that the pointer asked for.
    EXPECT_EQ(proposed[1], Vector2(260, 100));
    resize->OnEndDrag(e);
}

TEST_F(WidgetTest, PageSwiperTurnsAtTheThreshold) {
    Screen::SetSize(1000, 2000);
    canvas->UpdateScale();
    GameObject* panel = Box("Panel", canvasObject, {0, 0, 3000, 2000});
    auto* sw = panel->AddComponent<PageSwiper>();
    Step();  // OnStarted takes the resting place
    sw->SetCount(3);
    std::vector<int> swipes;
    sw->onSwipe.AddListener([&](int p) { swipes.push_back(p); });
    // A positive dx swipes to the left, towards the next page. The half second afterwards lets the
    // panel settle before its position is read.
    auto swipe = [&](float dx) {
        PointerEventData e;
        e.pressPosition = {500, 500};
        e.position = {500 - dx, 500};
        sw->OnDrag(e);
        sw->OnEndDrag(e);
        Step(30);
    };
    swipe(199);  // just below 20 %: springs back
    EXPECT_EQ(sw->currentPage, 1);
    EXPECT_NEAR(panel->transform().position().x, 0, 1e-3f);
    swipe(200);  // exactly 20 % turns
    EXPECT_EQ(sw->currentPage, 2);
    EXPECT_NEAR(panel->transform().position().x, -1000, 1e-3f);
    swipe(600);
    swipe(600);  // on the last page: springs back, still raises the event
    EXPECT_EQ(sw->currentPage, 3);
    // The event carries the page shown after the swipe and is raised even when the page did not
    // change: 1 for the swipe of 199, and 3 twice at the end.
    EXPECT_EQ(swipes, (std::vector<int>{1, 2, 3, 3}));
    sw->SetCount(1);
    swipe(600);
    EXPECT_EQ(sw->currentPage, 1);
    // With a single page a swipe raises no event, so the count stays at 4.
    EXPECT_EQ(swipes.size(), 4u);
}

TEST_F(WidgetTest, WindowToastSafeAreaAndTweens) {
    GameObject* w = Box("Dialog", canvasObject, {0, 0, 100, 100});
    // Made inactive before the Window is added, so the dialog starts closed and TurnOn has to
    // activate it.
    w->SetActive(false);
    auto* win = w->AddComponent<Window>();
    int ons = 0, offs = 0;
    win->onOn.AddListener([&] { ++ons; });
    win->onOff.AddListener([&] { ++offs; });
    EXPECT_FALSE(Window::AnyOpen());
    win->TurnOn();
    EXPECT_TRUE(w->activeSelf());
    EXPECT_EQ(Window::OpenWindows(), std::vector<Window*>{win});
    Step(30);
    EXPECT_NEAR(w->GetComponent<CanvasGroup>()->alpha, 1.f, 1e-4f);
    EXPECT_NEAR(w->transform().localScale.x, 1.f, 1e-4f);
    win->TurnOff();
    EXPECT_TRUE(w->activeSelf());  // fading out
    Step(30);
    EXPECT_FALSE(w->activeSelf());
    win->TurnOn();
    // The object was just reopened, and the unfinished fade in must not leave it active once the
    // fade out is over. Both events are still raised for this short opening.
    win->TurnOff();  // off before the fade in ended
    Step(30);
    EXPECT_FALSE(w->activeSelf());
    EXPECT_EQ(ons, 2);
    EXPECT_EQ(offs, 2);
    EXPECT_FALSE(Window::AnyOpen());

    Toast::Show("Saved", 0.5f);
    ASSERT_TRUE(Toast::Current());
    Step(10);
    EXPECT_TRUE(ui.events().Raycast({540, 288}).valid() == false);  // a toast lets touches through
    Step(60);
    EXPECT_FALSE(Toast::Current());

    GameObject* safe = CreateUIObject("Safe", canvasObject);
    auto* fit = safe->AddComponent<SafeAreaFitter>();
    EXPECT_NEAR(Rt(safe)->WorldRect().width, 1080, 1e-3f);
    // The override is static screen state that SetUp does not set, so the test must not leave its
    // own value behind. Apply is called by hand to fit the new area at once.
    Screen::SetSafeAreaOverride({0, 100, 1080, 1700});
    fit->Apply();
    EXPECT_NEAR(Rt(safe)->WorldRect().y, 100, 1e-3f);
    EXPECT_NEAR(Rt(safe)->WorldRect().height, 1700, 1e-3f);
    Screen::SetSafeAreaOverride({});

    Image* bar = ImageBox("Bar", canvasObject, {0, 0, 100, 10});
    bar->SetType(Image::Type::Filled);
    UITweens::FillAmount(bar, 0.25f, 0.5f)->SetEase(Ease::Linear);
    UITweens::AnchorPos(Rt(bar->gameObject()), {40, 80}, 0.5f);
    Step(15);
    // 15 frames are 0.25 s, half of the tween: 1 - 0.75 / 2 = 0.625. One frame changes the fill by
    // 0.025, so the tolerance of 0.02 does not allow a whole frame of drift.
    EXPECT_NEAR(bar->fillAmount(), 0.625f, 0.02f);
    Step(30);
    EXPECT_NEAR(bar->fillAmount(), 0.25f, 1e-4f);
    EXPECT_EQ(Rt(bar->gameObject())->anchoredPosition(), Vector2(40, 80));
}

// Shoelace formula: sums the cross products of neighbouring points, with j one behind i and
// starting at the last point to close the outline. The absolute value makes the winding
// irrelevant. An empty list skips the loop and gives 0.
float PolygonArea(const std::vector<Vector2>& p) {
    float a = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        a += (p[j].x * p[i].y - p[i].x * p[j].y);
    return std::fabs(a) * 0.5f;
}

TEST_F(WidgetTest, ImageFillsAndSlices) {
    struct Case {
        Image::FillMethod method;
        int origin;
        bool cw;
        float amount;
        Vector2 inside, outside;  // local points, rect −50..50
    };
    // The pairs of points lie on either side of the fill edge. A horizontal fill of 0.3 covers x
    // from -50 to -20 with origin 0, and from 20 to 50 with origin 1.
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, true, 0.3f, {-40, 0}, {0, 0}},
        {Image::FillMethod::Horizontal, 1, true, 0.3f, {40, 0}, {0, 0}},
        {Image::FillMethod::Vertical, 0, true, 0.5f, {0, -10}, {0, 10}},
        {Image::FillMethod::Radial360, 0, true, 0.25f, {-30, -10}, {30, -10}},   // from the bottom towards the left
        {Image::FillMethod::Radial360, 0, false, 0.25f, {30, -10}, {-30, -10}},  // towards the right
        {Image::FillMethod::Radial90, 0, true, 0.5f, {-45, 40}, {40, -45}},
        {Image::FillMethod::Radial180, 0, true, 0.5f, {-40, -20}, {40, -20}},
    };
    Image* img = ImageBox("Fill", canvasObject, {0, 0, 100, 100});
    // Local points are measured from the pivot, so a centred pivot gives the range -50 to 50 used
    // by the cases.
    Rt(img->gameObject())->SetPivot({0.5f, 0.5f});
    img->SetType(Image::Type::Filled);
    for (const Case& c : cases) {
        img->SetFillMethod(c.method);
        img->SetFillOrigin(c.origin);
        img->SetFillClockwise(c.cw);
        img->SetFillAmount(c.amount);
        std::string what = std::to_string(static_cast<int>(c.method)) + "/" + std::to_string(c.origin);
        EXPECT_TRUE(img->IsRaycastLocationValid(c.inside)) << what;
        EXPECT_FALSE(img->IsRaycastLocationValid(c.outside)) << what;
        // The mesh covers the filled share of the rectangle.
        const UiMesh& m = img->GetMesh();
        float area = 0;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
            area += PolygonArea({m.vertices[m.indices[i]].position, m.vertices[m.indices[i + 1]].position,
                                 m.vertices[m.indices[i + 2]].position});
        // The rectangle is 100 x 100, so a fill of 0.3 must cover 3000. Triangles that overlapped
        // would be counted twice and fail here as well.
        EXPECT_NEAR(area, 10000 * c.amount, 1.f) << what;
    }
    img->SetFillAmount(0.f);
    EXPECT_TRUE(img->GetMesh().indices.empty());

    // Nine-slice: 20 px borders keep their size while the centre stretches.
    auto tex = Texture2D::Create(60, 60, TextureFormat::RGBA32, false);
    auto sprite = Sprite::FromTexture(tex);
    sprite->border = {20, 20, 20, 20};
    Image* panel = ImageBox("Panel", canvasObject, {0, 0, 300, 100});
    panel->SetSprite(sprite);
    panel->SetType(Image::Type::Sliced);
    const UiMesh& m = panel->GetMesh();
    EXPECT_EQ(m.vertices.size(), 9u * 4);
    std::vector<float> xs;
    for (auto& v : m.vertices)
        xs.push_back(v.position.x);
    // unique drops only neighbouring duplicates, so the values are sorted first. Four distinct x
    // values remain: the two outer edges and the borders 20 px inside them.
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{0, 20, 280, 300}));
    // Too small for its borders: the corners shrink together.
    Rt(panel->gameObject())->SetSizeDelta({30, 100});
    float maxX = 0;
    for (auto& v : panel->GetMesh().vertices)
        maxX = std::max(maxX, v.position.x);
    // Two 20 px borders need 40 px but only 30 are there. At full size they would reach past the
    // rectangle.
    EXPECT_NEAR(maxX, 30, 1e-4f);
    panel->SetNativeSize();
    EXPECT_EQ(Rt(panel->gameObject())->size(), Vector2(60, 60));
}

}  // namespace
