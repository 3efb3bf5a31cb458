// The game's rewarded-video entry against the desktop advert simulator, reached through the
// device bridge as on the device.
#include "core/DevSwitch.h"
#include "core/Utils.h"
#include "core/sdk/EventTracker.h"
#include "core/sdk/NativeInterface.h"
#include "core/sdk/Neighbours.h"
#include "core/sdk/Plinth.h"
#include "core/sdk/RemoteControl.h"
#include "core/sdk/SdkActions.h"
#include "modes/diamond/Game.h"

#include "desktop/DesktopBridges.h"
#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/platform/DesktopPlatform.h"

#include <gtest/gtest.h>

#include <memory>

namespace glintwork {
namespace {

class GameToolsVideoTest : public ::testing::Test {
protected:
    GameToolsVideoTest() {
        // Each frame lasts 1/60 s on this clock, so frame counts below turn straight into time: 60
        // frames are one second.
        engine.UseFakeClock(1 / 60.0);
        engine.SetPreferences(&prefs);
        // These switches and registries are static and outlive a test, so each one is put into a
        // known state before the platform and the services are made.
        DeviceSwitch::onDevice = true;
        DevSwitch::enabled = false;
        Utils::ResetClockState();
        Actions::Clear();
        SdkNeighbours::ResetAll();
        UseDesktopStandIns();
        NativeInterface::SetTransport(nullptr);
        settings.identity = GameIdentity();
        settings.ads.delayMs = 500;
        platform = std::make_unique<glint::DesktopPlatform>(engine, settings);
        Utils::EnsureSetupInstallTime();
        auto* services = glint::GameObject::Create("Services");
        tracker = services->AddComponent<EventTracker>();
        services->AddComponent<RemoteControl>();
        engine.Run(3);
    }
    ~GameToolsVideoTest() override {
        // The objects go while the engine and the platform still exist; the members are destroyed
        // only after this body has run.
        engine.DestroyAll();
        SdkBridge::SetResolver(nullptr);
        Actions::Clear();
    }

    glint::Engine engine;
    glint::Preferences prefs;
    glint::PlatformSettings settings;
    // Declared after the engine and the settings it is built from, so it is destroyed before them.
    std::unique_ptr<glint::DesktopPlatform> platform;
    EventTracker* tracker = nullptr;
};

TEST_F(GameToolsVideoTest, AWatchedVideoPaysAndASkippedOneRunsTheSkipAction) {
    int rewards = 0, skips = 0;
    Game::ShowVideo(
        "Magic_Wand", [&] { ++rewards; }, [&] { ++skips; });
    // The placement is recorded as soon as the video is asked for, while the reward waits for the
    // advert to end.
    EXPECT_EQ(tracker->rewardedPlacementId, std::optional<std::string>("Magic_Wand"));
    EXPECT_EQ(rewards, 0);
    // One second of frames, well past the advert's 500 ms delay.
    engine.Run(60);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(skips, 0);

    // Changes the answer for the videos that follow; the reward count must then stay at 1.
    platform->ads().settings().videoAnswer = glint::AdAnswer::Skipped;
    Game::ShowVideo(
        "game_finish_reward", [&] { ++rewards; }, [&] { ++skips; });
    engine.Run(60);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(skips, 1);
    // A skipped video without a skip action ends quietly.
    Game::ShowVideo(
        "tool", [&] { ++rewards; }, nullptr);
    engine.Run(60);
    EXPECT_EQ(rewards, 1);
}

}  // namespace
}  // namespace glintwork
