#pragma once
// The visible side of the advert simulator and of the device toasts, drawn with the UI:
//  - while a simulated video or interstitial is up, a full-screen placeholder over the game
//    (it also swallows touches) with the advert's kind, the seconds left and a "Close" button
//    that ends it early (a video closed early gives no reward);
//  - while a banner is up, a strip of the banner's height at the bottom of the screen;
//  - DeviceFacts toasts shown as UI toasts;
//  - the in-app image picker (ImagePickerView) for the gallery's picks.
// It follows DesktopPlatform::Current() every frame, so it may outlive a platform.

#include "engine/core/Object.h"

namespace glint {

class Text;

class AdOverlayView : public Component {
public:
    void OnFrame() override;

    GameObject* fullScreen = nullptr;
    GameObject* banner = nullptr;
    Text* title = nullptr;
    Text* countdown = nullptr;
};

// Builds the overlay canvas "PlatformOverlay" and the image picker (both kept across scene
// loads) and routes the current platform's toasts to the UI. Call once after the
// DesktopPlatform is made.
AdOverlayView* CreatePlatformOverlay();

}  // namespace glint
