#pragma once
// A page-curl book on the UI: two facing pages of a list of page images, and a page that turns
// as if its bottom corner were dragged. The turning page folds along the line halfway between
// its corner's resting place and the corner's current point: the part beyond the fold shows the
// page's back, mirrored, and uncovers the page beneath.
//
//   Book space: origin at the centre of the book's rectangle, x to the right, y up; the spine is
//   x = 0 and the bottom corners are EndBottomLeft() = (-w/2, -h/2) and EndBottomRight().
//   Pages: bookPages[currentPage - 1] lies on the left, bookPages[currentPage] on the right;
//   currentPage moves by two per turn, from 0 (closed on the right) to TotalPageCount().
//
//   book->DragRightPageToPoint(p);   // grab the right page's bottom corner, held at p
//   book->UpdateBookRTLToPoint(q);   // move it (right to left)
//   book->ReleasePage();             // past the spine: the turn completes, OnFlip is raised
//
// A released page eases to the end it belongs to over releaseTime seconds; a new grab during that
// finishes it first. Dragging the book itself with a finger does the same when interactable.

#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIEvent.h"

#include <memory>
#include <vector>

namespace glintwork {

// A textured convex polygon in its rectangle's local space.
class BookPageGraphic : public glint::Graphic {
public:
    void SetPolygon(std::shared_ptr<glint::Texture2D> texture, std::vector<glint::Vector2> points,
                    std::vector<glint::Vector2> uvs);
    void ClearPolygon();
    const std::vector<glint::Vector2>& points() const { return points_; }
    const std::vector<glint::Vector2>& uvs() const { return uvs_; }
    glint::Texture* mainTexture() const override { return texture_.get(); }
    const std::shared_ptr<glint::Texture2D>& texture() const { return texture_; }

protected:
    void PopulateMesh(glint::UiMesh& m) override;

private:
    std::shared_ptr<glint::Texture2D> texture_;
    std::vector<glint::Vector2> points_, uvs_;
};

class Book : public glint::Component,
             public glint::IBeginDragHandler,
             public glint::IDragHandler,
             public glint::IEndDragHandler {
public:
    enum class Grab { None, RightPage, LeftPage };

    std::vector<std::shared_ptr<glint::Texture2D>> bookPages;
    int currentPage = 0;
    bool interactable = true;
    float releaseTime = 0.15f;
    // A turn completed.
    glint::UIEvent<> OnFlip;

    int TotalPageCount() const { return static_cast<int>(bookPages.size()); }
    glint::Vector3 EndBottomLeft() const;
    glint::Vector3 EndBottomRight() const;

    void DragRightPageToPoint(glint::Vector3 point);
    void DragLeftPageToPoint(glint::Vector3 point);
    void UpdateBookRTLToPoint(glint::Vector3 point);
    void UpdateBookLTRToPoint(glint::Vector3 point);
    void ReleasePage();

    Grab grabbed() const { return grab_; }
    bool releasing() const { return releasing_; }
    // Where the grabbed corner is drawn (after keeping the page on its spine).
    glint::Vector2 corner() const { return follow_; }
    // The drawn parts, for tests and custom effects.
    BookPageGraphic* leftGraphic() const { return parts_[0]; }
    BookPageGraphic* rightGraphic() const { return parts_[1]; }
    BookPageGraphic* underGraphic() const { return parts_[2]; }
    BookPageGraphic* backGraphic() const { return parts_[3]; }
    // Redraws the pages for the current state (after bookPages or currentPage changed).
    void Refresh();

    void OnCreated() override;
    void OnFrame() override;
    void OnBeginDrag(glint::PointerEventData& e) override;
    void OnDrag(glint::PointerEventData& e) override;
    void OnEndDrag(glint::PointerEventData& e) override;

private:
    glint::Vector2 HalfSize() const;
    std::shared_ptr<glint::Texture2D> Page(int index) const;
    void StartGrab(Grab g, glint::Vector2 p);
    void MoveCorner(glint::Vector2 p);
    glint::Vector2 KeepOnSpine(glint::Vector2 p) const;
    void FinishRelease();
    bool ScreenToBook(glint::Vector2 screen, glint::Vector2& out) const;

    BookPageGraphic* parts_[4] = {nullptr, nullptr, nullptr, nullptr};
    Grab grab_ = Grab::None;
    glint::Vector2 follow_{0.f};
    bool releasing_ = false;
    bool releaseCompletes_ = false;
    glint::Vector2 releaseFrom_{0.f}, releaseTo_{0.f};
    float releaseElapsed_ = 0.f;
};

}  // namespace glintwork
