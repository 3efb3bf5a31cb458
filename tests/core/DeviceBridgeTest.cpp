/*
 * Drives the device bridge against a recording host and SDK and checks both what reaches them and
 * what the caller hears back. A test sets the fakes' answers, calls the bridge, and then reads the
 * recorded calls or fires a stored callback to play the user's or the SDK's reply. Some state is
 * static, such as the host, the hooks and the API level and model caches, so tests reset what they
 * change or clear the caches between cases. Further tests cover the bridge that does nothing, the
 * parsing of processor descriptions, and the facade that hands out services.
 */
#include "Fakes.h"

#include "core/AndroidCpuInfo.h"
#include "core/Coroutines.h"
#include "core/DummpyMethods.h"
#include "core/Facade.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"

#include <filesystem>

namespace glintwork::testing {
namespace {

using glint::LogCapture;

// The bridge is a fresh object per test because it holds state of its own: the action waiting for
// a permission and the country it has found.
class DeviceBridgeTest : public CoreTest {
protected:
    AndroidMethods bridge;
};

TEST_F(DeviceBridgeTest, OffTheDeviceEveryOperationAnswersItsDefault) {
    DeviceSwitch::onDevice = false;
    bool answered = false;
    // Off the device the video callback is not called at all, while Share answers false once and
    // CheckPermission runs its action. Callers cannot count on an answer from ShowVideo here.
    bridge.ShowVideo([&](bool) { answered = true; });
    bridge.ShowInterstitial();
    bridge.ShowBanner();
    bridge.HideBanner();
    bridge.Feedback();
    bridge.Policy();
    bridge.Terms();
    bridge.OnQJEvent("ev", {{"a", 1}});
    bridge.OnUmengEvent("ev", {});
    bridge.OnAdjsutEvent("tok");
    bridge.SetQJProperty("k", "v");
    int shareAnswers = 0;
    bool shared = true;
    bridge.Share("Gallery", "/tmp/a.png", true, [&](bool ok) {
        ++shareAnswers;
        shared = ok;
    });
    bridge.Rate();
    bridge.Vibrate();
    bridge.RemoveLogoCover();
    bridge.GotoPermissionSetting();
    bridge.ImageQuant("in.png", "out.png", 8);
    bool permitted = false;
    bridge.CheckPermission("ExternalStorageWrite", true, [&] { permitted = true; });
    engine.Run(5);

    EXPECT_FALSE(answered);
    // Nothing leaves the app off the device, and the caller hears so.
    EXPECT_EQ(shareAnswers, 1);
    EXPECT_FALSE(shared);
    EXPECT_FALSE(bridge.HasVideo());
    EXPECT_FALSE(bridge.HasInterstitial());
    EXPECT_FALSE(bridge.HasBanner());
    EXPECT_FALSE(bridge.HasSpecular());
    EXPECT_EQ(bridge.GetBannerHeight(), 0.f);
    EXPECT_EQ(bridge.GetOnlineParams("ab_Ad_20240904"), "");
    EXPECT_EQ(bridge.Migrate(), "");
    EXPECT_EQ(bridge.GetSystemProperty("debug.velmora.abtest"), "");
    EXPECT_EQ(bridge.GetCountry(), "");
    // The defaults are chosen per question: the network counts as present and memory as 4096,
    // while the advert and specular questions answer false.
    EXPECT_TRUE(bridge.isNetworkConnected());
    EXPECT_EQ(bridge.GetRamSize(), 4096.0);
    EXPECT_EQ(AndroidMethods::GetFiledDir(), "");
    EXPECT_TRUE(permitted);
    // Nothing reached the device or the SDK.
    EXPECT_TRUE(sdk->ads.empty());
    EXPECT_TRUE(sdk->events.empty());
    EXPECT_TRUE(sdk->calls.empty());
    EXPECT_TRUE(host->calls.empty());
    EXPECT_TRUE(host->saves.empty());
    EXPECT_TRUE(host->vibrations.empty());
    // The store link opens anywhere.
    EXPECT_EQ(host->urls, std::vector<std::string>{"market://details?id=com.glintwork.app"});
}

TEST_F(DeviceBridgeTest, WithoutAHostNothingIsCallable) {
    // Removing the host makes the bridge uncallable without touching the device switch, and the
    // answers fall back to the same defaults as off the device.
    AndroidMethods::SetHost(nullptr);
    EXPECT_FALSE(AndroidMethods::IsCallable());
    EXPECT_EQ(bridge.GetRamSize(), 4096.0);
    EXPECT_TRUE(bridge.isNetworkConnected());
    EXPECT_EQ(bridge.Migrate(), "");
    bridge.Rate();  // no host, nothing to open with, no crash
}

TEST_F(DeviceBridgeTest, OnTheDeviceTheHelperClassAnswers) {
    host->properties["debug.velmora.abtest"] = "Ad_20240904_B";
    EXPECT_EQ(bridge.Migrate(), "migrated");
    bridge.RemoveLogoCover();
    // Compared before the later queries, so the list holds just these two calls, in the order they
    // were made.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"migrate", "removeLogoCover"}));
    // False is the host's own answer. Off the device the bridge would say true, so this shows that
    // the question got through.
    EXPECT_FALSE(bridge.isNetworkConnected());
    EXPECT_EQ(bridge.GetSystemProperty("debug.velmora.abtest"), "Ad_20240904_B");
    EXPECT_EQ(bridge.GetSystemProperty("debug.velmora.items"), "");
    EXPECT_EQ(bridge.GetRamSize(), 3072.0);
    EXPECT_EQ(AndroidMethods::GetFiledDir(), "/data/files");
    bridge.Vibrate();
    EXPECT_EQ(host->vibrations, std::vector<int>{4});
}

// Finishing the video is not enough: COMPLETE answers false just as FAIL does. The bridge passes
// its own callback to the SDK and turns the result into a bool when that callback is fired, so the
// caller hears nothing until then.
TEST_F(DeviceBridgeTest, RewardedVideoAnswersTrueOnlyForAReward) {
    struct Case {
        AdResult result;
        bool expected;
    } cases[] = {{AdResult::REWARD, true}, {AdResult::COMPLETE, false}, {AdResult::FAIL, false}};
    for (const auto& c : cases) {
        // Emptied so that index 0 is the request of the current case.
        sdk->ads.clear();
        std::optional<bool> got;
        bridge.ShowVideo([&](bool b) { got = b; });
        ASSERT_EQ(sdk->ads.size(), 1u);
        EXPECT_EQ(sdk->ads[0].type, AdType::VIDEO);
        EXPECT_FALSE(got.has_value());
        sdk->ads[0].cb(c.result);
        ASSERT_TRUE(got.has_value()) << ToString(c.result);
        EXPECT_EQ(*got, c.expected) << ToString(c.result);
    }
}

TEST_F(DeviceBridgeTest, AdvertsAnalyticsAndDialogsGoToTheSdk) {
    EXPECT_TRUE(bridge.HasVideo());
    EXPECT_TRUE(bridge.HasInterstitial());
    EXPECT_FALSE(bridge.HasBanner());
    bridge.ShowInterstitial();
    // HasBanner has just answered false, yet the request still goes to the SDK. ShowBanner does
    // not check availability first, so a caller who cares must ask.
    bridge.ShowBanner();
    ASSERT_EQ(sdk->ads.size(), 2u);
    EXPECT_EQ(sdk->ads[0].type, AdType::INTERSTITIAL);
    // An interstitial is requested with an empty callback, so its result is not reported to
    // anyone.
    EXPECT_FALSE(sdk->ads[0].cb);
    EXPECT_EQ(sdk->ads[1].type, AdType::BANNER);

    bridge.OnQJEvent("level_start", {{"level", 3}});
    bridge.OnUmengEvent("u", {});
    bridge.OnAdjsutEvent("abc123");
    bridge.SetQJProperty("latest_music", "on");
    ASSERT_EQ(sdk->events.size(), 4u);
    EXPECT_EQ(sdk->events[0].endPoint, EventEndPoint::QJ);
    EXPECT_EQ(sdk->events[0].params["level"], 3);
    EXPECT_EQ(sdk->events[1].endPoint, EventEndPoint::UMENG);
    // For this end point the token travels as the key and the parameters stay null, unlike the two
    // events before it, which carry an object.
    EXPECT_EQ(sdk->events[2].endPoint, EventEndPoint::ADJUST);
    EXPECT_EQ(sdk->events[2].key, "abc123");
    EXPECT_TRUE(sdk->events[2].params.is_null());
    // Setting a property lands in the same record as the events, with the name as key and the
    // value in place of the parameters.
    EXPECT_EQ(sdk->events[3].key, "latest_music");
    EXPECT_EQ(sdk->events[3].params, "on");

    bridge.Feedback();
    bridge.Policy();
    bridge.Terms();
    bridge.HideBanner();
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{"feedback", "policy", "terms", "hideBanner"}));
    sdk->params["ab_Ad_20240904"] = "Ad_20240904_C";
    EXPECT_EQ(bridge.GetOnlineParams("ab_Ad_20240904"), "Ad_20240904_C");
    // A parameter the SDK does not know reads as an empty string, the same answer as off the
    // device.
    EXPECT_EQ(bridge.GetOnlineParams("missing"), "");
}

