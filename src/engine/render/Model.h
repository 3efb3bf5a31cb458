#pragma once
// Models: a tree of named, placed nodes with vertex-coloured meshes, read from a JSON text.
//
//   { "model": 1, "root": NODE }
//   NODE = {
//     "name": "Model",            required string
//     "position": [x, y, z],      optional, default [0,0,0]; local
//     "rotation": [x, y, z],      optional Euler degrees (QuaternionFromEuler), default [0,0,0]
//     "scale": [x, y, z],         optional, default [1,1,1]
//     "mesh": MESH,               optional
//     "children": [NODE, ...]     optional
//   }
//   MESH = {
//     "positions": [x,y,z, ...],  3 numbers per vertex, required, at least one vertex
//     "normals":   [x,y,z, ...],  3 per vertex, required
//     "colors":    [r,g,b,a, ...],4 numbers in 0..1 per vertex, optional (white)
//     "triangles": [i,j,k, ...]   whole vertex indices, at least one triangle, required
//   }
// Front faces are counter-clockwise in the file; the loader turns them into the engine's
// clockwise order. A null member counts as absent; unknown members are ignored.
// Limits: 65,536 vertices per mesh, 20,000 nodes per file, nodes 64 deep (the root is depth 1).
// Anything else is a ModelError naming the node path and the member, and nothing is built.
//
//   auto tpl = ModelTemplate::Parse(text, "island_3.json");    // once; throws ModelError
//   GameObject* island = tpl->Instantiate(parent, IslandPartShader());
//   // sharedMaterial() is already this renderer's own (material() would copy it once more).
//   hutRenderer->sharedMaterial()->SetFloat("_percent", .5f);
//   Vector3 foot = island->Find("Model/Hut/startpoint-1")->transform().position();   // world space
//
// Every instance shares the template's meshes (never edit them through a MeshFilter's
// sharedMesh) but owns its materials.
//
// IslandPartShader() is the shader "island_part" (assets/shaders/island_part.vert/.frag),
// cached by Shader::Find (null, logged, when its files are missing). Vertex colour times "_Tint" is the base colour,
// lit by the scene's Light (or the renderer's fixed sun) plus ambient. Its material properties:
//   "_percent"  float, default 1: 1 built, 0 nothing built; between, built below the plane through
//               _StartPos + _percent * (_EndPos - _StartPos) normal to _EndPos - _StartPos, with a
//               thin bright rim at that plane and a faint grey ghost above; -1 all ghost.
//   "_StartPos", "_EndPos"  world-space points (vectors; w unused), default (0,0,0) and (0,1,0).
//   "_Alpha"    float, default 1: multiplies the output alpha (the water reflection).
//   "_Tint"     colour, default white: multiplies the vertex colour.
// The shader is in the transparent queue with alpha blending, so parts draw after every opaque
// object, back to front by their centres, depth-tested; it writes depth so that the built body
// of a part hides what is behind it.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace glint {

class Mesh;
class Shader;

class ModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ModelTemplate {
public:
    static constexpr size_t MAX_VERTICES_PER_MESH = 65536;
    static constexpr size_t MAX_NODES = 20000;
    static constexpr int MAX_DEPTH = 64;

    // what names the text in error messages (a file name). Touches neither the scene nor GL, so
    // it may run on a worker thread; nearly all its time is the JSON reader's.
    static std::shared_ptr<const ModelTemplate> Parse(std::string_view json, std::string_view what = "model");

    // Builds the object tree under parent (a scene root when null) and returns its root. Every
    // mesh node gets a MeshFilter and a MeshRenderer with its own Material of the shader (with a
    // null shader those materials draw nothing).
    GameObject* Instantiate(GameObject* parent, const std::shared_ptr<Shader>& shader) const;

    size_t NodeCount() const { return nodes_.size(); }
    // Over every mesh.
    size_t VertexCount() const { return vertexCount_; }

    struct Node {
        std::string name;
        Vector3 position{0.f};
        Vector3 rotation{0.f};  // Euler degrees
        Vector3 scale{1.f};
        std::shared_ptr<Mesh> mesh;
        int parent = -1;  // index in nodes(); a parent always comes before its children
    };
    // Depth first, children in file order; the root first.
    const std::vector<Node>& nodes() const { return nodes_; }

private:
    ModelTemplate() = default;
    std::vector<Node> nodes_;
    size_t vertexCount_ = 0;
};

std::shared_ptr<Shader> IslandPartShader();

}  // namespace glint
