// The share square of a screen above the banner.
#include "modes/stitch/StitchShare.h"

#include <gtest/gtest.h>

#include <vector>

using glintwork::StitchShare::ShareSquare;
using glintwork::StitchShare::Square;

// The side is the smaller of the width and the height above the banner, and the spare space is
// split evenly. Tall phone: 2340 - 150 leaves 2190, the side is 1080, half of the spare 1110 is
// 555, so y = 150 + 555 = 705. Expected squares are written as x, y, size, with y counted from the
// banner's edge.
TEST(StitchShareSquare, AsWideAsTheScreenCentredAboveTheBannerAndClampedToTheScreen) {
    struct Case {
        const char* what;
        int w, h, banner;
        Square square;
    };
    const std::vector<Case> cases{
        {"tall phone, 150 px banner", 1080, 2340, 150, {0, 705, 1080}},
        {"no banner", 1080, 1920, 0, {0, 420, 1080}},
        {"square screen with a banner", 1000, 1000, 100, {50, 100, 900}},
        // A landscape window: the square takes the height above the banner, centred across.
        {"landscape", 1920, 1080, 0, {420, 0, 1080}},
        {"landscape with a banner", 1920, 1080, 80, {460, 80, 1000}},
        {"banner over the whole screen", 540, 960, 2000, {270, 960, 0}},
        {"no screen", 0, 0, 0, {0, 0, 0}},
    };
    // A 2000 px banner on a 960 px high screen counts as 960: nothing is left above it, so the
    // side is 0, x is the middle 270 and y stops at 960. The bounds below are checked apart from
    // the table, so a mistyped row cannot approve a square that reaches outside the screen.
    for (const Case& c : cases) {
        const Square q = ShareSquare(c.w, c.h, c.banner);
        EXPECT_EQ(q, c.square) << c.what << ": got " << q.x << ", " << q.y << ", " << q.size;
        EXPECT_GE(q.x, 0) << c.what;
        EXPECT_GE(q.y, 0) << c.what;
        EXPECT_LE(q.x + q.size, std::max(c.w, 0)) << c.what;
        EXPECT_LE(q.y + q.size, std::max(c.h, 0)) << c.what;
    }
}

// ---- the snapshot and the hand-off ---------------------------------------------------------------

#include "modes/stitch/Stitch.h"

#include "../../engine/render/GlTestContext.h"
#include "core/AndroidMethods.h"
#include "core/DevSwitch.h"
#include "core/DeviceHost.h"
#include "data/AppPaths.h"
#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/input/Screen.h"
#include "modes/diamond/GameNeighbours.h"

#include <filesystem>
#include <regex>

namespace {

using namespace glintwork;

// A device that grants the storage permission and records what it is handed.
struct ShareHost : IDeviceHost {
    // Both SaveToGallery and ShareFile append here, so a test sees that a file was handed over
    // without depending on the route the platform name takes.
    std::vector<std::string> saved;
    bool saveOk = true;
    std::string Migrate() override { return ""; }
    void RemoveLogoCover() override {}
    bool IsNetworkConnected() override { return false; }
    std::string GetSystemProperty(const std::string&) override { return ""; }
    std::string GetCountry() override { return "DE"; }
    double GetRamSize() override { return 4096; }
    std::string GetFilesDir() override { return ""; }
    int ReadSdkInt() override { return 34; }
    std::optional<std::string> ReadModel() override { return "Test"; }
    bool IsPermissionGranted(const std::string&) override { return true; }
    // Grants at once, inside the call, so code waiting for the permission goes on without a frame
    // passing. The refusal callback is not run by this host.
    void RequestPermission(const std::string&, PermissionCallbacks cb) override {
        if (cb.granted)
            cb.granted();
    }
    std::string GetPackageName() override { return "com.glintwork.app"; }
    void StartActivity(const Intent&) override {}
    void OpenUrl(const std::string&) override {}
    void ShowToast(const std::string&) override {}
    // Answers before returning, with saveOk as the verdict. The path is recorded first, so a
    // refused save still shows up in saved.
    void SaveToGallery(const std::string& path, const std::string&, const std::string&, bool,
                       std::function<void(bool, const std::string&)> done) override {
        saved.push_back(path);
        if (done)
            done(saveOk, "");
    }
    void ShareFile(const std::string& path, const std::string&,
                   std::function<void(const std::string&, const std::string&)> done) override {
        saved.push_back(path);
        if (done)
            done(SHARE_RESULT_SHARED, "");
    }
    void Vibrate(int) override {}
    bool ImageQuant(const std::string&, const std::string&, int) override { return false; }
};

// Counts MissionShare; the other offers are empty stubs the interface demands.
struct Missions : IGameOffers {
    int shares = 0;
    void ScheduleRewardedPopup(float) override {}
    void ResetRewardedPopup() override {}
    void CheckSpecialPack() override {}
    void SkipNewComerOnce(bool) override {}
    void CheckPropPack(int) override {}
    void MissionUseProp() override {}
    void MissionShare() override { ++shares; }
    void AchievementUseProp() override {}
    bool AchievementCompletePic(const std::shared_ptr<Pic>&, bool, std::function<void()>) override { return false; }
    bool AchievementIsShowing() const override { return false; }
    void CheckPiggyBank(int) override {}
    bool IsFirstRate() const override { return true; }
};

// An empty component: it exists so that the snapshot routine has a live object to run on.
class Host : public glint::Component {};

struct StitchShareRun : ::testing::Test {
    glint::Engine engine;
    std::shared_ptr<ShareHost> device = std::make_shared<ShareHost>();
    std::shared_ptr<Missions> missions = std::make_shared<Missions>();
    Host* host = nullptr;
    std::string folder, previousFolder;