TEST_F(DeviceBridgeTest, BannerHeightIsInCanvasUnits) {
    EXPECT_EQ(bridge.GetBannerHeight(), 150.f);
    // The height of 150 is divided by the canvas scale: at factor 2 it becomes 75. A factor of 0
    // cannot be divided by, so the height is then passed on as it is.
    AndroidMethods::canvasScaleFactor = [] { return 2.f; };
    EXPECT_EQ(bridge.GetBannerHeight(), 75.f);
    AndroidMethods::canvasScaleFactor = [] { return 0.f; };
    EXPECT_EQ(bridge.GetBannerHeight(), 150.f);
    // The hook is static and would otherwise keep its last factor for the tests that follow.
    AndroidMethods::canvasScaleFactor = nullptr;
}

TEST_F(DeviceBridgeTest, ShareSavesToTheAlbumOrTargetsTheApp) {
    LogCapture log;
    std::vector<bool> answers;
    auto record = [&](bool ok) { answers.push_back(ok); };
    // "Gallery" goes to the album instead of the share sheet. The file name is the last part of
    // the path, and the false flag marks the file as a video rather than an image.
    bridge.Share("Gallery", "/data/files/2024-03-05-102030.mp4", false, record);
    ASSERT_EQ(host->saves.size(), 1u);
    EXPECT_EQ(host->saves[0].album, "Glintwork");
    EXPECT_EQ(host->saves[0].fileName, "2024-03-05-102030.mp4");
    EXPECT_FALSE(host->saves[0].isImage);
    EXPECT_TRUE(log.Contains("Share success:True, s:Glintwork/2024-03-05-102030.mp4"));
    EXPECT_EQ(answers, std::vector<bool>{true});

    // Two names map to a fixed target. A name the bridge does not know, or an empty one, still
    // shares but with an empty target, so the choice of app is left open.
    struct Case {
        const char* platform;
        const char* target;
    } cases[] = {{"Ins", "com.instagram.android"}, {"Fb", "com.facebook.katana"}, {"Other", ""}, {"", ""}};
    for (const auto& c : cases) {
        host->shares.clear();
        answers.clear();
        bridge.Share(c.platform, "/x/a.png", true, record);
        ASSERT_EQ(host->shares.size(), 1u) << c.platform;
        EXPECT_EQ(host->shares[0].target, c.target) << c.platform;
        EXPECT_EQ(host->shares[0].path, "/x/a.png");
        EXPECT_EQ(answers, std::vector<bool>{true}) << c.platform;
    }
    EXPECT_TRUE(log.Contains("Share result: Shared, selected app: chooser"));
}

