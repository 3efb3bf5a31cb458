// The bridge against the engine's desktop SDK: adverts answered by the simulator, events
// written to the analytics log.
#include "core/DevSwitch.h"
#include "core/Facade.h"
#include "core/Utils.h"
#include "core/sdk/EventTracker.h"
#include "core/sdk/Plinth.h"
#include "core/sdk/RemoteControl.h"

#include "desktop/DesktopBridges.h"
#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/platform/DesktopPlatform.h"

#include <gtest/gtest.h>

#include <memory>

namespace glintwork::sdktest {
namespace {

using nlohmann::json;

// Runs the real tracker and remote control on a desktop platform. Construction only prepares the
// global state and settings; a test may still change settings or preferences until it calls Start,
// which builds the platform from them.
class DesktopSdkBridgeTest : public ::testing::Test {
protected:
    DesktopSdkBridgeTest() {
        engine.UseFakeClock(1 / 60.0);
        engine.SetPreferences(&prefs);
        // These switches are static and one test turns onDevice off, so they are set again for
        // every test.
        DeviceSwitch::onDevice = true;
        DevSwitch::enabled = false;
        Utils::ResetClockState();
        Actions::Clear();
        SdkNeighbours::ResetAll();
        UseDesktopStandIns();
        NativeInterface::SetTransport(nullptr);
        settings.identity = GameIdentity();
        settings.ads.delayMs = 500;
        settings.ads.ecpm = 0.004;
        settings.ads.networkName = "desktop";
    }
    ~DesktopSdkBridgeTest() override {
        // A destructor body runs before the members are destroyed, so the game objects go while
        // the platform and engine still exist.
        engine.DestroyAll();
        SdkBridge::SetResolver(nullptr);
        Actions::Clear();
    }
    void Start() {
        platform = std::make_unique<glint::DesktopPlatform>(engine, settings);
        Utils::EnsureSetupInstallTime();
        auto* services = glint::GameObject::Create("Services");
        tracker = services->AddComponent<EventTracker>();
        services->AddComponent<RemoteControl>();
    }
    // The analytics log's QJ events: (name, params).
    std::vector<std::pair<std::string, json>> Events() const {
        std::vector<std::pair<std::string, json>> out;
        // The empty defaults make a line without these keys fail the filter instead of throwing.
        for (auto& line : platform->analytics().Recent())
            if (line.value("kind", "") == "event" && line.value("endPoint", "") == "QJ")
                out.emplace_back(line["name"].get<std::string>(), line["params"]);
        return out;
    }
    size_t AdjustLines() const {
        size_t n = 0;
        for (auto& line : platform->analytics().Recent())
            n += line.value("endPoint", "") == "ADJUST";
        return n;
    }

    // Members are destroyed in reverse order, so the platform goes before the preferences and the
    // engine it was given.
    glint::Engine engine;
    glint::Preferences prefs;
    glint::PlatformSettings settings;
    std::unique_ptr<glint::DesktopPlatform> platform;
    EventTracker* tracker = nullptr;
};

TEST_F(DesktopSdkBridgeTest, ARewardedVideoIsAnsweredByTheSimulatorAndLoggedWithTheGlobals) {
    Start();
    ASSERT_NE(Plinth::instance.Get(), nullptr);
    int launched = 0;
    Plinth::instance->SetOnLaunchCompleteAction([&] { ++launched; });
    engine.Run(3);
    EXPECT_EQ(launched, 1);

    tracker->SetScene("home");
    tracker->SetSceneDetail("cat_01");
    tracker->SetCategory("animal");
    // What the rewarded-video service does.
    ASSERT_TRUE(Plinth::instance->CheckNetworkAvailable());
    // Set before the video is tracked, since the ad_call sent by TrackVideoStart must already
    // carry it as ad_id.
    tracker->SetPlacementId("tool");
    tracker->TrackVideoStart();
    std::vector<bool> answers;
    Facade::platformMethods().ShowVideo([&](bool rewarded) { answers.push_back(rewarded); });
    engine.Run(60);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(Actions::actions.empty());

    std::vector<std::string> names;
    for (auto& [name, params] : Events()) {
        names.push_back(name);
        EXPECT_EQ(params["area_id"], "home") << name;
        EXPECT_EQ(params["scene_id"], "cat_01") << name;
        EXPECT_EQ(params["category"], "animal") << name;
        EXPECT_EQ(params["ad_id"], "tool") << name;
    }
    // The first event comes from TrackVideoStart; the other three follow from the simulated
    // advert, with revenue logged between the show and the rewarded close.
    EXPECT_EQ(names, (std::vector<std::string>{"ad_call", "ad_show", "ad_revenue", "ad_ok"}));
    EXPECT_GE(AdjustLines(), 4u);  // request, shown, completed, revenue milestone
    EXPECT_EQ(tracker->adjustEventTracker->videoCount, 1);

    // A skipped video pays nothing and closes as cancelled.
    platform->ads().settings().videoAnswer = glint::AdAnswer::Skipped;
    Facade::platformMethods().ShowVideo([&](bool rewarded) { answers.push_back(rewarded); });
    engine.Run(60);
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    // Events() rereads the whole log, including the first video, so only the last entry tells
    // about this one.
    EXPECT_EQ(Events().back().first, "ad_cancel");
}

TEST_F(DesktopSdkBridgeTest, AnInterstitialThroughThePacingIsShownAndCounted) {
    // Stored before Start creates the remote control, so the flag is there whenever that component
    // reads it.
    prefs.SetInt("canShowInterstitial", 1);
    Start();
    engine.Run(2);
    EXPECT_TRUE(RemoteControl::instance->ShowInterstitial("level_game"));
    engine.Run(60);
    auto events = Events();
    // More events may follow these two, so only a minimum is required; the assert stops the test
    // before the indexing below could run past the end.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].first, "ad_call");
    EXPECT_EQ(events[0].second["ad_type"], "interstitial");
    EXPECT_EQ(events[1].first, "ad_show");
    EXPECT_EQ(events[1].second["ad_id"], "level_game");
    EXPECT_EQ(tracker->todayInterstitialCount, 1);
}

TEST_F(DesktopSdkBridgeTest, ABridgeMadeBeforeThePlatformStartsItsSdkWhenFirstUsed) {
    Plinth* early = Plinth::Instance();
    ASSERT_NE(early, nullptr);
    Start();
    EXPECT_FALSE(platform->desktopSdk().initialized());
    int launched = 0;
    // Registering the launch action is the first use that initialises the SDK: it is still off
    // after Start and on right after this line. The action itself is only checked after the engine
    // has run, and must have fired once.
    early->SetOnLaunchCompleteAction([&] { ++launched; });
    EXPECT_TRUE(platform->desktopSdk().initialized());
    engine.Run(3);
    EXPECT_EQ(launched, 1);
}

TEST_F(DesktopSdkBridgeTest, OffTheDeviceAVideoIsNeverAnswered) {
    // The platform receives its settings in Start, so this has to come first. The static switch is
    // separate and is turned off as well.
    settings.onDevice = false;
    DeviceSwitch::onDevice = false;
    Start();
    bool answered = false;
    Facade::platformMethods().ShowVideo([&](bool) { answered = true; });
    // Twice the run in which the on-device test gets its answer, so the silence is not just the
    // configured delay.
    engine.Run(120);
    EXPECT_FALSE(answered);
    EXPECT_TRUE(Events().empty());
}

}  // namespace
}  // namespace glintwork::sdktest
