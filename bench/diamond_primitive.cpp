// A finished 100 x 100 picture on this machine's GL (llvmpipe) at 540 x 960, drawn by the
// instanced layer (one draw of the cells in view per frame) against the object layer's merged
// meshes; whole picture in view and zoomed into an area. Frame time and draw calls per frame.
#include "engine/render/Gl.h"
// (Gl.h first: libepoxy must come before other GL headers.)
#include "core/Coroutines.h"
#include "core/Utils.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/input/Screen.h"
#include "modes/diamond/DiamondBoard.h"
#include "modes/diamond/DiamondObject.h"
#include "modes/diamond/DiamondPrimitive.h"

#include <benchmark/benchmark.h>

using namespace glint;
using namespace glintwork;

namespace {
constexpr int SW = 540, SH = 960, CELLS = 100;

std::unique_ptr<OffscreenContext> ContextIfNone() {
    return GraphicsDevice::Current() ? nullptr : OffscreenContext::Create(SW, SH);
}

std::shared_ptr<Texture2D> Mask(uint8_t value) {
    auto t = Texture2D::Create(CELLS, CELLS, TextureFormat::Alpha8, false);
    t->Fill({0, 0, 0, value});
    t->Apply(false);
    return t;
}

enum class Kind { Objects, Instanced };

// The controller's side of a finished 100 x 100 picture in 12 colours over the real board; it
// calls the layer's Render every frame as the game does.
class PictureGame : public Component, public IDiamondGame {
public:
    GameObject *boardObject = nullptr, *container = nullptr, *combined = nullptr;
    std::unique_ptr<DiamondBoard> board;
    std::unique_ptr<IDiamond> layer;
    std::shared_ptr<Texture2D> picture, state;
    std::shared_ptr<std::vector<uint16_t>> steps = std::make_shared<std::vector<uint16_t>>();
    std::vector<Color> palette;

