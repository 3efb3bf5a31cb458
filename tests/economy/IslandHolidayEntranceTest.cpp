// The holiday island's entrance on the game page over its stored calendar: the button and its
// badges, the way there and back, the expiry hint once a day, and completion.
#include "IslandPanelTestSupport.h"

#include "economy/HolidayRules.h"
#include "economy/IslandCatalogue.h"
#include "shell/HomeBottomBar.h"

#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

namespace glintwork::testing {
namespace {

namespace H = HolidayRules;

constexpr int64_t HOUR_MS = 3600000;
constexpr int64_t DAY_MS = 24 * HOUR_MS;

// Noon UTC, so the day is the same in any time zone the machine has.
int64_t Noon(int y, int mo, int d) {
    // Days since the epoch become hours, twelve are added for noon, and the sum becomes
    // milliseconds.
    return (DateTime::DaysFromCivil(y, mo, d) * 24 + 12) * HOUR_MS;
}

// Runs the entrance against a wall clock that the tests move by changing a field, with counters in
// place of the builder's view changes.
class IslandHolidayEntranceTest : public IslandPanelTest {
protected:
    // The install time is ten days back, beyond the two days a new player has to wait, so the
    // tests start with the event on offer. The page is built by the base class first, because the
    // wiring needs its entrance.
    void SetUp() override {
        now = Noon(2024, 10, 28);  // inside the autumn window
        IslandPanelTest::SetUp();
        // The clock reads the field at each call, so a test moves time by adding to it, with no
        // need to set the clock again.
        Utils::SetWallClock([this] { return now; });
        Install(now - 10 * DAY_MS);
        Wire();
    }

    // The stored time has to be in place before the clock state is reset and the install time is
    // set up again; with the order turned round, the setup would run on the earlier value.
    void Install(int64_t at) {
        Utils::SetLong("installTime", at);
        prefs->Save();
        Utils::ResetClockState();
        Utils::EnsureSetupInstallTime();
    }

    // What the island builder does once the page is built.
    void Wire() {
        // A fatal assertion leaves this helper alone; its caller goes on.
        ASSERT_NE(entrance, nullptr);
        // The bar is added straight to the services object, so the home badge can be checked
        // without building the home page.
        bar = services->AddComponent<HomeBottomBar>();
        homeBadge = BuildIslandNewBadge(bar);
        entrance->homeBar = bar;
        entrance->catalogue = &catalogue;
        entrance->enterHoliday = [this] { ++entered; };
        entrance->backToMain = [this] { ++returned; };
        entrance->isHolidayPlayed = [this] { return played; };
    }

    // A new process on the same store, the clock where it is.
    void Relaunch() {
        Restart();
        Utils::EnsureSetupInstallTime();
        BuildPage();
        catalogue = IslandCatalogue();
        entered = returned = 0;
        Wire();
    }

    // The modal may be missing, which counts as closed; the other hint helpers dereference it and
    // need an open hint.
    bool HintOpen() const { return entrance->modalHint && entrance->modalHint->on(); }
    void CloseHint() {
        entrance->modalHint->TurnOff();
        Step(0.5f);
    }
    std::string HintBody() const { return entrance->modalHintText->text(); }
    std::string HintTitle() const {
        return entrance->modalHint->gameObject()->Find("Card/Title")->GetComponent<glint::Text>()->text();
    }

