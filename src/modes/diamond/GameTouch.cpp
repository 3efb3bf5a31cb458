/*
 * Turns taps, drags and pinches into painting, moving, scaling and tilting of the board, and
 * returns the board to rest. The gesture detector holds one listener at a time: the lasting play
 * handler or a newly made free-view handler. Both ask Game::Tap whether a touch changed a cell and
 * both keep state between the events of one gesture, which has to be cleared when the gesture ends
 * or the board is reset. Board tweens share the boardTween slot, so a running one is killed before
 * another starts.
 */
#include "modes/diamond/GameTouch.h"

#include "core/Utils.h"
#include "engine/core/Tween.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/input/Screen.h"
#include "modes/diamond/GestureDetector.h"
#include "modes/diamond/ui/UIManager.h"

#include <algorithm>
#include <cmath>

namespace glintwork {

using glint::Vector2;
using glint::Vector3;

namespace {

constexpr float BOARD_REST_SECONDS = 0.3f;
// Compared with |deltaX| + |deltaY| of a single event: 5 and 4 hide the hand, 4 and 4 do not.
constexpr float HAND_HIDE_DRAG = 8.f;

Vector2 ScreenSize() {
    return {float(glint::Screen::width()), float(glint::Screen::height())};
}
// World units per pixel, so a drag across the full width moves the board 16 units; at 1600 pixels
// the factor is 0.01. The lower bound of 1 avoids dividing by zero. Handlers read it once, when
// constructed.
float PositionFactor() {
    return 16.f / float(std::max(1, glint::Screen::width()));
}
bool PictureOpenAndDone(const Game& g) {
    return g.pic != nullptr && g.isDone();
}

}  // namespace

// ---------------------------------------------------------------- playing

Game::TouchHandler2::TouchHandler2(Game* g) : game(g), positionFactor(PositionFactor()), screeSize(ScreenSize()) {
    isIOS = Utils::IsIOS();
}

bool Game::TouchHandler2::transformable() const {
    return game->isPlaying || PictureOpenAndDone(*game);
}

// False means that no cell was changed by the tap, which includes a tap that went to TryPeel
// because cells cannot be tapped yet.
bool Game::TouchHandler2::tap(float x, float y, int, int) {
    if (!game->enableTouch || game->busy || !transformable())
        return false;
    if (!game->canTap) {
        game->TryPeel({x, y});
        return false;
    }
    if (!game->Tap({x, y}))
        return false;
    if (game->shouldShowPen()) {
        game->SetPenActive(true);
        game->HidePenLater();
    }
    return true;
}

// True means the drag was accepted, even if no cell changed. firstPan is cleared after the checks,
// so a drag that begins while the game is busy still gets its first-event treatment once they
// pass.
bool Game::TouchHandler2::pan(float x, float y, float, float) {
    if (!game->enableTouch || !game->singleFingerPanEnable || game->busy || !transformable() || !game->canTap)
        return false;
    const Vector2 p{x, y};
    if (firstPan) {
        // The second Tap finds the cell filled and only brings the pen over it, so the first
        // event of a drag never switches the pen holder on.
        if (game->Tap(p))
            game->Tap(p);
    } else if (game->Tap(p)) {
        game->ShowPenForPlacement();
    }
    firstPan = false;
    return true;
}

// Rearms firstPan without checking whether touch is enabled, so the next drag starts fresh even if
// this one was refused.
bool Game::TouchHandler2::panStop(float, float, int, int) {
    firstPan = true;
    if (game->PenHolderShowing())
        game->HidePenLater();
    return true;
}

// The pinch is judged by finger distance alone: pointers at (0, 0) and (300, 400) pass 500 to
// OnPinch. Since reset turns pinchEnable off, pinches are then ignored until it is turned on
// again.
bool Game::TouchHandler2::pinch(Vector2, Vector2, Vector2 pointer1, Vector2 pointer2) {
    if (!pinchEnable)
        return false;
    if (OnPinch(glm::length(pointer1 - pointer2)))
        game->OnPinchSmall();
    lastFocus = (pointer1 + pointer2) * 0.5f;
    return true;
}

void Game::TouchHandler2::reset() {
    pinchEnable = false;
    firstPan = true;
    lastDistance = 0.f;
    lastFocus = {0.f, 0.f};
}

// ---------------------------------------------------------------- free view

Game::TouchHandler::TouchHandler(Game* g)
    : game(g),
      cam(g->cam ? g->cam : glint::Camera::main()),
      positionFactor(PositionFactor()),
      screeSize(ScreenSize()) {}

bool Game::TouchHandler::transformable() const {
    return game->isPlaying || PictureOpenAndDone(*game);
}

// The output point is written on a hit only; passing null asks just whether the board was hit.
bool Game::TouchHandler::RayHits(Vector2 screen, Vector3* point) const {
    Vector3 hit;
    if (!game->RayHit(screen, hit))
        return false;
    if (point)
        *point = hit;
    return true;
}

// Clears the whole rotation, not just x, once the board leans by a positive x angle. Quaternion
// takes w first, so (1, 0, 0, 0) is no rotation.
void Game::TouchHandler::StandUpright() {
    glint::Transform* board = game->boardTransform();
    if (board && board->localEulerAngles().x > 0.f)
        board->localRotation = glint::Quaternion(1.f, 0.f, 0.f, 0.f);
}

bool Game::TouchHandler::tap(float x, float y, int, int) {
    if (!game->enableTouch || !enable || !transformable() || !game->Tap({x, y}))
        return false;
    game->SetPenActive(true);
    game->HidePenLater();
    return true;
}

// With single-finger panning off the drag tilts the board. Otherwise the first event picks the
// role: if it changes a cell the drag paints, and if not, a hit on the board makes the drag move
// it until panStop.
bool Game::TouchHandler::pan(float x, float y, float deltaX, float deltaY) {
    glint::Transform* board = game->boardTransform();
    if (!game->singleFingerPanEnable) {
        // A finished picture: one finger tilts it, whether or not touch is on.
        glint::GameObject* hand = UIManager::instance ? UIManager::instance->hand : nullptr;
        if (hand && hand->activeSelf() && std::fabs(deltaX) + std::fabs(deltaY) > HAND_HIDE_DRAG)
            hand->SetActive(false);
        if (glint::TouchHelper::IsPointerOverUI())
            return false;
        // The tilt sums up the deltas and the angles are set from that sum, so they do not depend
        // on the board's present rotation.
        tilt.Add(deltaX, deltaY);
        if (board)
            board->SetLocalEulerAngles({tilt.pitchDegrees(), 0.f, tilt.rollDegrees()});
        return true;
    }
    if (!game->enableTouch || !enable || !transformable())
        return false;
    const Vector2 p{x, y};
    if (!panning) {
        if (firstPan) {
            if (!game->Tap(p)) {
                // When the ray misses, panning stays false and the later events of this drag go on
                // trying to paint.
                panning = RayHits(p, nullptr);
                firstPan = false;
                return true;
            }
        }
        if (game->Tap(p)) {
            game->SetPenActive(true);
        }
        firstPan = false;
        return true;
    }
    if (board) {
        StandUpright();
        // Screen x maps to world x and screen y to world z, both negated. With a factor of 0.01, a
        // deltaY of 100 shifts z by -1.
        board->SetPosition(board->position() + Vector3(-positionFactor * deltaX, 0.f, -positionFactor * deltaY));
    }
    return true;
}

bool Game::TouchHandler::panStop(float, float, int, int) {
    panning = false;
    firstPan = true;
    if (game->PenHolderShowing())
        game->HidePenLater();
    CheckTilt();
    return true;
}

// The first event of a pinch finds lastDistance at 0 and just records focus and distance. While
// touch is off the distance is cleared, so the board does not jump when touch returns in the
// middle of a pinch.
bool Game::TouchHandler::pinch(Vector2, Vector2, Vector2 pointer1, Vector2 pointer2) {
    if (!game->enableTouch) {
        lastDistance = 0.f;
        return false;
    }
    const Vector2 focus = (pointer1 + pointer2) * 0.5f;
    const float d = glm::length(pointer1 - pointer2);
    glint::Transform* board = game->boardTransform();
    if (lastDistance > EPSILON && transformable() && board) {
        StandUpright();
        // The board follows the fingers' midpoint before it is scaled, so the ray below finds the
        // pivot on the board where it now lies.
        const Vector2 move = focus - lastFocus;
        board->SetPosition(board->position() + Vector3(-positionFactor * move.x, 0.f, -positionFactor * move.y));
        const Vector3 s = board->localScale;
        const Vector3 scale{PlayRules::PinchScale(s.x, d, lastDistance, minScale, maxScale),
                            PlayRules::PinchScale(s.y, d, lastDistance, minScale, maxScale),
                            PlayRules::PinchScale(s.z, d, lastDistance, minScale, maxScale)};
        Vector3 pivot;
        if (!RayHits(focus, &pivot))
            pivot = board->position();
        // The pivot is converted to the parent's space, the one localPosition is measured in; a
        // board without a parent uses the world point.
        glint::Transform* parent = board->parent();
        Utils::ScaleAround(*board, parent ? parent->InverseTransformPoint(pivot) : pivot, scale);
        if (game->diamondBoard)
            game->diamondBoard->SetShowNumber(PlayRules::ShowNumbers(scale.x, game->boardSize.x));
    }
    lastFocus = focus;
    lastDistance = d;
    return true;
}

// Clearing the distance makes the next pinch start by recording its own, instead of scaling
// against the last one.
void Game::TouchHandler::pinchStop() {
    lastFocus = {0.f, 0.f};
    lastDistance = 0.f;
    tilt = {};
    CheckTilt();
}

void Game::TouchHandler::reset() {
    lastDistance = 0.f;
    tilt = {};
    lastFocus = {0.f, 0.f};
    panning = false;
    firstPan = true;
}

void Game::TouchHandler::CheckTilt() {
    glint::Transform* board = game->boardTransform();
    if (!board || !PlayRules::ShouldTilt(game->singleFingerPanEnable, game->lod, game->boardSize.x,
                                         board->localEulerAngles().x, board->localScale.x))
        return;
    // Touch is off while the board leans over and comes back on completion, so fingers and tween
    // do not both turn the board.
    game->enableTouch = false;
    if (game->boardTween)
        game->boardTween->Kill();
    // The callback captures the game and not this handler, which the detector may have replaced
    // before the tween ends.
    Game* g = game;
    game->boardTween = glint::Tweens::LocalRotate(board, {PlayRules::TILT_DEGREES, 0.f, 0.f}, PlayRules::TILT_SECONDS);
    game->boardTween->SetEase(glint::Ease::Smooth).SetTarget(board->gameObject()).OnComplete([g] {
        g->enableTouch = true;
    });
}

// ---------------------------------------------------------------- board transform

void Game::SetupFreeDragTouchHandler() {
    // Each call makes a new handler with default state and drops the detector's hold on the
    // previous listener.
    if (gestureDetector)
        gestureDetector->listener = std::make_shared<TouchHandler>(this);
}

// The scale multiplies the rest scale: a boardInitScale of 1.2 and an argument of 2 give 2.4. The
// listener is reset as well, or its next event could be measured against the old pose.
void Game::ResetBoardTransform(float scale) {
    if (glint::Transform* board = boardTransform()) {
        board->localRotation = glint::Quaternion(1.f, 0.f, 0.f, 0.f);
        board->localScale = Vector3(boardInitScale * scale);
        board->localPosition = Vector3(0.f);
    }
    if (gestureDetector && gestureDetector->listener)
        if (auto* adapter = dynamic_cast<GestureAdapter*>(gestureDetector->listener.get()))
            adapter->reset();
}

// Ends play and brings the board to rest, at once or over BOARD_REST_SECONDS. busy is true just
// for the animated way, and is cleared early when there is no board to animate.
void Game::ResetGameBoardTransform(bool animate) {
    isPlaying = false;
    busy = animate;
    glint::Transform* board = boardTransform();
    if (!board) {
        busy = false;
        return;
    }
    if (boardTween)
        boardTween->Kill();
    if (!animate) {
        board->localScale = Vector3(boardInitScale);
        board->SetPosition(Vector3(0.f));
        board->localRotation = glint::Quaternion(1.f, 0.f, 0.f, 0.f);
        return;
    }
    enableTouch = false;
    // The starting pose is copied so that each step blends between fixed ends: from scale 3 to 1,
    // t = 0.5 gives 2.
    const Vector3 fromScale = board->localScale;
    const Vector3 fromPosition = board->position();
    const glint::Quaternion fromRotation = board->localRotation;
    const Vector3 toScale(boardInitScale);
    boardTween =
        glint::Tweens::Progress(BOARD_REST_SECONDS, [board, fromScale, fromPosition, fromRotation, toScale](float t) {
            board->localScale = glm::mix(fromScale, toScale, t);
            board->SetPosition(glm::mix(fromPosition, Vector3(0.f), t));
            board->localRotation = glm::slerp(fromRotation, glint::Quaternion(1.f, 0.f, 0.f, 0.f), t);
        });
    // Completion clears busy only; enableTouch stays false until other code sets it.
    boardTween->SetEase(glint::Ease::Smooth).SetTarget(board->gameObject()).OnComplete([this] { busy = false; });
}

}  // namespace glintwork

namespace glintwork {

// Creates the handler without storing or installing it; the two methods below work on
// _touchHandler2, which must be assigned first.
std::shared_ptr<Game::TouchHandler2> Game::NewTouchHandler2() {
    return std::make_shared<TouchHandler2>(this);
}
void Game::InstallTouchHandler2() {
    if (gestureDetector)
        gestureDetector->listener = _touchHandler2;
}
// Does nothing until a handler has been stored.
void Game::ResetTouchHandler2() {
    if (_touchHandler2)
        _touchHandler2->reset();
}

}  // namespace glintwork
