#pragma once
// A short shake of a UI object: stress raises a trauma that decays; while it runs the object is
// offset by trauma^2 times Perlin noise per axis around where it stood when the shake began, then
// put back and the component removes itself. Several may overlap; each restores what it found.
//
//   board->AddComponent<ShakeableTransform>()->InduceStress(100);
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace glintwork {

// 2D gradient noise in 0..1 (0.5 on lattice points).
float PerlinNoise(float x, float y);

class ShakeableTransform : public glint::Component {
public:
    // Offsets: trauma^2 * maximumTranslation * (2 * noise - 1) per axis; set from the object's
    // rectangle (2.5 % of width and height) when added, unless already set.
    glint::Vector3 maximumTranslation{0.f};
    float frequency = 25.f;
    // Trauma lost per second.
    float recoverySpeed = 1.5f;
    // Nothing moves for this long after adding.
    float delay = 0.1f;
    // The shake ends after this long.
    float duration = 0.26f;
    float trauma = 0.f;
    float seed = 0.f;

    void InduceStress(float stress);
    // The offset at a time since the start for a trauma (no side effects).
    glint::Vector3 Offset(float time, float traumaNow) const;

    void OnCreated() override;
    void OnFrame() override;

private:
    glint::Vector3 startPosition_{0.f};
    float elapsed_ = 0.f;
    bool started_ = false;
};

}  // namespace glintwork
