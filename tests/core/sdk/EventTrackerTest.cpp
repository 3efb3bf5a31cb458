/*
 * Drives the analytics front through its public calls and through simulated advert callbacks, then
 * compares the recorded transport calls with the expected event names and parameters. Fakes for
 * missions, levels, shell, profile and the no-ads offer supply the facts the tracker asks for and
 * record what it tells them. Reading the events also empties the transport's record, so user
 * properties or Adjust tokens from the same step must be read first. Picture and level runs are
 * timed by moving wallMillis, tutorial steps by stepping the engine.
 */
#include "SdkTestSupport.h"

#include "core/Coroutines.h"
#include "core/sdk/EventTracker.h"
#include "core/sdk/Forwarders.h"
#include "core/sdk/RemoteControl.h"

#include "engine/core/Log.h"

namespace glintwork::sdktest {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

struct FakeMissions : IMissionEvents {
    std::vector<std::string> completed;
    int watched = 0;
    void CompletePic(const PicFacts& pic) override { completed.push_back(pic.name); }
    void WatchAd() override { ++watched; }
};
// Keeps the argument of every request, so a test sees both how often the offer was asked and with
// which count.
struct FakeNoAdPack : INoAdPackOffer {
    std::vector<int> asked;
    void CheckShow(int n) override { asked.push_back(n); }
};
struct FakeShell : IShellFacts {
    bool stitch = false;
    bool IsStitchGameOpen() const override { return stitch; }
};
struct FakeLevels : ILevelFacts {
    int maxLevel = 0;
    int MaxLevel() const override { return maxLevel; }
};
struct FakeProfile : IProfileFacts {
    bool drawPuzzle = false;
    bool HasDrawPuzzle() const override { return drawPuzzle; }
};

// The wallet interface of the profile, as src/data declares it.
class WalletAnalytics {
public:
    virtual ~WalletAnalytics() = default;
    // The forwarder template derives from this interface, so each pure method here needs an
    // implementation there; otherwise the forwarder would stay abstract and could not be created.
    virtual void TrackResourcesInc(const std::string& resource, const std::string& reason, int count) = 0;
    virtual void TrackResourcesDec(const std::string& resource, const std::string& reason, int count) = 0;
    virtual void SetUserProperty(const std::string& key, const ParamValue& value) = 0;
    virtual void SetAbTest(const std::string& group) = 0;
    virtual void TrackGallerySeatUnlock() = 0;
    virtual void TrackGalleryRemove() = 0;
};

PicFacts Picture(std::string name, std::string category = "animal") {
    PicFacts p;
    p.name = std::move(name);
    p.category = std::move(category);
    // In these tests the size reaches an event only for custom pictures, where it is reported as a
    // ratio.
    p.width = p.height = 32;
    return p;
}

class EventTrackerTest : public SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        Utils::EnsureSetupInstallTime();
        // The fakes are registered before any component is added, so even a lookup made on
        // creation would find them.
        SdkNeighbours::missions.Set(missions);
        SdkNeighbours::noAdPack.Set(noAdPack);
        SdkNeighbours::shell.Set(shell);
        SdkNeighbours::levels.Set(levels);
        SdkNeighbours::profile.Set(profile);
        // All three components share one object, so destroying it takes the tracker away together
        // with the others.
        obj = glint::GameObject::Create("Services");
        obj->AddComponent<Coroutines>();
        tracker = obj->AddComponent<EventTracker>();
        rc = obj->AddComponent<RemoteControl>();
    }
    // The analytics events sent so far (name, parameters as an unordered map), then forgotten.
    std::vector<std::pair<std::string, json>> Events() {
        std::vector<std::pair<std::string, json>> out;
        // The round trip through text gives a plain json value with sorted keys, so comparisons do
        // not depend on the order in which the tracker added its entries.
        for (auto& [name, p] : transport->QjEvents())
            out.emplace_back(name, json::parse(p.is_null() ? "null" : p.dump()));
        // This drops every recorded call, not just the events returned. A bare Events() is
        // therefore used to discard traffic from setup or an earlier step.
        transport->calls.clear();
        return out;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (auto& e : Events())
            out.push_back(e.first);
        return out;
    }
    // Reads the tracker's globals at the moment of the call, so use it while scene, detail and
    // category are still those of the event. Entries in own replace globals of the same name.
    json Globals(json own = json::object()) const {
        json g = json::parse(tracker->globalParams.dump());
        g.update(own);
        return g;
    }

    glint::GameObject* obj = nullptr;
    EventTracker* tracker = nullptr;
    RemoteControl* rc = nullptr;
    std::shared_ptr<FakeMissions> missions = std::make_shared<FakeMissions>();
    std::shared_ptr<FakeNoAdPack> noAdPack = std::make_shared<FakeNoAdPack>();
    std::shared_ptr<FakeShell> shell = std::make_shared<FakeShell>();
    std::shared_ptr<FakeLevels> levels = std::make_shared<FakeLevels>();
    std::shared_ptr<FakeProfile> profile = std::make_shared<FakeProfile>();
};

