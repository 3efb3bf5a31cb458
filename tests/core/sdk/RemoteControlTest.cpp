/*
 * Checks when interstitials may appear: the lock on a fresh install, the gap between two ads, the
 * watch-instead offer and the parameters that tune them. Start simulates a new run of the app by
 * building the services anew, while the preference store and the served parameters carry over.
 * Stored values that a run should begin with are therefore written before Start. Time is moved by
 * hand, and decisions are read from the recorded showAd calls, the stored keys and the analytics
 * events.
 */
#include "SdkTestSupport.h"

#include "core/LaunchComplete.h"
#include "core/sdk/EventTracker.h"
#include "core/sdk/RemoteControl.h"

namespace glintwork::sdktest {
namespace {

// Keeps the action of each offer instead of running it, so a test decides when the player
// declines; shown.size() counts the offers.
struct FakeDialog : IWatchInsteadDialog {
    std::vector<std::function<void()>> shown;
    void Show(std::function<void()> notWatchAction) override { shown.push_back(std::move(notWatchAction)); }
};

struct FakeProfile : IProfileFacts {
    bool drawPuzzle = false;
    bool HasDrawPuzzle() const override { return drawPuzzle; }
};

class RemoteControlTest : public SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        // Has to follow the base SetUp, whose ResetAll would take these neighbours away again.
        SdkNeighbours::ridAd.Set(oldDialog);
        SdkNeighbours::ridAd2.Set(newDialog);
        SdkNeighbours::profile.Set(profile);
    }
    // The pacing and the analytics front of a new run of the app on the current store.
    void Start(bool stampStart = true) {
        // The services of the previous run go before the clocks are reset and new ones are built.
        // prefs and transport are left alone, as a store survives a restart.
        if (obj)
            glint::GameObject::DestroyImmediate(obj);
        Utils::ResetClockState();
        obj = glint::GameObject::Create("Services");
        tracker = obj->AddComponent<EventTracker>();
        rc = obj->AddComponent<RemoteControl>();
        // The 240 s lock counts from this stamp. Passing false leaves the stamping to the
        // launch-complete action.
        if (stampStart)
            Utils::appStartTime = Now();
    }
    int64_t Now() { return Utils::ElapsedRealtime(); }
    // Interstitials unlocked and the last one long ago.
    void Unlocked() {
        prefs.SetInt("canShowInterstitial", 1);
        Start();
        // 1000 s is well past the 60 s gap between ads and the longest pause between offers, 300
        // s.
        Advance(1000);
    }
    size_t Shown() { return transport->Of("showAd").size(); }
    std::vector<std::string> AdCallFlags() {
        std::vector<std::string> out;
        // The flags tell has_ad from no_ad, so a call with nothing ready appears here although
        // Shown() does not count it.
        for (auto& [name, p] : transport->QjEvents())
            if (name == "ad_call")
                out.push_back(p["ad_type"].get<std::string>() + " " + p["flags"].get<std::string>());
        return out;
    }

    glint::GameObject* obj = nullptr;
    EventTracker* tracker = nullptr;
    RemoteControl* rc = nullptr;
    std::shared_ptr<FakeDialog> oldDialog = std::make_shared<FakeDialog>();
    std::shared_ptr<FakeDialog> newDialog = std::make_shared<FakeDialog>();
    std::shared_ptr<FakeProfile> profile = std::make_shared<FakeProfile>();
};

