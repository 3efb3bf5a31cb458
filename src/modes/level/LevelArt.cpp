/*
 * Draws the level game's sprites from distance functions, pixel by pixel, instead of loading image
 * files. Draw builds the set once for Load; its three tiles come from Tile, which shades a rounded
 * square, lets an optional callback recolour each pixel and then cuts the outline.
 */
#include "modes/level/LevelArt.h"

#include "core/ui/DrawnSprites.h"
#include "core/ui/HouseStyle.h"

#include "engine/render/Sprite.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace glintwork {

namespace {

constexpr int TILE = 192;
constexpr float TILE_RADIUS = 40.f;

glint::Color32 ToColor32(glint::Color c, float cover) {
    // Clamps first, since a value outside 0 to 1 would not fit the byte, then rounds by adding a
    // half: 0.5 gives 128.
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a * cover)};
}

// A rounded tile shaded from top to bottom.
glint::Color TileColor(glint::Vector2 p, glint::Color top, glint::Color bottom) {
    const float t = std::clamp(p.y / TILE, 0.f, 1.f);
    return glint::Color::Lerp(bottom, top, t);
}

std::shared_ptr<glint::Sprite> Tile(glint::Color top, glint::Color bottom,
                                    const std::function<glint::Color(glint::Vector2, glint::Color)>& over = nullptr) {
    const glint::Vector2 centre{TILE / 2.f, TILE / 2.f};
    return drawn::Draw(TILE, TILE, {0.5f, 0.5f}, [=](glint::Vector2 p) {
        // The half size is 95 of 96 pixels, which leaves a one-pixel margin for the soft edge.
        const float d = drawn::RoundBox(p, centre, centre - glint::Vector2(1.f), TILE_RADIUS);
        glint::Color c = TileColor(p, top, bottom);
        // Recolouring comes before the outline's cover is applied to alpha, so an overlay cannot
        // spill past the rounded corners.
        if (over)
            c = over(p, c);
        return ToColor32(c, drawn::Cover(d));
    });
}

LevelArt Draw() {
    LevelArt art;
    art.startSprite = Tile(style::Hex(0xFFE9C2), style::Hex(0xFFD58A));
    art.lockSprite = Tile(style::Hex(0xE4E2EC), style::Hex(0xC9C6D6));
    // Three quarters of a ring in the brand colour: a level on its way.
    const glint::Color brand = style::BRAND;
    art.inProgress = Tile(style::Hex(0xF1ECFF), style::Hex(0xE0D6FF), [brand](glint::Vector2 p, glint::Color c) {
        const glint::Vector2 v = p - glint::Vector2(TILE / 2.f);
        const float r = glm::length(v);
        // Signed distance to a band 20 pixels wide around radius 54: r = 60 gives -4, inside, and
        // r = 70 gives 6, outside.
        const float ring = std::abs(r - 54.f) - 10.f;
        const float angle = std::atan2(v.x, v.y);  // 0 at the top, clockwise
        const float cover = drawn::Cover(ring);
        // The last quarter (top-left) is the track still to go.
        const bool done = angle > -1.5708f;
        return glint::Color::Lerp(c, brand, done ? cover : cover * 0.35f);
    });
    art.swatchRing = style::DiscSprite(0.84f);
    art.pressRing = style::DiscSprite(0.78f);
    return art;
}

}  // namespace

const LevelArt& LevelArt::Load() {
    static const LevelArt art = Draw();
    return art;
}

}  // namespace glintwork
