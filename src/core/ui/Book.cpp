/*
 * Draws a page turn by cutting page rectangles along a fold line. The pointer handlers convert
 * screen points to book space and then use the same public drag calls as code does. StartGrab and
 * MoveCorner set follow_, ReleasePage picks the end the corner goes to, and OnFrame moves it there
 * until FinishRelease updates currentPage. Refresh rebuilds the four child graphics from
 * currentPage, grab_ and follow_, so grab_ stays set while the page settles to keep the fold
 * drawn.
 */
#include "core/ui/Book.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace glintwork {

using glint::Vector2;
using glint::Vector3;

// ---------------------------------------------------------------- the polygon graphic

void BookPageGraphic::SetPolygon(std::shared_ptr<glint::Texture2D> texture, std::vector<Vector2> points,
                                 std::vector<Vector2> uvs) {
    texture_ = std::move(texture);
    points_ = std::move(points);
    uvs_ = std::move(uvs);
    SetVerticesDirty();
}

void BookPageGraphic::ClearPolygon() {
    texture_.reset();
    points_.clear();
    uvs_.clear();
    SetVerticesDirty();
}

// Builds a triangle fan round vertex 0, which fits the polygon because it is convex: five points
// give three triangles. Fewer than three points, or a uv count that differs from the point count,
// leave the mesh empty.
void BookPageGraphic::PopulateMesh(glint::UiMesh& m) {
    m.Clear();
    if (points_.size() < 3 || uvs_.size() != points_.size())
        return;
    // Book space is centred on the rectangle; the mesh is relative to the pivot.
    Vector2 centre = rectTransform() ? rectTransform()->rect().center() : Vector2(0.f);
    glint::Color32 c = glint::Color32::From(color());
    auto vertex = [&](size_t i) { return glint::UiVertex{points_[i] + centre, uvs_[i], c}; };
    for (size_t i = 1; i + 1 < points_.size(); ++i)
        m.AddTriangle(vertex(0), vertex(i), vertex(i + 1));
}

// ---------------------------------------------------------------- geometry

namespace {

struct HalfPlane {
    Vector2 point, normal;  // the kept side: dot(p - point, normal) <= 0
    float Side(Vector2 p) const { return glm::dot(p - point, normal); }
};

// Sutherland-Hodgman against one half-plane; keepPositive picks the side.
std::vector<Vector2> Clip(const std::vector<Vector2>& poly, const HalfPlane& hp, bool keepPositive) {
    std::vector<Vector2> out;
    size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        Vector2 a = poly[i], b = poly[(i + 1) % n];
        float da = hp.Side(a), db = hp.Side(b);
        if (!keepPositive) {
            da = -da;
            db = -db;
        }
        bool ina = da >= 0, inb = db >= 0;
        if (ina)
            out.push_back(a);
        if (ina != inb) {
            // Exactly one end is inside here, so da and db differ and the division is defined; da
            // = 3 and db = -1 put the cut at t = 0.75.
            float t = da / (da - db);
            out.push_back(a + (b - a) * t);
        }
    }
    return out;
}

// Needs a unit normal: a point 2 in front of the line then lands 2 behind it.
Vector2 Reflect(Vector2 p, const HalfPlane& hp) {
    return p - 2.f * hp.Side(p) * hp.normal;
}

std::vector<Vector2> RectPoly(float x0, float x1, float y0, float y1) {
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

}  // namespace

Vector2 Book::HalfSize() const {
    auto* rt = glint::RectTransform::Of(gameObject());
    if (!rt)
        return {0.f, 0.f};
    glint::Rect r = rt->rect();
    return {r.width * 0.5f, r.height * 0.5f};
}

Vector3 Book::EndBottomLeft() const {
    Vector2 hs = HalfSize();
    return {-hs.x, -hs.y, 0.f};
}

Vector3 Book::EndBottomRight() const {
    Vector2 hs = HalfSize();
    return {hs.x, -hs.y, 0.f};
}

std::shared_ptr<glint::Texture2D> Book::Page(int index) const {
    if (index < 0 || index >= TotalPageCount())
        return nullptr;
    return bookPages[size_t(index)];
}

// The page hangs on the spine: its corner stays within a page width of the spine's foot and within
// the page's diagonal of the spine's head.
Vector2 Book::KeepOnSpine(Vector2 p) const {
    // With a half size of (30, 20) the radii are 30 about the foot and 50 about the head, so p =
    // (60, -20) becomes (30, -20), the corner's resting place. The second pull cannot undo the
    // first: the foot lies inside the head's circle, so it only brings p nearer the foot.
    Vector2 hs = HalfSize();
    float w = hs.x, h = hs.y * 2.f;
    Vector2 foot(0.f, -hs.y), head(0.f, hs.y);
    Vector2 d = p - foot;
    float len = glm::length(d);
    if (len > w && len > 0.f)
        p = foot + d * (w / len);
    float diag = std::sqrt(w * w + h * h);
    d = p - head;
    len = glm::length(d);
    if (len > diag && len > 0.f)
        p = head + d * (diag / len);
    return p;
}

