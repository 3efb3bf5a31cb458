/*
 * Runs the whole start of the game on a fake clock and checks the order of its steps through the
 * recorded calls. A run has two halves: RunSplash takes the start sequence to its end, then
 * LaunchSdk lets the splash open the first page. Most tests clear `calls` between the two so that
 * each half is compared alone. FreshInstall begins again as a new player, while
 * RestartWithCatalogue begins another start on what is already stored. Dates come from `now`, from
 * a scripted server answer, or from both, with T0 as the day of the first run.
 */
#include "SplashTestSupport.h"

#include "data/AppPaths.h"
#include "data/CatalogueTexts.h"
#include "shell/NewDayRelease.h"

#include "engine/core/Task.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <fstream>
#include <optional>

namespace glintwork::testing {
namespace {

TEST_F(SplashTest, TheFirstClassicRunSeedsChoosesItsGroupsAndOpensTheTutorialPicture) {
    // The debug property fixes the group; the checks below follow it into the preferences and on
    // to the user.
    host->properties["debug.velmora.abtest"] = "Ad_20240904_B";
    SplashScene* splash = RunSplash();
    ASSERT_TRUE(splash->startup().IsCompleted());
    EXPECT_EQ(calls, (Calls{"RemoveLogoCover", "Migrate", "IslandSetup", "RemoveStitch", "EnsureInit", "StoreInit",
                            "SetupState 0", "TouchBlocker on"}));
    // A fresh install is marked as an error-fill user, and SetupState 0 in the list above goes
    // with that mark. The group cases further down show a later run without it leaving the call
    // out.
    EXPECT_EQ(prefs->GetInt("isErrFillUser"), 1);
    EXPECT_EQ(prefs->GetInt("dbInited"), 1);
    EXPECT_EQ(prefs->GetInt("isNewBusinessMode"), 1);
    EXPECT_EQ(prefs->GetString(Utils::AB_TEST_KEY), "Ad_20240904_B");
    EXPECT_EQ(user->abGroup, "Ad_20240904_B");
    EXPECT_FALSE(user->hasDrawPuzzle);
    // Offline, the device's clock dates the first release.
    EXPECT_EQ(Utils::GetLong(SplashScene::PREF_lAST_UPDATED, -1), T0);
    ASSERT_NE(dao->FindTutorial(), nullptr);

    // The first page waits for the SDK.
    calls.clear();
    Steps(1);
    EXPECT_TRUE(splash->gameObject()->activeSelf());
    EXPECT_TRUE(calls.empty());
    LaunchSdk();
    EXPECT_FALSE(splash->gameObject()->activeSelf());
    EXPECT_NE(Utils::appStartTime, 0);
    EXPECT_EQ(calls, (Calls{"NewComerCheck first", "ShowGame tutorial2"}));
}

TEST_F(SplashTest, TheFirstDrawPuzzleRunLeavesTheBlockerOffAndOpensItsTutorial) {
    for (bool drawPuzzleThere : {true, false}) {
        SCOPED_TRACE(drawPuzzleThere);
        // Wipes the preferences of the pass before, so the style has to be set again after it.
        FreshInstall();
        prefs->SetInt("newStyle", 2);
        RegisterRecorder(drawPuzzleThere);
        calls.clear();
        RunSplash();
        EXPECT_TRUE(user->hasDrawPuzzle);
        // Next to the classic first run, RemoveStitch and StoreInit are gone and the blocker is
        // off. Whether the draw puzzle is registered makes no difference until the launch.
        EXPECT_EQ(calls, (Calls{"RemoveLogoCover", "Migrate", "IslandSetup", "EnsureInit", "SetupState 0",
                                "TouchBlocker off"}));
        calls.clear();
        LaunchSdk();
        // Until the draw puzzle is there, its tutorial call opens the home page.
        EXPECT_EQ(calls, drawPuzzleThere ? Calls{"DrawPuzzleTutorial"} : Calls{"ShowHome"});
    }
}

TEST_F(SplashTest, TheFirstRunTakesTheServersDayWhenItAnswers) {
    host->online = true;
    glint::TaskCompletionSource<Utils::HeadResponse> answer;
    // The lambda holds a copy of `answer`, and both share one task: setting the result further
    // down completes the task that the splash is waiting for.
    Utils::SetHeadRequester([answer](const std::string&, int, glint::CancellationToken) { return answer.task(); });
    RunSplash();
    // The device's clock is stored at once, so there is a day even if the server never answers.
    EXPECT_EQ(Utils::GetLong(SplashScene::PREF_lAST_UPDATED, -1), T0);
    // A scripted run waits for the answer before its last frame.
    EXPECT_TRUE(SplashScene::Busy());

    // Sun, 10 Mar 2024 18:30:00 GMT.
    const int64_t server = T0 + 6 * 3600000LL + 30 * 60000LL;
    // T0 is noon GMT on that day, so 18:30 is T0 plus 6.5 hours, or 23400000 ms. The answer
    // replaces the device's day stored before.
    answer.TrySetResult({200, {{"date", "Sun, 10 Mar 2024 18:30:00 GMT"}}});
    Steps(0.1);
    EXPECT_EQ(Utils::GetLong(SplashScene::PREF_lAST_UPDATED, -1), server);
    EXPECT_FALSE(SplashScene::Busy());
    // Saved: a start after a crash still has it.
    glint::Preferences onDisk(PrefsPath());
    glint::Preferences* saved = prefs.get();
    // The value is read through a second Preferences object that loads the file itself, so a value
    // held only in memory would not pass. The engine keeps a plain pointer, so the first object is
    // put back before `onDisk` goes out of scope.
    engine->SetPreferences(&onDisk);
    EXPECT_EQ(Utils::GetLong(SplashScene::PREF_lAST_UPDATED, -1), server);
    engine->SetPreferences(saved);
}

TEST_F(SplashTest, ALaterRunPatchesWaitsForTheNewDayAndThenAShortPause) {
    RunSplash();
    LaunchSdk();
    const int64_t firstDay = Utils::GetLong(SplashScene::PREF_lAST_UPDATED, -1);
    RestartWithCatalogue();
    OpenTutorial();
    // The device is a day ahead while the server will name the first day, so the test shows which
    // of the two clocks counts.
    now += 86400000LL;
    calls.clear();
    glint::TaskCompletionSource<Utils::HeadResponse> answer;
    Utils::SetHeadRequester([this, answer](const std::string&, int, glint::CancellationToken) {
        calls.push_back("ServerTime");
        return answer.task();
    });

    // Stepped by hand, because the sequence cannot finish before the server's answer is set.
    SplashScene* splash = MakeSplash();
    engine->Step();
    Steps(2);
    // Two seconds on, the sequence still stands at the request: EnsureInit and what follows have
    // not run.
    EXPECT_EQ(calls, (Calls{"RemoveLogoCover", "Migrate", "IslandSetup", "RemoveStitch", "ServerTime"}));
    // The server answers the day of the first run: no new day.
    answer.TrySetResult({200, {{"date", "Sun, 10 Mar 2024 18:30:00 GMT"}}});
    Steps(0.25);
    // A quarter of a second after the answer the pause is still on.
    EXPECT_EQ(calls.back(), "ServerTime");
    Steps(0.1);
    StepUntilDone(splash);
    EXPECT_EQ(From("ServerTime"), (Calls{"ServerTime", "EnsureInit", "StoreInit", "SetupState 0", "TouchBlocker off"}));
    // A later run leaves the day of the last release to the new-day check.
    EXPECT_EQ(Utils::GetLong(SplashScene::PREF_lAST_UPDATED, -1), firstDay);
    // The group chosen on the first run stays.
    EXPECT_FALSE(user->abGroup.empty());
    EXPECT_EQ(user->abGroup, prefs->GetString(Utils::AB_TEST_KEY));
}

TEST_F(SplashTest, AnOfflineFirstRunReleasesTheNextDaysPicture) {
    RunSplash();
    LaunchSdk();
    RestartWithCatalogue();
    OpenTutorial();
    catalogue::LoadTexts(*dao);
    const catalogue::Config2 config = catalogue::ReadConfig2(dao->config2);
    // The first picture of the "daily" section that is not internal. It is looked up rather than
    // written out, so the test keeps working when the shipped list changes.
    std::string first;
    for (const auto& section : config.pixels.sections)
        for (const auto& e : section.dailies)
            if (section.key == "daily" && !e.internal && first.empty())
                first = e.name;
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(dao->FindByName(first)->Visible());

    // The same day releases nothing; the next day, dated offline by the device, does.
    host->properties["debug.velmora.localtime"] = "1";
    for (int64_t day : {0, 1}) {
        SCOPED_TRACE(day);
        RestartWithCatalogue();
        now = T0 + day * 86400000LL;
        glint::LogCapture log;
        RunSplash();
        // 10 March is day 31 + 29 + 10 = 70 of the leap year 2024. The first pass stores T0 again,
        // so the second still reports 70 as the last day and 71 as now, and only then is there an
        // update.
        EXPECT_TRUE(
            log.Contains(fmt::format("splash CheckNewDay last:2024.70 now:2024.{} update:{}", 70 + day, day == 1)));
        auto pic = dao->FindByName(first);
        EXPECT_EQ(pic->Visible(), day == 1);
        EXPECT_EQ(pic->IsNew(), day == 1);
        EXPECT_EQ(prefs->GetString("lastDailyPixel"), day == 1 ? first : "");
        // The stored day moves on with the release, so the same picture's day is not released
        // twice.
        EXPECT_EQ(Utils::GetLong(SplashScene::PREF_lAST_UPDATED, -1), T0 + day * 86400000LL);
    }
}

// A release that cannot be read is logged, the start goes on, and nothing of the player's
// changes: the day is not counted as released, so a start with a sound text releases it.
TEST_F(SplashTest, AFailingNewDayCheckIsLoggedAndLosesNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> config2;  // none: the file is missing
    };
    const Case cases[] = {
        {"a daily entry without its internal flag",
         std::string(R"({"pixels": {"daily": [{"name": "daily_koala", "width": 44, "height": 33}]}})")},
        {"a text cut short", std::string(R"({"pixels": {"daily": [)")},
        {"no text", std::nullopt},
    };
    const std::string shipped = AppPaths::AssetsFolder();
    const fs::path assets = dir / "assets";
    fs::create_directories(assets / "config");
    // The other texts are copied unchanged, which leaves config2.json as the one cause of the
    // failure.
    for (const auto& [text, file] : catalogue::TextFiles())
        fs::copy_file(fs::path(shipped) / file, assets / file, fs::copy_options::overwrite_existing);
    host->properties["debug.velmora.localtime"] = "1";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        now = T0;
        FreshInstall();
        // The case before may have worked with the scratch folder; the first run has to seed from
        // the shipped texts.
        AppPaths::SetAssetsFolder(shipped);
        RunSplash();
        LaunchSdk();
        RestartWithCatalogue();
        OpenTutorial();
        // The coins here and the half-finished picture below are the player's changes that the
        // failing start must leave alone.
        user->AddCoins(250, "test");
        auto played = dao->FindByName("daily_panda_face");
        ASSERT_NE(played, nullptr);
        played->Update([&] { played->Progress = 0.5f; });
        const int coins = user->coins;
        const int64_t lastUpdated = Utils::GetLong(SplashScene::PREF_lAST_UPDATED, -1);
        const std::string lastDaily = prefs->GetString("lastDailyPixel");
        catalogue::LoadTexts(*dao);
        // The picture whose release is due next. at() throws when a list is empty, so the test
        // cannot go on with no picture to watch.
        const std::string next = newday::ReleaseLists(catalogue::ReadConfig2(dao->config2)).at(0).names.at(0);
        ASSERT_FALSE(dao->FindByName(next)->Visible());
        const size_t news = dao->GetNews().size();

