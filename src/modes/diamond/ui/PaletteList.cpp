/*
 * Lays out a horizontal strip of items and keeps objects bound just for the slots near the
 * viewport. Item widths become running left edges in offsets_, and each pass searches these for
 * the first and last slot in view, parks what fell outside and binds what came in. Parked objects
 * wait inactive in pool_ and are taken again before the factory makes a new one. SetCount measures
 * and refills everything, while the late frame call follows the scroll position and fills new
 * slots only.
 */
#include "modes/diamond/ui/PaletteList.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "modes/diamond/ui/ItemColor.h"

#include <algorithm>

namespace glintwork {

using glint::GameObject;
using glint::RectTransform;

namespace {

// Items kept bound beyond each edge of the view, so a short fling shows no empty slot.
constexpr int OVERSCAN_ITEMS = 1;

}  // namespace

void PaletteList::SetBindings(Filler filler, WidthProvider width) {
    filler_ = std::move(filler);
    width_ = std::move(width);
}

// Bound items stay as they are. Until new bindings come, slots entering the view are placed but
// not filled, and a new measurement uses the fallback width.
void PaletteList::ClearBindings() {
    filler_ = nullptr;
    width_ = nullptr;
}

void PaletteList::SetCount(int count) {
    count_ = std::max(0, count);
    if (count_ > 0 && !gameObject()->activeSelf())
        gameObject()->SetActive(true);
    Measure();
    UpdateVisible(true);
}

// Widths are not asked for again, so a change of item width needs SetCount instead.
void PaletteList::Refresh() {
    UpdateVisible(true);
}

std::vector<GameObject*> PaletteList::Items() const {
    std::vector<GameObject*> out;
    // The map is ordered by index, which gives the left to right order.
    for (const auto& [index, ref] : visible_)
        if (GameObject* g = ref.Get())
            out.push_back(g);
    return out;
}

void PaletteList::OnLateFrame() {
    UpdateVisible(false);
}

void PaletteList::Measure() {
    offsets_.assign(size_t(count_) + 1, 0.f);
    // A negative width counts as 0, so the edges never decrease, which the binary searches need.
    // Three items of 162 give 0, 162, 324, 486.
    for (int i = 0; i < count_; ++i)
        offsets_[size_t(i) + 1] = offsets_[size_t(i)] + std::max(0.f, width_ ? width_(i) : 162.f);
    if (RectTransform* rt = content ? RectTransform::Of(content) : nullptr) {
        glint::Vector2 size = rt->sizeDelta();
        rt->SetSizeDelta({offsets_.back(), size.y});
    }
    if (auto* scroll = GetComponent<glint::ScrollRect>())
        scroll->Rebuild();
}

// The caller must erase the item's entry in visible_, or one object would be both bound and free.
void PaletteList::Park(GameObject* item) {
    // A parked swatch keeps no index or colour the swatch lookups could match.
    if (auto* swatch = item->GetComponent<ItemColor>()) {
        swatch->index = -1;
        swatch->color = glint::Color(0.f, 0.f, 0.f, 0.f);
        swatch->isSelect = false;
    }
    item->SetActive(false);
    pool_.emplace_back(item);
}

void PaletteList::UpdateVisible(bool rebindAll) {
    RectTransform* contentRt = content ? RectTransform::Of(content) : nullptr;
    RectTransform* viewRt = contentRt ? contentRt->parentRect() : nullptr;
    if (!contentRt || !viewRt)
        return;
    if (offsets_.size() != size_t(count_) + 1)
        Measure();
    // The content's left edge sits at the viewport's left edge when scrolled to the start.
    const float left = -contentRt->anchoredPosition().x;
    const float right = left + viewRt->rect().width;
    // With no items the range stays empty: every bound item is parked and the binding loop does
    // not run.
    int first = 0, last = -1;
    if (count_ > 0) {
        // The last edge at or before left belongs to the slot that contains it. With 162 wide
        // items and left at 200, the search finds 324 at position 2, so first is 1.
        first = int(std::upper_bound(offsets_.begin(), offsets_.end(), left) - offsets_.begin()) - 1;
        // An item that starts exactly at the right edge is out of view: right at 486 finds
        // position 3, so last is 2 before the overscan.
        last = int(std::lower_bound(offsets_.begin(), offsets_.end(), right) - offsets_.begin()) - 1;
        first = std::clamp(first - OVERSCAN_ITEMS, 0, count_ - 1);
        last = std::clamp(last + OVERSCAN_ITEMS, 0, count_ - 1);
    }
    // Parking runs before binding, so objects that just left the view can fill new slots in the
    // same pass.
    for (auto it = visible_.begin(); it != visible_.end();) {
        GameObject* g = it->second.Get();
        if (!g) {
            it = visible_.erase(it);
        } else if (it->first < first || it->first > last) {
            Park(g);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = first; i <= last; ++i) {
        auto found = visible_.find(i);
        GameObject* item = found != visible_.end() ? found->second.Get() : nullptr;
        const bool fresh = !item;
        if (fresh) {
            // Pooled objects may have been destroyed meanwhile; dead references are dropped until
            // a live one turns up.
            while (!pool_.empty() && !item) {
                item = pool_.back().Get();
                pool_.pop_back();
            }
            if (!item && itemFactory)
                item = itemFactory(content);
            if (!item)
                return;
            item->SetActive(true);
            visible_[i] = glint::Ref<GameObject>(item);
        }
        if (RectTransform* rt = RectTransform::Of(item)) {
            const float w = offsets_[size_t(i) + 1] - offsets_[size_t(i)];
            rt->SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
            // The position is the slot's middle, measured from the content's left edge: slot 2 of
            // 162 wide items sits at 324 + 81 = 405.
            rt->SetAnchoredPosition({offsets_[size_t(i)] + w * 0.5f, 0.f});
        }
        if ((fresh || rebindAll) && filler_)
            filler_(i, item);
    }
}

void PaletteList::ScrollToIndex(int index) {
    RectTransform* contentRt = content ? RectTransform::Of(content) : nullptr;
    RectTransform* viewRt = contentRt ? contentRt->parentRect() : nullptr;
    if (!viewRt || index < 0 || index >= count_)
        return;
    if (offsets_.size() != size_t(count_) + 1)
        Measure();
    const float viewWidth = viewRt->rect().width;
    const float left = -contentRt->anchoredPosition().x;
    const float itemLeft = offsets_[size_t(index)], itemRight = offsets_[size_t(index) + 1];
    // An item already fully in view leaves the scroll position alone.
    if (itemLeft >= left && itemRight <= left + viewWidth)
        return;
    const float maxLeft = std::max(0.f, offsets_.back() - viewWidth);
    // Leaves half an item's width before the target: item 5 of 162 wide items starts at 810, so
    // the view starts at 729. The clamp keeps the view within the content at both ends.
    const float target = std::clamp(itemLeft - (itemRight - itemLeft) * 0.5f, 0.f, maxLeft);
    if (auto* scroll = GetComponent<glint::ScrollRect>())
        scroll->StopMovement();
    contentRt->SetAnchoredPosition({-target, contentRt->anchoredPosition().y});
    // Binds the new slots at once rather than at the next late frame.
    UpdateVisible(false);
}

}  // namespace glintwork
