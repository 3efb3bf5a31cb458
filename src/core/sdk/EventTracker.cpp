/*
 * Translates game, wallet, mission and ad happenings into named analytics events and hands them to
 * the platform bridge. OnCreated must run before play or ads are tracked, since it builds the
 * attribution tracker those methods dereference. A run begins with a show or start method that
 * sets the page parameters and start time, and the matching end method reads them to report the
 * outcome and duration. Ad callbacks share the placement ids and the reward flag, so what an ad
 * event says depends on the calls that came before it.
 */
#include "core/sdk/EventTracker.h"

#include "core/Coroutines.h"
#include "core/DevSwitch.h"
#include "core/Facade.h"
#include "core/Text.h"
#include "core/Utils.h"
#include "core/sdk/Plinth.h"
#include "core/sdk/RemoteControl.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace glintwork {

using glint::Log;
using glint::Preferences;

namespace {

const char* AREA_ID = "area_id";
const char* SCENE_ID = "scene_id";
const char* CATEGORY = "category";

std::string LowerName(AdType type) {
    return text::ToLowerInvariant(ToString(type));
}

// A string is returned as it is, because dump would wrap it in quotes. Null becomes an empty text
// and other values become their JSON text.
std::string Text(const Parameters& v) {
    return v.is_string() ? v.get<std::string>() : (v.is_null() ? std::string() : v.dump());
}

ParamValue OptionalText(const std::optional<std::string>& s) {
    return s ? ParamValue(*s) : ParamValue();
}

// Without an engine the time is 0, which TrackTutorial treats as no running clock.
float EngineSeconds() {
    auto* e = glint::Engine::Current();
    return e ? e->time().time : 0.f;
}

}  // namespace

EventTracker::EventTracker() {
    // All three keys exist from the start because CurrentScene and GetSceneDetail read them
    // through the const operator[], which cannot insert a missing key.
    globalParams = Parameters::object();
    globalParams[AREA_ID] = "";
    globalParams[SCENE_ID] = "";
    globalParams[CATEGORY] = "";
}

void EventTracker::SendAdjustToken(const std::string& token) {
    Facade::platformMethods().OnAdjsutEvent(token);
}

void EventTracker::OnCreated() {
    instance = glint::Ref<EventTracker>(this);
    // Registering here is what routes the ad callbacks to this object; OnDestroyed takes the
    // registration back.
    if (auto* plinth = Plinth::Instance())
        plinth->adListener = this;
    adjustEventTracker = std::make_unique<AdjustEventTracker>(&EventTracker::SendAdjustToken);
    auto& p = Preferences::Current();
    gallerySeatUnlockCount = p.GetInt("gallerySeatUnlockCount", 0);
    pixelCompleteCount = p.GetInt("pixelCompleteCount", 0);
    photoCompleteCount = p.GetInt("photoCompleteCount", 0);
    // Fixed for the run: an app run past midnight keeps counting under its first day.
    DateTime today = Utils::Now();
    todayInterstitialKey = fmt::format("interstitial_{:04d}-{:02d}-{:02d}", today.Year(), today.Month(), today.Day());
    todayInterstitialCount = p.GetInt(todayInterstitialKey, 0);
}

void EventTracker::OnDestroyed() {
    // The shared reference is left alone if it already points to another tracker, so a late
    // destruction of an old one does not unregister its successor. The listener below is guarded
    // in the same way.
    if (instance.Get() == this || !instance)
        instance.Reset();
    if (auto* plinth = Plinth::instance.Get(); plinth && plinth->adListener == this)
        plinth->adListener = nullptr;
}

// ---------------------------------------------------------------- global parameters

void EventTracker::SetScene(const std::string& value) {
    globalParams[AREA_ID] = value;
    if (DevSwitch::enabled)
        Log::Info("current scene " + value);
}

void EventTracker::SetSceneDetail(const std::string& value) {
    globalParams[SCENE_ID] = value;
}

void EventTracker::SetCategory(const std::string& value) {
    globalParams[CATEGORY] = value;
}

// The page in "area_id" stays, so events sent after leaving a picture still tell where the player
// is.
void EventTracker::ClearSceneDetail() {
    globalParams[SCENE_ID] = "";
    globalParams[CATEGORY] = "";
}

std::string EventTracker::CurrentScene() const {
    return Text(globalParams[AREA_ID]);
}

