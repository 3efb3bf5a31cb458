#pragma once
// The set-up the diamond benchmarks share: a GL context when the binary has none, the
// controller's side of an n x n picture of flat areas over the real board, and the world it runs
// in at 540 x 960 (fake 60 Hz clock, renderer, the game's main camera, the deferred-action runner).
//
//   struct Scene : DiamondBenchWorld { MyGame* game = AddGame<MyGame>(); };
//   // MyGame : DiamondBenchGame, calling BuildPicture(100, 12, 255, 0) in OnCreated
#include "engine/render/Gl.h"
// (Gl.h first: libepoxy must come before other GL headers.)
#include "core/Coroutines.h"
#include "core/Utils.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/input/Screen.h"
#include "modes/diamond/DiamondBoard.h"
#include "modes/diamond/DiamondDemoScene.h"
#include "modes/diamond/DiamondObject.h"
#include "modes/diamond/IDiamond.h"

#include <memory>
#include <vector>

namespace glintwork::bench {

inline constexpr int BENCH_SW = 540, BENCH_SH = 960;

// A context for one benchmark unless the binary already has one (other benchmarks keep theirs
// for the whole run); frames go to a 540 x 960 target either way.
inline std::unique_ptr<glint::OffscreenContext> ContextIfNone() {
    return glint::GraphicsDevice::Current() ? nullptr : glint::OffscreenContext::Create(BENCH_SW, BENCH_SH);
}

class DiamondBenchGame : public glint::Component, public IDiamondGame {
public:
    int n = 0;
    // What IsDone answers.
    bool finished = true;
    glint::GameObject *boardObject = nullptr, *container = nullptr, *combined = nullptr;
    std::unique_ptr<DiamondBoard> board;
    std::shared_ptr<glint::Texture2D> picture, state;
    std::shared_ptr<std::vector<uint16_t>> steps = std::make_shared<std::vector<uint16_t>>();
    std::vector<glint::Color> palette;

    std::shared_ptr<glint::Texture2D> Mask(uint8_t value) const {
        auto t = glint::Texture2D::Create(n, n, glint::TextureFormat::Alpha8, false);
        t->Fill({0, 0, 0, value});
        t->Apply(false);
        return t;
    }
    // A cells x cells picture in areas of 7 x 9 cells cycling through the colours, on the board
    // with every cell's state at stateValue and the board's last mask at lastMask.
    void BuildPicture(int cells, int colours, uint8_t stateValue, uint8_t lastMask) {
        n = cells;
        boardObject = glint::GameObject::Create("BoardTransform", gameObject());
        container = glint::GameObject::Create("Container", boardObject);
        combined = glint::GameObject::Create("Combined", boardObject);
        board = std::make_unique<DiamondBoard>(DiamondBoard::CreateBoardMesh(boardObject));
        const int step = 240 / colours, green = 180 / colours, blue = 84 / colours;
        for (int k = 0; k < colours; ++k)
            palette.push_back(
                glint::Color32(uint8_t(k * step), uint8_t(255 - k * green), uint8_t(k * blue + 40), 255).ToColor());
        picture = glint::Texture2D::Create(n, n, glint::TextureFormat::RGBA32, false);
        auto index = Mask(0);
        for (int x = 0; x < n; ++x)
            for (int y = 0; y < n; ++y) {
                int k = (x / 7 + y / 9) % colours;
                picture->SetPixel32(x, y, glint::Color32::From(palette[size_t(k)]));
                index->SetPixel32(x, y, {0, 0, 0, uint8_t(k)});
            }
        picture->SetFilterMode(glint::FilterMode::Point);
        picture->Apply(false);
        index->Apply(false);
        state = Mask(stateValue);
        board->Init(DiamondBoard::LoadBoardMaterial(), picture, index, state, Mask(0), Mask(lastMask), 1, false);
    }

    // The object layer set up for the picture (complete: as finished), the board at its scale.
    std::unique_ptr<DiamondObject> MakeObjectLayer(bool complete) {
        auto layer = std::make_unique<DiamondObject>(
            this, board.get(), std::make_shared<glint::MaterialPropertyBlock>(),
            std::array<DiamondTemplate, 2>{Gems::Normal(), Gems::Light()}, Gems::Spark(), nullptr);
        float initScale, zoomScale;
        layer->Init(picture, state, nullptr, steps, true, complete, false, false, initScale, zoomScale);
        boardObject->transform().localScale = glint::Vector3(initScale);
        return layer;
    }

    glint::Transform* BoardTransform() override { return &boardObject->transform(); }
    glint::Transform* Container() override { return &container->transform(); }
    glint::Transform* CombineMeshesContainer() override { return &combined->transform(); }
    const std::vector<glint::Color>& AllColorsImmutable() const override { return palette; }
    glint::Color CurrentColor() const override { return palette[0]; }
    bool IsTutorialMode() const override { return false; }
    bool ShowInterstialWhenZoom() const override { return false; }
    bool IsDone() const override { return finished; }
    glint::Color GetPixel(int x, int y) const override { return picture->GetPixel(x, y); }
    int GetErrorCount(glint::Vector2Int) const override { return 0; }
    void UpdateErrorDict() override {}
    glint::Component* RoutineHost() override { return this; }
    void OnDiamondCountChanged(glint::Color, glint::Vector2Int, int, bool, bool) override {}
};

struct DiamondBenchWorld {
    glint::Engine engine;
    std::unique_ptr<glint::Renderer> renderer;
    glint::Camera* cam = nullptr;

    DiamondBenchWorld() {
        engine.UseFakeClock(1 / 60.0);
        glint::Screen::SetSize(BENCH_SW, BENCH_SH);
        Utils::systemMemorySize = [] { return 8192; };
        renderer = std::make_unique<glint::Renderer>(engine);
        cam = CreateTopDownCamera();
        glint::GameObject::Create("Coroutines")->AddComponent<Coroutines>();
    }
    ~DiamondBenchWorld() {
        engine.DestroyAll();
        Utils::systemMemorySize = nullptr;
    }
    DiamondBenchWorld(const DiamondBenchWorld&) = delete;
    DiamondBenchWorld& operator=(const DiamondBenchWorld&) = delete;

    template <class G>
    G* AddGame() {
        return glint::GameObject::Create("Game")->AddComponent<G>();
    }
};

}  // namespace glintwork::bench