TEST_F(RemoteControlTest, OnlineParametersReplaceTheirDefaultsAsTheyParse) {
    Start();
    struct Case {
        const char* key;
        const char* text;  // nullptr: no value served
        // Each row sets one of the two member pointers and leaves the other null; a flag is
        // compared as 0 or 1.
        int RemoteControl::*number;
        bool RemoteControl::*flag;
        int expected;
    };
    using R = RemoteControl;
    // Texts that do not parse leave the default: "six" keeps 6, "0x10" keeps 60 and is not read as
    // 16, and empty text keeps 5. Spaces around a number are accepted. The on value of a flag is
    // "1", so the text "true" switches it off.
    const std::vector<Case> cases = {
        {"interstitial_precondition_pic_count", "5", &R::interstitial_precondition_pic_count, nullptr, 5},
        {"interstitial_precondition_playtime", " 90 ", &R::interstitial_precondition_playtime, nullptr, 90},
        {"show_ingame_interstitial", "true", nullptr, &R::show_ingame_interstitial, false},
        {"show_playing_interstitial", "0", nullptr, &R::show_playing_interstitial, false},
        {"watch_rewarded_to_removeads", "1", nullptr, &R::watch_rewarded_to_removeads, true},
        {"showBanner", nullptr, nullptr, &R::showBanner, true},
        {"rewarded_to_removeads_daily", "six", &R::rewarded_to_removeads_daily, nullptr, 6},
        {"rewarded_to_removeads_forever", nullptr, &R::rewarded_to_removeads_forever, nullptr, 26},
        {"dialog_removeAd_coins", "250", &R::dialog_removeAd_coins, nullptr, 250},
        {"dialog_removeAd_countdown", "", &R::dialog_removeAd_countdown, nullptr, 5},
        {"watchAd_dialog_no_interval", "0x10", &R::watchAd_dialog_no_interval, nullptr, 60},
        {"watchAd_dialog_yes_interval", "120", &R::watchAd_dialog_yes_interval, nullptr, 120},
    };
    for (const auto& c : cases)
        if (c.text)
            transport->params[c.key] = c.text;
    rc->UpdateRemoteParameters();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.number ? rc->*c.number : int(rc->*c.flag), c.expected);
    }
    // Counts distinct keys, unserved ones included: the twelve rows and three more.
    EXPECT_EQ(transport->paramReads.size(), 15u);
    EXPECT_FALSE(rc->ShouldShowInterstitialBase());  // "true" is not "1"

    // Read at most once in four minutes of wall time.
    transport->params["dialog_removeAd_coins"] = "300";
    // Only the wall clock moves, to 1 ms short of 240000 ms. One more millisecond reaches the
    // limit, and the new value 300 is taken.
    wallMillis += 239999;
    rc->UpdateRemoteParameters();
    EXPECT_EQ(rc->dialog_removeAd_coins, 250);
    wallMillis += 1;
    rc->UpdateRemoteParameters();
    EXPECT_EQ(rc->dialog_removeAd_coins, 300);
    EXPECT_EQ(transport->paramReads["showBanner"], 2);
}

TEST_F(RemoteControlTest, StoredOverridesWinOverDefaultsAndOnlineValues) {
    prefs.SetInt("fix_dialog_removeAd_time", 8);
    prefs.SetInt("fix_interstitial_gameplay_interval", 45);
    prefs.SetInt("rewardVideoCount", 30);
    Start();
    EXPECT_EQ(rc->dialog_removeAd_time, 8);
    EXPECT_EQ(rc->interstitial_gameplay_interval, 45);
    EXPECT_EQ(rc->rewardVideoCount(), 30);
    // The 30 stored rewards reach the default limit of 26.
    EXPECT_TRUE(rc->IsReachRewardedToRemoveAdsForeverCount());
    transport->params["dialog_removeAd_time"] = "3";
    rc->UpdateRemoteParameters();
    EXPECT_EQ(rc->dialog_removeAd_time, 8);

    // The setters change the running value and also store it, so it holds for the next run.
    rc->SetFixDialogRemoveAdTime(9);
    rc->SetFixInterstitialInterval(20);
    EXPECT_EQ(rc->dialog_removeAd_time, 9);
    EXPECT_EQ(rc->interstitial_gameplay_interval, 20);
    EXPECT_EQ(prefs.GetInt("fix_dialog_removeAd_time"), 9);
    EXPECT_EQ(prefs.GetInt("fix_interstitial_gameplay_interval"), 20);
}