std::string EventTracker::GetSceneDetail() const {
    return Text(globalParams[SCENE_ID]);
}

// ---------------------------------------------------------------- sending

void EventTracker::TrackEvent(const std::string& ev, const Parameters& parameters) {
    if (parameters.is_null()) {
        Facade::platformMethods().OnQJEvent(ev, globalParams);
        return;
    }
    // Merging works on a copy, so an override lasts for one event only. TrackAdCall relies on this
    // when it replaces "category" with "stitch": the next event carries the stored category again.
    Parameters merged = globalParams;
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        merged[it.key()] = it.value();
    Facade::platformMethods().OnQJEvent(ev, merged);
}

// Used where the page would say nothing useful or must not be attached; the parameters go out
// exactly as given.
void EventTracker::SendDirect(const std::string& ev, const Parameters& parameters) {
    Facade::platformMethods().OnQJEvent(ev, parameters);
}

void EventTracker::TrackButtonClick(const std::string& button) {
    TrackEvent("button_click", {{"button_id", button}});
}

void EventTracker::TrackShareClick(const std::string& platform, const std::string& type) {
    // The comparison is exact and case-sensitive. "Gallery" means saving the image and becomes
    // "save"; an unlisted platform falls through to "share_other".
    std::string button = platform == "Ins"       ? "share_instagram"
                         : platform == "Fb"      ? "share_facebook"
                         : platform == "Gallery" ? "save"
                                                 : "share_other";
    TrackEvent("button_click", {{"button_id", button}, {"flags", type}});
}

// Shares its event name with TrackButtonClick but goes out without the global parameters.
void EventTracker::TrackGalleryAddButtonClick() {
    SendDirect("button_click", {{"button_id", "gallery_add_work"}});
}

void EventTracker::TrackResourcesInc(const std::string& name, const std::string& reason, int amount) {
    TrackEvent("res_get", {{"res_id", name}, {"res_evt_key", reason}, {"amount", amount}});
}

void EventTracker::TrackResourcesDec(const std::string& name, const std::string& reason, int amount) {
    TrackEvent("res_use", {{"res_id", name}, {"res_evt_key", reason}, {"amount", amount}});
}

void EventTracker::TrackCounting(const std::string& target) {
    SendDirect("counting", {{"target_key", target}});
}

void EventTracker::TrackTutorial(const std::string& key) {
    float t = EngineSeconds();
    // The start key sets the clock before the check below, so it passes that check and reports a
    // time_cost of 0. Other keys are dropped while no clock runs.
    if (key == "guide_start")
        tutorialLastStepTime = t;
    if (tutorialLastStepTime <= 0) {
        Log::Info("skip track tutorial " + key);
        return;
    }
    // Halves go to the even neighbour.
    int d = static_cast<int>(std::nearbyint(t - tutorialLastStepTime));
    // Each step is timed from the previous one, not from the start. With "guide_start" at 10 s and
    // steps at 14.2 s and 20.2 s, the costs sent are 0, 4 and 6.
    tutorialLastStepTime = t;
    SendDirect("counting", {{"target_key", key}, {"time_cost", d}});
}

void EventTracker::TrackGalleryRemove() {
    SendDirect("counting", {{"target_key", "remove_gallery_work"}});
}

void EventTracker::TrackGallerySeatUnlock() {
    // Raised before sending, so target_id is the ordinal of this unlock: a stored count of 2 sends
    // 3.
    ++gallerySeatUnlockCount;
    Preferences::Current().SetInt("gallerySeatUnlockCount", gallerySeatUnlockCount);
    SendDirect("unlock", {{"target_key", "gallery_frame"}, {"target_id", gallerySeatUnlockCount}});
}

// Both indexes are zero-based and are sent one-based: index 0 with subIndex 2 gives "1_3".
void EventTracker::TrackBuildingUnlock(int index, int subIndex) {
    SendDirect("unlock",
               {{"target_key", "unlock_build"}, {"target_id", fmt::format("{}_{}", index + 1, subIndex + 1)}});
}

void EventTracker::TrackAllMissionComplete(int dayIdx) {
    SendDirect("mission", {{"mission_id", fmt::format("renwu{:02d}", dayIdx + 1)}});
}

