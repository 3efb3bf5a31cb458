#pragma once
// A short line over every page in the house look: a dark pill near the bottom that fades in,
// stays for its time and fades out. One at a time; a new one replaces the one on show.
//
//   ShellToast::Show("Press back again to leave", 0.6f);

#include "engine/core/Object.h"

#include <string>

namespace glintwork {

class ShellToast {
public:
    // seconds: how long the line stays fully shown (the fades come on top, 0.12 s each).
    static void Show(const std::string& text, float seconds);
    static void Hide();
    // The toast on show (its root object), or null.
    static glint::GameObject* Current();
    // Its text, "" when none is on show.
    static std::string CurrentText();
};

}  // namespace glintwork
