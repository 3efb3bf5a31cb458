// The share capture in the game world as the app builds it: its share camera and watermark, the
// HUD's watermark element moved into the square, a share image and a recorded share video of a
// finished picture on the 540 x 960 screen.
#include "../../engine/platform/PlatformTestUtil.h"
#include "../../support/VideoProbe.h"
#include "CaptureTestSupport.h"
#include "GameFixture.h"

#include "engine/core/FileUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Png.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "modes/diamond/DiamondObject.h"
#include "modes/diamond/ui/UIManager.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace glintwork::testing {
namespace {

class GameShareCapture : public GameFixture {
protected:
    static constexpr int W = 30, H = 30;

    void SetUp() override {
        GameFixture::SetUp();
        AddPicture("done", W, H, QuartersOf(W, H), [](Pic& p) {
            p.IsComplete = true;
            p.Progress = 1.f;
            p.IndexBytes = std::vector<uint8_t>{1};
        });
        ShareREC::clockSource = [] { return static_cast<int64_t>(glint::Engine::Current()->time().frameCount) * 50; };
    }
    void TearDown() override {
        ShareREC::clockSource = nullptr;
        ShareREC::SetLibrary(nullptr);
        GameFixture::TearDown();
    }
    bool OpenFinished() {
        game->isFillAnimationEnable = true;
        return Open(Stored("done"));
    }
    glint::RectTransform* Watermark() const {
        return UIManager::instance && UIManager::instance->waterMark
                   ? glint::RectTransform::Of(UIManager::instance->waterMark)
                   : nullptr;
    }
    glint::test::TempDir dir;
};

TEST_F(GameShareCapture, TheWorldHasADisabledShareCameraAndALegibleWatermark) {
    ASSERT_NE(game->shareVideoCamera, nullptr);
    EXPECT_FALSE(game->shareVideoCamera->enabled()) << "it renders only when a recording asks";
    EXPECT_EQ(game->shareVideoCamera->transform().position(), game->cam->transform().position());
    const std::shared_ptr<glint::Texture2D> mark = game->WaterMarkTexture();
    ASSERT_NE(mark, nullptr);
    // White letters with a dark edge on a clear ground: every kind is there.
    int clear = 0, white = 0, dark = 0;
    for (const glint::Color32& c : mark->GetPixels32()) {
        clear += c.a == 0;
        white += c.a > 200 && c.r > 230;
        dark += c.a > 60 && c.r < 40;
    }
    EXPECT_GT(white, 200);
    EXPECT_GT(dark, 200);
    EXPECT_GT(clear, mark->width() * mark->height() / 3);
}

TEST_F(GameShareCapture, ImageIsTheSquareOfTheBoardWithTheWatermarkInside) {
    if (!HasGl())
        GTEST_SKIP() << "no OpenGL";
    ASSERT_TRUE(OpenFinished());
    StepSeconds(1.f);
    game->diamond->PrepareShare();
    StepFrames(2);
    glint::RectTransform* mark = Watermark();
    ASSERT_NE(mark, nullptr);
    UIManager::instance->waterMark->SetActive(true);
    const std::string path = dir / "2026-01-02-030405.png";
    bool called = false, cancelled = true;
    game->diamond->Snapshot(path, mark, [&](bool c) {
        called = true;
        cancelled = c;
    });
    StepFrames(3);
    ASSERT_TRUE(called);
    EXPECT_FALSE(cancelled);
    auto bytes = glint::ReadBinaryFile(path);
    ASSERT_TRUE(bytes);
    glint::PngImage img;
    ASSERT_TRUE(glint::PngCodec::Decode(bytes->data(), bytes->size(), img, nullptr, glint::TextureFormat::RGB24));
    EXPECT_EQ(img.width, SCREEN_W);
    EXPECT_EQ(img.height, SCREEN_W);
    // The square is centred on the board; the element's bottom-right one element height (in
    // screen pixels) above the square's bottom-right.
    const glint::Vector3 centre = game->cam->WorldToScreenPoint(game->BoardTransform()->position());
    const glint::Rect r = mark->WorldRect();
    const float bottom = centre.y - static_cast<float>(img.height) / 2.f;
    EXPECT_NEAR(r.x + r.width, centre.x + static_cast<float>(img.width) / 2.f, 2.f);
    const float markHeight = static_cast<float>(static_cast<int>(mark->rect().height * mark->lossyScale().y));
    EXPECT_NEAR(r.y, bottom + markHeight, 2.f);
}

TEST_F(GameShareCapture, VideoOfAFinishedPictureIsRecordedWithTheWatermark) {
    if (!HasGl())
        GTEST_SKIP() << "no OpenGL";
    ASSERT_TRUE(OpenFinished());
    StepSeconds(1.f);
    auto gate = std::make_shared<GateLibrary>();
    ShareREC::SetLibrary(gate);
    const std::string path = dir / "2026-01-02-030405.mp4";
    int offered = 0;
    bool called = false, cancelled = true;
    game->diamond->RecordVideo(
        path, Watermark(), [&](float) { ++offered; },
        [&](bool c) {
            called = true;
            cancelled = c;
        });
    for (int i = 0; i < 1500 && !called; ++i) {
        StepFrames(1);
        // Let the encoder take every frame the recorder accepted (all but the first).
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (gate->frames < offered - 1 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    gate->Release();
    ASSERT_TRUE(called);
    EXPECT_FALSE(cancelled);
    glint::test::VideoFacts f = glint::test::ProbeVideo(path, true);
    ASSERT_TRUE(f.ok) << f.error;
    EXPECT_EQ(f.codec, "h264");
    EXPECT_DOUBLE_EQ(f.fps, 20.0);
    EXPECT_EQ(f.width, 528);  // 540 rounded down to a multiple of 16
    EXPECT_EQ(f.height, 528);
    EXPECT_EQ(f.frames, 489);  // as the schedule gives (see the layer's video test)
    // The watermark's white letters where the recorder put it (the element's size on the screen,
    // as in a shared image, one height above the bottom-right corner; rows from the top), more
    // than in the same stretch above.
    ASSERT_FALSE(f.last.empty());
    const glint::Rect r = Watermark()->rect();
    const glint::Vector3 scale = Watermark()->lossyScale();
    const int wmW = static_cast<int>(r.width * scale.x), wmH = static_cast<int>(r.height * scale.y);
    auto bright = [&](int top) {
        int n = 0;
        for (int y = top; y < top + wmH; ++y)
            for (int x = f.width - wmW; x < f.width; ++x) {
                const uint8_t* p = &f.last.rgb[(static_cast<size_t>(y) * f.width + x) * 3];
                n += p[0] > 235 && p[1] > 235 && p[2] > 235;
            }
        return n;
    };
    EXPECT_GT(bright(f.height - 2 * wmH), bright(f.height - 4 * wmH) + 200);
}

}  // namespace
}  // namespace glintwork::testing
