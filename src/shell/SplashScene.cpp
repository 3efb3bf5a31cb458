/*
 * Runs the game's start-up as one coroutine and then opens the first page. OnStarted launches
 * RunStartup, which reads the stored flags, sets groups, language and catalogue, releases a new
 * day's pictures, prepares missions, store and settings, and hands over OnLaunchComplete to be
 * called when the SDK has launched. The order matters because later steps use the flags of earlier
 * ones, above all isNewStyle and dbInited. Most failures are logged and passed over; a catalogue
 * that does not open ends the start with a message. RunStartup checks after each wait that the
 * page still exists.
 */
#include "shell/SplashScene.h"

#include "shell/ModalSurvey.h"
#include "shell/NewDayRelease.h"
#include "shell/SceneManager.h"
#include "shell/ShellNeighbours.h"
#include "shell/SplashHooks.h"
#include "shell/SplashLanguage.h"

#include "core/AndroidMethods.h"
#include "core/DevSwitch.h"
#include "core/Facade.h"
#include "core/LaunchComplete.h"
#include "core/Utils.h"
#include "core/UtilsUi.h"
#include "core/sdk/Plinth.h"
#include "core/sdk/RemoteControl.h"
#include "core/ui/HouseStyle.h"
#include "data/AppPaths.h"
#include "data/CatalogueStart.h"
#include "data/CatalogueTexts.h"
#include "data/Dao.h"
#include "data/UserAgent.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/storage/AssetLoader.h"
#include "engine/storage/Localization.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/input/Screen.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <random>
#include <stdexcept>

