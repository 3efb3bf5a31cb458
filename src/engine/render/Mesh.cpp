/*
 * Keeps mesh geometry on the CPU and uploads it to GL only when the mesh is bound. The setters
 * check their input and mark the mesh dirty; Bind then creates the GL objects if needed,
 * interleaves the vertex arrays and joins the sub-meshes into one index buffer. Vertices have to
 * be set first, because the other setters check against their count. GL names are tied to a device
 * generation, so a mesh outlives its device and uploads again under the next one. Combining meshes
 * works on the CPU data alone.
 */
#include "engine/render/Gl.h"
// (Gl.h first: libepoxy must come before other GL headers.)
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/ShaderLayout.h"

#include <cstring>

namespace glint {

// Moves the centre and sums the absolute matrix entries times the extents, which gives an
// axis-aligned box around the transformed one without visiting eight corners. Turned 90 degrees
// about z, extents (2, 1, 0) become (1, 2, 0). The matrix must be affine, as w is dropped.
Bounds Bounds::Transformed(const Matrix4x4& m) const {
    Vector3 c = Vector3(m * Vector4(center, 1.f));
    Vector3 e{0.f};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            e[i] += std::abs(m[j][i]) * extents[j];
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
}

Mesh::~Mesh() {
    ReleaseGpu();
}

// Copies the CPU data but not the GL names: two meshes holding the same names would both delete
// them. The copy gets its own buffers when it is bound.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      vertices_(o.vertices_),
      normals_(o.normals_),
      uv_(o.uv_),
      colors_(o.colors_),
      subMeshes_(o.subMeshes_),
      bounds_(o.bounds_) {}

Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o)
        return *this;
    name = o.name;
    vertices_ = o.vertices_;
    normals_ = o.normals_;
    uv_ = o.uv_;
    colors_ = o.colors_;
    subMeshes_ = o.subMeshes_;
    bounds_ = o.bounds_;
    // The target keeps its own GL objects, so the next Bind has to refill them with the copied
    // data.
    MarkDirty();
    return *this;
}

void Mesh::SetVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    RecalculateBounds();
    MarkDirty();
}

// An empty array is accepted and removes the normals; Bind then writes (0, 0, -1) for every
// vertex. A wrong size leaves the old normals in place.
void Mesh::SetNormals(std::vector<Vector3> n) {
    if (!n.empty() && n.size() != vertices_.size()) {
        Log::ErrorF("Mesh::SetNormals: {} normals for {} vertices", n.size(), vertices_.size());
        return;
    }
    normals_ = std::move(n);
    MarkDirty();
}

// As with normals, an empty array removes the UVs, and Bind writes (0, 0) instead.
void Mesh::SetUVs(std::vector<Vector2> uv) {
    if (!uv.empty() && uv.size() != vertices_.size()) {
        Log::ErrorF("Mesh::SetUVs: {} UVs for {} vertices", uv.size(), vertices_.size());
        return;
    }
    uv_ = std::move(uv);
    MarkDirty();
}

// An empty array removes the colours, and the vertices are uploaded as white.
void Mesh::SetColors32(std::vector<Color32> c) {
    if (!c.empty() && c.size() != vertices_.size()) {
        Log::ErrorF("Mesh::SetColors: {} colours for {} vertices", c.size(), vertices_.size());
        return;
    }
    colors_ = std::move(c);
    MarkDirty();
}

void Mesh::SetColors(std::span<const Color> c) {
    std::vector<Color32> c32(c.size());
    for (size_t i = 0; i < c.size(); ++i)
        c32[i] = Color32::From(c[i]);
    SetColors32(std::move(c32));
}

// At least one sub-mesh remains. Shrinking drops the index lists at the end, growing adds empty
// ones.
void Mesh::SetSubMeshCount(int n) {
    if (n < 1)
        n = 1;
    subMeshes_.resize(n);
    MarkDirty();
}

