/*
 * Turns a JSON model text into a flat list of nodes and builds object trees from that list. Parse
 * checks the head of the document, then a Reader walks the node tree recursively, appending to the
 * new template's nodes and adding up its vertices. The first bad value throws ModelError, which
 * drops the half-filled template, so a caller gets a complete one or none. Instantiate later runs
 * through the list once, relying on parents standing before their children.
 */
#include "engine/render/Model.h"

#include "engine/core/Json.h"
#include "engine/render/Components.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"

#include <fmt/format.h>

#include <cmath>

namespace glint {

namespace {

// Works on borrowed data: a view of the text's name and a reference to the template's node vector.
// Both must outlive the Reader, which Parse ensures by keeping it on its own stack.
class Reader {
public:
    Reader(std::string_view what, std::vector<ModelTemplate::Node>& nodes) : what_(what), nodes_(nodes) {}

    // Always throws, so the checks below need no else branch: code after a failed test can use the
    // pointer or size it tested.
    [[noreturn]] void Fail(std::string_view path, std::string_view message) const {
        throw ModelError(fmt::format("{}: {}: {}", what_, path, message));
    }

    // Errors carry the parent's path until this node's own name has been read, so a bad root is
    // reported with an empty path.
    void ReadNode(const JsonValue& v, int parent, int depth, const std::string& parentPath, size_t& vertexCount) {
        if (!v.is_object())
            Fail(parentPath, "a node is not an object");
        // Tested before anything recurses, which bounds the stack a hostile or broken nesting can
        // use. The root comes in as 1, so depth 64 passes and 65 fails.
        if (depth > ModelTemplate::MAX_DEPTH)
            Fail(parentPath, fmt::format("nodes are nested deeper than {}", ModelTemplate::MAX_DEPTH));
        // The node is not in the list yet, hence >=: with 19,999 stored one more fits, with 20,000
        // it fails.
        if (nodes_.size() >= ModelTemplate::MAX_NODES)
            Fail(parentPath, fmt::format("more than {} nodes", ModelTemplate::MAX_NODES));
        const JsonValue* name = Member(v, "name");
        if (!name || !name->is_string())
            Fail(parentPath, "a node has no \"name\" string");
        // Names joined by slashes, such as "Model/Hut" for a child Hut of the root Model.
        const std::string path =
            parentPath.empty() ? name->get<std::string>() : parentPath + "/" + name->get<std::string>();

        ModelTemplate::Node node;
        node.name = name->get<std::string>();
        node.parent = parent;
        // The node's own initial values serve as the defaults, so an absent member leaves them
        // unchanged.
        node.position = ReadVector(v, "position", path, node.position);
        node.rotation = ReadVector(v, "rotation", path, node.rotation);
        node.scale = ReadVector(v, "scale", path, node.scale);
        if (const JsonValue* mesh = Member(v, "mesh")) {
            node.mesh = ReadMesh(*mesh, path);
            node.mesh->name = node.name;
            vertexCount += size_t(node.mesh->vertexCount());
        }
        // Children refer to their parent by this index, not by reference, because their own
        // push_back calls may reallocate the vector. Storing the node before reading its children
        // is what puts parents first.
        const int index = int(nodes_.size());
        nodes_.push_back(std::move(node));

        if (const JsonValue* children = Member(v, "children")) {
            if (!children->is_array())
                Fail(path, "\"children\" is not an array");
            for (const JsonValue& child : *children)
                ReadNode(child, index, depth + 1, path, vertexCount);
        }
    }

private:
    // Folds a null member into an absent one, so callers test a single pointer.
    static const JsonValue* Member(const JsonValue& obj, std::string_view key) {
        const JsonValue* m = Json::Find(obj, key);
        return m && !m->is_null() ? m : nullptr;
    }