    void SetUp() override {
        engine.UseFakeClock(1 / 60.0);
        // The process id keeps test processes running side by side out of each other's folder. The
        // folder is then removed, in case an earlier process with the same id left files behind.
        folder = (std::filesystem::temp_directory_path() / ("stitch_share_" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(folder);
        previousFolder = AppPaths::DataFolder();
        AppPaths::SetDataFolder(folder);
        DevSwitch::enabled = false;
        DeviceSwitch::onDevice = true;
        AndroidMethods::SetHost(device);
        GameNeighbours::offers.Set(missions);
        host = glint::GameObject::Create("StitchGame")->AddComponent<Host>();
    }
    void TearDown() override {
        // Objects go first, so that the host and its routine are gone before the device and the
        // offers they use are swapped out.
        engine.DestroyAll();
        GameNeighbours::offers.Set(std::shared_ptr<IGameOffers>());
        AndroidMethods::UseDefaultHost();
        AppPaths::SetDataFolder(previousFolder);
        std::filesystem::remove_all(folder);
    }
    // Plays the part of the game screen: Share gets a reset callback and a callback that starts
    // the snapshot routine on host. The reset is checked before engine.Run, so it must happen
    // exactly once within the Share call itself, not after the picture is taken.
    void RunShare(const std::string& platform) {
        int resets = 0;
        StitchShare::Share(
            nullptr, platform, [&] { ++resets; },
            [this, platform] { host->StartRoutine(StitchShare::TakeShareSnapshot(platform)); });
        EXPECT_EQ(resets, 1);
        engine.Run(4);
    }
};

}  // namespace

// No renderer or camera is made here, so the routine has no picture to read. It must then end
// quietly: no file reaches the device and the mission count stays 0.
TEST_F(StitchShareRun, WithoutAScreenToReadNothingIsSharedAndNoMissionCounts) {
    RunShare("Gallery");
    EXPECT_TRUE(device->saved.empty());
    EXPECT_EQ(missions->shares, 0);
}

TEST_F(StitchShareRun, ASnapshotIsANewDatedPngHandedToTheDeviceAndCountsTheMission) {
#if defined(__SANITIZE_ADDRESS__)
    // As with the planter's snapshot: LeakSanitizer's exit scan crashes itself after a screen
    // read on the software GL driver; the plain build runs it.
    GTEST_SKIP() << "the leak scan cannot run after a screen read on the software GL driver";
#endif
    auto* ctx = glint::test::GlContext();
    if (!ctx)
        GTEST_SKIP() << "no OpenGL context can be created";
    // Higher than wide on purpose: for 200 x 300 without a banner ShareSquare gives {0, 50, 200},
    // so an uncropped snapshot would fail the size check below.
    ctx->Resize(200, 300);
    glint::Renderer renderer(engine);
    auto* go = glint::GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    go->transform().localPosition = {0, 0, -1};
    go->AddComponent<glint::Camera>()->orthographic = true;
    engine.Step();

    RunShare("Gallery");
    ASSERT_EQ(device->saved.size(), 1u);
    const std::string path = device->saved[0];
    // regex_match has to cover the whole file name, so a prefix or a second extension fails. It
    // checks the digits' layout, not that the date is the current one.
    EXPECT_TRUE(std::regex_match(std::filesystem::path(path).filename().string(),
                                 std::regex(R"(\d{4}-\d{2}-\d{2}-\d{6}\.png)")))
        << path;
    const auto bytes = glint::ReadBinaryFile(path);
    ASSERT_TRUE(bytes);
    glint::PngImage img;
    ASSERT_TRUE(glint::PngCodec::Decode(bytes->data(), bytes->size(), img));
    const Square q = ShareSquare(glint::Screen::width(), glint::Screen::height(), 0);
    EXPECT_EQ(img.width, q.size);
    EXPECT_EQ(img.height, q.size);
    EXPECT_EQ(missions->shares, 1);

    // The device's answer does not matter to the mission: a refused save still counts.
    device->saveOk = false;
    // saved is a list, so this second entry counts even if both snapshots get the same dated name.
    RunShare("Gallery");
    EXPECT_EQ(device->saved.size(), 2u);
    EXPECT_EQ(missions->shares, 2);
    // The renderer is a local and dies before TearDown runs, so the camera and the other objects
    // are destroyed here while it still exists.
    engine.DestroyAll();
}
