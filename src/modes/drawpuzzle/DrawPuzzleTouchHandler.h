#pragma once
// The gesture handler DrawPuzzleInput puts on the game page's detector: taps, pans and pinches
// over the board go to the input's listener; those that begin over the UI stay with the UI.
//
//   detector->listener = std::make_shared<DrawPuzzleInput::TouchHandler>(input);
#include "modes/drawpuzzle/DrawPuzzleInput.h"

#include "modes/diamond/GestureListener.h"

#include "engine/core/Math.h"

#include <functional>

namespace glintwork {

class DrawPuzzleInput::TouchHandler : public GestureAdapter {
public:
    static constexpr float EPSILON = 0.001f;

    explicit TouchHandler(DrawPuzzleInput* input);

    DrawPuzzleInput* _gameInput = nullptr;
    glint::Vector2 lastFocus{0.f, 0.f};
    float lastDistance = 0.f;
    bool panning = false;
    // The touch library's over-UI test at the current pointer; tests put their own in.
    std::function<bool()> pointerOverUi;

    bool tap(float x, float y, int count, int button) override;
    bool pan(float x, float y, float deltaX, float deltaY) override;
    bool panStop(float x, float y, int pointer, int button) override;
    bool pinch(glint::Vector2 initialPointer1, glint::Vector2 initialPointer2, glint::Vector2 pointer1,
               glint::Vector2 pointer2) override;
    void pinchStop() override;

private:
    IDrawPuzzleTouchListener* Listener() const;
    bool OverUi() const;
};

}  // namespace glintwork
