// Island view frames at 540 x 960 on this machine's GL (llvmpipe without a GPU): the largest island
// of the catalogue half built (built parts, the part under construction at 50 %, ghosts above), and
// a single-part island with its water reflection (the island drawn a second time, mirrored).
// Camera and light as the island view sets them up.
#include "engine/render/Gl.h"
// (Gl.h first: libepoxy must come before other GL headers.)
#include "economy/IslandView.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Model.h"
#include "engine/render/Renderer.h"
#include "engine/storage/AssetLoader.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace glint;
namespace IslandView = glintwork::IslandView;

namespace {
constexpr int W = 540, H = 960;

std::shared_ptr<const ModelTemplate> Island(int idx) {
    const std::string address = "Assets/Islands/island_" + std::to_string(idx) + ".json";
    std::ifstream f(AssetLoader::Main().ResolvePath(address));
    std::stringstream text;
    text << f.rdbuf();
    return ModelTemplate::Parse(text.str(), address);
}

// The part materials of an island: parts before `built` done, part `built` at half, the rest ghosts.
void Fill(GameObject* island, int built) {
    GameObject* model = island->Find("Model");
    if (!model)
        return;
    const auto& parts = model->children();
    for (size_t c = 0; c < parts.size(); ++c) {
        const float p = int(c) < built ? 1.f : int(c) == built ? .5f : 0.f;
        GameObject* part = parts[c].get();
        GameObject* start = part->Find("startpoint-" + std::to_string(c + 1));
        GameObject* end = part->Find("endpoint-" + std::to_string(c + 1));
        for (auto* r : part->GetComponentsInChildren<MeshRenderer>()) {
            const auto& m = r->sharedMaterial();
            m->SetFloat("_percent", p);
            if (start && end) {
                m->SetVector("_StartPos", Vector4(start->transform().position(), 1));
                m->SetVector("_EndPos", Vector4(end->transform().position(), 1));
            }
        }
    }
}

struct World {
    Engine engine;
    std::unique_ptr<Renderer> renderer;
    World() {
        engine.UseFakeClock(1 / 60.0);
        renderer = std::make_unique<Renderer>(engine);
        auto* camGo = GameObject::Create("Main Camera");
        camGo->tag = "MainCamera";
        camGo->transform().localPosition = IslandView::CAMERA_POSITION;
        camGo->transform().LookAt(IslandView::CAMERA_TARGET);
        auto* cam = camGo->AddComponent<Camera>();
        cam->fieldOfView = IslandView::FIELD_OF_VIEW;
        cam->nearClipPlane = IslandView::NEAR_CLIP;
        cam->farClipPlane = IslandView::FAR_CLIP;
        cam->backgroundColor = Color(0.55f, 0.8f, 0.92f, 1);
        auto* sun = GameObject::Create("IslandLight");
        sun->transform().localRotation = QuaternionFromEuler(IslandView::LIGHT_EULER);
        sun->AddComponent<Light>();
    }
    ~World() { engine.DestroyAll(); }
    void Frame() {
        engine.Step();
        glFinish();  // count llvmpipe's work, not only the submission
    }
};

// The island with the most vertices of the catalogue.
int LargestIsland() {
    int best = 0;
    size_t most = 0;
    for (int i = 0; i < 20; ++i)
        if (size_t v = Island(i)->VertexCount(); v > most)
            most = v, best = i;
    return best;
}

void BM_IslandLargestPartialFill(benchmark::State& state) {
    auto ctx = GraphicsDevice::Current() ? nullptr : OffscreenContext::Create(W, H);
    if (!GraphicsDevice::Current()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    World world;
    const int idx = LargestIsland();
    auto tpl = Island(idx);
    GameObject* island = tpl->Instantiate(nullptr, IslandPartShader());
    GameObject* model = island->Find("Model");
    const int parts = model ? model->childCount() : 0;
    Fill(island, parts / 2);
    float angle = 0;
    for (auto _ : state) {
        island->transform().localRotation = QuaternionFromEuler({0, angle += 0.2f, 0});  // the rocking
        world.Frame();
    }
    state.counters["island"] = idx;
    state.counters["vertices"] = double(tpl->VertexCount());
}
BENCHMARK(BM_IslandLargestPartialFill)->Unit(benchmark::kMillisecond);

void BM_IslandSinglePartWithReflection(benchmark::State& state) {
    auto ctx = GraphicsDevice::Current() ? nullptr : OffscreenContext::Create(W, H);
    if (!GraphicsDevice::Current()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    World world;
    auto tpl = Island(2);
    GameObject* island = tpl->Instantiate(nullptr, IslandPartShader());
    GameObject* reflection = tpl->Instantiate(nullptr, IslandPartShader());
    reflection->transform().localScale = {1, -1, 1};
    for (auto* r : reflection->GetComponentsInChildren<MeshRenderer>())
        r->sharedMaterial()->SetFloat("_Alpha", .3f);
    Fill(island, 0);
    Fill(reflection, 0);
    for (auto _ : state)
        world.Frame();
    state.counters["vertices"] = double(tpl->VertexCount()) * 2;
}
BENCHMARK(BM_IslandSinglePartWithReflection)->Unit(benchmark::kMillisecond);

}  // namespace
