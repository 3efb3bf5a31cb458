// The share capture on the software GL: the square image of the board, and the fill replay
// recorded as an MP4 through the frame recorder, read back with libavformat; cancelling, write
// failures and a recording that stops making progress.
#include "../../engine/platform/PlatformTestUtil.h"
#include "../../engine/render/GlTestContext.h"
#include "../../support/VideoProbe.h"
#include "CaptureTestSupport.h"
#include "DiamondFakes.h"

#include "core/rec/ShareREC.h"
#include "engine/core/FileUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Png.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "modes/diamond/CaptureRules.h"
#include "modes/diamond/DiamondDemoScene.h"
#include "modes/diamond/DiamondPrimitive.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <unistd.h>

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
    IDiamond* layer = nullptr;
    bool finished = true;
    int replays = 0;

    // As the game does for it: the instanced layer's Render every frame, where it draws.
    IDiamond* drawn = nullptr;
    void OnFrame() override {
        if (drawn)
            drawn->Render();
    }

    glint::Camera* ShareVideoCamera() override { return shareCamera; }
    std::shared_ptr<glint::Texture2D> WaterMarkTexture() override { return mark; }
    void AnimateFill(std::function<void()> doneAction) override {
        ++replays;
        if (finished && layer)
            layer->AnimateFill(false, std::move(doneAction));
    }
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
        cam = CreateTopDownCamera();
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
        if (instanced)
            instanced->Dispose();
        instanced.reset();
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
    // The same picture on the instanced layer, whole and at rest as the share view has it.
    void OpenInstanced(int w, int h) {
        Open(w, h);
        layer->Dispose();
        layer.reset();
        instanced = std::make_unique<DiamondPrimitive>(game, &board, DiamondPrimitive::InstancingMaterial(),
                                                       std::array<DiamondTemplate, 2>{Gems::Normal(), Gems::Light()},
                                                       Gems::Spark(), &pen->transform());
        auto state = glint::Texture2D::Create(w, h, glint::TextureFormat::Alpha8, false);
        state->Fill({0, 0, 0, 255});
        float initScale = 0, zoomScale = 0;
        instanced->Init(game->picture, state, nullptr, steps, true, true, false, false, initScale, zoomScale);
        game->layer = game->drawn = instanced.get();
        instanced->PrepareShare();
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
    std::unique_ptr<DiamondPrimitive> instanced;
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
    std::vector<std::string> paths = {dir / "missing/2026-01-02-030405.png", dir / "plain-file/2026-01-02-030405.png"};
    // A read-only folder holds back everyone but the superuser.
    std::filesystem::create_directory(dir / "read-only");
    std::filesystem::permissions(dir / "read-only",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (geteuid() != 0)
        paths.push_back(dir / "read-only/2026-01-02-030405.png");
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        Outcome o;
        layer->Snapshot(path, nullptr, o.Callback());
        StepUntil(o, 5);
        ASSERT_TRUE(o.called);
        EXPECT_TRUE(o.cancelled);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    std::filesystem::permissions(dir / "read-only", std::filesystem::perms::owner_all);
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

// A recording, stepped frame by frame; after each frame the encoder is given time to take what
// the recorder accepted (the first frame offered only starts its clock), so no frame is lost to
// a busy machine.
struct Recording {
    Outcome outcome;
    std::vector<float> progress;
    int frames = 0;  // engine frames stepped
};

class DiamondVideo : public DiamondCapture {
protected:
    void Record(Recording& r, const std::string& path, glint::RectTransform* watermark = nullptr) {
        game->layer->RecordVideo(
            path, watermark, [&r](float p) { r.progress.push_back(p); }, r.outcome.Callback());
    }
    void Run(Recording& r, int maxFrames) {
        for (; r.frames < maxFrames && !r.outcome.called; ++r.frames) {
            engine.Step();
            const int accepted = std::max(0, static_cast<int>(r.progress.size()) - 1);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (waitForEncoder && gate && gate->frames < accepted && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            if (r.progress.empty() || !r.outcome.called)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    bool waitForEncoder = true;
    static bool LeftoversOf(const std::string& path) {
        for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
            if (e.path().string().rfind(path, 0) == 0)
                return true;
        return false;
    }
};

int Distance(const uint8_t* rgb, Color32 c) {
    return std::abs(rgb[0] - c.r) + std::abs(rgb[1] - c.g) + std::abs(rgb[2] - c.b);
}

// How many of the picture's four vertical stripes a video frame shows, each looked for near the
// middle of its column (rows from the top, away from the watermark).
int StripesShown(const glint::test::VideoFrameRgb& frame, const std::vector<glint::Color>& palette) {
    int shown = 0;
    for (int k = 0; k < 4; ++k) {
        const Color32 c = Color32::From(palette[static_cast<size_t>(k)]);
        const int x = (frame.width * (2 * k + 1)) / 8;
        int best = 1 << 20;
        for (int y = frame.height / 4; y < frame.height * 3 / 4; ++y)
            for (int dx = -4; dx <= 4; ++dx)
                best = std::min(best, Distance(&frame.rgb[(static_cast<size_t>(y) * frame.width + x + dx) * 3], c));
        shown += best < 90 ? 1 : 0;
    }
    return shown;
}

// The replay's progress, told per captured frame, rose from its start to 1.
void ExpectProgressToTheEnd(const std::vector<float>& progress) {
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(progress.back(), 1.f);
    EXPECT_LT(progress.front(), 0.05f);
}

// The file read back, first and last frames decoded: H.264 in MP4 at 20 frames a second, and
// square; 180 x 320 leaves a square of 180, a video 176.
glint::test::VideoFacts ProbeShareVideo(const std::string& path) {
    glint::test::VideoFacts f = glint::test::ProbeVideo(path, true);
    EXPECT_TRUE(f.ok) << f.error;
    EXPECT_EQ(f.codec, "h264");
    EXPECT_NE(f.container.find("mp4"), std::string::npos) << f.container;
    EXPECT_DOUBLE_EQ(f.fps, 20.0);
    EXPECT_EQ(f.width, 176);
    EXPECT_EQ(f.height, 176);
    return f;
}

TEST_F(DiamondVideo, RecordsTheReplayAsH264At20FpsFrameForFrame) {
    Open(30, 30);
    UseGate();
    game->mark = glint::Texture2D::Create(8, 4, glint::TextureFormat::RGBA32, false);
    game->mark->Fill({255, 0, 255, 255});
    GameObject* markObject = glint::CreateUIObject("waterMark");
    auto* mark = glint::RectTransform::Of(markObject);
    mark->SetSizeDelta({40, 10});
    const std::string path = dir / "2026-01-02-030405.mp4";

    Recording r;
    Record(r, path, mark);
    EXPECT_EQ(game->replays, 1);
    Run(r, 2000);
    ASSERT_TRUE(r.outcome.called);
    EXPECT_FALSE(r.outcome.cancelled);
    EXPECT_EQ(r.outcome.calls, 1);
    EXPECT_EQ(game->shareCamera->targetTexture, nullptr);

    // The replay's last placement comes 479 frames after its start ((int)(899 * 480 / 900)), its
    // end 12 frames later. A frame is rendered at the end of every frame from the first and read
    // back by the end of the next; the frame in which the run ends is not read. The recorder
    // drops the first frame offered (its clock starts there) and, at 50 ms a frame, keeps all
    // the others.
    const int offered = 479 + 12 - 1;
    EXPECT_EQ(static_cast<int>(r.progress.size()), offered);
    ExpectProgressToTheEnd(r.progress);

    const glint::test::VideoFacts f = ProbeShareVideo(path);
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.frames, offered - 1);
    EXPECT_EQ(gate->frames, offered - 1);

    // The last frame shows the whole picture: its four stripes at their places (rows from the
    // top; a stripe's middle, away from the watermark). The first has barely begun.
    ASSERT_FALSE(f.last.empty());
    const auto at = [&](const glint::test::VideoFrameRgb& frame, int x, int y) {
        return &frame.rgb[(static_cast<size_t>(y) * frame.width + x) * 3];
    };
    const Color32 ground(237, 235, 245, 255);
    EXPECT_EQ(StripesShown(f.last, game->palette), 4);
    EXPECT_LT(StripesShown(f.first, game->palette), 4);
    EXPECT_LT(Distance(at(f.first, f.width / 2, f.height / 2), ground), 60);
    // The watermark in the bottom-right: 40 x 10 at Left = 136, Top = 156 (rows from the top).
    const uint8_t* wm = at(f.last, 156, 160);
    EXPECT_LT(Distance(wm, Color32(255, 0, 255, 255)), 90);
}

// The instanced layer's replay runs on seconds, not on a count of frames; its recording is
// made the same way and ends with it.
TEST_F(DiamondVideo, InstancedLayerRecordsItsTimedReplayAsH264At20Fps) {
    OpenInstanced(20, 20);
    UseGate();
    const std::string path = dir / "2026-01-02-030406.mp4";
    Recording r;
    Record(r, path);
    EXPECT_EQ(game->replays, 1);
    EXPECT_TRUE(instanced->isAnimating());
    Run(r, 2000);
    ASSERT_TRUE(r.outcome.called);
    EXPECT_FALSE(r.outcome.cancelled);
    EXPECT_EQ(r.outcome.calls, 1);
    EXPECT_EQ(game->shareCamera->targetTexture, nullptr);
    // 8 s of replay at 60 frames a second; the recording ends with it, not at its limit.
    EXPECT_GT(r.frames, 8 * 60);
    EXPECT_LT(r.frames, CaptureRules::MAX_RECORD_FRAMES);
    ExpectProgressToTheEnd(r.progress);

    const glint::test::VideoFacts f = ProbeShareVideo(path);
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.frames, gate->frames);

    // The capture camera draws the instanced diamonds: the last frame shows every stripe, the
    // first the empty board in the middle.
    ASSERT_FALSE(f.last.empty());
    const auto at = [&](const glint::test::VideoFrameRgb& frame, int x, int y) {
        return &frame.rgb[(static_cast<size_t>(y) * frame.width + x) * 3];
    };
    EXPECT_EQ(StripesShown(f.last, game->palette), 4);
    EXPECT_LT(Distance(at(f.first, f.width / 2, f.height / 2), Color32(237, 235, 245, 255)), 60);
}

// On a fast display the timed replay takes more frames than a frame-stepped one ever does: its
// recording still ends with it, and one under a replay restarted without end is still given up.
TEST_F(DiamondVideo, InstancedLayerRecordingIsLimitedInSecondsNotFrames) {
    engine.UseFakeClock(1 / 144.0);
    struct Case {
        const char* name;
        bool restart;
    };
    for (const Case& c : {Case{"the replay ends", false}, Case{"the replay is restarted and never ends", true}}) {
        SCOPED_TRACE(c.name);
        OpenInstanced(20, 20);
        UseGate();
        waitForEncoder = !c.restart;
        const std::string path = dir / (std::string(c.restart ? "restarted" : "fast") + ".mp4");
        Recording r;
        Record(r, path);
        Run(r, 30);
        if (c.restart)
            instanced->AnimateFill(false, nullptr);
        Run(r, 40 * 144);
        ASSERT_TRUE(r.outcome.called);
        EXPECT_EQ(r.outcome.cancelled, c.restart);
        EXPECT_EQ(std::filesystem::exists(path), !c.restart);
        if (c.restart)
            EXPECT_LT(r.frames, 20 * 144);
        else
            EXPECT_GT(r.frames, CaptureRules::MAX_RECORD_FRAMES);  // 8 s at 144 frames a second
        instanced->Dispose();
        game->layer = game->drawn = nullptr;
        instanced.reset();
        Step(2);
    }
}

TEST_F(DiamondVideo, CancelEndsTheRecordingDeletesTheFileAndReportsTrue) {
    struct Case {
        const char* name;
        int cancelAfterFrames;
    };
    for (const Case& c : {Case{"before any frame", 0}, Case{"mid-way", 100}}) {
        SCOPED_TRACE(c.name);
        Open(30, 30);
        UseGate();
        const std::string path = dir / (std::string("cancel-") + std::to_string(c.cancelAfterFrames) + ".mp4");
        Recording r;
        Record(r, path);
        Run(r, c.cancelAfterFrames);
        ASSERT_FALSE(r.outcome.called);
        layer->CancelRecord();
        EXPECT_FALSE(layer->isAnimating());
        Run(r, c.cancelAfterFrames + 300);
        ASSERT_TRUE(r.outcome.called);
        EXPECT_TRUE(r.outcome.cancelled);
        EXPECT_EQ(gate->ends, 1);  // the recorder was ended all the same
        EXPECT_FALSE(LeftoversOf(path));
        EXPECT_EQ(game->shareCamera->targetTexture, nullptr);
        layer->Dispose();
        layer.reset();
        Step(2);
    }
}

TEST_F(DiamondVideo, FileThatCannotBeWrittenIsAFailure) {
    Open(10, 10);
    UseGate();
    const std::string path = dir / "missing/2026-01-02-030405.mp4";
    Recording r;
    Record(r, path);
    Run(r, 1000);
    ASSERT_TRUE(r.outcome.called);
    EXPECT_TRUE(r.outcome.cancelled);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST_F(DiamondVideo, RecordingWithoutProgressIsGivenUpAndItsFileRemoved) {
    struct Case {
        const char* name;
        std::function<void()> arrange;  // before the recording
        std::function<void()> midway;   // 30 frames in
    };
    const Case cases[] = {
        {"the encoder never takes its first frame", [this] { gate->holdFrames = true; }, nullptr},
        {"the encoder never finishes the file", [this] { gate->holdEnd = true; }, nullptr},
        {"the recorder takes no frame (its clock stands still)",
         [] { ShareREC::clockSource = [] { return int64_t(0); }; }, nullptr},
        // No renderer completes read-backs any more.
        {"read-backs never complete", nullptr, [this] { renderer.reset(); }},
        // A looping replay (no end action) started over the recording's own.
        {"the replay is restarted and never ends", nullptr, [this] { layer->AnimateFill(false, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(10, 10);
        UseGate();
        waitForEncoder = false;
        if (c.arrange)
            c.arrange();
        const std::string path = dir / "stalled.mp4";
        Recording r;
        Record(r, path);
        Run(r, 30);
        if (c.midway)
            c.midway();
        // Past the replay (480 + 12 frames) and both waits.
        Run(r, 30 + 480 + 12 + CaptureRules::STALL_FRAMES + CaptureRules::END_STALL_FRAMES + 10);
        ASSERT_TRUE(r.outcome.called);
        EXPECT_TRUE(r.outcome.cancelled);
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(game->shareCamera->targetTexture, nullptr);
        // The stuck encoder comes free later: what it then writes is removed too.
        gate->Release();
        for (int i = 0; i < 500 && (gate->ends == 0 || LeftoversOf(path)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(LeftoversOf(path));
        ShareREC::clockSource = [this] { return static_cast<int64_t>(engine.time().frameCount) * 50; };
        if (!renderer)
            renderer = std::make_unique<glint::Renderer>(engine);
        layer->Dispose();
        layer.reset();
        Step(2);
    }
}

}  // namespace
}  // namespace glintwork::testing