    float Number(const JsonValue& v, const std::string& path, std::string_view key, size_t i) const {
        if (!v.is_number())
            Fail(path, fmt::format("{}[{}] is not a number", key, i));
        // A number beyond float's range, such as 1e300, becomes infinite here and is refused
        // before it can spoil bounds or transforms.
        const float f = v.get<float>();
        if (!std::isfinite(f))
            Fail(path, fmt::format("{}[{}] is out of range", key, i));
        return f;
    }

    Vector3 ReadVector(const JsonValue& node, std::string_view key, const std::string& path, Vector3 def) const {
        const JsonValue* v = Member(node, key);
        if (!v)
            return def;
        if (!v->is_array() || v->size() != 3)
            Fail(path, fmt::format("\"{}\" is not an array of 3 numbers", key));
        return {Number((*v)[0], path, key, 0), Number((*v)[1], path, key, 1), Number((*v)[2], path, key, 2)};
    }

    // For the members a mesh must have: absent, null or not an array all fail, so the returned
    // reference is usable at once.
    const JsonValue& Array(const JsonValue& mesh, std::string_view key, const std::string& path) const {
        const JsonValue* v = Member(mesh, key);
        if (!v)
            Fail(path, fmt::format("the mesh has no \"{}\"", key));
        if (!v->is_array())
            Fail(path, fmt::format("mesh \"{}\" is not an array", key));
        return *v;
    }

    // Groups a flat array in threes: vertex 2 takes elements 6, 7 and 8. A remainder would be
    // dropped silently, so ReadMesh checks the lengths first.
    std::vector<Vector3> Vectors(const JsonValue& a, std::string_view key, const std::string& path) const {
        std::vector<Vector3> out(a.size() / 3);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = {Number(a[3 * i], path, key, 3 * i), Number(a[3 * i + 1], path, key, 3 * i + 1),
                      Number(a[3 * i + 2], path, key, 3 * i + 2)};
        return out;
    }

    // The positions fix the vertex count n, and the normals, colours and indices are then measured
    // against it. The Mesh is made only after the counts and indices have passed.
    std::shared_ptr<Mesh> ReadMesh(const JsonValue& m, const std::string& path) const {
        if (!m.is_object())
            Fail(path, "\"mesh\" is not an object");
        const JsonValue& positions = Array(m, "positions", path);
        if (positions.size() % 3 != 0)
            Fail(path, fmt::format("{} position numbers is not 3 per vertex", positions.size()));
        const size_t n = positions.size() / 3;
        if (n == 0)
            Fail(path, "the mesh has no vertices");
        if (n > ModelTemplate::MAX_VERTICES_PER_MESH)
            Fail(path, fmt::format("{} vertices, more than {} in one mesh", n, ModelTemplate::MAX_VERTICES_PER_MESH));
        const JsonValue& normals = Array(m, "normals", path);
        if (normals.size() != 3 * n)
            Fail(path, fmt::format("{} normal numbers for {} vertices", normals.size(), n));

        // Stays empty when the file gives no colours, which is how the end of the method knows to
        // leave the mesh's colours unset.
        std::vector<Color32> colors;
        if (const JsonValue* c = Member(m, "colors")) {
            if (!c->is_array())
                Fail(path, "mesh \"colors\" is not an array");
            if (c->size() != 4 * n)
                Fail(path, fmt::format("{} colour numbers for {} vertices", c->size(), n));
            colors.resize(n);
            for (size_t i = 0; i < n; ++i) {
                float rgba[4];
                for (size_t k = 0; k < 4; ++k) {
                    rgba[k] = Number((*c)[4 * i + k], path, "colors", 4 * i + k);
                    if (rgba[k] < 0.f || rgba[k] > 1.f)
                        Fail(path, fmt::format("colors[{}] = {} is outside 0..1", 4 * i + k, rgba[k]));
                }
                colors[i] = Color32::From(Color(rgba[0], rgba[1], rgba[2], rgba[3]));
            }
        }

        const JsonValue& triangles = Array(m, "triangles", path);
        if (triangles.size() % 3 != 0)
            Fail(path, fmt::format("{} triangle indices is not 3 per triangle", triangles.size()));
        if (triangles.empty())
            Fail(path, "the mesh has no triangles");
        std::vector<uint32_t> indices(triangles.size());
        for (size_t i = 0; i < indices.size(); ++i) {
            const JsonValue& t = triangles[i];
            if (!t.is_number_integer())
                Fail(path, fmt::format("triangles[{}] is not a whole number", i));
            // Read as signed 64 bits so that a negative index is still visible as one; cast
            // straight to uint32_t, -1 would turn into a huge number.
            const int64_t idx = t.get<int64_t>();
            if (idx < 0 || uint64_t(idx) >= n)
                Fail(path, fmt::format("triangles[{}] = {} is out of range ({} vertices)", i, idx, n));
            indices[i] = uint32_t(idx);
        }
        // The file's counter-clockwise fronts become the engine's clockwise ones.
        for (size_t i = 0; i < indices.size(); i += 3)
            std::swap(indices[i + 1], indices[i + 2]);

        // Vertices go in first, because the mesh checks the normal and colour counts and the
        // triangle indices against its vertex count, and ignores what doesn't fit.
        auto mesh = std::make_shared<Mesh>();
        mesh->SetVertices(Vectors(positions, "positions", path));
        mesh->SetNormals(Vectors(normals, "normals", path));
        if (!colors.empty())
            mesh->SetColors32(std::move(colors));
        mesh->SetTriangles(std::move(indices));
        return mesh;
    }

