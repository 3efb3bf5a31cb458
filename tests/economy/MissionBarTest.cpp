#include "MissionTestSupport.h"

#include "core/ui/HouseStyle.h"

#include "engine/ui/Text.h"

namespace glintwork::testing {
namespace {

// The home page's bar as the shell builds it: "MissionBar" holding the card "Mission" with its
// label and the task-done badge; the bar is turned on once the start-up's set-up ran.
class MissionBarTest : public MissionTest {
protected:
    void BuildBar() {
        home = glint::CreateUIObject("MissionBar", canvasObject);
        home->SetActive(false);
        glint::GameObject* card = glint::CreateUIObject("Mission", home, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        style::Label("Label", card, "Daily missions", style::BODY, style::TEXT, {0, 0}, {420, 96}, true);
        badge = glint::CreateUIObject("NewBadge", card);
        badge->SetActive(false);
        bar = AttachMissionBar(home, badge);
        ASSERT_NE(bar, nullptr);
    }
    // The start-up's set-up, then the home page shows.
    void Start() {
        missions->EnsureInit();
        home->SetActive(true);
        Step(0.3f);
    }
    bool On(const glint::Ref<glint::GameObject>& g) const { return g && g->activeInHierarchy(); }

    glint::GameObject* home = nullptr;
    glint::GameObject* badge = nullptr;
    MissionBar* bar = nullptr;
};

TEST_F(MissionBarTest, CoinsOwedComeFirstAndPayOnce) {
    BuildBar();
    StoreDay(0, "4,3,0,1,1,1");
    Prefs().SetInt("mission_complete_day_idx", 0);
    Prefs().SetInt("pending_mission_prize", 0);
    Prefs().SetInt(ModalCompensation::KEY, 120);
    const int before = user->coins;
    Start();
    ASSERT_TRUE(compensation->IsShowing());
    EXPECT_EQ(user->coins, before);
    compensation->window->TurnOff();
    Step(0.3f);
    EXPECT_EQ(user->coins, before + 120);
    EXPECT_EQ(PrefInt(ModalCompensation::KEY), 0);
    // Turned off and on again (the home page left and shown): nothing more is paid.
    home->SetActive(false);
    home->SetActive(true);
    Step(0.3f);
    EXPECT_FALSE(compensation->IsShowing());
    EXPECT_EQ(user->coins, before + 120);
}

TEST_F(MissionBarTest, NothingOwedShowsNoCompensation) {
    BuildBar();
    Prefs().SetInt(ModalCompensation::KEY, 0);
    Prefs().SetInt("pending_mission_prize", 5);  // another day's
    Start();
    EXPECT_FALSE(compensation->IsShowing());
    EXPECT_FALSE(list->IsShowing());
}

TEST_F(MissionBarTest, TheFirstTapOpensTheListAndPutsTheRedDotAwayForGood) {
    BuildBar();
    Start();
    EXPECT_TRUE(On(bar->redDot));
    EXPECT_TRUE(On(bar->action));
    EXPECT_FALSE(On(bar->done));
    ShellNeighbours::Missions().ShowMission();
    Step(0.3f);
    EXPECT_TRUE(list->IsShowing());
    EXPECT_FALSE(On(bar->redDot));
    EXPECT_EQ(PrefInt("hasClickMission"), 1);
    Reopen();
    BuildBar();
    Start();
    EXPECT_FALSE(On(bar->redDot));
}

TEST_F(MissionBarTest, TheBarShowsTheDayDoneAndANewDayOpen) {
    BuildBar();
    StoreDay(0, "4,3,0,1,1,1");
    StoreDay(1, "4,3,0,1,1,1");
    Start();
    EXPECT_EQ(bar->text->text(), "3 tasks for a gift");
    missions->WatchAd();
    missions->Share();
    missions->CompletePic(nullptr);
    EXPECT_TRUE(On(bar->done));
    EXPECT_FALSE(On(bar->action));
    EXPECT_EQ(bar->text->text(), "All done today!");
    // The next day is noticed when the home page shows again.
    now = T0 + DAY_MS;
    missions->showMissionPrize = false;
    home->SetActive(false);
    home->SetActive(true);
    EXPECT_EQ(missions->dayIdx, 1);
    EXPECT_TRUE(On(bar->action));
    EXPECT_FALSE(On(bar->done));
    EXPECT_FALSE(badge->activeSelf()) << "the badge is the cross-stitch layout's";
}

}  // namespace
}  // namespace glintwork::testing
