// The achievements: the goals of the configuration, what each event counts, the day count, the
// page's list, and the reward dialog's claims.

#include "AchievementTestSupport.h"

#include "engine/ui/Widgets.h"

#include <set>

namespace glintwork::testing {
namespace {

// The single "pic" entry of CONFIG becomes eight goals that stand where the entry stood, between
// runner and magician, and each gets both of its levels. The comparison is ordered, so data has to
// iterate in the configuration's order and not by key.
TEST_F(AchievementTest, APicEntryExpandsToTheEightCategoriesInTheTablesOrderWithTheWholeLevelList) {
    std::vector<std::string> keys;
    for (const auto& [key, tasks] : manager->rules.data)
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"runner", "daily", "animal", "flower", "food", "people", "festival",
                                              "fun", "fashion", "magician", "rich"}));

    struct Row {
        const char* type;
        const char* stem;
        const char* category;
        const char* titleKey;
    };
    // The columns are separate because the names differ: daily draws its badge from "freelance"
    // and its title from "achieve_pic_recommend". Only goals that come from the "pic" entry carry
    // a category; runner and rich leave it empty.
    const Row rows[] = {
        {"runner", "runner", "", "achieve_runner"},
        {"daily", "freelance", "daily", "achieve_pic_recommend"},
        {"festival", "party king", "festival", "achieve_pic_festival"},
        {"fashion", "fashion", "fashion", "achieve_pic_fashion"},
        {"rich", "rich", "", "achieve_rich"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        const auto* goal = manager->rules.Goal(r.type);
        ASSERT_NE(goal, nullptr);
        // Levels are numbered from 1, so index 0 holds level 1.
        for (size_t i = 0; i < goal->size(); ++i) {
            EXPECT_EQ((*goal)[i]->level, static_cast<int>(i) + 1);
            EXPECT_EQ((*goal)[i]->badageName, r.stem);
            EXPECT_EQ((*goal)[i]->picCategory, r.category);
            EXPECT_EQ((*goal)[i]->TitleKey(), r.titleKey);
        }
    }
    const auto& animal = *manager->rules.Goal("animal");
    ASSERT_EQ(animal.size(), 2u);
    EXPECT_EQ(animal[1]->count, 3);
    EXPECT_EQ(animal[1]->coins, 15);
}

TEST_F(AchievementTest, AMalformedConfigurationLeavesNoGoalsAndAnEmptyPage) {
    // In turn: an object where a list is expected, text that is not JSON, a goal without tasks,
    // and a count given as a string. The last one fails inside a task, so a goal that is already
    // partly read must not stay in data either.
    for (const char* bad :
         {"{}", "not json", R"([{"type": "rich"}])", R"([{"type": "rich", "tasks": [{"count": "1", "coins": 5}]}])"}) {
        SCOPED_TRACE(bad);
        AchievementRules rules;
        EXPECT_THROW(rules.LoadConfig(bad), std::runtime_error);
        EXPECT_TRUE(rules.data.empty());
    }
}

// The first start is itself a day, so runner begins at 1 where the other counters begin at 0. That
// is still short of runner's first target of 2, so no reward is pending and the home badge is off.
TEST_F(AchievementTest, TheFirstStartHasRunnerAtOneEverythingElseAtZeroAndNoReward) {
    EXPECT_EQ(manager->rules.countDict.at("runner"), 1);
    for (const auto& [key, n] : manager->rules.countDict) {
        if (key != "runner") {
            EXPECT_EQ(n, 0) << key;
        }
    }
    EXPECT_TRUE(manager->rules.pendingRewards.empty());
    ASSERT_FALSE(badge.empty());
    EXPECT_FALSE(badge.back());
    EXPECT_EQ(manager->GetActiveDays(), 1);

    // Each goal at its first level; runner's counter already shows.
    auto tasks = manager->rules.GetTasks();
    // Eleven goals: runner, the eight categories, magician and rich. Runner comes first because it
    // is at 1 of 2 while the others have no progress.
    ASSERT_EQ(tasks.size(), 11u);
    EXPECT_EQ(tasks.front()->PendingKey(), "runner-1");
    EXPECT_EQ(tasks.front()->currentCount, 1);
    for (const auto& t : tasks) {
        EXPECT_EQ(t->level, 1) << t->type;
        EXPECT_FALSE(t->pending) << t->type;
        EXPECT_EQ(t->BadgeUri(), "Assets/UI/v3/achievement/badge/ic_" + t->badageName + "_1.png");
    }
}