TEST_F(DeviceBridgeTest, AFailedSaveOrADismissedSheetAnswersNotShared) {
    // Just the deciding value is bad in each row. The album row fails although the sheet would say
    // "Shared", so the save result counts there; in the others the save would succeed and the
    // sheet decides. Of the sheet answers tried, "NotShared", "Cancelled" and an empty one all
    // count as not shared.
    struct Case {
        const char* platform;
        bool saveOk;
        const char* shareResult;
    } cases[] = {
        {"Gallery", false, "Shared"}, {"Ins", true, "NotShared"}, {"Other", true, "Cancelled"}, {"Fb", true, ""}};
    for (const auto& c : cases) {
        host->gallerySaveOk = c.saveOk;
        host->shareResult = c.shareResult;
        std::vector<bool> answers;
        bridge.Share(c.platform, "/x/a.png", true, [&](bool ok) { answers.push_back(ok); });
        EXPECT_EQ(answers, std::vector<bool>{false}) << c.platform << " " << c.shareResult;
    }
    // A caller that does not want the answer is fine too.
    bridge.Share("Gallery", "/x/a.png", true, nullptr);
    bridge.Share("Ins", "/x/a.png", true, nullptr);
}

// From API 33 on, the action runs without the permission being granted, and below that it needs
// the grant. The rows cover a grant at 30 and no grant at 33 and 34.
TEST_F(DeviceBridgeTest, CheckPermissionRunsAtOnceWhenGrantedOrOnApi33) {
    struct Case {
        bool granted;
        int api;
    } cases[] = {{true, 30}, {false, 33}, {false, 34}};
    for (const auto& c : cases) {
        host->granted = c.granted;
        host->sdkInt = c.api;
        // The API level is cached after a successful read, so without this the second case would
        // still see 30.
        AndroidMethods::ResetCaches();
        int runs = 0;
        bridge.CheckPermission("ExternalStorageWrite", true, [&] { ++runs; });
        EXPECT_EQ(runs, 1) << c.api;
        EXPECT_FALSE(bridge.hasPendingPermissionAction());
    }
    // In none of the cases may the user have been asked, so no recorded call may contain a
    // request.
    for (const auto& call : host->calls)
        EXPECT_EQ(call.find("request"), std::string::npos);
}

