#pragma once
// The receiver of the gesture detector, and its do-nothing base that every mode's touch handler
// derives from so that it overrides only the gestures it uses. A bool result means "handled".
//
// Positions are screen pixels with y up, as the engine reports touches; pointer is the finger
// (0 or 1); button is always 0.

#include "engine/core/Math.h"

namespace glintwork {

class GestureListener {
public:
    virtual ~GestureListener() = default;

    virtual bool touchDown(float x, float y, int pointer, int button) = 0;
    virtual bool tap(float x, float y, int count, int button) = 0;
    // Part of the interface for receivers shared with other detectors; this detector never raises it.
    virtual bool longPress(float x, float y) = 0;
    virtual bool fling(float velocityX, float velocityY, int button) = 0;
    virtual bool pan(float x, float y, float deltaX, float deltaY) = 0;
    virtual bool panStop(float x, float y, int pointer, int button) = 0;
    virtual bool zoom(float initialDistance, float distance) = 0;
    virtual bool pinch(glint::Vector2 initialPointer1, glint::Vector2 initialPointer2, glint::Vector2 pointer1,
                       glint::Vector2 pointer2) = 0;
    virtual void pinchStop() = 0;
};

class GestureAdapter : public GestureListener {
public:
    bool fling(float, float, int) override { return false; }
    bool longPress(float, float) override { return false; }
    bool pan(float, float, float, float) override { return false; }
    bool panStop(float, float, int, int) override { return false; }
    bool pinch(glint::Vector2, glint::Vector2, glint::Vector2, glint::Vector2) override { return false; }
    void pinchStop() override {}
    bool tap(float, float, int, int) override { return false; }
    bool touchDown(float, float, int, int) override { return false; }
    bool zoom(float, float) override { return false; }
    // Not a gesture: the owner of the receiver calls it when the board's transform goes back to
    // rest or the game is left, so that the receiver drops any pan or pinch state it keeps.
    virtual void reset() {}
};

}  // namespace glintwork