TEST_F(AchievementTest, AFinishedPictureCountsItsCategory) {
    // A nature picture counts for flower unless it is a photo, and a stitch picture counts for
    // daily whatever its category. "sports" has no goal. "runner" is a goal but not a picture
    // category, so a picture that carries it must leave the day count alone.
    struct Row {
        bool stitch;
        const char* category;
        bool photo;
        const char* counted;  // "" for nothing
    } rows[] = {
        {false, "animal", false, "animal"}, {false, "nature", false, "flower"}, {false, "nature", true, ""},
        {true, "animal", false, "daily"},   {false, "sports", false, ""},       {false, "runner", false, ""},
        {false, "flower", true, "flower"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.category) + (r.photo ? " photo" : "") + (r.stitch ? " stitch" : ""));
        // Each row loads its own rules, so the whole counter map can be compared: one counter goes
        // up by 1 and the others keep their values.
        AchievementRules rules;
        rules.LoadConfig(CONFIG);
        rules.Load();
        const auto before = rules.countDict;
        auto shown = rules.CompletePic(AchievementRules::CategoryOf(r.stitch, r.category, r.photo), false);
        auto expected = before;
        if (*r.counted)
            ++expected[r.counted];
        EXPECT_EQ(rules.countDict, expected);
        EXPECT_EQ(Keys(shown),
                  *r.counted ? std::vector<std::string>{std::string(r.counted) + "-1"} : std::vector<std::string>{});
        // Clears the saved counter before the next row. Otherwise the second flower row would load
        // 1, go to 2 and reach no level, since the targets are 1 and 3.
        prefs->DeleteAll();
    }
}

TEST_F(AchievementTest, TheServiceReadsThePicturesKindForNature) {
    // The result tells whether a level was reached. The photo leaves flower at 0; the drawn
    // picture takes it to 1, which is the first target.
    EXPECT_FALSE(manager->CompletePic(Picture("nature", true), false)) << "a photo of nature counts nothing";
    EXPECT_EQ(manager->rules.countDict.at("flower"), 0);
    EXPECT_TRUE(manager->CompletePic(Picture("nature", false), false));
    EXPECT_EQ(manager->rules.countDict.at("flower"), 1);
    EXPECT_EQ(prefs->GetInt("achieve_flower_count"), 1);
}

// One picture moves two counters: magician goes from 1 to its target of 2 because the prop was
// used, and animal from 0 to its target of 1. Both rewards share one dialog, with the magician's
// card first.
TEST_F(AchievementTest, APictureFinishedByThePropShowsOneDialogWithBothRewards) {
    ASSERT_NO_FATAL_FAILURE(Seed({{"magician", 1}}));
    EXPECT_TRUE(manager->CompletePic(Picture("animal"), true));
    EXPECT_FALSE(modal->IsShowing()) << "the dialog waits 0.2 s";
    Step(0.3f);
    ASSERT_TRUE(modal->IsShowing());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"magician-1", "animal-1"}));
    EXPECT_EQ(modal->total, 2);
    EXPECT_TRUE(modal->pageIndicatorContainer->parent()->activeSelf()) << "the dots show for two cards";
    EXPECT_EQ(modal->pageIndicatorContainer->childCount(), 2);
    EXPECT_EQ(manager->rules.pendingRewards, (std::vector<std::string>{"magician-1", "animal-1"}));
    EXPECT_TRUE(badge.back());
    // The magician's count waits for the next save; the category's is saved.
    EXPECT_EQ(prefs->GetInt("achieve_animal_count"), 1);
    EXPECT_EQ(prefs->GetInt("achieve_magician_count"), 2);

    // The second page lights the second dot.
    modal->OnPageSwipe(2);
    // Pages are numbered from 1 but the dots are children counted from 0, so page 2 lights child 1
    // and greys child 0.
    auto dotColour = [&](int i) {
        return modal->pageIndicatorContainer->GetChild(i)->GetComponentInChildren<glint::Image>(true)->color();
    };
    EXPECT_EQ(dotColour(1), glint::Color(1, 1, 1, 1));
    EXPECT_EQ(dotColour(0), glint::Color(0.5f, 0.5f, 0.5f, 1));
}