TEST_F(DeviceBridgeTest, CheckPermissionAsksAndRunsOnlyTheLatestActionOnGrant) {
    // Below 33 and without a grant the bridge has to ask, and the action waits for the answer.
    host->sdkInt = 29;
    int first = 0, second = 0;
    bridge.CheckPermission("ExternalStorageWrite", false, [&] { ++first; });
    // One action can wait at a time, so this call replaces the first one, which is then never run,
    // even after a grant.
    bridge.CheckPermission("ExternalStorageWrite", false, [&] { ++second; });
    EXPECT_EQ(host->calls.back(), "request android.permission.WRITE_EXTERNAL_STORAGE");
    host->pending.granted();
    host->pending.granted();  // a second answer finds nothing waiting
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(DeviceBridgeTest, RefusedPermissionOpensTheDialogAndNeverRunsTheAction) {
    host->sdkInt = 29;
    for (int which = 0; which < 2; ++which) {
        int runs = 0, dialogs = 0;
        // The hook holds a reference to a counter local to this pass, so it is set anew in each
        // pass and cleared after the loop.
        AndroidMethods::showPermissionDialog = [&] { ++dialogs; };
        bridge.CheckPermission("ExternalStorageWrite", true, [&] { ++runs; });
        // Both kinds of refusal are treated alike: the dialog opens once and the waiting action is
        // dropped.
        if (which == 0)
            host->pending.denied();
        else
            host->pending.deniedAndDontAskAgain();
        EXPECT_EQ(dialogs, 1);
        EXPECT_FALSE(bridge.hasPendingPermissionAction());
        // A grant that arrives after the refusal must find nothing to run, since the action was
        // given up and not just postponed.
        host->pending.granted();
        EXPECT_EQ(runs, 0);
    }
    AndroidMethods::showPermissionDialog = nullptr;
}

TEST_F(DeviceBridgeTest, ApiLevelReadFailureIsLoggedAndTriedAgain) {
    LogCapture log;
    // The first read fails, which is logged and answered with false but not cached. The second
    // read gets 33 and is cached, and the third question is answered from the cache, so two reads
    // are counted in total.
    host->sdkIntFailures = 1;
    host->sdkInt = 33;
    EXPECT_FALSE(AndroidMethods::IsAndroid13OrAbove());
    EXPECT_TRUE(log.Contains("IsAndroid13OrAbove", glint::LogLevel::Error));
    EXPECT_TRUE(AndroidMethods::IsAndroid13OrAbove());
    EXPECT_TRUE(AndroidMethods::IsAndroid13OrAbove());
    EXPECT_EQ(host->sdkIntReads, 2);  // cached after the first success
}

TEST_F(DeviceBridgeTest, CountryComesFromTheDebugPropertyAndIsKept) {
    // The property goes before the helper and is trimmed, so "  BR " becomes "BR". The first
    // answer found is kept: the change to "JP" goes unnoticed, and the helper has not been called
    // at all.
    host->properties["debug.velmora.countryCode"] = "  BR ";
    EXPECT_EQ(bridge.GetCountry(), "BR");
    host->properties["debug.velmora.countryCode"] = "JP";
    EXPECT_EQ(bridge.GetCountry(), "BR");
    EXPECT_EQ(host->countryCalls, 0);

    // The country is kept per bridge object, so a second one starts empty. Without the property it
    // asks the helper once and then reuses "DE".
    AndroidMethods other;
    host->properties.clear();
    EXPECT_EQ(other.GetCountry(), "DE");
    EXPECT_EQ(other.GetCountry(), "DE");
    EXPECT_EQ(host->countryCalls, 1);

    // Nothing to cache: every call asks the helper afresh.
    AndroidMethods third;
    host->country = "";
    EXPECT_EQ(third.GetCountry(), "");
    EXPECT_EQ(third.GetCountry(), "");
    // The count rises from 1 to 5 over two questions, so an empty country costs two helper calls
    // each time it is asked for.
    EXPECT_EQ(host->countryCalls, 5);
}

TEST_F(DeviceBridgeTest, SpecularIsOffOnlyForOneModel) {
    struct Case {
        std::optional<std::string> model;
        // The model has to match to the last letter: SM-G930V turns the effect off and SM-G930F
        // does not. A missing or empty model counts as able.
        bool expected;
    } cases[] = {{std::nullopt, true}, {"SM-G930V", false}, {"SM-G930F", true}, {"", true}};
    for (const auto& c : cases) {
        // The model is cached, so without a reset the later rows would be answered from the first
        // one.
        AndroidMethods::ResetCaches();
        host->modelValue = c.model;
        EXPECT_EQ(bridge.HasSpecular(), c.expected) << c.model.value_or("(null)");
    }
    // The last row had an empty model, so this also shows that an empty model is remembered,
    // unlike an empty country.
    int reads = host->modelReads;
    bridge.HasSpecular();
    EXPECT_EQ(host->modelReads, reads);
}

TEST_F(DeviceBridgeTest, PermissionSettingOpensTheAppDetails) {
    bridge.GotoPermissionSetting();
    EXPECT_EQ(host->lastIntent.action, "android.settings.APPLICATION_DETAILS_SETTINGS");
    // The settings page is chosen by the data part, which is the app's own package name behind the
    // "package:" scheme.
    EXPECT_EQ(host->lastIntent.data, "package:com.glintwork.app");
    EXPECT_EQ(host->lastIntent.categories, std::vector<std::string>{"android.intent.category.DEFAULT"});
    EXPECT_EQ(host->lastIntent.flags, 0x10000000);
}

TEST_F(DeviceBridgeTest, ImageQuantCallsTheQuantiserAndLogsAFailure) {
    LogCapture log;
    bridge.ImageQuant("in.png", "out.png", 12);
    EXPECT_EQ(host->calls.back(), "quant in.png out.png 12");
    EXPECT_FALSE(log.Contains("ImageQuant failed"));
    // A failing quantiser shows up as an error in the log, and the call returns normally instead
    // of throwing.
    host->quantOk = false;
    bridge.ImageQuant("in.png", "out.png", 12);
    EXPECT_TRUE(log.Contains("ImageQuant failed", glint::LogLevel::Error));
}

// Uses no fixture, as these methods need neither an engine nor a host. ShowVideo answers true at
// once although HasVideo says false, so a reward flow can go on, whereas the Android bridge off
// the device gives no answer.
TEST(DummpyMethodsTest, AnswersAtOnceAndDoesNothing) {
    DummpyMethods d;
    std::optional<bool> video;
    d.ShowVideo([&](bool b) { video = b; });
    EXPECT_EQ(video, true);
    bool ran = false;
    d.CheckPermission("ExternalStorageWrite", true, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(d.isNetworkConnected());
    EXPECT_EQ(d.GetRamSize(), 4096.0);
    EXPECT_FALSE(d.HasVideo() || d.HasInterstitial() || d.HasBanner() || d.HasSpecular());
    EXPECT_EQ(d.GetBannerHeight(), 0.f);
    // The joined text is empty only if all four strings are, so one check covers them.
    EXPECT_EQ(d.GetOnlineParams("x") + d.Migrate() + d.GetSystemProperty("x") + d.GetCountry(), "");
}

// Points the parser at files written for the test. The path is static, so TearDown puts the usual
// one back and removes the folder before the base class cleans up.
class CpuInfoTest : public CoreTest {
protected:
    std::string Write(const std::string& name, const std::string& content) {
        auto dir = TempDir("cpuinfo");
        std::filesystem::create_directories(dir);
        std::string path = (dir / name).string();
        glint::WriteFileAtomic(path, content);
        return path;
    }
    void TearDown() override {
        std::filesystem::remove_all(TempDir("cpuinfo"));
        AndroidCpuInfo::cpuInfoPath = "/proc/cpuinfo";
        CoreTest::TearDown();
    }
};

// The keys repeat per core and a later value overwrites an earlier one, so 0x51 and 0x801 of the
// first core are lost. The part 0xD03 is stored as 0xd03, and with implementer 0x41 it is
// recognised as the A53.
TEST_F(CpuInfoTest, LastCoreWinsAndValuesAreLowerCased) {
    AndroidCpuInfo::cpuInfoPath = Write("multi", R"(processor	: 0
CPU implementer	: 0x51
CPU part	: 0x801
processor	: 1
CPU implementer	: 0x41
CPU part	: 0xD03
Hardware	: Qualcomm SAMSUNG Exynos
)");
    std::unique_ptr<AndroidCpuInfo> info;
    ASSERT_TRUE(AndroidCpuInfo::TryParse(info));
    EXPECT_EQ(info->impl, "0x41");
    EXPECT_EQ(info->part, "0xd03");
    EXPECT_EQ(info->hardware, "qualcomm samsung exynos");
    EXPECT_TRUE(info->IsArmCortexA53());
    EXPECT_TRUE(info->IsSamsung());
}

TEST_F(CpuInfoTest, UnreadableOrMalformedDescriptionsAndOffDeviceGiveFalse) {
    std::unique_ptr<AndroidCpuInfo> info;
    // The line has no colon between key and value, which makes the whole description malformed:
    // the parse answers false and leaves no object.
    AndroidCpuInfo::cpuInfoPath = Write("broken", "CPU implementer 0x41\n");
    EXPECT_FALSE(AndroidCpuInfo::TryParse(info));
    EXPECT_EQ(info, nullptr);
    AndroidCpuInfo::cpuInfoPath = "/nonexistent/cpuinfo";
    EXPECT_FALSE(AndroidCpuInfo::TryParse(info));
    AndroidCpuInfo::cpuInfoPath = Write("empty", "model name : x86\n");
    // A well-formed line with an unknown key is no error. The parse succeeds and the fields stay
    // empty, so the processor checks must cope with empty text.
    ASSERT_TRUE(AndroidCpuInfo::TryParse(info));
    EXPECT_EQ(info->impl, "");
    EXPECT_FALSE(info->IsArmCortexA53());
    // The file is still readable and info still holds the last result, so this shows two things:
    // the switch alone stops the parse, and a failed parse clears the caller's pointer.
    DeviceSwitch::onDevice = false;
    EXPECT_FALSE(AndroidCpuInfo::TryParse(info));
    EXPECT_EQ(info, nullptr);
}

}  // namespace
}  // namespace glintwork::testing

