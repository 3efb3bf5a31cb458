/*
 * Drives the reward dialog from show to payout and compares the wallet with the expected sums. A
 * typical test calls Show, steps simulated time while the gift opens, claims, and lets the coins
 * settle before reading the balance. Beside the dialog's own state the tests read ObtainLedger,
 * the saved record of rewards that are owed but not credited yet. An entry is there from the
 * moment of the show and goes once the reward is paid, which is what the restart and kill tests
 * rest on. Step lengths matter, because buttons and payments come only after certain delays.
 */
#include "EconomyTestSupport.h"

#include "data/Services.h"
#include "economy/ObtainLedger.h"

#include <nlohmann/json.hpp>

#include <csignal>

namespace glintwork::testing {
namespace {

using Type = ModalObtain::Type;

// Keeps only what is credited, as one string per booking, so a test can compare resource, reason
// and count at once. The other calls are ignored.
struct FakeWalletAnalytics : IWalletAnalytics {
    std::vector<std::string> gets;  // "resource/reason/count"
    void TrackResourcesInc(const std::string& r, const std::string& why, int n) override {
        gets.push_back(r + "/" + why + "/" + std::to_string(n));
    }
    void TrackResourcesDec(const std::string&, const std::string&, int) override {}
    void SetUserProperty(const std::string&, const ParamValue&) override {}
    void SetAbTest(const std::string&) override {}
    void TrackGallerySeatUnlock() override {}
    void TrackGalleryRemove() override {}
};

class ModalObtainTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // The test keeps its own pointer to the fake, so it can read the bookings that the dialog
        // makes through the service.
        wallet = std::make_shared<FakeWalletAnalytics>();
        DataServices::analytics.Set(std::static_pointer_cast<IWalletAnalytics>(wallet));
    }
    void TearDown() override {
        DataServices::ResetAll();
        EconomyTest::TearDown();
    }
    // The arguments of Show run: count, kind, reason, triple offer, close action, second count,
    // third count, double video offer, tutorial step. The plain numbers and flags in the tests
    // below follow this order.
    void ShowCoins(int n, bool hasTriple = false, bool hasDouble = false, std::function<void()> close = nullptr) {
        dialog->Show(n, Type::Coin, "", hasTriple, std::move(close), 0, 0, hasDouble, false);
    }
    int Count(const std::string& ev) const { return static_cast<int>(std::count(events.begin(), events.end(), ev)); }
    // Coins, props, bombs and diamonds, in that order. Expected totals build on these amounts, so
    // {330, 3, 2, 0} means 30 coins and 2 props were gained.
    Wallet start{300, 1, 2, 0};
    std::shared_ptr<FakeWalletAnalytics> wallet;
    HeldVideo video;
};

struct KindCase {
    const char* name;
    Type type;
    // What the counts stand for depends on the kind. For CoinDia 60, 1, 400 means 60 coins, 1 prop
    // and 400 diamonds, for CoinBomb the second count is bombs, and for Prop the first count is
    // the props themselves.
    int count, count2, count3;
    std::string reason;
    Wallet gain;
    std::string firstBooking;  // "" when nothing is credited
    bool clickReported;
};

