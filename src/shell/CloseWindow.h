#pragma once
// What the dialogs share about closing.

#include "engine/core/Object.h"

namespace glint {
class Window;
}

namespace glintwork {

// Turns a window off at once, without its closing motion (a dialog built closed).
void CloseWindowAtOnce(glint::Window* window);

}  // namespace glintwork
