/*
 * Drives the daily mission prize from a pending day to the paid wallet. The usual path is Open, a
 * tap on one of three gifts, then either Claim for that gift or ClaimAll, a video and DoClaimAll
 * for all three. A pending day and a partly paid grant live in the preferences, so most of the
 * checks restart the engine or kill a child process at a chosen moment and compare the balance
 * with the one at the start. Further tests cover how a day's entries are stored, which pictures
 * get unlocked and how the gifts shake.
 */
#include "MissionPrizeTestSupport.h"

#include "data/Pic.h"

#include "engine/platform/SkeletonAnimation.h"

#include <algorithm>

namespace glintwork::testing {
namespace {

TEST_F(MissionPrizeTest, TheGiftsAndButtonsHaveTheirPaths) {
    for (const char* path : {"ModalMissionPrize/Window/Card/Gifts/Gift0", "ModalMissionPrize/Window/Card/Gifts/Gift2",
                             "ModalMissionPrize/Window/Card/ClaimAd/Claim",
                             "ModalMissionPrize/Window/Card/ClaimAd/ClaimAll", "ModalMissionPrize/Window/Card/Collect",
                             "ModalMissionPrize/Window/Card/Close", "ModalMissionPrize/Window/CoinBadge"})
        EXPECT_NE(canvasObject->Find(path), nullptr) << path;
}

TEST_F(MissionPrizeTest, OpensWithoutForceOnlyWithAPrizePending) {
    missions->showMissionPrize = false;
    Open();
    EXPECT_FALSE(prize->IsShowing());
    // Forcing skips the test for a pending prize. What shows first is the hint; both claim groups
    // stay down until a gift is opened.
    Open(true);
    EXPECT_TRUE(prize->IsShowing());
    EXPECT_TRUE(Up(prize->giftHint));
    EXPECT_FALSE(Up(prize->claimAd));
    EXPECT_FALSE(Up(prize->claim));
    prize->window->TurnOff();
    Step(0.5f);
    // A fatal failure inside Pending would return from Pending alone, so the macro is what stops
    // the test too.
    ASSERT_NO_FATAL_FAILURE(Pending());
    Open();
    EXPECT_TRUE(prize->IsShowing());
}

// A gift tapped for free pays its own entry; the third pays entry 0, never the big one.
TEST_F(MissionPrizeTest, AClaimedGiftPaysItsEntryOnceAndClearsThePending) {
    // The entries are 50 coins, 1 prop and 200 coins. Gifts 0 and 2 therefore both pay 50, and
    // gift 1 pays the prop. Only coins fly, 5 pieces for 50, so the prop leaves no flight.
    struct Case {
        int gift;
        Wallet after;
        std::vector<std::pair<int, int>> flights;  // (gift, pieces)
    } cases[] = {
        {0, Plus(50, 0), {{0, 5}}},
        {1, Plus(0, 1), {}},
        {2, Plus(50, 0), {{2, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gift);
        // A restart keeps the wallet, as the check at the end of each case relies on, so it is
        // Pending that brings the balance back in line with Start().
        RestartAll();
        ASSERT_NO_FATAL_FAILURE(Pending());
        Open();
        OpenGift(c.gift);
        ASSERT_TRUE(Up(prize->claimAd));
        EXPECT_EQ(prize->giftLabels[c.gift]->color(), prize->highlightColor);
        // Tapping the third gift turns its label from x200 into the x50 it will pay. With another
        // gift tapped it goes on showing the big entry.
        EXPECT_EQ(prize->giftLabels[2]->text(), c.gift == 2 ? "x50" : "x200");
        // Until the claim nothing is paid and the prize stays pending.
        EXPECT_EQ(Balance(), Start());
        EXPECT_EQ(StoredPending(), PRIZE_DAY);
        prize->Claim();
        Step(2.f);
        EXPECT_EQ(Balance(), c.after);
        EXPECT_EQ(prize->flights(), c.flights);
        EXPECT_FALSE(prize->IsShowing());
        EXPECT_EQ(StoredPending(), -1);
        EXPECT_FALSE(missions->showMissionPrize);
        // A second claim and a later opening pay nothing.
        prize->Claim();
        Open();
        EXPECT_FALSE(prize->IsShowing());
        // The restart shows that the saved state holds nothing that would be paid a second time.
        RestartAll();
        EXPECT_EQ(Balance(), c.after);
    }
}

TEST_F(MissionPrizeTest, ClaimAllAfterTheVideoPaysTheThreeEntries) {
    ASSERT_NO_FATAL_FAILURE(Pending());
    Open();
    OpenGift(0);
    ASSERT_TRUE(prize->watchAdButton->interactable());
    // ClaimAll only asks for the video. Its reward swaps the claimAd group for claim, and the
    // payment itself waits for DoClaimAll.
    prize->ClaimAll();
    ASSERT_EQ(video.placements, std::vector<std::string>{"mission"});
    video.Pay();
    Step(0.2f);
    EXPECT_TRUE(Up(prize->claim));
    EXPECT_FALSE(Up(prize->claimAd));
    for (auto& label : prize->giftLabels)
        EXPECT_EQ(label->color(), prize->highlightColor);
    prize->DoClaimAll();
    Step(3.f);
    EXPECT_EQ(Balance(), Plus(250, 1));
    // The coin gifts fly one after the other, 5 pieces for 50 and 13 for 200, so the pieces do not
    // grow in step with the coins.
    EXPECT_EQ(prize->flights(), (std::vector<std::pair<int, int>>{{0, 5}, {2, 13}}));
    EXPECT_FALSE(prize->IsShowing());
    EXPECT_EQ(StoredPending(), -1);
    RestartAll();
    EXPECT_EQ(Balance(), Plus(250, 1));
}

TEST_F(MissionPrizeTest, ASkippedVideoKeepsTheDialogBusyButClaimStillPays) {
    ASSERT_NO_FATAL_FAILURE(Pending());
    Open();
    OpenGift(1);
    prize->ClaimAll();
    // A skipped video leaves busy set: another ClaimAll starts no second video and a tap on gift 0
    // does not change the choice. Claim has to ignore the flag, or the opened gift could not be
    // collected.
    video.Skip();
    EXPECT_TRUE(prize->busy);
    prize->ClaimAll();
    EXPECT_EQ(video.placements.size(), 1u);
    prize->OnGiftClick(0);
    EXPECT_EQ(prize->giftClickIdx, 1);
    EXPECT_FALSE(Up(prize->claim));
    prize->Claim();
    Step(1.f);
    EXPECT_EQ(Balance(), Plus(0, 1));
    EXPECT_EQ(StoredPending(), -1);
}

TEST_F(MissionPrizeTest, WithoutAVideoClaimAllClaimsTheOpenedGift) {
    ASSERT_NO_FATAL_FAILURE(Pending());
    sdk->hasVideo = false;
    Open();
    OpenGift(2);
    EXPECT_FALSE(prize->watchAdButton->interactable());
    // With no video to play this falls back to a plain claim, so gift 2 pays 50 and not the 250 of
    // all three.
    prize->ClaimAll();
    Step(2.f);
    EXPECT_TRUE(video.placements.empty());
    EXPECT_EQ(Balance(), Plus(50, 0));
    EXPECT_FALSE(prize->IsShowing());
}

TEST_F(MissionPrizeTest, ADialogClosedBeforeTheClaimOpensAgainAndPaysOnce) {
    ASSERT_NO_FATAL_FAILURE(Pending());
    Open();
    OpenGift(0);
    // Closing drops the choice of gift but not the prize: the dialog comes back at its hint and a
    // different gift can be taken.
    prize->window->TurnOff();
    Step(0.5f);
    EXPECT_EQ(Balance(), Start());
    EXPECT_TRUE(missions->showMissionPrize);
    Open();
    ASSERT_TRUE(prize->IsShowing());
    EXPECT_TRUE(Up(prize->giftHint));
    OpenGift(2);
    prize->Claim();
    Step(2.f);
    EXPECT_EQ(Balance(), Plus(50, 0));
}

TEST_F(MissionPrizeTest, AKillWithTheDialogOpenLeavesThePrizePending) {
    ASSERT_NO_FATAL_FAILURE(Pending());
    CloseEngine();
    ASSERT_NO_FATAL_FAILURE(RunAndKill([this] {
        OpenEngine();
        OpenDialogs();
        OpenPrize();
        Open();
        OpenGift(0);
        // Marks the moment for the kill: a gift is open and the balance is untouched, so nothing
        // has been granted yet.
        return prize->IsShowing() && user->coins == PRIZE_COINS;
    }));
    OpenEngine();
    OpenDialogs();
    OpenPrize();
    EXPECT_EQ(Balance(), Start());
    EXPECT_EQ(StoredPending(), PRIZE_DAY);
    EXPECT_TRUE(missions->showMissionPrize);
    Open();
    OpenGift(0);
    prize->Claim();
    Step(2.f);
    EXPECT_EQ(Balance(), Plus(50, 0));
    RestartAll();
    EXPECT_EQ(Balance(), Plus(50, 0));
    EXPECT_EQ(StoredPending(), -1);
}

TEST_F(MissionPrizeTest, AKillRightAfterTheGrantPaysOnce) {
    ASSERT_NO_FATAL_FAILURE(Pending());
    CloseEngine();
    ASSERT_NO_FATAL_FAILURE(RunAndKill([this] {
        OpenEngine();
        OpenDialogs();
        OpenPrize();
        Open();
        OpenGift(0);
        prize->ClaimAll();
        video.Pay();
        prize->DoClaimAll();
        Step(3.f);
        // Coins at 250 above the start mean the child has been paid, so the next start must find
        // neither a pending day nor anything owed.
        return user->coins == PRIZE_COINS + 250;
    }));
    OpenEngine();
    OpenDialogs();
    OpenPrize();
    EXPECT_EQ(Balance(), Plus(250, 1));
    EXPECT_FALSE(missions->showMissionPrize);
    Open();
    EXPECT_FALSE(prize->IsShowing());
}

// A grant cut short between its wallet steps finishes at the next start, step by step once.
TEST_F(MissionPrizeTest, AHalfPaidGrantFinishesAtTheNextStart) {
    // The last number of the owed text tells how many wallet steps are done. At 0 both the 50
    // coins and the prop are paid, at 1 only the prop, and at 2 nothing, whatever the amounts say.
    // Text that cannot be read pays nothing.
    struct Case {
        const char* owed;
        Wallet after;
    } cases[] = {
        {"50,1,0,0", Plus(50, 1)},
        {"50,1,0,1", Plus(0, 1)},
        {"250,1,0,2", Plus(0, 0)},
        {"garbage", Plus(0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owed);
        ASSERT_NO_FATAL_FAILURE(Pending());
        // Sets up the state in the middle of a grant: the day is no longer pending, but amounts
        // are still owed. It has to follow Pending, which would make the day pending again.
        prefs->SetInt(ModalMissionPrize::PENDING_KEY, -1);
        prefs->SetString(ModalMissionPrize::OWED_KEY, c.owed);
        ASSERT_TRUE(prefs->Save());
        RestartAll();
        EXPECT_EQ(Balance(), c.after);
        // The key goes even when its text was unreadable; the second restart then has nothing to
        // act on.
        EXPECT_FALSE(prefs->HasKey(ModalMissionPrize::OWED_KEY));
        RestartAll();
        EXPECT_EQ(Balance(), c.after);
    }
}

TEST_F(MissionPrizeTest, EachDayKeepsItsOwnEntries) {
    // Entries are separated by semicolons, each as coins, props and pictures, so the third one
    // here is 9 coins.
    prefs->SetString(ModalMissionPrize::ConfigKey(3), "7,0,0;8,0,0;9,0,0");
    prize->LoadRewards(ModalMissionPrize::ConfigKey(3));
    ASSERT_EQ(prize->rewards.size(), 3u);
    EXPECT_EQ(prize->rewards[2]->coins, 9);
    // A day set up later in the same run draws its own, and keeps them.
    prize->LoadRewards(ModalMissionPrize::ConfigKey(4));
    ASSERT_EQ(prize->rewards.size(), 3u);
    const std::string stored = prefs->GetString(ModalMissionPrize::ConfigKey(4));
    // Entries left in memory from day 3 would show up here as day 4's.
    EXPECT_NE(stored, "7,0,0;8,0,0;9,0,0");
    std::vector<MissionPrizeRules::Entry> mine;
    for (auto& r : prize->rewards)
        mine.push_back(*r);
    // Writing the loaded entries must give back the stored text exactly, so what is shown is what
    // a restart will read.
    EXPECT_EQ(MissionPrizeRules::Write(mine), stored);
    RestartAll();
    prize->LoadRewards(ModalMissionPrize::ConfigKey(4));
    mine.clear();
    for (auto& r : prize->rewards)
        mine.push_back(*r);
    EXPECT_EQ(MissionPrizeRules::Write(mine), stored);
    // A damaged day is drawn again rather than shown with a gift missing.
    prefs->SetString(ModalMissionPrize::ConfigKey(6), "50,0,0;0,1,0");
    // Only two entries are stored where three gifts need one each, so the day is drawn anew and
    // the new text replaces the damaged one.
    prize->LoadRewards(ModalMissionPrize::ConfigKey(6));
    EXPECT_EQ(prize->rewards.size(), 3u);
    EXPECT_EQ(MissionPrizeRules::Parse(prefs->GetString(ModalMissionPrize::ConfigKey(6))).size(), 3u);
}

class MissionPrizePicturesTest : public MissionPrizeTest {
protected:
    // A locked picture the prize may unlock; newer ones come first.
    void Candidate(const std::string& name, int64_t createdAt) {
        auto p = std::make_shared<Pic>();
        p->Name = name;
        p->Category = std::string("ex");
        p->ImageUri = name + ".png";
        p->Width = 20;
        p->Height = 20;
        p->Visible = false;
        p->AccessFlag = Dao::PIC_FLAG_AD;
        p->CreatedAt = createdAt;
        p->UpdatedAt = createdAt;
        dao->Insert(p);
    }
    // A picture counts only when it is visible, marked as bonus and free of the advert flag, so a
    // half-done unlock is left out. The result keeps the order of the names given.
    std::vector<std::string> Unlocked(const std::vector<std::string>& names) const {
        std::vector<std::string> out;
        for (const auto& n : names)
            if (auto p = dao->FindByName(n); p && p->Visible() && p->IsBonus() && p->AccessFlag() == Dao::PIC_FLAG_FREE)
                out.push_back(n);
        return out;
    }
};

TEST_F(MissionPrizePicturesTest, BonusPicturesUnlockNewestFirstUpToTheCandidates) {
    struct Case {
        const char* name;
        std::vector<std::string> candidates;  // newest first
        bool all;
        std::vector<std::string> unlocked;
        Wallet after;
    } cases[] = {
        // First: its pictures take every candidate there is.
        {"all three with two candidates left", {"d", "e"}, true, {"d", "e"}, Plus(0, 1)},
        {"the first gift's picture", {"a", "b", "c"}, false, {"a"}, Plus(0, 0)},
    };
    // Counts down through both cases, so an earlier name is a newer picture: d gets T0 - 1, e T0 -
    // 2 and a T0 - 3.
    int64_t created = T0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RestartAll();
        for (const auto& n : c.candidates)
            Candidate(n, --created);
        // All three gifts together ask for 1 + 2 = 3 pictures, but only d and e are left, so both
        // unlock and the prop is still paid. In the second case gift 0 alone takes one picture,
        // the newest.
        ASSERT_NO_FATAL_FAILURE(Pending("0,0,1;0,1,0;0,0,2"));
        Open();
        OpenGift(0);
        EXPECT_EQ(prize->giftLabels[2]->text(), "x2");
        if (c.all) {
            prize->ClaimAll();
            video.Pay();
            prize->DoClaimAll();
        } else {
            prize->Claim();
        }
        Step(1.f);
        EXPECT_EQ(Unlocked(c.candidates), c.unlocked);
        EXPECT_EQ(Balance(), c.after);
        EXPECT_FALSE(prize->IsShowing());
        EXPECT_TRUE(prize->flights().empty());
    }
}

// The gifts shake one after the other, rest 1.6 s after the third, and stop once one is opened.
TEST_F(MissionPrizeTest, TheGiftsShakeInTurnUntilOneIsOpened) {
    ASSERT_NO_FATAL_FAILURE(Pending());
    prize->Show(false);
    auto shaking = [this] {
        std::vector<int> out;
        for (int i = 0; i < 3; ++i) {
            // A finished animation may still be the current entry of its track, so completed() is
            // asked as well; otherwise a gift at rest could count as shaking.
            glint::TrackEntry* e = prize->giftAnimateGroup[i]->state().GetCurrent(0);
            if (e && !e->completed() && e->animationName() == "doudong")
                out.push_back(i);
        }
        return out;
    };
    std::vector<int> order;
    int idleFrames = 0, longestIdle = 0;
    for (int frame = 0; frame < 60 * 6; ++frame) {
        engine->Run(1);
        auto now = shaking();
        ASSERT_LE(now.size(), 1u) << "frame " << frame;
        if (now.empty()) {
            ++idleFrames;
            continue;
        }
        // Measured only when a shake follows, so a rest cut off by the end of the loop is not
        // counted.
        longestIdle = std::max(longestIdle, idleFrames);
        idleFrames = 0;
        // Many frames of one shake make one entry: frames showing 0, 0, 0, 1, 1 give the order 0,
        // 1.
        if (order.empty() || order.back() != now[0])
            order.push_back(now[0]);
    }
    ASSERT_GE(order.size(), 6u);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 6), (std::vector<int>{0, 1, 2, 0, 1, 2}));
    // The rest after the third gift, at 60 frames a second.
    EXPECT_NEAR(longestIdle, 96, 3);
    prize->OnGiftClick(1);
    // Longer than the rest of 1.6 s, so the pause between rounds alone cannot explain a still
    // gift.
    Step(3.f);
    EXPECT_TRUE(shaking().empty());
}

}  // namespace
}  // namespace glintwork::testing
