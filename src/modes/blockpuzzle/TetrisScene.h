#pragma once
// The block puzzle's screen: the picture being revealed (thumbnail through the reveal texture),
// the progress bar, the 8x8 board of block objects, the tray, the combo effects and the end
// pages. It owns the reveal (order, count, saved form) and saves the whole run into the picture
// record. One lives in the game page's block-puzzle group (GameScene::tetrisGroup):
//
//   TetrisScene* screen = BuildTetrisScene(gameScene->tetrisGroup->gameObject());
//
// The engine, the tray and the clear reach it through ITetrisScene::current (tests put a fake
// screen there).

#include "modes/blockpuzzle/TetrisSceneRules.h"

#include "core/Utils.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/ServiceSlot.h"
#include "engine/core/Task.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glint {
class CanvasGroup;
class Image;
class RectTransform;
class SkeletonAnimation;
class Sprite;
class Text;
class Texture2D;
class Tween;
}  // namespace glint

namespace glintwork {

class Group;
class Pic;
class TetrisBlock;
class TetrisObjective;

// The board's cells, (x, y) with x the row from the top and y the column from the left.
using TetrisStates = Array2D<bool>;

// What the engine, the tray and the clear ask of the screen.
class ITetrisScene {
public:
    virtual ~ITetrisScene() = default;

    // The screen in the main scene (or a test's fake); null when there is none.
    static inline glint::ServiceSlot<ITetrisScene> current;

    // ---- the screen's objects (null where a fake has none)
    // The tray: a horizontal layout of up to three pieces.
    glint::RectTransform* partsContainer = nullptr;
    // The board rectangle, 8 x blockSize square, its top left corner is cell (0, 0)'s corner.
    glint::RectTransform* board = nullptr;
    // Parents of the board's blocks, and of previews, fail crosses and strips.
    glint::RectTransform* cellContainer = nullptr;
    glint::RectTransform* tempCellContainer = nullptr;
    // The picture thumbnail, target of the clear's flights; its parent's parent is the thumbnail group.
    glint::Image* thumb = nullptr;
    glint::RectTransform* tutorialHand = nullptr;
    // The combo word's label and the effects behind it and the digits (clips "action", "idle").
    glint::RectTransform* comboLabel = nullptr;
    glint::SkeletonAnimation* comboBgEffect = nullptr;
    glint::SkeletonAnimation* comboNumberBgEffect = nullptr;
    // The sparkle where a flight lands: a template, copied and played ("action") per landing.
    glint::GameObject* fillEffect = nullptr;
    // Laid over the screen when the picture is about to complete.
    glint::GameObject* successScrim = nullptr;
    // The combo digits (comboImage's parent is the digits group, whose parent is the combo group
    // with comboLabel and the effects) and the cheer word's image.
    glint::Image* comboImage = nullptr;
    glint::Image* comboImage2 = nullptr;
    glint::Image* cheerImage = nullptr;
    // "com0".."com9" by digit; the cheers by lines cleared - 2, the last for an all clear.
    std::vector<std::shared_ptr<glint::Sprite>> comboDigits;
    std::vector<std::shared_ptr<glint::Sprite>> cheerSprites;
    // Strip templates (hidden objects with an image the clear tints), copied into tempCellContainer.
    glint::GameObject* stripHorizontal = nullptr;
    glint::GameObject* stripVertical = nullptr;
    // The thumbnail group (thumb's parent's parent is not it here: thumb sits on the glow).
    glint::GameObject* thumbGroup = nullptr;
    // Side of one board cell in the board rectangle's units.
    float blockSize = 120.f;