namespace glintwork {

namespace {

int running = 0;
// Held as a local of a coroutine, it keeps the count up for as long as the coroutine lives,
// whichever co_return or exception ends it. Copies are barred because each would count down
// without having counted up.
struct Running {
    Running() { ++running; }
    ~Running() { --running; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

glint::Preferences& Prefs() {
    return glint::Preferences::Current();
}

void SaveOrLog() {
    if (!Prefs().Save())
        SplashScene::Log("the preference store could not be saved");
}

// A step that throws is logged and skipped: the start goes on without it.
template <class F>
bool Guard(const char* step, F&& f) {
    // Covers only code that runs within the call: a coroutine's later failure would not be caught
    // here, so the language and cross-stitch steps, which are awaited, have try blocks of their
    // own.
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        SplashScene::Log(fmt::format("step {} failed: {}", step, e.what()));
    } catch (...) {
        SplashScene::Log(fmt::format("step {} failed", step));
    }
    return false;
}

bool EndsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string DeviceLanguage() {
    if (SplashScene::systemLanguage)
        return SplashScene::systemLanguage();
    IDeviceHost* host = AndroidMethods::host();
    return host ? host->GetLanguage() : std::string();
}

void ShowHome() {
    if (SplashHooks::showHome)
        SplashHooks::showHome();
    else if (SceneManager::instance)
        SceneManager::instance->ShowHome();
    else
        SplashScene::Log("no page manager to open the home page");
}

void ShowTutorialPicture(const std::shared_ptr<Pic>& tutorial) {
    if (SplashHooks::showGame)
        SplashHooks::showGame(tutorial);
    else if (SceneManager::instance)
        SceneManager::instance->ShowGame(tutorial, nullptr);
    else
        SplashScene::Log("no page manager to open the tutorial picture");
}

void ShowTouchBlocker(bool shown) {
    if (SplashHooks::showTouchBlocker)
        SplashHooks::showTouchBlocker(shown);
    else if (SceneManager::instance)
        Utils::SetActive(SceneManager::instance->blockTouch, shown);
}

// Until the draw puzzle is there, its tutorial opens the home page.
void ShowDrawPuzzleTutorial() {
    if (IDrawPuzzleEntry* drawPuzzle = ShellNeighbours::drawPuzzle.Get()) {
        drawPuzzle->ShowTutorial();
        return;
    }
    SplashScene::Log("no draw puzzle; the home page opens instead of its tutorial");
    ShowHome();
}

// The server's day replaces the device's as the first release day when it answers.
glint::Task<void> FetchFirstDay() {
    // Counted on its own, since RunStartup does not wait for it and may finish first; Busy stays
    // true until both are done.
    Running working;
    co_await Utils::ServerTime([](DateTime date) {
        Utils::SetLong(SplashScene::PREF_lAST_UPDATED, date.utcMillis);
        SaveOrLog();
        if (RemoteControl* remote = RemoteControl::instance.Get())
            remote->UpdateTodayKey(date);
    });
}

void CallHook(const std::function<void()>& hook, const char* what) {
    if (hook)
        hook();
    else
        SplashScene::Log(fmt::format("{}: no page to ask", what));
}

}  // namespace

void SplashScene::Log(const std::string& msg) {
    glint::Log::Info("splash " + msg);
}

bool SplashScene::Busy() {
    return running > 0;
}

// The last two values of the result are far edges instead of sizes, and y changes sign: {0, 60,
// 1080, 2200} becomes {0, -60, 1080, 2260}.
glint::Rect SplashScene::FitterArea(glint::Rect sdkArea) {
    return {sdkArea.x, -sdkArea.y, sdkArea.x + sdkArea.width, sdkArea.y + sdkArea.height};
}

void SplashScene::OnCreated() {
    instance = this;
    // Only an area the SDK reports is reshaped for the fitters; the screen's own stays as it is.
    if (Plinth* plinth = Plinth::Instance()) {
        const glint::Rect sdk = plinth->safeArea();
        const glint::Rect screen = glint::Screen::safeArea();
        if (!(sdk == screen))
            glint::Screen::SetSafeAreaOverride(FitterArea(sdk));
    }
}

void SplashScene::OnDestroyed() {
    // A newer splash may have taken the place already; its registration must survive this one's
    // end.
    if (instance.Get() == this)
        instance = nullptr;
}

void SplashScene::OnStarted() {
    startup_ = RunStartup();
    startup_.Forget();
}

void SplashScene::SetProgress(int step) {
    // Integer division rounds down, and 15 is the full count. With five dots, step 1 lights none,
    // step 4 one, step 8 two, steps 10 and 11 three, and step 15 all five.
    const int lit = int(progressDots.size()) * step / 15;
    for (int i = 0; i < int(progressDots.size()); ++i)
        if (progressDots[i])
            progressDots[i]->SetColor(i < lit ? style::BRAND : style::DISABLED);
}

void SplashScene::ShowCatalogueError() {
    if (!message)
        return;
    // The built-in English sentence covers a start in which the key has no text, for instance
    // because no phrase table loaded.
    message->SetText(glint::Localization::Main()
                         .TryGet(CATALOGUE_ERROR_KEY)
                         .value_or("The pictures could not be opened. Please restart the game."));
    Utils::SetActive(message->gameObject(), true);
}

glint::Task<void> SplashScene::RunStartup() {
    Running working;
    // The page can be destroyed while the coroutine is suspended. Members may only be touched
    // after a wait once this reference has been found non-null.
    glint::Ref<SplashScene> self(this);
    IPlatformMethods& platform = Facade::platformMethods();
    auto& prefs = Prefs();
    UserAgent* user = UserAgent::instance.Get();

    // The native logo cover goes; the device's migration text is kept for the seeding.
    Guard("logo cover", [&] { platform.RemoveLogoCover(); });
    Guard("migrate", [&] { migratePath = platform.Migrate(); });
    SetProgress(1);

    // Style, seeding flag, first version and install time.
    isNewStyle = prefs.GetInt("newStyle", -1) == 2;
    if (DevSwitch::enabled && glint::Engine::Current() && glint::Engine::Current()->activeScene() == "Dia3")
        isNewStyle = true;
    if (user)
        user->hasDrawPuzzle = isNewStyle;
    // Taken once, before the catalogue is started. OnLaunchComplete also goes by this value, so
    // the whole first start is treated as first even if the preference is written meanwhile.
    dbInited = prefs.GetInt("dbInited", 0) == 1;
    const std::string preVersion = prefs.GetString("preVersion", AppPaths::AppVersion());
    Guard("install time", [] { Utils::EnsureSetupInstallTime(); });
    SetProgress(4);

    // The island order of older installs, then the builder.
    Guard("islands", [&] {
        if (const auto order = SplashScene::OldIslandOrder(preVersion))
            ShellNeighbours::Island().SetOldOrder(*order);
        ShellNeighbours::Island().Setup();
    });

    // Cross-stitch and difficulty groups.
    Guard("groups", [&] {
        // On a first start the flag stays false and isErrFillUser is stored as 1, which keeps it
        // false on later starts too. An install without that key reads 0 and gets true, unless one
        // of its two difficulty groups ends in "_B".
        isNoErrFillUser = false;
        bool keepStitch = false;
        if (dbInited) {
            if (!isNewStyle) {
                const std::string stitch1 = prefs.GetString("ab_Stitch_20230811", "");
                const std::string stitch2 = prefs.GetString("ab_Stitch_20230908", "");
                // One of these three groups is enough to keep cross-stitch; otherwise, outside the
                // new style, the home page is asked to remove it.
                if (stitch1 == "Stitch_20230811_B" || stitch2 == "Stitch_20230908_B" ||
                    stitch2 == "Stitch_20230908_C") {
                    if (user) {
                        user->showStitchTutorialImmediately = true;
                        user->hasStitchMode = true;
                    }
                    CallHook(SplashHooks::updateStitchUI, "cross-stitch on the home page");
                    keepStitch = true;
                }
            }
            isNoErrFillUser = prefs.GetInt("isErrFillUser", 0) == 0 &&
                              !EndsWith(prefs.GetString("ab_Difficulty_20240416", ""), "_B") &&
                              !EndsWith(prefs.GetString("ab_Difficulty_20230811", ""), "_B");
        } else {
            prefs.SetInt("isErrFillUser", 1);
        }
        if (!keepStitch && !isNewStyle)
            CallHook(SplashHooks::removeStitch, "cross-stitch off the home page");
    });

    // The advertisement group: chosen once, applied on every start.
    if (!dbInited)
        Guard("advertisement test", [] { Utils::EnterAbTest(); });
    Guard("advertisement group", [&] {
        // The developer switch fixes the group at "c"; without it, an empty stored group is
        // applied as "a".
        const std::string group = DevSwitch::enabled ? std::string("c") : Utils::GetAbTestGroup();
        if (!user)
            return;
        if (group.empty())
            user->SetAbGroup("a", true);
        else
            user->SetAbGroup(group, false);
    });
    SetProgress(8);

    // The asset loader is ready as soon as it exists.
    Log("asset loader at " + glint::AssetLoader::Main().root());
    Log("asset loader ready");

    // The language.
    try {
        // Comes before the catalogue so that the catalogue's error message can appear in the
        // player's language.
        co_await SetupLang();
    } catch (const std::exception& e) {
        Log(std::string("step language failed: ") + e.what());
    }
    if (!self)
        co_return;
    SetProgress(10);

    // The catalogue: seeded on the first run, patched and given its new day on later ones.
    Dao* dao = Dao::instance.Get();
    CatalogueStartResult started;
    if (dao) {
        Guard("catalogue texts", [&] { catalogue::LoadTexts(*dao); });
        started = co_await StartCatalogue(*dao, migratePath);
    } else {
        started.error = "no catalogue";
    }
    if (!self)
        co_return;
    if (!started.ok) {
        Log("the catalogue could not be opened: " + started.error);
        ShowCatalogueError();
        // Stops with the splash still up, three dots lit and the message shown: the launch
        // hand-over below is not reached, so no page is opened.
        co_return;
    }
    // Offered cross-stitch needs its pictures: seeded once, a later start finds them there.
    if (UserAgent* u = UserAgent::instance.Get(); u && u->hasStitchMode && !isNewStyle) {
        try {
            co_await dao->InitStitch();
        } catch (const std::exception& e) {
            Log(std::string("step cross-stitch pictures failed: ") + e.what());
        }
        if (!self)
            co_return;
    }
    if (started.seeded) {
        // The day of the first release: the device's clock now, the server's when it answers.
        // Left unset, no later start would ever release a picture.
        Utils::SetLong(PREF_lAST_UPDATED, Utils::CurrentTimeMillis());
        SaveOrLog();
        bool online = false;
        Guard("network", [&] { online = platform.isNetworkConnected(); });
        if (online) {
            FetchFirstDay().Forget();
        }
    } else {
        co_await CheckNewDay();
        if (!self)
            co_return;
        co_await glint::Tasks::Delay(300);
        if (!self)
            co_return;
    }
    SetProgress(11);

    // Missions, the store, the settings and the touch blocker of the first tutorial.
    Guard("missions", [] { ShellNeighbours::Missions().EnsureInit(); });
    if (!isNewStyle)
        Guard("store", [] { ShellNeighbours::Store().Init(); });
    Guard("settings", [&] {
        if (SplashHooks::setupSettings)
            SplashHooks::setupSettings(isNoErrFillUser);
        else
            Log("settings: no page to ask");
    });
    // Called on each start that gets this far, with true only on a first start outside the new
    // style; otherwise it takes the blocker away.
    Guard("touch blocker", [&] { ShowTouchBlocker(!dbInited && !isNewStyle); });
    SetProgress(15);

    // The first page opens once the SDK's own launch has completed.
    Guard("hand-over", [&] {
        // The action may be called much later, so it holds the checked reference instead of this
        // and does nothing once the page is gone.
        HandOverLaunchComplete([self] {
            if (SplashScene* s = self.Get())
                s->OnLaunchComplete();
        });
    });
    Log("start complete");
}

glint::Task<bool> SplashScene::SetupLang() {
    std::string country;
    // If this throws, country stays empty, and a language the system cannot name becomes English.
    Guard("country", [&] { country = Facade::platformMethods().GetCountry(); });
    const LanguageChoice choice = ChooseLanguage(DeviceLanguage(), country);
    Log("language " + choice.name);
    glint::AssetLoader& assets = languageAssets ? *languageAssets : glint::AssetLoader::Main();
    co_return co_await SetupLanguage(assets, glint::Localization::Main(), choice);
}

glint::Task<void> SplashScene::CheckNewDay() {
    glint::Ref<SplashScene> self(this);
    try {
        const auto [server, ok] = co_await Utils::ServerTime();
        // Without a server time there is no release: the device's clock is not used to judge the
        // day.
        if (!ok || !self)
            co_return;
        if (RemoteControl* remote = RemoteControl::instance.Get())
            remote->UpdateTodayKey(server);
        const int64_t now = server.utcMillis;
        // With nothing stored, the device's present time stands in as the last release, so
        // normally no day has passed.
        const int64_t last = Utils::GetLong(PREF_lAST_UPDATED, Utils::CurrentTimeMillis());
        const DateTime lastUtc = DateTime::FromUnixMillis(last);
        const bool update = newday::IsNewDay(server, last);
        Log(fmt::format("CheckNewDay last:{}.{} now:{}.{} update:{}", lastUtc.Year(), lastUtc.DayOfYear(),
                        server.Year(), server.DayOfYear(), update));
        if (!update)
            co_return;
        Dao* dao = Dao::instance.Get();
        if (!dao)
            throw std::runtime_error("no catalogue");
        co_await dao->EnsureInitDb();
        if (!self)
            co_return;
        if (dao->isUseNewAssets)
            UpdateDbNew(now, last);
        else
            UpdateDbOld(now);
    } catch (const std::exception& e) {
        Log(std::string("CheckNewDay err ") + e.what());
    }
}

void SplashScene::UpdateDbNew(int64_t currentTimeStamp, int64_t lastUpdated) {
    Dao& dao = *Dao::instance;
    // Read whole before anything changes: a malformed text releases nothing.
    const catalogue::Config2 config = catalogue::ReadConfig2(dao.config2);
    NewDayRelease(dao).UpdateDbNew(config, currentTimeStamp, lastUpdated);
}

void SplashScene::UpdateDbOld(int64_t currentTimeStamp) {
    std::mt19937 rng(Utils::RandomSeed());
    std::uniform_real_distribution<float> uniform(0.f, 1.f);
    NewDayRelease(*Dao::instance).UpdateDbOld(currentTimeStamp, [&] { return uniform(rng); });
}

glint::Task<bool> SplashScene::SdkLaunchTask() {
    glint::TaskCompletionSource<bool> done;
    Plinth* plinth = Plinth::Instance();
    if (!plinth || plinth->isLaunchComplete || DevSwitch::enabled) {
        done.TrySetResult(true);
    } else {
        // Chained after the waiting action, which a new hand-over would replace.
        plinth->launchCompleteAction = [before = std::move(plinth->launchCompleteAction), done]() mutable {
            // The action that was there before runs first, so chaining does not lose it.
            if (before)
                before();
            done.TrySetResult(true);
        };
    }
    co_return co_await done.task();
}

void SplashScene::OnLaunchComplete() {
    Log("launch complete");
    // The splash goes before a page is opened, which is why the code below has to end with some
    // page on show.
    gameObject()->SetActive(false);

    std::shared_ptr<Pic> tutorial;
    Guard("tutorial picture", [&] {
        if (Dao* dao = Dao::instance.Get())
            tutorial = dao->FindTutorial();
    });
    // A first start in the new style goes to the draw puzzle's tutorial whether or not a tutorial
    // picture was found, and skips the offers.
    if (isNewStyle && !dbInited) {
        Guard("draw-puzzle tutorial", [] { ShowDrawPuzzleTutorial(); });
        return;
    }
    // Equal times mean the tutorial picture has not been updated since it was created, so a player
    // who left before any update gets the tutorial again on the next start. Having no tutorial
    // picture counts as not first.
    const bool firstStart = tutorial && tutorial->CreatedAt() == tutorial->UpdatedAt();
    bool newcomerActive = false;
    // Asked even on a first start, before the tutorial returns below; the answer also holds back
    // the other offers.
    if (!isNewStyle)
        Guard("newcomer offer", [&] { newcomerActive = ShellNeighbours::NewComer().CheckActive(firstStart); });
    if (firstStart) {
        if (isNewStyle)
            Guard("draw-puzzle tutorial", [] { ShowDrawPuzzleTutorial(); });
        else
            Guard("tutorial", [&] { ShowTutorialPicture(tutorial); });
        return;
    }
    if (!isNewStyle)
        Guard("skip tutorial", [] { CallHook(SplashHooks::skipTutorial, "skip the tutorial"); });
    const bool opened = Guard("first page", [] {
        UserAgent* user = UserAgent::instance.Get();
        // With at least one diamond and island work left, the game goes straight to the island; 0
        // diamonds or a completed island opens the home page.
        if (!user || user->diamonds < 1 || ShellNeighbours::Island().IsAllComplete())
            ShowHome();
        else
            ShellNeighbours::Island().QuickStart();
    });
    // The splash is gone: some page must be there.
    if (!opened)
        Guard("home page", [] { ShowHome(); });
    if (!isNewStyle && !Utils::lastFetchServerTime.IsDefault())
        Guard("achievements",
              [] { ShellNeighbours::Achievements().CheckNewDay(Utils::lastFetchServerTime.utcMillis); });
    // At most one offer.
    Guard("offers", [&] {
        // Each return leaves only this step. The order is the newcomer offer, then the piggy one,
        // and the survey if neither is active.
        if (newcomerActive)
            return;
        if (IPiggyEntry* piggy = ShellNeighbours::piggy.Get(); piggy && piggy->CheckActive())
            return;
        if (ModalSurvey* survey = ModalSurvey::instance)
            survey->Check();
    });
}

// Compares whole version strings: "5.2.1" gives 3, but "5.2.2" or "4.7" gives nothing, and the
// caller then sets no order.
std::optional<int> SplashScene::OldIslandOrder(std::string_view preVersion) {
    if (preVersion == "4.7.0")
        return 0;
    if (preVersion == "5.0.0")
        return 1;
    if (preVersion == "5.1.0")
        return 2;
    if (preVersion == "5.2.0" || preVersion == "5.2.1")
        return 3;
    return std::nullopt;
}

}  // namespace glintwork