// Everything is checked before the mesh is touched, so false means nothing changed.
bool Mesh::SetTriangles(std::vector<uint32_t> indices, int subMesh) {
    if (subMesh < 0) {
        Log::ErrorF("Mesh::SetTriangles: bad sub-mesh {}", subMesh);
        return false;
    }
    if (indices.size() % 3 != 0) {
        Log::ErrorF("Mesh::SetTriangles: {} indices is not a whole number of triangles", indices.size());
        return false;
    }
    // An index past the last vertex would make RecalculateNormals and the GPU read outside the
    // vertex data.
    for (uint32_t i : indices)
        if (i >= vertices_.size()) {
            Log::ErrorF("Mesh::SetTriangles: index {} out of range ({} vertices)", i, vertices_.size());
            return false;
        }
    // Grows as needed: setting sub-mesh 2 on a mesh with one leaves sub-mesh 1 empty.
    if (subMesh >= subMeshCount())
        subMeshes_.resize(subMesh + 1);
    subMeshes_[subMesh] = std::move(indices);
    MarkDirty();
    return true;
}

const std::vector<uint32_t>& Mesh::GetTriangles(int subMesh) const {
    // A shared empty list lets a bad index return a valid reference.
    static const std::vector<uint32_t> none;
    if (subMesh < 0 || subMesh >= subMeshCount())
        return none;
    return subMeshes_[subMesh];
}

// Joins the sub-meshes in order; SubMeshRange computes its offsets from the same order, so the two
// must stay in step.
std::vector<uint32_t> Mesh::triangles() const {
    std::vector<uint32_t> all;
    all.reserve(indexCount());
    for (auto& s : subMeshes_)
        all.insert(all.end(), s.begin(), s.end());
    return all;
}

int Mesh::indexCount() const {
    size_t n = 0;
    for (auto& s : subMeshes_)
        n += s.size();
    return static_cast<int>(n);
}

void Mesh::RecalculateBounds() {
    // There is no first vertex to start from, so an empty mesh gets default bounds.
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    Vector3 mn = vertices_[0], mx = vertices_[0];
    for (auto& v : vertices_) {
        mn = glm::min(mn, v);
        mx = glm::max(mx, v);
    }
    bounds_.SetMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size(), Vector3(0.f));
    for (auto& s : subMeshes_)
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            Vector3 a = vertices_[s[i]], b = vertices_[s[i + 1]], c = vertices_[s[i + 2]];
            // Clockwise triangles (seen from the viewer, cameras look down +z) face the viewer.
            Vector3 f = glm::cross(b - a, c - a);
            // The cross product is as long as twice the triangle's area, so larger triangles weigh
            // more in a shared vertex's normal.
            n[s[i]] += f;
            n[s[i + 1]] += f;
            n[s[i + 2]] += f;
        }
    for (auto& v : n) {
        float l = glm::length(v);
        // Vertices used by no triangle, or only by degenerate ones, keep a zero normal instead of
        // dividing by zero.
        v = l > 1e-20f ? v / l : Vector3(0, 0, 0);
    }
    normals_ = std::move(n);
    MarkDirty();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    // Keeps one empty sub-mesh, the same minimum as SetSubMeshCount.
    subMeshes_.assign(1, {});
    bounds_ = Bounds();
    MarkDirty();
}

