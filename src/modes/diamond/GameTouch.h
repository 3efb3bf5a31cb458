#pragma once
// The diamond mode's two receivers of the gesture detector.
//
// TouchHandler2 plays: in the overview a tap peels the area under it; zoomed, taps and drags
// place (or with the tweezers remove) diamonds and a shrinking pinch zooms back. The controller
// creates it once and puts it back into the detector whenever a picture opens or is left.
//
// TouchHandler is the free view of a finished picture (and the share views): taps and drags
// still paint, one finger moves or tilts the board, two fingers scale it about the point under
// them. A fresh one is made each time the free view starts.
//
//   game->_touchHandler2 = std::make_shared<Game::TouchHandler2>(game);
//   game->gestureDetector->listener = game->_touchHandler2;
//   game->SetupFreeDragTouchHandler();          // the free view

#include "engine/core/Math.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GestureListener.h"
#include "modes/diamond/PlayRules.h"

namespace glintwork {

class Game::TouchHandler2 : public GestureAdapter, public PlayRules::PinchZoomBack {
public:
    explicit TouchHandler2(Game* game);

    Game* game;
    float positionFactor;
    glint::Vector2 screeSize;
    glint::Vector2 lastFocus{0.f};
    bool firstPan = true;

    // The board may be handled: the game is playing, or a finished picture is open.
    bool transformable() const;

    bool pan(float x, float y, float deltaX, float deltaY) override;
    bool panStop(float x, float y, int pointer, int button) override;
    bool pinch(glint::Vector2 initialPointer1, glint::Vector2 initialPointer2, glint::Vector2 pointer1,
               glint::Vector2 pointer2) override;
    bool tap(float x, float y, int count, int button) override;
    void reset() override;
};

class Game::TouchHandler : public GestureAdapter {
public:
    static constexpr float EPSILON = 0.001f;

    explicit TouchHandler(Game* game);

    Game* game;
    glint::Camera* cam;
    float minScale = Game::minScale;
    float maxScale = Game::maxScale;
    float positionFactor;
    glint::Vector2 screeSize;
    glint::Vector2 lastFocus{0.f};
    float lastDistance = 0.f;
    bool panning = false;
    bool firstPan = true;
    bool enable = true;
    PlayRules::TiltInput tilt;  // rx, ry

    bool transformable() const;

    bool pan(float x, float y, float deltaX, float deltaY) override;
    bool panStop(float x, float y, int pointer, int button) override;
    bool pinch(glint::Vector2 initialPointer1, glint::Vector2 initialPointer2, glint::Vector2 pointer1,
               glint::Vector2 pointer2) override;
    void pinchStop() override;
    bool tap(float x, float y, int count, int button) override;
    void reset() override;

private:
    bool RayHits(glint::Vector2 screen, glint::Vector3* point) const;
    void StandUpright();
    void CheckTilt();
};

}  // namespace glintwork
