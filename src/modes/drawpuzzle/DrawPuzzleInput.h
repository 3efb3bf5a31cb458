#pragma once
// The draw puzzle's touch adapter: installs a gesture handler on the game page's detector and
// hands taps, pans and pinches on to a listener (the controller).
//
//   input->SetTouchListener(controller);     // a puzzle opened
//   input->SetTouchListener(nullptr);        // left: the detector keeps no listener
#include "modes/drawpuzzle/DrawPuzzle.h"

#include "modes/diamond/GestureListener.h"

#include "engine/core/Math.h"

#include <memory>

namespace glintwork {

class GestureDetector;

class DrawPuzzleInput {
public:
    class TouchHandler;

    bool moving = false;
    IDrawPuzzleTouchListener* touchListener = nullptr;
    bool enabled = false;
    glint::Vector3 lastPos{0.f, 0.f, 0.f};

    // Game.gestureDetector; null without a game world.
    static GestureDetector* _gestureDetector();
    void SetTouchListener(IDrawPuzzleTouchListener* listener);
    // The development (--dev) mouse branch; nothing otherwise.
    void Update();
};

}  // namespace glintwork