TEST_F(EventTrackerTest, GlobalsAreMergedAndTheEventsOwnEntriesWin) {
    // The three keys exist as empty strings from the start, and the text comparison also pins
    // their order.
    EXPECT_EQ(tracker->globalParams.dump(), R"({"area_id":"","scene_id":"","category":""})");
    // The tracker registers itself as the advert listener when it is created; the advert tests
    // depend on that.
    EXPECT_EQ(plinth->adListener, tracker);
    tracker->SetScene("home");
    tracker->SetSceneDetail("cat_01");
    tracker->SetCategory("animal");
    tracker->TrackEvent("popup_window");
    // The category given here replaces the global one for this event only: the next event carries
    // "animal" again.
    tracker->TrackEvent("button_click", {{"button_id", "setup"}, {"category", "mine"}});
    tracker->TrackEvent("popup_window", {{"popup_id", "rate"}});
    auto events = Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].second, (json{{"area_id", "home"}, {"scene_id", "cat_01"}, {"category", "animal"}}));
    EXPECT_EQ(events[1].second,
              (json{{"area_id", "home"}, {"scene_id", "cat_01"}, {"category", "mine"}, {"button_id", "setup"}}));
    EXPECT_EQ(events[2].second["category"], "animal");
    EXPECT_EQ(tracker->CurrentScene(), "home");
    tracker->ClearSceneDetail();
    EXPECT_EQ(tracker->GetSceneDetail(), "");
    EXPECT_EQ(tracker->CurrentScene(), "home");
}