// The day is padded to two digits and both numbers are sent one-based: dayIdx 0 with index 2 gives
// "renwu01_3". TrackAllMissionComplete sends the same day without the suffix, "renwu01", which
// tells the whole day from a single mission.
void EventTracker::TrackMissionComplete(int dayIdx, int index) {
    SendDirect("mission", {{"mission_id", fmt::format("renwu{:02d}_{}", dayIdx + 1, index + 1)}});
}

void EventTracker::TrackMissionAward(int dayIdx) {
    SendDirect("counting",
               {{"target_key", "get_mission_reward"}, {"target_id", fmt::format("renwu{:02d}", dayIdx + 1)}});
}

void EventTracker::TrackNoviceClaim(const std::string& id) {
    TrackEvent("counting", {{"target_key", "newbie_welfare"}, {"target_id", id}});
}

void EventTracker::TrackAchievement(const AchievementTaskFacts& task) {
    TrackEvent("counting", {{"target_key", "achievement"}, {"flags", task.badageName}, {"target_id", task.count}});
}

void EventTracker::TrackPiggyBank(int reachMilestones) {
    SendDirect("counting", {{"target_key", "piggybank"}, {"target_id", reachMilestones}});
}

void EventTracker::TrackNewComer(int idx) {
    SendDirect("counting", {{"target_key", "novice"}, {"target_id", idx}});
}

void EventTracker::TrackSurveyStart() {
    TrackEvent("survey", {{"target_key", "click_survey"}});
}

void EventTracker::TrackSurveyResult(const std::string& options, const std::string& others) {
    TrackEvent("survey", {{"target_key", "submit_survey"}, {"target_id", options}, {"other", others}});
}

// The same event as TrackResourcesInc, with the reason fixed to "ad_reward".
void EventTracker::TrackResGet(const std::string& res, int amount) {
    TrackEvent("res_get", {{"res_id", res}, {"res_evt_key", "ad_reward"}, {"amount", amount}});
}

void EventTracker::TrackGalleryEnter() {
    SendDirect("counting", {{"target_key", "entry_gallery"}});
}

// Unlike the mission and building ids, index is used as given: 3 yields "diamond03".
void EventTracker::TrackBuyGalleryFrame(int index) {
    SendDirect("counting", {{"target_key", "buy_gallery_frame"}, {"target_id", fmt::format("diamond0{}", index)}});
}

void EventTracker::SetUserProperty(const std::string& key, const ParamValue& value) {
    Facade::platformMethods().SetQJProperty(key, value);
}

void EventTracker::SetAbTest(const std::string& group) {
    Facade::platformMethods().SetQJProperty("abtest", group);
}

// ---------------------------------------------------------------- runs of play

Parameters EventTracker::TimeCost() const {
    // The start is wall time, so a device clock set back during a run would give a negative span;
    // it is reported as 0. Fractions are cut off: 2999 ms counts as 2 seconds.
    int64_t seconds = std::max<int64_t>(0, (Utils::CurrentTimeMillis() - gameStartTime) / 1000);
    return {{"time_cost", seconds}};
}

void EventTracker::TrackGameShow(const PicFacts& pic) {
    // Remembered now because TrackGameEnd must know whether the picture was already complete when
    // the run began.
    isClearBefore = pic.isComplete;
    gameStartTime = Utils::CurrentTimeMillis();
    SetScene("game");
    // A custom picture is reported by its orientation instead of its name. Only the comparison of
    // the sides counts: 300 by 200 is sent as "5:4", just like 500 by 400.
    if (pic.isCustom)
        globalParams[SCENE_ID] = pic.width > pic.height ? "5:4" : pic.width < pic.height ? "4:5" : "1:1";
    else
        globalParams[SCENE_ID] = pic.name;
    globalParams[CATEGORY] = pic.isPhoto ? "large_" + pic.category : pic.category;
    adjustEventTracker->TrackGameShow();
    TrackEvent("progre_start");
    // The first picture outside the tutorial closes it: one last step is sent, then the clock is
    // zeroed so that later tutorial keys are skipped until "guide_start" comes again. The step
    // must be sent before the reset, or TrackTutorial would drop it.
    if (tutorialLastStepTime > 0 && !pic.isTutorial) {
        TrackTutorial("guide_start2");
        tutorialLastStepTime = 0;
    }
}

