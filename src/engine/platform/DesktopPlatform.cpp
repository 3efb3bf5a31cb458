/*
 * Builds the desktop services in dependency order, publishes the newest instance through a static
 * pointer, and passes two kinds of SDL event on to them. The store and the device facts run on the
 * scheduler owned by the SDK object, and the SDK, store and gallery share one analytics log held
 * here. Construction and destruction order therefore matter: the log and the SDK come first and go
 * last.
 */
#include "engine/platform/DesktopPlatform.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"

#include <SDL.h>

namespace glint {

namespace {
DesktopPlatform* gCurrent = nullptr;

ColorQuantizer::Options QuantizerOptions(const PlatformSettings& s) {
    ColorQuantizer::Options o;
    o.program = s.pngquant.empty() ? "pngquant" : s.pngquant;
    return o;
}
}  // namespace

// quantizer_ is built from the member settings_, because the parameter has already been moved
// from; settings_ must stay declared ahead of quantizer_.
DesktopPlatform::DesktopPlatform(Engine& engine, PlatformSettings settings)
    : settings_(std::move(settings)), quantizer_(QuantizerOptions(settings_)) {
    if (!settings_.dataDir.empty() && !MakeDirs(settings_.dataDir))
        Log::ErrorF("platform: cannot make the data folder {}", settings_.dataDir);
    analytics_ = std::make_unique<AnalyticsLog>(settings_.dataDir.empty() ? "" : settings_.AnalyticsLogPath());
    sdk_ = std::make_unique<DesktopSdk>(engine, settings_, analytics_.get());
    store_ = std::make_unique<StoreSimulator>(sdk_->scheduler(), settings_.storeDelayMs, analytics_.get());
    if (!settings_.dataDir.empty() && FileExists(settings_.StoreCatalogPath())) {
        store_->LoadCatalog(settings_.StoreCatalogPath());
    } else if (!settings_.storeDefaultCatalog.empty()) {
        Log::InfoF("store: no {} in the data folder; the default catalogue {}", STORE_CATALOG_FILE,
                   settings_.storeDefaultCatalog);
        if (!FileExists(settings_.storeDefaultCatalog))
            Log::ErrorF("store: no default catalogue at {}; the store is empty", settings_.storeDefaultCatalog);
        else
            store_->LoadCatalog(settings_.storeDefaultCatalog);
    }
    gallery_ = std::make_unique<Gallery>(engine, settings_, analytics_.get());
    device_ = std::make_unique<DeviceFacts>(settings_, &sdk_->scheduler());

    auto& props = SystemProperties::Instance();
    if (!settings_.dataDir.empty())
        props.LoadFile(settings_.SystemPropertiesPath());
    // Set after the file is loaded, so that a key present in both ends with the value from the
    // settings.
    for (auto& [k, v] : settings_.systemProperties)
        props.Set(k, v);

    // Making A and then B leaves B current; destroying B puts A back.
    previous_ = gCurrent;
    gCurrent = this;
    Log::InfoF("platform: desktop stand-ins ready ({})",
               settings_.onDevice ? "as on the device" : "off-device defaults");
}

DesktopPlatform::~DesktopPlatform() {
    if (gCurrent == this)
        gCurrent = previous_;
    // Users of the scheduler first, then the SDK that owns it.
    device_.reset();
    gallery_.reset();
    store_.reset();
    // analytics_ is not reset here: it is freed with the members after this body, once the objects
    // given its raw pointer are gone.
    sdk_.reset();
}

DesktopPlatform* DesktopPlatform::Current() {
    return gCurrent;
}

void DesktopPlatform::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_DROPFILE:
            if (event.drop.file)
                gallery_->OnFileDropped(event.drop.file);
            break;
        case SDL_APP_LOWMEMORY:
            device_->SignalLowMemory();
            break;
        default:
            break;
    }
}

}  // namespace glint