    int64_t now = 0;
    IslandCatalogue catalogue;
    HomeBottomBar* bar = nullptr;
    glint::GameObject* homeBadge = nullptr;
    bool played = false;
    int entered = 0, returned = 0;
};

TEST_F(IslandHolidayEntranceTest, TheBadgesShowUntilTheFirstTapOfEachYearsEvent) {
    glint::GameObject* button = entrance->gameObject();
    EXPECT_FALSE(Shown(button)) << "hidden until an opening asks";
    ASSERT_TRUE(entrance->CheckActive());
    EXPECT_TRUE(Shown(button));
    EXPECT_TRUE(Shown(entrance->newBadge.Get()));
    EXPECT_TRUE(homeBadge->activeSelf());
    // The opening check starts the event at the current time, so the whole ten days remain, and
    // the same text goes to the page's own countdown.
    EXPECT_EQ(entrance->text->text(), "10d");
    EXPECT_EQ(page->islandCountdown->text(), "10d");

    entrance->OnClick();
    EXPECT_EQ(entered, 1);
    EXPECT_FALSE(Shown(button));
    EXPECT_TRUE(Shown(entrance->backButton.Get()));
    EXPECT_FALSE(entrance->newBadge->activeSelf());
    EXPECT_FALSE(homeBadge->activeSelf());
    EXPECT_FALSE(HintOpen()) << "ten days left";

    // Ten days less 2 days 5 hours leaves the 7 days 19 hours expected below. The start therefore
    // has to come from the store and not from this launch.
    now += 2 * DAY_MS + 5 * HOUR_MS;
    Relaunch();
    ASSERT_TRUE(entrance->CheckActive());
    EXPECT_FALSE(entrance->newBadge->activeSelf()) << "the tap is remembered";
    EXPECT_FALSE(homeBadge->activeSelf());
    EXPECT_EQ(entrance->text->text(), "7d 19h");

    // The next autumn starts a new event: a new tap is asked for.
    now = Noon(2025, 10, 30);
    Relaunch();
    ASSERT_TRUE(entrance->CheckActive());
    EXPECT_TRUE(entrance->newBadge->activeSelf());
    EXPECT_TRUE(homeBadge->activeSelf());
    EXPECT_EQ(entrance->text->text(), "10d");
}

TEST_F(IslandHolidayEntranceTest, BackBelongsToTheEntranceOnlyWhileTheHolidayIslandIsOnScreen) {
    ASSERT_TRUE(entrance->CheckActive());
    // The return value tells whether the entrance used up the back key; false leaves it to the
    // page.
    EXPECT_FALSE(entrance->Back()) << "the main island is on screen";
    EXPECT_EQ(returned, 0);

    entrance->OnClick();
    EXPECT_TRUE(entrance->handleBack);
    EXPECT_TRUE(entrance->Back());
    EXPECT_EQ(returned, 1);
    EXPECT_TRUE(Shown(entrance->gameObject())) << "the button is back";
    EXPECT_FALSE(Shown(entrance->backButton.Get()));
    EXPECT_FALSE(entrance->Back()) << "handled once";

    // Building hides the entrance; the back key is the page's again.
    entrance->OnClick();
    // Leaving this way is not a return to the main island, so the counter stays at 1 and the back
    // key is no longer taken.
    entrance->Exit();
    EXPECT_FALSE(Shown(entrance->gameObject()));
    EXPECT_FALSE(Shown(entrance->backButton.Get()));
    EXPECT_FALSE(entrance->Back());
    EXPECT_EQ(returned, 1);

    // The page's back button asks the entrance through the builder's switch.
    entrance->OnClick();
    entrance->backButton->GetComponent<glint::Button>()->onClick.Invoke();
    EXPECT_EQ(returned, 2);
}

TEST_F(IslandHolidayEntranceTest, TheExpiryHintOpensAtTheFirstTapOfADayWithUnderThreeDaysLeft) {
    // Begun 7 days and 1 hour ago: 2 days 23 hours left.
    Utils::SetLong(H::AUTUMN.startTimeKey, now - 7 * DAY_MS - HOUR_MS);
    prefs->Save();
    Relaunch();
    ASSERT_TRUE(entrance->CheckActive());
    entrance->OnClick();
    Step(0.5f);
    ASSERT_TRUE(HintOpen());
    EXPECT_NE(HintBody().find("2d 23h"), std::string::npos) << HintBody();
    EXPECT_EQ(HintTitle(), glint::Localization::Main().Get("islands_16"));
    CloseHint();

    // Going back first makes the next tap a real second entry, so it is the day's limit that keeps
    // the hint closed.
    entrance->Back();
    entrance->OnClick();
    EXPECT_FALSE(HintOpen()) << "once a day";
    // Noon becomes three in the afternoon, still the same day. Since the page is new, the limit
    // has to come from the store.
    now += 3 * HOUR_MS;
    Relaunch();
    ASSERT_TRUE(entrance->CheckActive());
    entrance->OnClick();
    EXPECT_FALSE(HintOpen()) << "the day is stored";

    // 27 hours have now passed since the first hint: 71 hours less 27 leaves 44, shown as 1d 20h.
    now += DAY_MS;
    Relaunch();
    ASSERT_TRUE(entrance->CheckActive());
    entrance->OnClick();
    Step(0.5f);
    ASSERT_TRUE(HintOpen()) << "a new day";
    EXPECT_NE(HintBody().find("1d 20h"), std::string::npos) << HintBody();
    entrance->modalHint->gameObject()->Find("Card/Ok")->GetComponent<glint::Button>()->onClick.Invoke();
    Step(0.5f);
    EXPECT_FALSE(HintOpen());
}

TEST_F(IslandHolidayEntranceTest, ANewPlayerSeesNoEventUntilTwoDaysOrAFirstDiamond) {
    // One day since the install is under the two-day limit. The played flag then opens the event
    // with the clock unchanged, which shows that either condition is enough.
    Install(now - DAY_MS);
    EXPECT_FALSE(entrance->CheckActive());
    EXPECT_FALSE(Shown(entrance->gameObject()));
    EXPECT_FALSE(homeBadge->activeSelf());
    played = true;
    EXPECT_TRUE(entrance->CheckActive());
    EXPECT_TRUE(Shown(entrance->gameObject()));
}

TEST_F(IslandHolidayEntranceTest, CompletionClearsTheBadgesAndEndsTheOfferForGood) {
    ASSERT_TRUE(entrance->CheckActive());
    ASSERT_TRUE(homeBadge->activeSelf());
    entrance->SetHolidayComplete();
    EXPECT_FALSE(homeBadge->activeSelf());
    EXPECT_FALSE(entrance->newBadge->activeSelf());
    EXPECT_FALSE(entrance->CheckHoliday());

    Relaunch();
    // Switched off beforehand, so that a button found shown below could only have been turned on
    // by the check.
    entrance->gameObject()->SetActive(false);
    EXPECT_FALSE(entrance->CheckActive());
    EXPECT_FALSE(Shown(entrance->gameObject()));
    EXPECT_FALSE(homeBadge->activeSelf());
}

TEST_F(IslandHolidayEntranceTest, TheWinterEventUsesItsOwnStartAndName) {
    now = Noon(2024, 12, 20);
    catalogue.checkXMas = true;
    ASSERT_TRUE(entrance->CheckActive());
    // A start is written under the key of the event in season alone; the autumn key still reads
    // its default of 0.
    EXPECT_EQ(Utils::GetLong(H::WINTER.startTimeKey, 0), now);
    EXPECT_EQ(Utils::GetLong(H::AUTUMN.startTimeKey, 0), 0);
    // Two of the ten days are left, under the limit of three, so this tap opens the hint. There is
    // no relaunch: the same entrance has to read the moved clock.
    now += 8 * DAY_MS;
    entrance->OnClick();
    Step(0.5f);
    ASSERT_TRUE(HintOpen());
    EXPECT_EQ(HintTitle(), glint::Localization::Main().Get("islands_20"));
}

}  // namespace
}  // namespace glintwork::testing
