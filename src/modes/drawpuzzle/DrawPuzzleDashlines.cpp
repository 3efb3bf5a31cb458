#include "modes/drawpuzzle/DrawPuzzleDashlines.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace glintwork {

namespace {

using Connect = DrawPuzzleBoard::Connect;
using glint::Vector2;

// The two sides a piece joins, as unit steps from the centre.
std::optional<std::pair<Vector2, Vector2>> Sides(Connect c) {
    const Vector2 top{0, 1}, right{1, 0}, bottom{0, -1}, left{-1, 0};
    switch (c) {
        case Connect::TR:
            return std::pair{top, right};
        case Connect::BR:
            return std::pair{bottom, right};
        case Connect::BL:
            return std::pair{bottom, left};
        case Connect::TL:
            return std::pair{top, left};
        case Connect::TB:
            return std::pair{top, bottom};
        case Connect::LR:
            return std::pair{left, right};
        default:
            return std::nullopt;
    }
}

// Distance of p from the segment a-b, and how far along it the nearest point lies.
std::pair<float, float> Nearest(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 d = b - a;
    const float len = glm::length(d);
    const float t = std::clamp(glm::dot(p - a, d) / (len * len), 0.f, 1.f);
    return {glm::length(p - (a + d * t)), t * len};
}

}  // namespace

std::shared_ptr<glint::Texture2D> DrawDashline(Connect c, int size) {
    auto tex = glint::Texture2D::Create(size, size, glint::TextureFormat::RGBA32, false);
    tex->SetWrapMode(glint::TextureWrapMode::Clamp);
    tex->Fill({255, 255, 255, 0});
    const auto sides = Sides(c);
    if (sides) {
        const float s = static_cast<float>(size);
        const Vector2 centre{s / 2, s / 2};
        const Vector2 a = centre + sides->first * (s / 2), b = centre + sides->second * (s / 2);
        const float half = s / 2;
        // Thin enough to read as a guide under the number, dashes that meet the neighbours' at
        // the cell's edge (a dash is centred on each end).
        const float width = s * 0.09f, period = s / 6.f, dash = period * 0.55f;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const Vector2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                auto [d1, t1] = Nearest(p, a, centre);
                auto [d2, t2] = Nearest(p, centre, b);
                const float d = std::min(d1, d2);
                const float along = d1 <= d2 ? t1 : half + t2;
                // Position within the dash pattern, measured from the dash centred on a.
                float phase = std::fmod(along + dash / 2, period);
                const float intoGap = phase - dash;  // > 0 in a gap
                const float edgeAlong = intoGap > 0 ? std::min(intoGap, period - phase) : -std::min(phase, -intoGap);
                // Antialiased by the signed distances across and along the stroke.
                const float across = std::clamp(width / 2 - d + 0.5f, 0.f, 1.f);
                const float alongCover = std::clamp(0.5f - edgeAlong, 0.f, 1.f);
                const float cover = across * alongCover;
                if (cover > 0)
                    tex->SetPixel32(x, y, {255, 255, 255, static_cast<uint8_t>(std::lround(cover * 255.f))});
            }
    }
    tex->Apply(false);
    return tex;
}

const DashlineSprites& DefaultDashlineSprites() {
    // Never destroyed: its textures may outlive the graphics device at exit.
    static const DashlineSprites* sprites = [] {
        auto* s = new DashlineSprites();
        for (Connect c : s->sequence) {
            auto sprite = glint::Sprite::FromTexture(DrawDashline(c, DASHLINE_SIZE));
            sprite->name = "dashline " + std::to_string(static_cast<int>(c));
            s->sprites.push_back(std::move(sprite));
        }
        return s;
    }();
    return *sprites;
}

}  // namespace glintwork