TEST_F(EventTrackerTest, OperationsSendTheirEventNamesAndParameters) {
    tracker->SetScene("home");
    tracker->SetSceneDetail("cat_01");
    tracker->SetCategory("animal");
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string event;
        json params;  // the full parameter map sent
    };
    // Taken once, so no case may change the scene, detail or category. Rows that use with() expect
    // these globals in the event; rows that list a bare map expect the event without them.
    const json g = Globals();
    auto with = [&](json own) {
        json m = g;
        m.update(own);
        return m;
    };
    // Building and mission arguments are zero-based and reported one higher:
    // TrackBuildingUnlock(0, 2) gives 1_3 and TrackMissionComplete(4, 0) gives renwu05_1. The
    // gallery frame number is not shifted: 3 gives diamond03.
    const std::vector<Case> cases = {
        {"button", [&] { tracker->TrackButtonClick("store"); }, "button_click", with({{"button_id", "store"}})},
        {"share to instagram", [&] { tracker->TrackShareClick("Ins", "video1"); }, "button_click",
         with({{"button_id", "share_instagram"}, {"flags", "video1"}})},
        {"share elsewhere", [&] { tracker->TrackShareClick("Line", "pic"); }, "button_click",
         with({{"button_id", "share_other"}, {"flags", "pic"}})},
        {"gallery add is direct",
         [&] { tracker->TrackGalleryAddButtonClick(); },
         "button_click",
         {{"button_id", "gallery_add_work"}}},
        {"coins got", [&] { tracker->TrackResourcesInc("golds", "buy_pic", 50); }, "res_get",
         with({{"res_id", "golds"}, {"res_evt_key", "buy_pic"}, {"amount", 50}})},
        {"bombs used", [&] { tracker->TrackResourcesDec("Bomb", "game", 2); }, "res_use",
         with({{"res_id", "Bomb"}, {"res_evt_key", "game"}, {"amount", 2}})},
        {"gallery seat",
         [&] { tracker->TrackGallerySeatUnlock(); },
         "unlock",
         {{"target_key", "gallery_frame"}, {"target_id", 1}}},
        {"building",
         [&] { tracker->TrackBuildingUnlock(0, 2); },
         "unlock",
         {{"target_key", "unlock_build"}, {"target_id", "1_3"}}},
        {"mission task", [&] { tracker->TrackMissionComplete(4, 0); }, "mission", {{"mission_id", "renwu05_1"}}},
        {"all missions", [&] { tracker->TrackAllMissionComplete(9); }, "mission", {{"mission_id", "renwu10"}}},
        {"mission reward",
         [&] { tracker->TrackMissionAward(0); },
         "counting",
         {{"target_key", "get_mission_reward"}, {"target_id", "renwu01"}}},
        {"achievement",
         [&] {
             tracker->TrackAchievement({"painter", 30});
         },
         "counting", with({{"target_key", "achievement"}, {"flags", "painter"}, {"target_id", 30}})},
        {"piggy bank",
         [&] { tracker->TrackPiggyBank(2); },
         "counting",
         {{"target_key", "piggybank"}, {"target_id", 2}}},
        {"survey", [&] { tracker->TrackSurveyResult("a,b", "none"); }, "survey",
         with({{"target_key", "submit_survey"}, {"target_id", "a,b"}, {"other", "none"}})},
        {"gallery frame",
         [&] { tracker->TrackBuyGalleryFrame(3); },
         "counting",
         {{"target_key", "buy_gallery_frame"}, {"target_id", "diamond03"}}},
        {"video button", [&] { tracker->TrackAdButtonShow("sign_in"); }, "ad_btnshow",
         with({{"ad_type", "video"}, {"flags", "has_ad"}, {"ad_id", "sign_in"}})},
    };
    Events();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.call();
        auto events = Events();
        // Exactly one event per call, and the assert keeps the indexing below within range. The
        // whole map is then compared, so an extra parameter fails as surely as a missing one.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].first, c.event);
        EXPECT_EQ(events[0].second, c.params);
    }
    EXPECT_EQ(prefs.GetInt("gallerySeatUnlockCount"), 1);

    tracker->SetUserProperty("latest_golds", 120);
    tracker->SetAbTest("b");
    auto props = transport->Of("setUserProperty");
    ASSERT_EQ(props.size(), 2u);
    // Property values reach the transport as text: the number 120 arrives as "120".
    EXPECT_EQ(props[0].args, (std::vector<std::string>{"QJ", "latest_golds", "120"}));
    EXPECT_EQ(props[1].args, (std::vector<std::string>{"QJ", "abtest", "b"}));
}

TEST_F(EventTrackerTest, TutorialStepsReportWholeSecondsSinceThePreviousStep) {
    glint::LogCapture log;
    // Only guide_start starts the clock. A step before it is logged as skipped and sends nothing,
    // so it is absent from the costs below.
    tracker->TrackTutorial("guide_click");  // no clock yet
    EXPECT_TRUE(log.Contains("skip track tutorial guide_click"));
    engine.Step(1.0);
    tracker->TrackTutorial("guide_start");
    engine.Step(2.5);
    tracker->TrackTutorial("guide_click");
    engine.Step(3.5);
    tracker->TrackTutorial("guide_slide");
    std::vector<int> costs;
    for (auto& [name, p] : Events()) {
        EXPECT_EQ(name, "counting");
        EXPECT_FALSE(p.contains("area_id"));
        costs.push_back(p["time_cost"].get<int>());
    }
    // The gaps are 2.5 and 3.5 seconds but the costs are 2 and 4. Cutting each gap down would give
    // 3 for the second, and rounding halves up would give 3 for the first.
    EXPECT_EQ(costs, (std::vector<int>{0, 2, 4}));

    // Opening an ordinary picture ends the tutorial clock.
    engine.Step(1.0);
    // With the tutorial clock running, this sends guide_start2 after its own progre_start, with
    // the 1 second since the last step. The clock then stops, so guide_end is skipped.
    tracker->TrackGameShow(Picture("cat"));
    tracker->TrackTutorial("guide_end");
    auto events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, "progre_start");
    EXPECT_EQ(events[1].second, (json{{"target_key", "guide_start2"}, {"time_cost", 1}}));
    EXPECT_TRUE(log.Contains("skip track tutorial guide_end"));
}

