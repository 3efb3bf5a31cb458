#pragma once
// The level game's controller and input: components on the level-game object beside the board.
// LevelGame loads a level's image, sets the board up, turns a held pointer into the fill of the
// chosen colour and hands each step's end to the page; LevelGameInput turns the primary pointer
// into the long-press flag and puts the finished board's view handler on the gesture detector.
//
//   bool ok = co_await LevelGame::instance->InitGame(level);   // the page's Show
//   LevelGame::instance->SetColor(colour);                     // a colour button
//   // the player holds the board: OnFrame starts the fill, the release pauses it

#include "modes/level/LevelPageRules.h"

#include "modes/diamond/GestureListener.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace glint {
class Camera;
class Texture2D;
}  // namespace glint

namespace glintwork {

class Level;
class LevelGameBoard;

// What the controller calls of the level-game page (LevelGameScene); tests put their own in.
class ILevelGamePage {
public:
    virtual ~ILevelGamePage() = default;
    virtual void SetupUI(std::shared_ptr<glint::Texture2D> image, const std::vector<glint::Color>& colors,
                         int progress) = 0;
    virtual void HideTutorialAnim() = 0;
    virtual void HideLongPressHint() = 0;
    virtual void ShowCheer(bool allComplete, bool autoNext) = 0;
};

class LevelGameInput : public glint::Component {
public:
    class ScaleRotateTouchHandler;

    levelrules::LongPress press;
    // Game.dragRotate's switch: on while a finished board may be tilted.
    bool dragRotateEnabled = false;
    // The touch platform's over-UI test for a pointer; tests put their own in.
    std::function<bool(int fingerId)> pointerOverUi;

    bool longPressed() const { return press.longPressed; }

    void OnFrame() override;
    void OnDisabled() override;

    // A primary pointer's press and release as the frame saw them (OnFrame feeds the engine's).
    void Feed(bool wentDown, bool wentUp, bool overUi);
    void EnableDrag(bool enable);
    // The manual tap variant is not played: the delegate is always none, which leaves the
    // gesture detector without a listener.
    void SetTapDelegate(std::nullptr_t);
    void CancelLongPressFireTask() { press.Cancel(); }
};

// The view handler of a finished board: a pan tilts it, a pinch zooms it about the ray's hit.
class LevelGameInput::ScaleRotateTouchHandler : public GestureAdapter {
public:
    static constexpr float EPSILON = levelrules::PINCH_EPSILON;

    explicit ScaleRotateTouchHandler(bool enable);

    levelrules::PinchTrack pinchTrack;
    levelrules::ViewTilt tilt;
    glint::Vector2 screeSize{0.f, 0.f};
    glint::Camera* cam = nullptr;
    float minScale = levelrules::MIN_SCALE;
    float maxScale = levelrules::MAX_SCALE;
    float positionFactor = 0.f;
    bool enable = true;
    // The over-UI test at the current pointer; tests put their own in.
    std::function<bool()> pointerOverUi;

    bool tap(float x, float y, int count, int button) override;
    bool pan(float x, float y, float deltaX, float deltaY) override;
    bool panStop(float x, float y, int pointer, int button) override;
    bool pinch(glint::Vector2 initialPointer1, glint::Vector2 initialPointer2, glint::Vector2 pointer1,
               glint::Vector2 pointer2) override;
    void pinchStop() override;
};

class LevelGame : public glint::Component {
public:
    static inline LevelGame* instance = nullptr;

    LevelGameInput* gameInput = nullptr;
    LevelGameBoard* gameBoard = nullptr;
    // The page; null: nothing is shown (tests).
    ILevelGamePage* page = nullptr;

    bool inited = false;
    bool isColorSet = false;
    bool isFilling = false;
    bool interactible = false;
    bool busy = false;
    bool isStepFillDiamond = false;
    const bool isOneStepFill = true;
    // The record had reached its last step unsaved: Init completed it (the page shows the share).
    bool completedOnOpen = false;

    void OnCreated() override;
    void OnFrame() override;
    void OnDestroyed() override;

    // False (logged) when the level's image cannot be loaded or the board not set up.
    glint::Task<bool> InitGame(std::shared_ptr<Level> level);
    void SetColor(const glint::Color& color);
    void Step();
    void Rollback();
    bool CanRollback() const;
    void Reset();
    void Dispose();
    void EnterShare();
    int progresss() const;
    glint::Color LastColor() const;
    bool IsNextFillDiamond() const;

private:
    void OnStepDone();
    // Bumped by each InitGame and Dispose: a load that finishes after either is dropped.
    int opening_ = 0;
};

}  // namespace glintwork
