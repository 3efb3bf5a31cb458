// The share capture on this machine's GL (llvmpipe) at 540 x 960: recording the share video of
// a finished 50 x 50 picture (the replay rendered, read back and encoded to H.264), in video
// frames per second of wall time against the 20 of real time; and one share image.
#include "DiamondBenchScene.h"
#include "core/rec/ShareREC.h"
#include "engine/render/Components.h"
#include "modes/diamond/CaptureRules.h"
#include "modes/diamond/DiamondObject.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

using namespace glint;
using namespace glintwork;

namespace {
using bench::ContextIfNone;
constexpr int SW = bench::BENCH_SW, SH = bench::BENCH_SH, CELLS = 50;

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
class CaptureBenchGame : public bench::DiamondBenchGame {
public:
    std::unique_ptr<DiamondObject> layer;
    Camera* shareCamera = nullptr;

    void OnCreated() override {
        BuildPicture(CELLS, 8, 255, 255);
        layer = MakeObjectLayer(true);
        layer->PrepareShare();
    }
    void OnDestroyed() override { layer.reset(); }
    Transform* BoardMeshTransform() override { return board ? &board->GetRenderer()->transform() : nullptr; }
    Camera* ShareVideoCamera() override { return shareCamera; }
    void AnimateFill(std::function<void()> doneAction) override { layer->AnimateFill(false, std::move(doneAction)); }
};

struct Scene : bench::DiamondBenchWorld {
    CaptureBenchGame* game = nullptr;
    Scene() {
        game = AddGame<CaptureBenchGame>();
        game->shareCamera = GameObject::Create("ShareVideoCamera", cam->gameObject())->AddComponent<Camera>();
        game->shareCamera->SetEnabled(false);
        engine.Run(3);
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