// Builds the result in local arrays and moves them in at the end, so this mesh may itself be among
// the instances. Each instance adds all its vertices but only the triangles of its chosen
// sub-mesh. Null meshes are skipped, so without merging they get no sub-mesh and later ones move
// up.
void Mesh::CombineMeshes(std::span<const CombineInstance> instances, bool mergeSubMeshes, bool useMatrices) {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<Color32> col;
    std::vector<std::vector<uint32_t>> subs;
    bool anyNormals = false, anyUv = false, anyColor = false;
    size_t total = 0;
    for (auto& ci : instances)
        if (ci.mesh) {
            total += ci.mesh->vertices_.size();
            anyNormals |= !ci.mesh->normals_.empty();
            anyUv |= !ci.mesh->uv_.empty();
            anyColor |= !ci.mesh->colors_.empty();
        }
    v.reserve(total);
    if (anyNormals)
        n.reserve(total);
    if (anyUv)
        uv.reserve(total);
    if (anyColor)
        col.reserve(total);
    if (mergeSubMeshes)
        subs.resize(1);
    for (auto& ci : instances) {
        if (!ci.mesh)
            continue;
        const Mesh& m = *ci.mesh;
        // Indices are shifted by the vertices already added: after a mesh of 4 vertices, index 2
        // of the next becomes 6.
        const uint32_t base = static_cast<uint32_t>(v.size());
        const Matrix4x4 t = useMatrices ? ci.transform : Matrix4x4(1.f);
        // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
        // where the plain matrix would tilt them.
        const glm::mat3 nt = glm::transpose(glm::inverse(glm::mat3(t)));
        for (auto& p : m.vertices_)
            v.push_back(Vector3(t * Vector4(p, 1.f)));
        if (anyNormals) {
            // When one source has normals, those without get zeros so the array stays as long as
            // the vertices; UVs and colours are filled in the same way below.
            if (m.normals_.empty())
                n.insert(n.end(), m.vertices_.size(), Vector3(0, 0, 0));
            else
                for (auto& q : m.normals_) {
                    Vector3 w = nt * q;
                    float l = glm::length(w);
                    n.push_back(l > 1e-20f ? w / l : w);
                }
        }
        if (anyUv) {
            if (m.uv_.empty())
                uv.insert(uv.end(), m.vertices_.size(), Vector2(0, 0));
            else
                uv.insert(uv.end(), m.uv_.begin(), m.uv_.end());
        }
        if (anyColor) {
            if (m.colors_.empty())
                col.insert(col.end(), m.vertices_.size(), Color32(255, 255, 255, 255));
            else
                col.insert(col.end(), m.colors_.begin(), m.colors_.end());
        }
        auto& src = m.GetTriangles(ci.subMeshIndex);
        if (!mergeSubMeshes)
            subs.emplace_back();
        auto& dst = subs.back();
        for (uint32_t i : src)
            dst.push_back(base + i);
    }
    if (subs.empty())
        subs.resize(1);
    vertices_ = std::move(v);
    normals_ = std::move(n);
    uv_ = std::move(uv);
    colors_ = std::move(col);
    subMeshes_ = std::move(subs);
    RecalculateBounds();
    MarkDirty();
}

// Fills each mesh with instances in input order until the next would exceed the limit. With a
// limit of 100, sizes 60, 30, 20 and 150 give three meshes: 60 + 30, then 20, then 150. An
// instance is never split, so one that is too large gets a mesh of its own.
std::vector<std::shared_ptr<Mesh>> Mesh::CombineWithinLimit(std::span<const CombineInstance> instances, int maxVertices,
                                                            std::span<const Color32> colors) {
    std::vector<std::shared_ptr<Mesh>> out;
    if (!colors.empty() && colors.size() != instances.size()) {
        Log::ErrorF("Mesh::CombineWithinLimit: {} colours for {} instances", colors.size(), instances.size());
        return out;
    }
    size_t start = 0;
    while (start < instances.size()) {
        size_t end = start, verts = 0;
        while (end < instances.size()) {
            size_t n = instances[end].mesh ? instances[end].mesh->vertices_.size() : 0;
            // Without the end > start test, an oversized instance would never be taken and the
            // outer loop would not end.
            if (verts + n > size_t(maxVertices) && end > start)
                break;
            verts += n;
            ++end;
            if (verts >= size_t(maxVertices))
                break;
        }
        auto m = std::make_shared<Mesh>();
        m->CombineMeshes(instances.subspan(start, end - start));
        if (!colors.empty()) {
            // One colour per instance is spread over its vertices and replaces any colours from
            // the sources. Null meshes are skipped as in CombineMeshes, so the sizes match.
            std::vector<Color32> c;
            c.reserve(m->vertices_.size());
            for (size_t i = start; i < end; ++i)
                if (instances[i].mesh)
                    c.insert(c.end(), instances[i].mesh->vertices_.size(), colors[i]);
            m->SetColors32(std::move(c));
        }
        out.push_back(std::move(m));
        start = end;
    }
    return out;
}

void Mesh::ReleaseGpu() {
    // After a device change the same numbers may name objects of the new context, so stale names
    // are only forgotten, not deleted.
    if (vao_ && glGeneration_ == GraphicsDevice::Generation() && GraphicsDevice::HasContext()) {
        GLuint a = vao_, b[2] = {vbo_, ibo_};
        glDeleteVertexArrays(1, &a);
        glDeleteBuffers(2, b);
    }
    vao_ = vbo_ = ibo_ = 0;
}

