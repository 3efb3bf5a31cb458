/*
 * Checks the two offers that come up in place of an interstitial and let the player watch a video
 * for some minutes without ads. RemoteControl decides when an offer opens and keeps what came of
 * it: the choice, the time of closing, the time the video paid and the minutes on offer. Show
 * takes the action to run on a decline; choosing the video gives that action up. The older offer
 * counts down, plays by itself and also pays coins, while the newer waits for its button and pays
 * only minutes. Time moves by Step, so the tests can place a check just before or after a limit.
 */
#include "VideoDialogTestSupport.h"

#include "core/sdk/RemoteControl.h"
#include "economy/ModalRidAd.h"

namespace glintwork::testing {
namespace {

using glint::Button;

// The pacing on the test's store, both watch-instead offers on the canvas, a video the test
// answers and an interstitial always ready.
class ModalRidAdTest : public VideoDialogTest {
protected:
    void SetUp() override {
        VideoDialogTest::SetUp();
        // Saved before the pacing is created, so that it finds interstitials allowed when it
        // starts.
        prefs->SetInt("canShowInterstitial", 1);
        prefs->Save();
        OpenOffers();
    }
    void TearDown() override {
        SdkNeighbours::ResetAll();
        VideoDialogTest::TearDown();
    }
    void OpenOffers() {
        // The pacing is added before the offers, which record their outcome in it.
        rc = services->AddComponent<RemoteControl>();
        older = BuildModalRidAd(canvasObject);
        newer = BuildModalRidAd2(canvasObject);
        engine->Run(1);
    }
    void Restart() {
        // Hides the base Restart and builds the scene again after it, which gives rc, older and
        // newer new values. Pointers taken before the call must not be used after it.
        VideoDialogTest::Restart();
        OpenOffers();
    }

    int64_t Now() const { return Utils::ElapsedRealtime(); }
    static Button* CloseOf(glint::Window* w) { return w->gameObject()->Find("Card/Close")->GetComponent<Button>(); }
    bool OlderOn() const { return older->leanWindow->on(); }
    // Stands where the interstitial would be shown; the count tells a decline from a watch and
    // shows a second call.
    std::function<void()> CountingAction() {
        return [this] { ++declined; };
    }
    size_t Interstitials() const {
        return std::count_if(sdk->ads.begin(), sdk->ads.end(),
                             [](const FakeSdk::AdReq& r) { return r.type == AdType::INTERSTITIAL; });
    }
    // Watches the older offer from its button and claims the coins.
    void WatchOlderAndClaim() {
        // The offer must be open. Pay answers the video that the button has just asked for, and
        // the coins arrive only with the claim.
        older->button->onClick.Invoke();
        video.Pay();
        Step(0.5f);
        ClaimAndSettle();
    }

    RemoteControl* rc = nullptr;
    ModalRidAd* older = nullptr;
    ModalRidAd2* newer = nullptr;
    int declined = 0;
};

TEST_F(ModalRidAdTest, OlderOfferReadsItsDefaultsCountsDownThenPlaysAndPays) {
    older->Show(CountingAction());
    // Stopping half a second in keeps each later sample in the middle of a second, away from the
    // moment the label changes.
    Step(0.5f);
    ASSERT_TRUE(OlderOn());
    EXPECT_EQ(older->noAdText->text(), "+6 minutes without ads");
    EXPECT_EQ(older->coinText->text(), "+100");
    EXPECT_TRUE(older->button->interactable());

    // Sampled half-way through each second: 5 on opening, then one less each second.
    std::vector<std::string> labels{older->watchText->text()};
    for (int s = 1; s <= 5; ++s) {
        Step(1.f);
        labels.push_back(older->watchText->text());
        EXPECT_TRUE(video.placements.empty()) << "played after " << s << " s";
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Watch video(5)", "Watch video(4)", "Watch video(3)", "Watch video(2)",
                                                "Watch video(1)", "Watch video(0)"}));
    // The label stays at 0 for a second too, so the video starts about 6 seconds after opening:
    // not yet at 5.5, but by 6.5.
    Step(1.f);
    EXPECT_EQ(video.placements, std::vector<std::string>{"interstitial_remove"});
    EXPECT_FALSE(OlderOn());
    EXPECT_TRUE(rc->isRidCloseYes);
    EXPECT_EQ(declined, 0) << "the interstitial is given up for the video";

