/*
 * Measures a UI subtree and sets its rectangles. RebuildSubtree walks the tree once, then measures
 * and places the horizontal axis before it measures and places the vertical one, so heights can
 * depend on settled widths. A LayoutGroup gathers its participating children during the horizontal
 * measure; the later passes reuse that list and the stored totals, so they depend on that pass
 * having run first. Parents read child sizes through LayoutUtility, which chooses among the
 * components on the child.
 */
#include "engine/ui/Layout.h"
#include "engine/ui/UiCast.h"

#include <algorithm>
#include <cmath>

namespace glint {

// ---------------------------------------------------------------- utility

namespace LayoutUtility {

// One enabled LayoutElement with the flag is enough to take the object out; a disabled one has no
// say.
bool IgnoresLayout(const GameObject* g) {
    for (auto& c : g->components())
        if (auto* le = c->destroyed() ? nullptr : UiCast<LayoutElement>(c.get()))
            if (le->enabled() && le->ignoreLayout)
                return true;
    return false;
}

namespace {
// Reads one size through get from the live, enabled elements on the object and keeps the value of
// the highest priority. Equal priorities keep the larger value: 40 and 60 at priority 0 give 60,
// but 30 at priority 1 beats both. A null rt, or no element with an opinion, gives def.
template <class F>
float Pick(RectTransform* rt, F get, float def) {
    if (!rt)
        return def;
    float best = def;
    int bestPriority = -1000000;
    for (auto& c : rt->gameObject()->components()) {
        if (c->destroyed() || !c->enabled())
            continue;
        auto* e = UiCast<ILayoutElement>(c.get());
        if (!e)
            continue;
        float v = get(e);
        // Skipped before priorities are compared, so a high-priority element without an opinion
        // does not hide a lower one that has a value.
        if (v < 0)
            continue;
        int p = e->layoutPriority();
        if (p > bestPriority) {
            best = v;
            bestPriority = p;
        } else if (p == bestPriority && v > best) {
            best = v;
        }
    }
    return best;
}
}  // namespace

float GetMinSize(RectTransform* rt, int axis) {
    return axis == 0 ? Pick(
                           rt, [](ILayoutElement* e) { return e->minWidth(); }, 0.f)
                     : Pick(
                           rt, [](ILayoutElement* e) { return e->minHeight(); }, 0.f);
}

float GetPreferredSize(RectTransform* rt, int axis) {
    float p = axis == 0 ? Pick(
                              rt, [](ILayoutElement* e) { return e->preferredWidth(); }, 0.f)
                        : Pick(
                              rt, [](ILayoutElement* e) { return e->preferredHeight(); }, 0.f);
    return std::max(p, GetMinSize(rt, axis));
}

float GetFlexibleSize(RectTransform* rt, int axis) {
    return axis == 0 ? Pick(
                           rt, [](ILayoutElement* e) { return e->flexibleWidth(); }, 0.f)
                     : Pick(
                           rt, [](ILayoutElement* e) { return e->flexibleHeight(); }, 0.f);
}

}  // namespace LayoutUtility

// ---------------------------------------------------------------- rebuild

namespace LayoutRebuilder {

namespace {
// Borrowed pointers into the components of one subtree, valid for a single rebuild and refilled at
// the start of the next.
struct Gathered {
    std::vector<ILayoutElement*> elements;        // children before parents
    std::vector<ILayoutController*> controllers;  // parents before children, own size first
};

// One walk collects what the four passes need.
void Gather(GameObject* g, Gathered& out) {
    // An inactive object ends the walk here, so nothing below it is measured or placed.
    if (!g->activeInHierarchy())
        return;
    const auto& comps = g->components();
    // The first pass takes controllers that size their own rectangle, the second the rest. A
    // ContentSizeFitter thus settles the size before a group on the same object shares it out
    // among the children.
    for (int pass = 0; pass < 2; ++pass)
        for (auto& c : comps)
            if (!c->destroyed() && c->enabled())
                if (auto* e = UiCast<ILayoutController>(c.get()); e && e->controlsSelf() == (pass == 0))
                    out.controllers.push_back(e);
    for (auto& ch : g->children())
        Gather(ch.get(), out);
    // Added after the recursion, so a nested group has its totals ready when the group above asks
    // for them.
    for (auto& c : comps)
        if (!c->destroyed() && c->enabled())
            if (auto* e = UiCast<ILayoutElement>(c.get()))
                out.elements.push_back(e);
}
}  // namespace

void RebuildSubtree(RectTransform* rt) {
    if (!rt)
        return;
    // Kept between calls so the vectors retain their capacity.
    static Gathered scratch;
    Gathered local;
    // Layout callbacks may rebuild a nested subtree; only the outer call uses the shared buffers.
    static int depth = 0;
    Gathered& gathered = depth == 0 ? scratch : local;
    ++depth;
    gathered.elements.clear();
    gathered.controllers.clear();
    Gather(rt->gameObject(), gathered);
    // Without a controller nothing would use the measurements, so all four passes are skipped.
    if (!gathered.controllers.empty()) {
        for (auto* e : gathered.elements)
            e->CalculateLayoutInputHorizontal();
        for (auto* c : gathered.controllers)
            c->SetLayoutHorizontal();
        // Runs only after every width is set, because an element may derive its height from its
        // width, as a flexible grid does.
        for (auto* e : gathered.elements)
            e->CalculateLayoutInputVertical();
        for (auto* c : gathered.controllers)
            c->SetLayoutVertical();
    }
    --depth;
}

}  // namespace LayoutRebuilder

// ---------------------------------------------------------------- groups

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // The list is rebuilt from scratch in each horizontal measure. Subclasses call this first, and
    // their later passes read children_ without checking the hierarchy again.
    children_.clear();
    for (auto& ch : gameObject()->children()) {
        if (!ch->activeInHierarchy())
            continue;
        auto* rt = RectTransform::Of(ch.get());
        if (!rt || LayoutUtility::IgnoresLayout(ch.get()))
            continue;
        children_.push_back(rt);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    totalMin_[axis] = min;
    totalPreferred_[axis] = preferred;
    totalFlexible_[axis] = flexible;
}

// Turns the anchor into a fraction of the free space, 0 at left or top and 1 at right or bottom.
// The enum runs row by row, so MiddleRight, value 5, gives 5 % 3 = 2 or 1.0 across and 5 / 3 = 1
// or 0.5 down.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// Distance from the left or top edge at which content of the given size starts; required excludes
// padding. With size 300, padding 10 on both sides, required 200 and centre alignment, the surplus
// is 80 and the start 10 + 40 = 50. When content is too large the surplus is negative, so centred
// content overflows on both sides.
float LayoutGroup::GetStartOffset(int axis, float required) const {
    float requiredSpace = required + (axis == 0 ? padding.horizontal() : padding.vertical());
    float available = rectTransform()->size()[axis];
    float surplus = available - requiredSpace;
    return (axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

// pos runs from the parent's left edge, or downwards from its top edge. The call also moves the
// child's anchors on this axis to that edge, replacing any stretch.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

// Changes the position but keeps sizeDelta, which becomes the real size once the anchors meet at
// one edge.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
    child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos,
                                         child->sizeDelta()[axis]);
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform* child, int axis, bool control, bool expand, float& min,
                                                 float& pref, float& flex) const {
    // A controlled child is asked for its sizes. Otherwise its present sizeDelta serves as both
    // min and preferred, so it neither shrinks nor grows.
    if (control) {
        min = LayoutUtility::GetMinSize(child, axis);
        pref = LayoutUtility::GetPreferredSize(child, axis);
        flex = LayoutUtility::GetFlexibleSize(child, axis);
    } else {
        min = pref = child->sizeDelta()[axis];
        flex = 0.f;
    }
    // Applies to uncontrolled children too: their slot grows, and the child is then aligned inside
    // it.
    if (expand)
        flex = std::max(flex, 1.f);
}

// Computes the group's own min, preferred and flexible sizes for one axis: sums along the
// direction the children are stacked in, the largest child across it. Both include padding.
void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float tMin = pad, tPref = pad, tFlex = 0.f;
    // True when axis is the cross axis: x for a vertical group, y for a horizontal one.
    bool alongOther = isVertical ^ (axis == 1);
    for (auto* ch : children_) {
        float mn, pf, fx;
        ChildSizes(ch, axis, control, expand, mn, pf, fx);
        if (alongOther) {
            tMin = std::max(mn + pad, tMin);
            tPref = std::max(pf + pad, tPref);
            tFlex = std::max(fx, tFlex);
        } else {
            tMin += mn + spacing;
            tPref += pf + spacing;
            tFlex += fx;
        }
    }
    // Each child added a gap, but the last needs none. Two children of 50 with spacing 10 and
    // padding 20 give 20 + 60 + 60 - 10 = 130.
    if (!alongOther && !children_.empty()) {
        tMin -= spacing;
        tPref -= spacing;
    }
    tPref = std::max(tMin, tPref);
    SetLayoutInputForAxis(tMin, tPref, tFlex, axis);
}

