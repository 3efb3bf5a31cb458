// The share capture on the software GL: the square image of the board, and the fill replay
// recorded as an MP4 through the frame recorder, read back with libavformat; cancelling, write
// failures and a recording that stops making progress.
#include "../../engine/platform/PlatformTestUtil.h"
#include "../../engine/render/GlTestContext.h"
#include "../../support/VideoProbe.h"
#include "DiamondFakes.h"

#include "core/rec/ShareREC.h"
#include "engine/core/FileUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Png.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "modes/diamond/CaptureRules.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace glintwork::testing {
namespace {

using glint::Color32;
using glint::GameObject;
using glint::PngImage;

// The controller as far as the capture sees it: a share camera, a watermark, and a replay that
// runs only for a finished picture.
class CaptureGame : public FakeGame {
public:
    glint::Camera* shareCamera = nullptr;
    std::shared_ptr<glint::Texture2D> mark;
    DiamondObject* layer = nullptr;
    bool finished = true;
    int replays = 0;

    glint::Camera* ShareVideoCamera() override { return shareCamera; }
    std::shared_ptr<glint::Texture2D> WaterMarkTexture() override { return mark; }
    void AnimateFill(std::function<void()> doneAction) override {
        ++replays;
        if (finished && layer)
            layer->AnimateFill(false, std::move(doneAction));
    }
};

// Passes every call to the desktop encoder, counting frames; can hold the encoder thread in a
// frame or at the end until released, as a stuck native encoder would.
class GateLibrary : public DesktopShareRecLibrary {
public:
    std::atomic<int> frames{0};
    std::atomic<int> ends{0};
    bool holdFrames = false, holdEnd = false;

    void SHARE_REC_frame(Handle h, const uint8_t* frame) override {
        if (holdFrames)
            Hold();
        DesktopShareRecLibrary::SHARE_REC_frame(h, frame);
        ++frames;
    }
    int SHARE_REC_end(Handle h) override {
        if (holdEnd)
            Hold();
        ++ends;
        return DesktopShareRecLibrary::SHARE_REC_end(h);
    }
    void Release() {
        {
            std::lock_guard<std::mutex> g(m_);
            released_ = true;
        }
        cv_.notify_all();
    }

private:
    void Hold() {
        std::unique_lock<std::mutex> g(m_);
        cv_.wait(g, [this] { return released_; });
    }
    std::mutex m_;
    std::condition_variable cv_;
    bool released_ = false;
};

struct Outcome {
    bool called = false;
    bool cancelled = false;
    int calls = 0;
    std::function<void(bool)> Callback() {
        return [this](bool c) {
            called = true;
            cancelled = c;
            ++calls;
        };
    }
};

class DiamondCapture : public ::testing::Test {
protected:
    // 9:16 and small, so the videos encode quickly.
    static constexpr int SW = 180, SH = 320;

    void SetUp() override {
        auto* ctx = glint::test::GlContext();
        if (!ctx)
            GTEST_SKIP() << "no OpenGL context can be created";
        engine.UseFakeClock(1 / 60.0);
        Utils::systemMemorySize = [] { return 8192; };
        ctx->Resize(SW, SH);
        glint::Screen::SetSize(SW, SH);
        renderer = std::make_unique<glint::Renderer>(engine);
        GameObject::Create("Coroutines")->AddComponent<Coroutines>();
        game = GameObject::Create("Game")->AddComponent<CaptureGame>();
        pen = GameObject::Create("PenHolder", game->board);
        cam = GameObject::Create("Main Camera")->AddComponent<glint::Camera>();
        cam->gameObject()->tag = "MainCamera";
        cam->orthographic = true;
        cam->orthographicSize = 5.2f * 16.f / 9.f;
        cam->backgroundColor = {0.93f, 0.92f, 0.96f, 1};
        cam->transform().localPosition = {0, 20, 0};
        cam->transform().LookAt({0, 0, 0}, {0, 0, -1});
        game->shareCamera = GameObject::Create("ShareVideoCamera", cam->gameObject())->AddComponent<glint::Camera>();
        game->shareCamera->SetEnabled(false);
        // The recorder's clock runs with the frames: 50 ms a frame, so every frame offered is
        // at least its 40 ms after the one before.
        ShareREC::clockSource = [this] { return static_cast<int64_t>(engine.time().frameCount) * 50; };
    }
    void TearDown() override {
        if (layer)
            layer->Dispose();
        layer.reset();
        engine.DestroyAll();
        renderer.reset();
        ShareREC::clockSource = nullptr;
        ShareREC::SetLibrary(nullptr);
        if (gate)
            gate->Release();
        Utils::systemMemorySize = nullptr;
    }

