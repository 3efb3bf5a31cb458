// The level game's controller, its long press and the finished board's view handler.
#include "modes/level/LevelGame.h"

#include "modes/level/LevelGameBoard.h"

#include "core/AssetLoadManager.h"
#include "core/Utils.h"
#include "data/Level.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameNeighbours.h"
#include "modes/diamond/GestureDetector.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Physics.h"
#include "engine/render/Texture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/input/Input.h"
#include "engine/ui/input/Screen.h"

#include <glm/geometric.hpp>

#include <exception>

namespace glintwork {

namespace {

double GameTime() {
    glint::Engine* e = glint::Engine::Current();
    return e ? e->time().timeAsDouble : 0.0;
}

// Null while no Game exists; the view handler then still consumes its gestures but moves nothing.
glint::Transform* BoardRoot() {
    return Game::instance ? Game::instance->boardTransform() : nullptr;
}

}  // namespace

// ---- the long press -------------------------------------------------------------------------------

void LevelGameInput::OnFrame() {
    // A frame without touches still passes the time to the press, so its timing does not depend on
    // pointer events.
    const auto& touches = glint::Input::touches();
    if (touches.empty()) {
        press.Update(GameTime());
        return;
    }
    // The primary pointer: the first touch (the mouse's left button is touch 0).
    const glint::Touch& t = touches.front();
    // One touch has one phase, so down and up are never both true here. The UI test is asked only
    // on the frame the finger lands; sliding over a button later does not change the answer given
    // to the press.
    const bool down = t.phase == glint::TouchPhase::Began;
    const bool up = t.phase == glint::TouchPhase::Ended || t.phase == glint::TouchPhase::Canceled;
    const bool overUi =
        down && (pointerOverUi ? pointerOverUi(t.fingerId) : glint::TouchHelper::IsPointerOverUI(t.fingerId));
    Feed(down, up, overUi);
}

// Passes exactly one of Down, Up or Update to the press for each call. When both flags are set the
// press wins and the release is not passed on.
void LevelGameInput::Feed(bool wentDown, bool wentUp, bool overUi) {
    const double now = GameTime();
    if (wentDown) {
        press.Down(overUi, now);
        return;
    }
    if (wentUp) {
        press.Up();
        return;
    }
    press.Update(now);
}

// OnStepDone disables the input, often while the finger is still on the board. Cancelling here
// keeps that hold from carrying over to the next colour.
void LevelGameInput::OnDisabled() {
    press.Cancel();
}

namespace {

GestureDetector* Detector() {
    return Game::instance ? Game::instance->gestureDetector : nullptr;
}

}  // namespace

// Each enabling builds a new handler, so pinch and tilt start afresh and the screen size and main
// camera are read again at that moment. Disabling removes whatever listener the detector holds.
// The flag is kept even when there is no detector.
void LevelGameInput::EnableDrag(bool enable) {
    dragRotateEnabled = enable;
    if (GestureDetector* detector = Detector())
        detector->listener = enable ? std::make_shared<ScaleRotateTouchHandler>(enable) : nullptr;
}

void LevelGameInput::SetTapDelegate(std::nullptr_t) {
    // No tap handler: the detector keeps no listener until a completion in play (EnterShare).
    if (GestureDetector* detector = Detector())
        detector->listener = nullptr;
}

// ---- the view handler -----------------------------------------------------------------------------

LevelGameInput::ScaleRotateTouchHandler::ScaleRotateTouchHandler(bool on)
    : screeSize(glint::Screen::width(), glint::Screen::height()),
      cam(glint::Camera::main()),
      enable(on),
      pointerOverUi([] { return glint::TouchHelper::IsPointerOverUI(); }) {
    // Turns pixels of finger travel into board units: on a screen 1000 pixels wide, a focus that
    // travels 1000 pixels moves the board by POSITION_FACTOR_WIDTH. A zero width gives a factor of
    // 0 instead of a division by zero, and the board then does not move with the focus.
    positionFactor = screeSize.x > 0.f ? levelrules::POSITION_FACTOR_WIDTH / screeSize.x : 0.f;
}

bool LevelGameInput::ScaleRotateTouchHandler::tap(float, float, int, int) {
    return false;
}

bool LevelGameInput::ScaleRotateTouchHandler::pan(float, float, float deltaX, float deltaY) {
    // Checked before the tilt is touched, so movement over a control is not added to the stored
    // tilt and cannot show up in a later pan.
    if (pointerOverUi && pointerOverUi())
        return false;
    // The tilt adds up in the handler and the rotation is written whole from it, with y held at 0.
    // A rotation set elsewhere is therefore replaced by the next pan.
    tilt.Pan(deltaX, deltaY);
    if (glint::Transform* root = BoardRoot())
        root->SetEulerAngles({tilt.EulerX(), 0.f, tilt.EulerZ()});
    return true;
}

bool LevelGameInput::ScaleRotateTouchHandler::panStop(float, float, int, int) {
    return true;
}

bool LevelGameInput::ScaleRotateTouchHandler::pinch(glint::Vector2, glint::Vector2, glint::Vector2 pointer1,
                                                    glint::Vector2 pointer2) {
    const glint::Vector2 focus = (pointer1 + pointer2) * 0.5f;
    const float distance = glm::distance(pointer1, pointer2);
    // The sample is taken before the board is looked up, so tracking goes on even without one.
    // When it yields no movement the gesture counts as handled and the board stays as it is.
    const auto move = pinchTrack.Sample(focus.x, focus.y, distance);
    glint::Transform* root = BoardRoot();
    if (!move || !root)
        return true;
    glint::Vector3 euler = root->eulerAngles();
    // Lays the board flat before zooming when its x angle lies between 0 and 180: an angle of 20
    // is reset, one of 340 is kept.
    if (euler.x > 0.f && euler.x < 180.f)
        root->SetEulerAngles({0.f, 0.f, 0.f});
    // Screen y maps to world z because the board lies in the x-z plane. Both signs are reversed:
    // with a factor of 0.01, a focus shift of 50 pixels in x changes the board's x by -0.5.
    root->SetPosition(root->position() +
                      glint::Vector3(-move->focusDx * positionFactor, 0.f, -move->focusDy * positionFactor));
    // The board's own position is the pivot when there is no camera or the ray under the focus
    // hits nothing.
    glint::Vector3 pivot = root->position();
    if (cam) {
        glint::RaycastHit hit;
        if (glint::Physics::Raycast(cam->ScreenPointToRay(focus), hit))
            pivot = hit.point;
    }
    const glint::Vector3 old = root->localScale;
    const glint::Vector3 scale{levelrules::PinchScale(old.x, move->ratio), levelrules::PinchScale(old.y, move->ratio),
                               levelrules::PinchScale(old.z, move->ratio)};
    Utils::ScaleAround(*root, pivot, scale);
    return true;
}

void LevelGameInput::ScaleRotateTouchHandler::pinchStop() {
    // The next pinch gets no earlier sample to compare with, and the next pan counts its tilt from
    // zero.
    pinchTrack.Stop();
    tilt = {};
}

// ---- the controller -------------------------------------------------------------------------------

void LevelGame::OnCreated() {
    instance = this;
    gameInput = gameObject()->GetComponent<LevelGameInput>();
    gameBoard = gameObject()->GetComponent<LevelGameBoard>();
}

void LevelGame::OnDestroyed() {
    // Another LevelGame may have taken the static pointer since; only the current holder clears
    // it.
    if (instance == this)
        instance = nullptr;
}

// Loads the image, then sets up the board, the page and the input in that order. The wait for the
// image is the only suspension, so everything that may have changed meanwhile is checked once,
// right after it.
glint::Task<bool> LevelGame::InitGame(std::shared_ptr<Level> level) {
    glint::Ref<LevelGame> self(this);
    const int opening = ++opening_;
    completedOnOpen = false;
    if (!level || !gameBoard || !gameInput) {
        glint::Log::Error("level game: no level record or no board to open it on");
        co_return false;
    }
    const std::string address = level->ImageAssetKey();
    std::shared_ptr<glint::Texture2D> image;
    std::string failure;
    try {
        image = co_await AssetLoadManager::LoadTextureAddressable(address);
    } catch (const std::exception& e) {
        // Kept as text and reported further down, so that a load which has been overtaken returns
        // without logging an error.
        failure = e.what();
    }
    // The object is tested first because opening_ is a member of it. If level A opens as number 1
    // and level B as number 2 before A's image arrives, A resumes with 1 against 2 and leaves the
    // board to B.
    if (!self || opening != opening_)
        co_return false;
    if (!image) {
        glint::Log::ErrorF("level game: the image {} could not be loaded: {}", address,
                           failure.empty() ? "no texture" : failure);
        co_return false;
    }
    // The shared container may still hold the diamonds of a picture another mode left open;
    // that mode clears it itself only when it opens its next picture.
    if (Game::instance && Game::instance->container)
        Utils::DestroyChildren(*Game::instance->container);
    const bool complete = level->Complete();
    // The order matters: EnableDrag records whether the level is complete and may install the view
    // handler, and the next call then clears the listener while the flag stays.
    gameInput->EnableDrag(complete);
    gameInput->SetTapDelegate(nullptr);
    if (!gameBoard->Init(image, level, false)) {
        glint::Log::ErrorF("level game: the board could not be set up for level {}", level->Index());
        co_return false;
    }
    completedOnOpen = gameBoard->completedOnOpen;
    if (IGameShell* shell = GameNeighbours::shell.Get())
        shell->HideLoading();
    // The complete flag was read before Init, which may itself mark the record complete, so a
    // level finished while opening is recognised only by completedOnOpen.
    const bool playable = !complete && !completedOnOpen;
    if (playable && page)
        page->SetupUI(image, gameBoard->distinctColors(), level->ReadProgress());
    gameInput->SetEnabled(playable);
    isColorSet = false;
    isFilling = false;
    inited = true;
    co_return true;
}

void LevelGame::OnFrame() {
    // Worked out anew each frame: a hold does nothing until a level is open, the input is enabled
    // and a colour has been chosen.
    interactible = inited && gameInput && gameInput->enabled() && isColorSet;
    if (!interactible || !gameBoard)
        return;
    if (gameInput->longPressed()) {
        if (page)
            page->HideTutorialAnim();
        // Starts the fill once per hold; the following frames of the same hold pass by.
        if (!isFilling) {
            isFilling = true;
            if (page)
                page->HideLongPressHint();
            // The callback runs from a later tween, when this component may be gone, so it holds a
            // checked reference instead of a plain pointer.
            glint::Ref<LevelGame> self(this);
            gameBoard->StartFillDiamond(
                [self] {
                    if (LevelGame* g = self.Get())
                        g->OnStepDone();
                },
                true);
        }
    } else if (isFilling) {
        // Releasing only lowers the board's flag. The diamond already growing finishes, and
        // FillNext then takes no further cell.
        isFilling = false;
        gameBoard->isStartFill = false;
    }
}

// Called by the board once the step's last diamond has grown and the step is saved. The colour
// must be chosen again before a hold can fill anything.
void LevelGame::OnStepDone() {
    isColorSet = false;
    isFilling = false;
    if (gameInput)
        gameInput->SetEnabled(false);
    if (page && gameBoard)
        page->ShowCheer(gameBoard->isAllComplete(), true);
}

void LevelGame::SetColor(const glint::Color& color) {
    if (!gameBoard)
        return;
    gameBoard->SetColor(color);
    if (gameInput)
        gameInput->SetEnabled(true);
    isStepFillDiamond = false;
    isColorSet = true;
}

void LevelGame::Step() {
    if (gameBoard)
        gameBoard->Step();
}

void LevelGame::Rollback() {
    if (busy || !gameBoard)
        return;
    // The board refuses while it is held or a diamond grows: nothing may join a removed record.
    if (!gameBoard->Rollback())
        return;
    if (gameInput)
        gameInput->SetEnabled(true);
    isColorSet = false;
    isFilling = false;
    // Read after the board has gone back, so it describes the step the player is now on.
    isStepFillDiamond = gameBoard->IsNextFillDiamond();
}

// Asks the same conditions as the board's refusal, without changing anything. Both isFilling flags
// are needed: after a release the controller's is already false while the board's stays true until
// the diamond has grown.
bool LevelGame::CanRollback() const {
    return !busy && !isFilling && gameBoard && gameBoard->CanRollback() && !gameBoard->isFilling &&
           !gameBoard->isStartFill;
}

void LevelGame::Reset() {
    if (!gameBoard)
        return;
    gameBoard->Reset();
    if (gameInput)
        gameInput->SetEnabled(true);
    isColorSet = false;
    isFilling = false;
}

void LevelGame::Dispose() {
    // An image still loading for InitGame finds another number when it resumes and does not reopen
    // the board.
    ++opening_;
    if (gameBoard)
        gameBoard->Dispose();
    if (gameInput)
        gameInput->EnableDrag(false);
    inited = false;
    isColorSet = false;
    isFilling = false;
}

// Installs the view handler that InitGame left off, so the board just finished can be tilted and
// zoomed.
void LevelGame::EnterShare() {
    if (gameInput)
        gameInput->EnableDrag(true);
}

int LevelGame::progresss() const {
    return gameBoard ? gameBoard->progress() : 1;
}

glint::Color LevelGame::LastColor() const {
    return gameBoard ? gameBoard->lastColor() : glint::Color{0, 0, 0, 0};
}

bool LevelGame::IsNextFillDiamond() const {
    return gameBoard && gameBoard->IsNextFillDiamond();
}

}  // namespace glintwork