// Magician goes from 2 to 3 with its next target at 5, and animal from 1 to 2 with its next at 3.
// Both are counted, yet no level is reached, so the call returns false and no dialog opens.
TEST_F(AchievementTest, APictureFinishedByThePropWithNeitherLevelReachedShowsNothing) {
    ASSERT_NO_FATAL_FAILURE(Seed({{"magician", 2}, {"animal", 1}}));
    EXPECT_FALSE(manager->CompletePic(Picture("animal"), true));
    Step(0.3f);
    EXPECT_FALSE(modal->IsShowing());
    EXPECT_EQ(manager->rules.countDict.at("magician"), 3);
    EXPECT_EQ(manager->rules.countDict.at("animal"), 2);
    EXPECT_TRUE(manager->rules.pendingRewards.empty());
}

// A start counts only if its UTC date is later than the stored one. An earlier date neither counts
// nor moves the stored day back.
TEST_F(AchievementTest, RunnerCountsOnceForEachLaterUtcDate) {
    constexpr int64_t DAY = AchievementRules::DAY_MS;
    // 2024-12-31 23:30 UTC and 2025-01-01 00:10 UTC.
    constexpr int64_t NEW_YEARS_EVE = 1735687800000LL, NEW_YEAR = NEW_YEARS_EVE + 40 * 60 * 1000;
    // last is the stored day, starts are the times passed in order, and runner is the counter
    // expected from a beginning of 1. The New Year row is only 40 minutes apart, so the date
    // decides and not the time passed. That row and the last one would also fail if only the day
    // of the year were compared.
    struct Row {
        const char* name;
        int64_t last;
        std::vector<int64_t> starts;
        int runner;
    } rows[] = {
        {"the same day twice", T0 - 3600 * 1000, {T0, T0 + 3600 * 1000}, 1},
        {"31 December then 1 January", NEW_YEARS_EVE, {NEW_YEAR}, 2},
        {"an earlier date", T0, {T0 - DAY, T0 - 400 * DAY}, 1},
        {"the next day, then the same day again", T0, {T0 + DAY, T0 + DAY + 60000}, 2},
        {"a year later on an earlier day of the year", T0, {T0 + 300 * DAY}, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        prefs->DeleteAll();
        // The stored day is written before Seed, because Seed saves the preferences and restarts
        // the services that read them. Clearing first brings runner back to 1.
        Utils::SetLong(AchievementRules::LAST_DAY_KEY, r.last);
        ASSERT_NO_FATAL_FAILURE(Seed({}));
        for (int64_t start : r.starts)
            manager->CheckNewDay(start);
        EXPECT_EQ(manager->rules.countDict.at("runner"), r.runner);
        // The default of 1 covers a counter that has not been saved because no new day was
        // counted.
        EXPECT_EQ(prefs->GetInt("achieve_runner_count", 1), r.runner);
        if (r.runner == 1) {
            EXPECT_EQ(Utils::GetLong(AchievementRules::LAST_DAY_KEY, 0), r.last) << "the last day stays";
        }
    }
}

// The stored day lies one day before T0, so the check takes runner from 1 to 2, its first target.
TEST_F(AchievementTest, TheNextDayReachingARunnerLevelOpensItsDialogAndKeepsItAcrossARestart) {
    Utils::SetLong(AchievementRules::LAST_DAY_KEY, T0 - AchievementRules::DAY_MS);
    ASSERT_NO_FATAL_FAILURE(Seed({}));
    manager->CheckNewDay(T0);
    Step(0.3f);
    EXPECT_EQ(Shown(), std::vector<std::string>{"runner-1"});
    EXPECT_FALSE(modal->pageIndicatorContainer->parent()->activeSelf()) << "no dots for one card";
    modal->Close();
    Step(0.3f);
    // Closing without a claim removes the cards but leaves the reward pending, which is what the
    // restart then has to find.
    EXPECT_TRUE(modal->Cards().empty());

    Restart();
    EXPECT_EQ(manager->rules.pendingRewards, std::vector<std::string>{"runner-1"});
    EXPECT_TRUE(badge.back());
    // A minute later is still the same date, so the restored counter stays at 2.
    manager->CheckNewDay(T0 + 60000);
    EXPECT_EQ(manager->rules.countDict.at("runner"), 2);
}

TEST_F(AchievementTest, ThePageListsRewardsFirstThenTheNearestGoals) {
    // animal and food reached level 1 (unclaimed, food the later); rich is past its only level;
    // flower is half-way to level 2; magician at 1 of 2.
    ASSERT_NO_FATAL_FAILURE(
        Seed({{"animal", 1}, {"food", 1}, {"rich", 4}, {"flower", 2}, {"magician", 1}}, "animal-1,,food-1,animal-1"));
    // Reading the saved list drops the empty member and the second animal-1, and keeps the order
    // in which the rewards were earned.
    EXPECT_EQ(manager->rules.pendingRewards, (std::vector<std::string>{"animal-1", "food-1"}));
    auto tasks = manager->rules.GetTasks();
    std::vector<std::string> keys = Keys(tasks);
    ASSERT_GE(keys.size(), 6u);
    // Pending rewards lead, the latest first, so food stands before animal. Then progress decides:
    // rich is past its target, flower is at 2 of 3, and runner and magician are both at 1 of 2 and
    // keep the configuration's order.
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 6),
              (std::vector<std::string>{"food-1", "animal-1", "rich-1", "flower-2", "runner-1", "magician-1"}));
    EXPECT_TRUE(tasks[0]->pending);
    EXPECT_TRUE(tasks[1]->pending);
    EXPECT_FALSE(tasks[2]->pending);
    EXPECT_EQ(tasks[2]->currentCount, 4) << "a counter past the last level shows on it";
    EXPECT_EQ(tasks[2]->BadgeUri(), "Assets/UI/v3/achievement/badge/ic_rich_1.png");
    // animal and food also list their next level, once each.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "animal-2"), 1);
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
    // Begins at 3 so that the first comparison is between the first two goals that are not
    // pending. The two rewards ahead of them lead whatever their percent is.
    for (size_t i = 3; i < tasks.size(); ++i)
        EXPECT_GE(tasks[i - 1]->percent(), tasks[i]->percent()) << keys[i];
}

