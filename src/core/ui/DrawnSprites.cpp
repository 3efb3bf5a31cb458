/*
 * Computes sprites pixel by pixel on the CPU: Draw asks a colour function for each pixel and puts
 * the result in a texture. HandSprite supplies such a function, joining shape distances with min,
 * turning them into coverage with Cover and into colour with Mix. Nothing is cached, so each
 * HandSprite call makes a new texture and sprite.
 */
#include "core/ui/DrawnSprites.h"

#include "core/ui/HouseStyle.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace glintwork::drawn {

float Cover(float d) {
    return std::clamp(0.5f - d, 0.f, 1.f);
}

float Capsule(glint::Vector2 p, glint::Vector2 a, glint::Vector2 b, float r) {
    const glint::Vector2 pa = p - a, ba = b - a;
    // The nearest point on the segment, 0 at a and 1 at b; a and b must differ, or this divides by
    // zero.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
    return glm::length(pa - ba * h) - r;
}

float RoundBox(glint::Vector2 p, glint::Vector2 centre, glint::Vector2 half, float r) {
    const glint::Vector2 q = glm::abs(p - centre) - half + glint::Vector2(r);
    return glm::length(glm::max(q, glint::Vector2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - r;
}

std::shared_ptr<glint::Sprite> Draw(int w, int h, glint::Vector2 pivot,
                                    const std::function<glint::Color32(glint::Vector2)>& at) {
    auto tex = glint::Texture2D::Create(w, h, glint::TextureFormat::RGBA32, false);
    std::vector<glint::Color32> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[static_cast<size_t>(y) * w + x] = at({x + 0.5f, y + 0.5f});
    tex->SetPixels32(px);
    tex->Apply(false);
    return glint::Sprite::Create(tex, {0, 0, float(w), float(h)}, pivot, 100.f);
}

glint::Color32 Mix(glint::Color fill, glint::Color line, float inside, float edge) {
    const float a = std::max(inside, edge);
    if (a <= 0.f)
        return {0, 0, 0, 0};
    // The share of the fill in the covered part: inside 0.25 and edge 1 give an opaque pixel, a
    // quarter fill and three quarters line.
    const float f = edge > 0.f ? inside / a : 1.f;
    const glint::Color c = glint::Color::Lerp(line, fill, std::clamp(f, 0.f, 1.f));
    return {uint8_t(c.r * 255.f + 0.5f), uint8_t(c.g * 255.f + 0.5f), uint8_t(c.b * 255.f + 0.5f),
            uint8_t(a * 255.f + 0.5f)};
}

std::shared_ptr<glint::Sprite> HandSprite() {
    constexpr int W = 120, H = 160;
    constexpr float LINE = 6.f;
    const glint::Color fill = glint::Color::White(), line = style::TEXT;
    return Draw(W, H, {0.42f, 0.97f}, [&](glint::Vector2 p) {
        float d = Capsule(p, {50, 136}, {50, 78}, 15);        // the finger
        d = std::min(d, Capsule(p, {74, 84}, {74, 70}, 13));  // the folded fingers
        d = std::min(d, Capsule(p, {94, 78}, {94, 62}, 12));
        d = std::min(d, Capsule(p, {28, 62}, {16, 80}, 12));   // the thumb
        d = std::min(d, RoundBox(p, {62, 44}, {38, 34}, 22));  // the palm
        // Adding LINE shrinks the shape by 6 pixels for the fill, so the outline lies inside the
        // edge: d = -3 gives pure line colour, d = -10 pure fill.
        return Mix(fill, line, Cover(d + LINE), Cover(d));
    });
}

}  // namespace glintwork::drawn
