/*
 * Drives the desktop SDK on a fake clock and checks what it sends back to the game. A receiver
 * component records the messages with the frame on which they came; the tests call the SDK, run
 * the engine for some frames, and compare the recorded sequence. Messages can come on a later
 * frame than the call, so the engine has to run between a call and its check. The fixture keeps
 * data files in a temporary folder, and tests change settings or write files before they build the
 * SDK. The last test uses the analytics log alone.
 */
#include "engine/platform/DesktopSdk.h"

#include "PlatformTestUtil.h"
#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Object.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <thread>

using namespace glint;
using nlohmann::json;

namespace {

// Stands in for the game's bridge object: records what the SDK sends and on which thread.
class Receiver : public Component {
public:
    struct Message {
        std::string method;
        json arg;  // parsed when it is JSON, else the text
        long long frame;
    };
    // Parses with exceptions turned off: text that is not JSON gives a discarded value and is
    // stored as a JSON string instead. Text that happens to be valid JSON is stored parsed, so 12
    // becomes a number.
    bool OnMessage(std::string_view method, std::string_view arg) override {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        json parsed = json::parse(arg, nullptr, false);
        messages.push_back({std::string(method), parsed.is_discarded() ? json(std::string(arg)) : parsed,
                            gameObject()->engine()->time().frameCount});
        return true;
    }
    // Flattens the messages for comparison with a plain list. A result
    // {"identifier":"id-1","value":"REWARD"} becomes "result:REWARD", an ad event gives its
    // identifier, and other messages give their method name. Result ids are lost here, so tests
    // that care about them read messages directly.
    std::vector<std::string> Sequence() const {
        std::vector<std::string> out;
        for (auto& m : messages)
            out.push_back(m.method == SDK_MSG_ON_RESULT     ? "result:" + m.arg["value"].get<std::string>()
                          : m.method == SDK_MSG_ON_AD_EVENT ? m.arg["identifier"].get<std::string>()
                                                            : m.method);
        return out;
    }
    std::vector<Message> messages;
    std::thread::id mainThread = std::this_thread::get_id();
};

struct SdkFixture : ::testing::Test {
    // The receiver's object takes its name from a default AppIdentity; the fixture's settings
    // leave their identity at the default too, so the two names agree.
    SdkFixture() {
        engine.UseFakeClock(1 / 60.0);
        receiver = GameObject::Create(AppIdentity{}.sdkObjectName)->AddComponent<Receiver>();
    }
    // Kept out of the constructor so that a test can first change settings or write the files the
    // SDK reads. The SDK gets a bare pointer to the log, so the log is made first, and as the
    // earlier member it is destroyed after the SDK. The opener only records addresses, so no
    // browser starts.
    void MakeSdk() {
        log = std::make_unique<AnalyticsLog>(settings.AnalyticsLogPath());
        sdk = std::make_unique<DesktopSdk>(engine, settings, log.get());
        sdk->SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
    }
    // Turns seconds into frames of the 60 per second clock, rounding to the nearest: 0.25 gives
    // int(15.5), which is 15 frames.
    void Seconds(double s) { engine.Run(int(s * 60 + 0.5)); }

    test::TempDir dir;
    Engine engine;
    Receiver* receiver = nullptr;
    // Reads dir, so it has to stay declared after it: members are initialised in order of
    // declaration. The 500 ms delay equals 30 frames of the fake clock.
    PlatformSettings settings = [&] {
        PlatformSettings s;
        s.dataDir = dir.path();
        s.ads.delayMs = 500;
        return s;
    }();
    std::unique_ptr<AnalyticsLog> log;
    std::unique_ptr<DesktopSdk> sdk;
    std::vector<std::string> opened;
};

}  // namespace

TEST_F(SdkFixture, InitReportsTheEndOfTheLaunchFlowOnALaterFrame) {
    MakeSdk();
    engine.Step();
    long long initFrame = engine.time().frameCount;
    sdk->Init();
    sdk->Init();                              // once only
    EXPECT_TRUE(receiver->messages.empty());  // never inside the call
    engine.Run(3);
    ASSERT_EQ(receiver->Sequence(), std::vector<std::string>{SDK_MSG_ON_LAUNCH_FLOW_COMPLETE});
    EXPECT_GT(receiver->messages[0].frame, initFrame);
}

