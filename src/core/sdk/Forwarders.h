#pragma once
// Adapters for the interfaces through which the catalogue and the profile (src/data) report to
// the analytics front and the advertisement pacing. The core cannot name those interfaces, so
// the adapters take them as a template argument; whoever knows both registers them at start:
//
//   static auto wallet = std::make_shared<EventTrackerForwarder<IWalletAnalytics>>();
//   DataServices::analytics.Set(wallet);
//   static auto pacing = std::make_shared<RemoteControlForwarder<IAdPacing>>();
//   DataServices::adPacing.Set(pacing);
//
// Each call goes to the live scene instance; without one it is skipped.

#include "core/sdk/EventTracker.h"
#include "core/sdk/RemoteControl.h"

#include <string>

namespace glintwork {

// I declares the wallet and profile operations of EventTracker that it needs, with the same
// signatures: TrackResourcesInc, TrackResourcesDec, SetUserProperty, SetAbTest,
// TrackGallerySeatUnlock, TrackGalleryRemove.
template <class I>
class EventTrackerForwarder final : public I {
public:
    void TrackResourcesInc(const std::string& resource, const std::string& reason, int count) override {
        if (auto* t = EventTracker::instance.Get())
            t->TrackResourcesInc(resource, reason, count);
    }
    void TrackResourcesDec(const std::string& resource, const std::string& reason, int count) override {
        if (auto* t = EventTracker::instance.Get())
            t->TrackResourcesDec(resource, reason, count);
    }
    void SetUserProperty(const std::string& key, const ParamValue& value) override {
        if (auto* t = EventTracker::instance.Get())
            t->SetUserProperty(key, value);
    }
    void SetAbTest(const std::string& group) override {
        if (auto* t = EventTracker::instance.Get())
            t->SetAbTest(group);
    }
    void TrackGallerySeatUnlock() override {
        if (auto* t = EventTracker::instance.Get())
            t->TrackGallerySeatUnlock();
    }
    void TrackGalleryRemove() override {
        if (auto* t = EventTracker::instance.Get())
            t->TrackGalleryRemove();
    }
};

// I declares AddMoreInterstitial.
template <class I>
class RemoteControlForwarder final : public I {
public:
    void AddMoreInterstitial() override {
        if (auto* rc = RemoteControl::instance.Get())
            rc->AddMoreInterstitial();
    }
};

}  // namespace glintwork
