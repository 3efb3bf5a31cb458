#pragma once
// The reward dialog's layout in the house style, for a canvas of the 1080 x 1920 reference: a
// 50 % scrim, the balance badges at the top, a white card with the title, the gift that opens,
// the prize panels and the stacked claim buttons; every reference of ModalObtain is set here.

#include "engine/core/Object.h"

#include <memory>
#include <string>

namespace glint {
class Sprite;
class Font;
}  // namespace glint

namespace glintwork {

class ModalObtain;

namespace ObtainView {

// Builds the dialog under parent (a canvas), closed, and returns its component.
ModalObtain* Build(glint::GameObject* parent);

// A sprite of the icon atlas (assets/ui/icons.png), null when missing.
std::shared_ptr<glint::Sprite> Icon(const std::string& name);
// A rounded panel of assets/ui/nineslice, null when missing.
std::shared_ptr<glint::Sprite> Panel(const std::string& name);
// Quicksand Bold when installed, else the bundled bold face.
std::shared_ptr<glint::Font> HeadingFont();

}  // namespace ObtainView
}  // namespace glintwork
