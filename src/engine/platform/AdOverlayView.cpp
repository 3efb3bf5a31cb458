/*
 * Keeps a drawn overlay in step with the advert simulator by polling its state once a frame
 * instead of listening for changes. CreatePlatformOverlay builds the objects hidden and hands them
 * to the view; OnFrame then switches them on and off, fills in the texts and sizes the banner.
 * Input goes the other way: the close button ends the advert in the simulator, and the next
 * frame's poll hides the placeholder.
 */
#include "engine/platform/AdOverlayView.h"

#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/ImagePickerView.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

#include <cmath>
#include <string>

namespace glint {

namespace {

// Labels ignore raycasts so that the text on top of a button does not take the touch meant for it.
Text* Label(GameObject* parent, const char* name, int size, Vector2 amin, Vector2 amax, Vector2 offMin,
            Vector2 offMax) {
    auto* t = CreateUIObject(name, parent, amin, amax, offMin, offMax)->AddComponent<Text>();
    t->SetFontSize(size);
    t->SetAlignment(TextAnchor::MiddleCenter);
    t->SetColor(Color::White());
    t->raycastTarget = false;
    return t;
}

}  // namespace

void AdOverlayView::OnFrame() {
    DesktopPlatform* p = DesktopPlatform::Current();
    // With no current platform the state is null, which counts as nothing shown, so both parts get
    // hidden.
    const AdOverlayState* s = p ? &p->ads().overlay() : nullptr;
    bool shown = s && s->shown;
    if (fullScreen && fullScreen->activeSelf() != shown)
        fullScreen->SetActive(shown);
    if (shown) {
        bool video = s->type == "VIDEO";
        title->SetText(video ? "Rewarded video (simulated)" : "Interstitial (simulated)");
        // Rounded up, so 2.1 s left reads as 3 and 0 appears only once the time is used up.
        int left = static_cast<int>(std::ceil(p->ads().Remaining()));
        countdown->SetText(video ? "Reward in " + std::to_string(left) + " s" : std::to_string(left) + " s");
    }
    bool bannerShown = s && s->bannerShown;
    if (banner) {
        if (banner->activeSelf() != bannerShown)
            banner->SetActive(bannerShown);
        if (bannerShown) {
            Canvas* c = GetComponent<Canvas>();
            float scale = c && c->scaleFactor() > 0 ? c->scaleFactor() : 1.f;
            // The height comes in pixels but offsets are in canvas units: 150 px at a scale of 0.5
            // needs 300 units. A scale that is not positive counts as 1, which avoids dividing by
            // zero.
            RectTransform::Of(banner)->SetOffsetMax({0, s->bannerHeightPx / scale});
        }
    }
}

AdOverlayView* CreatePlatformOverlay() {
    GameObject* root = CreateUIObject("PlatformOverlay");
    GameObject::DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = {1080, 1920};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = 32000;  // over every page and dialog
    canvas->UpdateScale();
    auto* view = root->AddComponent<AdOverlayView>();

    view->banner = CreateUIObject("Banner", root, {0, 0}, {1, 0}, {0, 0}, {0, 150});
    view->banner->AddComponent<Image>()->SetColor({0.15f, 0.15f, 0.18f, 1});
    Label(view->banner, "Label", 36, {0, 0}, {1, 1}, {0, 0}, {0, 0})->SetText("Banner ad (simulated)");
    view->banner->SetActive(false);

    view->fullScreen = CreateUIObject("Advert", root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    view->fullScreen->AddComponent<Image>()->SetColor({0.05f, 0.05f, 0.08f, 0.92f});
    view->title = Label(view->fullScreen, "Title", 56, {0, 0.5f}, {1, 0.5f}, {40, 60}, {-40, 200});
    view->countdown = Label(view->fullScreen, "Countdown", 44, {0, 0.5f}, {1, 0.5f}, {40, -100}, {-40, 20});
    GameObject* close = CreateUIObject("Close", view->fullScreen, {1, 1}, {1, 1}, {-260, -160}, {-40, -40});
    close->AddComponent<Image>()->SetColor({1, 1, 1, 0.2f});
    Label(close, "Label", 40, {0, 0}, {1, 1}, {0, 0}, {0, 0})->SetText("Close");
    // Looks the platform up at click time and captures nothing, so the button may outlive the
    // platform it was built under.
    close->AddComponent<Button>()->onClick.AddListener([] {
        if (DesktopPlatform* p = DesktopPlatform::Current())
            p->ads().FinishCurrent(AdAnswer::Skipped);
    });
    view->fullScreen->SetActive(false);

    if (DesktopPlatform* p = DesktopPlatform::Current())
        CreateImagePicker(p->gallery());
    // The listener goes to the platform that is current now; with none, toasts are not routed.
    if (DesktopPlatform* p = DesktopPlatform::Current())
        p->device().SetToastListener([](const ToastMessage* t) {
            if (t)
                Toast::Show(t->text, static_cast<float>(t->seconds));
        });
    return view;
}

}  // namespace glint
