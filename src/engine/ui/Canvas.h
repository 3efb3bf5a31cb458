#pragma once
// Screen-space overlay canvases, canvas groups and rectangle masks.

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

#include <vector>

namespace glint {

class Engine;
class Graphic;

// A screen-space overlay: its rectangle covers the window, scaled so that the reference
// resolution fits by the match factor (0 = match width, 1 = match height, between: log blend).
class Canvas : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080.f, 1920.f};
    float matchWidthOrHeight = 0.f;
    // Used with ConstantPixelSize.
    float constantScaleFactor = 1.f;
    float referencePixelsPerUnit = 100.f;
    int sortingOrder = 0;
    // A nested canvas draws with its own sorting order only when this is set.
    bool overrideSorting = false;

    RectTransform* rectTransform() const { return RectTransform::Of(gameObject()); }
    float scaleFactor() const { return scale_; }
    bool isRootCanvas() const;
    // The nearest canvas that sorts on its own (this one if root or overriding).
    Canvas* sortingCanvas();
    // Fits a root canvas to the screen now.
    void UpdateScale();
    // Active, enabled graphics of this canvas in drawing order (parents before children), without
    // those of nested canvases that sort on their own.
    void CollectGraphics(std::vector<Graphic*>& out) const;

    void OnCreated() override;

    // Active, enabled canvases that sort on their own, in drawing order (lowest order first;
    // equal orders keep hierarchy order).
    static std::vector<Canvas*> SortedCanvases(Engine& engine);
    // Fits every canvas and runs the layout of all of them now.
    static void ForceUpdateCanvases();

private:
    float scale_ = 1.f;
};

// Fades and switches off input for a subtree.
class CanvasGroup : public Component {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Groups above this one do not apply.
    bool ignoreParentGroups = false;

    static float EffectiveAlpha(const GameObject* g);
    static bool AllowsRaycasts(const GameObject* g);
    static bool AllowsInteraction(const GameObject* g);
};

// Clips graphics below it to its rectangle, shrunk by the padding (left, bottom, right, top).
class RectMask2D : public Component {
public:
    Vector4 padding{0.f};
    // The clip rectangle in world space (screen pixels).
    Rect ClipRect() const;
};

// The world clip of a graphic: the intersection of every enabled mask above it. False when
// nothing clips it.
bool ComputeClipRect(const GameObject* g, Rect& clip);
Rect IntersectRects(const Rect& a, const Rect& b);

}  // namespace glint
