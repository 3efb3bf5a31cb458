/*
 * Draws the block puzzle's sprites in code and hands them out by name. Get looks in a cache and,
 * on a miss, asks Make to match the name to a drawing function. Each of those passes drawn::Draw a
 * function that gives the colour at a point, mostly by turning a distance to a shape into edge
 * coverage. Points are in pixels with y growing upwards.
 */
#include "modes/blockpuzzle/TetrisArt.h"

#include "core/ui/DrawnSprites.h"
#include "core/ui/HouseStyle.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace glintwork::TetrisArt {

using glint::Color;
using glint::Color32;
using glint::Vector2;

namespace {

// Side of a cell sprite in pixels. The cell shapes below use 60 as their centre and fixed sizes,
// so changing this alone would push them off centre.
constexpr int BLOCK = 120;

// Sticker faces: bright, a little softer than the engine's pure hues so the board stays calm.
constexpr std::array<uint32_t, 7> FACES = {0xFF4B55, 0xFF8A2B, 0xFFD23F, 0x4FD66B, 0x3FD6C8, 0x4F8DFF, 0xC45BFF};
// Paired with FACES by index, so both lists must keep the same order and length.
constexpr std::array<const char*, 7> NAMES = {"red", "orange", "yellow", "green", "cyan", "blue", "purple"};

Color Shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
Color Lighten(Color c, float k) {
    return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}

Color32 ToC32(Color c, float a) {
    // Clamping comes first because converting an out-of-range float to a byte is undefined. Adding
    // 0.5 rounds instead of cutting off: 0.5 gives 127.5 + 0.5 = 128.
    auto b = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return {b(c.r), b(c.g), b(c.b), b(c.a * a)};
}

// A rounded, slightly raised square: darker rim at the bottom, a glossy band at the top.
std::shared_ptr<glint::Sprite> Sticker(Color face) {
    return drawn::Draw(BLOCK, BLOCK, {0.5f, 0.5f}, [face](Vector2 p) {
        // The outer box spans 4 to 116. The face spans 18 to 114 in height, so the dark rim shows
        // 14 pixels at the bottom but only 2 at the top, which gives the raised look.
        const float outer = drawn::RoundBox(p, {60, 60}, {56, 56}, 20);
        const float top = drawn::RoundBox(p, {60, 66}, {50, 48}, 16);
        const float gloss = drawn::RoundBox(p, {60, 92}, {36, 10}, 10);
        Color c = Shade(face, 0.78f);
        c = glint::Color::Lerp(c, face, drawn::Cover(top));
        c = glint::Color::Lerp(c, Lighten(face, 0.55f), drawn::Cover(gloss) * 0.8f);
        return ToC32(c, drawn::Cover(outer));
    });
}

std::shared_ptr<glint::Sprite> Cross() {
    return drawn::Draw(BLOCK, BLOCK, {0.5f, 0.5f}, [](Vector2 p) {
        const float disc = glm::distance(p, Vector2(60, 60)) - 50;
        // The smaller of two distances is the distance to both bars joined, so the strokes merge
        // without a seam.
        const float x = std::min(drawn::Capsule(p, {38, 38}, {82, 82}, 9), drawn::Capsule(p, {38, 82}, {82, 38}, 9));
        return drawn::Mix(style::ALERT, Color::White(), drawn::Cover(disc), drawn::Cover(x));
    });
}

// A glowing bar along a cleared line: white core, soft edges.
std::shared_ptr<glint::Sprite> Strip(bool horizontal) {
    // Eight cells long, 8 * 120 = 960 pixels, and 64 thick. Opacity depends only on the distance
    // from the centre line: halfway to the edge it is 0.5^1.6, about 0.33.
    const int w = horizontal ? 8 * BLOCK : 64, h = horizontal ? 64 : 8 * BLOCK;
    return drawn::Draw(w, h, {0.5f, 0.5f}, [horizontal](Vector2 p) {
        const float across = std::abs((horizontal ? p.y : p.x) - 32.f) / 32.f;
        const float a = std::pow(std::max(0.f, 1.f - across), 1.6f);
        return ToC32(Color::White(), a);
    });
}

// A four-pointed star.
std::shared_ptr<glint::Sprite> Sparkle() {
    return drawn::Draw(96, 96, {0.5f, 0.5f}, [](Vector2 p) {
        const float dx = std::abs(p.x - 48), dy = std::abs(p.y - 48);
        // Adding square roots pulls the sides inwards: the star reaches 34 pixels along an axis
        // but only 8.5 by 8.5 on the diagonal. The value is not a pixel distance, so it is scaled
        // by 3 below to sharpen the edge. The glow fades to nothing at radius 48, the sprite's
        // border.
        const float star = std::sqrt(dx) + std::sqrt(dy) - std::sqrt(34.f);
        const float glow = std::max(0.f, 1.f - std::sqrt(dx * dx + dy * dy) / 48.f);
        const float a = std::max(drawn::Cover(star * 3.f), glow * glow * 0.6f);
        return ToC32(Lighten(style::REWARD, 0.5f), a);
    });
}

// Seven-segment style digits with round ends, white on a brand outline: readable over any board.
std::shared_ptr<glint::Sprite> Digit(int d) {
    static constexpr std::array<uint8_t, 10> SEGS = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // d must be 0 to 9; Make checks the character before calling.
    const uint8_t s = SEGS[static_cast<size_t>(d)];
    return drawn::Draw(72, 112, {0.5f, 0.5f}, [s](Vector2 p) {
        // Segment ends: a top, b top right, c bottom right, d bottom, e bottom left, f top left, g middle.
        const Vector2 tl{18, 92}, tr{54, 92}, ml{18, 56}, mr{54, 56}, bl{18, 20}, br{54, 20};
        // Bit i of the digit's mask switches on seg[i], so the order here must match the bits.
        const std::array<std::pair<Vector2, Vector2>, 7> seg = {
            {{tl, tr}, {tr, mr}, {mr, br}, {bl, br}, {ml, bl}, {tl, ml}, {ml, mr}}};
        float dist = 1e9f;
        for (size_t i = 0; i < 7; ++i)
            if (s & (1u << i))
                dist = std::min(dist, drawn::Capsule(p, seg[i].first, seg[i].second, 8));
        // Subtracting 6 from the distance grows the shape by 6 pixels on every side, which makes
        // room for the outline.
        return drawn::Mix(Color::White(), style::BRAND, drawn::Cover(dist), drawn::Cover(dist - 6));
    });
}

std::shared_ptr<glint::Sprite> Plate(int w, int h, Color fill, float alpha) {
    return drawn::Draw(w, h, {0.5f, 0.5f}, [=](Vector2 p) {
        // The corner radius equals half the box height, so the ends are full half circles; the 2
        // pixel margin leaves room for soft edges.
        const float box = drawn::RoundBox(p, {w * 0.5f, h * 0.5f}, {w * 0.5f - 2, h * 0.5f - 2}, h * 0.5f - 2);
        return ToC32(fill, drawn::Cover(box) * alpha);
    });
}

// A reward plate with n stars: the cheer for a clear of several lines.
std::shared_ptr<glint::Sprite> Cheer(int n) {
    return drawn::Draw(480, 160, {0.5f, 0.5f}, [n](Vector2 p) {
        const float box = drawn::RoundBox(p, {240, 80}, {236, 62}, 62);
        Color c = glint::Color::Lerp(style::Hex(0xFF8A2B), style::REWARD, std::clamp(p.y / 160.f, 0.f, 1.f));
        float star = 1e9f;
        // Centres the row on x = 240: three stars start at 240 - 84 = 156 and stand at 156, 240
        // and 324. Five run from 72 to 408, still within the plate.
        const float gap = 84.f, x0 = 240.f - gap * static_cast<float>(n - 1) * 0.5f;
        for (int i = 0; i < n; ++i) {
            const float dx = std::abs(p.x - (x0 + gap * static_cast<float>(i))), dy = std::abs(p.y - 80.f);
            star = std::min(star, (std::sqrt(dx) + std::sqrt(dy) - std::sqrt(30.f)) * 4.f);
        }
        const Color out = glint::Color::Lerp(c, Color::White(), drawn::Cover(star));
        return ToC32(out, std::max(drawn::Cover(box), 0.f));
    });
}

std::shared_ptr<glint::Sprite> CellBg() {
    return drawn::Draw(BLOCK, BLOCK, {0.5f, 0.5f}, [](Vector2 p) {
        // Leaves a margin of 6 pixels where a sticker leaves 4, so a block fully covers the cell
        // under it.
        const float box = drawn::RoundBox(p, {60, 60}, {54, 54}, 16);
        return ToC32(style::Hex(0xEDE8F7), drawn::Cover(box));
    });
}

std::shared_ptr<glint::Sprite> Make(const std::string& name) {
    for (size_t i = 0; i < NAMES.size(); ++i)
        if (name == std::string("sticker_") + NAMES[i])
            return Sticker(style::Hex(FACES[i]));
    if (name == "x")
        return Cross();
    if (name == "strip_h" || name == "strip_v")
        return Strip(name == "strip_h");
    if (name == "xingxing")
        return Sparkle();
    // The exact length keeps "combo_bg" from being taken for a digit name.
    if (name.size() == 4 && name.rfind("com", 0) == 0 && name[3] >= '0' && name[3] <= '9')
        return Digit(name[3] - '0');
    if (name == "combo_bg")
        return Plate(360, 120, style::BRAND, 0.92f);
    if (name == "cheer_bg")
        return Plate(560, 150, style::REWARD, 0.95f);
    // The number in the name counts from 0 and the stars from 1, so "cheer2" has three.
    if (name.size() == 6 && name.rfind("cheer", 0) == 0 && name[5] >= '0' && name[5] <= '4')
        return Cheer(name[5] - '0' + 1);
    if (name == "cell_bg")
        return CellBg();
    return nullptr;
}

}  // namespace

// Returns the same shared sprite for every request of a name, so a change made through one holder
// shows for all. The cache keeps each sprite until the program ends.
std::shared_ptr<glint::Sprite> Get(const std::string& name) {
    static std::map<std::string, std::shared_ptr<glint::Sprite>> cache;
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    auto sprite = Make(name);
    if (sprite) {
        sprite->name = name;
        if (sprite->texture())
            sprite->texture()->name = "tetris_" + name;
    }
    // An unknown name is stored as null too, so asking again returns null without another pass
    // through Make.
    cache[name] = sprite;
    return sprite;
}

}  // namespace glintwork::TetrisArt
