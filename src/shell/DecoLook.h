#pragma once
// Pieces of the gallery and decoration layouts that several of them share.

#include "engine/core/Math.h"

#include <memory>
#include <vector>

namespace glint {
class Button;
class Sprite;
class Texture2D;
}  // namespace glint

namespace glintwork {

// The decoration sheet's art, from assets/ui/deco.json: frame icons, wallpaper thumbnails and
// the full wallpapers (null for the "none" entry). Missing files are logged and left empty.
struct DecoArt {
    std::vector<std::shared_ptr<glint::Sprite>> frames;
    std::vector<std::shared_ptr<glint::Sprite>> wallpapers;
    std::vector<std::shared_ptr<glint::Texture2D>> fullWallpapers;
};
DecoArt LoadDecoArt();

// A pill button greys out (the house's disabled colours) while it is not interactable.
void AddDisabledLook(glint::Button* button, glint::Color fill);

}  // namespace glintwork
