/*
 * Runs a gallery thumbnail cell, which shows a work or stands for a free seat. A press starts a
 * routine that, unless cancelled in time, marks the next click to be skipped and hands the bound
 * picture to onLongPress. The hint flags are static, so the cells share one reading of the
 * preference, and one finished long press keeps the hint off in later binds of them all.
 */
#include "shell/GalleryCellImage.h"

#include "core/DevSwitch.h"
#include "core/sdk/EventTracker.h"
#include "data/Pic.h"
#include "data/UserAgent.h"
#include "shell/ShellNeighbours.h"
#include "shell/ShellToast.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/storage/Localization.h"
#include "engine/ui/RectTransform.h"

#include <filesystem>

namespace glintwork {

void GalleryCellImage::CheckLongPressPreference() {
    if (hasCheckShowLongPressAnim)
        return;
    hasCheckShowLongPressAnim = true;
    hasShowLongPressAnim = glint::Preferences::Current().GetInt(KEY_LONG_PRESS, 0) == 1;
}

void GalleryCellImage::OnCreated() {
    CellImage::OnCreated();
}

void GalleryCellImage::OnStarted() {
    CheckLongPressPreference();
}

glint::Task<void> GalleryCellImage::BindGallery(std::shared_ptr<Pic> p, int idx, bool showNewBadge, bool gallery) {
    // Repeated here because a cell can be bound before OnStarted has run; once the static flag is
    // set, the call returns at once.
    CheckLongPressPreference();
    for (glint::GameObject* g : {emptyIndicator, buyItem, longPressAnim})
        if (g)
            g->SetActive(false);
    if (imageTransform) {
        const float inset = gallery ? 0.f : INSET;
        imageTransform->SetOffsetMin({inset, inset});
        imageTransform->SetOffsetMax({-inset, -inset});
    }
    if (gallery && DevSwitch::enabled && p && p->IsValid()) {
        std::error_code ec;
        // Passing ec keeps exists from throwing; an error counts as a missing snapshot, and the
        // cell is not bound then.
        if (!std::filesystem::exists(p->GallerySnapshot(), ec)) {
            glint::Log::Warning("galleryCell has not snapshot");
            co_return;
        }
    }
    co_await Bind(std::move(p), idx, showNewBadge, gallery);
}

void GalleryCellImage::PostBind(const std::shared_ptr<Pic>& p, int idx, bool showNewBadge, bool gallery) {
    CellImage::PostBind(p, idx, showNewBadge, gallery);
    if (longPressAnim)
        longPressAnim->SetActive(gallery && idx == 0 && !hasShowLongPressAnim);
}

void GalleryCellImage::ActiveEmptyIndicator() {
    if (emptyIndicator)
        emptyIndicator->SetActive(true);
    // Without a user agent the buy mark shows too, since no free seat can be confirmed.
    if (buyItem)
        buyItem->SetActive(!(UserAgent::instance && UserAgent::instance->HasGallerySeat()));
}

bool GalleryCellImage::IsEmptySeat() const {
    return emptyIndicator && emptyIndicator->activeSelf();
}

void GalleryCellImage::OnEmptyIndicatorClick() {
    // The buy mark's own state picks the branch, so ActiveEmptyIndicator must have set it before
    // the tap.
    if (buyItem && buyItem->activeSelf()) {
        UserAgent* user = UserAgent::instance.Get();
        if (user && user->CanBuyGallerySeat()) {
            user->BuyGallerySeat();
            ShellToast::Show(glint::Localization::Main().Get("buy_success"), 0.6f);
            buyItem->SetActive(false);
        } else {
            ShellNeighbours::Shop().Show("top");
        }
        return;
    }
    // The works page's pick of a work to hang: nothing to do there yet.
    if (auto* t = EventTracker::instance.Get())
        t->TrackGalleryAddButtonClick();
}

void GalleryCellImage::OnDown() {
    if (!gallery_)
        return;
    // Stops a timer still running, so that a cell has at most one.
    CancelPending();
    pendingAction = StartRoutine(LongPress());
}

glint::Routine GalleryCellImage::LongPress() {
    co_await glint::Wait::Seconds(LONG_PRESS_SECONDS);
    skipClickActionOnce = true;
    // Forgotten before the callback runs, so the finger-up that follows finds no timer to stop.
    pendingAction = nullptr;
    if (!hasShowLongPressAnim) {
        hasShowLongPressAnim = true;
        auto& prefs = glint::Preferences::Current();
        prefs.SetInt(KEY_LONG_PRESS, 1);
        prefs.Save();
        if (longPressAnim)
            longPressAnim->SetActive(false);
    }
    if (onLongPress && pic)
        onLongPress(pic);
}

void GalleryCellImage::CancelPending() {
    if (!pendingAction)
        return;
    StopRoutine(pendingAction);
    pendingAction = nullptr;
}

}  // namespace glintwork
