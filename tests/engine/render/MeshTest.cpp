#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

using namespace glint;

namespace {
// A unit quad in the XY plane, clockwise as seen from -z.
std::shared_ptr<Mesh> Quad() {
    auto m = std::make_shared<Mesh>();
    m->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    m->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    m->SetTriangles({0, 1, 2, 0, 2, 3});
    return m;
}
}  // namespace

TEST(Mesh, BoundsAndNormals) {
    auto m = Quad();
    EXPECT_EQ(m->bounds().center, Vector3(0.5f, 0.5f, 0));
    EXPECT_EQ(m->bounds().size(), Vector3(1, 1, 0));
    m->RecalculateNormals();
    for (auto& n : m->normals())
        EXPECT_EQ(n, Vector3(0, 0, -1));       // towards a camera at -z
    EXPECT_FALSE(m->SetTriangles({0, 1, 9}));  // out of range: kept as it was
    EXPECT_EQ(m->indexCount(), 6);
    EXPECT_FALSE(m->SetTriangles({0, 1}));
}

TEST(Mesh, CombineTransformsVerticesAndNormals) {
    auto q = Quad();
    q->RecalculateNormals();
    CombineInstance a{q.get(), 0, glm::translate(Matrix4x4(1.f), Vector3(10, 0, 0))};
    CombineInstance b{q.get(), 0, glm::rotate(Matrix4x4(1.f), glm::radians(180.f), Vector3(0, 1, 0))};
    Mesh m;
    std::vector<CombineInstance> both{a, b};
    m.CombineMeshes(both);
    ASSERT_EQ(m.vertexCount(), 8);
    EXPECT_EQ(m.subMeshCount(), 1);
    EXPECT_EQ(m.indexCount(), 12);
    EXPECT_EQ(m.vertices()[2], Vector3(11, 1, 0));
    EXPECT_NEAR(m.normals()[4].z, 1.f, 1e-6);  // the turned copy faces +z
    EXPECT_EQ(m.GetTriangles(0)[6], 4u);       // the second copy's indices are offset
    EXPECT_NEAR(m.bounds().min().x, -1.f, 1e-6);
    EXPECT_NEAR(m.bounds().max().x, 11.f, 1e-6);

    Mesh separate;
    separate.CombineMeshes(both, /*mergeSubMeshes=*/false);
    EXPECT_EQ(separate.subMeshCount(), 2);
}

TEST(Mesh, CombineWithinLimitSplitsInOrder) {
    // A 600-vertex piece: 100 fit under 60,000 vertices, so 250 become 100 + 100 + 50.
    auto piece = std::make_shared<Mesh>();
    std::vector<Vector3> v(600, Vector3(0.f));
    std::vector<uint32_t> tri;
    for (uint32_t i = 0; i + 2 < 600; i += 3)
        tri.insert(tri.end(), {i, i + 1, i + 2});
    piece->SetVertices(v);
    piece->SetTriangles(tri);
    std::vector<CombineInstance> inst;
    std::vector<Color32> colors;
    for (int i = 0; i < 250; ++i) {
        inst.push_back({piece.get(), 0, glm::translate(Matrix4x4(1.f), Vector3(float(i), 0, 0))});
        colors.push_back({uint8_t(i), 0, 0, 0});
    }
    auto parts = Mesh::CombineWithinLimit(inst, 60000, colors);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0]->vertexCount(), 60000);
    EXPECT_EQ(parts[1]->vertexCount(), 60000);
    EXPECT_EQ(parts[2]->vertexCount(), 30000);
    // Each part keeps its instances' order and colours.
    EXPECT_EQ(parts[1]->colors32()[0].r, 100);
    EXPECT_EQ(parts[2]->colors32().back().r, 249);
    EXPECT_EQ(parts[2]->vertices()[0].x, 200.f);
    EXPECT_EQ(parts[2]->colors32()[0].a, 0);

    // Exactly at the limit: one mesh; one piece over the limit still goes alone.
    EXPECT_EQ(Mesh::CombineWithinLimit(std::span(inst).first(100), 60000).size(), 1u);
    EXPECT_EQ(Mesh::CombineWithinLimit(std::span(inst).first(3), 500).size(), 3u);
    EXPECT_TRUE(Mesh::CombineWithinLimit({}, 60000).empty());
}
