/*
 * Carries the geometry of moving rectangles into materials and masks frame by frame. ClipMask
 * rewrites its corners each late frame, passing over images that are gone or have no material.
 * FitRectTransform compares its target's offsets with those recorded by Init and writes only when
 * the padding changes, so Init should run while the target is at its resting place.
 */
#include "core/ui/Masks.h"

#include "engine/render/Material.h"

namespace glintwork {

using glint::Vector2;
using glint::Vector4;

void ClipMask::OnCreated() {
    mask = glint::RectTransform::Of(gameObject());
}

void ClipMask::SetEnable(int on) {
    for (auto& ref : maskedImages)
        if (auto* g = ref.Get(); g && g->material)
            g->material->SetInt("enable", on);
}

void ClipMask::OnEnabled() {
    SetEnable(1);
}

void ClipMask::OnDisabled() {
    SetEnable(0);
}

void ClipMask::OnLateFrame() {
    if (!mask)
        return;
    auto corners = mask->GetWorldCorners();
    static const char* names[4] = {"p0", "p1", "p2", "p3"};
    for (auto& ref : maskedImages) {
        auto* g = ref.Get();
        if (!g || !g->material)
            continue;
        for (int i = 0; i < 4; ++i)
            g->material->SetVector(names[i], Vector4(corners[i], 0.f));
    }
}

void FitRectTransform::OnCreated() {
    mask2D = GetComponent<glint::RectMask2D>();
}

void FitRectTransform::Init(Vector2 fullSize) {
    if (target) {
        offsetMin = target->offsetMin();
        offsetMax = target->offsetMax();
    }
    size = fullSize;
}

void FitRectTransform::OnFrame() {
    Apply();
}

void FitRectTransform::Apply() {
    if (!target)
        return;
    Vector2 tMin = target->offsetMin(), tMax = target->offsetMax();
    // Each side is positive when that edge has moved inwards from its reference.
    float left = tMin.x - offsetMin.x;
    float bottom = tMin.y - offsetMin.y;
    float right = offsetMax.x - tMax.x;
    float top = offsetMax.y - tMax.y;
    Vector4 padding(left, bottom, right, top);
    // lastPadding starts at -1 on each side, so a first padding of zero is still written.
    if (padding == lastPadding)
        return;
    // A frame of no size yet gives no fractions (rather than infinities).
    float sx = size.x != 0.f ? size.x : 1.f, sy = size.y != 0.f ? size.y : 1.f;
    // A 200 x 100 frame with left 20, bottom 10, right 40 and top 5 gives (0.1, 0.05, 0.8, 0.9).
    lastPaddingNormal = Vector4(left / sx, top / sy, 1.f - right / sx, 1.f - bottom / sy);
    if (!image) {
        if (mask2D)
            mask2D->padding = padding;
    } else if (image->material) {
        image->material->SetVector("maskPadding", lastPaddingNormal);
    }
    lastPadding = padding;
}

void FitRectTransform::OnDestroyed() {
    if (image && image->material) {
        // The material may outlive this component, so it gets back the full rectangle.
        image->material->SetFloat("rotation", 0.f);
        image->material->SetVector("maskPadding", Vector4(0.f, 0.f, 1.f, 1.f));
    }
}

}  // namespace glintwork
