/*
 * Runs the two lists of the gallery sheet: finished pictures to choose from, and a row of gallery
 * works followed by seats. Show loads both from Dao and slides the panel up; tapping a picture
 * records its index in lastSelectIdx and enables the done button; Done picks out the picture,
 * hides the sheet and opens the picture. The cells are bound by index into pics, so a change to
 * pics has to be followed by ReloadData.
 */
#include "shell/GalleryBottomSheet.h"

#include "data/Dao.h"
#include "data/Pic.h"
#include "data/UserAgent.h"
#include "shell/GalleryCellImage.h"
#include "shell/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/storage/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/input/Input.h"

#include <stdexcept>

namespace glintwork {

// ---------------------------------------------------------------- the gallery row

void GalleryRowSource::Reload() {
    // Cleared first, so that without a Dao the row shows no works instead of the last ones loaded.
    works.clear();
    if (Dao::instance)
        works = Dao::instance->GetGalleryWorks().ToList();
    freeSeats = UserAgent::instance ? UserAgent::instance->GetGallerySeatCount() : 0;
}

int GalleryRowSource::GetItemCount() {
    return static_cast<int>(works.size()) + SeatCells();
}

void GalleryRowSource::BindCell(glint::GameObject* cell, int index) {
    auto* c = cell ? cell->GetComponent<GalleryCellImage>() : nullptr;
    if (!c)
        throw std::logic_error("the gallery row binds gallery cells only");
    // Set before the two cases part, since a recycled cell may go from picture to seat or back.
    c->onLongPress = onLongPress;
    c->onEmptyClick = onEmptyClick;
    if (index < static_cast<int>(works.size())) {
        c->BindGallery(works[index], index, false, true).Forget();
        return;
    }
    // A seat: no picture in it.
    c->index = index;
    c->pic.reset();
    // The cell may have held a picture whose binding is still running. Cancelling it keeps that
    // picture from turning up in the seat later.
    c->CancelPending();
    if (c->image)
        c->image->gameObject()->SetActive(false);
    for (glint::GameObject* g : {c->newBadge, c->doneBadge, c->longPressAnim})
        if (g)
            g->SetActive(false);
    if (c->bottomLabel && c->bottomLabel->gameObject()->parent())
        c->bottomLabel->gameObject()->parent()->SetActive(false);
    c->ActiveEmptyIndicator();
}

// ---------------------------------------------------------------- the sheet

void GalleryBottomSheet::OnCreated() {
    instance = this;
    if (recyclableScrollRect)
        recyclableScrollRect->dataSource = this;
    if (galleryList)
        galleryList->dataSource = &galleryRow;
}

void GalleryBottomSheet::OnDestroyed() {
    if (instance == this)
        instance = nullptr;
}

void GalleryBottomSheet::ReloadGallery() {
    galleryRow.Reload();
    if (galleryList)
        galleryList->ReloadData();
    if (seatText) {
        std::string text = glint::Localization::Main().Get("gallery_seats");
        const auto at = text.find("{0}");
        // The 3 is the length of "{0}". With 4 free seats the placeholder becomes "4"; a text
        // without the placeholder is shown as it is.
        if (at != std::string::npos)
            text.replace(at, 3, std::to_string(galleryRow.freeSeats));
        seatText->SetText(text);
    }
}

void GalleryBottomSheet::OnFrame() {
    if (showing && glint::Input::backKeyDown())
        Hide();
}

void GalleryBottomSheet::Show() {
    // An index from the last showing could point at another picture in the freshly loaded list, so
    // the choice starts empty and done stays disabled until a tap.
    lastSelectIdx = -1;
    if (doneButton)
        doneButton->SetInteractable(false);
    gameObject()->SetActive(true);
    showing = true;
    if (backGuard)
        backGuard->TurnOn();
    if (panel) {
        // A hide may still be sliding; it is stopped so that two tweens do not move the panel at
        // once. The panel then starts a full height below its resting place.
        glint::Tweens::Kill(panel->gameObject());
        panel->SetAnchoredPosition({0.f, -panel->sizeDelta().y});
        glint::UITweens::AnchorPos(panel, {0.f, 0.f}, SLIDE_SECONDS)->SetEase(glint::Ease::InQuad);
    }
    pics.clear();
    if (Dao::instance)
        pics = Dao::instance->GetCompleteWorks().ToList();
    if (recyclableScrollRect)
        recyclableScrollRect->ReloadData();
    if (emptyIndicator)
        emptyIndicator->SetActive(pics.empty());
    ReloadGallery();
}

void GalleryBottomSheet::Hide() {
    // Dropped at once, although the object stays active until the slide ends, so OnFrame does not
    // answer another Back key during the slide.
    showing = false;
    if (backGuard)
        backGuard->TurnOff();
    glint::Ref<GalleryBottomSheet> self(this);
    // Runs when the slide is over, or straight away without a panel. Emptying pics only here keeps
    // the cells filled while the sheet is still in view.
    auto finish = [self] {
        GalleryBottomSheet* s = self.Get();
        if (!s)
            return;
        s->pics.clear();
        if (s->recyclableScrollRect)
            s->recyclableScrollRect->ReloadData();
        s->gameObject()->SetActive(false);
    };
    if (!panel) {
        finish();
        return;
    }
    glint::Tweens::Kill(panel->gameObject());
    glint::UITweens::AnchorPos(panel, {0.f, -panel->sizeDelta().y}, SLIDE_SECONDS)
        ->SetEase(glint::Ease::OutQuad)
        .OnComplete(finish);
}

void GalleryBottomSheet::Done() {
    // Read before the hide empties the list.
    std::shared_ptr<Pic> chosen;
    // With nothing chosen lastSelectIdx is -1 and fails this test, so Done merely closes the
    // sheet.
    if (lastSelectIdx >= 0 && lastSelectIdx < static_cast<int>(pics.size()))
        chosen = pics[lastSelectIdx];
    Hide();
    if (!chosen)
        return;
    // A callback set in openGame takes precedence over the page manager.
    if (openGame) {
        openGame(chosen);
    } else if (SceneManager* m = SceneManager::instance) {
        m->ShowGame(chosen);
    } else {
        glint::Log::Warning("gallery: no page manager to open " + chosen->NameText());
    }
}

int GalleryBottomSheet::GetItemCount() {
    return static_cast<int>(pics.size());
}

void GalleryBottomSheet::BindCell(glint::GameObject* cell, int index) {
    SetCell(cell ? cell->GetComponent<CellImage>() : nullptr, index);
}

void GalleryBottomSheet::SetCell(IndexCell* cell, int index) {
    auto* c = dynamic_cast<CellImage*>(cell);
    if (!c)
        throw std::logic_error("the gallery sheet binds picture cells only");
    // An index outside the list leaves the cell as it was.
    if (index < 0 || index >= static_cast<int>(pics.size()))
        return;
    // A recycled cell still carries the listener of its former index, which would select the wrong
    // picture. It has to go before the new one is added.
    if (c->toggle)
        c->toggle->onValueChanged.RemoveAllListeners();
    if (auto* g = dynamic_cast<GalleryCellImage*>(c))
        g->BindGallery(pics[index], index, false, false).Forget();
    else
        c->Bind(pics[index], index, false, false).Forget();
    if (!c->toggle)
        return;
    // Set without notifying, so that scrolling the chosen picture back into view does not count as
    // a tap.
    c->toggle->SetIsOnWithoutNotify(index == lastSelectIdx);
    glint::Ref<GalleryBottomSheet> self(this);
    glint::Ref<glint::Toggle> toggleRef(c->toggle);
    c->toggle->onValueChanged.AddListener([self, toggleRef, index](bool on) {
        GalleryBottomSheet* s = self.Get();
        if (!s)
            return;
        // A tap on the chosen cell would turn it off. It is switched straight back on, so a choice
        // can be moved to another picture but not taken away.
        if (!on) {
            if (glint::Toggle* t = toggleRef.Get(); t && index == s->lastSelectIdx)
                t->SetIsOnWithoutNotify(true);
            return;
        }
        // The index is stored before the refresh below, because SetCell compares each cell with
        // it: the newly chosen cell stays on and the former one goes off.
        s->lastSelectIdx = index;
        if (s->doneButton)
            s->doneButton->SetInteractable(true);
        if (s->recyclableScrollRect)
            s->recyclableScrollRect->RefreshVisible();
    });
}

}  // namespace glintwork
