/*
 * Fits root canvases to the screen and answers which canvases sort on their own, which graphics
 * belong to each, and how groups and masks affect an object. ForceUpdateCanvases fits each root
 * before its layout, so that layout sees the new size. Group and mask queries keep no state: they
 * walk up the parents on each call, so a change shows at the next query.
 */
#include "engine/ui/Canvas.h"
#include "engine/ui/UiCast.h"

#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/input/Screen.h"

#include <algorithm>
#include <cmath>

namespace glint {

void Canvas::OnCreated() {
    if (!rectTransform()) {
        gameObject()->ReplaceTransform<RectTransform>();
        rectTransform()->Reposition();
    }
    if (isRootCanvas())
        UpdateScale();
}

// Only enabled canvases above count, so disabling a parent canvas can turn a nested one into a
// root; its own enabled flag plays no part.
bool Canvas::isRootCanvas() const {
    for (GameObject* p = gameObject()->parent(); p; p = p->parent())
        if (auto* c = UiGetComponent<Canvas>(p); c && c->enabled())
            return false;
    return true;
}

Canvas* Canvas::sortingCanvas() {
    for (GameObject* g = gameObject(); g; g = g->parent()) {
        auto* c = UiGetComponent<Canvas>(g);
        if (c && c->enabled() && (c->overrideSorting || c->isRootCanvas()))
            return c;
    }
    return this;
}

void Canvas::UpdateScale() {
    auto* rt = rectTransform();
    if (!rt)
        return;
    float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    float s = constantScaleFactor;
    if (scaleMode == ScaleMode::ScaleWithScreenSize && referenceResolution.x > 0 && referenceResolution.y > 0) {
        // Blending logarithms mixes the ratios geometrically: a 1080x3840 screen against 1080x1920
        // has lw 0 and lh 1, so a match of 0.5 gives 2^0.5, about 1.41.
        float lw = std::log2(sw / referenceResolution.x), lh = std::log2(sh / referenceResolution.y);
        s = std::exp2(lw + (lh - lw) * std::clamp(matchWidthOrHeight, 0.f, 1.f));
    }
    // Negated so that NaN fails too: a zero screen size can lead to 0 or NaN above.
    if (!(s > 0))
        s = 1.f;
    scale_ = s;
    if (!isRootCanvas())
        return;
    rt->localScale = Vector3(s, s, 1.f);
    rt->localRotation = Quaternion(1.f, 0.f, 0.f, 0.f);
    if (rt->anchorMin() != rt->anchorMax())
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    if (rt->pivot() != Vector2(0.5f))
        rt->SetPivot({0.5f, 0.5f});
    // In canvas units: a 540x960 screen at scale 0.5 gives 1080x1920, which localScale brings back
    // to 540x960 pixels.
    Vector2 size(sw / s, sh / s);
    if (rt->sizeDelta() != size)
        rt->SetSizeDelta(size);
    rt->SetAnchoredPosition({sw * 0.5f, sh * 0.5f});
}

namespace {
void CollectGraphicsIn(const GameObject* g, std::vector<Graphic*>& out, bool top) {
    if (!g->activeInHierarchy())
        return;
    // The starting canvas is exempt, or an overriding one would stop at itself and collect
    // nothing. Nested overriding canvases are left out because SortedCanvases lists them
    // separately.
    if (!top)
        if (auto* c = UiGetComponent<Canvas>(g); c && c->enabled() && c->overrideSorting)
            return;
    for (auto& comp : g->components())
        if (!comp->destroyed() && comp->enabled())
            if (auto* gr = UiCast<Graphic>(comp.get()))
                out.push_back(gr);
    for (auto& ch : g->children())
        CollectGraphicsIn(ch.get(), out, false);
}
}  // namespace

void Canvas::CollectGraphics(std::vector<Graphic*>& out) const {
    CollectGraphicsIn(gameObject(), out, true);
}

namespace {
void CollectCanvases(GameObject* g, std::vector<Canvas*>& out) {
    if (!g->activeInHierarchy())
        return;
    if (auto* c = UiGetComponent<Canvas>(g); c && c->enabled() && (c->overrideSorting || c->isRootCanvas()))
        out.push_back(c);
    for (auto& ch : g->children())
        CollectCanvases(ch.get(), out);
}
}  // namespace

std::vector<Canvas*> Canvas::SortedCanvases(Engine& engine) {
    std::vector<Canvas*> out;
    for (auto& r : engine.roots())
        CollectCanvases(r.get(), out);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void Canvas::ForceUpdateCanvases() {
    Engine* e = Engine::Current();
    if (!e)
        return;
    for (Canvas* c : SortedCanvases(*e)) {
        if (c->isRootCanvas())
            c->UpdateScale();
        LayoutRebuilder::RebuildSubtree(c->rectTransform());
    }
}

namespace {
// Calls visit on every enabled canvas group from g up to the root, nearest first, until visit
// returns false or a group ignores its parents.
template <class F>
void VisitGroupsUp(const GameObject* g, F&& visit) {
    for (; g; g = g->parent()) {
        for (auto& comp : g->components()) {
            auto* cg = comp->destroyed() ? nullptr : UiCast<CanvasGroup>(comp.get());
            if (!cg || !cg->enabled())
                continue;
            // The group is visited before its ignore flag is read, so one that cuts off its
            // parents still applies itself.
            if (!visit(*cg) || cg->ignoreParentGroups)
                return;
        }
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* g) {
    float a = 1.f;
    VisitGroupsUp(g, [&](const CanvasGroup& cg) {
        a *= cg.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* g) {
    bool allowed = true;
    // The assigned value is also the visitor's result, so the first group with the flag off ends
    // the walk and decides.
    VisitGroupsUp(g, [&](const CanvasGroup& cg) { return allowed = cg.blocksRaycasts; });
    return allowed;
}

bool CanvasGroup::AllowsInteraction(const GameObject* g) {
    bool allowed = true;
    VisitGroupsUp(g, [&](const CanvasGroup& cg) { return allowed = cg.interactable; });
    return allowed;
}

Rect RectMask2D::ClipRect() const {
    auto* rt = RectTransform::Of(gameObject());
    if (!rt)
        return {};
    Rect r = rt->WorldRect();
    Vector3 s = rt->lossyScale();
    // Padding is in local units, hence the scale; fabs keeps a mirrored object from turning it
    // outwards. Width 200 with side paddings 10 and 20 at scale 2 leaves 140.
    float l = padding.x * std::fabs(s.x), b = padding.y * std::fabs(s.y);
    float rr = padding.z * std::fabs(s.x), t = padding.w * std::fabs(s.y);
    r.x += l;
    r.y += b;
    r.width = std::max(0.f, r.width - l - rr);
    r.height = std::max(0.f, r.height - b - t);
    return r;
}

Rect IntersectRects(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Disjoint spans such as 0..10 and 20..30 give width 0, not -10.
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// Starts at g itself, so a mask on the same object clips it too. When the result is false, clip
// keeps the caller's value.
bool ComputeClipRect(const GameObject* g, Rect& clip) {
    bool any = false;
    for (; g; g = g->parent()) {
        if (auto* m = UiGetComponent<RectMask2D>(g); m && m->enabled()) {
            Rect r = m->ClipRect();
            clip = any ? IntersectRects(clip, r) : r;
            any = true;
        }
    }
    return any;
}

}  // namespace glint
