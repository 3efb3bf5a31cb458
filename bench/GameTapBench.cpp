// One tap on a zoomed 100 x 100 picture, from the raw touch to the placed gem: the gesture
// detector, the playing handler, the ray and cell lookup, the tap decision and the diamond
// layer's placement, as the game screen runs them.
#include "engine/render/Gl.h"
// (Gl.h first: libepoxy must come before other GL headers.)
#include "core/Coroutines.h"
#include "data/UserAgent.h"
#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Physics.h"
#include "engine/render/Texture.h"
#include "engine/ui/input/Screen.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameScreen.h"
#include "modes/diamond/GameTouch.h"
#include "modes/diamond/GestureDetector.h"

#include <benchmark/benchmark.h>

#include <exception>
#include <vector>

using namespace glint;
using namespace glintwork;

namespace {
constexpr int SW = 540, SH = 960, CELLS = 100;

struct TapScene {
    Engine engine;
    Preferences prefs;
    std::unique_ptr<OffscreenContext> context;
    Game* game = nullptr;
    int64_t now = 0;

    TapScene() {
        engine.UseFakeClock(1 / 60.0);
        engine.SetPreferences(&prefs);
        context = GraphicsDevice::Current() ? nullptr : OffscreenContext::Create(SW, SH);
        Screen::SetSize(SW, SH);
        GameObject::Create("Coroutines")->AddComponent<Coroutines>();
        GameObject::Create("Profile")->AddComponent<UserAgent>();
        game = BuildGameWorld(nullptr);
        engine.Step();  // the controller starts (its diamond layer is made then)
    }
    ~TapScene() { engine.DestroyAll(); }

    // A picture of flat areas in 12 colours, built into a board and zoomed into its first area.
    bool OpenAndZoom() {
        auto picture = Texture2D::Create(CELLS, CELLS, TextureFormat::RGBA32, false);
        for (int x = 0; x < CELLS; ++x)
            for (int y = 0; y < CELLS; ++y) {
                const int k = (x / 7 + y / 9) % 12;
                picture->SetPixel32(x, y, Color32(uint8_t(k * 20), uint8_t(255 - k * 15), uint8_t(k * 7 + 40), 255));
            }
        picture->Apply(false);
        try {
            game->InitGame(picture);
        } catch (const std::exception&) {
            return false;
        }
        engine.Run(40);
        game->Peel({0, 0});
        engine.Run(60);
        return game->diamond && game->canTap && !game->busy;
    }

    // Pixel cells of the open area that take the selected colour and are empty.
    std::vector<Vector2Int> OpenCells() const {
        std::vector<Vector2Int> cells;
        const Rect r = game->currentRect;
        const int w = game->boardSize.x, h = game->boardSize.y;
        for (int x = int(r.x); x < int(r.x + r.width); ++x)
            for (int y = int(r.y); y < int(r.y + r.height); ++y)
                if (game->IsFillable(x, y) && !game->diamond->IsOccupied(w - 1 - x, h - 1 - y))
                    cells.push_back({x, y});
        return cells;
    }

    Vector2 ScreenOf(Vector2Int pixel) const {
        const int w = game->boardSize.x, h = game->boardSize.y;
        const float cell = 10.f / float(w);
        const float dx = float(w - 1 - pixel.x), dy = float(h - 1 - pixel.y);
        const Vector3 local{cell * (dx - float(w) / 2 + 0.5f), 0.f, cell * (dy - float(h) / 2 + 0.5f)};
        const Vector3 s = game->cam->WorldToScreenPoint(game->boardTransform()->TransformPoint(local));
        return {s.x, s.y};
    }

    void Tap(Vector2 p) {
        // Far apart in time, so every tap counts as a first one.
        now += 1000;
        game->gestureDetector->ProcessTouches({{0, GesturePhase::Began, p, now}});
        game->gestureDetector->ProcessTouches({{0, GesturePhase::Ended, p, now + 50}});
    }
};

int64_t Occupied(const TapScene& scene, const std::vector<Vector2Int>& cells) {
    const int w = scene.game->boardSize.x, h = scene.game->boardSize.y;
    int64_t n = 0;
    for (Vector2Int c : cells)
        n += scene.game->diamond->IsOccupied(w - 1 - c.x, h - 1 - c.y) ? 1 : 0;
    return n;
}

void BM_GameTapToPlacedGem(benchmark::State& state) {
    TapScene scene;
    if (!scene.game->gestureDetector || !scene.OpenAndZoom()) {
        state.SkipWithError("the board was not built");
        return;
    }
    std::vector<Vector2Int> cells = scene.OpenCells();
    size_t next = 0;
    int64_t taps = 0, gems = 0;
    for (auto _ : state) {
        if (next == cells.size()) {
            state.PauseTiming();
            gems += Occupied(scene, cells);
            // Clear the area again, outside the measured taps.
            const int w = scene.game->boardSize.x, h = scene.game->boardSize.y;
            for (Vector2Int c : cells)
                scene.game->diamond->UnPlant(w - 1 - c.x, h - 1 - c.y);
            scene.engine.Run(30);
            cells = scene.OpenCells();
            next = 0;
            state.ResumeTiming();
            if (cells.empty()) {
                state.SkipWithError("no open cell in the area");
                break;
            }
        }
        scene.Tap(scene.ScreenOf(cells[next++]));
        ++taps;
    }
    gems += Occupied(scene, cells);
    // Every tap should have placed its gem.
    state.counters["gems_per_tap"] = taps ? double(gems) / double(taps) : 0.0;
}
BENCHMARK(BM_GameTapToPlacedGem)->Unit(benchmark::kMicrosecond);

}  // namespace