    // busy: a placement, clear or page change runs (Back is ignored). block: also switch the
    // screen's blocker (and, with global, the app-wide one); busy false always frees both.
    virtual void SetBusy(bool busy, bool block, bool global) = 0;
    virtual bool IsBusy() const = 0;
    // Enters the picture (started, not awaited): loads the image, builds the reveal, then runs
    // action for a run that is neither complete nor failed.
    virtual void UpdateUI(const std::shared_ptr<Pic>& pic, bool skipEnterAnimate, std::function<void()> action) = 0;
    // Reveals delta more cells; true when the picture is complete.
    virtual bool UpdateProgress(int delta) = 0;
    // Revealed cells + delta reach the picture's total.
    virtual bool CheckSuccess(int delta) const = 0;
    virtual int GetDisplayProgressPercentage() const = 0;
    // Writes the run into the picture record when the engine reports a change; track: end event.
    virtual void SaveSate(bool track) = 0;
    // A board block at cell (x, y) in cellContainer named prefix + "x-y" (its object is the
    // block's gameObject()).
    virtual TetrisBlock* AddBlock(int x, int y, int colorIndex, bool shiny, const std::string& prefix) = 0;
    // A block with any sprite at cell (x, y) under container.
    virtual TetrisBlock* AddBlock(int x, int y, const std::shared_ptr<glint::Sprite>& sprite,
                                  glint::RectTransform* container, float alpha) = 0;
    // The drop preview: half alpha in tempCellContainer, not named.
    virtual TetrisBlock* AddTempBlock(int x, int y, int colorIndex) = 0;
    // A new strip of a cleared line in tempCellContainer (the caller places it): horizontal for
    // a row, else a column, 8 cells long, tinted colour.
    virtual glint::RectTransform* AddStrip(bool horizontal, glint::Color colour) = 0;
    virtual std::shared_ptr<glint::Sprite> GetBlockSprite(int colorIndex) = 0;
    virtual void ShowComboBgEffect() = 0;
    // The success page; animate: the picture just completed (endAction after the entrance).
    virtual void ShowSuccess(bool animate, std::function<void()> endAction) = 0;
    // The fail page; with states and onEndShow the crosses blink over the board's empty cells
    // first and onEndShow runs at the end of the entrance; without, the static page.
    virtual void ShowFail(const TetrisStates* states, std::function<void()> onEndShow) = 0;
    // The tutorial hand for step 0 (towards the thumbnail) or 1 (between blocks "3-1", "3-3").
    virtual void ShowTutorial(int step) = 0;
    virtual void OnBackClick() = 0;
    virtual void Dispose(bool quit) = 0;
};

class TetrisScene : public glint::Component, public ITetrisScene {
public:
    // ---- set when the screen is built
    glint::Image* progress = nullptr;  // filled; its parent is the progress group
    glint::Text* progressLabel = nullptr;
    glint::Image* largeThumb = nullptr;
    glint::Image* bgImage = nullptr;
    glint::Color bgColor{0.93f, 0.95f, 1.f, 1.f};
    glint::GameObject* endCard = nullptr;
    glint::Text* progressText = nullptr;
    glint::GameObject* reviveButton = nullptr;
    glint::GameObject* watchAdButton = nullptr;
    glint::CanvasGroup* failPage = nullptr;  // its first child is the banner
    std::vector<glint::RectTransform*> failPageButtons;
    glint::RectTransform* continueButton = nullptr;
    glint::Image* shinyBg = nullptr;
    Group* successGroup = nullptr;
    Group* failGroup = nullptr;  // its first object is the revive button the fail page offers
    Group* shareGroup = nullptr;
    glint::Image* backButton = nullptr;  // its parent is the back holder
    std::vector<std::shared_ptr<glint::Sprite>> backSprites;
    glint::Image* settingButton = nullptr;  // its parent is the settings holder
    glint::GameObject* blockTouch = nullptr;
    TetrisObjective* objective = nullptr;
    // The success page's celebration (clip "animation").
    glint::SkeletonAnimation* celebration = nullptr;
    // The game page's block-puzzle group this screen belongs to.
    Group* ownGroup = nullptr;

    // ---- state
    std::string colorNames = "red,orange,yellow,green,cyan,blue,purple";
    std::vector<std::shared_ptr<glint::Sprite>> blockSprites;
    std::shared_ptr<glint::Sprite> xSprite;
    std::shared_ptr<Pic> pic;
    std::shared_ptr<glint::Texture2D> stateTexture;
    TetrisReveal reveal;  // sequences, counts and progress
    float startProgress = 0.f;
    int failCount = 0;
    bool isFailed = false;
    bool isBusy = false;
    std::shared_ptr<glint::Tween> lastState;

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;
    // Quitting with a run open keeps it, as Back would.
    void OnAppQuit() override;

