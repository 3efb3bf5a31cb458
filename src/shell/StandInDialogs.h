#pragma once
// Small dialogs for the pages that later parts of the game bring (sign-in, shop, missions,
// unlock): a title, one line and an OK button in the house look. Built on first use under the
// main canvas ("Canvas"); their window joins the page shell's dialogs, so the Back key waits
// while one is up.
//
//   StandInDialog::Show("signin_title", "signin_body", [] { /* the caller's close action */ });

#include "engine/core/Object.h"

#include <functional>
#include <string>

namespace glint {
class Window;
}

namespace glintwork {

// Turns a window off at once, without its closing motion (a dialog built closed).
void CloseWindowAtOnce(glint::Window* window);

class StandInDialog {
public:
    // onClose runs once when the window closes, however it closes. Without a canvas to show on,
    // it runs at once (logged).
    static void Show(const std::string& titleKey, const std::string& bodyKey, std::function<void()> onClose);
    // The dialog's window while it is built (null before the first Show).
    static glint::Window* Window();
};

}  // namespace glintwork