TEST_F(SdkFixture, RewardedVideoAnswersWatchedSkippedOrNever) {
    struct Case {
        AdAnswer answer;
        std::vector<std::string> expected;
    };
    // A rewarded and a skipped video differ in one event and in the result value, and the result
    // comes after OnAdClosed. Never means that not even OnAdShown arrives.
    const Case cases[] = {
        {AdAnswer::Watched, {"OnAdShown", "OnAdRevenue", "OnAdRewarded", "OnAdClosed", "result:REWARD"}},
        {AdAnswer::Skipped, {"OnAdShown", "OnAdRevenue", "OnAdClosed", "result:COMPLETE"}},
        {AdAnswer::Never, {}},
    };
    MakeSdk();
    for (const auto& c : cases) {
        SCOPED_TRACE(AdAnswerName(c.answer));
        receiver->messages.clear();
        sdk->ads().settings().videoAnswer = c.answer;
        ASSERT_TRUE(sdk->HasAd(SDK_AD_VIDEO));
        sdk->ShowAd(SDK_AD_VIDEO, "id-1");
        EXPECT_EQ(sdk->ads().overlay().shown, c.answer != AdAnswer::Never);
        // 15 of the 30 frames: the shown and revenue events are in, the closing ones are not.
        Seconds(0.25);
        // Still up half way through: no answer yet.
        EXPECT_EQ(receiver->Sequence().size(), c.answer == AdAnswer::Never ? 0u : 2u);
        Seconds(0.5);
        EXPECT_EQ(receiver->Sequence(), c.expected);
        EXPECT_FALSE(sdk->ads().overlay().shown);
        for (auto& m : receiver->messages) {
            if (m.method == SDK_MSG_ON_RESULT) {
                EXPECT_EQ(m.arg["identifier"], "id-1");
            }
            if (m.method == SDK_MSG_ON_AD_EVENT) {
                // The value field is a string that itself holds JSON, so it needs a second parse.
                json ad = json::parse(m.arg["value"].get<std::string>());
                EXPECT_EQ(ad["type"], "VIDEO");
                EXPECT_TRUE(ad["ecpm"].is_number());
                EXPECT_TRUE(ad["networkName"].is_string());
            }
        }
    }
}

TEST_F(SdkFixture, AdvertsThatCannotShowFailAndTheOverlayCanEndThemEarly) {
    settings.ads.videoAvailable = false;
    MakeSdk();
    EXPECT_FALSE(sdk->HasAd(SDK_AD_VIDEO));
    sdk->ShowAd(SDK_AD_VIDEO, "none");
    engine.Run(2);
    EXPECT_EQ(receiver->Sequence(), std::vector<std::string>{"result:FAIL"});

    // A second full-screen advert while one is up fails at once; the first is closed by its
    // overlay's button before its time.
    receiver->messages.clear();
    sdk->ads().settings().videoAvailable = true;
    sdk->ShowAd(SDK_AD_INTERSTITIAL, "inter");
    sdk->ShowAd(SDK_AD_VIDEO, "second");
    engine.Run(2);
    sdk->ads().FinishCurrent(AdAnswer::Skipped);
    engine.Run(2);
    // The refused video's FAIL arrives between the events of the interstitial, which is why index
    // 2 belongs to "second" and index 4 to "inter".
    EXPECT_EQ(receiver->Sequence(),
              (std::vector<std::string>{"OnAdShown", "OnAdRevenue", "result:FAIL", "OnAdClosed", "result:COMPLETE"}));
    EXPECT_EQ(receiver->messages[2].arg["identifier"], "second");
    EXPECT_EQ(receiver->messages[4].arg["identifier"], "inter");

    // An interstitial without an id gets its ad events but no result.
    receiver->messages.clear();
    sdk->ShowAd(SDK_AD_INTERSTITIAL, "");
    Seconds(1);
    EXPECT_EQ(receiver->Sequence(), (std::vector<std::string>{"OnAdShown", "OnAdRevenue", "OnAdClosed"}));
}

TEST_F(SdkFixture, BannerStateAndHeight) {
    MakeSdk();
    std::vector<bool> seen;
    sdk->ads().SetOverlayListener([&](const AdOverlayState& s) { seen.push_back(s.bannerShown); });
    EXPECT_EQ(sdk->GetBannerHeight(), 150);
    sdk->ShowAd(SDK_AD_BANNER, "");
    sdk->ShowAd(SDK_AD_BANNER, "");  // already up: nothing new
    EXPECT_TRUE(sdk->ads().overlay().bannerShown);
    sdk->HideBanner();
    // Two entries for three calls: the repeated ShowAd does not notify the listener.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    sdk->ads().settings().bannerAvailable = false;
    EXPECT_EQ(sdk->GetBannerHeight(), 0);
}