        // Removed before writing, so the case without a text leaves no file at all.
        fs::remove(assets / "config" / "config2.json");
        if (c.config2)
            std::ofstream(assets / "config" / "config2.json") << *c.config2;
        AppPaths::SetAssetsFolder(assets.string());
        RestartWithCatalogue();
        // Two days later a release is certainly due, so its absence below comes from the
        // unreadable text and not from the date.
        now = T0 + 2 * 86400000LL;
        calls.clear();
        glint::LogCapture log;
        SplashScene* splash = RunSplash();
        // The folder is a global setting, so it is put back as soon as the failing run is over.
        AppPaths::SetAssetsFolder(shipped);

        EXPECT_TRUE(log.Contains("splash CheckNewDay err config2"));
        EXPECT_TRUE(splash->startup().IsCompleted());
        EXPECT_TRUE(log.Contains("splash start complete"));
        // The sequence went on to its last step after the failed check.
        EXPECT_EQ(calls.back(), "TouchBlocker off");
        calls.clear();
        LaunchSdk();
        EXPECT_FALSE(splash->gameObject()->activeSelf());
        EXPECT_NE(std::find(calls.begin(), calls.end(), "ShowHome"), calls.end()) << ::testing::PrintToString(calls);

        // An unchanged day is what makes the repair work: had the failed check stored today's
        // date, the next start would see no new day and skip the picture.
        EXPECT_EQ(Utils::GetLong(SplashScene::PREF_lAST_UPDATED, -1), lastUpdated);
        EXPECT_EQ(prefs->GetString("lastDailyPixel"), lastDaily);
        EXPECT_EQ(dao->GetNews().size(), news);
        EXPECT_FALSE(dao->FindByName(next)->Visible());
        EXPECT_EQ(user->coins, coins);
        EXPECT_FLOAT_EQ(dao->FindByName("daily_panda_face")->Progress(), 0.5f);

