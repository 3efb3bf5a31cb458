/*
 * Defines the two roles in layout, measuring and placing, and the components that fill them. A
 * LayoutGroup has both: it reports totals to its parent and places its own children. A
 * LayoutElement only reports, and a ContentSizeFitter only sets its own rectangle. LayoutUtility
 * settles which component's value counts when an object has several, and LayoutRebuilder runs the
 * calls in the order the groups depend on.
 */
#pragma once
// Layout: elements report min / preferred / flexible sizes bottom-up; controllers (layout groups,
// content size fitters) then set rectangles top-down, the horizontal axis before the vertical.
// The UI system lays out every canvas once a frame in the Layout phase;
// LayoutRebuilder::ForceRebuildLayoutImmediate does it at once for one subtree.

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

#include <vector>

namespace glint {

// The Calculate calls let an element refresh what its getters return; a rebuild makes the
// horizontal call before the widths are read and the vertical one after they are set. An element
// with constant sizes can leave both empty.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    // −1: no opinion.
    virtual float minWidth() const { return -1.f; }
    virtual float preferredWidth() const { return -1.f; }
    virtual float flexibleWidth() const { return -1.f; }
    virtual float minHeight() const { return -1.f; }
    virtual float preferredHeight() const { return -1.f; }
    virtual float flexibleHeight() const { return -1.f; }
    // The higher value wins when several elements on one object have an opinion; at equal priority
    // the larger size wins.
    virtual int layoutPriority() const { return 0; }
};

// A rebuild calls SetLayoutHorizontal on every controller of the subtree before the first
// SetLayoutVertical, parents first, so a controller can rely on the size its parent gave it on
// that axis.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    // Controllers of their own rectangle run before those of their children on the same object.
    virtual bool controlsSelf() const { return false; }
};

// Sizes set by hand. A field left at -1 gives no opinion, so one value, say a min width, can be
// overridden while the rest still come from other components on the object.
class LayoutElement : public Component, public ILayoutElement {
public:
    // Makes LayoutGroup leave this object out of its child list, so it takes no space and is not
    // moved.
    bool ignoreLayout = false;
    float minWidthValue = -1.f, minHeightValue = -1.f;
    float preferredWidthValue = -1.f, preferredHeightValue = -1.f;
    float flexibleWidthValue = -1.f, flexibleHeightValue = -1.f;
    // Above the interface's default of 0, so these values beat those of a layout group on the same
    // object.
    int priority = 1;

    float minWidth() const override { return minWidthValue; }
    float preferredWidth() const override { return preferredWidthValue; }
    float flexibleWidth() const override { return flexibleWidthValue; }
    float minHeight() const override { return minHeightValue; }
    float preferredHeight() const override { return preferredHeightValue; }
    float flexibleHeight() const override { return flexibleHeightValue; }
    int layoutPriority() const override { return priority; }
};

// Padding inside a group's edges; the sums are what a group adds to its content size on each axis.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

// The order matters: LayoutGroup takes the column from value % 3 and the row from value / 3.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Base of the groups. It keeps the child list and the measured totals; a subclass fills the totals
// through SetLayoutInputForAxis and moves children through SetChildAlongAxis.
class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    float minWidth() const override { return totalMin_[0]; }
    float preferredWidth() const override { return totalPreferred_[0]; }
    float flexibleWidth() const override { return totalFlexible_[0]; }
    float minHeight() const override { return totalMin_[1]; }
    float preferredHeight() const override { return totalPreferred_[1]; }
    float flexibleHeight() const override { return totalFlexible_[1]; }
    void CalculateLayoutInputHorizontal() override;

    RectTransform* rectTransform() const { return RectTransform::Of(gameObject()); }
    // Active children with rect transforms that take part in layout.
    const std::vector<RectTransform*>& rectChildren() const { return children_; }

protected:
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    // The size passed in leaves out the padding, which is added inside.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos);
    // Index 0 is horizontal, 1 vertical; the min and preferred totals of the groups here include
    // padding.
    float totalMin_[2] = {0, 0}, totalPreferred_[2] = {0, 0}, totalFlexible_[2] = {0, 0};
    // Borrowed pointers, refreshed only by CalculateLayoutInputHorizontal, so children added later
    // are missing until the next rebuild.
    std::vector<RectTransform*> children_;
};

// Shared arithmetic for rows and columns of children; the subclasses only choose the direction.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.f;
    // Treats each child as having a flexible size of at least 1, so spare space is handed out even
    // if no child asks for it.
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    // When off, the group positions a child but leaves its size as it is.
    bool childControlWidth = true;
    bool childControlHeight = true;

protected:
    // isVertical is the direction of stacking and axis the one being worked on, so the two
    // together tell the main axis from the cross axis.
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void ChildSizes(RectTransform* child, int axis, bool control, bool expand, float& min, float& pref,
                    float& flex) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override {
        // Must come first, since CalcAlongAxis adds up the list this call fills.
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, false);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override {
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, true);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

// Gives each child the same cellSize, whatever sizes the child reports, and wraps into lines along
// startAxis.
class GridLayoutGroup : public LayoutGroup {
public:
    // The values are split into value % 2 for right and value / 2 for bottom, so their order must
    // stay.
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class StartAxis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Vector2 cellSize{100.f, 100.f};
    Vector2 spacing{0.f, 0.f};
    Corner startCorner = Corner::UpperLeft;
    StartAxis startAxis = StartAxis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    // Columns or rows for the two fixed modes, taken as 1 if lower; it has no effect in Flexible
    // mode.
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    // Empty because SetLayoutVertical places both axes.
    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override;
};

// Sizes its own rectangle to its content's min or preferred size.
class ContentSizeFitter : public Component, public ILayoutController {
public:
    // Unconstrained leaves that axis of the rectangle untouched.
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    bool controlsSelf() const override { return true; }

private:
    void Fit(int axis);
};

namespace LayoutUtility {
// The value of the highest-priority element on the object that has one; 0 otherwise.
float GetMinSize(RectTransform* rt, int axis);
// At least the min size.
float GetPreferredSize(RectTransform* rt, int axis);
// Elements reporting a negative value are passed over, so the result is never below 0.
float GetFlexibleSize(RectTransform* rt, int axis);
bool IgnoresLayout(const GameObject* g);
}  // namespace LayoutUtility

namespace LayoutRebuilder {
// Lays out the subtree under rt now (both axes).
void RebuildSubtree(RectTransform* rt);
inline void ForceRebuildLayoutImmediate(RectTransform* rt) {
    RebuildSubtree(rt);
}
}  // namespace LayoutRebuilder

}  // namespace glint
