#pragma once
// Meshes: vertex positions, normals, UVs, 8-bit colours and index lists (sub-meshes).
//
//   Mesh m;
//   m.SetVertices({{0,0,0}, {1,0,0}, {0,1,0}});
//   m.SetTriangles({0, 1, 2});
//   m.RecalculateNormals();               // bounds follow every SetVertices
//   // many placed copies as a few meshes of at most 60,000 vertices:
//   auto parts = Mesh::CombineWithinLimit(instances, 60000, colours);
//
// The CPU data is the truth; the GPU copy is rebuilt when the mesh changed and a context
// exists, and forgotten when its context is gone.

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace glint {

struct Bounds {
    Vector3 center{0.f};
    Vector3 extents{0.f};
    Bounds() = default;
    Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
    Vector3 size() const { return extents * 2.f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMinMax(Vector3 mn, Vector3 mx) {
        center = (mn + mx) * 0.5f;
        extents = (mx - mn) * 0.5f;
    }
    void Encapsulate(Vector3 p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void Encapsulate(const Bounds& b) {
        Encapsulate(b.min());
        Encapsulate(b.max());
    }
    bool Contains(Vector3 p) const {
        Vector3 a = min(), b = max();
        return p.x >= a.x && p.y >= a.y && p.z >= a.z && p.x <= b.x && p.y <= b.y && p.z <= b.z;
    }
    // The bounds of this box after a transform.
    Bounds Transformed(const Matrix4x4& m) const;
};

class Mesh;

struct CombineInstance {
    const Mesh* mesh = nullptr;
    int subMeshIndex = 0;
    Matrix4x4 transform{1.f};
};

class Mesh {
public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh& o);
    Mesh& operator=(const Mesh& o);

    std::string name;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<Color32>& colors32() const { return colors_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    void SetVertices(std::vector<Vector3> v);
    // Normals, UVs and colours are empty or one per vertex; a wrong count logs and is ignored.
    void SetNormals(std::vector<Vector3> n);
    void SetUVs(std::vector<Vector2> uv);
    void SetColors32(std::vector<Color32> c);
    void SetColors(std::span<const Color> c);

    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void SetSubMeshCount(int n);
    // Triangle lists; indices must be below vertexCount (else logged and ignored).
    bool SetTriangles(std::vector<uint32_t> indices, int subMesh = 0);
    const std::vector<uint32_t>& GetTriangles(int subMesh) const;
    // Every sub-mesh's triangles, in order.
    std::vector<uint32_t> triangles() const;
    int indexCount() const;

    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    // Smooth normals: the area-weighted average of the faces around each vertex.
    void RecalculateNormals();
    void Clear();

    // Replaces this mesh's data by the instances, each transformed by its matrix (normals by its
    // inverse transpose). mergeSubMeshes: everything in one sub-mesh, else one per instance.
    void CombineMeshes(std::span<const CombineInstance> instances, bool mergeSubMeshes = true, bool useMatrices = true);
    // Cuts the instances into as few meshes as possible of at most maxVertices each, in order.
    // colors, when given, holds one colour per instance and becomes its vertex colours.
    static std::vector<std::shared_ptr<Mesh>> CombineWithinLimit(std::span<const CombineInstance> instances,
                                                                 int maxVertices = 60000,
                                                                 std::span<const Color32> colors = {});

    // GL: uploads when changed and binds the vertex array. False without a context.
    bool Bind();
    // Index offset (in indices) and count of a sub-mesh in the GPU index buffer.
    void SubMeshRange(int subMesh, int& first, int& count) const;

    // Whether the per-instance attribute arrays are switched on in the vertex array (Graphics).
    bool instanceArraysOn = false;

private:
    void MarkDirty() { dirty_ = true; }
    void ReleaseGpu();
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<Color32> colors_;
    std::vector<std::vector<uint32_t>> subMeshes_{1};
    Bounds bounds_;
    bool dirty_ = true;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    uint64_t glGeneration_ = 0;
};

// A unit quad in the xy plane centred on the origin, uvs 0..1, white vertex colours, wound both
// ways so that it shows whichever way it is turned and the renderer culls.
std::shared_ptr<Mesh> CreateDoubleSidedQuad(std::string name);

}  // namespace glint