// Rich has a single level, so while it is pending it must not appear a second time as a passed
// goal. There is no goal "dragon" and no ninth level of rich; neither adds an entry, which leaves
// one for each of the eleven goals.
TEST_F(AchievementTest, APendingLastLevelIsListedOnceAndAnUnknownMemberIsSkipped) {
    ASSERT_NO_FATAL_FAILURE(Seed({{"rich", 1}}, "rich-1,dragon-1,rich-9,rich-x"));
    auto keys = Keys(manager->rules.GetTasks());
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "rich-1"), 1);
    EXPECT_EQ(keys.front(), "rich-1") << "rich-x reads as level 1";
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "dragon-1"), 0);
    EXPECT_EQ(keys.size(), 11u);
}

TEST_F(AchievementTest, TheVideoClaimCountsUpToTwiceTheCoinsAndCreditsThemOnce) {
    ASSERT_NO_FATAL_FAILURE(Seed({{"animal", 0}}));
    manager->CompletePic(Picture("animal"), false);
    Step(0.3f);
    ASSERT_EQ(modal->Cards().size(), 1u);
    CellAchievement2* card = modal->Cards()[0];
    EXPECT_EQ(card->coinText->text(), "x5");
    // About 1.1 s after the dialog opened: 0.3 + 1 s of steps less the 0.2 s wait. The next 0.25 s
    // goes past the 1.2 s mark.
    Step(1.f);
    EXPECT_FALSE(card->claimButton->gameObject()->activeSelf()) << "the plain claim waits 1.2 s";
    Step(0.25f);
    EXPECT_TRUE(card->claimButton->gameObject()->activeSelf());

    card->OnClaimDoubleClick();
    ASSERT_EQ(video.placements, std::vector<std::string>{"achievement"});
    EXPECT_EQ(user->coins, START_COINS) << "nothing before the video pays";
    // The first payment credits 5 x 2 = 10 coins. The repeated payment and the plain claim after
    // it must find the reward already taken and add nothing.
    video.Pay();
    video.Pay();  // a bridge answering twice
    card->OnClaimClick();
    EXPECT_EQ(user->coins, START_COINS + 10);
    EXPECT_TRUE(manager->rules.pendingRewards.empty());
    EXPECT_EQ(prefs->GetString(AchievementRules::PENDING_KEY), "");
    EXPECT_FALSE(badge.back());

    // Smooth easing: half-way through 0.26 s shows the middle value, then the total.
    Step(0.13f);
    // The count runs from 5 to 10, so its middle is 7.5, shown as x8. The next step brings the
    // time to 0.28 s, past the end at 0.26 s.
    EXPECT_EQ(card->coinText->text(), "x8") << "about half of the extra five";
    Step(0.15f);
    EXPECT_EQ(card->coinText->text(), "x10");
    // The card goes with the dialog once the last piece lands: count while it is there.
    glint::Ref<CellAchievement2> alive(card);
    int flown = 0;
    // Runs for at most 100 steps of 0.02 s, or 2 s. The card is looked up again before each step
    // because the step that closes the dialog may destroy it; flown then keeps the last value
    // read.
    for (int i = 0; i < 100 && modal->IsShowing(); ++i) {
        if (CellAchievement2* c = alive.Get())
            flown = c->flownPieces;
        Step(0.02f);
    }
    EXPECT_EQ(flown, 10);
    EXPECT_FALSE(modal->IsShowing()) << "the last card's claim closes the dialog";
    EXPECT_EQ(modal->coinBadgeText->text(), std::to_string(START_COINS + 10));
    EXPECT_EQ(user->coins, START_COINS + 10);
}

