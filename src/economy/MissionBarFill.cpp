/*
 * Builds the fill of a progress bar inside its track and shows a share by moving the fill's right
 * anchor, so 0.4 ends at 40% of the track's width.
 */
#include "economy/MissionBarFill.h"

#include "core/ui/HouseStyle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace glintwork {

glint::Image* MakeBarFill(glint::GameObject* track, float radius) {
    glint::GameObject* node = style::Stretch("Fill", track);
    glint::Image* fill = style::Sliced(node, "pill", radius, style::SUCCESS);
    fill->raycastTarget = false;
    SetBarFill(fill, 0.f);
    return fill;
}

void SetBarFill(glint::Image* fill, float share) {
    if (!fill)
        return;
    share = std::clamp(share, 0.f, 1.f);
    fill->SetFillAmount(share);
    glint::GameObject* node = fill->gameObject();
    // Switched off at 0, as the minimum width below would still show a dot.
    node->SetActive(share > 0.f);
    auto* rt = glint::RectTransform::Of(node);
    glint::GameObject* track = node->parent();
    auto* trackRt = track ? glint::RectTransform::Of(track) : nullptr;
    if (!rt || !trackRt)
        return;
    // At least as wide as high, so a small share is still a round dot.
    const glint::Rect r = trackRt->rect();
    // A track 200 wide and 20 high gives 0.1, so a share of 0.03 is drawn as 0.1.
    const float least = r.width > 0 ? std::min(1.f, r.height / r.width) : 0.f;
    rt->SetAnchorMax({std::max(share, least), 1.f});
}

}  // namespace glintwork
