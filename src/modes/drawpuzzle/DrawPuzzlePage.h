#pragma once
// What the draw-puzzle controller asks of its page (DrawPuzzleScene): the finished and play
// layouts, the hint counter, the tap-region hand, the path-length indicator and arrow, the
// tutorial texts, slides and hand, and the two tool toggles. The page registers itself when it
// is created; tests put a fake page in its place:
//
//   DrawPuzzleNeighbours::page.Set(this);                 // DrawPuzzleScene::OnCreated
//   if (IDrawPuzzlePage* p = DrawPuzzleNeighbours::page.Get()) p->UpdateHintState();
#include "modes/drawpuzzle/DrawPuzzleBoard.h"
#include "modes/drawpuzzle/DrawPuzzleNeighbours.h"

#include "engine/core/Math.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glint {
class Texture2D;
}

namespace glintwork {

class IDrawPuzzlePage : public IDrawPuzzleToolHints {
public:
    using Point = glint::Vector2Int;

    // true: the finished layout (share buttons, free view); false: the play layout with the tools.
    virtual void UpdateUI(bool isShare) = 0;
    virtual void UpdateHintState() = 0;
    virtual void ShowTapRegion() = 0;
    virtual void HideTapRegion() = 0;
    // screenPos: pixels, y up (ClampCenter); num cells drawn of max.
    virtual void MoveIndicator(glint::Vector2 screenPos, int num, int max) = 0;
    virtual void HideIndicator(DrawPuzzleBoard::Connect arrowConnect) = 0;
    // One hint prop spent outside tutorials.
    virtual void DidUseTool() = 0;
    virtual void CancelTutorialAnimate() = 0;
    // Types out the rule text "rule{index}", touch off meanwhile, then runs doneAction.
    virtual void UpdateContent(int index, std::function<void()> doneAction) = 0;
    virtual void AnimateSlide(Point p0, Point p1, int index) = 0;
    virtual void AnimateSlide(const std::vector<Point>& pts, int index) = 0;
    virtual void SetToolsInteractable(bool b) = 0;

    // ---- the page's objects --------------------------------------------------------------------
    // The direction arrow of a partly drawn path.
    virtual void SetArrowShown(bool shown) = 0;
    virtual void SetZoomOutButtonShown(bool shown) = 0;
    // The toggles; switching one runs the page's change handler (which sets the mode).
    virtual bool IsEraserOn() const = 0;
    virtual void SetEraserOn(bool on) = 0;
    virtual bool IsHintOn() const = 0;
    virtual void SetHintOn(bool on) = 0;
    // tutorialTextures[index]; null outside the list.
    virtual std::shared_ptr<glint::Texture2D> TutorialTexture(int index) const = 0;
    virtual void HideTutorialHand() = 0;
    // tutorialSlideHints[index] hidden.
    virtual void HideSlideHint(int index) = 0;
    virtual bool IsTutorialCloseButtonShown() const = 0;
    // hintText takes the key and shows with its bubble.
    virtual void ShowHintText(const std::string& key) = 0;
};

}  // namespace glintwork