void EventTracker::TrackGameEnd(const PicFacts& pic, bool clear, bool useTool, int score) {
    Parameters p = TimeCost();
    p["score"] = score;
    // Finishing a picture that was already complete is reported as an exit, so replays raise no
    // completion count and reach no mission. The score and time are still sent.
    if (!clear || isClearBefore) {
        TrackEvent("progre_exit", p);
        isClearBefore = false;
        return;
    }
    p["flags"] = useTool ? "tools" : "normal";
    // Only a picture that is both stitched and a tutorial is left out of attribution and missions.
    // An ordinary stitched picture counts here but skips the photo and pixel counts below; its
    // completion event is sent in either case.
    if (!(pic.isStitch && pic.isTutorial)) {
        adjustEventTracker->TrackGameClear();
        if (auto* missions = SdkNeighbours::missions.Get())
            missions->CompletePic(pic);
    }
    if (!pic.isStitch) {
        auto& prefs = Preferences::Current();
        if (pic.isPhoto)
            prefs.SetInt("photoCompleteCount", ++photoCompleteCount);
        else
            prefs.SetInt("pixelCompleteCount", ++pixelCompleteCount);
    }
    TrackEvent("progre_completed", p);
    isClearBefore = false;
}

void EventTracker::TrackLevelShow(int level) {
    // Levels below MaxLevel count as already passed. If it is 5, finishing level 3 again reports
    // "progre_exit", while finishing level 5 reports "progre_completed".
    isClearBefore = level < SdkNeighbours::MaxLevel();
    gameStartTime = Utils::CurrentTimeMillis();
    globalParams[AREA_ID] = "game";
    // The level is zero-based and sent one-based: level 0 becomes "Level001".
    globalParams[SCENE_ID] = fmt::format("Level{:03d}", level + 1);
    globalParams[CATEGORY] = "Level";
    TrackEvent("progre_start");
}

void EventTracker::TrackLevelEnd(bool clear) {
    TrackEvent(clear && !isClearBefore ? "progre_completed" : "progre_exit", TimeCost());
    isClearBefore = false;
}

void EventTracker::TrackTetrisStart(int level) {
    gameStartTime = Utils::CurrentTimeMillis();
    globalParams[AREA_ID] = "tetris";
    globalParams[SCENE_ID] = fmt::format("Level{:02d}", level + 1);
    globalParams[CATEGORY] = "Level";
    TrackEvent("progre_start");
    tetrisStart = true;
}

void EventTracker::TrackTetrisEnd(bool clear, int score) {
    // Makes each start produce at most one end event: a second call, or one without a start, is
    // ignored.
    if (!tetrisStart)
        return;
    Parameters p = TimeCost();
    // A negative score is sent as 0.
    p["score"] = std::max(0, score);
    TrackEvent(clear ? "progre_completed" : "progre_exit", p);
    tetrisStart = false;
}

// Pictures, levels and tetris share one start time, so this measures from whichever of them
// started last.
int64_t EventTracker::GamePlaySeconds() const {
    return (Utils::CurrentTimeMillis() - gameStartTime) / 1000;
}

void EventTracker::TrackCompletePart(int count) {
    adjustEventTracker->TrackCompletePart(count);
}

void EventTracker::TrackProgressReward() {
    adjustEventTracker->TrackProgressReward();
}

// ---------------------------------------------------------------- advertisements

void EventTracker::TrackVideoStart() {
    adjustEventTracker->TrackVideoStart();
    // The call is always flagged "has_ad" here, whereas the interstitial path below asks the
    // platform.
    TrackAdCall(true, AdType::VIDEO);
}

void EventTracker::TrackShowInterstitial(const std::string& placementId) {
    // Stored first because the later show, click and close callbacks take their "ad_id" from it.
    interstitialPlacementId = placementId;
    adjustEventTracker->TrackInterstitialShow();
    TrackAdCall(Facade::platformMethods().HasInterstitial(), AdType::INTERSTITIAL);
}

void EventTracker::TrackAdCall(bool hasAd, AdType type) {
    Parameters p{{"ad_type", LowerName(type)}, {"flags", hasAd ? "has_ad" : "no_ad"}};
    // Only a rewarded video gets an "ad_id" in this event; before the first SetPlacementId its
    // value is empty rather than left out.
    if (type == AdType::VIDEO)
        p["ad_id"] = OptionalText(rewardedPlacementId);
    if (SdkNeighbours::IsStitchGameOpen())
        p[CATEGORY] = "stitch";
    TrackEvent("ad_call", p);
}

