#pragma once
// The home page's tab bar: pixel art, photos, import, my works. Each tab is a toggle among the
// bar's children with the parts "Bg" (the pill shown while the tab is on, with its icon "Bg/On"
// and caption "Bg/Text") and "Off" (the icon shown while it is off). Turning a tab on widens its
// pill; the icons of the inner tabs slide aside to make room. The bonus dots mark bonus pictures
// that have not been opened yet.

#include "engine/core/Object.h"

#include <functional>
#include <string>
#include <vector>

namespace glint {
class Toggle;
}

namespace glintwork {

class Pic;

class HomeBottomBar : public glint::Component {
public:
    // Pill width while it grows, and the time it takes.
    static constexpr float BG_FROM = 200, BG_TO = 380, BG_SECONDS = 0.2f;
    // How far the inner tabs' icons move aside, and how fast.
    static constexpr float OFF_SHIFT = 210, OFF_SECONDS = 0.1f;
    // Where an inner tab's icon goes when tab `on` turns on, from its remembered x.
    static float OffTarget(float rememberedX, int on) { return on <= 1 ? rememberedX : rememberedX - OFF_SHIFT; }

    glint::GameObject* redDot = nullptr;
    glint::GameObject* redDot2 = nullptr;
    glint::GameObject* islandNewBadge = nullptr;
    std::vector<std::string> bonusPics;
    bool tabSwapped = false;
    // Called with the tab's index whenever a tab turns on (the page switch).
    std::function<void(int)> onTabOn;

    void Init();
    void SwapTabs();
    bool IsTabSwapped() const { return tabSwapped; }
    void ActiveNewBadge();
    void AddBonusPic(const Pic& pic);
    void RemoveBonusPic(const Pic& pic);

    // The toggles among the bar's children, in sibling order.
    std::vector<glint::Toggle*> Tabs() const;
    int TabCount() const { return static_cast<int>(Tabs().size()); }

private:
    void OnTabOn(int i);
    struct Inner {
        glint::Ref<glint::GameObject> off;
        float x = 0;
    };
    std::vector<Inner> inner_;  // by tab index; empty for the outer tabs
    bool inited_ = false;
};

}  // namespace glintwork