    const Wallet before = Balance();
    const int64_t paidAt = Now();
    video.Pay();
    // The ad-free time runs from the moment the video pays, not from the click or the claim.
    EXPECT_EQ(rc->ridInterstitialAdStartTime, paidAt);
    Step(0.5f);
    ASSERT_TRUE(dialog->isOpen());
    EXPECT_EQ(dialog->type, ObtainType::Coin);
    EXPECT_EQ(dialog->reason, "interstitial_remove");
    ClaimAndSettle();
    EXPECT_EQ(Balance().coins, before.coins + 100);
    EXPECT_EQ(Interstitials(), 0u);
}

TEST_F(ModalRidAdTest, EachPaidVideoAddsAMinuteUpToTenKeptAcrossStarts) {
    std::vector<std::string> offered;
    const int coinsBefore = Balance().coins;
    // The minutes grow after each payment, so the first offer still reads 6 and the second 7. The
    // fourth payment reaches 10, and the last two leave it there. Six payments of 100 coins make
    // 600.
    for (int i = 0; i < 6; ++i) {
        older->Show(CountingAction());
        Step(0.5f);
        offered.push_back(older->noAdText->text());
        WatchOlderAndClaim();
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"+6 minutes without ads", "+7 minutes without ads",
                                                 "+8 minutes without ads", "+9 minutes without ads",
                                                 "+10 minutes without ads", "+10 minutes without ads"}));
    EXPECT_EQ(Balance().coins, coinsBefore + 600);

    Restart();
    // Read from the new pacing after the restart, so the grown minutes must have been saved.
    EXPECT_EQ(rc->dialog_removeAd_time, 10);
    older->Show(nullptr);
    Step(0.5f);
    EXPECT_EQ(older->noAdText->text(), "+10 minutes without ads");
}

