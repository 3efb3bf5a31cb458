/*
 * Checks the bridge between the game and the SDK in both directions. Calls made on the bridge are
 * read back from the recording transport as method names and text arguments. Messages from the SDK
 * are sent by name, arrive on the next frame, and are judged by the callbacks and listener slots
 * they reach. A request that expects an answer leaves an id in the static tables of Actions, and
 * the answer has to quote that id, so tests take it from the recorded call. The device and
 * development switches flipped here are restored by the fixture.
 */
#include "SdkTestSupport.h"

#include "core/AndroidMethods.h"
#include "core/Facade.h"

#include "engine/core/Log.h"
#include "engine/ui/input/Screen.h"

#include <regex>
#include <thread>

namespace glintwork::sdktest {
namespace {

using glint::LogCapture;
using nlohmann::ordered_json;

class PlinthTest : public SdkTest {
protected:
    // A rewarded-video request through the bridge; its answers are appended to got as "i:VALUE".
    std::string RequestVideo(int i) {
        // The callback runs only when an answer arrives. The number in front of each entry tells
        // two waiting videos apart.
        plinth->ShowAd(AdType::VIDEO, [this, i](AdResult r) { got.push_back(std::to_string(i) + ":" + ToString(r)); });
        // The bridge makes the id itself and passes it as the second argument of showAd. Off the
        // device no call is recorded and back() has no element, so this needs onDevice to be true.
        return transport->Of("showAd").back().args[1];
    }
    std::vector<std::string> got;
};

// Writes each event as one line of slot, type, network and revenue, so a test can compare a whole
// sequence, order included.
struct RecordingListener : AdListener {
    std::vector<std::string> calls;
    void Note(const char* slot, const Ad& ad) {
        calls.push_back(std::string(slot) + " " + ad.type + " " + ad.NetworkName() + " " +
                        std::to_string(ad.Revenue()));
    }
    void OnAdShow(const Ad& ad) override { Note("show", ad); }
    void OnAdClicked(const Ad& ad) override { Note("clicked", ad); }
    void OnAdClosed(const Ad& ad) override { Note("closed", ad); }
    void OnAdRewarded(const Ad& ad) override { Note("rewarded", ad); }
    void OnAdRevenue(const Ad& ad) override { Note("revenue", ad); }
};

TEST_F(PlinthTest, IsOneObjectNamedPlinthThatSurvivesSceneLoadsAndServesTheDeviceBridge) {
    ASSERT_NE(plinth, nullptr);
    EXPECT_EQ(plinth->gameObject()->name(), "Plinth");
    EXPECT_TRUE(plinth->gameObject()->dontDestroyOnLoad());
    EXPECT_EQ(Plinth::Instance(), plinth);
    EXPECT_EQ(SdkBridge::Get(), plinth);
    EXPECT_EQ(transport->Of("init").size(), 1u);

    // A second bridge in a scene gives way to the first.
    glint::Ref<glint::GameObject> other(glint::GameObject::Create("Plinth"));
    // Messages are addressed by object name, so two objects called Plinth cannot both stay. One
    // frame later the newcomer is gone and instance still points at the first.
    other->AddComponent<Plinth>();
    engine.Step();
    EXPECT_FALSE(other);
    EXPECT_EQ(Plinth::instance.Get(), plinth);

    // Requests through the device bridge reach the SDK by its names.
    transport->params["showBanner"] = "1";
    EXPECT_EQ(Facade::platformMethods().GetOnlineParams("showBanner"), "1");
    EXPECT_TRUE(Facade::platformMethods().HasInterstitial());
    Facade::platformMethods().ShowInterstitial();
    EXPECT_EQ(transport->Of("showAd").back().args, (std::vector<std::string>{"INTERSTITIAL", ""}));
}

TEST_F(PlinthTest, AnswersReachTheirCallbacksAndCompleteOrRewardDropsTheRestOfTheCategory) {
    // Two rewarded videos wait (0 and 1) beside an interstitial (2); answers in order.
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> answers;  // request index (-1: unknown id), value
        std::vector<std::string> called;
        size_t stillWaiting;
    };
    // In the first case REWARD for 0 runs its callback and drops request 1, so the answer to 1
    // finds nothing and only the interstitial is left, hence 1. In the case of the answered id,
    // FAIL uses up request 0 alone, yet COMPLETE with the same id still removes request 1 while
    // calling nothing.
    const std::vector<Case> cases = {
        {"reward for the first drops the second", {{0, "REWARD"}, {1, "REWARD"}}, {"0:REWARD"}, 1},
        {"complete for the second drops the first", {{1, "COMPLETE"}, {0, "REWARD"}}, {"1:COMPLETE"}, 1},
        {"fail keeps the other waiting", {{0, "FAIL"}, {1, "REWARD"}}, {"0:FAIL", "1:REWARD"}, 1},
        {"lower case reaches the callback but clears nothing",
         {{0, "reward"}, {1, "COMPLETE"}},
         {"0:REWARD", "1:COMPLETE"},
         1},
        {"an answered id still clears its category", {{0, "FAIL"}, {0, "COMPLETE"}, {1, "REWARD"}}, {"0:FAIL"}, 1},
        {"an unknown id calls nothing", {{-1, "REWARD"}}, {}, 3},
        {"the interstitial is its own category", {{2, "COMPLETE"}, {0, "REWARD"}}, {"2:COMPLETE", "0:REWARD"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Actions is static and outlives a case. The first case leaves its interstitial waiting,
        // so without this the second would count two entries instead of one.
        Actions::Clear();
        got.clear();
        // Braced initialisers are evaluated left to right, so ids[0] belongs to request 0 and
        // ids[1] to request 1.
        std::vector<std::string> ids = {RequestVideo(0), RequestVideo(1)};
        plinth->ShowAd(AdType::INTERSTITIAL, [this](AdResult r) { got.push_back(std::string("2:") + ToString(r)); });
        ids.push_back(transport->Of("showAd").back().args[1]);
        for (auto& [i, value] : c.answers)
            Answer(i < 0 ? "0b0b0b0b-0000-4000-8000-000000000000" : ids[i], value);
        EXPECT_EQ(got, c.called);
        EXPECT_EQ(Actions::actions.size(), c.stillWaiting);
    }
}

TEST_F(PlinthTest, RequestIdsAreFreshGuidsAndOnlyVideosAndInterstitialsWithACallbackWait) {
    std::string a = RequestVideo(0), b = RequestVideo(1);
    static const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    EXPECT_TRUE(std::regex_match(a, guid)) << a;
    EXPECT_NE(a, b);
    EXPECT_EQ(Actions::oneshotActionIds["VIDEO"], (std::vector<std::string>{a, b}));

    // A banner gets the empty id even when a callback is given, so the callback is not stored; the
    // lambda fails the test if it runs.
    plinth->ShowAd(AdType::BANNER, [](AdResult) { FAIL() << "banners are not answered"; });
    plinth->ShowAd(AdType::INTERSTITIAL, nullptr);
    auto shows = transport->Of("showAd");
    EXPECT_EQ(shows[2].args, (std::vector<std::string>{"BANNER", ""}));
    EXPECT_EQ(shows[3].args, (std::vector<std::string>{"INTERSTITIAL", ""}));
    EXPECT_EQ(Actions::actions.size(), 2u);
}

TEST_F(PlinthTest, AMessageThatCannotBeReadIsLoggedAndDropped) {
    std::string id = RequestVideo(0);
    LogCapture log;
    Send(glint::SDK_MSG_ON_RESULT, "{not json");
    // The payload can be parsed, but its value names no result. Like the broken JSON above, it
    // must end as a logged error with no callback run.
    Send(glint::SDK_MSG_ON_RESULT, glint::SdkPayload(id, "MAYBE"));  // not an AdResult name
    plinth->adListener = nullptr;
    RecordingListener listener;
    plinth->SetAdListener(&listener);
    Send(glint::SDK_MSG_ON_AD_EVENT, glint::SdkPayload("OnAdShown", "[1,2]"));
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_TRUE(log.Contains("Plinth OnResult failed", glint::LogLevel::Error));
    EXPECT_TRUE(log.Contains("Plinth OnAdEvent failed", glint::LogLevel::Error));
    // The bridge still works.
    std::string next = RequestVideo(1);
    Answer(next, "REWARD");
    EXPECT_EQ(got, std::vector<std::string>{"1:REWARD"});
    // The bridge holds a plain pointer to a local that dies with the test body, before TearDown
    // destroys the bridge.
    plinth->adListener = nullptr;
}

TEST_F(PlinthTest, AdEventsGoToTheListenerSlotByIdentifier) {
    // Without a listener nothing is read at all, not even a broken message.
    LogCapture log;
    Send(glint::SDK_MSG_ON_AD_EVENT, "{broken");
    EXPECT_FALSE(log.Contains("failed"));

    RecordingListener listener;
    plinth->SetAdListener(&listener);
    AdEvent("OnAdShown", "VIDEO", 0.5, "max");
    AdEvent("OnAdClicked", "INTERSTITIAL");
    AdEvent("OnAdClosed", "BANNER");
    AdEvent("OnAdRewarded", "VIDEO");
    AdEvent("OnAdRevenue", "splash", 2);
    // An identifier without a slot is ignored: six events give five lines below.
    AdEvent("OnAdVanished", "VIDEO");
    EXPECT_EQ(listener.calls, (std::vector<std::string>{
                                  "show VIDEO max 0.500000",
                                  "clicked INTERSTITIAL net 0.000000",
                                  "closed BANNER net 0.000000",
                                  "rewarded VIDEO net 0.000000",
                                  "revenue splash net 2.000000",
                              }));
    // Type() accepts Splash for SPLASH, so case does not matter, while a name that is no ad type
    // throws.
    EXPECT_EQ((Ad{"Splash", "", 0}.Type()), AdType::SPLASH);
    EXPECT_THROW((Ad{"poster", "", 0}.Type()), SdkFormatError);
    plinth->adListener = nullptr;
}

TEST_F(PlinthTest, LaunchCompleteActionRunsExactlyOnceWhicheverComesFirst) {
    int first = 0, second = 0, late = 0;
    plinth->SetOnLaunchCompleteAction([&] { ++first; });
    plinth->SetOnLaunchCompleteAction([&] { ++second; });  // replaces the first
    // Nothing runs before the signal, and a replaced action is dropped for good: first is still 0
    // after two signals.
    EXPECT_EQ(second, 0);
    Send(glint::SDK_MSG_ON_LAUNCH_FLOW_COMPLETE, "");
    EXPECT_TRUE(plinth->isLaunchComplete);
    Send(glint::SDK_MSG_ON_LAUNCH_FLOW_COMPLETE, "");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    plinth->SetOnLaunchCompleteAction([&] { ++late; });  // after the signal: at once
    EXPECT_EQ(late, 1);
    plinth->SetOnLaunchCompleteAction(nullptr);

    // In the development editor the SDK's flow is not waited for.
    plinth->isLaunchComplete = false;
    DevSwitch::enabled = true;
    plinth->SetOnLaunchCompleteAction([&] { ++late; });
    EXPECT_EQ(late, 2);
}

TEST_F(PlinthTest, CallsReachTheSdkWithTheirTextArguments) {
    plinth->TrackEvent(EventEndPoint::QJ, "button_click", ordered_json{{"button_id", "rate"}, {"n", 3}, {"r", 0.25}});
    // An empty object and a null both travel as empty text, not as {} or null.
    plinth->TrackEvent(EventEndPoint::UMENG, "openImage", ordered_json::object());
    plinth->TrackEvent(EventEndPoint::ADJUST, "pcshow", ordered_json());
    plinth->SetUserProperty(EventEndPoint::QJ, "latest_golds", 120);
    plinth->SetUserProperty(EventEndPoint::FIREBASE, "latest_music", "off");
    plinth->SetUserProperty(EventEndPoint::QJ, "ratio", 1.5);
    // Property values travel as text, so 120 becomes "120". An array or a null throws and reaches
    // no transport call, hence three recorded properties for five attempts.
    EXPECT_THROW(plinth->SetUserProperty(EventEndPoint::QJ, "list", ordered_json::array({1})), std::invalid_argument);
    EXPECT_THROW(plinth->SetUserProperty(EventEndPoint::QJ, "none", ordered_json()), std::invalid_argument);
    plinth->ShowAdCard("scene \"1\"", "home");
    plinth->ShowNativeAd(Plinth::NativeAdLayoutBanner, {1, 2, 3, 4});

    auto events = transport->Of("trackEvent");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].args,
              (std::vector<std::string>{"QJ", "button_click", R"({"button_id":"rate","n":3,"r":0.25})"}));
    EXPECT_EQ(events[1].args, (std::vector<std::string>{"UMENG", "openImage", ""}));
    EXPECT_EQ(events[2].args, (std::vector<std::string>{"ADJUST", "pcshow", ""}));
    auto props = transport->Of("setUserProperty");
    ASSERT_EQ(props.size(), 3u);
    EXPECT_EQ(props[0].args, (std::vector<std::string>{"QJ", "latest_golds", "120"}));
    EXPECT_EQ(props[1].args, (std::vector<std::string>{"FIREBASE", "latest_music", "off"}));
    EXPECT_EQ(props[2].args[2], "1.5");
    EXPECT_EQ(transport->Of("showAdCard")[0].args[0], R"({"scene_id":"scene \"1\"","area_id":"home"})");
    EXPECT_EQ(transport->Of("showNativeAd")[0].args,
              (std::vector<std::string>{"plinth_native_ad_banner", "1", "2", "3", "4"}));

