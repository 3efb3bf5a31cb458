#pragma once
// The analytics front: one operation per kind of event. It keeps three global parameters that
// say where the player is ("area_id" the page, "scene_id" the picture or level, "category"
// its category) and merges them into most events; "direct" events carry only their own
// parameters. Events go to the device bridge's analytics end point (OnQJEvent), user
// properties to SetQJProperty, attribution tokens (through the owned AdjustEventTracker) to
// OnAdjsutEvent. It listens to the SDK's advertisement events. Main thread only; it catches
// nothing, so a failure of the end point reaches the caller.

#include "core/SdkBridge.h"
#include "core/sdk/AdjustEventTracker.h"
#include "core/sdk/Neighbours.h"
#include "core/sdk/SdkRecords.h"

#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace glintwork {

class EventTracker : public glint::Component, public AdListener {
public:
    static inline glint::Ref<EventTracker> instance;

    EventTracker();

    // Exactly "area_id", "scene_id" and "category".
    Parameters globalParams;
    std::unique_ptr<AdjustEventTracker> adjustEventTracker;
    std::optional<std::string> rewardedPlacementId;      // null until the first request
    std::optional<std::string> interstitialPlacementId;  // null until the first one shown
    bool reward = false;
    int64_t gameStartTime = 0;  // wall ms
    bool isClearBefore = false;
    bool tetrisStart = false;
    float tutorialLastStepTime = 0;  // engine seconds; 0 = no tutorial clock
    int gallerySeatUnlockCount = 0;
    int pixelCompleteCount = 0;
    int photoCompleteCount = 0;
    std::string todayInterstitialKey;
    int todayInterstitialCount = 0;

    // Pictures completed, as the attribution tracker counts them.
    int completeCount() const { return adjustEventTracker ? adjustEventTracker->completeCount : 0; }

    void OnCreated() override;
    void OnDestroyed() override;

    // ---- global parameters
    void SetScene(const std::string& value);
    void SetSceneDetail(const std::string& value);
    void SetCategory(const std::string& value);
    void ClearSceneDetail();
    std::string CurrentScene() const;
    std::string GetSceneDetail() const;

    // ---- sending
    // ev with the globals merged in (the caller's entries win); null parameters send the
    // globals alone.
    void TrackEvent(const std::string& ev, const Parameters& parameters = Parameters());
    void TrackButtonClick(const std::string& button);
    // platform "Ins", "Fb", "Gallery" or another; type "pic", "video1" or "video2".
    void TrackShareClick(const std::string& platform, const std::string& type);
    void TrackGalleryAddButtonClick();
    // Wallet changes (the profile reports every one): resource "golds", "Magic_Wand", "Bomb".
    void TrackResourcesInc(const std::string& name, const std::string& reason, int amount);
    // amount as a positive number.
    void TrackResourcesDec(const std::string& name, const std::string& reason, int amount);
    void TrackCounting(const std::string& target);
    void TrackTutorial(const std::string& key);
    void TrackGalleryRemove();
    void TrackGallerySeatUnlock();
    void TrackBuildingUnlock(int index, int subIndex);
    void TrackAllMissionComplete(int dayIdx);
    void TrackMissionComplete(int dayIdx, int index);
    void TrackMissionAward(int dayIdx);
    void TrackNoviceClaim(const std::string& id);
    void TrackAchievement(const AchievementTaskFacts& task);
    void TrackPiggyBank(int reachMilestones);
    void TrackNewComer(int idx);
    void TrackSurveyStart();
    void TrackSurveyResult(const std::string& options, const std::string& others);
    void TrackResGet(const std::string& res, int amount);
    void TrackGalleryEnter();
    void TrackBuyGalleryFrame(int index);
    // value is a text or a number.
    void SetUserProperty(const std::string& key, const ParamValue& value);
    void SetAbTest(const std::string& group);

    // ---- runs of play
    void TrackGameShow(const PicFacts& pic);
    void TrackGameEnd(const PicFacts& pic, bool clear, bool useTool, int score);
    void TrackLevelShow(int level);
    void TrackLevelEnd(bool clear);
    void TrackTetrisStart(int level);
    void TrackTetrisEnd(bool clear, int score);
    int64_t GamePlaySeconds() const;
    int64_t GetGameStartTime() const { return gameStartTime; }
    void TrackCompletePart(int count);
    void TrackProgressReward();

    // ---- advertisements
    void SetPlacementId(const std::string& placementId) { rewardedPlacementId = placementId; }
    void TrackVideoStart();
    void TrackShowInterstitial(const std::string& placementId);
    void TrackAdCall(bool hasAd, AdType type);
    void TrackAdButtonShow(const std::string& placementId);
    void TrackVideoShow(const Ad& ad);
    void TrackAdEvent(const std::string& ev, const Ad& ad);

    void OnAdShow(const Ad& ad) override;
    void OnAdClicked(const Ad& ad) override;
    void OnAdClosed(const Ad& ad) override;
    void OnAdRewarded(const Ad& ad) override;
    void OnAdRevenue(const Ad& ad) override;

private:
    void SendDirect(const std::string& ev, const Parameters& parameters);
    Parameters TimeCost() const;
    static void SendAdjustToken(const std::string& token);
};

}  // namespace glintwork