    std::string_view what_;
    std::vector<ModelTemplate::Node>& nodes_;
};

}  // namespace

std::shared_ptr<const ModelTemplate> ModelTemplate::Parse(std::string_view json, std::string_view what) {
    JsonValue doc;
    try {
        doc = Json::Parse(json, what);
    } catch (const JsonError& e) {
        // Rethrown so that callers have one exception type to catch for syntax and content errors
        // alike.
        throw ModelError(e.what());
    }
    if (!doc.is_object())
        throw ModelError(fmt::format("{}: the model is not a JSON object", what));
    const JsonValue* version = Json::Find(doc, "model");
    if (!version || !version->is_number_integer() || version->get<int64_t>() != 1)
        throw ModelError(fmt::format("{}: \"model\" is not 1 (not a model file, or a newer one)", what));
    const JsonValue* root = Json::Find(doc, "root");
    if (!root || root->is_null())
        throw ModelError(fmt::format("{}: no \"root\" node", what));

    // The constructor is private, which make_shared can't reach, so the object is created with new
    // inside this member.
    std::shared_ptr<ModelTemplate> tpl(new ModelTemplate());
    Reader reader(what, tpl->nodes_);
    reader.ReadNode(*root, -1, 1, "", tpl->vertexCount_);
    return tpl;
}

GameObject* ModelTemplate::Instantiate(GameObject* parent, const std::shared_ptr<Shader>& shader) const {
    // Runs parallel to nodes_: made[i] is the object for node i, so a parent index finds its
    // object directly.
    std::vector<GameObject*> made(nodes_.size(), nullptr);
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        // Only the root has parent -1 and goes under the caller's object. For the others
        // made[n.parent] is already filled, since the parent came earlier in the list.
        GameObject* go = GameObject::Create(n.name, n.parent < 0 ? parent : made[size_t(n.parent)]);
        Transform& t = go->transform();
        t.localPosition = n.position;
        t.localRotation = QuaternionFromEuler(n.rotation);
        t.localScale = n.scale;
        if (n.mesh) {
            go->AddComponent<MeshFilter>()->sharedMesh = n.mesh;
            // A new Material per renderer lets one part's properties change without touching the
            // other parts or instances, while the mesh above stays shared.
            go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>(shader));
        }
        made[i] = go;
    }
    return made.empty() ? nullptr : made[0];
}

std::shared_ptr<Shader> IslandPartShader() {
    return Shader::Find("island_part");
}

}  // namespace glint