void Book::Refresh() {
    if (!parts_[0])
        return;
    Vector2 hs = HalfSize();
    float w = hs.x;
    float y0 = -hs.y, y1 = hs.y;
    auto leftUv = [&](Vector2 p) {
        return Vector2(w > 0 ? (p.x + w) / w : 0.f, hs.y > 0 ? (p.y - y0) / (y1 - y0) : 0.f);
    };
    auto rightUv = [&](Vector2 p) { return Vector2(w > 0 ? p.x / w : 0.f, hs.y > 0 ? (p.y - y0) / (y1 - y0) : 0.f); };
    auto draw = [&](BookPageGraphic* g, const std::shared_ptr<glint::Texture2D>& tex, const std::vector<Vector2>& poly,
                    auto uvOf) {
        // A page index outside the list gives a null texture; the part is then hidden, as it is
        // when clipping leaves no polygon.
        if (!tex || poly.size() < 3) {
            g->ClearPolygon();
            g->gameObject()->SetActive(false);
            return;
        }
        std::vector<Vector2> uvs;
        uvs.reserve(poly.size());
        for (auto& p : poly)
            uvs.push_back(uvOf(p));
        g->SetPolygon(tex, poly, std::move(uvs));
        g->gameObject()->SetActive(true);
    };
    auto leftRect = RectPoly(-w, 0.f, y0, y1), rightRect = RectPoly(0.f, w, y0, y1);

    Vector2 rest = grab_ == Grab::LeftPage ? Vector2(-w, y0) : Vector2(w, y0);
    // A corner at its resting place defines no fold line, and a zero vector cannot be normalized,
    // so the pages are drawn flat.
    bool folding = grab_ != Grab::None && glm::length(rest - follow_) > 1e-3f;
    if (!folding) {
        draw(parts_[0], Page(currentPage - 1), leftRect, leftUv);
        draw(parts_[1], Page(currentPage), rightRect, rightUv);
        draw(parts_[2], nullptr, {}, rightUv);
        draw(parts_[3], nullptr, {}, rightUv);
        return;
    }
    // The fold is the perpendicular bisector between rest and follow_, its positive side towards
    // rest. With w = 100 and the corner carried level from x = 100 to x = -100 it lies on x = 0,
    // so the whole right page is turned and Reflect takes x = 100 to x = -100.
    HalfPlane fold{(rest + follow_) * 0.5f, glm::normalize(rest - follow_)};
    if (grab_ == Grab::RightPage) {
        auto kept = Clip(rightRect, fold, false), turned = Clip(rightRect, fold, true);
        std::vector<Vector2> back;
        for (auto& p : turned)
            back.push_back(Reflect(p, fold));
        draw(parts_[0], Page(currentPage - 1), leftRect, leftUv);
        draw(parts_[1], Page(currentPage), kept, rightUv);
        draw(parts_[2], Page(currentPage + 2), turned, rightUv);
        // The back lies on the left once turned: a right-page point p shows the left page at -p.x.
        std::vector<Vector2> backUv;
        // The uvs come from the points before reflection, in the same order as back, so the image
        // stays fixed to the sheet while the sheet moves.
        for (auto& p : turned)
            backUv.push_back(leftUv(Vector2(-p.x, p.y)));
        if (auto tex = Page(currentPage + 1); tex && back.size() >= 3) {
            parts_[3]->SetPolygon(tex, back, backUv);
            parts_[3]->gameObject()->SetActive(true);
        } else {
            draw(parts_[3], nullptr, {}, rightUv);
        }
    } else {
        // The mirror case: the sheet has currentPage - 1 on its front and currentPage - 2 on its
        // back, and uncovers currentPage - 3. At currentPage 2 these are page 1, page 0 and
        // nothing beneath.
        auto kept = Clip(leftRect, fold, false), turned = Clip(leftRect, fold, true);
        std::vector<Vector2> back;
        for (auto& p : turned)
            back.push_back(Reflect(p, fold));
        draw(parts_[0], Page(currentPage - 1), kept, leftUv);
        draw(parts_[1], Page(currentPage), rightRect, rightUv);
        draw(parts_[2], Page(currentPage - 3), turned, leftUv);
        std::vector<Vector2> backUv;
        for (auto& p : turned)
            backUv.push_back(rightUv(Vector2(-p.x, p.y)));
        if (auto tex = Page(currentPage - 2); tex && back.size() >= 3) {
            parts_[3]->SetPolygon(tex, back, backUv);
            parts_[3]->gameObject()->SetActive(true);
        } else {
            draw(parts_[3], nullptr, {}, rightUv);
        }
    }
}

// ---------------------------------------------------------------- driving

