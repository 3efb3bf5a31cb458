// Layout and draw-list building of a scrolling list of 200 cells (an image and a label each):
// once as a layout group that keeps every cell, once as a recycling list.

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiDraw.h"
#include "engine/ui/input/Screen.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace glint;

namespace {

constexpr int CELLS = 200;

// Builds the cell that both benchmarks use. The label is stretched over its cell and made 20 units
// narrower, so its width follows whatever the list gives the cell. No height is set here: the
// layout group benchmark adds a LayoutElement for that, and the recycling list asks its data
// source.
GameObject* MakeCell(GameObject* parent, int i) {
    GameObject* cell = CreateUIObject("Cell", parent);
    cell->AddComponent<Image>()->SetColor({0.9f, 0.9f, 0.95f});
    GameObject* label = CreateUIObject("Label", cell);
    auto* rt = RectTransform::Of(label);
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({-20, 0});
    auto* t = label->AddComponent<Text>();
    t->SetFontSize(24);
    t->SetAlignment(TextAnchor::MiddleLeft);
    t->SetText("Picture " + std::to_string(i + 1));
    return cell;
}

struct Scene {
    Engine engine;
    // Must stay below engine: members are built in the order of declaration, and this one takes
    // the engine in its constructor.
    UISystem ui{engine};
    GameObject* canvas = nullptr;
    Scene() {
        engine.UseFakeClock(1 / 60.0);
        Screen::SetSize(1080, 1920);
        canvas = CreateUIObject("Canvas");
        canvas->AddComponent<Canvas>()->UpdateScale();
    }
    // Runs before any member is destroyed, so the objects go while the engine and the UI system
    // still exist.
    ~Scene() { engine.DestroyAll(); }
};

GameObject* MakeScrollFrame(GameObject* canvas) {
    GameObject* view = CreateUIObject("Scroll", canvas);
    auto* vr = RectTransform::Of(view);
    vr->SetAnchors({0, 0}, {1, 1});
    vr->SetSizeDelta({-100, -400});
    view->AddComponent<Image>();
    view->AddComponent<RectMask2D>();
    return view;
}

void BM_UiLayoutGroupList200(benchmark::State& state) {
    Scene s;
    GameObject* view = MakeScrollFrame(s.canvas);
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = CreateUIObject("Content", view);
    auto* cr = RectTransform::Of(content);
    cr->SetAnchors({0, 1}, {1, 1});
    cr->SetPivot({0.5f, 1});
    cr->SetSizeDelta({0, 0});
    auto* v = content->AddComponent<VerticalLayoutGroup>();
    v->spacing = 8;
    v->childForceExpandHeight = false;
    content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    // With the 8 units of spacing the content is 200 * 120 + 199 * 8 = 25592 units high.
    for (int i = 0; i < CELLS; ++i)
        MakeCell(content, i)->AddComponent<LayoutElement>()->preferredHeightValue = 120;
    scroll->content = cr;
    scroll->horizontal = false;
    // Runs one frame before the timed loop, so that creating the cells and their first layout stay
    // out of the measurement.
    s.engine.Step();
    float y = 0;
    for (auto _ : state) {
        // Scrolls 37 units a frame: 37, 74 and so on up to 20017, the first value above 20000,
        // then back to 0. The other benchmark takes the same path.
        y = y > 20000 ? 0 : y + 37;
        cr->SetAnchoredPosition({0, y});
        s.engine.Step();  // layout of every cell
        benchmark::DoNotOptimize(s.ui.BuildDrawList().vertices.size());
    }
}
BENCHMARK(BM_UiLayoutGroupList200)->Unit(benchmark::kMicrosecond);

// Row heights differ on purpose of the index: rows 0, 4, 8 and so on are 180 high, the others 120.
// That makes 50 * 180 + 150 * 120 = 27000 units before spacing, well beyond the furthest scroll
// position.
struct Rows : IRecyclingDataSource {
    int GetItemCount() override { return CELLS; }
    float GetItemHeight(int i) override { return i % 4 ? 120.f : 180.f; }
    void BindCell(GameObject* cell, int index) override {
        cell->GetComponentInChildren<Text>()->SetText("Picture " + std::to_string(index + 1));
    }
};

void BM_UiRecyclingList200(benchmark::State& state) {
    Scene s;
    Rows rows;
    auto* list = RecyclingListView::Create("List", s.canvas);
    auto* rt = RectTransform::Of(list->gameObject());
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({-100, -400});
    list->spacing = 8;
    list->dataSource = &rows;
    // The index 0 is only a placeholder, since BindCell writes the label again for the row that
    // the cell shows.
    list->cellFactory = [](GameObject* content) { return MakeCell(content, 0); };
    list->ReloadData();
    s.engine.Step();
    float y = 0;
    for (auto _ : state) {
        y = y > 20000 ? 0 : y + 37;
        list->content->SetAnchoredPosition({0, y});
        s.engine.Step();  // recycling, rebinding and layout
        benchmark::DoNotOptimize(s.ui.BuildDrawList().vertices.size());
    }
}
BENCHMARK(BM_UiRecyclingList200)->Unit(benchmark::kMicrosecond);

}  // namespace
