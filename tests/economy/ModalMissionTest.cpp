/*
 * Covers the daily mission list and the dialog that pays coins back. The list is drawn from the
 * mission manager's tasks and the prize dialog's entries, so the tests move the manager on, open
 * the list and read its rows, bar and items. Finishing the last task stores the day as a pending
 * prize. The compensation dialog keeps the owed coins in the preferences and pays them when it is
 * dismissed, which is tested across killed processes as well.
 */
#include "MissionTestSupport.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace glintwork::testing {
namespace {

using Type = MissionManager::Type;

class ModalMissionTest : public MissionTest {
protected:
    // WatchAd, UseProp x2, Share.
    void Day() {
        StoreDay(0, "4,1,3,1,2,1");
        missions->EnsureInit();
    }
    void Open() {
        list->Show();
        Step(0.3f);
    }
};

TEST_F(ModalMissionTest, TheBarFillsWithTheTasksDone) {
    Day();
    // Indexed by the number of tasks done. The stops are not even thirds, so they cannot be worked
    // out from done / 3.
    const float fills[] = {0.f, 0.369f, 0.664f, 1.f};
    // The steps add up, each finishing exactly one more task. The last one needs two uses because
    // that task counts to 2.
    const std::function<void()> steps[] = {[] {}, [this] { missions->WatchAd(); }, [this] { missions->Share(); },
                                           [this] {
                                               missions->UseProp();
                                               missions->UseProp();
                                           }};
    for (int done = 0; done <= 3; ++done) {
        SCOPED_TRACE(done);
        steps[done]();
        Open();
        ASSERT_TRUE(list->IsShowing());
        EXPECT_FLOAT_EQ(list->processIndicator->fillAmount(), fills[done]);
        EXPECT_EQ(list->giftBg->activeSelf(), done == 3);
        list->Hide();
        Step(0.3f);
    }
}

TEST_F(ModalMissionTest, RowsShowEachTaskAndItsProgress) {
    Day();
    missions->UseProp();
    missions->WatchAd();
    Open();
    struct Want {
        const char* text;
        const char* progress;
        bool done, video;
    };
    // One use out of two leaves the wand row open, with its button on. The finished video row
    // swaps the button for the done badge but keeps its video badge.
    const Want want[] = {
        {"Watch video", "<color=#26D278>1</color>/1", true, true},
        {"Use the magic wand", "<color=#26D278>1</color>/2", false, false},
        {"Share a picture", "<color=#26D278>0</color>/1", false, false},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ItemMission* row = list->Row(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->content->text(), want[i].text);
        EXPECT_EQ(row->process->text(), want[i].progress);
        EXPECT_EQ(row->doneBadge->activeSelf(), want[i].done);
        EXPECT_EQ(row->button->gameObject()->activeSelf(), !want[i].done);
        EXPECT_EQ(row->videoBadge->activeSelf(), want[i].video);
    }
    // A count past the target shows the target.
    MissionManager::Task over;
    over.type = Type::CompletePic;
    over.category = "animal";
    over.count = 1;
    over.currentCount = 3;
    EXPECT_EQ(ItemMission::ProgressText(over), "<color=#26D278>1</color>/1");
    // The category becomes the end of the phrase key, so animal gives mission_pic_animal.
    EXPECT_EQ(ItemMission::PhraseKey(over), "mission_pic_animal");
}

TEST_F(ModalMissionTest, TheDaysPrizesShowByTheirFirstAmount) {
    Day();
    auto entry = [](int coins, int props, int pics) {
        auto m = std::make_shared<MissionManager::Mission>();
        m->coins = coins;
        m->props = props;
        m->pics = pics;
        return m;
    };
    // Each entry has a single amount above zero, which picks both its count and its icon. Item i
    // matches sprite i only because the entries come in the order coins, props, pictures.
    prize->rewards = {entry(50, 0, 0), entry(0, 1, 0), entry(0, 0, 2)};
    Open();
    Open();  // a second showing replaces the items
    ASSERT_EQ(list->RewardCount(), 3);
    const char* counts[] = {"x50", "x1", "x2"};
    for (int i = 0; i < 3; ++i) {
        glint::GameObject* item = list->rewardsContainer->GetChild(i);
        EXPECT_EQ(item->Find("Count")->GetComponent<glint::Text>()->text(), counts[i]);
        EXPECT_EQ(item->Find("Icon")->GetComponent<glint::Image>()->sprite(), list->rewardSprites[i]);
    }
}

TEST_F(ModalMissionTest, TheVideoRowPlaysTheMissionVideoAndItsListenerCountsTheTask) {
    Day();
    // Share and both uses come first so that the video is the last open task and counting it
    // completes the day.
    missions->Share();
    missions->UseProp();
    missions->UseProp();
    Open();
    list->Row(0)->OnClick();
    Step(0.3f);
    EXPECT_FALSE(list->IsShowing());
    ASSERT_EQ(video.placements, std::vector<std::string>{"mission_ad"});
    EXPECT_FALSE(missions->todayMission->tasks[0].done()) << "the row itself counts nothing";
    // The advert listener's report, then the reward.
    SdkNeighbours::missions.Get()->WatchAd();
    video.Pay();
    EXPECT_TRUE(missions->todayMission->done());
    // Completing the day writes its index, 0, under both keys; a -1 would mean the key was not
    // set.
    EXPECT_EQ(PrefInt("pending_mission_prize", -1), 0);
    EXPECT_EQ(PrefInt("mission_complete_day_idx", -1), 0);
}

TEST_F(ModalMissionTest, WithoutAVideoTheRowPlaysNothing) {
    Day();
    sdk->hasVideo = false;
    Open();
    list->Row(0)->OnClick();
    EXPECT_TRUE(video.placements.empty());
}

// ---------------------------------------------------------------- coins paid back

TEST_F(MissionTest, CompensationPaysOnceOnDismissalAndClearsTheKey) {
    Prefs().SetInt(ModalCompensation::KEY, 300);
    const int before = user->coins;
    int after = 0;
    // The action is good for one dismissal: the second OnDismiss below must leave the count at 1.
    compensation->SetDismissActonOnce([&after] { ++after; });
    compensation->Show(300);
    Step(0.3f);
    ASSERT_TRUE(compensation->IsShowing());
    EXPECT_EQ(compensation->text->text(), "+300");
    EXPECT_EQ(user->coins, before) << "nothing before it goes";
    compensation->window->TurnOff();
    Step(0.3f);
    EXPECT_EQ(user->coins, before + 300);
    EXPECT_EQ(PrefInt(ModalCompensation::KEY), 0);
    EXPECT_EQ(after, 1);
    // Shown and dismissed again with nothing owed: nothing more.
    compensation->Show(0);
    compensation->OnDismiss();
    EXPECT_EQ(user->coins, before + 300);
    EXPECT_EQ(after, 1);
}

TEST_F(MissionTest, CompensationSurvivesAKillAndPaysOnce) {
    Prefs().SetInt(ModalCompensation::KEY, 300);
    ASSERT_TRUE(Prefs().Save());
    const int before = user->coins;
    // The order matters, because a dismissal uses up the debt. Killed with the dialog up, the 300
    // stay owed and the coins are unchanged; killed after the dismissal, the key is 0 and the
    // coins are 300 higher. Both rounds compare with the same starting balance.
    for (bool dismissed : {false, true}) {
        SCOPED_TRACE(dismissed);
        CloseEngine();
        ASSERT_NO_FATAL_FAILURE(RunAndKill([&] {
            OpenEngine();
            BuildMissionScene();
            ModalCompensation* c = ModalCompensation::instance.Get();
            // The amount is read from the saved preferences, so the second round shows what the
            // first kill left behind.
            c->Show(glint::Preferences::Current().GetInt(ModalCompensation::KEY, 0));
            Step(0.3f);
            if (dismissed) {
                c->window->TurnOff();
                Step(0.3f);
            }
            return true;
        }));
        OpenEngine();
        BuildMissionScene();
        EXPECT_EQ(user->coins, before + (dismissed ? 300 : 0));
        EXPECT_EQ(PrefInt(ModalCompensation::KEY), dismissed ? 0 : 300);
    }
}

}  // namespace
}  // namespace glintwork::testing