TEST_F(EventTrackerTest, PictureRunsReportStartAndEndAndCountFirstCompletions) {
    struct Case {
        const char* name;
        PicFacts pic;
        bool clear;
        bool useTool;
        // Added to the wall clock between start and end; a negative value plays a clock set back
        // during the run.
        int64_t runMillis;
        std::string sceneId, category, endEvent;
        int pixel, photo, clears;  // counters raised
    };
    PicFacts done = Picture("done");
    done.isComplete = true;
    PicFacts photo = Picture("sunset", "scenery");
    photo.isPhoto = true;
    PicFacts stitch = Picture("rose");
    stitch.isStitch = true;
    PicFacts stitchTutorial = stitch;
    stitchTutorial.isTutorial = true;
    // The scene id of a custom picture is its reduced ratio instead of its name: 20 by 16 shares
    // the factor 4 and becomes 5:4.
    auto custom = [](int w, int h) {
        PicFacts p = Picture("custom_a1b2", "custom");
        p.isCustom = true;
        p.width = w;
        p.height = h;
        return p;
    };
    // A cleared picture that was complete before ends as progre_exit and counts nothing. A photo's
    // category gets the large_ prefix. The stitch tutorial reports a completion but raises no
    // counter.
    const std::vector<Case> cases = {
        {"first completion with tools", Picture("cat"), true, true, 65900, "cat", "animal", "progre_completed", 1, 0,
         1},
        {"completed before", done, true, false, 5000, "done", "animal", "progre_exit", 0, 0, 0},
        {"left unfinished", Picture("dog"), false, false, 5000, "dog", "animal", "progre_exit", 0, 0, 0},
        {"photo", photo, true, false, 5000, "sunset", "large_scenery", "progre_completed", 0, 1, 1},
        {"stitch", stitch, true, false, 5000, "rose", "animal", "progre_completed", 0, 0, 1},
        {"stitch tutorial", stitchTutorial, true, false, 5000, "rose", "animal", "progre_completed", 0, 0, 0},
        {"wide import", custom(20, 16), false, false, 500, "5:4", "custom", "progre_exit", 0, 0, 0},
        {"tall import", custom(16, 20), false, false, 500, "4:5", "custom", "progre_exit", 0, 0, 0},
        {"square import, clock set back", custom(16, 16), false, false, -9000, "1:1", "custom", "progre_exit", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counters carry on from case to case, so each case compares differences against these
        // snapshots.
        int pixel = tracker->pixelCompleteCount, photos = tracker->photoCompleteCount;
        int clears = tracker->completeCount();
        size_t missionsBefore = missions->completed.size();
        Events();
        tracker->TrackGameShow(c.pic);
        wallMillis += c.runMillis;
        tracker->TrackGameEnd(c.pic, c.clear, c.useTool, 3);
        auto events = Events();
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].first, "progre_start");
        EXPECT_EQ(events[0].second, (json{{"area_id", "game"}, {"scene_id", c.sceneId}, {"category", c.category}}));
        EXPECT_EQ(events[1].first, c.endEvent);
        json expected = events[0].second;
        // Part seconds are dropped and negative times become 0: 65900 ms gives 65, 500 ms gives 0
        // and -9000 ms gives 0.
        expected.update({{"time_cost", std::max<int64_t>(0, c.runMillis / 1000)}, {"score", 3}});
        if (c.endEvent == "progre_completed")
            expected["flags"] = c.useTool ? "tools" : "normal";
        EXPECT_EQ(events[1].second, expected);
        EXPECT_EQ(tracker->pixelCompleteCount - pixel, c.pixel);
        EXPECT_EQ(tracker->photoCompleteCount - photos, c.photo);
        EXPECT_EQ(tracker->completeCount() - clears, c.clears);
        // Missions hear of a picture exactly when completeCount rises, so neither a repeat nor the
        // stitch tutorial reaches them.
        EXPECT_EQ(missions->completed.size() - missionsBefore, size_t(c.clears));
        EXPECT_FALSE(tracker->isClearBefore);
    }
    EXPECT_EQ(prefs.GetInt("pixelCompleteCount"), 1);
    EXPECT_EQ(prefs.GetInt("photoCompleteCount"), 1);
    // The three are the cat, the photo and the stitch picture; the first two also have their own
    // counters, at 1 each.
    EXPECT_EQ(prefs.GetInt("completeCount"), 3);
}