// Places the children on one axis from the totals CalcAlongAxis stored for it, so it must follow
// that call with the same arguments.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    float size = rectTransform()->size()[axis];
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float align = GetAlignmentOnAxis(axis);
    bool alongOther = isVertical ^ (axis == 1);
    float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    if (alongOther) {
        float inner = size - pad;
        for (auto* ch : children_) {
            float mn, pf, fx;
            ChildSizes(ch, axis, control, expand, mn, pf, fx);
            // A child without flexible size stops at its preferred size, a flexible one fills the
            // inner space, and neither goes below its min even if it overflows. With inner 180,
            // min 40 and preferred 100 the result is 100, or 180 if flexible. Both upper bounds
            // are raised to mn because std::clamp needs its low bound not to exceed its high one.
            float required = std::clamp(inner, mn, fx > 0 ? std::max(size, mn) : std::max(pf, mn));
            float start = GetStartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(ch, axis, start, required);
            } else {
                // The child keeps its size, so the alignment places it within its slot instead.
                float inCell = (required - ch->sizeDelta()[axis]) * align;
                SetChildAlongAxis(ch, axis, start + inCell);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float flexMul = 0.f;
    float surplus = size - totalPreferred_[axis];
    if (surplus > 0) {
        // With no flexible child the spare space moves the whole block by the alignment; otherwise
        // it is divided in proportion to the flexible sizes. The padding is taken off here because
        // GetStartOffset adds it again.
        if (totalFlexible_[axis] == 0)
            pos = GetStartOffset(axis, totalPreferred_[axis] - pad);
        else
            flexMul = surplus / totalFlexible_[axis];
    }
    // How far the group's size lies between its min and preferred totals. With totals 100 and 200
    // and a size of 150 it is 0.5, so a child of min 40 and preferred 80 gets 60. Equal totals
    // would divide by zero; 0 is right then, since each child's min equals its preferred size.
    float lerp = 0.f;
    if (totalMin_[axis] != totalPreferred_[axis])
        lerp = std::clamp((size - totalMin_[axis]) / (totalPreferred_[axis] - totalMin_[axis]), 0.f, 1.f);
    for (auto* ch : children_) {
        float mn, pf, fx;
        ChildSizes(ch, axis, control, expand, mn, pf, fx);
        float childSize = mn + (pf - mn) * lerp + fx * flexMul;
        if (control) {
            SetChildAlongAxis(ch, axis, pos, childSize);
        } else {
            float inCell = (childSize - ch->sizeDelta()[axis]) * align;
            SetChildAlongAxis(ch, axis, pos + inCell);
        }
        // Advances by the slot, not by the child's own size, so uncontrolled children still keep
        // the computed spacing.
        pos += childSize + spacing;
    }
}

// ---------------------------------------------------------------- grid

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    int n = static_cast<int>(children_.size());
    int minCols, prefCols;
    int cc = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        minCols = prefCols = cc;
    } else if (constraint == Constraint::FixedRowCount) {
        // Rounds up so a partly filled column counts: 7 children in 3 rows need 3 columns.
        minCols = prefCols = (n + cc - 1) / cc;
    } else {
        minCols = 1;
        // Prefers a roughly square grid, 4 columns for 10 children, while the min stays at one
        // column because the cells can wrap.
        prefCols = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    }
    float pad = static_cast<float>(padding.horizontal());
    // The pitch includes a gap after the last column, which is taken off again. Flexible -1 states
    // no opinion.
    SetLayoutInputForAxis(pad + (cellSize.x + spacing.x) * minCols - spacing.x,
                          pad + (cellSize.x + spacing.x) * prefCols - spacing.x, -1.f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int n = static_cast<int>(children_.size());
    int cc = std::max(1, constraintCount);
    int rows;
    if (constraint == Constraint::FixedColumnCount) {
        rows = (n + cc - 1) / cc;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = cc;
    } else {
        // Already final here, as the horizontal placement of the whole subtree comes before this
        // pass.
        float width = rectTransform()->size().x;
        // Adding one gap makes up for the last column needing none: width 320 with cells of 100
        // and spacing 10 gives 330 / 110 = 3 columns. The small tolerance keeps rounding from
        // losing a column that fits exactly.
        int cols = std::max(1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) /
                                                           (cellSize.x + spacing.x))));
        rows = (n + cols - 1) / cols;
    }
    float v = padding.vertical() + (cellSize.y + spacing.y) * rows - spacing.y;
    SetLayoutInputForAxis(v, v, -1.f, 1);
}

