#pragma once
// Rewarded videos, interstitials and banners on the desktop, answering as the maker's SDK does
// (the message order is described in SdkTransport.h). Availability, the rewarded-video answer
// (watched / skipped / never) and the time an advert stays up come from AdSettings and can be
// changed while running.
//
// While a video or an interstitial is up, overlay().shown is true; the UI draws a placeholder
// over the game from that state (the overlay listener tells when it changes) and may end the
// advert early with FinishCurrent (its "close" and "watch" buttons).

#include "engine/platform/PlatformSettings.h"

#include <functional>
#include <string>

namespace glint {

class FrameScheduler;

struct AdOverlayState {
    bool shown = false;                   // a video or an interstitial covers the game
    std::string type;                     // "VIDEO" or "INTERSTITIAL" while shown
    AdAnswer answer = AdAnswer::Watched;  // how it will end unless FinishCurrent says otherwise
    double startTime = 0;                 // scheduler time it came up
    double duration = 0;                  // seconds it stays up
    bool bannerShown = false;             // a banner sits at the bottom of the screen
    int bannerHeightPx = 0;
};

class AdSimulator {
public:
    // Receives (message, argument) for the app's SDK object; the desktop SDK forwards them with
    // Engine::SendMessageTo.
    using Sink = std::function<void(const std::string& message, const std::string& argument)>;
    using OverlayListener = std::function<void(const AdOverlayState&)>;

    AdSimulator(FrameScheduler& scheduler, AdSettings settings, Sink sink);
    ~AdSimulator();

    bool HasAd(const std::string& type) const;
    void ShowAd(const std::string& type, const std::string& id);
    void HideBanner();
    int BannerHeight() const;

    // Ends the video or interstitial on screen now; Watched rewards a video, Skipped does not.
    // Does nothing when none is up.
    void FinishCurrent(AdAnswer answer);
    // Seconds until the advert on screen ends by itself; 0 when none is up.
    double Remaining() const;

    const AdOverlayState& overlay() const { return overlay_; }
    void SetOverlayListener(OverlayListener l) { listener_ = std::move(l); }
    AdSettings& settings() { return settings_; }
    const AdSettings& settings() const { return settings_; }

private:
    void SendEvent(const char* identifier, const std::string& type);
    void Answer(const std::string& id, const char* value);
    void Changed();

    FrameScheduler& scheduler_;
    AdSettings settings_;
    Sink sink_;
    OverlayListener listener_;
    AdOverlayState overlay_;
    std::string currentId_;
    int finishTimer_ = 0;
};

}  // namespace glint
