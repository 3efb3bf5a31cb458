// The floating video offer: its rotation, its plans (a scheduler the test runs by hand), the
// countdown on the page's component, the claim through the reward dialog and the reset on leaving.

#include "VideoDialogTestSupport.h"

#include "core/AndroidMethods.h"
#include "economy/GameOffers.h"
#include "economy/RewardedPopup.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

#include <signal.h>

#include <functional>
#include <utility>
#include <vector>

namespace glintwork::testing {
namespace {

// An empty component that serves as the page BuildRewardedPopup asks for as its second argument;
// the tests need nothing from the page but its being there and going on and off with its object.
class PageStandIn : public glint::Component {};

// Two clocks drive these tests. Waits between showings go into a list and pass only when a test
// calls RunPlan, while the countdown of a button that is up runs in engine time through Step. A
// test therefore alternates the two: RunPlan to show, Step or TimeOut to expire, then RunPlan
// again.
class RewardedPopupTest : public VideoDialogTest {
protected:
    void SetUp() override {
        VideoDialogTest::SetUp();
        host = std::make_shared<FakeHost>();
        AndroidMethods::SetHost(host);
        AndroidMethods::ResetCaches();
        // Replaces the static scheduler before the popup is built, so that even a plan made during
        // the build would land in the list. The lambda holds this fixture's address and must not
        // outlive it.
        RewardedPopup::schedule = [this](float delay, std::function<void()> action) {
            plans.push_back({delay, std::move(action)});
        };
        BuildPopup();
    }

    void TearDown() override {
        // The static scheduler would otherwise keep a pointer to a fixture that is about to be
        // destroyed.
        RewardedPopup::schedule = nullptr;
        AndroidMethods::UseDefaultHost();
        AndroidMethods::ResetCaches();
        VideoDialogTest::TearDown();
    }

    // Needs an open engine and its canvas. It stands apart from SetUp because the kill test
    // reopens the engine and must then build a new page and popup, replacing the old pointers.
    void BuildPopup() {
        pageObject = glint::GameObject::Create("GamePage", canvasObject);
        page = pageObject->AddComponent<PageStandIn>();
        popup = BuildRewardedPopup(pageObject, page);
        // The flag is read at each call, so a test may change it after the popup is built.
        popup->playBlocked = [this] { return blocked; };
        engine->Run(1);
    }

    // Runs the oldest plan not yet run and returns its delay.
    float RunPlan() {
        // The expectation records the failure but does not leave the function, so the check below
        // still has to keep the index in range. The -1 it returns matches no delay a test expects.
        EXPECT_LT(ran, plans.size()) << "nothing was planned";
        if (ran >= plans.size())
            return -1;
        Plan& p = plans[ran++];
        auto action = std::move(p.action);
        action();
        return p.delay;
    }
    // Plans that have run stay in the list, so the difference counts those still due. A test drops
    // leftovers by setting ran to the size of the list.
    size_t Pending() const { return plans.size() - ran; }

    // What the button offers: "x150 coin" or "x2 wand".
    std::string Offer() const {
        // Only the first sprite counts as the coin; whatever else the image shows is read as the
        // wand.
        const bool coin = popup->image->sprite() == popup->sprites[0];
        return popup->text->text() + (coin ? " coin" : " wand");
    }

    // Lets the countdown run out (101 ticks of 0.1 s).
    void TimeOut() { Step(10.3f); }

