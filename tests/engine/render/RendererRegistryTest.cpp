// The registry of renderers the camera walks: it follows enabling, disabling and destroying,
// keeps the order renderers joined in, and copes with thousands leaving in one frame.
#include "engine/core/Engine.h"
#include "engine/render/Components.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace glint {
namespace {

std::vector<RenderComponent*> Live() {
    std::vector<RenderComponent*> out;
    for (RenderComponent* r : RenderComponent::All())
        out.push_back(r);
    return out;
}

TEST(RendererRegistry, FollowsTheRenderersInTheOrderTheyJoined) {
    Engine engine;
    engine.UseFakeClock(1 / 60.0);
    std::vector<MeshRenderer*> rs;
    std::vector<GameObject*> gs;
    for (int i = 0; i < 6; ++i) {
        gs.push_back(GameObject::Create("r" + std::to_string(i)));
        rs.push_back(gs.back()->AddComponent<MeshRenderer>());
    }
    EXPECT_EQ(Live(), (std::vector<RenderComponent*>{rs[0], rs[1], rs[2], rs[3], rs[4], rs[5]}));
    GameObject::Destroy(gs[1]);
    GameObject::Destroy(gs[4]);
    gs[2]->SetActive(false);
    engine.Step();
    EXPECT_EQ(Live(), (std::vector<RenderComponent*>{rs[0], rs[3], rs[5]}));
    // Back on: it joins at the end.
    gs[2]->SetActive(true);
    EXPECT_EQ(Live(), (std::vector<RenderComponent*>{rs[0], rs[3], rs[5], rs[2]}));

    // Thousands gone in one frame; the survivors stay.
    std::vector<GameObject*> many;
    for (int i = 0; i < 5000; ++i)
        many.push_back(GameObject::Create("m", gs[0]));
    for (GameObject* g : many)
        g->AddComponent<MeshRenderer>();
    EXPECT_EQ(Live().size(), 4u + 5000u);
    for (GameObject* g : many)
        GameObject::Destroy(g);
    engine.Step();
    EXPECT_EQ(Live(), (std::vector<RenderComponent*>{rs[0], rs[3], rs[5], rs[2]}));
    EXPECT_EQ(gs[0]->childCount(), 0);
    engine.DestroyAll();
    EXPECT_TRUE(RenderComponent::All().empty());
}

}  // namespace
}  // namespace glint
