// The share capture on this machine's GL (llvmpipe) at 540 x 960: recording the share video of
// a finished 50 x 50 picture (the replay rendered, read back and encoded to H.264), in video
// frames per second of wall time against the 20 of real time; and one share image.
#include "engine/render/Gl.h"
// (Gl.h first: libepoxy must come before other GL headers.)
#include "core/Coroutines.h"
#include "core/Utils.h"
#include "core/rec/ShareREC.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/input/Screen.h"
#include "modes/diamond/CaptureRules.h"
#include "modes/diamond/DiamondBoard.h"
#include "modes/diamond/DiamondObject.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

using namespace glint;
using namespace glintwork;

namespace {
constexpr int SW = 540, SH = 960, CELLS = 50;

std::unique_ptr<OffscreenContext> ContextIfNone() {
    return GraphicsDevice::Current() ? nullptr : OffscreenContext::Create(SW, SH);
}

std::shared_ptr<Texture2D> Mask(uint8_t value) {
    auto t = Texture2D::Create(CELLS, CELLS, TextureFormat::Alpha8, false);
    t->Fill({0, 0, 0, value});
    t->Apply(false);
    return t;
}

// Counts the frames that reach the encoder.
class CountingLibrary : public DesktopShareRecLibrary {
public:
    std::atomic<int> frames{0};
    void SHARE_REC_frame(Handle h, const uint8_t* frame) override {
        DesktopShareRecLibrary::SHARE_REC_frame(h, frame);
        ++frames;
    }
};

// A finished 50 x 50 picture of flat areas in 8 colours over the real board, with a share camera.
class CaptureBenchGame : public Component, public IDiamondGame {
public:
    GameObject *boardObject = nullptr, *container = nullptr, *combined = nullptr;
    std::unique_ptr<DiamondBoard> board;
    std::unique_ptr<DiamondObject> layer;
    std::shared_ptr<Texture2D> picture, state;
    std::shared_ptr<std::vector<uint16_t>> steps = std::make_shared<std::vector<uint16_t>>();
    std::vector<Color> palette;
    Camera* shareCamera = nullptr;

