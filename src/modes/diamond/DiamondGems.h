#pragma once
// The diamond templates, made in code: a faceted flat-backed gem (normal), a lighter cut for
// low-end devices (light), the sparkle and the pen; and the far look of merged diamonds while a
// cell is only a few pixels on screen: one quad over the board that draws a cut per cell. Meshes are in template units:
// a gem spans about one cell once scaled by DiamondScales::Diamond.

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
    // Vertex colours: RGB the gem's colour, alpha 255 a wrong diamond, 0 otherwise.
    std::shared_ptr<glint::Material> material;
    // Draws merged diamonds from a cell colour texture ("ColorTex", alpha 0: none) while cells
    // are small on screen; null: merged meshes draw at every size.
    std::shared_ptr<glint::Material> farMaterial;
};

struct SparkTemplate {
    std::shared_ptr<glint::Mesh> mesh;
    std::shared_ptr<glint::Material> material;
};

namespace Gems {
std::shared_ptr<glint::Mesh> NormalMesh();
std::shared_ptr<glint::Mesh> LightMesh();
std::shared_ptr<glint::Mesh> SparkMesh();
// The "diamond" shader; null (logged) when the shader files are missing.
std::shared_ptr<glint::Material> GemMaterial();
// The "diamond_far" shader.
std::shared_ptr<glint::Material> FarMaterial();
DiamondTemplate Normal();
DiamondTemplate Light();
SparkTemplate Spark();
// A pen under parent, its tip at the parent's origin, sized for cells of cellSize board units.
glint::GameObject* CreatePen(glint::GameObject* parent, float cellSize);
}  // namespace Gems

}  // namespace glintwork