// The prop takes magician to level 1 for 7 coins and the food picture takes food to level 1 for 5,
// so both claims together add 12.
TEST_F(AchievementTest, ClaimingOneOfTwoCardsMarksItClaimedAndTheLastRunsTheCloseActionOnce) {
    ASSERT_NO_FATAL_FAILURE(Seed({{"magician", 1}}));
    int closed = 0;
    modal->SetCloseAction([&] { ++closed; });
    manager->CompletePic(Picture("food"), true);
    Step(1.5f);
    auto cards = modal->Cards();
    ASSERT_EQ(cards.size(), 2u);
    cards[0]->OnClaimClick();
    Step(1.f);
    EXPECT_TRUE(modal->IsShowing());
    glint::GameObject* buttons = cards[0]->buttonContainer.Get();
    // The last child of the container is the claimed state; the buttons before it must all be
    // hidden once the card is claimed.
    for (int i = 0; i + 1 < buttons->childCount(); ++i)
        EXPECT_FALSE(buttons->GetChild(i)->activeSelf()) << i;
    EXPECT_TRUE(buttons->GetChild(buttons->childCount() - 1)->activeSelf()) << "the claimed state";
    EXPECT_EQ(closed, 0);
    cards[1]->OnClaimClick();
    Step(1.f);
    EXPECT_FALSE(modal->IsShowing());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(user->coins, START_COINS + 7 + 5);
    // Closing a dialog that has already closed must not run the action a second time.
    modal->Close();
    EXPECT_EQ(closed, 1);
}