    void OnCreated() override {
        boardObject = GameObject::Create("BoardTransform", gameObject());
        container = GameObject::Create("Container", boardObject);
        combined = GameObject::Create("Combined", boardObject);
        board = std::make_unique<DiamondBoard>(DiamondBoard::CreateBoardMesh(boardObject));
        for (int k = 0; k < 8; ++k)
            palette.push_back(Color32(uint8_t(k * 30), uint8_t(255 - k * 25), uint8_t(k * 9 + 40), 255).ToColor());
        picture = Texture2D::Create(CELLS, CELLS, TextureFormat::RGBA32, false);
        auto index = Mask(0);
        for (int x = 0; x < CELLS; ++x)
            for (int y = 0; y < CELLS; ++y) {
                int k = (x / 7 + y / 9) % 8;
                picture->SetPixel32(x, y, Color32::From(palette[size_t(k)]));
                index->SetPixel32(x, y, {0, 0, 0, uint8_t(k)});
            }
        picture->SetFilterMode(FilterMode::Point);
        picture->Apply(false);
        index->Apply(false);
        state = Mask(255);
        board->Init(DiamondBoard::LoadBoardMaterial(), picture, index, state, Mask(0), Mask(255), 1, false);
        layer = std::make_unique<DiamondObject>(this, board.get(), std::make_shared<MaterialPropertyBlock>(),
                                                std::array<DiamondTemplate, 2>{Gems::Normal(), Gems::Light()},
                                                Gems::Spark(), nullptr);
        float initScale, zoomScale;
        layer->Init(picture, state, nullptr, steps, true, true, false, false, initScale, zoomScale);
        boardObject->transform().localScale = Vector3(initScale);
        layer->PrepareShare();
    }
    void OnDestroyed() override { layer.reset(); }
    Transform* BoardTransform() override { return &boardObject->transform(); }
    Transform* Container() override { return &container->transform(); }
    Transform* CombineMeshesContainer() override { return &combined->transform(); }
    Transform* BoardMeshTransform() override { return board ? &board->GetRenderer()->transform() : nullptr; }
    Camera* ShareVideoCamera() override { return shareCamera; }
    const std::vector<Color>& AllColorsImmutable() const override { return palette; }
    Color CurrentColor() const override { return palette[0]; }
    bool IsTutorialMode() const override { return false; }
    bool ShowInterstialWhenZoom() const override { return false; }
    bool IsDone() const override { return true; }
    Color GetPixel(int x, int y) const override { return picture->GetPixel(x, y); }
    int GetErrorCount(Vector2Int) const override { return 0; }
    void UpdateErrorDict() override {}
    Component* RoutineHost() override { return this; }
    void AnimateFill(std::function<void()> doneAction) override { layer->AnimateFill(false, std::move(doneAction)); }
    void OnDiamondCountChanged(Color, Vector2Int, int, bool, bool) override {}
};

struct Scene {
    Engine engine;
    std::unique_ptr<Renderer> renderer;
    CaptureBenchGame* game = nullptr;
    Scene() {
        engine.UseFakeClock(1 / 60.0);
        Screen::SetSize(SW, SH);
        Utils::systemMemorySize = [] { return 8192; };
        renderer = std::make_unique<Renderer>(engine);
        auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
        cam->gameObject()->tag = "MainCamera";
        cam->orthographic = true;
        cam->orthographicSize = 5.2f * 16.f / 9.f;
        cam->transform().localPosition = {0, 20, 0};
        cam->transform().LookAt({0, 0, 0}, {0, 0, -1});
        GameObject::Create("Coroutines")->AddComponent<Coroutines>();
        game = GameObject::Create("Game")->AddComponent<CaptureBenchGame>();
        game->shareCamera = GameObject::Create("ShareVideoCamera", cam->gameObject())->AddComponent<Camera>();
        game->shareCamera->SetEnabled(false);
        engine.Run(3);
    }
    ~Scene() {
        engine.DestroyAll();
        Utils::systemMemorySize = nullptr;
    }
};

std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

// One whole recording an iteration. The recorder's clock runs 50 ms a frame, so every frame is a
// video frame; the frames are stepped as fast as the machine goes and the encoder keeps up or
// loses frames, as it would behind a slow device.
void BM_DiamondShareVideo50(benchmark::State& state) {
    auto context = ContextIfNone();
    if (!GraphicsDevice::Current()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Scene scene;
    auto library = std::make_shared<CountingLibrary>();
    ShareREC::SetLibrary(library);
    ShareREC::clockSource = [&scene] { return static_cast<int64_t>(scene.engine.time().frameCount) * 50; };
    const std::string path = TempPath("glint-bench-share.mp4");
    int encoded = 0, offered = 0;
    double wall = 0;
    bool failed = false;
    for (auto _ : state) {
        const int before = library->frames;
        bool done = false, cancelled = false;
        const auto t0 = std::chrono::steady_clock::now();
        scene.game->layer->RecordVideo(
            path, nullptr, [&](float) { ++offered; },
            [&](bool c) {
                done = true;
                cancelled = c;
            });
        for (int i = 0; i < 5000 && !done; ++i) {
            scene.engine.Step();
            if (i % 8 == 0)
                glFinish();
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        encoded += library->frames - before;
        failed = failed || !done || cancelled;
    }
    ShareREC::clockSource = nullptr;
    ShareREC::SetLibrary(nullptr);
    std::filesystem::remove(path);
    if (failed)
        state.SkipWithError("the recording did not finish");
    const double fps = wall > 0 ? encoded / wall : 0;
    state.counters["video_fps"] = fps;
    state.counters["x_realtime"] = fps / CaptureRules::VIDEO_FPS;
    state.counters["frames"] = double(encoded) / double(state.iterations());
    state.counters["offered"] = double(offered) / double(state.iterations());
}

// The same replay with nothing recorded, stepped the same way: the baseline of the figure above
// (the recording adds the share camera's render of every frame and its read-back).
void BM_DiamondReplay50Unrecorded(benchmark::State& state) {
    auto context = ContextIfNone();
    if (!GraphicsDevice::Current()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Scene scene;
    int frames = 0;
    double wall = 0;
    for (auto _ : state) {
        bool done = false;
        const auto t0 = std::chrono::steady_clock::now();
        scene.game->AnimateFill([&] { done = true; });
        int i = 0;
        for (; i < 5000 && !done; ++i) {
            scene.engine.Step();
            if (i % 8 == 0)
                glFinish();
        }
        // The recording's tail.
        for (int k = 0; k < CaptureRules::VIDEO_TAIL_FRAMES; ++k, ++i)
            scene.engine.Step();
        glFinish();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        frames += i;
    }
    const double fps = wall > 0 ? frames / wall : 0;
    state.counters["frames_per_s"] = fps;
    state.counters["x_realtime"] = fps / CaptureRules::VIDEO_FPS;
}

// One share image: the frame it waits for, the read of the square, PNG and the file.
void BM_DiamondSnapshot50(benchmark::State& state) {
    auto context = ContextIfNone();
    if (!GraphicsDevice::Current()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Scene scene;
    const std::string path = TempPath("glint-bench-share.png");
    bool failed = false;
    for (auto _ : state) {
        bool done = false, cancelled = false;
        scene.game->layer->Snapshot(path, nullptr, [&](bool c) {
            done = true;
            cancelled = c;
        });
        for (int i = 0; i < 10 && !done; ++i)
            scene.engine.Step();
        failed = failed || !done || cancelled;
    }
    std::filesystem::remove(path);
    if (failed)
        state.SkipWithError("the image was not written");
}

// The two frames a share image takes, without it: the baseline of the figure above.
void BM_DiamondSnapshot50Frames(benchmark::State& state) {
    auto context = ContextIfNone();
    if (!GraphicsDevice::Current()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Scene scene;
    for (auto _ : state) {
        scene.engine.Step();
        scene.engine.Step();
        glFinish();
    }
}

}  // namespace

BENCHMARK(BM_DiamondShareVideo50)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_DiamondReplay50Unrecorded)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_DiamondSnapshot50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DiamondSnapshot50Frames)->Unit(benchmark::kMillisecond)->UseRealTime();
