#pragma once
// Small widgets the shell's pages and dialogs are built from: a button that shrinks while held,
// a marker placed between two anchors, edge-offset helpers and a label with an on/off colour.

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Widgets.h"

namespace glintwork {

// The pager of the dialogs is the engine's.
using PageSwiper = glint::PageSwiper;

// A button that shrinks to zoomScale while pressed and grows back on release, easing linearly
// over `duration` seconds. The release eases from the scale reached so far.
class MyButton : public glint::Button {
public:
    glint::Vector2 fromScale{1.f, 1.f};
    glint::Vector2 toScale{1.f, 1.f};
    float duration = 0.12f;
    glint::Vector2 originalScale{1.f, 1.f};
    float zoomScale = 0.8f;
    float time = 0.f;
    // Starts false, so a new button settles to its original scale first.
    bool _transitionFinished = false;
    bool _pressed = false;

    void OnPointerDown(glint::PointerEventData& e) override;
    void OnPointerUp(glint::PointerEventData& e) override;
    void OnDisabled() override;
    void OnFrame() override;
    void UpdateState();
    void ZoomUp();
    void ZoomBack();
};

// Places its object along x between two anchors: percent 0 at start, 1 at end.
class PercentMargin : public glint::Component {
public:
    float percent = 0.f;
    glint::Ref<glint::GameObject> start;
    glint::Ref<glint::GameObject> end;

    void OnStarted() override { UpdatePercent(percent); }
    // Values outside 0..1 are held at the nearer anchor.
    void UpdatePercent(float p);
};

// Edge offsets of a stretched rectangle, measured inwards from its anchors.
namespace RectTransformExtensions {
void SetLeft(glint::RectTransform* rt, float v);
void SetRight(glint::RectTransform* rt, float v);
void SetTop(glint::RectTransform* rt, float v);
void AddTop(glint::RectTransform* rt, float v);
void SetBottom(glint::RectTransform* rt, float v);
void AddBottom(glint::RectTransform* rt, float v);
void SetPadding(glint::RectTransform* rt, float v);
}  // namespace RectTransformExtensions

// Colours the text label on its object as enabled or disabled.
class UpdateColor : public glint::Component {
public:
    // The house text colour and its disabled grey (#2B2A3A, #A7A5B8).
    glint::Color enableColor{43 / 255.f, 42 / 255.f, 58 / 255.f, 1.f};
    glint::Color disableColor{167 / 255.f, 165 / 255.f, 184 / 255.f, 1.f};

    void SetColor(bool enable);
};

}  // namespace glintwork
