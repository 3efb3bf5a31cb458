/*
 * Checks the daily missions from the pure rules up to the running service. The rule tests call
 * MissionRules with plain values: the day index, the stored set-up string, category matching and
 * bar fills. The service tests store a set-up for day 0, call EnsureInit so that it is taken up,
 * then report actions directly or through the neighbour slots and read back tasks, preferences and
 * popup. The fixture's clock decides which day it is, and both day and position are part of the
 * keys the counts are saved under, so the order of clock change, set-up and EnsureInit matters.
 */
#include "MissionTestSupport.h"

#include "data/Pic.h"

#include <map>
#include <set>

namespace glintwork::testing {
namespace {

using Type = MissionManager::Type;

// 2024-03-10 20:00 UTC (T0 + 8 h) and friends.
constexpr int64_t HOUR = 3600000LL;

// The day count is multiplied in 64 bits because DAY_MS is an int64_t: a single year is already
// 365 * 86400000, about 31.5 billion, far past a 32-bit int.
int64_t Utc(int year, int month, int day, int hour, int minute = 0) {
    return DateTime::DaysFromCivil(year, month, day) * DAY_MS + hour * HOUR + minute * 60000LL;
}

// The index is the difference between two calendar dates, not elapsed time divided by a day. From
// 23:00 to 00:30 only 90 minutes pass, yet the index is 1. A clock behind the start gives a
// negative index rather than 0, which the service relies on to tell that no day has begun.
TEST(MissionDayIndex, CountsWholeUtcCalendarDays) {
    struct Case {
        const char* name;
        int64_t start, now;
        int want;
    };
    const Case cases[] = {
        {"same day, morning to night", Utc(2024, 3, 10, 0, 1), Utc(2024, 3, 10, 23, 59), 0},
        {"next day just after midnight", Utc(2024, 3, 10, 23, 0), Utc(2024, 3, 11, 0, 30), 1},
        {"New Year at 00:00 UTC", Utc(2024, 12, 31, 23, 59), Utc(2025, 1, 1, 0, 0), 1},
        // Elapsed time would say 365 days and 5 hours; the calendar says 366.
        {"a year on, past 1 January", Utc(2024, 3, 10, 20, 0), Utc(2025, 3, 11, 1, 0), 366},
        {"the evening after a New Year", Utc(2024, 6, 1, 22, 0), Utc(2025, 1, 2, 9, 0), 215},
        {"a clock before the start", Utc(2024, 3, 10, 12, 0), Utc(2024, 3, 9, 12, 0), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MissionRules::DayIndex(c.start, c.now), c.want) << c.name;
}

// The string holds three pool positions followed by their three targets, so "4,0,1,1,1,2" puts
// position 4 first and gives the third task a target of 2. Kind turns a position into the number
// of a Type.
TEST(MissionDaySetup, ParsesOnlyThreeDifferentPoolPositionsWithTargets) {
    const auto ok = MissionRules::DaySetup::Parse("4,0,1,1,1,2");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->Kind(0), static_cast<int>(Type::WatchAd));
    EXPECT_EQ(ok->Kind(1), static_cast<int>(Type::CompletePic));
    EXPECT_EQ(ok->Kind(2), static_cast<int>(Type::UseProp));
    EXPECT_EQ(ok->targets[2], 2);
    EXPECT_EQ(ok->Write(), "4,0,1,1,1,2");
    // The refused strings are, in order: empty, one field short, one too many, a repeated
    // position, positions just outside 0 to 4 on either side, a zero target, a letter, a space
    // before a digit, and an empty field. Parsing is strict because a refused string makes the
    // service draw a new day.
    for (const char* bad : {"", "4,0,1,1,1", "4,0,1,1,1,2,3", "4,4,1,1,1,1", "5,0,1,1,1,1", "-1,0,1,1,1,1",
                            "4,0,1,0,1,1", "4,0,x,1,1,1", "4,0,1,1,1, 2", "4,,1,1,1,1"})
        EXPECT_FALSE(MissionRules::DaySetup::Parse(bad)) << '"' << bad << '"';
}

TEST(MissionDaySetup, DrawsThreeKindsNeverTwiceWithTheirTargets) {
    std::map<int, std::set<int>> targets;
    for (int n = 0; n < 400; ++n) {
        const auto s = MissionRules::DaySetup::Draw();
        std::set<int> kinds;
        for (int i = 0; i < 3; ++i) {
            kinds.insert(s.Kind(i));
            targets[s.Kind(i)].insert(s.targets[static_cast<size_t>(i)]);
        }
        // A set drops duplicates, so a size of 3 proves that the kinds differ.
        ASSERT_EQ(kinds.size(), 3u) << s.Write();
        ASSERT_EQ(MissionRules::DaySetup::Parse(s.Write())->Write(), s.Write());
    }
    const std::map<int, std::set<int>> want = {{static_cast<int>(Type::CompletePic), {1}},
                                               {static_cast<int>(Type::UseProp), {1, 2}},
                                               {static_cast<int>(Type::ImportPic), {1, 2}},
                                               {static_cast<int>(Type::Share), {1}},
                                               {static_cast<int>(Type::WatchAd), {1}}};
    // Comparing whole maps works both ways: it fails on a target outside the wanted set, and also
    // if a wanted target never came up in the 400 draws.
    EXPECT_EQ(targets, want);
    // 1 only above one half.
    auto identity = [](std::array<int, 5>&) {};
    // With the shuffle replaced by one that changes nothing, positions 0, 1 and 2 are taken in
    // order. Position 0 has the fixed target 1, while the other two follow the roll: 0.5 is not
    // above one half and gives 2, 0.51 gives 1.
    EXPECT_EQ(MissionRules::DaySetup::Draw([] { return 0.5f; }, identity).Write(), "0,1,2,1,2,2");
    EXPECT_EQ(MissionRules::DaySetup::Draw([] { return 0.51f; }, identity).Write(), "0,1,2,1,1,1");
}

TEST(MissionRulesFits, CategoryOfAFinishedPicture) {
    struct Case {
        const char* category;
        bool themePic;
        const char* themeCategory;
        bool fits;
    };
    // An empty task category takes any picture. "theme" looks at the album flag alone, so a plain
    // picture fails even when its own category reads "theme". Any other category must equal the
    // picture's, whether or not it comes from an album.
    const Case cases[] = {
        {"", false, "animal", true},      {"", true, "flower", true},       {"theme", true, "flower", true},
        {"theme", false, "theme", false}, {"flower", true, "flower", true}, {"flower", false, "flower", true},
        {"flower", true, "na", false},    {"animal", false, "food", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MissionRules::Fits(c.category, c.themePic, c.themeCategory), c.fits)
            << "'" << c.category << "' for " << (c.themePic ? "album " : "") << c.themeCategory;
}

TEST(MissionRulesFills, ListAndPopup) {
    EXPECT_FLOAT_EQ(MissionRules::ListFill(0), 0.f);
    EXPECT_FLOAT_EQ(MissionRules::ListFill(1), 0.369f);
    EXPECT_FLOAT_EQ(MissionRules::ListFill(2), 0.664f);
    EXPECT_FLOAT_EQ(MissionRules::ListFill(3), 1.f);
    EXPECT_FLOAT_EQ(MissionRules::PopupFill(1), 0.367f);
    EXPECT_FLOAT_EQ(MissionRules::PopupFill(2), 0.663f);
    EXPECT_FLOAT_EQ(MissionRules::PopupFill(3), 1.f);
}

// ---------------------------------------------------------------- the service

TEST_F(MissionTest, FirstStartStoresTheStartAndTodaysTasks) {
    missions->EnsureInit();
    // The default of -1 cannot be mistaken for a stored start, so a missing value fails the check.
    EXPECT_EQ(Utils::GetLong("missionStartDay", -1), T0);
    EXPECT_EQ(missions->dayIdx, 0);
    ASSERT_TRUE(missions->todayMission);
    EXPECT_EQ(missions->todayMission->tasks.size(), 3u);
    const auto stored = MissionRules::DaySetup::Parse(Prefs().GetString("mission_config_0"));
    ASSERT_TRUE(stored);
    // The set-up is drawn at random, so the expected tasks are read from the stored string. Tasks
    // keep its order, which matters because counts are saved by position.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(static_cast<int>(missions->todayMission->tasks[static_cast<size_t>(i)].type), stored->Kind(i));
        EXPECT_EQ(missions->todayMission->tasks[static_cast<size_t>(i)].count, stored->targets[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(PrefInt("lastDayIdx"), 0);
}

TEST_F(MissionTest, ARestartOnTheSameDayKeepsTasksAndCounts) {
    // The set-up is stored before EnsureInit, which then takes it up instead of drawing one.
    StoreDay(0, "1,0,4,2,1,1");  // UseProp x2, CompletePic, WatchAd
    missions->EnsureInit();
    missions->UseProp();
    missions->WatchAd();
    // One of two prop uses leaves the first task open, while the single video finishes its own, so
    // one task is done.
    ASSERT_EQ(missions->todayMission->doneCount(), 1);
    const std::string config = Prefs().GetString("mission_config_0");

    // Eleven hours after noon is still before midnight UTC, so the day index stays 0 and the saved
    // counts still belong to today.
    now = T0 + 11 * HOUR;  // 23:00 the same day
    Utils::ResetClockState();
    // Reopen points missions at a new service, so what is read below can only have come from the
    // saved store.
    Reopen();
    missions->EnsureInit();
    ASSERT_TRUE(missions->todayMission);
    EXPECT_EQ(Prefs().GetString("mission_config_0"), config);
    const auto& t = missions->todayMission->tasks;
    EXPECT_EQ(t[0].type, Type::UseProp);
    EXPECT_EQ(t[0].currentCount, 1);
    EXPECT_FALSE(t[0].done());
    EXPECT_EQ(t[1].currentCount, 0);
    EXPECT_TRUE(t[2].done());
    EXPECT_EQ(missions->todayMission->doneCount(), 1);
}

TEST_F(MissionTest, AStoredSetUpThatIsNotOneIsDrawnAgain) {
    // Position 0 three times is refused by Parse. The string found afterwards does parse, which
    // proves that it was replaced in the store and not just ignored.
    StoreDay(0, "0,0,0,1,1,1");
    missions->EnsureInit();
    ASSERT_TRUE(missions->todayMission);
    EXPECT_TRUE(MissionRules::DaySetup::Parse(Prefs().GetString("mission_config_0")));
}

TEST_F(MissionTest, TheDayMovesWithTheClock) {
    missions->EnsureInit();
    const auto first = missions->todayMission;
    // The next day seen when the bar turns on again.
    now = T0 + DAY_MS;
    missions->UpdateDayIdx();
    EXPECT_EQ(missions->dayIdx, 1);
    // The tasks are compared by pointer: a new day brings a new mission object, while setting the
    // clock back keeps the one already shown.
    EXPECT_NE(missions->todayMission, first);
    EXPECT_TRUE(Prefs().HasKey("mission_config_1"));
    const auto second = missions->todayMission;
    // Set back a day: the index follows, the tasks shown stay and count under the earlier day.
    now = T0;
    missions->UpdateDayIdx();
    EXPECT_EQ(missions->dayIdx, 0);
    EXPECT_EQ(missions->todayMission, second);
    // The second day's tasks are drawn at random, so kind and position are looked up instead of
    // being written in.
    const int position = PositionOf(second->tasks[0].type);
    missions->StepMission(second->tasks[0].type);
    // The key is mission_count_, the day index, then the position. The tasks were drawn for day 1
    // but the step lands under day 0, because the key uses the current index.
    EXPECT_EQ(PrefInt("mission_count_0_" + std::to_string(position)), 1);
}

TEST_F(MissionTest, AClockBeforeTheFirstDayLeavesTheDayUnset) {
    // The start lies one day after the clock, giving an index of -1. In that state no set-up may
    // be stored, neither for day 0 nor under a "-1" key.
    Utils::SetLong("missionStartDay", T0 + DAY_MS);
    missions->EnsureInit();
    EXPECT_EQ(missions->dayIdx, -1);
    EXPECT_FALSE(missions->todayMission);
    EXPECT_FALSE(Prefs().HasKey("mission_config_0"));
    EXPECT_FALSE(Prefs().HasKey("mission_config_-1"));
    // With no tasks for today the hooks must return quietly, and the list must refuse to open.
    missions->UseProp();
    missions->WatchAd();
    list->Show();
    EXPECT_FALSE(list->IsShowing());
    // The clock reaches the first day.
    now = T0 + DAY_MS + HOUR;
    missions->UpdateDayIdx();
    EXPECT_EQ(missions->dayIdx, 0);
    EXPECT_TRUE(missions->todayMission);
}

TEST_F(MissionTest, HooksFindTheirKindOnly) {
    StoreDay(0, "1,2,3,2,1,1");  // UseProp x2, ImportPic, Share
    missions->EnsureInit();
    // None of these kinds is in today's set-up, so each step must find no task and change nothing.
    for (Type other :
         {Type::CompletePic, Type::WatchAd, Type::BuyPic, Type::BuyDiamond, Type::AddToGallery, Type::BuyGallerySeat})
        missions->StepMission(other);
    EXPECT_EQ(missions->todayMission->doneCount(), 0);
    // Through the slots the lower subsystems call.
    ImportServices::missionImportPic();
    ShellNeighbours::Missions().AddToGallery();
    // The slot is called through its pointer on the next line, so the test has to stop here if
    // nothing was registered.
    ASSERT_NE(DataServices::missions.Get(), nullptr);
    DataServices::missions.Get()->BuyPic();
    const auto& t = missions->todayMission->tasks;
    // Of the three slot calls only the import matches a task. It moves to 1 of 2, while the
    // gallery and purchase reports find nothing.
    EXPECT_EQ(t[1].currentCount, 1);
    EXPECT_EQ(t[0].currentCount, 0);
    missions->UseProp();
    missions->UseProp();
    missions->UseProp();
    EXPECT_EQ(t[0].currentCount, 2) << "a done task counts no further";
    EXPECT_EQ(PrefInt("mission_count_0_0"), 2);
}

// The category is written straight into the live task, so that each pairing can be tried without
// drawing a day for it. The other two tasks stay open, so finishing this one again and again never
// completes the day.
TEST_F(MissionTest, AFinishedPictureFitsByCategory) {
    StoreDay(0, "0,1,3,1,1,1");
    missions->EnsureInit();
    auto& task = missions->todayMission->tasks[0];
    auto pic = [](const char* category) {
        auto p = std::make_shared<Pic>();
        p->Category = std::string(category);
        return p;
    };
    struct Case {
        const char* taskCategory;
        const char* picCategory;
        bool counts;
    };
    const Case cases[] = {
        {"", "daily", true},
        {"theme", "theme_flower", true},
        {"theme", "animal", false},
        {"animal", "animal", true},
        {"animal", "food", false},
        // An album picture whose album is not in the catalogue has the category "na".
        {"flower", "theme_flower", false},
    };
    for (const Case& c : cases) {
        task.category = c.taskCategory;
        // The target is 1, so without this reset a task finished by one case would ignore the next
        // picture.
        task.currentCount = 0;
        missions->CompletePic(pic(c.picCategory));
        EXPECT_EQ(task.currentCount, c.counts ? 1 : 0) << c.taskCategory << " / " << c.picCategory;
    }
    // The analytics front's report reaches the task through its slot, with the row.
    task.category = "animal";
    task.currentCount = 0;
    auto row = pic("animal");
    PicFacts facts;
    facts.name = "x";
    // The facts are given a raw pointer, and row keeps the picture alive until the call is over.
    facts.record = static_cast<const Pic*>(row.get());
    ASSERT_NE(SdkNeighbours::missions.Get(), nullptr);
    SdkNeighbours::missions.Get()->CompletePic(facts);
    EXPECT_EQ(task.currentCount, 1);
}

// Follows one day to its end: the first task brings the popup up and lets it go, the second sets
// no prize, and the third stores the prize and the completed day under today's index.
TEST_F(MissionTest, TheLastTaskShowsThePopupWithThreeAndSetsThePrizeOnce) {
    StoreDay(0, "4,3,0,1,1,1");  // WatchAd, Share, CompletePic
    missions->EnsureInit();
    ASSERT_NO_FATAL_FAILURE(SdkNeighbours::missions.Get()->WatchAd());
    Step(0.3f);
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_EQ(popup->count(), 1);
    Step(1.2f);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    EXPECT_TRUE(popup->canShow);
    missions->Share();
    // Today's index is 0, so -1 has to be the default here: it tells "no prize" from "prize of day
    // 0".
    EXPECT_EQ(PrefInt("pending_mission_prize", -1), -1);
    EXPECT_FALSE(missions->showMissionPrize);
    // A null picture still counts for this task, so callers without a picture row can report a
    // finish.
    missions->CompletePic(nullptr);
    EXPECT_EQ(PrefInt("pending_mission_prize", -1), 0);
    EXPECT_EQ(PrefInt("mission_complete_day_idx", -1), 0);
    EXPECT_TRUE(missions->showMissionPrize);
    EXPECT_TRUE(ShellNeighbours::Missions().HasPrizeToShow());
    Step(0.3f);
    // Share and CompletePic were reported with no frame between them, so the popup has to end on 3
    // and not stay at 2.
    EXPECT_EQ(popup->count(), 3);
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(popup->progress->fillAmount(), 1.f);
    EXPECT_EQ(popup->text->text(), "3");
    Step(1.2f);

    // Claimed: later hooks of done kinds bring nothing back.
    Prefs().SetInt("pending_mission_prize", -1);
    missions->showMissionPrize = false;
    missions->WatchAd();
    missions->Share();
    missions->CompletePic(nullptr);
    Step(0.5f);
    EXPECT_EQ(PrefInt("pending_mission_prize", -1), -1);
    EXPECT_FALSE(missions->showMissionPrize);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    EXPECT_EQ(PrefInt("mission_count_0_0"), 1);
}

// No counts are stored here, only the completed day. Its match with today's index is enough to
// mark the mission done, and a later report then writes no count.
TEST_F(MissionTest, AllDoneTodayStaysDoneAfterARestart) {
    StoreDay(0, "4,3,0,1,1,1");
    Prefs().SetInt("mission_complete_day_idx", 0);
    missions->EnsureInit();
    EXPECT_TRUE(missions->todayMission->done());
    missions->WatchAd();
    EXPECT_FALSE(Prefs().HasKey("mission_count_0_0"));
}

TEST_F(MissionTest, ThePopupUpdatesItsCountWhileOut) {
    popup->Show(1);
    Step(0.5f);
    popup->Show(2);
    EXPECT_EQ(popup->count(), 2);
    EXPECT_FLOAT_EQ(popup->progress->fillAmount(), 0.663f);
    // Still the first showing's time: gone 1.22 s after it.
    Step(0.8f);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    EXPECT_TRUE(popup->canShow);
}

class NewStyleMissionTest : public MissionTest {
protected:
    // The scene calls this before it creates the service, which reads the style at that moment;
    // setting the key in the test body would come too late.
    void BeforeMissions() override { Prefs().SetInt("newStyle", 2); }
};

TEST_F(NewStyleMissionTest, NothingAdvancesAndNoPopupShows) {
    // A valid set-up lies ready, so the absence of tasks comes from the style and not from missing
    // data.
    StoreDay(0, "4,3,0,1,1,1");
    missions->EnsureInit();
    missions->UpdateDayIdx();
    EXPECT_FALSE(missions->enabled());
    EXPECT_FALSE(missions->todayMission);
    SdkNeighbours::missions.Get()->WatchAd();
    missions->Share();
    missions->CompletePic(nullptr);
    Step(0.5f);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    // The start day is a 64-bit value written through Utils, so its presence is looked up under
    // the low-bits key.
    EXPECT_FALSE(Prefs().HasKey("missionStartDay_lowBits"));
    EXPECT_FALSE(Prefs().HasKey("mission_count_0_0"));
    EXPECT_FALSE(Prefs().HasKey("pending_mission_prize"));
    EXPECT_FALSE(missions->showMissionPrize);
}

}  // namespace
}  // namespace glintwork::testing
