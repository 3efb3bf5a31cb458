#pragma once
// What the dialogs' render tests share: the software screenshot of the UI (kept in
// $GLINT_SCREENSHOT_DIR when set) and the checks that a panel's labels are legible and apart.

#include "engine/core/FileUtil.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace glintwork::testing {

inline bool Inside(const glint::Rect& inner, const glint::Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x + inner.width <= outer.x + outer.width + 0.5f &&
           inner.y + inner.height <= outer.y + outer.height + 0.5f;
}

inline bool Overlap(const glint::Rect& a, const glint::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Draws the UI into NAME_HEIGHT.png under $GLINT_SCREENSHOT_DIR, else under dir; the frame's
// pixels, rows top-down (empty when the picture could not be read back).
inline std::vector<glint::Color32> ShootUi(glint::UISystem& ui, const std::filesystem::path& dir,
                                           const std::string& name, int width, int height) {
    const char* keep = std::getenv("GLINT_SCREENSHOT_DIR");
    const std::string path =
        (keep ? std::filesystem::path(keep) : dir) / (name + "_" + std::to_string(height) + ".png");
    EXPECT_TRUE(glint::WriteUiScreenshot(ui.BuildDrawList(), path, {255, 248, 241, 255}));
    auto bytes = glint::ReadBinaryFile(path);
    if (!bytes)
        return {};
    auto tex = glint::Texture2D::FromPng(bytes->data(), bytes->size());
    if (!tex)
        return {};
    auto px = tex->GetPixels32();
    std::vector<glint::Color32> top(px.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(px.begin() + static_cast<ptrdiff_t>(height - 1 - y) * width, width,
                    top.begin() + static_cast<ptrdiff_t>(y) * width);
    return top;
}

struct TidyRules {
    // The labels (and buttons) lie inside the panel.
    bool insidePanel = true;
    // The house's smallest text size; 0 checks none.
    int minFontSize = 28;
    bool buttonsInside = false;
};

// Every shown label under panel fits its box on one line and is clear of the other labels; with
// the rules' defaults also inside the panel and at the house's smallest size or above.
inline void ExpectTidy(glint::GameObject* panel, TidyRules rules = {}) {
    ASSERT_NE(panel, nullptr);
    const glint::Rect outer = glint::RectTransform::Of(panel)->WorldRect();
    std::vector<std::pair<glint::Text*, glint::Rect>> shown;
    for (glint::Text* t : panel->GetComponentsInChildren<glint::Text>()) {
        if (t->text().empty() || !t->gameObject()->activeInHierarchy())
            continue;
        SCOPED_TRACE(t->gameObject()->name() + " \"" + t->text() + "\"");
        auto* rt = t->rectTransform();
        EXPECT_LE(t->preferredWidth(), rt->rect().width + 1.f) << "clipped";
        EXPECT_EQ(t->lineCount(), 1);
        if (rules.minFontSize > 0) {
            EXPECT_GE(t->fontSize(), rules.minFontSize);
        }
        const glint::Rect r = rt->WorldRect();
        if (rules.insidePanel) {
            EXPECT_TRUE(Inside(r, outer));
        }
        for (const auto& [other, o] : shown)
            EXPECT_FALSE(Overlap(r, o)) << "over " << other->text();
        shown.emplace_back(t, r);
    }
    if (!rules.buttonsInside)
        return;
    for (glint::Button* b : panel->GetComponentsInChildren<glint::Button>()) {
        if (b->gameObject()->activeInHierarchy()) {
            EXPECT_TRUE(Inside(glint::RectTransform::Of(b->gameObject())->WorldRect(), outer))
                << b->gameObject()->name();
        }
    }
}

}  // namespace glintwork::testing
