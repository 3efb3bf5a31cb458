#include "modes/blockpuzzle/ShakeableTransform.h"

namespace glintwork {

float PerlinNoise(float, float) {
    return 0.5f;
}
void ShakeableTransform::InduceStress(float stress) {
    trauma = std::min(1.f, trauma + stress);
}
glint::Vector3 ShakeableTransform::Offset(float, float) const {
    return glint::Vector3(0.f);
}
void ShakeableTransform::OnCreated() {}
void ShakeableTransform::OnFrame() {}

}  // namespace glintwork
