#pragma once
// A dialog singleton that keeps one action: Show stores it and opens the window, Confirm closes
// the window and runs it once; closing the window any other way runs nothing.
//
//   class ModalQuitWarn : public ActionDialog<ModalQuitWarn> { ... };
//   ModalQuitWarn::instance->Show([] { /* restart */ });

#include "engine/core/Object.h"
#include "engine/ui/Widgets.h"

#include <functional>
#include <utility>

namespace glintwork {

template <class T>
class ActionDialog : public glint::Component {
public:
    static inline T* instance = nullptr;

    glint::Window* window = nullptr;
    std::function<void()> action;

    void OnCreated() override { instance = static_cast<T*>(this); }
    void OnDestroyed() override {
        if (instance == static_cast<T*>(this))
            instance = nullptr;
    }
    void Show(std::function<void()> newAction) {
        action = std::move(newAction);
        if (window)
            window->TurnOn();
    }
    void Confirm() {
        if (window)
            window->TurnOff();
        // Taken first: the action may show the dialog again.
        std::function<void()> run = std::move(action);
        action = nullptr;
        if (run)
            run();
    }
};

}  // namespace glintwork
