#pragma once
// When the game shows banners and interstitials. Tuning comes from online parameters with
// built-in defaults (re-read at most every four minutes) and from a few stored values.
// Interstitials start locked on a fresh install and unlock for good by play time, completed
// pictures or SetCanShowInterstitial. Before a paced interstitial a watch-instead dialog may
// be offered; a paid watch-instead video keeps interstitials away for dialog_removeAd_time
// minutes. Main thread only. Times: monotonic ms (Utils::ElapsedRealtime) unless named wall.

#include "core/DateTime.h"

#include "engine/core/Object.h"

#include <cstdint>
#include <map>
#include <string>

namespace glintwork {

class RemoteControl : public glint::Component {
public:
    static constexpr int64_t SECOND_IN_MILLIS = 1000;
    static constexpr int64_t MINUTE_IN_MILLIS = 60000;
    static constexpr int64_t HOUR_IN_MILLIS = 3600000;
    static constexpr int64_t DAY_IN_MILLIS = 86400000;
    // The online parameters are read at most once in this much wall time.
    static constexpr int64_t ONLINE_PARAMS_REFRESH_MILLIS = 240000;

    static inline glint::Ref<RemoteControl> instance;

    // ---- online parameters, in reading order; a boolean is true only for the text "1"
    int interstitial_precondition_pic_count = 2;
    int interstitial_precondition_playtime = 240;  // seconds
    bool show_ingame_interstitial = true;
    bool show_playing_interstitial = true;
    int show_removead_dialog_interstitial_count = 2;
    int show_removead_dialog_pic_interval = 2;
    bool showBanner = true;
    bool watch_rewarded_to_removeads = false;
    int rewarded_to_removeads_daily = 6;
    int rewarded_to_removeads_forever = 26;
    int dialog_removeAd_coins = 100;
    int dialog_removeAd_time = 6;       // minutes
    int dialog_removeAd_countdown = 5;  // seconds
    int watchAd_dialog_no_interval = 60;
    int watchAd_dialog_yes_interval = 300;

    // ---- pacing state
    int interstitial_gameplay_interval = 60;      // seconds
    int interstitial_gamestartend_interval = 60;  // seconds
    int64_t interstialLastShowTime = 0;
    bool canShowInterstitial = true;
    // Written by the watch-instead dialogs.
    int64_t ridInterstitialAdStartTime = 0;
    bool isRidCloseYes = false;
    int64_t ridCloseTime = 0;
    int64_t lastUpdateTime = 0;  // wall ms
    int fix_interstitial_gameplay_interval = 0;
    int fix_dialog_removeAd_time = 0;
    bool useNewAdStyle = true;
    bool skipInterstitial = false;
    bool showInterstitialWhenEnterBuildMode = false;
    std::string todayKey;
    std::map<std::string, int> adCountMap;

    // Read only: nothing in the game writes these counts.
    int rewardVideoCount() const { return rewardVideoCount_; }
    int todayCount() const;

    void OnCreated() override;
    void OnDestroyed() override;

    void Init();
    void UpdateTodayKey(const DateTime& date);
    void UpdateRemoteParameters();
    void SetFixInterstitialInterval(int time);
    void SetFixDialogRemoveAdTime(int time);
    bool ShouldShowBanner() const { return showBanner; }
    bool ShouldShowInterstitialBase();
    bool ShouldShowInterstitial(bool gameStartEnd);
    bool ShouldShowRidAdDialog() const;
    // The paced interstitial of the diamond and cross-stitch modes; area is not used.
    void ShowInterstitial(bool area, bool canShowRidAdDialog, bool forceShow = false, bool fromBuildMode = false);
    // The unpaced interstitial; false when none is ready.
    bool ShowInterstitial(const std::string& placementId);
    // Without it a literal would pick the paced overload (a pointer converts to bool).
    bool ShowInterstitial(const char* placementId) { return ShowInterstitial(std::string(placementId)); }
    void DidShowInterstitial(const std::string& placementId);
    void UpdateLastInterstitialShowTime(bool area);
    void SetCanShowInterstitial();
    void AddMoreInterstitial();
    void SetSkipInterstitial(bool skip) { skipInterstitial = skip; }
    bool IsReachRewardedToRemoveAdsForeverCount() const { return rewardVideoCount_ >= rewarded_to_removeads_forever; }

private:
    void Unlock();
    int rewardVideoCount_ = 0;
};

}  // namespace glintwork