        // The shipped text again: the day missed is released now.
        RestartWithCatalogue();
        // `now` has not moved since the failing start, so this release happens on the same day
        // that failed.
        RunSplash();
        EXPECT_TRUE(dao->FindByName(next)->IsNew());
        EXPECT_EQ(Utils::GetLong(SplashScene::PREF_lAST_UPDATED, -1), now);
        EXPECT_EQ(user->coins, coins);
    }
}

// One later run: the stored preferences it starts from and what the start must make of them.
struct GroupCase {
    const char* name;
    // Stored test groups, as preference key and value.
    std::vector<std::pair<const char*, std::string>> strings;
    int isErrFillUser;
    int style;
    Calls groupCalls;  // between IslandSetup and EnsureInit
    // True when SetupState 0 must be absent from the calls.
    bool noErrFill;
    bool stitchOffered;
};

class SplashGroupTest : public SplashTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(SplashGroupTest, ALaterRunSettlesCrossStitchAndTheNoErrorFillUser) {
    const GroupCase& c = GetParam();
    // Marks the install as already seeded, so the splash takes the path of a later run at once.
    prefs->SetInt("dbInited", 1);
    prefs->SetInt("newStyle", c.style);
    prefs->SetInt("isErrFillUser", c.isErrFillUser);
    for (const auto& [key, value] : c.strings)
        prefs->SetString(key, value);
    RunSplash();
    auto first = std::find(calls.begin(), calls.end(), "IslandSetup");
    auto last = std::find(calls.begin(), calls.end(), "EnsureInit");
    // The range below starts at first + 1, which would be out of bounds if IslandSetup had never
    // been recorded.
    ASSERT_TRUE(first != calls.end() && last != calls.end());
    EXPECT_EQ(Calls(first + 1, last), c.groupCalls);
    // The call is missing exactly for the no-error-fill user, so an empty result must match the
    // flag.
    EXPECT_EQ(From("SetupState 0").empty(), c.noErrFill);
    EXPECT_EQ(user->hasStitchMode, c.stitchOffered);
    EXPECT_EQ(user->showStitchTutorialImmediately, c.stitchOffered);
    // The run reads the mark but does not rewrite it, even where a difficulty group overrules it.
    EXPECT_EQ(prefs->GetInt("isErrFillUser"), c.isErrFillUser);
    // No advertisement group stored: the default one, applied without a report.
    EXPECT_EQ(user->abGroup, "a");
}