void EventTracker::TrackAdButtonShow(const std::string& placementId) {
    bool hasVideo = Facade::platformMethods().HasVideo();
    TrackEvent("ad_btnshow", {{"ad_type", "video"}, {"flags", hasVideo ? "has_ad" : "no_ad"}, {"ad_id", placementId}});
}

void EventTracker::TrackVideoShow(const Ad& ad) {
    adjustEventTracker->TrackVideoShow();
    TrackAdEvent("ad_show", ad);
}

// Shared by the show, click, close and revenue callbacks. The ad object supplies type, network and
// revenue, while the placement comes from the id remembered at the request. Splash ads have the
// fixed id "hot", and other types carry none.
void EventTracker::TrackAdEvent(const std::string& ev, const Ad& ad) {
    AdType type = ad.Type();
    Parameters p{{"ad_type", LowerName(type)}, {"ad_provider", ad.NetworkName()}};
    switch (type) {
        case AdType::VIDEO:
            p["ad_id"] = OptionalText(rewardedPlacementId);
            break;
        case AdType::INTERSTITIAL:
            p["ad_id"] = OptionalText(interstitialPlacementId);
            break;
        case AdType::SPLASH:
            p["ad_id"] = "hot";
            break;
        default:
            break;
    }
    // Left out unless positive, so an ad without known revenue does not appear as one that earned
    // 0.
    if (ad.Revenue() > 0)
        p["revenue"] = ad.Revenue();
    TrackEvent(ev, p);
}

// The attribution token and "ad_show" go out for any ad type. After that a video updates
// RemoteControl's interstitial time, while an interstitial raises today's count. That count
// follows real shows, unlike the attribution tracker's own, which rises in TrackShowInterstitial.
void EventTracker::OnAdShow(const Ad& ad) {
    TrackVideoShow(ad);
    AdType type = ad.Type();
    if (type == AdType::VIDEO) {
        if (auto* rc = RemoteControl::instance.Get())
            rc->UpdateLastInterstitialShowTime(false);
    } else if (type == AdType::INTERSTITIAL) {
        Preferences::Current().SetInt(todayInterstitialKey, ++todayInterstitialCount);
    }
}

void EventTracker::OnAdClicked(const Ad& ad) {
    TrackAdEvent("ad_click", ad);
}

void EventTracker::OnAdClosed(const Ad& ad) {
    AdType type = ad.Type();
    if (type == AdType::VIDEO) {
        // The outcome depends on whether OnAdRewarded came before the close. Clearing the flag
        // afterwards keeps one reward from marking the next video as "ad_ok".
        TrackAdEvent(reward ? "ad_ok" : "ad_cancel", ad);
        reward = false;
    } else if (type == AdType::INTERSTITIAL && !SdkNeighbours::HasDrawPuzzle()) {
        glint::Ref<EventTracker> self(this);
        // Both objects are looked up when the delayed check runs, since either may be gone by
        // then. The day's count is also read at that moment.
        auto check = [self] {
            auto* tracker = self.Get();
            auto* offer = SdkNeighbours::noAdPack.Get();
            if (tracker && offer)
                offer->CheckShow(tracker->todayInterstitialCount);
        };
        // The shared runner is preferred; without one, this component runs the same 0.1 second
        // delay itself.
        if (auto* coroutines = Coroutines::instance.Get())
            coroutines->Post(check, 0.1f, false);
        else
            StartRoutine(Utils::ExecuteAfterTime(0.1f, check));
    }
}

void EventTracker::OnAdRewarded(const Ad& ad) {
    (void)ad;
    // Only noted here; the analytics event waits for OnAdClosed. The attribution count and the
    // mission progress are credited at once.
    reward = true;
    adjustEventTracker->TrackVideoComplete();
    if (auto* missions = SdkNeighbours::missions.Get())
        missions->WatchAd();
}

void EventTracker::OnAdRevenue(const Ad& ad) {
    // Zero and negative amounts stop here, so the running total in TrackRevenue never falls
    // through this path.
    if (ad.Revenue() <= 0)
        return;
    TrackAdEvent("ad_revenue", ad);
    adjustEventTracker->TrackRevenue(ad.Revenue());
}

}  // namespace glintwork