    std::string campaign, adid;
    plinth->GetCampaign([&](const std::string& s) { campaign = s; });
    plinth->GetAdjustId([&](const std::string& s) { adid = s; });
    EXPECT_EQ(campaign, "campaign-7");
    EXPECT_EQ(adid, "adid-7");
    // The fake says false while the off-device default is true, so this proves that the transport
    // was asked.
    EXPECT_FALSE(plinth->IsGameTime());
    EXPECT_TRUE(plinth->CheckGameTime(nullptr));
    // Unlike ShowAd, CheckGameTime registers an id even when it is given no callback.
    EXPECT_EQ(Actions::oneshotActionIds["checkGameTime"].size(), 1u);
}

TEST_F(PlinthTest, OffTheDeviceNothingReachesTheSdkAndDefaultsAnswer) {
    DeviceSwitch::onDevice = false;
    // The set-up has already recorded init; clearing lets the test demand that nothing at all is
    // recorded.
    transport->calls.clear();
    bool answered = false;
    std::string campaign = "unset", adid = "unset";
    plinth->ShowAd(AdType::VIDEO, [&](AdResult) { answered = true; });
    plinth->TrackEvent(EventEndPoint::QJ, "ev", ordered_json{{"a", 1}});
    plinth->SetUserProperty(EventEndPoint::QJ, "k", "v");
    plinth->Exit(nullptr);
    plinth->ReportException("boom");
    plinth->GetCampaign([&](const std::string& s) { campaign = s; });
    plinth->GetAdjustId([&](const std::string& s) { adid = s; });
    engine.Run(3);

    EXPECT_TRUE(transport->calls.empty());
    EXPECT_FALSE(answered);
    EXPECT_EQ(campaign, "");
    EXPECT_EQ(adid, "");
    // The fake would say the opposite: false for game time, true for ads, network and ad card, 150
    // for the banner height. The values expected here are therefore the bridge's own defaults.
    EXPECT_TRUE(plinth->IsGameTime());
    EXPECT_FALSE(plinth->HasAd(AdType::VIDEO));
    EXPECT_FALSE(plinth->CheckNetworkAvailable());
    EXPECT_FALSE(plinth->CheckGameTime(nullptr));
    EXPECT_FALSE(plinth->HasAdCard());
    EXPECT_EQ(plinth->GetOnlineParam("showBanner"), "");
    EXPECT_EQ(plinth->GetChannel(), "");
    EXPECT_EQ(plinth->GetUniqueId(), "");
    EXPECT_EQ(plinth->GetBannerHeight(), 0);
    EXPECT_FALSE(Facade::platformMethods().HasVideo());
}

