#include "modes/diamond/DiamondGems.h"

#include "engine/core/Object.h"
#include "engine/render/Components.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "modes/diamond/DiamondRules.h"

#include <cmath>
#include <vector>

namespace glintwork::Gems {

using glint::Color32;
using glint::Vector3;

namespace {

constexpr float PI = 3.14159265f;

// Cell units to the diamond's own scale; white vertex colours that the material tints.
std::shared_ptr<glint::Mesh> MakeMesh(const char* name, std::vector<Vector3> v, std::vector<Vector3> n,
                                      std::vector<uint32_t> t) {
    const float unit = 1.f / DIAMOND_SCALE_FACTOR;
    for (auto& p : v)
        p *= unit;
    auto m = std::make_shared<glint::Mesh>();
    m->name = name;
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetTriangles(std::move(t));
    m->SetColors32(std::vector<Color32>(static_cast<size_t>(m->vertexCount()), Color32(255, 255, 255, 0)));
    return m;
}

// Flat-shaded triangles: every face its own vertices, so each facet catches light on its own.
struct Builder {
    std::vector<Vector3> v;
    std::vector<Vector3> n;
    std::vector<uint32_t> t;
    // Facets face up (gems) or away from the y axis (the pen); wound that way for culling.
    bool faceUp = true;
    void Tri(Vector3 a, Vector3 b, Vector3 c) {
        Vector3 normal = glm::normalize(glm::cross(b - a, c - a));
        Vector3 centre = (a + b + c) / 3.f;
        bool inward = faceUp ? (normal.y < 0 || (normal.y == 0 && glm::dot(normal, centre) < 0))
                             : glm::dot(normal, Vector3(centre.x, 0, centre.z)) < 0;
        if (inward) {
            std::swap(b, c);
            normal = -normal;
        }
        uint32_t base = static_cast<uint32_t>(v.size());
        v.insert(v.end(), {a, b, c});
        n.insert(n.end(), {normal, normal, normal});
        t.insert(t.end(), {base, base + 1, base + 2});
    }
    // A flat polygon as one fan sharing its vertices.
    void Fan(const std::vector<Vector3>& ring) {
        Vector3 c(0.f);
        for (auto& p : ring)
            c += p;
        c /= static_cast<float>(ring.size());
        Vector3 normal = glm::normalize(glm::cross(ring[1] - ring[0], ring[2] - ring[0]));
        bool flip = normal.y < 0;
        if (flip)
            normal = -normal;
        uint32_t base = static_cast<uint32_t>(v.size());
        v.push_back(c);
        n.push_back(normal);
        for (auto& p : ring) {
            v.push_back(p);
            n.push_back(normal);
        }
        uint32_t k = static_cast<uint32_t>(ring.size());
        for (uint32_t i = 0; i < k; ++i) {
            uint32_t a = base + 1 + i, b = base + 1 + (i + 1) % k;
            if (flip)
                t.insert(t.end(), {base, b, a});
            else
                t.insert(t.end(), {base, a, b});
        }
    }
    std::shared_ptr<glint::Mesh> Build(const char* name) {
        return MakeMesh(name, std::move(v), std::move(n), std::move(t));
    }
};

Vector3 Ring(float radius, float y, float angle) {
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

// A flat-backed cut in cell units (one cell = 1 wide): a table of `sides` sides and a crown of
// star and bezel facets down to the girdle, which sits just above the board. Vertices are
// shared: the shader reads normals flat, from each triangle's last vertex, so every facet's
// last vertex carries its normal (the table's ring once for the table, once for the crown).
std::shared_ptr<glint::Mesh> Cut(const char* name, int sides, float tableRadius, float tableHeight, float girdleRadius,
                                 float girdleHeight, float turn) {
    std::vector<Vector3> v, n;
    std::vector<uint32_t> t;
    auto add = [&](Vector3 p) {
        v.push_back(p);
        n.push_back({0, 1, 0});
        return static_cast<uint32_t>(v.size() - 1);
    };
    auto facet = [&](uint32_t a, uint32_t b, uint32_t last) {
        Vector3 normal = glm::normalize(glm::cross(v[b] - v[a], v[last] - v[a]));
        if (normal.y < 0) {
            std::swap(a, b);
            normal = -normal;
        }
        t.insert(t.end(), {a, b, last});
        n[last] = normal;
    };
    const uint32_t centre = add({0, tableHeight, 0});
    std::vector<uint32_t> table, crown, girdle;
    for (int i = 0; i < sides; ++i) {
        float a = turn + 2 * PI * static_cast<float>(i) / static_cast<float>(sides);
        table.push_back(add(Ring(tableRadius, tableHeight, a)));
    }
    for (int i = 0; i < sides; ++i) {
        float a = turn + 2 * PI * static_cast<float>(i) / static_cast<float>(sides);
        crown.push_back(add(Ring(tableRadius, tableHeight, a)));
        girdle.push_back(add(Ring(girdleRadius, girdleHeight, a + PI / static_cast<float>(sides))));
    }
    for (size_t i = 0; i < table.size(); ++i) {
        size_t j = (i + 1) % table.size();
        facet(centre, table[i], table[j]);
        facet(crown[i], crown[j], girdle[i]);   // star facet
        facet(girdle[j], girdle[i], crown[j]);  // bezel facet
    }
    return MakeMesh(name, std::move(v), std::move(n), std::move(t));
}

}  // namespace

std::shared_ptr<glint::Mesh> NormalMesh() {
    return Cut("diamond", 8, 0.25f, 0.30f, 0.47f, 0.06f, PI / 8);
}

std::shared_ptr<glint::Mesh> LightMesh() {
    return Cut("diamond light", 4, 0.22f, 0.28f, 0.47f, 0.06f, PI / 4);
}

std::shared_ptr<glint::Mesh> SparkMesh() {
    // A four-pointed star lying on the board, bright at its heart.
    std::vector<Vector3> v{{0, 0, 0}};
    std::vector<Color32> c{{255, 255, 255, 255}};
    std::vector<uint32_t> t;
    const int points = 8;
    for (int i = 0; i < points; ++i) {
        float a = 2 * PI * static_cast<float>(i) / points;
        float r = i % 2 == 0 ? 0.06f : 0.018f;
        v.push_back(Ring(r, 0, a));
        c.push_back(i % 2 == 0 ? Color32(255, 255, 240, 0) : Color32(255, 255, 230, 160));
    }
    for (int i = 0; i < points; ++i)
        t.insert(t.end(), {0u, static_cast<uint32_t>(1 + (i + 1) % points), static_cast<uint32_t>(1 + i)});
    auto m = std::make_shared<glint::Mesh>();
    m->name = "sparkle";
    m->SetVertices(std::move(v));
    m->SetColors32(std::move(c));
    m->SetTriangles(std::move(t));
    return m;
}

std::shared_ptr<glint::Material> GemMaterial() {
    auto m = glint::Material::Create("diamond");
    if (m)
        m->name = "diamond";
    return m;
}

std::shared_ptr<glint::Material> FarMaterial() {
    return glint::Material::Create("diamond_far");
}

DiamondTemplate Normal() {
    return {NormalMesh(), GemMaterial(), FarMaterial()};
}

DiamondTemplate Light() {
    return {LightMesh(), GemMaterial(), FarMaterial()};
}

SparkTemplate Spark() {
    auto m = glint::Material::Create("sparkle");
    return {SparkMesh(), m};
}

glint::GameObject* CreatePen(glint::GameObject* parent, float cellSize) {
    // A stylus leaning to the lower right, its tip on the cell.
    Builder b;
    b.faceUp = false;
    const int sides = 6;
    const float r = 0.16f, tip = 0.9f, length = 5.f;
    std::vector<Vector3> low, high;
    for (int i = 0; i < sides; ++i) {
        float a = 2 * PI * static_cast<float>(i) / sides;
        low.push_back({r * std::cos(a), tip, r * std::sin(a)});
        high.push_back({r * std::cos(a), length, r * std::sin(a)});
    }
    const Vector3 point(0, 0, 0);
    for (int i = 0; i < sides; ++i) {
        size_t j = static_cast<size_t>((i + 1) % sides), k = static_cast<size_t>(i);
        b.Tri(point, low[k], low[j]);
        b.Tri(low[k], high[k], high[j]);
        b.Tri(low[k], high[j], low[j]);
    }
    b.Fan(high);
    auto mesh = b.Build("pen");
    std::vector<Color32> colours;
    for (size_t i = 0; i < mesh->vertices().size(); ++i)
        colours.push_back(mesh->vertices()[i].y * DIAMOND_SCALE_FACTOR < tip + 0.01f ? Color32(210, 210, 220, 0)
                                                                                     : Color32(120, 90, 220, 0));
    mesh->SetColors32(std::move(colours));
    auto* pen = glint::GameObject::Create("Pen", parent);
    pen->transform().localScale = Vector3(cellSize * DIAMOND_SCALE_FACTOR);
    pen->transform().localRotation = glint::QuaternionFromEuler({0, 0, -30});
    pen->AddComponent<glint::MeshFilter>()->sharedMesh = mesh;
    pen->AddComponent<glint::MeshRenderer>()->SetSharedMaterial(GemMaterial());
    return pen;
}

}  // namespace glintwork::Gems
