/*
 * Shows the import page's three panels one at a time at several window sizes and compares the
 * world rectangles of their controls with the room above the tab bar and with each other. The
 * window size and canvas scale are set first, then an engine step runs after each panel switch, so
 * the rectangles are read only once the layout has had a frame to settle.
 */
#include "ImportTestSupport.h"

#include "engine/ui/Selectable.h"

namespace glintwork::testing {
namespace {

using glint::GameObject;
using glint::Rect;

// Each step of the page at phone and landscape window sizes: every control and the photo areas
// lie in the window above the home tab bar, and no two controls overlap.
class ImportLayoutTest : public ImportTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    // Half a unit of slack on each side absorbs rounding from the canvas scale.
    static bool Inside(const Rect& inner, const Rect& outer) {
        return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
               inner.x + inner.width <= outer.x + outer.width + 0.5f &&
               inner.y + inner.height <= outer.y + outer.height + 0.5f;
    }
    // The comparisons are strict, so controls that merely share an edge do not count as
    // overlapping.
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }
};

TEST_P(ImportLayoutTest, EveryStepFitsAboveTheTabBarWithoutOverlaps) {
    auto [w, h] = GetParam();
    glint::Screen::SetSize(w, h);
    canvasObject->GetComponent<glint::Canvas>()->UpdateScale();
    const float unit = static_cast<float>(w) / 1080.f;  // the canvas matches the reference width
    // The bar is 180 canvas units high. At 540 x 960 the unit is 0.5, so the room starts at y = 90
    // and is 870 high.
    const Rect room{0.f, 180.f * unit, static_cast<float>(w), static_cast<float>(h) - 180.f * unit};
    for (int k = 0; k < 3; ++k) {
        GameObject* panel = scene->panels[size_t(k)];
        for (int j = 0; j < 3; ++j)
            scene->panels[size_t(j)]->SetActive(j == k);
        engine->Step();
        std::vector<std::pair<std::string, Rect>> controls;
        for (auto* s : panel->GetComponentsInChildren<glint::Selectable>()) {
            if (dynamic_cast<glint::Toggle*>(s) || dynamic_cast<glint::Button*>(s) || dynamic_cast<glint::Slider*>(s))
                controls.emplace_back(s->gameObject()->name(), glint::RectTransform::Of(s->gameObject())->WorldRect());
        }
        // With no controls found, the loops below would pass without checking anything.
        ASSERT_FALSE(controls.empty()) << panel->name();
        for (const char* area : {"CropArea", "Preview", "Title"}) {
            // An area is checked only on a panel that has it, and it takes no part in the overlap
            // test.
            if (GameObject* g = panel->Find(area)) {
                EXPECT_TRUE(Inside(glint::RectTransform::Of(g)->WorldRect(), room)) << panel->name() << "/" << area;
            }
        }
        for (size_t a = 0; a < controls.size(); ++a) {
            EXPECT_TRUE(Inside(controls[a].second, room)) << panel->name() << "/" << controls[a].first;
            // Starting at a + 1 compares each pair once and no control with itself.
            for (size_t b = a + 1; b < controls.size(); ++b)
                EXPECT_FALSE(Overlap(controls[a].second, controls[b].second))
                    << panel->name() << ": " << controls[a].first << " and " << controls[b].first;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ImportLayoutTest,
                         ::testing::Values(std::pair{540, 960}, std::pair{720, 1280}, std::pair{540, 1200},
                                           std::pair{960, 540}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, hence
                             // "540x960" with a plain x.
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace glintwork::testing