// Cross-stitch is offered for group B of the first test, or B or C of the second; A in the first
// does not cancel C in the second. Group B of either difficulty test has the same effect as the
// error-fill mark. Style 2 leaves cross-stitch alone but still follows the difficulty group. The
// names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Groups, SplashGroupTest,
    ::testing::Values(
        GroupCase{"none", {}, 0, 0, {"RemoveStitch"}, true, false},
        GroupCase{"stitchFirstB", {{"ab_Stitch_20230811", "Stitch_20230811_B"}}, 0, 0, {"UpdateStitchUI"}, true, true},
        GroupCase{"stitchFirstA", {{"ab_Stitch_20230811", "Stitch_20230811_A"}}, 0, 0, {"RemoveStitch"}, true, false},
        GroupCase{"stitchSecondB", {{"ab_Stitch_20230908", "Stitch_20230908_B"}}, 0, 0, {"UpdateStitchUI"}, true, true},
        GroupCase{"stitchSecondC", {{"ab_Stitch_20230908", "Stitch_20230908_C"}}, 0, 0, {"UpdateStitchUI"}, true, true},
        GroupCase{"stitchFirstAOverSecondC",
                  {{"ab_Stitch_20230811", "Stitch_20230811_A"}, {"ab_Stitch_20230908", "Stitch_20230908_C"}},
                  0,
                  0,
                  {"UpdateStitchUI"},
                  true,
                  true},
        GroupCase{"difficultyNewB",
                  {{"ab_Difficulty_20240416", "Difficulty_20240416_B"}},
                  0,
                  0,
                  {"RemoveStitch"},
                  false,
                  false},
        GroupCase{"difficultyOldB",
                  {{"ab_Difficulty_20230811", "Difficulty_20230811_B"}},
                  0,
                  0,
                  {"RemoveStitch"},
                  false,
                  false},
        GroupCase{
            "difficultyA", {{"ab_Difficulty_20240416", "Difficulty_20240416_A"}}, 0, 0, {"RemoveStitch"}, true, false},
        GroupCase{"errFillUser", {}, 1, 0, {"RemoveStitch"}, false, false},
        // The draw-puzzle style has no cross-stitch to settle.
        GroupCase{"drawPuzzleStitchB", {{"ab_Stitch_20230811", "Stitch_20230811_B"}}, 0, 2, {}, true, false},
        GroupCase{
            "drawPuzzleDifficultyB", {{"ab_Difficulty_20240416", "Difficulty_20240416_B"}}, 0, 2, {}, false, false}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

TEST_F(SplashTest, TheIslandOrderFollowsTheFirstInstallsVersion) {
    // Installs from before 5.3.0 keep an older island order, and 5.2.1 shares order 3 with 5.2.0.
    // The order has to be set before IslandSetup; from 5.3.0 on there is no such call.
    const std::pair<const char*, Calls> cases[] = {
        {"4.7.0", {"SetOldOrder 0", "IslandSetup"}}, {"5.0.0", {"SetOldOrder 1", "IslandSetup"}},
        {"5.1.0", {"SetOldOrder 2", "IslandSetup"}}, {"5.2.0", {"SetOldOrder 3", "IslandSetup"}},
        {"5.2.1", {"SetOldOrder 3", "IslandSetup"}}, {"5.3.0", {"IslandSetup"}},
    };
    for (const auto& [version, expected] : cases) {
        SCOPED_TRACE(version);
        prefs->SetString("preVersion", version);
        calls.clear();
        RunSplash();
        Calls islands;
        // The rest of the sequence is left out of the comparison, since the passes share one
        // install and just the first of them is a first run.
        for (const auto& call : calls)
            if (call.rfind("SetOldOrder", 0) == 0 || call == "IslandSetup")
                islands.push_back(call);
        EXPECT_EQ(islands, expected);
    }
}

// A failing step is logged and skipped; the start still reaches a page.
TEST_F(SplashTest, AFailingStepIsLoggedAndTheStartGoesOn) {
    struct Case {
        const char* failAt;
        bool laterRun;
        const char* lastCall;  // of the sequence
        const char* firstPage;
    };
    const Case cases[] = {
        {"IslandSetup", false, "TouchBlocker on", "ShowGame tutorial2"},
        {"RemoveStitch", false, "TouchBlocker on", "ShowGame tutorial2"},
        {"EnsureInit", false, "TouchBlocker on", "ShowGame tutorial2"},
        {"SetupState", false, "TouchBlocker on", "ShowGame tutorial2"},
        {"NewComerCheck", false, "TouchBlocker on", "ShowGame tutorial2"},
        // The launch still opens a page when the island builder fails.
        {"QuickStart", true, "TouchBlocker off", "ShowHome"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failAt);
        FreshInstall();
        // QuickStart is reached only on a later start with an opened tutorial, diamonds in hand
        // and islands left, so this case needs a complete first run before it.
        if (c.laterRun) {
            RunSplash();
            LaunchSdk();
            RestartWithCatalogue();
            OpenTutorial();
            user->AddDiamonds(2, "test");
        }
        // Set after the preparing run, so the failure hits the start under test and not the one
        // before.
        recorder->failAt = c.failAt;
        calls.clear();
        glint::LogCapture log;
        SplashScene* splash = RunSplash();
        EXPECT_TRUE(splash->startup().IsCompleted());
        EXPECT_TRUE(log.Contains("splash start complete"));
        EXPECT_EQ(calls.back(), c.lastCall);
        calls.clear();
        LaunchSdk();
        // Looked for after the launch, because NewComerCheck and QuickStart are not called until
        // then; `log` has been open since before the sequence.
        EXPECT_TRUE(log.Contains(std::string("injected failure in ") + c.failAt));
        EXPECT_FALSE(splash->gameObject()->activeSelf());
        EXPECT_TRUE(std::find(calls.begin(), calls.end(), c.firstPage) != calls.end())
            << ::testing::PrintToString(calls);
        recorder->failAt.clear();
    }
}

TEST_F(SplashTest, ACatalogueThatCannotOpenStopsTheStartWithAMessage) {
    // Throws while the catalogue is being marked as done, which makes opening it fail.
    CatalogueMark::beforeCommit = [](const std::string& mark) {
        throw std::runtime_error("injected failure at " + mark);
    };
    SplashScene* splash = MakeSplash();
    // The splash gets a hidden message text here, so the test can see it being switched on and
    // filled.
    splash->message = glint::CreateUIObject("Message", splashObject)->AddComponent<glint::Text>();
    splash->message->gameObject()->SetActive(false);
    engine->Step();
    StepUntilDone(splash);
    // The error ends the startup task instead of leaving it waiting, so StepUntilDone returns.
    EXPECT_TRUE(splash->startup().IsCompleted());
    EXPECT_TRUE(splash->message->gameObject()->activeSelf());
    EXPECT_EQ(splash->message->text(), glint::Localization::Main().Get(SplashScene::CATALOGUE_ERROR_KEY));
    // The player must see the phrase, not its bare key.
    EXPECT_NE(splash->message->text(), SplashScene::CATALOGUE_ERROR_KEY);
    EXPECT_EQ(From("EnsureInit"), Calls{});
    // The SDK launching afterwards must not open a page over the message.
    LaunchSdk();
    EXPECT_TRUE(splash->gameObject()->activeSelf());
    EXPECT_EQ(From("ShowGame tutorial2"), Calls{});
    EXPECT_EQ(From("ShowHome"), Calls{});
    // The mark of a finished first run is not set, so the next start tries the seeding again.
    EXPECT_NE(prefs->GetInt("dbInited"), 1);
}

TEST_F(SplashTest, TheLanguageComesFromTheDevice) {
    language = "pt";
    glint::LogCapture log;
    RunSplash();
    EXPECT_TRUE(log.Contains("splash language Portuguese"));
    // The log names the address that was tried, so the fallback to English can be traced to its
    // table.
    EXPECT_TRUE(log.Contains("Assets/Config/Lang/pt.csv"));
    // No Portuguese table ships: the texts stay English.
    EXPECT_EQ(glint::Localization::Main().currentLanguage(), "English");
}

}  // namespace
}  // namespace glintwork::testing
