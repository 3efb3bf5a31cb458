#pragma once
// Mask drivers for images whose materials clip them:
//  - ClipMask hands its rectangle's four world corners to the materials of its images ("p0" ..
//    "p3") every late frame and switches their clipping ("enable") with itself.
//  - FitRectTransform turns a moving frame's edges into padding: a rectangle mask's padding, or the
//    normalised rectangle "maskPadding" of an image's material (left, top, right, bottom as
//    fractions of the frame's full size from its left and top sides).

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <vector>

namespace glintwork {

class ClipMask : public glint::Component {
public:
    glint::RectTransform* mask = nullptr;
    std::vector<glint::Ref<glint::Graphic>> maskedImages;

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnLateFrame() override;

private:
    void SetEnable(int on);
};

class FitRectTransform : public glint::Component {
public:
    glint::RectTransform* target = nullptr;
    // With an image the padding goes to its material; without one to the rectangle mask.
    glint::Ref<glint::Image> image;
    glint::RectMask2D* mask2D = nullptr;
    glint::Vector2 offsetMin{0.f}, offsetMax{0.f}, size{0.f};
    glint::Vector4 lastPadding{-1.f, -1.f, -1.f, -1.f};
    glint::Vector4 lastPaddingNormal{0.f};

    // size: the frame's full size; the target's current offsets are the zero-padding reference.
    void Init(glint::Vector2 fullSize);

    void OnCreated() override;
    void OnFrame() override;
    void OnDestroyed() override;

    // The padding for the target's current edges, applied at once (also runs every frame).
    void Apply();
};

}  // namespace glintwork