// Places both axes at once, since the number of cells per line may depend on the final width and
// height.
void GridLayoutGroup::SetLayoutVertical() {
    int n = static_cast<int>(children_.size());
    if (n == 0)
        return;
    Vector2 size = rectTransform()->size();
    int cc = std::max(1, constraintCount);
    int cellsX, cellsY;
    if (constraint == Constraint::FixedColumnCount) {
        cellsX = cc;
        cellsY = (n + cc - 1) / cc;
    } else if (constraint == Constraint::FixedRowCount) {
        cellsY = cc;
        cellsX = (n + cc - 1) / cc;
    } else {
        // A cell plus gap of zero or less could not be divided by, so the line is treated as
        // practically endless.
        cellsX = cellSize.x + spacing.x <= 0
                     ? 1000000
                     : std::max(1, static_cast<int>(std::floor((size.x - padding.horizontal() + spacing.x + 0.001f) /
                                                               (cellSize.x + spacing.x))));
        cellsY = cellSize.y + spacing.y <= 0
                     ? 1000000
                     : std::max(1, static_cast<int>(std::floor((size.y - padding.vertical() + spacing.y + 0.001f) /
                                                               (cellSize.y + spacing.y))));
    }
    // Splits the corner into a right flag and a bottom flag: UpperRight, 1, gives 1 and 0;
    // LowerLeft, 2, gives 0 and 1.
    int cornerX = static_cast<int>(startCorner) % 2, cornerY = static_cast<int>(startCorner) / 2;
    int perMain, actualX, actualY;
    if (startAxis == StartAxis::Horizontal) {
        perMain = cellsX;
        // Counts the columns in use, not those that would fit: 2 children in a space for 5 give 2,
        // so the alignment works on the occupied block.
        actualX = std::clamp(cellsX, 1, n);
        actualY = std::clamp(cellsY, 1, (n + perMain - 1) / perMain);
        // A flexible grid adds as many lines as its children need, even past the rectangle's edge.
        if (constraint == Constraint::Flexible)
            actualY = (n + perMain - 1) / perMain;
    } else {
        perMain = cellsY;
        actualY = std::clamp(cellsY, 1, n);
        actualX = std::clamp(cellsX, 1, (n + perMain - 1) / perMain);
        if (constraint == Constraint::Flexible)
            actualX = (n + perMain - 1) / perMain;
    }
    Vector2 required(actualX * cellSize.x + (actualX - 1) * spacing.x,
                     actualY * cellSize.y + (actualY - 1) * spacing.y);
    Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int i = 0; i < n; ++i) {
        int px, py;
        if (startAxis == StartAxis::Horizontal) {
            px = i % perMain;
            py = i / perMain;
        } else {
            px = i / perMain;
            py = i % perMain;
        }
        // Mirrors within the occupied block, so child 0 starts at the far side and a partly filled
        // line leaves its gap at the near side.
        if (cornerX == 1)
            px = actualX - 1 - px;
        if (cornerY == 1)
            py = actualY - 1 - py;
        SetChildAlongAxis(children_[i], 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x);
        SetChildAlongAxis(children_[i], 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y);
    }
}

// ---------------------------------------------------------------- fitter

void ContentSizeFitter::Fit(int axis) {
    // Asks the elements on this same object, such as a layout group, for their size and applies it
    // with the anchors unchanged. Elements are measured earlier in the same axis, so their totals
    // are current.
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    auto* rt = RectTransform::Of(gameObject());
    if (mode == FitMode::Unconstrained || !rt)
        return;
    float s =
        mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, s);
}

}  // namespace glint