    // A finished w x h picture in vertical stripes of four colours, its board at the initial
    // scale; its cells all shown as merged meshes, as the share view has them.
    void Open(int w, int h) {
        game->picture = glint::Texture2D::Create(w, h, glint::TextureFormat::RGBA32, false);
        game->palette = {Color32(210, 50, 60, 255).ToColor(), Color32(60, 170, 80, 255).ToColor(),
                         Color32(50, 90, 220, 255).ToColor(), Color32(240, 200, 40, 255).ToColor()};
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                game->picture->SetPixel32(x, y, Color32::From(game->palette[static_cast<size_t>((x * 4) / w)]));
        board.Resize(w, h);
        layer = std::make_unique<DiamondObject>(game, &board, std::make_shared<glint::MaterialPropertyBlock>(),
                                                std::array<DiamondTemplate, 2>{Gems::Normal(), Gems::Light()},
                                                Gems::Spark(), &pen->transform());
        auto state = glint::Texture2D::Create(w, h, glint::TextureFormat::Alpha8, false);
        state->Fill({0, 0, 0, 255});
        steps = std::make_shared<std::vector<uint16_t>>();
        float initScale = 0, zoomScale = 0;
        layer->Init(game->picture, state, nullptr, steps, true, true, false, false, initScale, zoomScale);
        game->board->transform().localScale = glint::Vector3(initScale);
        game->layer = layer.get();
        layer->CreateCompleteMesh();
        Step(3);
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i)
            engine.Step();
    }
    // Frames until the outcome is in (at most `frames`); waits a little each frame for the
    // encoder thread where it is busy.
    void StepUntil(const Outcome& o, int frames, std::chrono::microseconds pause = std::chrono::microseconds(0)) {
        for (int i = 0; i < frames && !o.called; ++i) {
            engine.Step();
            if (pause.count() > 0)
                std::this_thread::sleep_for(pause);
        }
    }
    std::shared_ptr<GateLibrary> UseGate() {
        gate = std::make_shared<GateLibrary>();
        ShareREC::SetLibrary(gate);
        return gate;
    }
    PngImage Screen() {
        PngImage img;
        std::string err;
        EXPECT_TRUE(glint::Renderer::ReadScreen(img, &err)) << err;
        return img;
    }
    // Screen pixel of the centre of picture pixel (px, py), rows from the bottom.
    glint::Vector2Int ScreenOf(int px, int py) const {
        const int w = game->picture->width(), h = game->picture->height();
        const float cell = 10.f / float(w);
        glint::Vector3 local(cell * (float(w) / 2 - float(px) - 0.5f), 0.f, cell * (float(h) / 2 - float(py) - 0.5f));
        glint::Vector3 s = cam->WorldToScreenPoint(game->board->transform().TransformPoint(local));
        return {int(std::lround(s.x)), int(std::lround(s.y))};
    }

    glint::Engine engine;
    std::unique_ptr<glint::Renderer> renderer;
    CaptureGame* game = nullptr;
    GameObject* pen = nullptr;
    glint::Camera* cam = nullptr;
    FakeBoard board;
    std::shared_ptr<std::vector<uint16_t>> steps;
    std::unique_ptr<DiamondObject> layer;
    std::shared_ptr<GateLibrary> gate;
    glint::test::TempDir dir;
};

// Where img (size x size, RGB) lies on the screen image, or (-1, -1).
glint::Vector2Int FindOnScreen(const PngImage& img, const PngImage& screen) {
    const size_t row = size_t(img.width) * 3;
    for (int y = 0; y + img.height <= screen.height; ++y)
        for (int x = 0; x + img.width <= screen.width; ++x) {
            bool same = true;
            for (int j = 0; j < img.height && same; ++j)
                same = std::equal(&img.pixels[size_t(j) * row], &img.pixels[size_t(j) * row] + row,
                                  &screen.pixels[(size_t(y + j) * screen.width + x) * 3]);
            if (same)
                return {x, y};
        }
    return {-1, -1};
}