    struct Plan {
        float delay;
        std::function<void()> action;
    };
    std::shared_ptr<FakeHost> host;
    std::vector<Plan> plans;
    // Index of the next plan to run; it never passes the size of the list.
    size_t ran = 0;
    bool blocked = false;
    glint::GameObject* pageObject = nullptr;
    PageStandIn* page = nullptr;
    RewardedPopup* popup = nullptr;
};

// The rotation has five steps, so the sixth showing is back at 150 coins. Each time-out must plan
// exactly one new showing, and none may be planned while the button is still up.
TEST_F(RewardedPopupTest, TimedOutShowingsFollowTheRotationAndComeBackAfterFiftySeconds) {
    popup->ScheduleShow(RewardedPopup::FIRST_SECONDS);
    const std::vector<std::string> expected = {"x150 coin", "x2 wand",   "x200 coin",
                                               "x2 wand",   "x250 coin", "x150 coin"};
    std::vector<float> delays;
    for (const std::string& want : expected) {
        delays.push_back(RunPlan());
        ASSERT_TRUE(popup->showing());
        EXPECT_EQ(Offer(), want);
        EXPECT_EQ(Pending(), 0u) << "a plan while the button is up";
        TimeOut();
        EXPECT_FALSE(popup->showing()) << want;
    }
    // The first delay is the one handed to ScheduleShow, and the five others were planned by the
    // time-outs before them.
    EXPECT_EQ(delays, (std::vector<float>{60, 50, 50, 50, 50, 50}));
    EXPECT_EQ(Pending(), 1u);
}

TEST_F(RewardedPopupTest, TheRingFillsOverTenSecondsAndTheButtonGoesOnTheHundredAndFirstTick) {
    popup->ScheduleShow(60);
    RunPlan();
    EXPECT_FLOAT_EQ(popup->ring->fillAmount(), 0.f);
    // About 50 of the 100 ticks that fill the ring have passed. The tolerance is a little over one
    // tick, 0.01, so a tick falling on either side of the step does not matter.
    Step(5.02f);
    EXPECT_NEAR(popup->ring->fillAmount(), 0.5f, 0.011f);
    // At 10.00 s the ring is full and no ticks are left, yet the button stays up; only the next
    // tick, at 10.1 s, takes it away.
    Step(4.98f);
    EXPECT_TRUE(popup->showing());
    EXPECT_FLOAT_EQ(popup->ring->fillAmount(), 1.f);
    EXPECT_EQ(popup->ticksLeft(), 0);
    Step(0.12f);
    EXPECT_FALSE(popup->showing());
    EXPECT_EQ(Pending(), 1u);
}

TEST_F(RewardedPopupTest, AClaimPaysThroughTheRewardDialogAndThePlanComesThreeHundredSecondsAfterItCloses) {
    struct Case {
        // With none timed out the first offer is claimed, 150 coins; with one, the second, 2
        // wands; with four, the fifth, 250 coins.
        int earlierShowings;  // timed out before the tapped one
        Wallet paid;
    } cases[] = {{0, {150, 0, 0, 0}}, {1, {0, 2, 0, 0}}, {4, {250, 0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.earlierShowings);
        const Wallet before = Balance();
        // The popup outlives the cases, so each one puts the rotation back to its start before
        // planning.
        popup->Reset();
        popup->ScheduleShow(60);
        for (int i = 0; i < c.earlierShowings; ++i) {
            RunPlan();
            TimeOut();
        }
        RunPlan();
        popup->OnClick();
        EXPECT_FALSE(popup->showing());
        ASSERT_EQ(video.placements.back(), "video_buoy");
        video.Pay();
        ASSERT_TRUE(dialog->isOpen());
        EXPECT_EQ(Pending(), 0u) << "planned before the dialog closed";
        ClaimAndSettle();
        ASSERT_FALSE(dialog->isOpen());
        ASSERT_EQ(Pending(), 1u);
        EXPECT_EQ(RunPlan(), 300.f);
        EXPECT_EQ(Offer(), "x150 coin") << "the rotation starts again after a claim";
        const Wallet after = Balance();
        // Only coins and props are measured as differences; the two last fields are written as
        // zero on both sides and are not checked here.
        EXPECT_EQ((Wallet{after.coins - before.coins, after.props - before.props, 0, 0}), c.paid);
        TimeOut();
        // The time-out above planned another showing, which is marked as run so that the next case
        // counts from an empty list.
        ran = plans.size();
    }
}

// An abandoned video is treated like a time-out: the short delay of 50 and not the 300 after a
// claim, with the rotation going on to its second offer.
TEST_F(RewardedPopupTest, AVideoNotWatchedPlansTheNextShowingFiftySecondsOnAndKeepsTheRotation) {
    popup->ScheduleShow(60);
    RunPlan();
    popup->OnClick();
    video.Skip();
    EXPECT_FALSE(popup->showing());
    EXPECT_EQ(RunPlan(), 50.f);
    EXPECT_EQ(Offer(), "x2 wand");
    EXPECT_FALSE(dialog->isOpen());
}

TEST_F(RewardedPopupTest, ATapWithoutAVideoLeavesTheButtonUpAndItsCountdownRunning) {
    sdk->hasVideo = false;
    popup->ScheduleShow(60);
    RunPlan();
    Step(2.f);
    const int left = popup->ticksLeft();
    popup->OnClick();
    EXPECT_TRUE(popup->showing());
    EXPECT_TRUE(video.placements.empty());
    Step(1.f);
    // About 30 of the 101 ticks are gone after these three seconds, so the count must have fallen
    // since the tap without reaching its end.
    EXPECT_LT(popup->ticksLeft(), left);
    EXPECT_GT(popup->ticksLeft(), 0);
}

TEST_F(RewardedPopupTest, APlanDueOnAFinishedPictureOrTheShareLayoutShowsNothingAndPlansNothing) {
    blocked = true;
    popup->ScheduleShow(60);
    RunPlan();
    EXPECT_FALSE(popup->showing());
    // Waits longer than a whole countdown, so a countdown running behind the hidden button would
    // have planned something by now.
    TimeOut();
    EXPECT_EQ(Pending(), 0u);
    // The index is -1 until a first showing, so the blocked plan used up no offer.
    EXPECT_EQ(popup->index, -1) << "the rotation moved";
}

// A whole number above zero replaces both the 50 and the 300 seconds. An empty value, 0 and a
// number with a trailing letter leave the usual delays in place. The first delay is the caller's
// and stays 60 in all the cases.
TEST_F(RewardedPopupTest, TheDelayPropertyReplacesEveryPlanAfterTheFirstShowing) {
    struct Case {
        std::string value;
        std::vector<float> delays;  // the first, after a time-out, after a claim
    } cases[] = {
        {"5", {60, 5, 5}},
        {"", {60, 50, 300}},
        {"0", {60, 50, 300}},
        {"5s", {60, 50, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        host->properties["debug.velmora.ct"] = c.value;
        popup->Reset();
        // Cleared so that the 5 seconds of the first case cannot carry over into the later ones.
        popup->fixDelaySeconds = 0;
        std::vector<float> delays;
        popup->ScheduleShow(60);
        delays.push_back(RunPlan());
        TimeOut();
        delays.push_back(RunPlan());
        popup->OnClick();
        video.Pay();
        ClaimAndSettle();
        delays.push_back(RunPlan());
        EXPECT_EQ(delays, c.delays);
        TimeOut();
        ran = plans.size();
    }
}

TEST_F(RewardedPopupTest, LeavingAPictureWithdrawsEverythingAndTheNextPictureStartsAfresh) {
    struct Case {
        const char* when;
        std::function<void()> upTo;
    } cases[] = {
        {"a plan pending", [] {}},
        {"the button up", [this] { RunPlan(); }},
        {"the video playing",
         [this] {
             RunPlan();
             popup->OnClick();
         }},
        {"the reward dialog open",
         [this] {
             RunPlan();
             popup->OnClick();
             video.Pay();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        popup->ScheduleShow(60);
        // One showing is used up first. Without that, the 150 coins expected at the end would not
        // prove that the rotation went back to its start.
        RunPlan();
        TimeOut();  // the next offer would be 2 charges
        c.upTo();
        popup->Reset();
        EXPECT_FALSE(popup->showing());
        EXPECT_EQ(popup->ticksLeft(), -1);
        // Whatever was still due from the left picture runs now and must show and plan nothing.
        const size_t before = plans.size();
        // The bound is taken beforehand, so a plan wrongly made by one of these runs is not run
        // here and shows up in the pending count below.
        while (ran < before)
            RunPlan();
        // An open dialog is claimed; otherwise a video already asked for is paid late, after the
        // picture was left. The first two cases asked for no video and do neither.
        if (video.reward && dialog->isOpen())
            ClaimAndSettle();
        else if (!video.placements.empty())
            video.Pay();
        if (dialog->isOpen())
            ClaimAndSettle();
        Step(11.f);
        EXPECT_FALSE(popup->showing());
        EXPECT_EQ(Pending(), 0u);

        // The next picture's board is built.
        popup->ScheduleShow(60);
        EXPECT_EQ(RunPlan(), 60.f);
        EXPECT_EQ(Offer(), "x150 coin");
        popup->Reset();
        // Drops this case's placements and callback, which would otherwise steer the branches
        // above in the next case.
        video = HeldVideo{};
        video.Install();
    }
}

TEST_F(RewardedPopupTest, AButtonTurnedOffWithThePageCountsDownAfreshWhenThePageComesBack) {
    popup->ScheduleShow(60);
    RunPlan();
    Step(3.f);
    // Another page covers the game page without leaving the picture.
    pageObject->SetActive(false);
    // Longer than the 10.1 s countdown, so a countdown still running on the hidden page would have
    // ended and planned a showing.
    Step(11.f);
    EXPECT_EQ(Pending(), 0u);
    EXPECT_EQ(popup->ticksLeft(), -1);
    pageObject->SetActive(true);
    ASSERT_TRUE(popup->showing());
    EXPECT_EQ(popup->ticksLeft(), RewardedPopup::TICKS) << "the button came back with a dead countdown";
    TimeOut();
    EXPECT_FALSE(popup->showing());
    EXPECT_EQ(RunPlan(), 50.f);
    EXPECT_EQ(Offer(), "x2 wand");
}

TEST_F(RewardedPopupTest, TheGamesBoardBuildAndLeavingReachTheButton) {
    GameOffers::Register();
    IGameOffers* offers = GameNeighbours::offers.Get();
    ASSERT_NE(offers, nullptr);
    offers->ScheduleRewardedPopup(60.f);
    EXPECT_EQ(RunPlan(), 60.f);
    EXPECT_TRUE(popup->showing());
    offers->ResetRewardedPopup();
    EXPECT_FALSE(popup->showing());
    EXPECT_EQ(popup->index, -1);
    // The slot is static, so the registration is taken back before the next test.
    GameNeighbours::offers.Reset();
}

// The video paid, then the process killed with the reward dialog up: the next start pays the
// 150 coins once.
TEST_F(RewardedPopupTest, AKillWithTheRewardUpPaysTheCoinsOnce) {
    // The starting balance is saved and the engine closed first, so the killed run and the later
    // starts all open the same stored state.
    const int start = Balance().coins;
    ASSERT_TRUE(prefs->Save());
    CloseEngine();

    ASSERT_NO_FATAL_FAILURE(RunAndKill([&] {
        OpenEngine();
        OpenDialogs();
        BuildPopup();
        popup->ScheduleShow(60);
        RunPlan();
        popup->OnClick();
        // Without a waiting reward the moment to be tested was not reached, and the run reports
        // false.
        if (!video.reward)
            return false;
        video.Pay();
        Step(0.5f);  // the gift is opening
        return dialog->isOpen();
    }));

    OpenEngine();
    OpenDialogs();
    BuildPopup();
    EXPECT_EQ(Balance().coins, start + 150);
    // A second start must add nothing: the reward pending from the kill has to be gone once it is
    // paid.
    Restart();
    EXPECT_EQ(Balance().coins, start + 150);
}

}  // namespace
}  // namespace glintwork::testing