void Book::OnCreated() {
    static const char* names[4] = {"PageLeft", "PageRight", "PageUnder", "PageBack"};
    for (int i = 0; i < 4; ++i) {
        glint::GameObject* g = glint::CreateUIObject(names[i], gameObject());
        auto* rt = glint::RectTransform::Of(g);
        // Stretched over the book with no margin, so the book's centre is also the centre of each
        // part, which PopulateMesh relies on.
        rt->SetAnchors({0.f, 0.f}, {1.f, 1.f});
        rt->SetSizeDelta({0.f, 0.f});
        rt->SetAnchoredPosition({0.f, 0.f});
        parts_[i] = g->AddComponent<BookPageGraphic>();
    }
    Refresh();
}

void Book::StartGrab(Grab g, Vector2 p) {
    // Finishing first brings currentPage up to date for the checks below, and a completed turn
    // raises OnFlip before the new grab is set.
    if (releasing_)
        FinishRelease();
    if (g == Grab::RightPage && currentPage >= TotalPageCount())
        return;
    if (g == Grab::LeftPage && currentPage <= 0)
        return;
    grab_ = g;
    follow_ = KeepOnSpine(p);
    Refresh();
}

void Book::DragRightPageToPoint(Vector3 point) {
    StartGrab(Grab::RightPage, Vector2(point));
}

void Book::DragLeftPageToPoint(Vector3 point) {
    StartGrab(Grab::LeftPage, Vector2(point));
}

void Book::MoveCorner(Vector2 p) {
    follow_ = KeepOnSpine(p);
    Refresh();
}

void Book::UpdateBookRTLToPoint(Vector3 point) {
    if (grab_ == Grab::RightPage && !releasing_)
        MoveCorner(Vector2(point));
}

void Book::UpdateBookLTRToPoint(Vector3 point) {
    if (grab_ == Grab::LeftPage && !releasing_)
        MoveCorner(Vector2(point));
}

void Book::ReleasePage() {
    if (grab_ == Grab::None || releasing_)
        return;
    Vector2 l(EndBottomLeft()), r(EndBottomRight());
    // A corner carried over the spine completes the turn; otherwise the page falls back.
    if (grab_ == Grab::RightPage) {
        releaseCompletes_ = follow_.x < 0.f;
        releaseTo_ = releaseCompletes_ ? l : r;
    } else {
        releaseCompletes_ = follow_.x > 0.f;
        releaseTo_ = releaseCompletes_ ? r : l;
    }
    releaseFrom_ = follow_;
    releaseElapsed_ = 0.f;
    releasing_ = true;
    // OnFrame divides by releaseTime, so zero or less finishes here without a settling phase.
    if (releaseTime <= 0.f)
        FinishRelease();
}

void Book::FinishRelease() {
    releasing_ = false;
    bool completed = releaseCompletes_;
    Grab g = grab_;
    // Cleared before Refresh, so the pages are drawn flat, and before OnFlip, so a handler sees
    // the new currentPage and no grab.
    grab_ = Grab::None;
    if (completed)
        currentPage += g == Grab::RightPage ? 2 : -2;
    currentPage = std::clamp(currentPage, 0, std::max(0, TotalPageCount()));
    Refresh();
    if (completed)
        OnFlip.Invoke();
}

void Book::OnFrame() {
    if (!releasing_)
        return;
    glint::Engine* e = gameObject()->engine();
    releaseElapsed_ += e ? e->time().deltaTime : 0.f;
    float t = std::clamp(releaseElapsed_ / releaseTime, 0.f, 1.f);
    // KeepOnSpine is not needed here: both ends lie within its two circles, and so does the
    // straight line between them.
    follow_ = releaseFrom_ + (releaseTo_ - releaseFrom_) * t;
    // Keep the fold while the page settles; the drawn state switches once it has arrived.
    Refresh();
    if (t >= 1.f)
        FinishRelease();
}

bool Book::ScreenToBook(Vector2 screen, Vector2& out) const {
    auto* rt = glint::RectTransform::Of(gameObject());
    Vector2 local;
    if (!rt || !rt->ScreenPointToLocalPoint(screen, local))
        return false;
    // The local point is relative to the pivot; taking off the rectangle's centre gives book space
    // for whatever pivot is set.
    out = local - rt->rect().center();
    return true;
}

void Book::OnBeginDrag(glint::PointerEventData& e) {
    Vector2 p;
    if (!interactable || !ScreenToBook(e.position, p))
        return;
    // The touched half chooses the page. If StartGrab refuses it and no page was held, grab_ stays
    // None and OnDrag does nothing.
    if (p.x >= 0.f)
        DragRightPageToPoint(Vector3(p, 0.f));
    else
        DragLeftPageToPoint(Vector3(p, 0.f));
}

void Book::OnDrag(glint::PointerEventData& e) {
    Vector2 p;
    if (!interactable || !ScreenToBook(e.position, p))
        return;
    if (grab_ == Grab::RightPage)
        UpdateBookRTLToPoint(Vector3(p, 0.f));
    else if (grab_ == Grab::LeftPage)
        UpdateBookLTRToPoint(Vector3(p, 0.f));
}

void Book::OnEndDrag(glint::PointerEventData&) {
    if (interactable)
        ReleasePage();
}

}  // namespace glintwork