TEST_F(EventTrackerTest, LevelAndBlockPuzzleRuns) {
    // Levels are zero-based and 3 is the highest reached. Level 0 was passed before, so clearing
    // it ends as progre_exit; level 3 is new and ends as progre_completed. Their scene ids are one
    // higher: Level001 and Level004.
    levels->maxLevel = 3;
    tracker->TrackLevelShow(0);  // reached before
    wallMillis += 12000;
    tracker->TrackLevelEnd(true);
    tracker->TrackLevelShow(3);
    tracker->TrackLevelEnd(true);
    auto events = Events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].second, (json{{"area_id", "game"}, {"scene_id", "Level001"}, {"category", "Level"}}));
    EXPECT_EQ(events[1].first, "progre_exit");
    EXPECT_EQ(events[1].second["time_cost"], 12);
    EXPECT_FALSE(events[1].second.contains("score"));
    EXPECT_EQ(events[2].second["scene_id"], "Level004");
    EXPECT_EQ(events[3].first, "progre_completed");

    tracker->TrackTetrisEnd(true, 10);  // no run started: dropped
    tracker->TrackTetrisStart(0);
    // A negative score is reported as 0. This call also ends the run, so the next end finds none
    // open and is dropped, leaving two events.
    tracker->TrackTetrisEnd(true, -5);
    tracker->TrackTetrisEnd(false, 1);
    events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].second, (json{{"area_id", "tetris"}, {"scene_id", "Level01"}, {"category", "Level"}}));
    EXPECT_EQ(events[1].first, "progre_completed");
    EXPECT_EQ(events[1].second["score"], 0);
}

TEST_F(EventTrackerTest, ARewardedVideoReportsCallShowAndOkOrCancel) {
    tracker->SetScene("shop");
    tracker->SetPlacementId("tool");
    tracker->TrackVideoStart();
    AdEvent("OnAdShown", "VIDEO", 0.02, "max");
    // The reward arrives before the close and decides how the close is reported. The second video
    // gets none and must end as ad_cancel, so the reward may not carry over from the first.
    AdEvent("OnAdRewarded", "VIDEO");
    AdEvent("OnAdClosed", "VIDEO");
    AdEvent("OnAdShown", "VIDEO");
    AdEvent("OnAdClosed", "VIDEO");
    auto events = Events();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].first, "ad_call");
    EXPECT_EQ(events[0].second, Globals({{"ad_type", "video"}, {"flags", "has_ad"}, {"ad_id", "tool"}}));
    EXPECT_EQ(events[1].first, "ad_show");
    EXPECT_EQ(events[1].second,
              Globals({{"ad_type", "video"}, {"ad_provider", "max"}, {"ad_id", "tool"}, {"revenue", 0.02}}));
    EXPECT_EQ(events[2].first, "ad_ok");
    EXPECT_EQ(events[3].first, "ad_show");
    // Without a revenue figure the parameter is left out rather than sent as 0.
    EXPECT_FALSE(events[3].second.contains("revenue"));
    EXPECT_EQ(events[4].first, "ad_cancel");
    EXPECT_EQ(missions->watched, 1);
}

