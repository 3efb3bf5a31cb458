#pragma once
// Everything the device offers the game, stood in for on the desktop, in one object that the
// app makes once after the engine:
//
//   std::vector<std::string> errors;
//   auto settings = glint::LoadPlatformSettings(host.options().dataDir, host.options().extra, &errors, identity);
//   glint::DesktopPlatform platform(host.engine(), settings);
//   platform.SetWindow(host.window());
//   host.AddEventListener([&](const SDL_Event& e) { platform.HandleEvent(e); });
//
// The app's adapters for the game's device bridge and SDK bridge reach it through
// DesktopPlatform::Current():
//   sdk()        the maker's SDK (null when settings.onDevice is false: the off-device defaults)
//   ads()        the advert simulator and its overlay state, for the UI's placeholder
//   store()      purchases
//   gallery()    saving to the album, sharing, picking and loading images
//   quantizer()  the colour quantiser of photo import
//   device()     memory, country, language, vibration, background, toasts, low memory
// System properties are SystemProperties::Instance(), loaded here from the data folder and the
// command line. Destroy the platform before the engine.

#include "engine/platform/AnalyticsLog.h"
#include "engine/platform/ColorQuantizer.h"
#include "engine/platform/DesktopSdk.h"
#include "engine/platform/DeviceFacts.h"
#include "engine/platform/Gallery.h"
#include "engine/platform/PlatformSettings.h"
#include "engine/platform/StoreSimulator.h"
#include "engine/platform/SystemProperties.h"

#include <memory>

union SDL_Event;
struct SDL_Window;

namespace glint {

class Engine;

class DesktopPlatform {
public:
    DesktopPlatform(Engine& engine, PlatformSettings settings);
    ~DesktopPlatform();
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    // The platform made last and still alive; null when none.
    static DesktopPlatform* Current();

    const PlatformSettings& settings() const { return settings_; }
    bool onDevice() const { return settings_.onDevice; }

    ISdkTransport* sdk() { return settings_.onDevice ? sdk_.get() : nullptr; }
    DesktopSdk& desktopSdk() { return *sdk_; }
    AdSimulator& ads() { return sdk_->ads(); }
    StoreSimulator& store() { return *store_; }
    Gallery& gallery() { return *gallery_; }
    ColorQuantizer& quantizer() { return quantizer_; }
    DeviceFacts& device() { return *device_; }
    AnalyticsLog& analytics() { return *analytics_; }
    FrameScheduler& scheduler() { return sdk_->scheduler(); }

    // Host events: a file dropped onto the window answers a waiting image pick; the system's
    // low-memory event reaches DeviceFacts' listeners.
    void HandleEvent(const SDL_Event& event);
    void SetWindow(SDL_Window* window) { device_->SetWindow(window); }

private:
    PlatformSettings settings_;
    std::unique_ptr<AnalyticsLog> analytics_;
    std::unique_ptr<DesktopSdk> sdk_;
    std::unique_ptr<StoreSimulator> store_;
    std::unique_ptr<Gallery> gallery_;
    std::unique_ptr<DeviceFacts> device_;
    ColorQuantizer quantizer_;
    DesktopPlatform* previous_ = nullptr;
};

}  // namespace glint