// The page's list and the dialog share the same level objects, so a claim in the dialog also
// clears pending in a list fetched earlier. That flag is what the page still sees when it opens
// the level again.
TEST_F(AchievementTest, AClaimedRewardOpenedAgainFromThePagePaysNothing) {
    ASSERT_NO_FATAL_FAILURE(Seed({{"rich", 0}}));
    manager->BuyTheme();
    Step(1.5f);
    auto pageList = manager->rules.GetTasks();
    ASSERT_EQ(pageList.front()->PendingKey(), "rich-1");
    ASSERT_TRUE(pageList.front()->pending);
    modal->Cards()[0]->OnClaimClick();
    Step(1.f);
    EXPECT_EQ(user->coins, START_COINS + 30);
    EXPECT_FALSE(pageList.front()->pending) << "the claim clears the shared level";

    // The page still holding the old list opens the same level again.
    modal->Show(pageList.front());
    Step(1.5f);
    // Neither way of claiming may work on the reopened card: the coins stay at 330 and no video is
    // asked for.
    modal->Cards()[0]->OnClaimClick();
    modal->Cards()[0]->OnClaimDoubleClick();
    Step(1.f);
    EXPECT_EQ(user->coins, START_COINS + 30);
    EXPECT_TRUE(video.placements.empty());
    auto keys = Keys(manager->rules.GetTasks());
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "rich-1"), 1) << "listed once, as a passed goal";
    EXPECT_FALSE(manager->rules.GetTasks().front()->pending);
}

// The run ends while the coins are still flying and the dialog is up. The credit and the cleared
// reward therefore have to be stored at the claim itself, not when the animation ends.
TEST_F(AchievementTest, AKillRightAfterAClaimKeepsTheCoinsAndTheRewardClaimed) {
    ASSERT_NO_FATAL_FAILURE(Seed({{"rich", 0}}));
    // The engine is closed first because the run below opens its own, with its own dialogs and
    // service.
    CloseEngine();
    ASSERT_NO_FATAL_FAILURE(RunAndKill([this] {
        OpenEngine();
        OpenDialogs();
        OpenAchievements();
        manager->BuyTheme();
        Step(1.5f);
        if (modal->Cards().size() != 1)
            return false;
        modal->Cards()[0]->OnClaimClick();
        Step(0.05f);  // the coins are flying
        return modal->IsShowing();
    }));
    OpenEngine();
    OpenDialogs();
    modal = BuildModalAchievement(canvasObject);
    manager = BuildAchievementManager(services, CONFIG);
    engine->Run(1);
    // Read back from what was saved: 300 + 30 coins, with rich still counted at 1, so the goal
    // stays passed though its reward is gone.
    EXPECT_EQ(user->coins, START_COINS + 30);
    EXPECT_TRUE(manager->rules.pendingRewards.empty());
    EXPECT_EQ(manager->rules.countDict.at("rich"), 1);
    EXPECT_FALSE(badge.back());
}

// BuyTheme is called through the slot and UseProp directly, and both must reach the same service.
// Rich goes from 0 to 1 and magician from 1 to 2, each reaching its first target before the
// dialog's wait is over, so one dialog shows both.
TEST_F(AchievementTest, TheHooksReachTheServiceThroughTheirSlots) {
    ASSERT_NO_FATAL_FAILURE(Seed({{"magician", 1}}));
    ASSERT_EQ(ShellNeighbours::achievements.Get(), manager);
    ShellNeighbours::Achievements().BuyTheme();
    EXPECT_EQ(manager->rules.countDict.at("rich"), 1);
    manager->UseProp();
    EXPECT_EQ(manager->rules.countDict.at("magician"), 2);
    Step(0.3f);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"rich-1", "magician-1"})) << "a second reward adds its card";
    // Both rewards first, then the other goals; rich's only level is listed once.
    EXPECT_EQ(ShellNeighbours::Achievements().GetTasks().size(), 12u);
}

}  // namespace
}  // namespace glintwork::testing