TEST_F(ModalObtainTest, EachKindCreditsItsCountsWithItsReasonOnce) {
    // The booked reason is not always the one passed in: "novice_pack" is booked as
    // "complete_award", while "x" and "piggy" go through unchanged. With an empty reason, Coin and
    // CoinDia fall back to "progress_award" and CoinBomb to "complete_award". A first count of
    // zero or below voids the whole reward, so -50 coins with 3 props gives no props either.
    // CoinDia without diamonds also credits nothing, yet its click is still reported.
    const KindCase cases[] = {
        {"coins", Type::Coin, 50, 0, 0, "ad_reward", {50, 0, 0, 0}, "golds/ad_reward/50", true},
        {"coins without a reason", Type::Coin, 5, 0, 0, "", {5, 0, 0, 0}, "golds/progress_award/5", true},
        {"props", Type::Prop, 3, 0, 0, "novice_pack", {0, 3, 0, 0}, "Magic_Wand/complete_award/3", true},
        {"coins and props", Type::CoinProp, 40, 2, 0, "novice_pack", {40, 2, 0, 0}, "golds/complete_award/40", true},
        {"coins and bombs", Type::CoinBomb, 30, 1, 0, "", {30, 0, 1, 0}, "golds/complete_award/30", true},
        {"coins, a prop, diamonds", Type::CoinDia, 60, 1, 400, "", {60, 1, 0, 400}, "golds/progress_award/60", true},
        {"coins, props, diamonds", Type::CoinPropDia, 20, 2, 100, "x", {20, 2, 0, 100}, "golds/x/20", true},
        {"piggy bank", Type::PigCoin, 500, 0, 0, "piggy", {500, 0, 0, 0}, "golds/piggy/500", true},
        {"no coins: nothing at all", Type::Coin, 0, 5, 5, "", {0, 0, 0, 0}, "", false},
        {"a negative count takes nothing", Type::CoinProp, -50, 3, 0, "", {0, 0, 0, 0}, "", false},
        {"diamond kind without diamonds", Type::CoinDia, 60, 1, 0, "", {0, 0, 0, 0}, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one wallet that keeps growing, so each is judged by the difference from
        // this snapshot and not by a fixed total.
        Wallet before = Balance();
        wallet->gets.clear();
        events.clear();
        dialog->Show(c.count, c.type, c.reason, false, nullptr, c.count2, c.count3, false, false);
        Step(1.2f);  // the gift opens
        EXPECT_EQ(Balance(), before) << "nothing is paid before the claim";
        ClaimAndSettle();
        Wallet after = Balance();
        EXPECT_EQ((Wallet{after.coins - before.coins, after.props - before.props, after.bombs - before.bombs,
                          after.diamonds - before.diamonds}),
                  c.gain);
        if (c.firstBooking.empty()) {
            EXPECT_TRUE(wallet->gets.empty());
        } else {
            ASSERT_FALSE(wallet->gets.empty()) << "nothing booked";
        }
        if (!wallet->gets.empty() && !c.firstBooking.empty()) {
            // Only the first booking is compared. For kinds that credit several resources this is
            // the coins; the rest are covered by the balance check alone.
            EXPECT_EQ(wallet->gets.front(), c.firstBooking);
        }
        EXPECT_EQ(Count("popup_window:complete_gift"), 1);
        EXPECT_EQ(Count("button_click:complete_gift"), c.clickReported ? 1 : 0);
        EXPECT_FALSE(dialog->isOpen());
        // The dialog object is reused, so count and rate must be back at their neutral values, or
        // the next reward could inherit them.
        EXPECT_EQ(dialog->count, 0);
        EXPECT_EQ(dialog->rewardRate, 1);
        EXPECT_TRUE(ObtainLedger::Load().empty()) << "nothing stays owed";
        // Another close or claim pays nothing more.
        dialog->Close();
        dialog->Claim();
        Step(1.f);
        EXPECT_EQ(Balance(), after);
    }
}

TEST_F(ModalObtainTest, TripleClaimCountsUpAndCreditsThreeTimesEachCount) {
    // At rate 3 the counts 20, 1 and 100 become 60 coins, 3 props and 300 diamonds. The rate
    // applies to all three, not just to the coins.
    dialog->Show(20, Type::CoinDia, "", true, nullptr, 1, 100, false, false);
    EXPECT_EQ(dialog->rewardRate, 3);
    EXPECT_TRUE(Shown(dialog->claimTripleButton));
    EXPECT_FALSE(Shown(dialog->claimButton));
    EXPECT_FALSE(Shown(dialog->claimTripleVideoButton));
    Step(1.2f);
    dialog->ClaimTriple();
    Step(0.5f);
    // The labels have counted up to what will be credited.
    glint::Text* coinsLabel = dialog->coinDia->Find("Coin")->GetChild(0)->GetComponent<glint::Text>();
    EXPECT_EQ(coinsLabel->text(), "x60");
    Step(1.f);
    EXPECT_EQ(Balance(), (Wallet{300 + 60, 1 + 3, 2, 300}));
}

TEST_F(ModalObtainTest, DoubleVideoReshowsAtTwiceAndCreditsTwice) {
    video.Install();
    ShowCoins(40, false, true);
    EXPECT_TRUE(Shown(dialog->claimDoubleVideoButton));
    EXPECT_FALSE(Shown(dialog->claimButton));
    EXPECT_FALSE(Shown(dialog->claimButton2));
    Step(1.3f);
    // The reveal is timed from the show, so 1.3 s is just past it.
    EXPECT_TRUE(Shown(dialog->claimButton2)) << "the second claim comes 1.2 s in";

    dialog->ClaimDoubleVideo();
    ASSERT_EQ(video.placements, std::vector<std::string>{"game_finish_reward"});
    video.Pay();
    EXPECT_EQ(dialog->rewardRate, 2);
    EXPECT_FALSE(Shown(dialog->claimDoubleVideoButton));
    EXPECT_FALSE(Shown(dialog->claimButton)) << "until the count-up is done";
    EXPECT_EQ(ObtainLedger::Load().at(0).rate, 2) << "the new rate is kept with the owed reward";
    Step(1.2f);
    EXPECT_TRUE(Shown(dialog->claimButton));
    EXPECT_EQ(dialog->text->text(), "x80");
    // The first answer raised the rate to 2, making 40 coins 80. A second answer must not raise it
    // again, nor credit anything by itself.
    video.Pay();  // a bridge that answers twice pays once
    ClaimAndSettle();
    EXPECT_EQ(Balance().coins, 300 + 80);
}

TEST_F(ModalObtainTest, SkippedDoubleVideoLeavesTheOfferButCancelsTheSecondClaim) {
    video.Install();
    ShowCoins(40, false, true);
    // The video has to start before the 1.2 s reveal is due. The later step of 2 s takes the clock
    // well past it, so a button still hidden then proves that the reveal was cancelled and not
    // merely late.
    Step(0.5f);
    dialog->ClaimDoubleVideo();
    video.Skip();
    Step(2.f);
    EXPECT_TRUE(dialog->isOpen());
    EXPECT_EQ(dialog->rewardRate, 1);
    EXPECT_FALSE(Shown(dialog->claimButton2)) << "its 1.2 s reveal was cancelled";
    EXPECT_TRUE(Shown(dialog->claimDoubleVideoButton));
}

TEST_F(ModalObtainTest, TheDoubleVideoNeverLowersATripledReward) {
    video.Install();
    ShowCoins(10, true, true);
    Step(0.5f);
    dialog->ClaimDoubleVideo();
    video.Pay();
    // The triple offer already set the rate to 3, and the paid double video would set 2. The
    // higher one stays, so 10 coins become 30.
    EXPECT_EQ(dialog->rewardRate, 3);
    Step(1.2f);
    ClaimAndSettle();
    EXPECT_EQ(Balance().coins, 300 + 30);
}

TEST_F(ModalObtainTest, TripleVideoCountsTodaysVideosAndClaims) {
    video.Install();
    ShowCoins(10);
    dialog->ClaimTripleVideo();
    ASSERT_EQ(video.placements, std::vector<std::string>{"game_progress_reward"});
    // No separate claim follows: the paid video both triples the reward and claims it.
    video.Pay();
    Step(1.f);
    EXPECT_EQ(Balance().coins, 330);
    EXPECT_EQ(ModalObtain::TodayVideoTripleKey(), "triple_video_2024-03-10");
    // A second Preferences object reads the file itself, so this proves the day's counter was
    // saved and not just changed in memory.
    glint::Preferences saved(PrefsPath());
    saved.Load();
    EXPECT_EQ(saved.GetInt("triple_video_2024-03-10"), 1);
}

TEST_F(ModalObtainTest, ARewardNeverTakesTheRateOfTheOneBefore) {
    ShowCoins(10, true);
    dialog->ClaimTriple();
    Step(1.5f);
    ShowCoins(10);
    EXPECT_EQ(dialog->rewardRate, 1);
    ClaimAndSettle();
    EXPECT_EQ(Balance().coins, 300 + 30 + 10);
}

TEST_F(ModalObtainTest, ASecondShowWaitsBehindTheOpenReward) {
    std::vector<std::string> closed;
    ShowCoins(10, true, false, [&] { closed.push_back("first"); });
    // This reward must wait with its own kind, rate and close action. Once the first is paid at
    // rate 3, the second opens at rate 1 and adds 2 props, not 6.
    dialog->Show(
        2, Type::Prop, "", false, [&] { closed.push_back("second"); }, 0, 0, false, false);
    EXPECT_EQ(dialog->count, 10) << "the open reward is not replaced";
    EXPECT_EQ(dialog->queued(), 1u);
    EXPECT_EQ(ObtainLedger::Load().size(), 2u) << "both are owed from the start";
    dialog->ClaimTriple();
    Step(1.5f);
    ASSERT_TRUE(dialog->isOpen());
    EXPECT_EQ(dialog->type, Type::Prop);
    EXPECT_EQ(dialog->rewardRate, 1);
    ClaimAndSettle();
    EXPECT_EQ(closed, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(Balance(), (Wallet{330, 3, 2, 0}));
}

TEST_F(ModalObtainTest, ACloseActionThatShowsAgainIsServedAfterTheLeave) {
    int closes = 0;
    ShowCoins(10, false, false, [&] {
        ++closes;
        // The show comes from inside the close action of the reward that is just leaving. The new
        // one has to survive the end of that close, and it carries no close action, so closes
        // stays at 1.
        ShowCoins(5);
    });
    ClaimAndSettle();
    EXPECT_EQ(closes, 1);
    ASSERT_TRUE(dialog->isOpen());
    EXPECT_EQ(dialog->count, 5);
    ClaimAndSettle();
    EXPECT_EQ(Balance().coins, 315);
}

TEST_F(ModalObtainTest, ShowLastReshowsTheOpenRewardAtItsRate) {
    ShowCoins(10, true);
    // Showing again is not a new reward: the queue stays empty and the ledger keeps its single
    // entry, or the player would be paid twice. The plain claim button replaces the triple one,
    // but it still pays at rate 3.
    dialog->ShowLast(false);
    EXPECT_EQ(dialog->rewardRate, 3);
    EXPECT_TRUE(Shown(dialog->claimButton));
    EXPECT_EQ(dialog->queued(), 0u);
    EXPECT_EQ(ObtainLedger::Load().size(), 1u);
    ClaimAndSettle();
    EXPECT_EQ(Balance().coins, 330);
}

// Saving the grant writes out everything pending in the same preferences. The sign-in day and its
// reward thus reach the disk together, and a crash cannot keep one without the other.
TEST_F(ModalObtainTest, TheGrantIsSavedBeforeAnythingMovesWithTheCallersUnsavedWrites) {
    prefs->SetInt("signDays", 4);  // the caller's own change, not saved yet
    dialog->Show(50, Type::Coin, "sign_in", false, nullptr, 0, 0, false, false);
    glint::Preferences onDisk(PrefsPath());
    onDisk.Load();
    EXPECT_EQ(onDisk.GetInt("signDays"), 4);
    ASSERT_TRUE(onDisk.HasKey(ObtainLedger::KEY));
    auto owed = nlohmann::json::parse(onDisk.GetString(ObtainLedger::KEY))["grants"];
    ASSERT_EQ(owed.size(), 1u);
    EXPECT_EQ(owed[0]["count"], 50);
    EXPECT_EQ(owed[0]["reason"], "sign_in");
}

TEST_F(ModalObtainTest, SignInShowsTheCountOnTopAndTomorrowsCoins) {
    ModalObtain::nextSignCoinCount = [] { return 300; };
    dialog->Show(100, Type::Coin, "sign_in", false, nullptr, 0, 0, false, false);
    // The "sign_in" reason moves the count to the upper label and leaves the usual one empty.
    EXPECT_EQ(dialog->text->text(), "");
    EXPECT_EQ(dialog->textTop->text(), "x100");
    EXPECT_EQ(dialog->signText->text(), "Come back tomorrow for 300 coins");
    ClaimAndSettle();
    EXPECT_EQ(Balance().coins, 400);
}

TEST_F(ModalObtainTest, TheRatingDialogOpensFourFramesAfterAnArmedDismissal) {
    int rates = 0;
    ModalObtain::showRateDialog = [&] { ++rates; };
    ShowCoins(10);
    dialog->SetShowRateOnDismiss();
    dialog->Close();
    // The dialog opens only some frames after the close, so after 3 frames there is nothing yet
    // and 2 more are enough. The second dismissal was not armed, and even 10 frames bring no
    // further call.
    engine->Run(3);
    EXPECT_EQ(rates, 0);
    engine->Run(2);
    EXPECT_EQ(rates, 1);
    ShowCoins(10);
    dialog->Close();
    engine->Run(10);
    EXPECT_EQ(rates, 1) << "armed once, opened once";
}

TEST_F(ModalObtainTest, TheTutorialStepIsReportedWithTheDiamondReward) {
    dialog->Show(20, Type::CoinDia, "", false, nullptr, 1, 800, false, true);
    dialog->Close();
    EXPECT_EQ(Count("tutorial:guide_reward"), 1);
    dialog->Show(20, Type::CoinDia, "", false, nullptr, 1, 0, false, true);
    dialog->Close();
    // The events are not cleared in between, so a count still at 1 means the second show added
    // none.
    EXPECT_EQ(Count("tutorial:guide_reward"), 1) << "nothing credited, no step";
}

TEST(ModalObtainMath, CountUpRoundsHalvesToEven) {
    EXPECT_EQ(ModalObtain::CountUpValue(5, 2, 0.5f), 8);  // 7.5 → 8
    EXPECT_EQ(ModalObtain::CountUpValue(3, 2, 0.5f), 4);  // 4.5 → 4
    EXPECT_EQ(ModalObtain::CountUpValue(10, 3, 0.f), 10);
    EXPECT_EQ(ModalObtain::CountUpValue(10, 3, 1.f), 30);
}

TEST_F(ModalObtainTest, CoinsFlyTenPiecesEachLaterThanTheOneBefore) {
    Restart(0.001);  // a millisecond clock, to read the launch gaps
    dialog->Show(50, Type::Coin, "", false, nullptr, 0, 0, false, false);
    engine->Run(1200);
    dialog->Claim();
    engine->Run(1500);
    const auto& l = dialog->launches();
    ASSERT_EQ(l.size(), 10u);
    // The gap before piece i is 10 * (i - 1) ms: 0 for piece 1, 10 for piece 2, up to 80 for piece
    // 9. The last piece thus starts about 360 ms after the first. The tolerance of 2 ms allows for
    // the 1 ms frames.
    for (size_t i = 1; i < l.size(); ++i)
        EXPECT_NEAR((l[i].first - l[i - 1].first) * 1000.0, 10.0 * (i - 1), 2.0) << "piece " << i;
    EXPECT_EQ(Balance().coins, 350);
    EXPECT_EQ(dialog->coinText->text(), "350");
}

TEST_F(ModalObtainTest, AFinishedPicturesRewardFliesItsCoinsBeforeItCloses) {
    dialog->Show(60, Type::CoinDia, "", false, nullptr, 1, 850, false, false);
    Step(1.2f);
    dialog->Claim();
    engine->Run(2);
    EXPECT_TRUE(dialog->isOpen()) << "not closed at once";
    Step(1.f);
    EXPECT_EQ(dialog->launches().size(), 10u);
    EXPECT_EQ(Balance(), (Wallet{360, 2, 2, 850}));
}

TEST_F(ModalObtainTest, ARewardLeftOpenIsCreditedAtTheNextStart) {
    ShowCoins(70, true);
    Restart();
    // The ledger keeps the rate along with the count, so 70 coins are settled as 210. The second
    // restart finds the ledger empty and adds nothing.
    EXPECT_EQ(Balance().coins, 300 + 210);
    EXPECT_TRUE(ObtainLedger::Load().empty());
    Restart();
    EXPECT_EQ(Balance().coins, 300 + 210);
}

// A child process shows the reward and is killed with the dialog open; the next start pays it,
// once.
TEST_F(ModalObtainTest, ASigkillWithTheRewardDialogOpenThenARestartPaysOnce) {
    CloseEngine();
    // A fatal failure inside the helper only leaves the helper. The wrapper ends this test too, so
    // the balance is not checked after a failed run.
    ASSERT_NO_FATAL_FAILURE(RunAndKill([this] {
        OpenEngine();
        dialog->Show(120, Type::CoinDia, "", false, nullptr, 1, 400, true, false);
        Step(0.5f);  // the gift is opening
        return true;
    }));

    OpenEngine();
    EXPECT_EQ(Balance(), (Wallet{300 + 120, 1 + 1, 2, 400}));
    Restart();
    EXPECT_EQ(Balance(), (Wallet{300 + 120, 1 + 1, 2, 400}));
}

TEST_F(ModalObtainTest, ARewardShownBeforeTheFirstFrameIsNotSettledUnderTheDialog) {
    ShowCoins(10);
    CloseEngine();  // owed: 10 coins
    OpenEngine(1 / 60.0, false);
    EXPECT_EQ(Balance().coins, 310) << "the last run's reward, at creation";
    ShowCoins(10, true);
    // The first frame must not settle what the ledger holds by now, since that entry belongs to
    // the open dialog. Were it paid here, the claim would pay it again on top of the 30 coins.
    engine->Run(1);
    EXPECT_EQ(Balance().coins, 310) << "the reward on show is the dialog's to credit";
    dialog->ClaimTriple();
    Step(1.5f);
    EXPECT_EQ(Balance().coins, 340);
}

TEST_F(ModalObtainTest, TheWindowTurnedOffFromOutsideCreditsAndTheNextRewardFollows) {
    ShowCoins(10);
    ShowCoins(20);
    // This goes past Close and Claim, yet the first 10 coins are credited at once. The queued
    // reward needs the next frames to open.
    dialog->window->TurnOff();
    EXPECT_EQ(Balance().coins, 310);
    engine->Run(2);
    ASSERT_TRUE(dialog->isOpen());
    EXPECT_EQ(dialog->count, 20);
    EXPECT_TRUE(dialog->window->gameObject()->activeSelf());
    ClaimAndSettle();
    EXPECT_EQ(Balance().coins, 330);
}

TEST_F(ModalObtainTest, ThePiggyBankShowsItsPigBeforeTheCoinsAndTheClaim) {
    dialog->Show(500, Type::PigCoin, "piggy", false, nullptr, 0, 0, false, false);
    EXPECT_FALSE(Shown(dialog->claimButton));
    EXPECT_TRUE(dialog->pigCoin->activeSelf());
    Step(2.f);
    EXPECT_TRUE(Shown(dialog->claimButton));
    EXPECT_EQ(dialog->text->text(), "x500");
    EXPECT_TRUE(dialog->coin->activeSelf());
    // The pig has shrunk to nothing by the time the coins and the claim button are there.
    EXPECT_NEAR(dialog->pigCoin->transform().localScale.x, 0.f, 1e-3);
    ClaimAndSettle();
    EXPECT_EQ(Balance().coins, 800);
}

TEST_F(ModalObtainTest, WithoutAProfileTheRewardStaysOwed) {
    // With no profile there is nowhere to credit the coins. The close must leave the ledger entry
    // in place, so that the next start, which has a profile again, can pay the 25.
    glint::GameObject::DestroyImmediate(services);
    user = nullptr;
    ShowCoins(25);
    dialog->Close();
    EXPECT_EQ(ObtainLedger::Load().size(), 1u);
    Restart();
    EXPECT_EQ(Balance().coins, 325);
}

}  // namespace
}  // namespace glintwork::testing
