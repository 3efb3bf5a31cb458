#pragma once
// The draw puzzle's game page: the heads-up layer over its board. It holds the eraser and hint
// toggles with the hint counter and its video badge, back, zoom-out, settings and share, the
// path-length indicator and its arrow, the hint bubble with the numbered cells, the first-start
// tutorial layer (typed title and rule text, hand, slide hints) and the tap-region hand. It has
// no puzzle logic: the controller and the board call it, and its controls call the controller.
// One page, made with the main scene ("Dia3") in place of the shared game page:
//
//   GameScene* page = AttachDrawPuzzleScene(hud);   // SceneManager::gameScene, drawPuzzleScene
//
// It answers the controller (IDrawPuzzlePage), the board's tool hints and the shell
// (IDrawPuzzleEntry, and the tools tutorial's spotlight through IDrawPuzzleTools).

#include "modes/drawpuzzle/DrawPuzzlePage.h"

#include "shell/GameScene.h"
#include "shell/ShellNeighbours.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glint {
class Image;
class RectTransform;
class Text;
class Texture2D;
class Toggle;
class Tween;
}  // namespace glint

namespace glintwork {

struct GameHud;
class DashlineSprites;
class DrawPuzzleNumHintCell;

class DrawPuzzleScene : public GameScene, public IDrawPuzzlePage, public IDrawPuzzleEntry, public IDrawPuzzleTools {
public:
    using Point = glint::Vector2Int;

    // ---- set when the page is built (the page only reads them)
    glint::Toggle* eraserToggle = nullptr;
    glint::Toggle* hintToggle = nullptr;
    // Its parent is the counter badge.
    glint::Text* hintCountText = nullptr;
    glint::GameObject* hintAd = nullptr;
    // Its parent is the indicator; the indicator's parent holds the numbered cells.
    glint::Image* indicatorBg = nullptr;
    glint::Image* indicatorProcess = nullptr;
    glint::Text* indicatorText = nullptr;
    glint::RectTransform* arrow = nullptr;
    glint::GameObject* zoomOutButton = nullptr;
    // Localized by key; its parent is the bubble.
    glint::Text* hintText = nullptr;
    // Makes one numbered cell under a parent.
    std::function<DrawPuzzleNumHintCell*(glint::GameObject* parent)> hintCellTemplate;
    glint::GameObject* tutorialCloseButton = nullptr;
    // Its parent is the tutorial layer.
    glint::GameObject* tutorialStart = nullptr;
    // The title's parent is the text panel.
    glint::Text* tutorialTitle = nullptr;
    glint::Text* tutorialContent = nullptr;
    std::vector<glint::RectTransform*> tutorialSlideHints;
    // Its parent holds the tap-region graphics; slide positions are in that rectangle.
    glint::RectTransform* tutorialHand = nullptr;
    glint::RectTransform* tutorialHandRing = nullptr;
    std::vector<std::shared_ptr<glint::Texture2D>> tutorialTextures;
    // The share controls' row, the finished layout's title and its way home (UIManager.shareGroup).
    std::vector<glint::GameObject*> shareObjects;

    // ---- state
    bool isAnimating = false;
    std::shared_ptr<glint::Tween> lastTweenState;
    bool hideTapRegionWhenQuit = false;
    glint::Routine* pendingRoutine = nullptr;
    int eraserHintShowCount = 0;
    int autoHintShowCount = 0;
    std::vector<glint::Ref<glint::GameObject>> tempObjectList;
    std::shared_ptr<glint::Tween> lastIndicatorTweenState;

    std::string ClassName() const override { return "DrawPuzzleScene"; }
    bool IsDrawPuzzlePage() const override { return true; }
    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

    // ---- controls
    void OnEraserToggleChange(bool b);
    void OnHintToggleChange(bool b);
    void OnHintClick();
    void OnBackClick();
    void OnZoomOutClick();
    void OnRestartClick();
    void OnShareClick(const std::string& platform);
    void StartTutorial(bool closable);
    void CloseTutorial();
    void SetIndicatorBgColor(const glint::Color& colour);
    void Dispose();