bool Inside(glint::Vector2Int p, glint::Vector2Int corner, int size) {
    return p.x >= corner.x && p.y >= corner.y && p.x < corner.x + size && p.y < corner.y + size;
}

TEST_F(DiamondCapture, SnapshotWritesTheSquareOfTheScreenThatHoldsTheBoard) {
    Open(30, 30);
    const std::string path = dir / "2026-01-02-030405.png";
    Outcome o;
    layer->Snapshot(path, nullptr, o.Callback());
    EXPECT_FALSE(o.called);  // the screen is read at the end of the frame
    StepUntil(o, 5);
    ASSERT_TRUE(o.called);
    EXPECT_FALSE(o.cancelled);
    EXPECT_EQ(o.calls, 1);

    auto bytes = glint::ReadBinaryFile(path);
    ASSERT_TRUE(bytes);
    PngImage img;
    ASSERT_TRUE(glint::PngCodec::Decode(bytes->data(), bytes->size(), img, nullptr, glint::TextureFormat::RGB24));
    ASSERT_EQ(img.width, img.height);
    // The board fills the width of a 9:16 screen at its initial scale.
    EXPECT_GT(img.width, SW * 8 / 10);
    EXPECT_LE(img.width, SW);

    // Nothing moves on the share view: the screen now is the screen then.
    const PngImage screen = Screen();
    const glint::Vector2Int at = FindOnScreen(img, screen);
    ASSERT_NE(at.x, -1) << "the image is no square of the screen";
    for (auto [px, py] : {std::pair{0, 0}, {29, 0}, {0, 29}, {29, 29}, {15, 15}})
        EXPECT_TRUE(Inside(ScreenOf(px, py), at, img.width)) << "cell " << px << "," << py << " left out";
}

TEST_F(DiamondCapture, SnapshotThatCannotBeWrittenIsAFailureAndLeavesNoFile) {
    Open(10, 10);
    std::ofstream(dir / "plain-file") << "x";
    for (const std::string& path : {dir / "missing/2026-01-02-030405.png", dir / "plain-file/2026-01-02-030405.png"}) {
        SCOPED_TRACE(path);
        Outcome o;
        layer->Snapshot(path, nullptr, o.Callback());
        StepUntil(o, 5);
        ASSERT_TRUE(o.called);
        EXPECT_TRUE(o.cancelled);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    // The next capture is not refused for the failed one.
    Outcome again;
    layer->Snapshot(dir / "ok.png", nullptr, again.Callback());
    StepUntil(again, 5);
    EXPECT_FALSE(again.cancelled);
    EXPECT_TRUE(std::filesystem::exists(dir / "ok.png"));
}

TEST_F(DiamondCapture, WindowTooSmallOrNoCameraIsRefusedBeforeAnythingIsMade) {
    Open(10, 10);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool video;
    };
    const Case cases[] = {
        {"no share camera", [this] { game->shareCamera = nullptr; }, true},
        // A board far off to the side leaves no square on the screen.
        {"board off the screen (video)",
         [this] {
             game->board->transform().localPosition = {-40, 0, 0};
         },
         true},
        {"board off the screen (image)",
         [this] {
             game->board->transform().localPosition = {-40, 0, 0};
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glint::Camera* camera = game->shareCamera;
        glint::Vector3 place = game->board->transform().localPosition;
        c.arrange();
        const int pooled = glint::RenderTexture::pooledCount();
        const std::string path = dir / "refused.mp4";
        Outcome o;
        if (c.video)
            layer->RecordVideo(path, nullptr, nullptr, o.Callback());
        else
            layer->Snapshot(path, nullptr, o.Callback());
        EXPECT_TRUE(o.called);  // at once
        EXPECT_TRUE(o.cancelled);
        EXPECT_EQ(game->replays, 0);
        EXPECT_EQ(glint::RenderTexture::pooledCount(), pooled);
        EXPECT_FALSE(std::filesystem::exists(path));
        game->shareCamera = camera;
        game->board->transform().localPosition = place;
    }
}

}  // namespace
}  // namespace glintwork::testing
