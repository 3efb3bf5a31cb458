/*
 * Switches off the window's transition for a single TurnOff, then restores the previous setting;
 * null is ignored.
 */
#include "shell/CloseWindow.h"

#include "engine/ui/Widgets.h"

namespace glintwork {

void CloseWindowAtOnce(glint::Window* window) {
    if (!window)
        return;
    const bool transition = window->transition;
    window->transition = false;
    window->TurnOff();
    window->transition = transition;
}

}  // namespace glintwork