    // ---- IDrawPuzzlePage (the controller and the board)
    void UpdateUI(bool isShare) override;
    void UpdateHintState() override;
    void ShowTapRegion() override;
    void HideTapRegion() override;
    void MoveIndicator(glint::Vector2 screenPos, int num, int max) override;
    void HideIndicator(DrawPuzzleBoard::Connect arrowConnect) override;
    void DidUseTool() override;
    void CancelTutorialAnimate() override;
    void UpdateContent(int index, std::function<void()> doneAction) override;
    void AnimateSlide(Point p0, Point p1, int index) override;
    void AnimateSlide(const std::vector<Point>& pts, int index) override;
    void SetToolsInteractable(bool b) override;
    void SetArrowShown(bool shown) override;
    void SetZoomOutButtonShown(bool shown) override;
    bool IsEraserOn() const override;
    void SetEraserOn(bool on) override;
    bool IsHintOn() const override;
    void SetHintOn(bool on) override;
    std::shared_ptr<glint::Texture2D> TutorialTexture(int index) const override;
    void HideTutorialHand() override;
    void HideSlideHint(int index) override;
    bool IsTutorialCloseButtonShown() const override;
    void ShowHintText(const std::string& key) override;
    void StopAnimateTool() override;
    void AnimateTool(bool isEraser, const std::vector<glint::Vector2Int>* path) override;

    // ---- IDrawPuzzleEntry (the shell)
    void ShowTutorial() override;
    bool InitGame(const std::shared_ptr<Pic>& pic) override;
    void SetSoundOn(bool on) override;
    void DisableTouch() override;
    void EnableTouchDelay() override;
    void ShowToolsTutorial() override;

    // ---- IDrawPuzzleTools (the tools tutorial's spotlight)
    glint::GameObject* EraserToggle() const override;
    glint::GameObject* HintToggle() const override;
    void SetEraserOn() override { SetEraserOn(true); }
    void SetHintOn() override { SetHintOn(true); }
    void SetHintInteractable(bool b) override;
    glint::Vector2 ClampCenter(int x, int y) const override;
    void SetTouchEnable(bool on) override;

    // The signed on-canvas width of one board cell in parent's space; the step between the cell
    // centres of (0, 0) and (1, 1).
    float GetCellSize(glint::RectTransform* parent) const;
    void MoveCell(glint::Transform* t, Point pos) const;
    void SetArrowRotation(DrawPuzzleBoard::Connect c);

private:
    // A routine of the page; false when the page cannot run one now (hidden).
    glint::Routine* Run(glint::Routine&& r);
    void StorePending(glint::Routine* r);
    void StopPending();
    void ToolHintFires(bool isEraser, std::vector<Point> path);
    void ShowNumberCells(const std::vector<Point>& path);
    void SetTextShown(glint::Text* t, bool shown);
    std::shared_ptr<glint::Tween> TypeOut(glint::Text* label, const std::string& text, float seconds,
                                          std::function<void()> done);
    glint::Vector2 CellWorldPoint(Point cell) const;
    glint::GameObject* TextPanel() const;
    glint::GameObject* TutorialLayer() const;
    glint::GameObject* HandParent() const;
    glint::GameObject* HintBubble() const;
    glint::GameObject* CounterBadge() const;
    void SetTogglesShown(bool shown);
    void SetGameGroup(bool on);

    glint::Routine AnimeToolRunner(bool isEraser, int id);
    glint::Routine AnimateNumCells(std::vector<glint::Ref<glint::GameObject>> cells);
    glint::Routine AnimTap(int id);
    glint::Routine AnimSlide(glint::Vector2 start, glint::Vector2 end, int index);
    glint::Routine AnimSlidePoly(std::vector<glint::Vector2> positions, int index);
    glint::Routine DelayedToolHint(bool isEraser, std::vector<Point> path, int id);

    int pendingId_ = 0;
    bool shown_ = false;
};

// The page on the HUD's root in place of the shared game page, with its objects built.
GameScene* AttachDrawPuzzleScene(const GameHud& hud);

}  // namespace glintwork