// Stand-ins for services of later subsystems, complete only in this test binary.
namespace glintwork {
class IslandResourceManager {
public:
    int id = 0;
};
class IAPManager {
public:
    // Counts constructions, so the test can show that the factory ran once however often the
    // facade was asked.
    static inline int made = 0;
    IAPManager() { ++made; }
};
class Game : public glint::Component {};
class ModalQuitWarn : public glint::Component {};
}  // namespace glintwork

namespace glintwork::testing {
namespace {

TEST(FacadeTest, HoldsOneAndroidBridgeAndResolvesServicesWhenAsked) {
    IPlatformMethods* a = &Facade::platformMethods();
    EXPECT_EQ(a, &Facade::platformMethods());
    EXPECT_NE(dynamic_cast<AndroidMethods*>(a), nullptr);

    // The island catalogue registers after the facade was first used; it is still found.
    IslandResourceManager* current = nullptr;
    // The resolver is called on each request and its answer is not kept, so the same resolver
    // gives null first and the island once current is set.
    Facade::SetIslandResourceManagerResolver([&] { return current; });
    EXPECT_EQ(Facade::islandResourceManager(), nullptr);
    IslandResourceManager island;
    current = &island;
    EXPECT_EQ(Facade::islandResourceManager(), &island);
    // The resolver refers to local variables, so it has to be removed before they go out of scope.
    Facade::SetIslandResourceManagerResolver(nullptr);

    // Holds as long as no factory has been set earlier in the process. The null answer is not
    // remembered, so setting a factory afterwards still works.
    EXPECT_EQ(Facade::iapManager(), nullptr);
    Facade::SetIapManagerFactory([] { return std::make_shared<IAPManager>(); });
    // The manager is made on the first request and then kept, which is why the second request
    // gives the same pointer and the count stays at 1.
    IAPManager* m = Facade::iapManager();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Facade::iapManager(), m);
    EXPECT_EQ(IAPManager::made, 1);
}

TEST_F(DeviceBridgeTest, FacadeFindsSceneSingletonsWhileTheyLive) {
    EXPECT_EQ(Facade::game(), nullptr);
    EXPECT_EQ(Facade::modalQuitWarn(), nullptr);
    EXPECT_EQ(Facade::coroutines(), nullptr);

    auto* scene = glint::GameObject::Create("Main");
    auto* game = scene->AddComponent<Game>();
    Facade::slots.game.Set(game);
    auto* dialog = glint::GameObject::Create("Dialog")->AddComponent<ModalQuitWarn>();
    Facade::slots.modalQuitWarn.Set(dialog);
    // Unlike the game and the dialog, this component is not put into a slot by the test: creating
    // it is enough for the facade to find it.
    auto* coroutines = scene->AddComponent<Coroutines>();
    EXPECT_EQ(Facade::game(), game);
    EXPECT_EQ(Facade::modalQuitWarn(), dialog);
    EXPECT_EQ(Facade::coroutines(), coroutines);
    EXPECT_EQ(Facade::userAgent(), nullptr) << "slots are not shared";

    // The slots follow the life of their objects. Destroying the dialog empties its slot without a
    // reset and leaves the game alone; destroying the scene then takes both components on it.
    glint::GameObject::DestroyImmediate(dialog->gameObject());
    EXPECT_EQ(Facade::modalQuitWarn(), nullptr);
    EXPECT_EQ(Facade::game(), game);
    glint::GameObject::DestroyImmediate(scene);
    EXPECT_EQ(Facade::game(), nullptr);
    EXPECT_EQ(Facade::coroutines(), nullptr);
    // The slots are static, so they are put back to their initial state for the tests that follow.
    Facade::slots.game.Reset();
    Facade::slots.modalQuitWarn.Reset();
}

}  // namespace
}  // namespace glintwork::testing
