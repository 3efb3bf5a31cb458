#include "modes/blockpuzzle/ShakeableTransform.h"

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace glintwork {

namespace {

// Ken Perlin's permutation, repeated; the gradients are 8 directions on the unit circle.
const std::array<uint8_t, 512>& Permutation() {
    static const std::array<uint8_t, 512> table = [] {
        static constexpr uint8_t p[256] = {
            151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
            69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
            94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
            171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
            60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
            1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
            164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
            255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
            119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
            19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
            238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
            181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
            222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};
        std::array<uint8_t, 512> t{};
        for (int i = 0; i < 512; ++i)
            t[size_t(i)] = p[i & 255];
        return t;
    }();
    return table;
}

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
    if (maximumTranslation == glint::Vector3(0.f))
        if (auto* rect = dynamic_cast<glint::RectTransform*>(&transform())) {
            glint::Rect r = rect->rect();
            maximumTranslation = glint::Vector3(r.width * 0.025f, r.height * 0.025f, 0.f);
        }
}

void ShakeableTransform::OnFrame() {
    elapsed_ += DeltaTime(this);
    if (elapsed_ > duration) {
        transform().localPosition = startPosition_;
        glint::GameObject::Destroy(this);
        return;
    }
    if (elapsed_ < delay)
        return;
    transform().localPosition = startPosition_ + Offset(elapsed_, trauma);
    trauma = std::clamp(trauma - recoverySpeed * DeltaTime(this), 0.f, 1.f);
}

}  // namespace glintwork
