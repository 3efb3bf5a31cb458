/*
 * Offers a locked record for one rewarded video and unlocks it when the video pays. Show starts a
 * load of the thumbnail, and only after that load ends does the dialog hold the record, set its
 * title and placement, and open. OnWatchAd starts the video and turns the window off; the reward
 * comes back to OnRewarded, which unlocks the record, opens a picture for play and runs the
 * caller's completion. The flag autoRelease links these steps: it tells OnDismiss, run by the
 * window's off event, whether to drop the record or keep it for a pending reward.
 */
#include "economy/ModalUnlock.h"

#include "economy/ModalConfirmBuy.h"
#include "economy/ModalObtain.h"

#include "shell/CellMaterials.h"
#include "shell/CellNeighbours.h"
#include "shell/DecoLook.h"
#include "shell/CloseWindow.h"

#include "core/AssetLoadManager.h"
#include "core/Facade.h"
#include "core/IPlatformMethods.h"
#include "core/Utils.h"
#include "core/UtilsTexture.h"
#include "core/sdk/EventTracker.h"
#include "core/ui/HouseStyle.h"
#include "data/Pic.h"

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Widgets.h"

#include <exception>

namespace glintwork {

using glint::GameObject;
using glint::Log;

// An album shows as the spend confirmation shows it; without that dialog, in the cells' full
// colour.
std::shared_ptr<glint::Material> ModalUnlock::AlbumMaterial() {
    if (ModalConfirmBuy* confirm = ModalConfirmBuy::instance.Get(); confirm && confirm->themeMaterial)
        return confirm->themeMaterial;
    return CellMaterials::Shared().fitAspectRoundNoStyleMaterial;
}

void ModalUnlock::OnCreated() {
    instance = glint::Ref<ModalUnlock>(this);
    Facade::slots.modalUnlock.Set(this);
    // A window set beforehand is kept; the search among the children is only the fallback.
    if (!window)
        window = glint::Ref<glint::Window>(gameObject()->GetComponentInChildren<glint::Window>(true));
    ShellNeighbours::unlock.Set(this);
}

void ModalUnlock::OnDestroyed() {
    // A newer dialog may have taken the slot already, so only the dialog still registered clears
    // it.
    if (instance.Get() == this)
        instance.Reset();
}

void ModalUnlock::Show(const std::shared_ptr<Pic>& p, std::function<void()> action) {
    if (!p || !p->IsValid()) {
        Log::Warning("unlock dialog asked for without a picture");
        return;
    }
    ShowAsync(p, std::move(action)).Forget();
}

glint::Task<void> ModalUnlock::ShowAsync(std::shared_ptr<Pic> p, std::function<void()> action) {
    glint::Ref<ModalUnlock> self(this);
    // Each show takes a number before it waits. If a second show takes 2 while the first, numbered
    // 1, is still loading, the first finds 1 != 2 afterwards and ends without touching the open
    // dialog.
    const int serial = ++showSerial_;
    glint::Image* thumb = image.Get();
    // The image's own material is read once, before the first assignment below replaces it.
    // Reading it at each show would take an album's material for the default after an album was
    // shown. The separate flag is needed because null is a possible default.
    if (!defaultMaterialKnown_) {
        defaultMaterial = thumb ? thumb->material : nullptr;
        defaultMaterialKnown_ = true;
    }
    const bool album = p->IsTheme();
    const bool stitch = p->IsStitch();
    if (thumb)
        thumb->material = stitch ? nullptr : album ? AlbumMaterial() : defaultMaterial;
    callback = std::move(action);

    const std::string address = album ? p->ThemeImageUri() : p->ImageUriText();
    std::shared_ptr<glint::Texture2D> texture;
    try {
        texture = co_await AssetLoadManager::LoadTextureAddressable(address);
    } catch (const std::exception& e) {
        // The offer still stands without its picture.
        Log::WarningF("unlock dialog: no thumbnail at {}: {}", address, e.what());
    }
    // During the wait the dialog can be destroyed, a later show can start or the record can become
    // invalid. The reference is tested first because showSerial_ is a member and may not be read
    // once the dialog is gone.
    if (!self || serial != showSerial_ || !p->IsValid())
        co_return;
    // The image is fetched again, since the pointer taken before the wait may no longer hold.
    // Without a texture it is disabled, so the previous offer's thumbnail does not stay on screen.
    if (glint::Image* img = image.Get()) {
        img->SetSprite(texture ? Utils::ToSprite(texture) : nullptr);
        img->SetEnabled(texture != nullptr);
    }

    // Availability is asked once per show, after the load, so the answer is as fresh as possible
    // when the window opens.
    if (glint::Button* b = button.Get())
        b->SetInteractable(Facade::platformMethods().HasVideo());

    // The record is stored only here, past the checks, so a show that was overtaken cannot replace
    // the one that won.
    pic = p;
    // A new offer starts its own life cycle, whatever an unanswered video left.
    autoRelease = true;
    placementId = stitch ? "unlock_pic_stitch" : album ? "unlock_theme" : "unlock_pic";
    if (glint::LocalizedText* t = title.Get())
        t->SetKey(album ? "unlock_theme" : "unlock");

    if (glint::Window* w = window.Get())
        w->TurnOn();
    if (EventTracker* tracker = EventTracker::instance.Get())
        tracker->TrackAdButtonShow(placementId);
}

void ModalUnlock::OnWatchAd() {
    std::shared_ptr<Pic> watched = pic;
    if (!watched)
        return;
    // The reward may come after the dialog is destroyed, so the callback holds a reference it can
    // test. It also carries the record the video was started for, which OnRewarded compares with
    // the one held then.
    glint::Ref<ModalUnlock> self(this);
    // Must come before TurnOff below: the window's off event runs OnDismiss, which would otherwise
    // drop the record and the callback before the reward arrives.
    autoRelease = false;
    ModalObtain::PlayVideo(
        placementId,
        [self, watched] {
            if (ModalUnlock* d = self.Get())
                d->OnRewarded(watched);
        },
        nullptr);
    if (glint::Window* w = window.Get())
        w->TurnOff();
}

void ModalUnlock::OnRewarded(const std::shared_ptr<Pic>& watched) {
    // Only the offer still held: a closed or replaced one pays nothing.
    if (!pic || pic != watched || !pic->IsValid()) {
        Log::Info("unlock: a video paid for an offer no longer open");
        return;
    }
    // Both are taken out of the members before any outside code runs, so a completion that shows a
    // new offer does not have it cleared afterwards. A moved-from std::function has no specified
    // content, hence the explicit reset of callback.
    std::shared_ptr<Pic> unlocked = std::move(pic);
    std::function<void()> done = std::move(callback);
    pic = nullptr;
    callback = nullptr;
    unlocked->Unlock(false);
    autoRelease = true;
    if (!unlocked->IsTheme())
        if (ICellPages* pages = CellNeighbours::pages.Get())
            pages->ShowGame(unlocked);
    if (done)
        done();
}

void ModalUnlock::OnDismiss() {
    // False only between the start of a video and its reward or the next show; in that time
    // closing must leave the record in place.
    if (autoRelease) {
        pic = nullptr;
        callback = nullptr;
    }
}

void ModalUnlock::FakeVideo(std::function<void()> action) {
    StartRoutine(Utils::ExecuteAfterTime(1.f, std::move(action)));
}

// ---------------------------------------------------------------- layout

ModalUnlock* BuildModalUnlock(GameObject* canvas) {
    namespace st = style;
    // The other sizes follow from this one: the title box is 880 - 224 = 656 wide and the hint 880
    // - 144 = 736.
    const glint::Vector2 size{880, 1080};
    st::Dialog d = st::DialogFrame("ModalUnlock", canvas, "unlock", size);
    // The title's key changes with the offer; its box spans the card but the close button.
    if (auto* rt = glint::RectTransform::Of(d.title->gameObject()))
        rt->SetSizeDelta({size.x - 2 * 112, 96});

    // The thumbnail on a soft panel, a lock badge at its corner.
    GameObject* frame = st::Node("ImageFrame", d.card, {0, 110}, {560, 560});
    st::Sliced(frame, "card", st::THUMB_RADIUS, st::PAGE_TOP)->raycastTarget = false;
    GameObject* picture = st::Node("Image", frame, {0, 0}, {496, 496});
    auto* thumb = picture->AddComponent<glint::Image>();
    thumb->raycastTarget = false;
    thumb->preserveAspect = true;
    GameObject* badge = st::Node("Lock", frame, {-56, -56}, {112, 112}, {1, 1});
    st::Sliced(badge, "pill", 56, st::CARD)->raycastTarget = false;
    st::IconImage("Icon", badge, "lock", {0, 0}, 64);

    st::PhraseLabel("Body", d.card, "unlock_hint", st::BODY, st::TEXT_SECONDARY, {0, -250}, {size.x - 2 * 72, 112},
                    false);

    glint::Button* watch = st::PillButton("Watch", d.card, "unlock_watch", st::BRAND, "video", false, 560);
    // With a height of 1080, y is -540 + 66 = -474 plus the margin, which keeps the button near
    // the card's lower edge if the height changes.
    glint::RectTransform::Of(watch->gameObject())->SetAnchoredPosition({0, -size.y / 2 + st::MARGIN + 66});
    AddDisabledLook(watch, st::BRAND);

    auto* dialog = d.root->AddComponent<ModalUnlock>();
    dialog->window = glint::Ref<glint::Window>(d.window);
    dialog->button = glint::Ref<glint::Button>(watch);
    dialog->image = glint::Ref<glint::Image>(thumb);
    dialog->title = glint::Ref<glint::LocalizedText>(d.title->gameObject()->GetComponent<glint::LocalizedText>());

    glint::Ref<ModalUnlock> ref(dialog);
    watch->onClick.AddListener([ref] {
        if (ModalUnlock* u = ref.Get())
            u->OnWatchAd();
    });
    // Closing by hand and the TurnOff in OnWatchAd both end up here; autoRelease tells them apart.
    d.window->onOff.AddListener([ref] {
        if (ModalUnlock* u = ref.Get())
            u->OnDismiss();
    });
    CloseWindowAtOnce(d.window);
    return dialog;
}

}  // namespace glintwork
