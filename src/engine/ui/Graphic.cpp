/*
 * Builds the vertex meshes of UI images in local space and answers hit tests on partly filled
 * ones. GetMesh is the entry point: it rebuilds through the virtual PopulateMesh only when
 * something has changed, and otherwise returns the cached mesh. Image first fits its rectangle to
 * the sprite if asked, then branches into a plain quad, a nine-part grid or a fill. Radial fills
 * go through Radial, which turns the settings into a centre and angles, and RadialFillPolygon,
 * which turns those into an outline; the hit test uses both as well.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace glint {

// p0 is the lower-left corner and p1 the upper-right one, and the uv pair follows the same
// corners.
void UiMesh::AddQuad(Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, Color32 c) {
    UiVertex v[4] = {{{p0.x, p0.y}, {uv0.x, uv0.y}, c},
                     {{p0.x, p1.y}, {uv0.x, uv1.y}, c},
                     {{p1.x, p1.y}, {uv1.x, uv1.y}, c},
                     {{p1.x, p0.y}, {uv1.x, uv0.y}, c}};
    AddQuad(v);
}

void UiMesh::AddQuad(const UiVertex (&v)[4]) {
    auto base = static_cast<uint32_t>(vertices.size());
    for (auto& x : v)
        vertices.push_back(x);
    // Indices are offset by the vertices already present, so shapes can share one mesh: a quad
    // added after eight vertices uses 8, 9, 10, 10, 11, 8.
    for (uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u})
        indices.push_back(base + i);
}

void UiMesh::AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    for (uint32_t i : {0u, 1u, 2u})
        indices.push_back(base + i);
}

// ---------------------------------------------------------------- Graphic

void Graphic::SetColor(Color c) {
    // The colour is baked into the vertices, so a real change forces a rebuild and an equal one
    // must not.
    if (c == color_)
        return;
    color_ = c;
    dirty_ = true;
}

Canvas* Graphic::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>();
}

// The reference points at the cached mesh, whose contents the next rebuild replaces.
const UiMesh& Graphic::GetMesh() {
    auto* rt = rectTransform();
    unsigned v = rt ? rt->version() : 0;
    if (dirty_ || v != builtVersion_ || MeshOutdated()) {
        // PopulateMesh implementations append, so old geometry has to go first. One that returns
        // early leaves the mesh empty.
        mesh_.Clear();
        PopulateMesh(mesh_);
        dirty_ = false;
        builtVersion_ = v;
    }
    return mesh_;
}

// ---------------------------------------------------------------- RawImage

void RawImage::PopulateMesh(UiMesh& m) {
    auto* rt = rectTransform();
    if (!rt)
        return;
    Rect r = rt->rect();
    m.AddQuad({r.x, r.y}, {r.xMax(), r.yMax()}, {uvRect_.x, uvRect_.y}, {uvRect_.xMax(), uvRect_.yMax()},
              Color32::From(color_));
}

void RawImage::SetNativeSize() {
    auto* rt = rectTransform();
    if (!rt || !texture_)
        return;
    // Only the part inside the uv rectangle counts: a texture 256 wide with a uv width of 0.5
    // gives 128.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, texture_->width() * uvRect_.width);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, texture_->height() * uvRect_.height);
}

// ---------------------------------------------------------------- Image

Texture* Image::mainTexture() const {
    return sprite_ ? sprite_->texture().get() : nullptr;
}

void Image::SetFillAmount(float a) {
    // Clamped before the comparison, so setting 1.5 on a full image changes nothing and causes no
    // rebuild.
    a = std::clamp(a, 0.f, 1.f);
    if (a == fillAmount_)
        return;
    fillAmount_ = a;
    SetVerticesDirty();
}

Rect Image::SpriteUv() const {
    if (sprite_ && sprite_->texture() && sprite_->texture()->width() > 0 && sprite_->texture()->height() > 0) {
        Vector4 uv = sprite_->uvRect();
        // The sprite gives minimum and maximum corners, while Rect wants position and size: (0.25,
        // 0.5, 0.75, 1) becomes {0.25, 0.5, 0.5, 0.5}.
        return {uv.x, uv.y, uv.z - uv.x, uv.w - uv.y};
    }
    return {0.f, 0.f, 1.f, 1.f};
}

void Image::SetNativeSize() {
    auto* rt = rectTransform();
    if (!rt || !sprite_)
        return;
    // Fewer pixels per unit make a larger element: at 50, k is 2 and a sprite 64 wide becomes 128.
    // Zero or negative values count as 100.
    float k = 100.f / (sprite_->pixelsPerUnit() > 0 ? sprite_->pixelsPerUnit() : 100.f);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, sprite_->rect().width * k);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, sprite_->rect().height * k);
}

// preserveAspect, fillCenter and pixelsPerUnitMultiplier are plain fields that mark nothing dirty,
// so a change to them shows only after SetVerticesDirty or another cause of a rebuild.
void Image::PopulateMesh(UiMesh& m) {
    auto* rt = rectTransform();
    if (!rt)
        return;
    Rect r = rt->rect();
    Rect uv = SpriteUv();
    if (preserveAspect && sprite_ && sprite_->rect().width > 0 && sprite_->rect().height > 0 && type_ != Type::Sliced) {
        float sa = sprite_->rect().width / sprite_->rect().height;
        // A rectangle without height takes the sprite's own ratio, which avoids dividing by zero.
        float ra = r.height > 0 ? r.width / r.height : sa;
        Vector2 pv = rt->pivot();
        if (sa > ra) {
            float h = r.width / sa;
            r.y += (r.height - h) * pv.y;
            r.height = h;
        } else {
            // The spare width is shared out by the pivot. A square sprite in a 200×100 rectangle
            // becomes 100 wide, and a pivot of 0.5 moves it 50 to the right.
            float w = r.height * sa;
            r.x += (r.width - w) * pv.x;
            r.width = w;
        }
    }
    switch (type_) {
        case Type::Simple:
            Simple(m, r, uv);
            break;
        case Type::Sliced:
            Sliced(m, r, uv);
            break;
        case Type::Filled:
            Filled(m, r, uv);
            break;
    }
}

void Image::Simple(UiMesh& m, Rect r, Rect uv) {
    m.AddQuad({r.x, r.y}, {r.xMax(), r.yMax()}, {uv.x, uv.y}, {uv.xMax(), uv.yMax()}, Color32::From(color_));
}

void Image::Sliced(UiMesh& m, Rect r, Rect uv) {
    if (!sprite_ || sprite_->border == Vector4(0.f)) {
        Simple(m, r, uv);
        return;
    }
    Vector4 b = sprite_->border;  // l, b, r, t in texture pixels
    float ppu = sprite_->pixelsPerUnit() > 0 ? sprite_->pixelsPerUnit() : 100.f;
    float mult = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.f;
    // Scales border pixels to local units. With 100 pixels per unit and a multiplier of 2, k is
    // 0.5 and a border of 10 is drawn 5 wide.
    float k = 100.f / ppu / mult;
    Vector4 lb = b * k;
    // Borders wider than the rectangle shrink together, as the corners would otherwise overlap.
    if (lb.x + lb.z > r.width && lb.x + lb.z > 0) {
        // Both sides shrink by one factor to keep their proportion: borders of 30 and 30 in a
        // width of 40 become 20 each.
        float s = r.width / (lb.x + lb.z);
        lb.x *= s;
        lb.z *= s;
    }
    if (lb.y + lb.w > r.height && lb.y + lb.w > 0) {
        float s = r.height / (lb.y + lb.w);
        lb.y *= s;
        lb.w *= s;
    }
    float sw = sprite_->rect().width, sh = sprite_->rect().height;
    float xs[4] = {r.x, r.x + lb.x, r.xMax() - lb.z, r.xMax()};
    float ys[4] = {r.y, r.y + lb.y, r.yMax() - lb.w, r.yMax()};
    // Texture cuts use the unscaled border b, as shrinking the drawn corners must not change which
    // texels they show. A border of 10 in a sprite 40 wide cuts at a quarter of the uv width.
    float us[4] = {uv.x, uv.x + (sw > 0 ? b.x / sw : 0.f) * uv.width, uv.xMax() - (sw > 0 ? b.z / sw : 0.f) * uv.width,
                   uv.xMax()};
    float vs[4] = {uv.y, uv.y + (sh > 0 ? b.y / sh : 0.f) * uv.height,
                   uv.yMax() - (sh > 0 ? b.w / sh : 0.f) * uv.height, uv.yMax()};
    Color32 c = Color32::From(color_);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 1 && !fillCenter)
                continue;
            // Shrunken borders can leave the middle row or column without extent; such cells add
            // no geometry.
            if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0)
                continue;
            m.AddQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, c);
        }
}

namespace {

// Follows the ray from c and stops at the nearest side it heads for. From the centre of a 100×50
// rectangle at the origin, 0 degrees gives t = 50 and the point (100, 25).
Vector2 RayToRectEdge(Rect r, Vector2 c, float deg) {
    float a = deg * 3.14159265358979f / 180.f;
    Vector2 d(std::cos(a), std::sin(a));
    float t = 1e30f;
    // The cosine of 90 degrees need not be exactly zero in floats. Without the threshold, a centre
    // lying on a side could count as already touching it, and the point would collapse onto the
    // centre.
    if (d.x > 1e-7f)
        t = std::min(t, (r.xMax() - c.x) / d.x);
    if (d.x < -1e-7f)
        t = std::min(t, (r.x - c.x) / d.x);
    if (d.y > 1e-7f)
        t = std::min(t, (r.yMax() - c.y) / d.y);
    if (d.y < -1e-7f)
        t = std::min(t, (r.y - c.y) / d.y);
    // No side ahead, or one behind the start, yields c itself.
    if (t > 1e29f || t < 0)
        t = 0;
    return c + d * t;
}

struct RadialSetup {
    Vector2 centre;
    float start, sweep;
};

RadialSetup Radial(Image::FillMethod method, int origin, bool cw, float amount, Rect r) {
    // Wraps any integer into 0..3, negative ones included: -1 becomes 3.
    origin = ((origin % 4) + 4) % 4;
    if (method == Image::FillMethod::Radial360) {
        static const float starts[4] = {-90.f, 0.f, 90.f, 180.f};
        return {r.center(), starts[origin], (cw ? -360.f : 360.f) * amount};
    }
    Vector2 c;
    float base, span;
    if (method == Image::FillMethod::Radial180) {
        static const float bases[4] = {0.f, -90.f, -180.f, 90.f};
        Vector2 centres[4] = {
            {r.center().x, r.y}, {r.x, r.center().y}, {r.center().x, r.yMax()}, {r.xMax(), r.center().y}};
        c = centres[origin];
        base = bases[origin];
        span = 180.f;
    } else {
        static const float bases[4] = {0.f, -90.f, -180.f, 90.f};
        Vector2 centres[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
        c = centres[origin];
        base = bases[origin];
        span = 90.f;
    }
    // base is where the span begins counter-clockwise, so a clockwise fill starts at the far end
    // and runs back. For corner 0 at half fill that is start 90, sweep -45.
    if (cw)
        return {c, base + span, -span * amount};
    return {c, base, span * amount};
}

bool PointInPolygon(const std::vector<Vector2>& poly, Vector2 p) {
    bool in = false;
    // Counts edge crossings to one side of p; an odd count means inside, which also holds for the
    // concave outlines of fills beyond 180 degrees. The first test rules out level edges, so the
    // division is never by zero. An empty polygon skips the loop and gives false.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    }
    return in;
}

}  // namespace

// Outline order is the centre, the start point on the edge, the corners passed, then the end
// point. For a 100×100 rectangle at the origin with centre (50, 50), start -90 and sweep -90, the
// result is (50, 50), (50, 0), (0, 0), (0, 50).
std::vector<Vector2> RadialFillPolygon(Rect r, Vector2 c, float start, float sweep) {
    std::vector<Vector2> out;
    if (std::fabs(sweep) < 1e-4f || r.width <= 0 || r.height <= 0)
        return out;
    sweep = std::clamp(sweep, -360.f, 360.f);
    struct K {
        float rel;
        Vector2 p;
    };
    std::vector<K> corners;
    Vector2 cs[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    for (auto& p : cs) {
        Vector2 d = p - c;
        // A corner fill has its centre on a corner, which has no direction from there.
        if (glm::length(d) < 1e-4f)
            continue;
        float a = std::atan2(d.y, d.x) * 180.f / 3.14159265358979f;
        float rel = sweep > 0 ? a - start : start - a;
        // Gives the angle travelled from the start, in the sweep's own direction. fmod keeps the
        // sign, hence the second pass: -90 becomes 270.
        rel = std::fmod(std::fmod(rel, 360.f) + 360.f, 360.f);
        // Corners right at either end are left out, because the edge rays already supply those
        // points.
        if (rel > 1e-4f && rel < std::fabs(sweep) - 1e-4f)
            corners.push_back({rel, p});
    }
    std::sort(corners.begin(), corners.end(), [](const K& a, const K& b) { return a.rel < b.rel; });
    out.push_back(c);
    out.push_back(RayToRectEdge(r, c, start));
    for (auto& k : corners)
        out.push_back(k.p);
    out.push_back(RayToRectEdge(r, c, start + sweep));
    return out;
}

void Image::Filled(UiMesh& m, Rect r, Rect uv) {
    if (fillAmount_ <= 0.f)
        return;
    Color32 col = Color32::From(color_);
    // Maps a point by its place in the whole rectangle, so a partial fill crops the image and does
    // not squeeze it.
    auto uvAt = [&](Vector2 p) {
        return Vector2(uv.x + (r.width > 0 ? (p.x - r.x) / r.width : 0.f) * uv.width,
                       uv.y + (r.height > 0 ? (p.y - r.y) / r.height : 0.f) * uv.height);
    };
    if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
        int axis = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
        Vector2 p0(r.x, r.y), p1(r.xMax(), r.yMax());
        // With width 200 and amount 0.25 the quad covers 0 to 50, or 150 to 200 for origin 1.
        // Other origin values act like 0.
        float len = (p1[axis] - p0[axis]) * fillAmount_;
        if (fillOrigin_ == 1)
            p0[axis] = p1[axis] - len;
        else
            p1[axis] = p0[axis] + len;
        m.AddQuad(p0, p1, uvAt(p0), uvAt(p1), col);
        return;
    }
    RadialSetup s = Radial(fillMethod_, fillOrigin_, fillClockwise_, fillAmount_, r);
    auto poly = RadialFillPolygon(r, s.centre, s.start, s.sweep);
    // Fans out from the centre, from which the whole outline is visible. Writing i + 1 < size()
    // also copes with an empty polygon, where size() - 2 would wrap around.
    for (size_t i = 1; i + 1 < poly.size(); ++i)
        m.AddTriangle({poly[0], uvAt(poly[0]), col}, {poly[i], uvAt(poly[i]), col},
                      {poly[i + 1], uvAt(poly[i + 1]), col});
}

bool Image::IsRaycastLocationValid(Vector2 lp) const {
    if (type_ != Type::Filled || fillAmount_ >= 1.f)
        return true;
    auto* rt = rectTransform();
    if (!rt)
        return false;
    Rect r = rt->rect();
    if (fillAmount_ <= 0.f)
        return false;
    if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
        int axis = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
        float lo = axis ? r.y : r.x, size = axis ? r.height : r.width;
        // How far along the axis the point lies, from 0 to 1. At amount 0.25, origin 1 accepts
        // 0.75 and above, other origins 0.25 and below.
        float f = size > 0 ? (lp[axis] - lo) / size : 0.f;
        return fillOrigin_ == 1 ? f >= 1.f - fillAmount_ : f <= fillAmount_;
    }
    RadialSetup s = Radial(fillMethod_, fillOrigin_, fillClockwise_, fillAmount_, r);
    return PointInPolygon(RadialFillPolygon(r, s.centre, s.start, s.sweep), lp);
}

}  // namespace glint
