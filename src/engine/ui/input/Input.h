#pragma once
// Touches, mouse and keys, sampled once a frame.
//
// The host passes every SDL event to Input::HandleSdlEvent and the UI system calls Input::Update on
// the Input phase. The left mouse button is touch 0 (press, move, release); SDL touch events are
// real touches (ids from 1). Events that SDL synthesises from the other kind (a mouse event from a
// finger, a finger from the mouse) are dropped, so one press is handled once whatever the hints.
//
// Pinch on desktop: Ctrl + mouse wheel around the cursor. The first notch puts two emulated
// fingers 120 px apart around the cursor; each notch up spreads them by 10 %, each notch down
// closes them; they lift 0.25 s after the last notch.
//
// Positions are screen pixels with y up and the origin at the bottom-left, as the UI uses them.

#include "engine/core/Math.h"

#include <SDL.h>

#include <vector>

namespace glint {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.f};
    Vector2 deltaPosition{0.f};
    Vector2 rawPosition{0.f};  // where it began
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

namespace KeyCode {
constexpr int Escape = SDLK_ESCAPE;
// The back key of the game: Escape on desktop, the AC Back key where a keyboard has one.
constexpr int Back = SDLK_ESCAPE;
constexpr int Return = SDLK_RETURN;
constexpr int Space = SDLK_SPACE;
}  // namespace KeyCode

class Input {
public:
    static void HandleSdlEvent(const SDL_Event& e);
    // Once a frame: ends last frame's finished touches and applies the queued events. At most one
    // phase change per touch per frame: a release queued in the frame of its press waits a frame.
    static void Update(float unscaledDt);
    // Forget every touch, key and queued event.
    static void Reset();

    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static const Touch* FindTouch(int fingerId);

    // 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    // Wheel notches this frame (x right, y up), not counting those used for pinch emulation.
    static Vector2 mouseScrollDelta();

    // SDL key codes.
    static bool GetKey(int key);
    static bool GetKeyDown(int key);
    static bool GetKeyUp(int key);
    static bool anyKeyDown();
    static bool backKeyDown() { return GetKeyDown(KeyCode::Back) || GetKeyDown(SDLK_AC_BACK); }

    // Window coordinates to drawable pixels (high-density windows); 1 by default.
    static void SetWindowScale(float sx, float sy);
    static Vector2 windowScale();
    static void SetPinchEmulation(bool on);
};

}  // namespace glint
