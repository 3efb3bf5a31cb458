#pragma once
// The diamond templates, made in code: a faceted flat-backed gem (normal), a lighter cut for
// low-end devices (light), the small cut that merged meshes show while a cell is only a few
// pixels on screen (far), the sparkle and the pen. Meshes are in template units: a gem spans
// about one cell once scaled by DiamondScales::Diamond.

#include "engine/core/Math.h"

#include <memory>

namespace glint {
class GameObject;
class Material;
class Mesh;
}  // namespace glint

namespace glintwork {

struct DiamondTemplate {
    std::shared_ptr<glint::Mesh> mesh;
    // Drawn by merged meshes instead of mesh while a cell is small on screen; may be null.
    std::shared_ptr<glint::Mesh> farMesh;
    // Vertex colours: RGB the gem's colour, alpha 255 a wrong diamond, 0 otherwise.
    std::shared_ptr<glint::Material> material;
};

struct SparkTemplate {
    std::shared_ptr<glint::Mesh> mesh;
    std::shared_ptr<glint::Material> material;
};

namespace Gems {
std::shared_ptr<glint::Mesh> NormalMesh();
std::shared_ptr<glint::Mesh> LightMesh();
std::shared_ptr<glint::Mesh> FarMesh();
std::shared_ptr<glint::Mesh> SparkMesh();
// The "diamond" shader; null (logged) when the shader files are missing.
std::shared_ptr<glint::Material> GemMaterial();
DiamondTemplate Normal();
DiamondTemplate Light();
SparkTemplate Spark();
// A pen under parent, its tip at the parent's origin, sized for cells of cellSize board units.
glint::GameObject* CreatePen(glint::GameObject* parent, float cellSize);
}  // namespace Gems

}  // namespace glintwork
