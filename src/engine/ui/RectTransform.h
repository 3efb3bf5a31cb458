#pragma once
// A transform laid out in its parent's rectangle: anchors, pivot, anchored position and size delta.
// UI world space is screen pixels with y up and the origin at the bottom-left of the window.
//
// The anchored position and size delta are the stored truth; the local position follows them and is
// recomputed whenever they or the parent's rectangle change. A local position written directly (a
// transform tween) is adopted as the new anchored position the next time it is read.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <array>

namespace glint {

class RectTransform : public Transform {
public:
    explicit RectTransform(GameObject* owner) : Transform(owner) {}

    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 anchoredPosition() const;
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    // Keeps the anchored position, so the rectangle moves around the new pivot.
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);

    // Offsets of the lower-left and upper-right corners from their anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // The rectangle in local space (relative to the pivot).
    Rect rect() const;
    Vector2 size() const;
    // Sets the size along one axis, keeping the anchors (the size delta absorbs the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors both ends to one parent edge and places the rectangle inset from it.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    // The bounding rectangle of the world corners (screen pixels, y up, for overlay canvases).
    Rect WorldRect() const;

    // A screen point (pixels, y up) in this rectangle's local space; false when the rectangle's
    // plane is edge-on to the screen.
    bool ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const;
    bool ContainsScreenPoint(Vector2 screen) const;

    RectTransform* parentRect() const;
    // Re-derives the local position from the anchored position and the parent's rectangle.
    void Reposition();
    // Counts size changes; layouts and graphics compare it to see whether to rebuild.
    unsigned version() const { return version_; }

    void OnParentChanged() override;

    // The rect transform of an object, or nullptr.
    static RectTransform* Of(const GameObject* g);

private:
    Vector2 ReferencePoint() const;
    void AdoptLocalPosition() const;
    void Changed(bool sizeChanged);
    void RepositionChildren();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.f, 100.f};
    mutable Vector2 anchoredPosition_{0.f, 0.f};
    mutable Vector2 lastWritten_{0.f, 0.f};
    Vector2 lastSize_{-1.f, -1.f};
    unsigned version_ = 0;
};

// A reference to a rect transform that reads as null once its object is destroyed (scene
// references between components: a scroll view's content, a slider's fill).
class RectRef {
public:
    RectRef() = default;
    RectRef(std::nullptr_t) {}
    RectRef(RectTransform* rt) : go_(rt ? rt->gameObject() : nullptr) {}
    RectTransform* Get() const { return RectTransform::Of(go_.Get()); }
    operator RectTransform*() const { return Get(); }
    RectTransform* operator->() const { return Get(); }

private:
    Ref<GameObject> go_;
};

// Creates an object with a rect transform (stretching nothing, 100×100 at the centre).
GameObject* CreateUIObject(std::string name, GameObject* parent = nullptr);
// A UI object stretched between two anchors with the given offsets.
GameObject* CreateUIObject(std::string name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax,
                           Vector2 offsetMin, Vector2 offsetMax);

}  // namespace glint
