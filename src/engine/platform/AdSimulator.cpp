/*
 * Plays adverts as timed state changes and reports them through the sink. ShowAd fills the overlay
 * state, sends the opening events and starts a timer; the timer or an early caller ends up in
 * FinishCurrent, which sends the closing events and the answer to the request. Videos and
 * interstitials share one slot, while the banner has its own flags and no timer. The scheduler is
 * held by reference and has to outlive this object.
 */
#include "engine/platform/AdSimulator.h"

#include "engine/core/Log.h"
#include "engine/platform/FrameScheduler.h"
#include "engine/platform/SdkTransport.h"

#include <algorithm>

namespace glint {

AdSimulator::AdSimulator(FrameScheduler& scheduler, AdSettings settings, Sink sink)
    : scheduler_(scheduler), settings_(std::move(settings)), sink_(std::move(sink)) {}

// The timer's callback captures this, so it must not stay scheduled after destruction.
AdSimulator::~AdSimulator() {
    if (finishTimer_)
        scheduler_.Cancel(finishTimer_);
}

bool AdSimulator::HasAd(const std::string& type) const {
    if (type == SDK_AD_VIDEO)
        return settings_.videoAvailable;
    if (type == SDK_AD_INTERSTITIAL)
        return settings_.interstitialAvailable;
    if (type == SDK_AD_BANNER)
        return settings_.bannerAvailable;
    return false;
}

int AdSimulator::BannerHeight() const {
    return settings_.bannerAvailable ? settings_.bannerHeightPx : 0;
}

void AdSimulator::SendEvent(const char* identifier, const std::string& type) {
    if (sink_)
        sink_(SDK_MSG_ON_AD_EVENT, SdkPayload(identifier, SdkAdJson(type, settings_.networkName, settings_.ecpm)));
}

// An empty id means that nobody waits for a result.
void AdSimulator::Answer(const std::string& id, const char* value) {
    if (!id.empty() && sink_)
        sink_(SDK_MSG_ON_RESULT, SdkPayload(id, value));
}

void AdSimulator::Changed() {
    if (listener_)
        listener_(overlay_);
}

void AdSimulator::ShowAd(const std::string& type, const std::string& id) {
    // Banners get no result message, not even when refused; a second request while one is up is
    // ignored.
    if (type == SDK_AD_BANNER) {
        if (!settings_.bannerAvailable || overlay_.bannerShown)
            return;
        overlay_.bannerShown = true;
        overlay_.bannerHeightPx = settings_.bannerHeightPx;
        SendEvent(SDK_AD_SHOWN, type);
        Changed();
        return;
    }
    if (type != SDK_AD_VIDEO && type != SDK_AD_INTERSTITIAL) {
        Log::WarningF("ads: no simulated {} adverts", type);
        Answer(id, SDK_RESULT_FAIL);
        return;
    }
    bool video = type == SDK_AD_VIDEO;
    if (overlay_.shown) {
        // One full-screen advert at a time, as on the device.
        Log::InfoF("ads: {} refused, a {} is up", type, overlay_.type);
        Answer(id, SDK_RESULT_FAIL);
        return;
    }
    if (!HasAd(type)) {
        Log::InfoF("ads: no {} available", type);
        Answer(id, SDK_RESULT_FAIL);
        return;
    }
    // The configured answer applies to videos; an interstitial always counts as watched, so it
    // cannot be left unanswered.
    AdAnswer answer = video ? settings_.videoAnswer : AdAnswer::Watched;
    if (answer == AdAnswer::Never) {
        Log::InfoF("ads: {} request left unanswered", type);
        return;
    }
    // Answer and duration are copied here, so later changes to the settings affect the next
    // advert, not this one. A delay of 2500 ms gives 2.5 s.
    overlay_.shown = true;
    overlay_.type = type;
    overlay_.answer = answer;
    overlay_.startTime = scheduler_.Now();
    overlay_.duration = settings_.delayMs / 1000.0;
    currentId_ = id;
    Log::InfoF("ads: showing a simulated {} for {} ms ({})", type, settings_.delayMs, AdAnswerName(answer));
    SendEvent(SDK_AD_SHOWN, type);
    SendEvent(SDK_AD_REVENUE, type);
    finishTimer_ = scheduler_.After(overlay_.duration, [this] {
        // Cleared first, since 0 means no timer: FinishCurrent then does not cancel the one that
        // is just firing.
        finishTimer_ = 0;
        FinishCurrent(overlay_.answer);
    });
    Changed();
}

void AdSimulator::FinishCurrent(AdAnswer answer) {
    if (!overlay_.shown)
        return;
    if (finishTimer_)
        scheduler_.Cancel(finishTimer_);
    finishTimer_ = 0;
    // Type and id move to locals and the slot is freed before any message goes out, so a receiver
    // that asks for another advert from its callback is not refused because of this one.
    std::string type = overlay_.type;
    std::string id = std::move(currentId_);
    currentId_.clear();
    overlay_.shown = false;
    overlay_.type.clear();
    bool video = type == SDK_AD_VIDEO;
    bool rewarded = video && answer == AdAnswer::Watched;
    if (rewarded)
        SendEvent(SDK_AD_REWARDED, type);
    SendEvent(SDK_AD_CLOSED, type);
    // A skipped video and any interstitial answer with the complete result; the reward result
    // needs a video that was watched.
    Answer(id, rewarded ? SDK_RESULT_REWARD : SDK_RESULT_COMPLETE);
    Log::InfoF("ads: {} closed{}", type, rewarded ? ", rewarded" : "");
    Changed();
}

void AdSimulator::HideBanner() {
    if (!overlay_.bannerShown)
        return;
    overlay_.bannerShown = false;
    overlay_.bannerHeightPx = 0;
    Changed();
}

double AdSimulator::Remaining() const {
    if (!overlay_.shown)
        return 0;
    // Clamped because the clock may pass the end before the timer has run.
    return std::max(0.0, overlay_.startTime + overlay_.duration - scheduler_.Now());
}

}  // namespace glint
