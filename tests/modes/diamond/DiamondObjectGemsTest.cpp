#include "engine/render/Mesh.h"
#include "modes/diamond/DiamondGems.h"
#include "modes/diamond/DiamondRules.h"

#include <gtest/gtest.h>

namespace glintwork {
namespace {

// The gem shader shades each triangle with its last vertex's normal: that normal must be the
// facet's own, facing up and out, and the triangle wound to face the same way.
void ExpectFlatFacetsFacingUp(const glint::Mesh& m) {
    const auto& v = m.vertices();
    const auto& n = m.normals();
    const auto t = m.triangles();
    ASSERT_EQ(n.size(), v.size());
    ASSERT_EQ(t.size() % 3, 0u);
    std::vector<int> lastUses(v.size(), 0);
    for (size_t i = 0; i < t.size(); i += 3) {
        glint::Vector3 face = glm::normalize(glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]));
        EXPECT_GT(face.y, 0.f) << "triangle " << i / 3;
        EXPECT_NEAR(glm::dot(face, n[t[i + 2]]), 1.f, 1e-4f) << "triangle " << i / 3;
        ++lastUses[t[i + 2]];
    }
    for (int uses : lastUses)
        EXPECT_LE(uses, 1);
}

TEST(DiamondGemsTest, CutsAreFacetedAndFitACell) {
    auto normal = Gems::NormalMesh();
    auto light = Gems::LightMesh();
    ExpectFlatFacetsFacingUp(*normal);
    ExpectFlatFacetsFacingUp(*light);
    EXPECT_EQ(normal->indexCount() / 3, 24);
    EXPECT_LT(light->vertexCount(), normal->vertexCount());
    EXPECT_LT(light->indexCount(), normal->indexCount());
    // Scaled like a placed diamond, a gem spans most of a cell and stands just above the board.
    for (auto& m : {normal, light}) {
        glint::Vector3 size = m->bounds().size() * DIAMOND_SCALE_FACTOR;
        EXPECT_GT(size.x, 0.85f);
        EXPECT_LT(size.x, 1.f);
        EXPECT_GT(m->bounds().min().y, 0.f);
    }
}

}  // namespace
}  // namespace glintwork
