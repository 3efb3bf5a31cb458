/*
 * Runs the tab strip: finds the toggles among its children, listens to them, animates the pill and
 * the inner icons when one turns on, then passes the index to onTabOn. Init has to run once the
 * tabs are built, since it notes their order and resting positions a single time. The bonus side
 * keeps a list of picture names and two dots, which follow the first tab's artwork if SwapTabs has
 * moved it.
 */
#include "shell/HomeBottomBar.h"

#include "shell/HomeScene.h"
#include "shell/SceneManager.h"

#include "core/UtilsUi.h"
#include "data/Pic.h"

#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <algorithm>

namespace glintwork {

using glint::GameObject;
using glint::RectTransform;

// Index 0 is the first toggle, not the first child: a backdrop without a Toggle is passed over.
std::vector<glint::Toggle*> HomeBottomBar::Tabs() const {
    std::vector<glint::Toggle*> out;
    GameObject* g = gameObject();
    for (int i = 0; g && i < g->childCount(); ++i)
        if (auto* t = g->GetChild(i)->GetComponent<glint::Toggle>())
            out.push_back(t);
    return out;
}

void HomeBottomBar::Init() {
    if (inited_)
        return;
    // A second call must not add a second set of listeners, or onTabOn would run twice for each
    // switch.
    inited_ = true;
    const auto tabs = Tabs();
    const int n = static_cast<int>(tabs.size());
    inner_.assign(n, {});
    for (int i = 0; i < n; ++i) {
        // Tabs between the first and the last get an entry here; the outer ones keep an empty Ref,
        // which OnTabOn skips.
        if (i > 0 && i < n - 1) {
            if (GameObject* off = tabs[i]->gameObject()->Find("Off"))
                if (auto* rt = RectTransform::Of(off))
                    inner_[i] = {glint::Ref<GameObject>(off), rt->anchoredPosition().x};
        }
        glint::Ref<HomeBottomBar> self(this);
        tabs[i]->onValueChanged.AddListener([self, i](bool on) {
            if (on && self)
                self->OnTabOn(i);
        });
    }
}

void HomeBottomBar::OnTabOn(int i) {
    const auto tabs = Tabs();
    const int n = static_cast<int>(tabs.size());
    if (i < 0 || i >= n)
        return;
    if (GameObject* bg = tabs[i]->gameObject()->Find("Bg"))
        if (auto* rt = RectTransform::Of(bg)) {
            // A quick second switch would otherwise leave two tweens writing one width. SetTarget
            // below ties the new tween to this same object for the next Kill.
            glint::Engine::Current()->tweens().Kill(bg);
            rt->SetSizeDelta({BG_FROM, rt->sizeDelta().y});
            glint::Ref<GameObject> alive(bg);
            auto t = glint::Tweens::To([rt] { return rt->sizeDelta().x; },
                                       [rt, alive](const float& w) {
                                           if (alive)
                                               rt->SetSizeDelta({w, rt->sizeDelta().y});
                                       },
                                       BG_TO, BG_SECONDS);
            t->SetEase(glint::Ease::Smooth).SetTarget(bg);
        }
    if (n >= 3) {
        for (int k = 1; k <= 2 && k < n; ++k) {
            if (k >= static_cast<int>(inner_.size()) || !inner_[k].off)
                continue;
            GameObject* off = inner_[k].off.Get();
            auto* rt = RectTransform::Of(off);
            // The goal comes from the x noted in Init, not the present one, so repeated switches
            // don't add up: with x = 0, tab 2 sends the icon to -210 and tab 1 brings it back to
            // 0.
            const float to = OffTarget(inner_[k].x, i);
            glint::Engine::Current()->tweens().Kill(off);
            glint::Ref<GameObject> alive(off);
            auto t = glint::Tweens::To([rt] { return rt->anchoredPosition().x; },
                                       [rt, alive](const float& x) {
                                           if (alive)
                                               rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
                                       },
                                       to, OFF_SECONDS);
            t->SetEase(glint::Ease::Smooth).SetTarget(off);
        }
    }
    if (onTabOn)
        onTabOn(i);
}

namespace {
glint::Image* ImageAt(glint::Toggle* tab, const char* path) {
    GameObject* g = tab->gameObject()->Find(path);
    return g ? g->GetComponent<glint::Image>() : nullptr;
}
}  // namespace

// Exchanges the sprites and caption keys of the first two tabs, not the toggles, so the left tab
// still reports index 0 to onTabOn whatever it now shows.
void HomeBottomBar::SwapTabs() {
    const auto tabs = Tabs();
    if (tabs.size() < 2)
        return;
    for (const char* path : {"Bg/On", "Off"}) {
        auto* a = ImageAt(tabs[0], path);
        auto* b = ImageAt(tabs[1], path);
        if (a && b) {
            auto s = a->sprite();
            a->SetSprite(b->sprite());
            b->SetSprite(s);
        }
    }
    GameObject* ta = tabs[0]->gameObject()->Find("Bg/Text");
    GameObject* tb = tabs[1]->gameObject()->Find("Bg/Text");
    auto* la = ta ? ta->GetComponent<glint::LocalizedText>() : nullptr;
    auto* lb = tb ? tb->GetComponent<glint::LocalizedText>() : nullptr;
    if (la && lb) {
        std::string k = la->key();
        la->SetKey(lb->key());
        lb->SetKey(k);
    }
    tabSwapped = true;
}

namespace {
// Moves a dot under another parent, keeping its anchored position.
void Reparent(GameObject* dot, GameObject* parent) {
    if (!dot || !parent)
        return;
    auto* rt = RectTransform::Of(dot);
    const glint::Vector2 at = rt ? rt->anchoredPosition() : glint::Vector2(0.f);
    dot->SetParent(parent, false);
    if (rt)
        rt->SetAnchoredPosition(at);
}
}  // namespace

void HomeBottomBar::ActiveNewBadge() {
    Utils::SetActive(redDot, true);
    Utils::SetActive(redDot2, true);
    // After a swap the first tab's artwork is on the second tab, so the dots have to sit there as
    // well.
    if (tabSwapped) {
        const auto tabs = Tabs();
        if (tabs.size() >= 2) {
            Reparent(redDot, tabs[1]->gameObject()->Find("Bg"));
            Reparent(redDot2, tabs[1]->gameObject()->Find("Off"));
        }
    }
    if (SceneManager* manager = SceneManager::instance)
        if (HomeScene* home = manager->innerHomeScene)
            home->ReLoad();
}

void HomeBottomBar::AddBonusPic(const Pic& pic) {
    bonusPics.push_back(pic.NameText());
}

// Takes out one matching entry per call, so a name added twice needs two calls. The dots go off
// when the last entry leaves; an unknown picture changes nothing.
void HomeBottomBar::RemoveBonusPic(const Pic& pic) {
    auto it = std::find(bonusPics.begin(), bonusPics.end(), pic.NameText());
    if (it == bonusPics.end())
        return;
    bonusPics.erase(it);
    if (bonusPics.empty()) {
        Utils::SetActive(redDot, false);
        Utils::SetActive(redDot2, false);
    }
}

}  // namespace glintwork
