#pragma once
// The cross-stitch mode's touch input: the one listener of the game page's shared gesture
// detector (Game.gestureDetector) while a picture is open. Taps, drags and pinches over the
// board go to the touch listener (the controller); those that begin over the UI stay with it.
//
//   input->SetTouchListener(controller);   // a picture opened (not complete)
//   input->SetTouchListener(nullptr);      // done or left: the detector keeps no listener
//
// Under --dev the per-frame step adds the desktop's editor input: the right button taps, keys A
// and B pinch out and in, key C sends a progress report.
#include "modes/diamond/GestureListener.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <functional>
#include <memory>

namespace glintwork {

class GestureDetector;

class StitchGameInput : public glint::Component {
public:
    class OnTouchListener {
    public:
        virtual ~OnTouchListener() = default;
        virtual bool OnTap(glint::Vector2 pos) = 0;
        virtual bool OnPan(glint::Vector2 pivot, glint::Vector2 offset) = 0;
        virtual bool OnPanEnd() = 0;
        virtual bool OnPinch(glint::Vector2 pivot, glint::Vector2 offset, float scale) = 0;
        virtual void OnPinchEnd() = 0;
    };

    class TouchHandler : public GestureAdapter {
    public:
        static constexpr float EPSILON = 0.001f;

        explicit TouchHandler(StitchGameInput* input);

        StitchGameInput* gameInput = nullptr;
        glint::Vector2 lastFocus{0.f, 0.f};
        float lastDistance = 0.f;
        bool panning = false;
        // The platform's pointer-over-UI test; tests put their own in.
        std::function<bool()> pointerOverUi;

        bool tap(float x, float y, int count, int button) override;
        bool pan(float x, float y, float deltaX, float deltaY) override;
        bool panStop(float x, float y, int pointer, int button) override;
        bool pinch(glint::Vector2 initialPointer1, glint::Vector2 initialPointer2, glint::Vector2 pointer1,
                   glint::Vector2 pointer2) override;
        void pinchStop() override;

    private:
        OnTouchListener* Listener() const;
        bool OverUi() const;
    };

    OnTouchListener* touchListener = nullptr;
    bool moving = false;
    glint::Vector3 lastPos{0.f, 0.f, 0.f};
    // The detector the handler goes on; Game.gestureDetector unless set (tests set their own).
    GestureDetector* detector = nullptr;

    // Replaces the detector's listener by a handler for this input, or none for no listener.
    void SetTouchListener(OnTouchListener* listener);
    GestureDetector* Detector() const;

    // The editor input (only under --dev).
    void OnFrame() override;
};

}  // namespace glintwork