TEST_F(ModalRidAdTest, ADeclineKeepsTheOfferAwayAMinuteAndAWatchFiveMinutes) {
    struct Case {
        const char* name;
        bool newStyle;
        bool watch;
        int awaySeconds;
        size_t interstitials;
    };
    const Case cases[] = {
        {"older declined", false, false, 60, 1},
        {"older watched", false, true, 300, 0},
        {"new declined", true, false, 60, 1},
        {"new watched", true, true, 300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // The list of requests lasts through the restart, so it is emptied for each case to count
        // its own interstitials.
        sdk->ads.clear();
        rc->useNewAdStyle = c.newStyle;
        Step(1.f);
        rc->ShowInterstitial(false, true);
        Step(0.5f);
        glint::Window* w = c.newStyle ? newer->leanWindow.Get() : older->leanWindow.Get();
        ASSERT_TRUE(w->on()) << "the pacing opens the offer";
        EXPECT_FALSE((c.newStyle ? older->leanWindow : newer->leanWindow)->on());
        EXPECT_EQ(Interstitials(), 0u) << "nothing shows while the offer is up";

        // No Step lies between this reading and the close, so the recorded time can be compared
        // exactly. The newer offer records it only when the video pays, but that is the same
        // instant here.
        int64_t closedAt = Now();
        if (c.watch) {
            (c.newStyle ? newer->button : older->button)->onClick.Invoke();
            closedAt = Now();
            video.Pay();
            EXPECT_EQ(rc->ridInterstitialAdStartTime, Now());
        } else {
            CloseOf(w)->onClick.Invoke();
        }
        Step(0.5f);
        // Only the older offer, when watched, opens the reward dialog. Claiming takes time, which
        // the next Step subtracts.
        if (dialog->isOpen())
            ClaimAndSettle();
        EXPECT_FALSE(w->on());
        EXPECT_EQ(Interstitials(), c.interstitials);
        EXPECT_EQ(rc->isRidCloseYes, c.watch);
        EXPECT_EQ(rc->ridCloseTime, closedAt);

        // Lands 1.5 seconds before the limit, counted from the close; the 2 seconds after it end
        // 0.5 past. For a decline that is 58.5 and then 60.5 seconds, on either side of 60.
        Step(static_cast<float>(c.awaySeconds) - 1.5f - (Now() - closedAt) / 1000.f);
        EXPECT_FALSE(rc->ShouldShowRidAdDialog()) << "one second early";
        Step(2.f);
        EXPECT_TRUE(rc->ShouldShowRidAdDialog());
    }
}

TEST_F(ModalRidAdTest, TheNewOfferPaysOnlyMinutes) {
    newer->Show(CountingAction());
    Step(0.5f);
    ASSERT_TRUE(newer->leanWindow->on());
    EXPECT_EQ(newer->watchText->text(), "+6 minutes without ads");
    const Wallet before = Balance();
    newer->button->onClick.Invoke();
    EXPECT_EQ(video.placements, std::vector<std::string>{"interstitial_remove"});
    // The older offer records the choice as soon as its video starts; this one waits for the
    // payment, so a failed video leaves no trace.
    EXPECT_FALSE(rc->isRidCloseYes) << "nothing recorded before the video paid";
    video.Pay();
    Step(1.f);
    EXPECT_FALSE(newer->leanWindow->on());
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_EQ(Balance(), before);
    EXPECT_EQ(declined, 0);
    EXPECT_EQ(rc->dialog_removeAd_time, 6) << "only the older offer grows its minutes";
}

TEST_F(ModalRidAdTest, WithoutAVideoTheOlderOfferWaitsForThePlayer) {
    sdk->hasVideo = false;
    older->Show(CountingAction());
    Step(0.5f);
    EXPECT_FALSE(older->button->interactable());
    EXPECT_EQ(older->watchText->text(), "Watch video");
    EXPECT_FALSE(older->CountingDown());
    Step(10.f);
    // Ten seconds are well past the 6 after which a running countdown would have played.
    EXPECT_TRUE(OlderOn());
    EXPECT_TRUE(video.placements.empty());
    EXPECT_EQ(older->watchText->text(), "Watch video");

    // A countdown left running by an earlier showing stops too.
    older->leanWindow->TurnOff();
    Step(0.5f);
    sdk->hasVideo = true;
    older->Show(CountingAction());
    Step(2.f);
    sdk->hasVideo = false;
    // Shown again without turning the window off, so the countdown of the showing before is still
    // running and has to be stopped by Show.
    older->Show(CountingAction());
    Step(10.f);
    EXPECT_TRUE(video.placements.empty());
    EXPECT_EQ(older->watchText->text(), "Watch video");
}

TEST_F(ModalRidAdTest, ADeclinedOlderOfferNeverPlaysWhenItsCountdownWouldHaveEnded) {
    struct Case {
        const char* name;
        std::function<void(ModalRidAd&)> close;
    };
    const Case cases[] = {
        {"close button", [](ModalRidAd& d) { CloseOf(d.leanWindow.Get())->onClick.Invoke(); }},
        // Cancel alone leaves the countdown running; the closed window still stops it.
        {"cancel, then the window closes",
         [](ModalRidAd& d) {
             d.Cancel();
             d.leanWindow->TurnOff();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        declined = 0;
        video.placements.clear();
        older->Show(CountingAction());
        // The close comes in the middle of the countdown. The 10 seconds after it pass the point
        // where the video would have started.
        Step(2.5f);
        c.close(*older);
        EXPECT_EQ(declined, 1) << "the interstitial shows at once";
        Step(10.f);
        EXPECT_TRUE(video.placements.empty());
        EXPECT_FALSE(older->CountingDown());
        EXPECT_FALSE(rc->isRidCloseYes);
    }
}

TEST_F(ModalRidAdTest, CloseAfterAFailedWatchShowsNoInterstitialAndKeepsTheChoice) {
    struct Case {
        const char* name;
        bool newStyle;
        bool closeYesAfter;  // the older offer recorded the choice when the video started
    };
    // The older case runs first and leaves the choice set in the same pacing, so the new case also
    // proves that its own pass clears it.
    const Case cases[] = {{"older", false, true}, {"new", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        declined = 0;
        video.placements.clear();
        glint::Window* w = c.newStyle ? newer->leanWindow.Get() : older->leanWindow.Get();
        c.newStyle ? newer->Show(CountingAction()) : older->Show(CountingAction());
        Step(0.5f);
        (c.newStyle ? newer->button : older->button)->onClick.Invoke();
        const int64_t watchedAt = Now();
        video.Skip();
        Step(0.5f);
        EXPECT_TRUE(w->on()) << "the offer stays up after a failed video";
        EXPECT_FALSE(dialog->isOpen());

        // Time passes before the close, so the recorded time can only match watchedAt if closing
        // did not write it again.
        Step(3.f);
        CloseOf(w)->onClick.Invoke();
        Step(0.5f);
        EXPECT_FALSE(w->on());
        // The click on the video already gave the action up, so the later close must not bring the
        // interstitial back.
        EXPECT_EQ(declined, 0);
        EXPECT_EQ(Interstitials(), 0u);
        EXPECT_EQ(rc->isRidCloseYes, c.closeYesAfter);
        if (c.closeYesAfter) {
            EXPECT_EQ(rc->ridCloseTime, watchedAt);
        }
        EXPECT_EQ(video.placements.size(), 1u) << "no second video";
        // Long enough for the older countdown to have ended, had the failed video left it running.
        Step(8.f);
        EXPECT_EQ(video.placements.size(), 1u);
    }
}

}  // namespace
}  // namespace glintwork::testing
