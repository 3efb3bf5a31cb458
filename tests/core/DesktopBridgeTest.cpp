// The device bridge against the engine's desktop stand-ins, as the game runs on this machine.
#include "Fakes.h"

#include "core/Facade.h"
#include "desktop/DesktopBridges.h"

#include "engine/core/FileUtil.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/render/Png.h"
#include "engine/render/Texture.h"

#include <filesystem>

namespace glintwork::testing {
namespace {

namespace fs = std::filesystem;

// Gives a test its own engine, bridge and empty folder. Building the platform is left to Start, so
// that a test can change the settings first or never build one.
class DesktopBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.UseFakeClock(1 / 60.0);
        engine.SetPreferences(&prefs);
        UseDesktopStandIns();
        // The bridge keeps some answers in static caches, so those left by an earlier test have to
        // go before this one asks.
        AndroidMethods::ResetCaches();
        dir = TempDir("desktop_bridge");
        // Leftovers of a run that ended before TearDown would change the file names the album test
        // expects.
        fs::remove_all(dir);
        fs::create_directories(dir);
        settings.identity = GameIdentity();
        settings.dataDir = (dir / "data").string();
        settings.picturesDir = (dir / "pictures").string();
        // Memory, country and network differ from what the bridge answers by default, so a test
        // can tell the platform's answer from a fallback.
        settings.ramMb = 1536;
        settings.country = "BR";
        settings.networkAvailable = false;
        settings.systemProperties["debug.velmora.countryCode"] = "";
    }
    void TearDown() override {
        // The platform was built on this engine, so it goes first. System properties live in a
        // shared instance and are cleared to keep them from the next test.
        platform.reset();
        glint::SystemProperties::Instance().Clear();
        engine.DestroyAll();
        fs::remove_all(dir);
    }
    void Start() { platform = std::make_unique<glint::DesktopPlatform>(engine, settings); }

    glint::Engine engine;
    glint::Preferences prefs;
    fs::path dir;
    glint::PlatformSettings settings;
    std::unique_ptr<glint::DesktopPlatform> platform;
    AndroidMethods bridge;
};

TEST_F(DesktopBridgeTest, TheStandInsAnswerAsTheDevice) {
    Start();
    ASSERT_TRUE(AndroidMethods::IsCallable());
    // Set after Start, so the bridge has to read the property when asked and not from a copy made
    // at startup.
    glint::SystemProperties::Instance().Set("debug.velmora.abtest", "Ad_20240904_B");
    EXPECT_EQ(bridge.GetSystemProperty("debug.velmora.abtest"), "Ad_20240904_B");
    EXPECT_EQ(bridge.GetSystemProperty("debug.velmora.items"), "");
    EXPECT_EQ(bridge.GetRamSize(), 1536.0);
    EXPECT_EQ(bridge.GetCountry(), "BR");
    EXPECT_FALSE(bridge.isNetworkConnected());
    EXPECT_EQ(AndroidMethods::GetFiledDir(), settings.dataDir);
    EXPECT_TRUE(bridge.HasSpecular());
    bool permitted = false;
    bridge.CheckPermission("ExternalStorageWrite", true, [&] { permitted = true; });
    EXPECT_TRUE(permitted);
}

TEST_F(DesktopBridgeTest, SharingToTheGalleryLandsInTheAlbum) {
    Start();
    std::string src = (dir / "2024-03-05-102030.png").string();
    glint::Texture2D tex(4, 4, glint::TextureFormat::RGBA32, false);
    auto png = tex.EncodeToPNG();
    ASSERT_TRUE(glint::WriteFileAtomic(src, png.data(), png.size()));
    glint::LogCapture log;
    std::vector<bool> answers;
    bridge.Share("Gallery", src, true, [&](bool ok) { answers.push_back(ok); });
    // The answer may take some frames, so the loop steps until it arrives. The bound of 120
    // frames, 2 s on the fake clock, turns a lost answer into a failed check instead of an endless
    // loop.
    for (int i = 0; i < 120 && answers.empty(); ++i)
        engine.Step();
    EXPECT_TRUE(log.Contains("Share success:True"));
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(fs::exists(dir / "pictures" / "Glintwork" / "2024-03-05-102030.png"));
    // A second save of the same name keeps the first file.
    answers.clear();
    bridge.Share("Gallery", src, true, [&](bool ok) { answers.push_back(ok); });
    for (int i = 0; i < 120 && answers.empty(); ++i)
        engine.Step();
    EXPECT_EQ(answers, std::vector<bool>{true});
    // The name clash is settled by adding -1 before the extension, and the caller still hears
    // success.
    EXPECT_TRUE(fs::exists(dir / "pictures" / "Glintwork" / "2024-03-05-102030-1.png"));

    // A file that is not there is not shared, to the album or to an app.
    answers.clear();
    bridge.Share("Gallery", (dir / "missing.png").string(), true, [&](bool ok) { answers.push_back(ok); });
    for (int i = 0; i < 120 && answers.empty(); ++i)
        engine.Step();
    // No frames are run after this call, so the refusal for an app has to arrive within Share
    // itself.
    bridge.Share("Ins", (dir / "missing.png").string(), true, [&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
}

TEST_F(DesktopBridgeTest, ImageQuantReducesThePicture) {
    Start();
    glint::Texture2D tex(16, 16, glint::TextureFormat::RGBA32, false);
    // Red follows x and green follows y, so the 256 pixels have 256 different colours, far above
    // the limit of 4. The largest channel value is 15 * 16 = 240, so no cast wraps.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            tex.SetPixel32(x, y, {uint8_t(x * 16), uint8_t(y * 16), uint8_t(x * y), 255});
    auto png = tex.EncodeToPNG();
    std::string in = (dir / "custom_in.png").string(), out = (dir / "custom_out.png").string();
    ASSERT_TRUE(glint::WriteFileAtomic(in, png.data(), png.size()));
    bridge.ImageQuant(in, out, 4);
    auto bytes = glint::ReadBinaryFile(out);
    ASSERT_TRUE(bytes.has_value());
    auto reduced = glint::Texture2D::FromPng(bytes->data(), bytes->size());
    ASSERT_NE(reduced, nullptr);
    // Packing the four channels into one number makes colours that differ in alpha alone count as
    // different too.
    std::set<uint32_t> colours;
    for (auto c : reduced->GetPixels32())
        colours.insert(uint32_t(c.r) << 24 | c.g << 16 | c.b << 8 | c.a);
    EXPECT_LE(colours.size(), 4u);
}

TEST_F(DesktopBridgeTest, OffDeviceSettingGivesTheDefaults) {
    // Has to come before Start, which hands the settings to the platform. The answers below
    // contradict the fixture's 1536 MB, "BR" and missing network, so they are the bridge's own
    // defaults.
    settings.onDevice = false;
    Start();
    EXPECT_FALSE(AndroidMethods::IsCallable());
    EXPECT_EQ(bridge.GetRamSize(), 4096.0);
    EXPECT_TRUE(bridge.isNetworkConnected());
    EXPECT_EQ(bridge.GetCountry(), "");
    EXPECT_FALSE(bridge.HasSpecular());
}

TEST_F(DesktopBridgeTest, WithoutAPlatformNothingIsCallable) {
    // SetUp has already called UseDesktopStandIns, so this shows that the call alone does not make
    // the bridge callable.
    EXPECT_FALSE(AndroidMethods::IsCallable());
    EXPECT_EQ(bridge.GetRamSize(), 4096.0);
    EXPECT_EQ(bridge.GetSystemProperty("debug.velmora.abtest"), "");
}

}  // namespace
}  // namespace glintwork::testing