TEST_F(PlinthTest, SafeAreaComesFromTheSdkOnlyAsFourNumbers) {
    glint::Rect screen = glint::Screen::safeArea();
    struct Case {
        const char* text;
        glint::Rect expected;
    };
    // The text holds numbers joined by hyphens. A fifth part is ignored, so the second row gives
    // 0, 44.5, 1080, 2000. With three parts, or one that is no number, the engine's own area is
    // used whole, not a partly filled rectangle.
    const std::vector<Case> cases = {
        {"10-20-300-400", {10, 20, 300, 400}},
        {"0-44.5-1080-2000-7", {0, 44.5f, 1080, 2000}},
        {"1-2-3", screen},
        {"", screen},
        {"1-2-x-4", screen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        transport->safeArea = c.text;
        EXPECT_EQ(plinth->safeArea(), c.expected);
    }
    DevSwitch::enabled = true;
    transport->safeArea = "10-20-300-400";
    EXPECT_EQ(plinth->safeArea(), screen);
}

TEST_F(PlinthTest, ErrorLinesAreReportedOncePerDistinctTextInARow) {
    glint::Log::Error("disk full");
    // The same text as the line before, so it is not reported. The later disk full is reported
    // again because another error came between.
    glint::Log::Error("disk full");
    glint::Log::Warning("only a warning");
    glint::Log::Error("no texture");
    glint::Log::Error("disk full");
    // A line from another thread is reported from the main thread.
    std::thread([] { glint::Log::Error("worker failed"); }).join();
    // The worker has logged its line by now, but that line waits for a frame, so only the main
    // thread's three reports are here until Step.
    EXPECT_EQ(transport->Of("reportException").size(), 3u);
    engine.Step();
    // Comes after the Step, so the worker's line is still reported.
    plinth->SetAutoCollectException(false);
    glint::Log::Error("ignored now");

    std::vector<std::string> reports;
    for (auto& c : transport->Of("reportException"))
        reports.push_back(c.args[0]);
    EXPECT_EQ(reports, (std::vector<std::string>{"message:disk full stack:", "message:no texture stack:",
                                                 "message:disk full stack:", "message:worker failed stack:"}));

    // A disabled bridge does not listen.
    plinth->SetAutoCollectException(true);
    // Collection is on again, so the silence can come only from the bridge being disabled, and the
    // count stays at 4.
    plinth->SetEnabled(false);
    glint::Log::Error("while disabled");
    EXPECT_EQ(transport->Of("reportException").size(), 4u);
}

}  // namespace
}  // namespace glintwork::sdktest
