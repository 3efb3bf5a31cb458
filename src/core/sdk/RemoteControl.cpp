/*
 * Decides when an interstitial may appear and runs the steps of showing one. Limits come from
 * built-in values, saved preferences and online parameters, with a saved fixed value above zero
 * taking precedence over the online one. A show request passes the unlock condition, the ad-free
 * period and the minimum interval, then checks that an ad is loaded, and may offer a watch-instead
 * dialog first. The actual display is tracked and its time stored, which starts the next interval.
 * Intervals are measured on the elapsed-time clock and the online refresh on the wall clock.
 */
#include "core/sdk/RemoteControl.h"

#include "core/DevSwitch.h"
#include "core/Facade.h"
#include "core/Utils.h"
#include "core/sdk/EventTracker.h"
#include "core/sdk/Neighbours.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

#include <fmt/format.h>

#include <array>

namespace glintwork {

using glint::Log;
using glint::Preferences;

namespace {

// Ties an online key to the member it sets. One of the two pointers is filled in and the other
// stays null, which selects between number and flag parsing.
struct OnlineParam {
    const char* key;
    int RemoteControl::*number = nullptr;
    bool RemoteControl::*flag = nullptr;
};

const std::array<OnlineParam, 15>& OnlineParams() {
    using R = RemoteControl;
    static const std::array<OnlineParam, 15> table{{
        {"interstitial_precondition_pic_count", &R::interstitial_precondition_pic_count},
        {"interstitial_precondition_playtime", &R::interstitial_precondition_playtime},
        {"show_ingame_interstitial", nullptr, &R::show_ingame_interstitial},
        {"show_playing_interstitial", nullptr, &R::show_playing_interstitial},
        {"show_removead_dialog_interstitial_count", &R::show_removead_dialog_interstitial_count},
        {"show_removead_dialog_pic_interval", &R::show_removead_dialog_pic_interval},
        {"showBanner", nullptr, &R::showBanner},
        {"watch_rewarded_to_removeads", nullptr, &R::watch_rewarded_to_removeads},
        {"rewarded_to_removeads_daily", &R::rewarded_to_removeads_daily},
        {"rewarded_to_removeads_forever", &R::rewarded_to_removeads_forever},
        {"dialog_removeAd_coins", &R::dialog_removeAd_coins},
        {"dialog_removeAd_time", &R::dialog_removeAd_time},
        {"dialog_removeAd_countdown", &R::dialog_removeAd_countdown},
        {"watchAd_dialog_no_interval", &R::watchAd_dialog_no_interval},
        {"watchAd_dialog_yes_interval", &R::watchAd_dialog_yes_interval},
    }};
    return table;
}

// Zero padding gives a fixed-width text per day, used as the key of both the count map and the
// preferences.
std::string DateKey(const DateTime& d) {
    return fmt::format("{:04d}-{:02d}-{:02d}", d.Year(), d.Month(), d.Day());
}

int64_t MonotonicNow() {
    return Utils::ElapsedRealtime();
}

}  // namespace

void RemoteControl::OnCreated() {
    instance = glint::Ref<RemoteControl>(this);
    Init();
}

void RemoteControl::OnDestroyed() {
    if (instance.Get() == this || !instance)
        instance.Reset();
}

void RemoteControl::Init() {
    useNewAdStyle = DeviceSwitch::onDevice;
    auto& p = Preferences::Current();
    rewardVideoCount_ = p.GetInt("rewardVideoCount", 0);
    canShowInterstitial = p.GetInt("canShowInterstitial", 0) == 1;
    fix_interstitial_gameplay_interval = p.GetInt("fix_interstitial_gameplay_interval", 0);
    fix_dialog_removeAd_time = p.GetInt("fix_dialog_removeAd_time", 0);
    // Zero means that no fixed value was saved, so the built-in one stays.
    if (fix_interstitial_gameplay_interval > 0)
        interstitial_gameplay_interval = fix_interstitial_gameplay_interval;
    if (fix_dialog_removeAd_time > 0)
        dialog_removeAd_time = fix_dialog_removeAd_time;
    todayKey = DateKey(Utils::Now());
}

int RemoteControl::todayCount() const {
    // The count in memory wins over the saved one; a day found in neither counts as 0.
    if (auto it = adCountMap.find(todayKey); it != adCountMap.end())
        return it->second;
    return Preferences::Current().GetInt(todayKey, 0);
}

void RemoteControl::UpdateTodayKey(const DateTime& date) {
    todayKey = DateKey(date);
}

void RemoteControl::UpdateRemoteParameters() {
    int64_t now = Utils::CurrentTimeMillis();
    // Callers may ask often; inside the refresh period the bridge is not queried again.
    if (now - lastUpdateTime < ONLINE_PARAMS_REFRESH_MILLIS)
        return;
    lastUpdateTime = now;
    auto& bridge = Facade::platformMethods();
    for (const auto& param : OnlineParams()) {
        std::string value = bridge.GetOnlineParams(param.key);
        // An empty answer keeps the current value, so a missing parameter does not reset anything.
        if (value.empty())
            continue;
        if (param.flag)
            this->*param.flag = value == "1";
        else
            this->*param.number = Utils::ToInt(value, this->*param.number);
        // The online value has just overwritten the member, so the fixed time is put back. The
        // fixed interstitial interval needs no such step because its member is not in the table.
        if (param.number == &RemoteControl::dialog_removeAd_time && fix_dialog_removeAd_time > 0)
            dialog_removeAd_time = fix_dialog_removeAd_time;
    }
}

void RemoteControl::SetFixInterstitialInterval(int time) {
    if (time == fix_interstitial_gameplay_interval)
        return;
    fix_interstitial_gameplay_interval = time;
    interstitial_gameplay_interval = time;
    auto& p = Preferences::Current();
    p.SetInt("fix_interstitial_gameplay_interval", time);
    p.Save();
}

void RemoteControl::SetFixDialogRemoveAdTime(int time) {
    fix_dialog_removeAd_time = time;
    dialog_removeAd_time = time;
    auto& p = Preferences::Current();
    p.SetInt("fix_dialog_removeAd_time", time);
    p.Save();
}

void RemoteControl::Unlock() {
    // Saved at once, so the player does not have to meet the precondition again after a restart.
    canShowInterstitial = true;
    auto& p = Preferences::Current();
    p.SetInt("canShowInterstitial", 1);
    p.Save();
}

// Interstitials unlock after enough time since app start or enough completed pictures, whichever
// is found first. The check has side effects: it may save the unlock and clear an expired ad-free
// period.
bool RemoteControl::ShouldShowInterstitialBase() {
    int64_t now = MonotonicNow();
    if (!canShowInterstitial) {
        if (now - Utils::appStartTime > int64_t(interstitial_precondition_playtime) * SECOND_IN_MILLIS) {
            Unlock();
        } else {
            auto* tracker = EventTracker::instance.Get();
            int completed = tracker ? tracker->completeCount() : 0;
            if (completed >= interstitial_precondition_pic_count)
                Unlock();
        }
    }
    if (ridInterstitialAdStartTime > 0) {
        // With dialog_removeAd_time at 10, interstitials stay off for the ten minutes after the
        // start time; the first check after that resets it to 0, meaning no period is running.
        if (now - ridInterstitialAdStartTime < int64_t(dialog_removeAd_time) * MINUTE_IN_MILLIS)
            return false;
        ridInterstitialAdStartTime = 0;
    }
    return show_ingame_interstitial && canShowInterstitial;
}

bool RemoteControl::ShouldShowInterstitial(bool gameStartEnd) {
    if (!ShouldShowInterstitialBase())
        return false;
    int interval = gameStartEnd ? interstitial_gamestartend_interval : interstitial_gameplay_interval;
    // The limit itself counts as elapsed: with an interval of 30, a request 29 seconds after the
    // last show is refused and one at 30 seconds passes.
    return MonotonicNow() - interstialLastShowTime >= int64_t(interval) * SECOND_IN_MILLIS;
}

bool RemoteControl::ShouldShowRidAdDialog() const {
    // No close has been recorded yet, so there is nothing to wait for. Afterwards the wait depends
    // on which answer closed the dialog.
    if (ridCloseTime <= 0)
        return true;
    int interval = isRidCloseYes ? watchAd_dialog_yes_interval : watchAd_dialog_no_interval;
    return MonotonicNow() - ridCloseTime > int64_t(interval) * SECOND_IN_MILLIS;
}

void RemoteControl::ShowInterstitial(bool area, bool canShowRidAdDialog, bool forceShow, bool fromBuildMode) {
    (void)area;
    if (skipInterstitial || SdkNeighbours::HasDrawPuzzle() || (fromBuildMode && !showInterstitialWhenEnterBuildMode))
        return;
    if (DevSwitch::enabled)
        Log::Info("ShowInterstitial");
    // forceShow skips the unlock, ad-free and interval rules, but not the conditions above or the
    // need for a loaded ad.
    if (!forceShow && !ShouldShowInterstitial(false))
        return;
    if (!Facade::platformMethods().HasInterstitial()) {
        if (auto* tracker = EventTracker::instance.Get())
            tracker->TrackAdCall(false, AdType::INTERSTITIAL);
        return;
    }
    glint::Ref<RemoteControl> self(this);
    std::string placement = canShowRidAdDialog ? "game_play" : "game_end";
    // The dialog may keep this action and run it much later, so it holds a Ref and its own copy of
    // the placement. The show time is stored inside it, so a player who watches instead does not
    // start a new interval.
    auto show = [self, placement] {
        if (auto* rc = self.Get()) {
            rc->DidShowInterstitial(placement);
            rc->interstialLastShowTime = MonotonicNow();
        }
    };
    if (canShowRidAdDialog && ShouldShowRidAdDialog()) {
        auto& slot = useNewAdStyle ? SdkNeighbours::ridAd2 : SdkNeighbours::ridAd;
        if (auto* dialog = slot.Get()) {
            dialog->Show(show);
            return;
        }
        // With no dialog registered, the interstitial is shown rather than lost.
        Log::Warning("no watch-instead dialog; showing the interstitial directly");
    }
    show();
}

// Checks only that an ad is loaded. It applies no interval and leaves the last show time alone;
// callers that want the interval to restart use UpdateLastInterstitialShowTime.
bool RemoteControl::ShowInterstitial(const std::string& placementId) {
    if (!Facade::platformMethods().HasInterstitial())
        return false;
    DidShowInterstitial(placementId);
    return true;
}

void RemoteControl::DidShowInterstitial(const std::string& placementId) {
    if (auto* tracker = EventTracker::instance.Get())
        tracker->TrackShowInterstitial(placementId);
    Facade::platformMethods().ShowInterstitial();
}

void RemoteControl::UpdateLastInterstitialShowTime(bool area) {
    (void)area;
    interstialLastShowTime = MonotonicNow();
}

void RemoteControl::SetCanShowInterstitial() {
    Unlock();
}

void RemoteControl::AddMoreInterstitial() {
    // These changes live in memory only and are not written to the preferences. Both intervals
    // drop to the same 30 seconds, replacing even a fixed gameplay interval for this run.
    showInterstitialWhenEnterBuildMode = true;
    interstitial_gameplay_interval = 30;
    interstitial_gamestartend_interval = 30;
}

}  // namespace glintwork