    // ---- ITetrisScene
    void SetBusy(bool busy, bool block, bool global) override;
    bool IsBusy() const override { return isBusy; }
    void UpdateUI(const std::shared_ptr<Pic>& pic, bool skipEnterAnimate, std::function<void()> action) override;
    bool UpdateProgress(int delta) override;
    bool CheckSuccess(int delta) const override;
    int GetDisplayProgressPercentage() const override;
    void SaveSate(bool track) override;
    TetrisBlock* AddBlock(int x, int y, int colorIndex, bool shiny, const std::string& prefix) override;
    TetrisBlock* AddBlock(int x, int y, const std::shared_ptr<glint::Sprite>& sprite, glint::RectTransform* container,
                          float alpha) override;
    TetrisBlock* AddTempBlock(int x, int y, int colorIndex) override;
    glint::RectTransform* AddStrip(bool horizontal, glint::Color colour) override;
    std::shared_ptr<glint::Sprite> GetBlockSprite(int colorIndex) override;
    void ShowComboBgEffect() override;
    void ShowSuccess(bool animate, std::function<void()> endAction) override;
    void ShowFail(const TetrisStates* states, std::function<void()> onEndShow) override;
    void ShowTutorial(int step) override;
    void OnBackClick() override;
    void Dispose(bool quit) override;

    // ---- controls
    void OnContinueClick();
    void OnSettingClick();
    void OnRestartClick();
    void OnReviveClick();
    void OnWatchAdClick();
    void OnShareClick(const std::string& platform);

    // The cell's anchored position in a container the board's size.
    glint::Vector2 CellPosition(int x, int y) const;
    // Back to the play layout after a revive or restart.
    void ReActive();
    void ActiveThumb();
    void ActiveThumb(bool shown);
    // End event of the attempt, and the start event 0.08 s later unless skipStart.
    void TrackReStart(bool skipStart);

private:
    glint::Task<void> UpdateUIAsync(std::shared_ptr<Pic> pic, bool skipEnterAnimate, std::function<void()> action);
    // The picture could not be shown: nothing stays blocked and the player is back home.
    void LeaveAfterFailure(const std::string& why);
    void ApplyStateTexture();
    void SetThumbState(glint::Image* image);
    void InitBlock();
    void Reset();
    void AnimateFailBlock(const TetrisStates& states, std::function<void()> done);
    void AnimateHand(glint::Vector2 start, glint::Vector2 end);
    glint::Routine TakeShareSnapshot(std::string platform);
    void SetProgressBar();
    void EmptyTray();
    glint::GameObject* ProgressGroupObject() const;
    // The board's scale for the page's width.
    void FitBoard();
    // thumb's holder (thumb sits on the glow shinyBg inside it).
    glint::GameObject* ThumbHolderObject() const;
    void SetFailLayout();
    void AnimateFailPage(std::function<void()> done);
    void FlyShinyToLargeThumb(std::function<void()> done);
    void SetLargeThumb();
    // The fail crosses over the board.
    void ClearCrosses();

    int uiSerial_ = 0;
    std::vector<glint::Ref<glint::GameObject>> hiddenNeighbours_;
};

// A screen square in pixels (y up).
struct TetrisShareSquare {
    int x = 0;
    int y = 0;
    int size = 0;
};
// The share snapshot's square around the picture's screen rectangle: 1.2 times its width,
// inside the screen. Size 0 when there is nothing to read.
TetrisShareSquare ShareSquareOf(glint::Rect picture, int screenWidth, int screenHeight);
// "current_progress" with the percentage (at its "{0}", else after it).
std::string TetrisProgressText(const std::string& phrase, int percent);

// Builds the screen's object tree under the block-puzzle group and registers it.
TetrisScene* BuildTetrisScene(glint::GameObject* tetrisGroup);

}  // namespace glintwork