TEST_F(RemoteControlTest, InterstitialDecisionsFollowUnlockIntervalAndWatchInsteadWindow) {
    struct Case {
        const char* name;
        int unlockedBefore;  // stored "canShowInterstitial"
        int completed;       // stored "completeCount" of the attribution tracker
        double sinceStart;   // seconds since the app's start
        const char* ingame;  // online "show_ingame_interstitial", nullptr for none
        double sinceLastShow;
        double sinceRidVideo;  // seconds since a paid watch-instead video; < 0 none
        bool base, show, unlockedAfter;
    };
    // The limits differ in kind. The lock needs more than 240 s, so 240 is still locked and 241 is
    // open, whereas the gap between ads is over at exactly 60 s and the watch-instead window at
    // exactly 360 s. The switch and the window make base false; the gap leaves base true and
    // blocks only show. The unlock is stored on its own, so it stays set while the switch is off.
    const std::vector<Case> cases = {
        {"fresh install, 239 s", 0, 0, 239, nullptr, 1e6, -1, false, false, false},
        {"fresh install, exactly 240 s", 0, 0, 240, nullptr, 1e6, -1, false, false, false},
        {"fresh install, 241 s", 0, 0, 241, nullptr, 1e6, -1, true, true, true},
        {"two pictures completed", 0, 2, 10, nullptr, 1e6, -1, true, true, true},
        {"one picture completed", 0, 1, 10, nullptr, 1e6, -1, false, false, false},
        {"unlocked in an earlier run", 1, 0, 0, nullptr, 1e6, -1, true, true, true},
        {"master switch off", 1, 0, 0, "0", 1e6, -1, false, false, true},
        {"master switch true is off", 1, 0, 0, "true", 1e6, -1, false, false, true},
        {"last interstitial 59 s ago", 1, 0, 0, nullptr, 59, -1, true, false, true},
        {"last interstitial 60 s ago", 1, 0, 0, nullptr, 60, -1, true, true, true},
        {"watch-instead window open", 1, 0, 0, nullptr, 1e6, 359, false, false, true},
        {"watch-instead window over", 1, 0, 0, nullptr, 1e6, 360, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.DeleteAll();
        // A served switch would carry over: after the row with "true", the 59 s row expects base
        // to be true again.
        transport->params.clear();
        prefs.SetInt("canShowInterstitial", c.unlockedBefore);
        prefs.SetInt("completeCount", c.completed);
        if (c.ingame)
            transport->params["show_ingame_interstitial"] = c.ingame;
        Start();
        rc->UpdateRemoteParameters();
        Advance(c.sinceStart);
        int64_t now = Now();
        rc->interstialLastShowTime = now - int64_t(c.sinceLastShow * 1000);
        if (c.sinceRidVideo >= 0)
            rc->ridInterstitialAdStartTime = now - int64_t(c.sinceRidVideo * 1000);
        EXPECT_EQ(rc->ShouldShowInterstitialBase(), c.base);
        EXPECT_EQ(rc->ShouldShowInterstitial(false), c.show);
        EXPECT_EQ(prefs.GetInt("canShowInterstitial"), c.unlockedAfter ? 1 : 0);
        // Deciding after the window has run out also clears its start time.
        if (c.sinceRidVideo >= 360) {
            EXPECT_EQ(rc->ridInterstitialAdStartTime, 0);
        }
    }
}

// The real start-up: nothing but the launch-complete action stamps the app's start, and the
// monotonic clock is far from zero then (it runs on from the wall clock).
TEST_F(RemoteControlTest, AFreshInstallKeepsInterstitialsLockedFor240SecondsAfterTheLaunch) {
    Start(false);
    int opened = 0;
    HandOverLaunchComplete([&] { ++opened; });
    Advance(2);  // the SDK's launch flow takes its time
    EXPECT_EQ(opened, 0);
    Send(glint::SDK_MSG_ON_LAUNCH_FLOW_COMPLETE, "");
    EXPECT_EQ(opened, 1);

    // The lock runs from the launch signal. Counted from Start, 242 s would have passed here and
    // the lock would be open.
    Advance(240);
    EXPECT_FALSE(rc->ShouldShowInterstitialBase());
    EXPECT_FALSE(prefs.HasKey("canShowInterstitial"));
    Advance(1);
    EXPECT_TRUE(rc->ShouldShowInterstitialBase());
    EXPECT_EQ(prefs.GetInt("canShowInterstitial"), 1);

    // Once unlocked it stays so in the next run, from its first decision.
    Start(false);
    HandOverLaunchComplete(nullptr);
    Send(glint::SDK_MSG_ON_LAUNCH_FLOW_COMPLETE, "");
    EXPECT_TRUE(rc->ShouldShowInterstitialBase());
}

TEST_F(RemoteControlTest, ARewardedVideoShownRestartsTheGap) {
    Unlocked();
    EXPECT_TRUE(rc->ShouldShowInterstitial(false));
    // The event starts the gap as an interstitial would: closed at 10 s, open again at 10 + 50 =
    // 60 s.
    AdEvent("OnAdShown", "VIDEO");
    Advance(10);
    EXPECT_FALSE(rc->ShouldShowInterstitial(false));
    Advance(50);
    EXPECT_TRUE(rc->ShouldShowInterstitial(false));
}

TEST_F(RemoteControlTest, WatchInsteadOfferComesFirstAndItsAnswerSpacesTheNextOffer) {
    Unlocked();
    // When an offer is due the dialog takes the place of the ad, which follows only if the dialog
    // runs the action it was given.
    rc->ShowInterstitial(true, true);
    ASSERT_EQ(newDialog->shown.size(), 1u);
    EXPECT_EQ(Shown(), 0u);

    // Declined: the interstitial is shown, and for 60 s no new offer comes.
    rc->isRidCloseYes = false;
    rc->ridCloseTime = Now();
    newDialog->shown[0]();
    ASSERT_EQ(Shown(), 1u);
    EXPECT_EQ(transport->Of("showAd")[0].args, (std::vector<std::string>{"INTERSTITIAL", ""}));
    EXPECT_EQ(tracker->interstitialPlacementId, "game_play");
    // At 60 s the gap between ads is over, but the pause after a decline needs more than 60 s, so
    // the ad comes without an offer. Another 61 s later, 121 s after the answer, the offer is
    // back.
    Advance(60);
    rc->ShowInterstitial(true, true);
    EXPECT_EQ(newDialog->shown.size(), 1u);
    EXPECT_EQ(Shown(), 2u);
    Advance(61);
    rc->ShowInterstitial(true, true);
    EXPECT_EQ(newDialog->shown.size(), 2u);

    // Accepted: no offer for 300 s, the interstitial comes directly.
    rc->isRidCloseYes = true;
    rc->ridCloseTime = Now();
    // Exactly 300 s still lies within the pause.
    Advance(300);
    rc->ShowInterstitial(true, true);
    EXPECT_EQ(newDialog->shown.size(), 2u);
    EXPECT_EQ(Shown(), 3u);

    // Without the offer: the end-of-game placement.
    Advance(60);
    rc->ShowInterstitial(false, false);
    EXPECT_EQ(Shown(), 4u);
    EXPECT_EQ(tracker->interstitialPlacementId, "game_end");

    // The old style asks the other dialog; with no dialog at all the interstitial is shown.
    rc->useNewAdStyle = false;
    // Puts the last answer far in the past, so the pause after an acceptance no longer holds back
    // the offer.
    rc->ridCloseTime = 0;
    Advance(60);
    rc->ShowInterstitial(true, true);
    EXPECT_EQ(oldDialog->shown.size(), 1u);
    SdkNeighbours::ridAd.Reset();
    // No time has passed since the offer to the old dialog, yet the ad comes: a shown ad restarts
    // the gap, an offer does not.
    rc->ShowInterstitial(true, true);
    EXPECT_EQ(Shown(), 5u);
    // One event for each of the five ads; the three offers add none.
    EXPECT_EQ(AdCallFlags(), std::vector<std::string>(5, "interstitial has_ad"));
}

TEST_F(RemoteControlTest, PacedPathGuardsAndTheUnpacedPath) {
    Unlocked();
    // Three reasons to hold back are tried one at a time while everything else allows an ad, so
    // each must block by itself. After AddMoreInterstitial, the call that the last of them blocked
    // goes through.
    rc->skipInterstitial = true;
    rc->ShowInterstitial(true, false);
    rc->skipInterstitial = false;
    profile->drawPuzzle = true;
    rc->ShowInterstitial(true, false);
    profile->drawPuzzle = false;
    rc->ShowInterstitial(false, false, false, true);  // entering build mode
    EXPECT_EQ(Shown(), 0u);
    rc->AddMoreInterstitial();
    EXPECT_EQ(rc->interstitial_gameplay_interval, 30);
    rc->ShowInterstitial(false, false, false, true);
    EXPECT_EQ(Shown(), 1u);

    // Forced past the interval; nothing ready reports the call without an advertisement.
    rc->ShowInterstitial(false, false, true);
    EXPECT_EQ(Shown(), 2u);
    transport->hasAd["INTERSTITIAL"] = false;
    // The gap is over after this, so only the missing ad can stop the two calls.
    Advance(60);
    rc->ShowInterstitial(false, false);
    EXPECT_FALSE(rc->ShowInterstitial("level_game"));
    EXPECT_EQ(Shown(), 2u);
    EXPECT_EQ(AdCallFlags().back(), "interstitial no_ad");

    // The unpaced path ignores the lock and the interval.
    prefs.DeleteAll();
    Start();
    transport->hasAd["INTERSTITIAL"] = true;
    EXPECT_TRUE(rc->ShowInterstitial("level_game"));
    EXPECT_TRUE(rc->ShowInterstitial("game_tetris"));
    EXPECT_EQ(Shown(), 4u);
    EXPECT_EQ(tracker->interstitialPlacementId, "game_tetris");
    rc->ShowInterstitial(false, false);
    EXPECT_EQ(Shown(), 4u);  // still locked
}

TEST_F(RemoteControlTest, TodayCountAndRewardVideoCountAreOnlyRead) {
    wallMillis = 1700000000000LL;
    Start();
    const std::string today = rc->todayKey;
    ASSERT_EQ(today.size(), 10u);
    // Without an entry in adCountMap the count comes from the store, 4; an entry in the map then
    // wins, 7.
    prefs.SetInt(today, 4);
    EXPECT_EQ(rc->todayCount(), 4);
    rc->adCountMap[today] = 7;
    EXPECT_EQ(rc->todayCount(), 7);
    // Forty days on, the key is another date with neither a map entry nor a stored value, so the
    // count is 0.
    rc->UpdateTodayKey(DateTime::FromUnixMillis(Utils::CurrentTimeMillis() + RemoteControl::DAY_IN_MILLIS * 40));
    EXPECT_NE(rc->todayKey, today);
    EXPECT_EQ(rc->todayCount(), 0);
    rc->UpdateTodayKey(DateTime::FromUnixMillis(0));
    EXPECT_EQ(rc->todayKey, "1970-01-01");

    // Showing and rewarding videos changes neither count.
    AdEvent("OnAdShown", "VIDEO");
    AdEvent("OnAdRewarded", "VIDEO");
    AdEvent("OnAdClosed", "VIDEO");
    EXPECT_EQ(rc->rewardVideoCount(), 0);
    EXPECT_FALSE(prefs.HasKey("rewardVideoCount"));
}

}  // namespace
}  // namespace glintwork::sdktest
