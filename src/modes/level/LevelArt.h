#pragma once
// The level game's sprites, drawn at load: the list cell looks (open, started, locked) and the
// page's swatch ring and press ripple.
//
//   LevelArt art = LevelArt::Load();
//   cell->lockSprite = art.lockSprite;

#include <memory>

namespace glint {
class Sprite;
}

namespace glintwork {

struct LevelArt {
    std::shared_ptr<glint::Sprite> startSprite;  // an open level: a warm tile under its number
    std::shared_ptr<glint::Sprite> inProgress;   // a started level: a tile with a progress arc
    std::shared_ptr<glint::Sprite> lockSprite;   // a locked level: a grey tile under its number
    std::shared_ptr<glint::Sprite> swatchRing;   // the white rim over a colour button
    std::shared_ptr<glint::Sprite> pressRing;    // the ripple under the long-press hand

    // Drawn once per process and shared.
    static const LevelArt& Load();
};

}  // namespace glintwork
