// The diamond game's board build (Game::InitGame with the decoded picture) of a 100 x 100
// picture in 12 colours, on this machine's GL when there is one: rectification, palette, index,
// state and highlight textures, the board shader and the diamond layer set up, the first area
// made current. BM_GameBoardBuildNew100 is a picture never played; BM_GameBoardBuildResumed100
// one half filled, whose saved state image is decoded and whose 5,000 diamonds are shown again.
// The picture's own decode is not in the figures (it runs on a loader worker before the build).
#include "engine/render/Gl.h"
// (Gl.h first: libepoxy must come before other GL headers.)
#include "core/Coroutines.h"
#include "core/Utils.h"
#include "engine/core/Engine.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/input/Screen.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameScreen.h"
#include "modes/diamond/ItemInfo.h"

#include <benchmark/benchmark.h>

using namespace glint;
using glintwork::Game;

namespace {

constexpr int CELLS = 100;

struct BoardBuildScene {
    Engine engine;
    std::unique_ptr<OffscreenContext> context;
    std::unique_ptr<Renderer> renderer;
    Game* game = nullptr;
    std::shared_ptr<Texture2D> picture;

    BoardBuildScene() {
        if (!GraphicsDevice::Current())
            context = OffscreenContext::Create(540, 960);
        engine.UseFakeClock(1 / 60.0);
        Screen::SetSize(540, 960);
        glintwork::Utils::systemMemorySize = [] { return 8192; };
        if (GraphicsDevice::Current())
            renderer = std::make_unique<Renderer>(engine);
        GameObject::Create("Coroutines")->AddComponent<glintwork::Coroutines>();
        game = glintwork::BuildGameWorld(nullptr);
        engine.Step();
        picture = Texture2D::Create(CELLS, CELLS, TextureFormat::RGBA32, false);
        for (int x = 0; x < CELLS; ++x)
            for (int y = 0; y < CELLS; ++y) {
                const int k = (x / 7 + y / 9) % 12;
                picture->SetPixel32(x, y, {uint8_t(20 * k), uint8_t(255 - 17 * k), uint8_t(90 + 13 * k), 255});
            }
        picture->Apply(false);
    }
    ~BoardBuildScene() {
        engine.DestroyAll();
        glintwork::Utils::systemMemorySize = nullptr;
    }
    // The saved state of the lower half filled, as the save writes it.
    void SetHalfFilled() {
        auto state = Texture2D::Create(CELLS, CELLS, TextureFormat::Alpha8, false);
        for (int x = 0; x < CELLS; ++x)
            for (int y = 0; y < CELLS; ++y)
                state->SetPixel32(x, y, {0, 0, 0, uint8_t(y < CELLS / 2 ? 255 : 0)});
        savedState = state->EncodeToPNG();
    }
    void Build() {
        game->itemInfo = std::make_unique<glintwork::ItemInfo>();
        game->itemInfo->name = "bench";
        game->itemInfo->width = game->itemInfo->height = CELLS;
        if (!savedState.empty())
            game->itemInfo->indexBytes = savedState;
        game->InitGame(picture);
    }
    std::vector<uint8_t> savedState;
};

void BuildBoard(benchmark::State& state, bool resumed) {
    BoardBuildScene scene;
    if (resumed)
        scene.SetHalfFilled();
    for (auto _ : state) {
        scene.Build();
        state.PauseTiming();
        scene.game->QuitGame();
        scene.engine.Step();  // the old diamonds are destroyed at the end of the frame
        state.ResumeTiming();
    }
}

void BM_GameBoardBuildNew100(benchmark::State& state) {
    BuildBoard(state, false);
}
void BM_GameBoardBuildResumed100(benchmark::State& state) {
    BuildBoard(state, true);
}

}  // namespace

BENCHMARK(BM_GameBoardBuildNew100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GameBoardBuildResumed100)->Unit(benchmark::kMillisecond)->UseRealTime();
