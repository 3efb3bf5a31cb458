/*
 * Runs the two gallery dialogs, each reached through a static instance that lasts as long as its
 * component. Show turns the window on and reports the popup; the button then changes the seats
 * through UserAgent and runs a callback for whoever shows them. The remove dialog holds its
 * picture from Show until its window goes off.
 */
#include "shell/GalleryDialogs.h"

#include "core/sdk/EventTracker.h"
#include "data/Pic.h"
#include "data/UserAgent.h"
#include "shell/ShellNeighbours.h"
#include "shell/ShellToast.h"

#include "engine/core/Log.h"
#include "engine/storage/Localization.h"
#include "engine/ui/Widgets.h"

namespace glintwork {

void ModalBuyGalleySeat::OnCreated() {
    instance = this;
}

void ModalBuyGalleySeat::OnDestroyed() {
    // A newer dialog may already hold the slot, and clearing it then would lose that one.
    if (instance == this)
        instance = nullptr;
}

void ModalBuyGalleySeat::Show() {
    if (window)
        window->TurnOn();
    if (auto* t = EventTracker::instance.Get())
        t->TrackEvent("popup_window", {{"popup_id", "buy_gallery_seat"}});
}

void ModalBuyGalleySeat::Buy() {
    // Closed before the outcome is known, so the dialog is not still up when the shop opens.
    if (window)
        window->TurnOff();
    UserAgent* user = UserAgent::instance.Get();
    if (user && user->CanBuyGallerySeat()) {
        user->BuyGallerySeat();
        ShellToast::Show(glint::Localization::Main().Get("buy_success"), 0.6f);
        if (onBought)
            onBought();
        return;
    }
    ShellNeighbours::Shop().Show("top");
}

void ModalRemoveFromGallery::OnCreated() {
    instance = this;
}

void ModalRemoveFromGallery::OnDestroyed() {
    if (instance == this)
        instance = nullptr;
}

void ModalRemoveFromGallery::Show(const std::shared_ptr<Pic>& p) {
    pic = p;
    if (window)
        window->TurnOn();
    if (auto* t = EventTracker::instance.Get())
        t->TrackEvent("popup_window", {{"popup_id", "remove_gallery"}});
}

void ModalRemoveFromGallery::Confirm() {
    if (pic && pic->IsValid() && UserAgent::instance) {
        UserAgent::instance->ReturnGallerySeat(*pic);
        if (onRemoved)
            onRemoved();
    } else {
        glint::Log::Warning("remove from gallery: no picture");
    }
    // Turned off last, because OnOff drops the picture that ReturnGallerySeat needs above.
    if (window)
        window->TurnOff();
}

void ModalRemoveFromGallery::OnOff() {
    pic.reset();
}

}  // namespace glintwork