TEST_F(EventTrackerTest, AdvertisementIdsRevenueAndTheStitchCategory) {
    AdEvent("OnAdClicked", "INTERSTITIAL");  // none shown yet: present but null
    AdEvent("OnAdClicked", "SPLASH");
    AdEvent("OnAdClicked", "BANNER");
    // Zero revenue sends no event and adds nothing to the total, so the five events are three
    // clicks, one ad_revenue and the interstitial's ad_call.
    AdEvent("OnAdRevenue", "BANNER", 0);
    AdEvent("OnAdRevenue", "BANNER", 0.05);
    shell->stitch = true;
    tracker->TrackShowInterstitial("game_end");
    // Only the paid impression counts toward the revenue milestones.
    EXPECT_EQ(tracker->adjustEventTracker->totalRevenue, 0.05);
    // Read before Events(), which would clear the tokens as well.
    auto tokens = transport->AdjustTokens();
    EXPECT_EQ(std::count(tokens.begin(), tokens.end(), tracker->adjustEventTracker->revenue24[0].second), 1);
    EXPECT_EQ(std::count(tokens.begin(), tokens.end(), AdjustTokens::INTERSTITIAL_SHOW), 1);
    auto events = Events();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_TRUE(events[0].second.contains("ad_id"));
    EXPECT_TRUE(events[0].second["ad_id"].is_null());
    EXPECT_EQ(events[1].second["ad_id"], "hot");
    EXPECT_FALSE(events[2].second.contains("ad_id"));
    EXPECT_EQ(events[3].first, "ad_revenue");
    EXPECT_EQ(events[3].second["revenue"], 0.05);
    // The stitch shell replaces the global category in this event. The placement passed in does
    // not appear: the full comparison allows no ad_id here.
    EXPECT_EQ(events[4].second, Globals({{"ad_type", "interstitial"}, {"flags", "has_ad"}, {"category", "stitch"}}));
}

TEST_F(EventTrackerTest, AClosedInterstitialAsksTheNoAdsOfferWithTodaysCount) {
    // Kept from the start, because the last step moves the clock a day on and must still find the
    // count under this same key.
    const std::string key = tracker->todayInterstitialKey;
    ASSERT_EQ(key.rfind("interstitial_", 0), 0u);
    AdEvent("OnAdShown", "INTERSTITIAL");
    AdEvent("OnAdClosed", "INTERSTITIAL");
    // The close has already scheduled its check, but the offer is later asked with 2. The count is
    // therefore read when the check runs, not when the advert closes.
    AdEvent("OnAdShown", "INTERSTITIAL");  // before the first check runs
    engine.Run(3);
    EXPECT_TRUE(noAdPack->asked.empty());
    engine.Run(6);
    EXPECT_EQ(noAdPack->asked, std::vector<int>{2});
    EXPECT_EQ(prefs.GetInt(key), 2);

    // Survives the scene's deferred actions being stopped; skipped in the draw-puzzle style.
    AdEvent("OnAdClosed", "INTERSTITIAL");
    Coroutines::instance->StopAll();
    // Set while the previous close's check is still pending. That check asks anyway and only the
    // close below is skipped, so the profile is consulted at the close, not when the check runs.
    profile->drawPuzzle = true;
    AdEvent("OnAdClosed", "INTERSTITIAL");
    engine.Run(12);
    EXPECT_EQ(noAdPack->asked, (std::vector<int>{2, 2}));

    // The day is fixed when the front is created.
    wallMillis += RemoteControl::DAY_IN_MILLIS;
    AdEvent("OnAdShown", "INTERSTITIAL");
    EXPECT_EQ(prefs.GetInt(key), 3);
}

TEST_F(EventTrackerTest, TheProfilesWalletReachesTheFrontThroughTheForwarder) {
    auto wallet = std::make_shared<EventTrackerForwarder<WalletAnalytics>>();
    // Calls go through the interface, the way a holder that knows nothing of the tracker would
    // make them.
    WalletAnalytics& w = *wallet;
    Events();
    w.TrackResourcesInc("golds", "mission", 100);
    w.TrackResourcesDec("Magic_Wand", "game", 1);
    w.TrackGalleryRemove();
    w.SetAbTest("a");
    ASSERT_EQ(transport->Of("setUserProperty").size(), 1u);
    EXPECT_EQ(transport->Of("setUserProperty")[0].args[2], "a");
    auto events = Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].second, Globals({{"res_id", "golds"}, {"res_evt_key", "mission"}, {"amount", 100}}));
    EXPECT_EQ(events[1].first, "res_use");
    EXPECT_EQ(events[2].second, (json{{"target_key", "remove_gallery_work"}}));
    // Destroying the tracker must clear both its instance and the advert listener, or a later
    // advert callback would reach a dead object. The forwarder itself stays usable and drops its
    // calls.
    glint::GameObject::DestroyImmediate(obj);
    EXPECT_FALSE(EventTracker::instance);
    EXPECT_EQ(plinth->adListener, nullptr);
    w.TrackResourcesInc("golds", "mission", 1);  // no front: skipped
    EXPECT_TRUE(Events().empty());
}

}  // namespace
}  // namespace glintwork::sdktest
