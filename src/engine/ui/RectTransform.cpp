/*
 * Derives a rectangle's local position and size from its anchors, pivot, size delta and parent.
 * localPosition.x and y are written from the anchored position, and lastWritten_ remembers that
 * result so a direct write to localPosition can be noticed and taken over. Setters therefore call
 * AdoptLocalPosition first, change their fields, then call Changed, which rewrites the position
 * and updates the children where needed. Sizes are not stored for reading but computed up the
 * parent chain.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <typeinfo>

namespace glint {

RectTransform* RectTransform::Of(const GameObject* g) {
    if (!g)
        return nullptr;
    Transform* t = &g->transform();
    // Almost every UI transform is exactly a RectTransform; skip the slower cast for those.
    if (typeid(*t) == typeid(RectTransform))
        return static_cast<RectTransform*>(t);
    return dynamic_cast<RectTransform*>(t);
}

RectTransform* RectTransform::parentRect() const {
    GameObject* p = gameObject()->parent();
    return p ? Of(p) : nullptr;
}

GameObject* CreateUIObject(std::string name, GameObject* parent) {
    GameObject* g = GameObject::Create(std::move(name), parent);
    auto* rt = g->ReplaceTransform<RectTransform>();
    rt->localPosition = Vector3(0.f);
    rt->Reposition();
    return g;
}

GameObject* CreateUIObject(std::string name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax,
                           Vector2 offsetMin, Vector2 offsetMax) {
    GameObject* g = CreateUIObject(std::move(name), parent);
    auto* rt = RectTransform::Of(g);
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetOffsetMin(offsetMin);
    rt->SetOffsetMax(offsetMax);
    return g;
}

// The point in the parent's space where an anchored position of zero puts the pivot. Between split
// anchors the pivot picks the point. For a 200 by 100 parent with a centred pivot, both anchors at
// (1, 1) give (100, 50).
Vector2 RectTransform::ReferencePoint() const {
    RectTransform* p = parentRect();
    if (!p)
        return {0.f, 0.f};
    Rect pr = p->rect();
    Vector2 a = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

void RectTransform::AdoptLocalPosition() const {
    Vector2 lp(localPosition.x, localPosition.y);
    // A difference means something wrote localPosition directly, so the anchored position is
    // worked out again from it. This must happen before anchors or pivot change, while
    // ReferencePoint still matches that write.
    if (lp != lastWritten_) {
        anchoredPosition_ = lp - ReferencePoint();
        lastWritten_ = lp;
    }
}

Vector2 RectTransform::anchoredPosition() const {
    AdoptLocalPosition();
    return anchoredPosition_;
}

// Called by the parent when its size or pivot may have changed: keeps the anchored position and
// recomputes the local one.
void RectTransform::Reposition() {
    AdoptLocalPosition();
    Vector2 lp = ReferencePoint() + anchoredPosition_;
    localPosition.x = lp.x;
    localPosition.y = lp.y;
    lastWritten_ = lp;
    Vector2 s = size();
    // Children depend on this size, so an unchanged size ends the recursion here. version_ counts
    // size changes, not moves.
    if (s != lastSize_) {
        lastSize_ = s;
        ++version_;
        RepositionChildren();
    }
}

void RectTransform::RepositionChildren() {
    for (auto& ch : gameObject()->children())
        if (auto* rt = Of(ch.get()))
            rt->Reposition();
}

void RectTransform::Changed(bool sizeChanged) {
    Vector2 lp = ReferencePoint() + anchoredPosition_;
    localPosition.x = lp.x;
    localPosition.y = lp.y;
    lastWritten_ = lp;
    // A plain move skips this, since children are placed relative to this rectangle and keep their
    // local positions.
    if (sizeChanged) {
        Vector2 s = size();
        if (s != lastSize_) {
            lastSize_ = s;
            ++version_;
        }
        // Children's reference points move with the pivot as well as the size.
        RepositionChildren();
    }
}

void RectTransform::SetAnchorMin(Vector2 v) {
    AdoptLocalPosition();
    anchorMin_ = v;
    Changed(true);
}
void RectTransform::SetAnchorMax(Vector2 v) {
    AdoptLocalPosition();
    anchorMax_ = v;
    Changed(true);
}
// Sets both anchors with one update of the children instead of two.
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    AdoptLocalPosition();
    anchorMin_ = min;
    anchorMax_ = max;
    Changed(true);
}

void RectTransform::SetPivot(Vector2 v) {
    // As scripts see it: the anchored position stays, so the rectangle moves around the pivot.
    AdoptLocalPosition();
    pivot_ = v;
    Changed(true);
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    AdoptLocalPosition();
    anchoredPosition_ = v;
    Changed(false);
}

void RectTransform::SetSizeDelta(Vector2 v) {
    AdoptLocalPosition();
    sizeDelta_ = v;
    Changed(true);
}

// The anchors' share of the parent plus sizeDelta: parent width 400, anchors 0.25 to 0.75 and
// delta -20 give 180. Without a parent rectangle it is sizeDelta alone. Each call walks up to the
// root.
Vector2 RectTransform::size() const {
    RectTransform* p = parentRect();
    Vector2 ps = p ? p->size() : Vector2(0.f);
    return ps * (anchorMax_ - anchorMin_) + sizeDelta_;
}

// Measured from the pivot, so a 100 by 40 rectangle with a centred pivot starts at (-50, -20).
Rect RectTransform::rect() const {
    Vector2 s = size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition() - sizeDelta_ * pivot_;
}
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + sizeDelta_ * (Vector2(1.f) - pivot_);
}

// Moves the lower left corner and keeps the upper right one. With pivot 0.5, delta 100 and
// position 0, going from -50 to -30 gives delta 80 and position 10, and the far edge stays at 10 +
// 40 = 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 offset = v - offsetMin();
    AdoptLocalPosition();
    sizeDelta_ -= offset;
    anchoredPosition_ += offset * (Vector2(1.f) - pivot_);
    Changed(true);
}

// The mirror case: the position takes the pivot's share of the growth, so the lower left corner
// stays.
void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    AdoptLocalPosition();
    sizeDelta_ += offset;
    anchoredPosition_ += offset * pivot_;
    Changed(true);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float s) {
    int i = static_cast<int>(axis);
    RectTransform* p = parentRect();
    float ps = p ? p->size()[i] : 0.f;
    Vector2 sd = sizeDelta_;
    // Solves size() for sizeDelta: a width of 300 in a parent of 400 with anchors 0 to 1 needs
    // -100.
    sd[i] = s - ps * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(sd);
}

// Puts both anchors on the chosen edge, so sizeDelta equals the size and later parent resizing
// keeps the inset. For size 100, inset 10 and pivot 0.5 the anchored position is 60 from the left
// edge, or -60 from the right. The other axis is unchanged.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float s) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float a = end ? 1.f : 0.f;
    AdoptLocalPosition();
    anchorMin_[axis] = a;
    anchorMax_[axis] = a;
    sizeDelta_[axis] = s;
    anchoredPosition_[axis] = end ? -inset - s * (1.f - pivot_[axis]) : inset + s * pivot_[axis];
    Changed(true);
}

// Order: lower left, upper left, upper right, lower right.
std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vector3(r.x, r.y, 0.f), Vector3(r.x, r.yMax(), 0.f), Vector3(r.xMax(), r.yMax(), 0.f),
            Vector3(r.xMax(), r.y, 0.f)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto c = GetLocalCorners();
    Matrix4x4 m = LocalToWorldMatrix();
    for (auto& p : c)
        p = Vector3(m * Vector4(p, 1.f));
    return c;
}

// The axis-aligned box around the four corners, larger than the rectangle itself when it is
// rotated.
Rect RectTransform::WorldRect() const {
    auto c = GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const {
    // Overlay canvases: a ray along −z through the screen point meets the rectangle's plane.
    Matrix4x4 inv = WorldToLocalMatrix();
    // w = 1 transforms a point, w = 0 a direction, which translation must not affect.
    Vector3 o = Vector3(inv * Vector4(screen.x, screen.y, 0.f, 1.f));
    Vector3 d = Vector3(inv * Vector4(0.f, 0.f, 1.f, 0.f));
    // The ray runs parallel to the plane, so it meets it only if its origin already lies in it.
    if (std::fabs(d.z) < 1e-6f) {
        if (std::fabs(o.z) > 1e-4f)
            return false;
        local = {o.x, o.y};
        return true;
    }
    // Solves o.z + t * d.z = 0; t may have either sign, so planes on both sides of the screen are
    // hit.
    float t = -o.z / d.z;
    local = {o.x + d.x * t, o.y + d.y * t};
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 lp;
    if (!ScreenPointToLocalPoint(screen, lp))
        return false;
    Rect r = rect();
    // All edges are inclusive, so a point on a shared edge belongs to both neighbours.
    return lp.x >= r.x && lp.x <= r.xMax() && lp.y >= r.y && lp.y <= r.yMax();
}

void RectTransform::OnParentChanged() {
    // The local position the reparenting left is the truth; anchors now refer to the new parent.
    anchoredPosition_ = Vector2(localPosition.x, localPosition.y) - ReferencePoint();
    // Marks the position as known, so the next AdoptLocalPosition does not take it for an outside
    // write.
    lastWritten_ = Vector2(localPosition.x, localPosition.y);
}

}  // namespace glint
