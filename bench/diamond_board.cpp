// The diamond-mode shader board alone on this machine's GL (llvmpipe without a GPU): a 100 x 100
// picture, half filled, with numbers, area borders and the tint of untouched areas, drawn into a
// 540 x 960 target. BM_DiamondBoardFlat100 is the whole board in view (the baseline the merged
// diamonds are compared against); BM_DiamondBoardZoomed100 is zoomed into one area, where every
// cell draws its number.
#include "engine/render/Gl.h"
// (Gl.h first: libepoxy must come before other GL headers.)
#include "modes/diamond/DiamondBoard.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

#include <benchmark/benchmark.h>

#include <functional>

using namespace glint;
using glintwork::DiamondBoard;

namespace {

constexpr int W = 540, H = 960, CELLS = 100;

// The process has one graphics device: use the one another benchmark made, else make one for
// this run only, so that benchmarks after this one can make their own.
std::unique_ptr<OffscreenContext> ContextIfNone() {
    return GraphicsDevice::Current() ? nullptr : OffscreenContext::Create(W, H);
}

std::shared_ptr<Texture2D> Alpha(int w, int h, const std::function<uint8_t(int, int)>& value) {
    auto t = Texture2D::Create(w, h, TextureFormat::Alpha8, false);
    t->SetFilterMode(FilterMode::Point);
    t->SetWrapMode(TextureWrapMode::Clamp);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel32(x, y, {0, 0, 0, value(x, y)});
    t->Apply(false);
    return t;
}

struct BoardScene {
    Engine engine;
    Camera* cam = nullptr;
    std::unique_ptr<DiamondBoard> board;

    BoardScene() {
        engine.UseFakeClock(1 / 60.0);
        auto* go = GameObject::Create("Camera");
        go->transform().localPosition = {0, 10, 0};
        go->transform().SetEulerAngles({90, 180, 0});
        cam = go->AddComponent<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 5.f * H / W;  // the board's 10 units across the width
        cam->backgroundColor = Color(1.f, 0.973f, 0.945f, 1);
        cam->targetTexture = std::make_shared<RenderTexture>(W, H);
        cam->SetEnabled(false);  // drawn by hand, once per iteration

        auto* parent = GameObject::Create("BoardTransform");
        board = std::make_unique<DiamondBoard>(DiamondBoard::CreateBoardMesh(parent));
        auto picture = Texture2D::Create(CELLS, CELLS, TextureFormat::RGBA32, false);
        for (int y = 0; y < CELLS; ++y)
            for (int x = 0; x < CELLS; ++x)
                picture->SetPixel32(x, y, {uint8_t(60 + (x / 10) * 18), uint8_t(60 + (y / 10) * 18), 150, 255});
        picture->Apply(false);
        auto index = Alpha(CELLS, CELLS, [](int x, int y) { return uint8_t((x / 10) * 10 + y / 10); });
        auto state = Alpha(CELLS, CELLS, [](int x, int) { return uint8_t(x < CELLS / 2 ? 255 : 0); });
        auto highlight = Alpha(CELLS, CELLS, [](int x, int y) { return uint8_t((x / 10 + y / 10) == 7 ? 255 : 0); });
        auto tint = Alpha(CELLS, CELLS, [](int x, int y) { return uint8_t(x >= 74 && y >= 45 ? 255 : 0); });
        board->Init(DiamondBoard::LoadBoardMaterial(), picture, index, state, highlight, tint, 1, false);
        // The partition of a 100 x 100 picture: eight columns of 8 and four of 9, six bands of 15
        // and one of 10.
        auto starts = [](std::vector<int> sizes) {
            std::vector<int> s;
            int at = 0;
            for (size_t i = 0; i + 1 < sizes.size(); ++i)
                s.push_back(at += sizes[i]);
            return s;
        };
        auto cols = starts({8, 8, 8, 8, 8, 8, 8, 8, 9, 9, 9, 9});
        auto bands = starts({15, 15, 15, 15, 15, 15, 10});
        auto border = [](const std::vector<int>& s, int i) {
            for (int e : s)
                if (i == 7 * e)
                    return uint8_t(0);
            return uint8_t(255);
        };
        board->UpdateGridTextures({Alpha(7 * CELLS, 1, [&](int x, int) { return border(cols, x); }),
                                   Alpha(1, 7 * CELLS, [&](int, int y) { return border(bands, y); })});
        board->SetHighlightIndex(7);
    }
    ~BoardScene() { engine.DestroyAll(); }

    void Draw() {
        cam->Render();
        glFinish();  // count llvmpipe's work, not just the submission
    }
};

void Run(benchmark::State& state, const std::function<void(BoardScene&)>& setUp) {
    auto context = ContextIfNone();
    if (!GraphicsDevice::Current()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    {
        BoardScene scene;
        setUp(scene);
        scene.Draw();  // first uploads outside the timing
        for (auto _ : state)
            scene.Draw();
    }
    state.counters["cells"] = double(CELLS * CELLS);
}

void BM_DiamondBoardFlat100(benchmark::State& state) {
    Run(state, [](BoardScene&) {});
}

void BM_DiamondBoardZoomed100(benchmark::State& state) {
    Run(state, [](BoardScene& s) {
        // About one area across the screen, as after a zoom-in.
        s.cam->orthographicSize = 0.9f * H / W;
        s.board->SetPeelArea({0.5f, 0.45f, 0.58f, 0.6f});
        s.board->SetHighlightAllPeels(false);
        s.board->SetCoverTintFactor(0);
    });
}

}  // namespace

BENCHMARK(BM_DiamondBoardFlat100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DiamondBoardZoomed100)->Unit(benchmark::kMillisecond)->UseRealTime();
