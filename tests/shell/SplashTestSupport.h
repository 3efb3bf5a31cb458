#pragma once
// The start-up sequence on the real catalogue, with every page and later service it calls
// replaced by recorders that write their calls, in order, into one list.
//
//   RunSplash();                       // the sequence, up to its hand-over to the SDK
//   LaunchSdk();                       // the SDK's launch completes: the first page opens
//   EXPECT_EQ(calls, (Calls{"RemoveLogoCover", "Migrate", ...}));

#include "../core/Fakes.h"
#include "../data/CatalogueTestSupport.h"

#include "core/AndroidMethods.h"
#include "core/DevSwitch.h"
#include "core/sdk/Plinth.h"
#include "shell/ModalSurvey.h"
#include "shell/ShellNeighbours.h"
#include "shell/SplashHooks.h"
#include "shell/SplashScene.h"

#include "engine/core/Log.h"
#include "engine/storage/Localization.h"
#include "engine/ui/Widgets.h"

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace glintwork::testing {

using Calls = std::vector<std::string>;

// The device: logo cover, migration and reachability.
struct SplashHost : FakeHost {
    Calls* log = nullptr;
    bool online = false;
    std::string Migrate() override {
        log->push_back("Migrate");
        return "";
    }
    void RemoveLogoCover() override { log->push_back("RemoveLogoCover"); }
    bool IsNetworkConnected() override { return online; }
};

// Every later service the sequence and the launch call. failAt names a call that throws.
struct SplashRecorder : IIslandEntry,
                        IMissionEntry,
                        INewComerEntry,
                        IPiggyEntry,
                        IAchievementEntry,
                        IStoreEntry,
                        IDrawPuzzleEntry {
    Calls* log = nullptr;
    std::string failAt;
    bool allComplete = false;
    bool newcomerActive = false;
    bool piggyActive = false;

    void Record(const std::string& call) {
        log->push_back(call);
        if (!failAt.empty() && call.rfind(failAt, 0) == 0)
            throw std::runtime_error("injected failure in " + call);
    }

    void SetOldOrder(int order) override { Record("SetOldOrder " + std::to_string(order)); }
    void Setup() override { Record("IslandSetup"); }
    bool IsAllComplete() const override { return allComplete; }
    bool IsActive() const override { return false; }
    void QuickStart() override { Record("QuickStart"); }
    void SetSoundMuted(bool) override {}
    bool HolidayBack() override { return false; }

    void EnsureInit() override { Record("EnsureInit"); }
    bool HasPrizeToShow() const override { return false; }
    void ShowMissionPrize(bool) override {}
    bool MissionPrizeIsShowing() const override { return false; }
    void ShowMission() override {}

    bool CheckActive(bool firstStart) override {
        Record(std::string("NewComerCheck ") + (firstStart ? "first" : "later"));
        return newcomerActive;
    }
    bool CanShow() const override { return false; }
    void Show() override {}
    void SetCheckShow() override {}
    bool HasStartTime() const override { return false; }
    bool HasShown() const override { return false; }
    std::string GetRemindText() const override { return {}; }

    bool CheckActive() override {
        Record("PiggyCheck");
        return piggyActive;
    }
    bool IsReachMilestone() const override { return false; }

    void CheckNewDay(int64_t serverTimeMs) override { Record("AchievementsNewDay " + std::to_string(serverTimeMs)); }

    void Init() override { Record("StoreInit"); }


    void ShowTutorial() override { Record("DrawPuzzleTutorial"); }
    bool InitGame(const std::shared_ptr<Pic>&) override { return true; }
    void SetSoundOn(bool) override {}
    void DisableTouch() override {}
    void EnableTouchDelay() override {}
};

class SplashTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        host = std::make_shared<SplashHost>();
        host->log = &calls;
        AndroidMethods::SetHost(host);
        AndroidMethods::ResetCaches();
        DeviceSwitch::onDevice = true;
        // The time server is offline; its requests are recorded as "ServerTime".
        Utils::SetHeadRequester([this](const std::string&, int, glint::CancellationToken) {
            Hook("ServerTime");
            glint::TaskCompletionSource<Utils::HeadResponse> offline;
            offline.TrySetResult({});
            return offline.task();
        });
        recorder = std::make_shared<SplashRecorder>();
        recorder->log = &calls;
        RegisterRecorder(true);
        SplashHooks::skipTutorial = [this] { Hook("SkipTutorial"); };
        SplashHooks::updateStitchUI = [this] { Hook("UpdateStitchUI"); };
        SplashHooks::removeStitch = [this] { Hook("RemoveStitch"); };
        SplashHooks::setupSettings = [this](bool noErr) { Hook(std::string("SetupState ") + (noErr ? "1" : "0")); };
        SplashHooks::showGame = [this](const std::shared_ptr<Pic>& p) {
            Hook("ShowGame " + (p ? p->NameText() : std::string("null")));
        };
        SplashHooks::showHome = [this] { Hook("ShowHome"); };
        SplashHooks::showTouchBlocker = [this](bool on) { Hook(std::string("TouchBlocker ") + (on ? "on" : "off")); };
        SplashScene::systemLanguage = [this] { return language; };
        OpenScene();
        MakeSurveyInvitation();
    }
    void TearDown() override {
        if (splashObject)
            glint::GameObject::DestroyImmediate(splashObject);
        if (surveyObject)
            glint::GameObject::DestroyImmediate(surveyObject);
        SplashHooks::ResetAll();
        ShellNeighbours::ResetAll();
        SplashScene::systemLanguage = nullptr;
        SplashScene::languageAssets = nullptr;
        glint::Localization::Main().SetCurrentLanguage("English");
        Utils::UseEngineHttp();
        AndroidMethods::UseDefaultHost();
        AndroidMethods::ResetCaches();
        Utils::appStartTime = 0;
        CatalogueTest::TearDown();
    }

    void RegisterRecorder(bool withDrawPuzzle) {
        ShellNeighbours::island.Set(std::static_pointer_cast<IIslandEntry>(recorder));
        ShellNeighbours::missions.Set(std::static_pointer_cast<IMissionEntry>(recorder));
        ShellNeighbours::newcomer.Set(std::static_pointer_cast<INewComerEntry>(recorder));
        ShellNeighbours::piggy.Set(std::static_pointer_cast<IPiggyEntry>(recorder));
        ShellNeighbours::achievements.Set(std::static_pointer_cast<IAchievementEntry>(recorder));
        ShellNeighbours::store.Set(std::static_pointer_cast<IStoreEntry>(recorder));
        if (withDrawPuzzle)
            ShellNeighbours::drawPuzzle.Set(std::static_pointer_cast<IDrawPuzzleEntry>(recorder));
        else
            ShellNeighbours::drawPuzzle.Reset();
    }

    // The survey's real invitation, on a window that records its opening as "SurveyInvitation".
    void MakeSurveyInvitation() {
        surveyObject = glint::GameObject::Create("ModalSurvey");
        auto* window = surveyObject->AddComponent<glint::Window>();
        window->transition = false;
        window->onOn.AddListener([this] { Hook("SurveyInvitation"); });
        survey = surveyObject->AddComponent<ModalSurvey>();
        survey->window = window;
        surveyObject->SetActive(false);
    }
    // As on a day the invitation has not been shown yet.
    void NewSurveyDay() {
        survey->surveyLastShowDay = -1;
        survey->window->TurnOff();
    }

    void Hook(const std::string& call) {
        calls.push_back(call);
        if (!recorder->failAt.empty() && call.rfind(recorder->failAt, 0) == 0)
            throw std::runtime_error("injected failure in " + call);
    }

    // A splash component on its own object; OnStarted runs the sequence on the next frame.
    SplashScene* MakeSplash() {
        if (splashObject)
            glint::GameObject::DestroyImmediate(splashObject);
        splashObject = glint::GameObject::Create("SplashScene");
        return splashObject->AddComponent<SplashScene>();
    }

    // Starts the sequence and drives frames until it has ended (or maxFrames passed).
    SplashScene* RunSplash(int maxFrames = 600) {
        SplashScene* s = MakeSplash();
        engine->Step();
        StepUntilDone(s, maxFrames);
        return s;
    }
    // The phrase tables load on worker threads: each frame gives them a little real time.
    void StepUntilDone(SplashScene* s, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !s->startup().IsCompleted(); ++i) {
            engine->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void Steps(double seconds) {
        for (double t = 0; t < seconds; t += 1 / 60.0)
            engine->Step();
    }

    // The SDK reports that its launch has completed.
    void LaunchSdk() { Plinth::Instance()->OnLaunchFlowComplete(""); }

    // The SDK object outlives scenes; a new process launches it again.
    void NewProcess() {
        if (Plinth* p = Plinth::Instance())
            p->isLaunchComplete = false;
    }

    // As after the process ended: the same data folder, a new scene.
    void RestartWithCatalogue() {
        if (splashObject)
            glint::GameObject::DestroyImmediate(splashObject);
        splashObject = nullptr;
        NewProcess();
        Restart();
    }

    // A new install: no catalogue, no preferences.
    void FreshInstall() {
        if (splashObject)
            glint::GameObject::DestroyImmediate(splashObject);
        splashObject = nullptr;
        NewProcess();
        CloseScene();
        std::error_code ec;
        fs::remove(dir / Dao::DATABASE_FILE, ec);
        prefs->DeleteAll();
        ASSERT_TRUE(prefs->Save());
        OpenPrefs();
        Utils::ResetClockState();
        OpenScene();
    }

    // The tutorial picture as after the player opened it once.
    void OpenTutorial() {
        auto tutorial = dao->FindTutorial();
        ASSERT_NE(tutorial, nullptr);
        now += 60000;
        tutorial->Update([] {});
    }

    // The calls from the first one named `from` on.
    Calls From(const std::string& from) const {
        auto it = std::find(calls.begin(), calls.end(), from);
        return Calls(it, calls.end());
    }

    Calls calls;
    std::string language = "en";
    std::shared_ptr<SplashHost> host;
    std::shared_ptr<SplashRecorder> recorder;
    glint::GameObject* splashObject = nullptr;
    glint::GameObject* surveyObject = nullptr;
    ModalSurvey* survey = nullptr;
};

}  // namespace glintwork::testing
