/*
 * Shakes a transform around its starting position with smooth noise and then removes itself.
 * InduceStress raises trauma; once the delay is over, OnFrame places the transform at the start
 * plus Offset on each frame and then lets trauma decay. The position is written whole, so a change
 * made to localPosition elsewhere during the shake is overwritten.
 */
#include "modes/blockpuzzle/ShakeableTransform.h"

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <utility>

namespace glintwork {

namespace {

// A fixed shuffle of 0..255 (a small LCG; each shake still picks its own seed), repeated; the gradients
// are 8 directions on the unit circle.
const std::array<uint8_t, 512>& Permutation() {
    static const std::array<uint8_t, 512> table = [] {
        std::array<uint8_t, 256> p{};
        for (int i = 0; i < 256; ++i)
            p[size_t(i)] = uint8_t(i);
        uint32_t state = 0x1F2E3D4Cu;
        for (int n = 255; n > 0; --n) {
            state = state * 1664525u + 1013904223u;
            std::swap(p[size_t(n)], p[size_t((state >> 8) % uint32_t(n + 1))]);
        }
        // Doubled so that the nested lookups in PerlinNoise need no wrapping: the largest index is
        // 255 + 255 + 1 = 511.
        std::array<uint8_t, 512> t{};
        for (int i = 0; i < 512; ++i)
            t[size_t(i)] = p[size_t(i & 255)];
        return t;
    }();
    return table;
}

// Has zero slope at 0 and 1, so neighbouring cells join without a visible edge; Fade(0.5) is 0.5.
float Fade(float t) {
    return t * t * t * (t * (t * 6.f - 15.f) + 10.f);
}

float Grad(int hash, float x, float y) {
    switch (hash & 7) {
        case 0:
            return x + y;
        case 1:
            return -x + y;
        case 2:
            return x - y;
        case 3:
            return -x - y;
        case 4:
            return x;
        case 5:
            return -x;
        case 6:
            return y;
        default:
            return -y;
    }
}

float DeltaTime(const glint::Component* c) {
    glint::Engine* e = c->gameObject() ? c->gameObject()->engine() : nullptr;
    return e ? e->time().deltaTime : 0.f;
}

}  // namespace

float PerlinNoise(float x, float y) {
    const auto& p = Permutation();
    const float fx = std::floor(x), fy = std::floor(y);
    // The mask makes the noise repeat every 256 cells and keeps negative cells in range: -1
    // becomes 255.
    const int xi = int(fx) & 255, yi = int(fy) & 255;
    const float xf = x - fx, yf = y - fy;
    const float u = Fade(xf), v = Fade(yf);
    const int aa = p[size_t(p[size_t(xi)] + yi)], ab = p[size_t(p[size_t(xi)] + yi + 1)];
    const int ba = p[size_t(p[size_t(xi + 1)] + yi)], bb = p[size_t(p[size_t(xi + 1)] + yi + 1)];
    const float x1 = std::lerp(Grad(aa, xf, yf), Grad(ba, xf - 1.f, yf), u);
    const float x2 = std::lerp(Grad(ab, xf, yf - 1.f), Grad(bb, xf - 1.f, yf - 1.f), u);
    // The raw value lies within about ±1; moved into 0..1.
    return std::clamp((std::lerp(x1, x2, v) + 1.f) * 0.5f, 0.f, 1.f);
}

void ShakeableTransform::InduceStress(float stress) {
    trauma = std::min(1.f, trauma + stress);
}

glint::Vector3 ShakeableTransform::Offset(float time, float traumaNow) const {
    // Squared, so trauma 0.5 shakes at a quarter of full strength.
    const float shake = traumaNow * traumaNow;
    glint::Vector3 offset(0.f);
    for (int axis = 0; axis < 3; ++axis)
        offset[axis] =
            shake * maximumTranslation[axis] * (2.f * PerlinNoise(seed + float(axis), time * frequency) - 1.f);
    return offset;
}

void ShakeableTransform::OnCreated() {
    startPosition_ = transform().localPosition;
    std::random_device device;
    seed = std::uniform_real_distribution<float>(0.f, 1.f)(device);
    // With no range set, a UI element gets 2.5 % of its own size: one 400 px wide moves up to 10
    // px each way.
    if (maximumTranslation == glint::Vector3(0.f))
        if (auto* rect = dynamic_cast<glint::RectTransform*>(&transform())) {
            glint::Rect r = rect->rect();
            maximumTranslation = glint::Vector3(r.width * 0.025f, r.height * 0.025f, 0.f);
        }
}

void ShakeableTransform::OnFrame() {
    elapsed_ += DeltaTime(this);
    // duration includes the delay. The start position is put back before the component goes, so no
    // offset remains.
    if (elapsed_ > duration) {
        transform().localPosition = startPosition_;
        glint::GameObject::Destroy(this);
        return;
    }
    if (elapsed_ < delay)
        return;
    transform().localPosition = startPosition_ + Offset(elapsed_, trauma);
    // Trauma falls after it is used, and not at all during the delay, so the first shaken frame
    // uses the full value.
    trauma = std::clamp(trauma - recoverySpeed * DeltaTime(this), 0.f, 1.f);
}

}  // namespace glintwork
