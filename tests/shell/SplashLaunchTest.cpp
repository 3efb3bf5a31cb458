/*
 * Calls the splash's launch-complete action directly and compares the recorded calls, in order,
 * with those expected. Launch sets the flags that the start sequence would have set; the tutorial
 * picture's state and the recorder's answers decide the rest. The last test runs the real splash
 * instead, to check that a second waiter on the SDK does not displace the splash's own.
 */
#include "SplashTestSupport.h"

#include "data/CatalogueStart.h"

namespace glintwork::testing {
namespace {

// The launch-complete action alone, over a seeded catalogue.
class SplashLaunchTest : public SplashTest {
protected:
    void SetUp() override {
        SplashTest::SetUp();
        catalogue::LoadTexts(*dao);
        ASSERT_TRUE(Run(StartCatalogue(*dao, "")).ok);
    }
    // Returns just what the launch action did: the list is cleared after the splash is made.
    // NewSurveyDay runs each time because several launches in one test each expect the survey
    // invitation. It also checks that the splash hides itself.
    Calls Launch(bool newStyle, bool dbInited) {
        SplashScene* splash = MakeSplash();
        splash->isNewStyle = newStyle;
        splash->dbInited = dbInited;
        NewSurveyDay();
        calls.clear();
        splash->OnLaunchComplete();
        EXPECT_FALSE(splash->gameObject()->activeSelf());
        return calls;
    }
};

TEST_F(SplashLaunchTest, ALaterStartOpensHomeOrTheIslandsAndAtMostOneOffer) {
    struct Case {
        const char* name;
        int diamonds;
        bool allComplete, newcomer, piggy;
        Calls expected;
    };
    // The islands open only with diamonds in hand and something left to build; otherwise home
    // opens. After the page, the first active offer ends the chain: an active newcomer offer means
    // the piggy bank is not even asked, and an active piggy bank leaves out the survey.
    const Case cases[] = {
        {"no diamonds",
         0,
         false,
         false,
         false,
         {"NewComerCheck later", "SkipTutorial", "ShowHome", "PiggyCheck", "SurveyInvitation"}},
        {"diamonds, islands left",
         3,
         false,
         false,
         false,
         {"NewComerCheck later", "SkipTutorial", "QuickStart", "PiggyCheck", "SurveyInvitation"}},
        {"diamonds, every island built",
         3,
         true,
         false,
         false,
         {"NewComerCheck later", "SkipTutorial", "ShowHome", "PiggyCheck", "SurveyInvitation"}},
        {"newcomer offer active", 0, false, true, true, {"NewComerCheck later", "SkipTutorial", "ShowHome"}},
        {"piggy bank active", 0, false, false, true, {"NewComerCheck later", "SkipTutorial", "ShowHome", "PiggyCheck"}},
    };
    // Without an opened tutorial each launch would count as the first start and go to the tutorial
    // picture.
    OpenTutorial();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        user->diamonds = c.diamonds;
        recorder->allComplete = c.allComplete;
        recorder->newcomerActive = c.newcomer;
        recorder->piggyActive = c.piggy;
        EXPECT_EQ(Launch(false, true), c.expected);
    }
}

TEST_F(SplashLaunchTest, TheDrawPuzzleStyleChecksNoNewcomerOfferAndSkipsNoTutorial) {
    OpenTutorial();
    Utils::lastFetchServerTime = DateTime::FromUnixMillis(T0);
    // The server time is set here too, but this style starts no achievements day.
    EXPECT_EQ(Launch(true, true), (Calls{"ShowHome", "PiggyCheck", "SurveyInvitation"}));
    // A static value: left set, it would add an achievements call to later tests.
    Utils::lastFetchServerTime = DateTime{};
}

TEST_F(SplashLaunchTest, AServerTimeFetchedInThisLaunchStartsTheAchievementsDay) {
    OpenTutorial();
    Utils::lastFetchServerTime = DateTime::FromUnixMillis(T0);
    // The new day is reported after the page is opened and before the offers.
    EXPECT_EQ(Launch(false, true),
              (Calls{"NewComerCheck later", "SkipTutorial", "ShowHome", "AchievementsNewDay " + std::to_string(T0),
                     "PiggyCheck", "SurveyInvitation"}));
    Utils::lastFetchServerTime = DateTime{};
}

TEST_F(SplashLaunchTest, AMissingTutorialPictureCountsAsALaterStart) {
    dao->Delete(dao->FindTutorial());
    ASSERT_EQ(dao->FindTutorial(), nullptr);
    // dbInited is false here, as on a first run, yet home opens: without the picture there is no
    // tutorial to start.
    EXPECT_EQ(Launch(false, false),
              (Calls{"NewComerCheck later", "SkipTutorial", "ShowHome", "PiggyCheck", "SurveyInvitation"}));
}

TEST_F(SplashLaunchTest, ANeverOpenedTutorialIsTheFirstStart) {
    // Also on a later run: the player left the game before opening it.
    for (bool dbInited : {false, true}) {
        // Both values must give the same calls, since the unopened tutorial decides and not the
        // flag.
        SCOPED_TRACE(dbInited);
        EXPECT_EQ(Launch(false, dbInited), (Calls{"NewComerCheck first", "ShowGame tutorial2"}));
    }
    for (bool dbInited : {false, true}) {
        SCOPED_TRACE(dbInited);
        EXPECT_EQ(Launch(true, dbInited), (Calls{"DrawPuzzleTutorial"}));
    }
}

// Waiting for the SDK must not take the first page's place.
TEST_F(SplashLaunchTest, WaitingForTheSdkKeepsTheFirstPagesAction) {
    OpenTutorial();
    SplashScene* splash = RunSplash();
    // A second waiter on the same launch, next to the one the splash registered for its first
    // page.
    auto waited = splash->SdkLaunchTask();
    EXPECT_FALSE(waited.IsCompleted());
    calls.clear();
    LaunchSdk();
    ASSERT_TRUE(waited.IsCompleted());
    EXPECT_TRUE(waited.Result());
    EXPECT_EQ(From("ShowHome"), (Calls{"ShowHome", "PiggyCheck", "SurveyInvitation"}));
    // Once launched, at once.
    EXPECT_TRUE(splash->SdkLaunchTask().IsCompleted());
}

}  // namespace
}  // namespace glintwork::testing
