#pragma once
// The tutorial spotlight: one dark overlay with a round hole over what the player has to touch,
// a pointing hand, an expanding ring or a slide hint, a header bubble and see-through copies of
// the buttons to press. Callers name the tutorial and the step; where each points, its hole and
// the walk over the home tabs are the rules of MaskRules.h.
//
//   ModalMask::instance->Show(mask::Type::FirstPickGame, mask::Step::AREA);
//   if (ModalMask::instance && ModalMask::instance->IsShowing()) ...
//
// The diamond game reaches it through GameNeighbours::mask (its own steps only).

#include "shell/MaskRules.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "modes/diamond/GameNeighbours.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glint {
class Image;
class Material;
class RectTransform;
class Text;
class Texture2D;
class Window;
}  // namespace glint

namespace glintwork {

// What the spotlight points at and what its taps do on the pages below, apart from the overlay
// itself. The shell's own reads the game page, the home page and the page shell; tests put fakes
// in its place.
class MaskTargets : public mask::MaskPoints {
public:
    // Opens the picture under the first-pick hole (the cell's own tap); empty when there is none.
    virtual std::function<void()> FirstPickOpen() const = 0;
    virtual std::function<void()> FirstPickLevelOpen() const = 0;
    // The picture of the home page's first row that the PlayDiamond mask opens.
    virtual void OpenPlayDiamond() = 0;
    // The game page: its fill tool pressed, its tweezers turned on, its back button pressed.
    virtual void PressFill() = 0;
    virtual void TurnForcepsOn() = 0;
    virtual void PressBack() = 0;
    // The home page as the tab walk sees it.
    virtual bool StitchOffered() const = 0;
    virtual bool TabsSwapped() const = 0;
    virtual float BannerHeight() const = 0;
    // The walk is over: the touch blocker goes, the cross-stitch tutorial may follow.
    virtual void EndHomeWalk(bool stitchTutorialNext) = 0;
    // The home steps after the cross-stitch tutorial: the cross-stitch side of the home page's
    // game-type switch, the switch flipped, the first cell of the cross-stitch list and its
    // picture opened. Null: not on this page.
    virtual glint::GameObject* StitchSwitchSide() const { return nullptr; }
    virtual void FlipGameType() {}
    virtual glint::GameObject* FirstStitchCell() const { return nullptr; }
    virtual void OpenFirstStitch() {}
    // The page's full-screen touch blocker.
    virtual void SetBlockTouch(bool shown) { (void)shown; }
};

class ModalMask : public glint::Component, public ITutorialMask {
public:
    using Type = mask::Type;
    using Step = mask::Step;

    static inline ModalMask* instance = nullptr;

    glint::Window* window = nullptr;
    // The dark cover with the hole; its material takes "Spot" and "Radius".
    glint::Image* spotMaskImage = nullptr;
    glint::GameObject* hand = nullptr;
    glint::GameObject* slideHint = nullptr;
    glint::Image* ring = nullptr;
    // The phrase of the header bubble (its parent object is the bubble).
    glint::Text* header = nullptr;
    glint::GameObject* hintHome = nullptr;
    glint::Text* hintHomeText = nullptr;
    glint::GameObject* homeHandle = nullptr;
    glint::GameObject* buttonFill = nullptr;
    glint::GameObject* buttonForceps = nullptr;
    glint::GameObject* buttonBack = nullptr;
    glint::GameObject* buttonClick = nullptr;
    glint::GameObject* pop = nullptr;
    // The ring laid round a draw-puzzle tool toggle.
    glint::GameObject* indicator = nullptr;
    // The tab rectangles the home walk visits; the second list when cross-stitch is offered.
    std::vector<glint::RectTransform*> homeTabs;
    std::vector<glint::RectTransform*> homeTabsStitch;
    // The image of the mask object's first child: catches touches or lets them through.
    glint::Image* backdrop = nullptr;
    // Null: the shell's own targets.
    std::shared_ptr<MaskTargets> targets;

    Type type = Type::Game;
    Step step = Step::AREA;
    // The items hidden at the start of most steps: hand, slide hint, ring, fill, tweezers, back,
    // click, pop.
    std::vector<glint::GameObject*> gameItems;
    bool isAnimating = false;
    // The position of the home walk; 0 when none is under way.
    int steps = 0;
    mask::PendingAction pendingAction;
    mask::GuideSteps guideDict;

    void OnCreated() override;
    void OnDestroyed() override;

    void Show(Type type, Step step);
    void Hide();
    void Close();
    bool IsShowing() const override;
    void Dispose();
    // The game's steps by name ("AREA", "TAP", ...).
    void Show(const std::string& stepName) override;

    void OnClick();
    void OnButtonClick();
    void OnFillClick();
    void OnForcepsClick();
    void OnBackClick();

    // The screen point of a diamond-board cell, kept on the screen.
    mask::Point CalculateBoardBottomLeft(int x, int y) const;
    // The hole as the material holds it now.
    mask::Spot CurrentSpot() const;
    float CurrentRadius() const;
    // Screen points (pixels, y up) of the overlay's items, for placing and checking them.
    static glint::Vector2 PointOf(const glint::GameObject* item);
    // The draw-puzzle hole: a screen-sized alpha texture, clear inside the circle around the
    // centre (fractions of the screen) of radius r times the centre's x in pixels.
    static std::shared_ptr<glint::Texture2D> CreateMaskTexture(glint::Vector2 centre, float r);

private:
    MaskTargets& Targets();
    void DeactiveGameItems();
    void TrackEventByStep(Step s);
    void ActiveTouchBlock(bool b);
    void SetSpot(const mask::Point& p, float radius);
    void PlaceOnPoint(glint::GameObject* item, const mask::Point& screen);
    glint::Vector2 ToHandSpace(const mask::Point& screen) const;
    void SetHeader(const std::string& key);
    void PlaceHeader(const mask::Point& target, float radius);
    void ShowGame();
    void ShowHome();
    void ShowDrawPuzzle();
    void ShowStitch();
    void ShowPlayStitch();
    // The cross-stitch taps; false when the tap is not logged (the pan step's).
    bool OnClickStitch();
    void OnClickPlayStitch();
    void StartSlideStitch(std::vector<glint::Vector2> points);
    glint::Routine AnimSlideStitch(std::vector<glint::Vector2> points);
    // The spot image darkens again (the draw-puzzle steps darken through the backdrop).
    void UseSpot();
    bool ShowAt(const std::optional<mask::Aim>& aim);
    void AimHomeTab(const mask::HomeAim& aim);
    void SetHomeText(const std::string& key);
    void StartTap();
    void StartSlide(glint::Vector2 from, glint::Vector2 to);
    void StopAnimations();
    glint::Routine AnimTap();
    glint::Routine AnimSlide(glint::Vector2 start, glint::Vector2 end);
    const std::vector<glint::RectTransform*>& WalkedTabs() const;

    mask::HomeWalk walk_;
    bool walkStitch_ = false;
    float hintHomeY_ = 0;
    bool hintHomeYKept_ = false;
    float homeHandleParentY_ = 0;
    bool homeHandleParentYKept_ = false;
    // Counts the animation runs, so a run left over from an earlier step ends by itself.
    int animationRun_ = 0;
};

// The spotlight under canvas: its root active, the window off, every part referenced.
ModalMask* BuildModalMask(glint::GameObject* canvas);
// The home tab bar's tabs as the walk visits them.
class HomeBottomBar;
void AimAtHomeTabs(ModalMask* mask, HomeBottomBar* bar);

}  // namespace glintwork