// Both results count indices, not bytes. With sub-meshes of 6, 3 and 9 indices, sub-mesh 2 starts
// at 9 and has 9; a negative one means all 18, and one past the end has a count of 0.
void Mesh::SubMeshRange(int subMesh, int& first, int& count) const {
    first = 0;
    count = 0;
    if (subMesh < 0) {
        count = indexCount();
        return;
    }
    for (int i = 0; i < subMeshCount() && i < subMesh; ++i)
        first += static_cast<int>(subMeshes_[i].size());
    if (subMesh < subMeshCount())
        count = static_cast<int>(subMeshes_[subMesh].size());
}

// Returns false without a device; otherwise the vertex array is left bound, ready for drawing.
bool Mesh::Bind() {
    if (!GraphicsDevice::HasContext())
        return false;
    if (vao_ && glGeneration_ != GraphicsDevice::Generation())
        vao_ = vbo_ = ibo_ = 0;
    if (!vao_) {
        GLuint a = 0, b[2] = {0, 0};
        glGenVertexArrays(1, &a);
        glGenBuffers(2, b);
        vao_ = a;
        // A new vertex array has no instance attributes enabled, so the flag must not carry over
        // from the old one.
        instanceArraysOn = false;
        vbo_ = b[0];
        ibo_ = b[1];
        glGeneration_ = GraphicsDevice::Generation();
        // New buffers are empty, so an upload is needed even if the data hasn't changed.
        dirty_ = true;
    }
    // Bound before the upload because the vertex array records the attribute pointers and the
    // index buffer binding set below.
    glBindVertexArray(vao_);
    if (dirty_) {
        // Interleaved: position, normal, uv, colour.
        struct Vertex {
            float p[3];
            float n[3];
            float uv[2];
            uint8_t c[4];
        };
        // Each vertex takes 36 bytes: 12 for position, 12 for normal, 8 for UV and 4 for colour.
        std::vector<Vertex> data(vertices_.size());
        for (size_t i = 0; i < data.size(); ++i) {
            auto& d = data[i];
            std::memcpy(d.p, &vertices_[i], sizeof d.p);
            if (!normals_.empty())
                std::memcpy(d.n, &normals_[i], sizeof d.n);
            else
                d.n[0] = d.n[1] = 0, d.n[2] = -1;
            if (!uv_.empty())
                std::memcpy(d.uv, &uv_[i], sizeof d.uv);
            else
                d.uv[0] = d.uv[1] = 0;
            Color32 c = colors_.empty() ? Color32(255, 255, 255, 255) : colors_[i];
            d.c[0] = c.r, d.c[1] = c.g, d.c[2] = c.b, d.c[3] = c.a;
        }
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, data.size() * sizeof(Vertex), data.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(ATTR_POSITION);
        glVertexAttribPointer(ATTR_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, p));
        glEnableVertexAttribArray(ATTR_NORMAL);
        glVertexAttribPointer(ATTR_NORMAL, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, n));
        glEnableVertexAttribArray(ATTR_UV);
        glVertexAttribPointer(ATTR_UV, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, uv));
        glEnableVertexAttribArray(ATTR_COLOR);
        // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(ATTR_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), (void*)offsetof(Vertex, c));
        // Without instancing the per-instance attributes read their constant defaults.
        for (int i = 0; i < 4; ++i)
            glVertexAttrib4f(ATTR_INSTANCE_MATRIX + i, i == 0, i == 1, i == 2, i == 3);
        glVertexAttrib4f(ATTR_INSTANCE_COLOR, 1, 1, 1, 1);
        auto all = triangles();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, all.size() * sizeof(uint32_t), all.data(), GL_STATIC_DRAW);
        dirty_ = false;
    }
    return true;
}

std::shared_ptr<Mesh> CreateDoubleSidedQuad(std::string name) {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    m->SetVertices({{-0.5f, -0.5f, 0.f}, {0.5f, -0.5f, 0.f}, {0.5f, 0.5f, 0.f}, {-0.5f, 0.5f, 0.f}});
    m->SetUVs({{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}});
    m->SetColors32(std::vector<Color32>(4, Color32(255, 255, 255, 255)));
    // The last two triangles repeat the first two in reverse winding, so the quad shows from both
    // sides with culling on. RecalculateNormals would cancel opposite faces to zero on these
    // shared vertices.
    m->SetTriangles({0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2});
    m->RecalculateBounds();
    return m;
}

}  // namespace glint