    void OnCreated() override {
        boardObject = GameObject::Create("BoardTransform", gameObject());
        container = GameObject::Create("Container", boardObject);
        combined = GameObject::Create("Combined", boardObject);
        board = std::make_unique<DiamondBoard>(DiamondBoard::CreateBoardMesh(boardObject));
        for (int k = 0; k < 12; ++k)
            palette.push_back(Color32(uint8_t(k * 20), uint8_t(255 - k * 15), uint8_t(k * 7 + 40), 255).ToColor());
        picture = Texture2D::Create(CELLS, CELLS, TextureFormat::RGBA32, false);
        auto index = Mask(0);
        for (int x = 0; x < CELLS; ++x)
            for (int y = 0; y < CELLS; ++y) {
                int k = (x / 7 + y / 9) % 12;
                picture->SetPixel32(x, y, Color32::From(palette[size_t(k)]));
                index->SetPixel32(x, y, {0, 0, 0, uint8_t(k)});
            }
        picture->SetFilterMode(FilterMode::Point);
        picture->Apply(false);
        index->Apply(false);
        state = Mask(255);
        board->Init(DiamondBoard::LoadBoardMaterial(), picture, index, state, Mask(0), Mask(0), 1, false);
    }
    // The finished picture at rest, as the share view shows it.
    void Open(Kind kind) {
        const std::array<DiamondTemplate, 2> templates{Gems::Normal(), Gems::Light()};
        if (kind == Kind::Objects)
            layer = std::make_unique<DiamondObject>(this, board.get(), std::make_shared<MaterialPropertyBlock>(),
                                                    templates, Gems::Spark(), nullptr);
        else
            layer = std::make_unique<DiamondPrimitive>(this, board.get(), DiamondPrimitive::InstancingMaterial(),
                                                       templates, Gems::Spark(), nullptr);
        float initScale, zoomScale;
        layer->Init(picture, state, nullptr, steps, true, true, false, false, initScale, zoomScale);
        boardObject->transform().localScale = Vector3(initScale);
        if (auto* objects = dynamic_cast<DiamondObject*>(layer.get()))
            objects->CreateCompleteMesh();
        else
            layer->PrepareShare();
    }
    void OnFrame() override {
        if (layer)
            layer->Render();
    }
    Transform* BoardTransform() override { return &boardObject->transform(); }
    Transform* Container() override { return &container->transform(); }
    Transform* CombineMeshesContainer() override { return &combined->transform(); }
    const std::vector<Color>& AllColorsImmutable() const override { return palette; }
    Color CurrentColor() const override { return palette[0]; }
    bool IsTutorialMode() const override { return false; }
    bool ShowInterstialWhenZoom() const override { return false; }
    bool IsDone() const override { return true; }
    Color GetPixel(int x, int y) const override { return picture->GetPixel(x, y); }
    int GetErrorCount(Vector2Int) const override { return 0; }
    void UpdateErrorDict() override {}
    Component* RoutineHost() override { return this; }
    void OnDiamondCountChanged(Color, Vector2Int, int, bool, bool) override {}
};

struct Scene {
    Engine engine;
    std::unique_ptr<Renderer> renderer;
    PictureGame* game = nullptr;
    Camera* cam = nullptr;
    Scene() {
        engine.UseFakeClock(1 / 60.0);
        Screen::SetSize(SW, SH);
        Utils::systemMemorySize = [] { return 8192; };
        renderer = std::make_unique<Renderer>(engine);
        cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
        cam->gameObject()->tag = "MainCamera";
        cam->orthographic = true;
        cam->orthographicSize = 5.2f * 16.f / 9.f;
        cam->transform().localPosition = {0, 20, 0};
        cam->transform().LookAt({0, 0, 0}, {0, 0, -1});
        GameObject::Create("Coroutines")->AddComponent<Coroutines>();
        game = GameObject::Create("Game")->AddComponent<PictureGame>();
    }
    ~Scene() {
        game->layer.reset();
        engine.DestroyAll();
        Utils::systemMemorySize = nullptr;
    }
};

void Draw(benchmark::State& state, Kind kind, float farCellPixels, bool zoomed) {
    auto context = ContextIfNone();
    if (!GraphicsDevice::Current()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Scene scene;
    scene.cam->targetTexture = std::make_shared<RenderTexture>(SW, SH, 24);
    DiamondObject::farCellPixels = farCellPixels;
    scene.game->Open(kind);
    if (zoomed) {
        bool done = false;
        IDiamond& layer = *scene.game->layer;
        auto counts = layer.GetCellCounts();
        layer.ZoomIn(layer.CalculateRect({counts.x / 2, counts.y / 2}), [&] { done = true; });
        scene.engine.Run(40);
        if (!done)
            state.SkipWithError("the zoom did not end");
    }
    scene.engine.Run(30);
    Graphics::ResetDrawCalls();
    int64_t frames = 0;
    for (auto _ : state) {
        scene.engine.Step();
        glFinish();  // count llvmpipe's work, not just the submission
        ++frames;
    }
    state.counters["draws_per_frame"] = frames ? double(Graphics::drawCalls()) / double(frames) : 0;
    // What the layer keeps for the picture: the positions buffer and its two cell textures, or
    // the merged meshes' vertex and index data.
    if (auto* p = dynamic_cast<DiamondPrimitive*>(scene.game->layer.get())) {
        state.counters["instances"] = double(p->positionsBuffer().size());
        state.counters["layer_MB"] =
            double(p->positionsBuffer().capacity() * sizeof(Matrix4x4) + p->stateTexture()->GetRawTextureData().size() +
                   p->colourTexture()->GetRawTextureData().size()) /
            (1024 * 1024);
    } else if (auto* o = dynamic_cast<DiamondObject*>(scene.game->layer.get())) {
        state.counters["merged"] = double(scene.game->combined->childCount());
        state.counters["layer_MB"] = double(o->mergedMeshBytes()) / (1024 * 1024);
    }
    DiamondObject::farCellPixels = 12.f;
}

void BM_FinishedPictureInstanced(benchmark::State& state) {
    Draw(state, Kind::Instanced, 12.f, false);
}
// The merged meshes' full cut at every size: the same geometry the instanced draw sends.
void BM_FinishedPictureMergedFullCut(benchmark::State& state) {
    Draw(state, Kind::Objects, 0.f, false);
}
// As the game draws them: the far quad while cells are small on screen.
void BM_FinishedPictureMerged(benchmark::State& state) {
    Draw(state, Kind::Objects, 12.f, false);
}
void BM_FinishedPictureInstancedZoomed(benchmark::State& state) {
    Draw(state, Kind::Instanced, 12.f, true);
}
void BM_FinishedPictureMergedZoomed(benchmark::State& state) {
    Draw(state, Kind::Objects, 12.f, true);
}
}  // namespace

BENCHMARK(BM_FinishedPictureInstanced)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FinishedPictureMergedFullCut)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FinishedPictureMerged)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FinishedPictureInstancedZoomed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FinishedPictureMergedZoomed)->Unit(benchmark::kMillisecond)->UseRealTime();