TEST_F(SdkFixture, OnlineParamsComeFromTheDataFolderAndUnsetKeysAreEmpty) {
    // Values of other JSON types are handed out as text, so 2 reads as "2" and true as "true";
    // null reads like a key that was never set.
    WriteFileAtomic(settings.OnlineParamsPath(),
                    R"({"interstitial_gap": "60", "ab_Ad_20240904": 2, "on": true, "gone": null})");
    MakeSdk();
    EXPECT_EQ(sdk->GetOnlineParam("interstitial_gap"), "60");
    EXPECT_EQ(sdk->GetOnlineParam("ab_Ad_20240904"), "2");
    EXPECT_EQ(sdk->GetOnlineParam("on"), "true");
    EXPECT_EQ(sdk->GetOnlineParam("gone"), "");
    EXPECT_EQ(sdk->GetOnlineParam("never_set"), "");

    WriteFileAtomic(settings.OnlineParamsPath(), "{ not json");
    // A failed reload drops the earlier values instead of keeping them: the gap that was "60" now
    // reads empty.
    EXPECT_FALSE(sdk->ReloadOnlineParams());
    EXPECT_EQ(sdk->GetOnlineParam("interstitial_gap"), "");
}

TEST_F(SdkFixture, EventsAndPropertiesLandInTheAnalyticsLogOneLineEach) {
    MakeSdk();
    sdk->TrackEvent(SDK_END_POINT_QJ, "button_click", R"({"button_id":"play","area_id":"home"})");
    sdk->TrackEvent(SDK_END_POINT_ADJUST, "abc123", "");
    sdk->SetUserProperty(SDK_END_POINT_QJ, "level", "3");
    sdk->ReportException("message:boom stack:");
    auto lines = AnalyticsLog::ReadFile(settings.AnalyticsLogPath());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["kind"], "event");
    EXPECT_EQ(lines[0]["endPoint"], "QJ");
    EXPECT_EQ(lines[0]["name"], "button_click");
    EXPECT_EQ(lines[0]["params"]["button_id"], "play");
    EXPECT_EQ(lines[1]["params"], json::object());
    EXPECT_EQ(lines[2]["kind"], "property");
    EXPECT_EQ(lines[2]["value"], "3");
    EXPECT_EQ(lines[3]["kind"], "exception");
    for (auto& l : lines)
        EXPECT_TRUE(l["time"].is_number_integer());
}

TEST_F(SdkFixture, DialogsAnswerTheirIdsAndFactsComeFromSettings) {
    settings.safeArea = "0-80-1080-1800";
    settings.networkAvailable = false;
    settings.policyUrl = "https://example.org/privacy";
    MakeSdk();
    sdk->ShowSchoolAgeDialog(12, "age");
    sdk->ShowRealNameAuthDialog("real");
    engine.Run(2);
    ASSERT_EQ(receiver->messages.size(), 2u);
    EXPECT_EQ(receiver->messages[0].arg, json({{"identifier", "age"}, {"value", ""}}));
    EXPECT_EQ(receiver->messages[1].arg, json({{"identifier", "real"}, {"value", "{}"}}));

    EXPECT_EQ(sdk->GetSafeArea(), "0-80-1080-1800");
    EXPECT_FALSE(sdk->CheckNetworkAvailable());
    // Offline no advert loads.
    receiver->messages.clear();
    EXPECT_FALSE(sdk->HasAd(SDK_AD_VIDEO));
    sdk->ShowAd(SDK_AD_VIDEO, "offline");
    engine.Run(2);
    ASSERT_EQ(receiver->messages.size(), 1u);
    EXPECT_EQ(receiver->messages[0].arg, json({{"identifier", "offline"}, {"value", "FAIL"}}));
    sdk->ShowPrivatePolicy();
    sdk->ShowTerms();  // no address: only logged
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/privacy"});

    std::string id = sdk->GetUniqueId();
    EXPECT_EQ(id.size(), 36u);
    DesktopSdk again(engine, settings, nullptr);
    EXPECT_EQ(again.GetUniqueId(), id);  // kept in the data folder
}

TEST(AnalyticsLog, AFullLogMovesAsideAndAnUnwritableOneIsSurvived) {
    test::TempDir dir;
    std::string path = dir / "analytics.jsonl";
    WriteFileAtomic(path, "{\"old\": true}\n");
    // Grows the file to the rotation size without writing that much data; the next event then has
    // to start a fresh file, which is why one line is read below.
    std::filesystem::resize_file(path, ANALYTICS_LOG_ROTATE_BYTES);
    {
        AnalyticsLog log(path);
        log.Event("QJ", "app_start", "");
    }
    EXPECT_EQ(AnalyticsLog::ReadFile(path).size(), 1u);
    EXPECT_TRUE(FileExists(path + ".1"));

    // A log in a folder that does not exist: lines stay in memory, nothing throws.
    AnalyticsLog lost(dir / "missing/analytics.jsonl");
    lost.Event("QJ", "a", "{bad json");
    lost.Event("QJ", "b", "");
    auto recent = lost.Recent();
    ASSERT_EQ(recent.size(), 2u);
    // Parameter text that does not parse is kept as it came, under paramsText, so the event is not
    // lost.
    EXPECT_EQ(recent[0]["paramsText"], "{bad json");
}
