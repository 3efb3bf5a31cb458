/*
 * Fills one recycling list with either the player's works or their albums, acting as the list's
 * own data source. Showing the page and choosing a list both go through ActiveMyWorks, which drops
 * the old cells, runs the query, updates the empty note and sets up the list for its kind of cell.
 * isSelectMyWork outlives hiding, while pics and the cells do not.
 */
#include "shell/MyWorkScene.h"

#include "shell/CellImage.h"

#include "core/UtilsUi.h"
#include "core/sdk/EventTracker.h"
#include "data/Dao.h"
#include "data/Pic.h"

#include "engine/core/Log.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace glintwork {

using glint::GameObject;

void MyWorkScene::OnCreated() {
    BaseScene::OnCreated();
    if (recyclableScrollRect)
        recyclableScrollRect->dataSource = this;
}

void MyWorkScene::OnStarted() {
    if (!toggle)
        return;
    // The switch and the title take turns: the new catalogue shows the switch, the old one the
    // title.
    const bool newCatalogue = Dao::UseNewAssetsNow();
    toggle->gameObject()->SetActive(newCatalogue);
    Utils::SetActive(title, !newCatalogue);
}

void MyWorkScene::SelectTab(bool myWork) {
    isSelectMyWork = myWork;
    // The switch's own events only repaint it; the list follows on the next showing.
    if (toggle)
        toggle->SetIsOn(myWork);
}

void MyWorkScene::OnEnabled() {
    BaseScene::OnEnabled();
    // Forced, because the stored choice equals itself and would return early, leaving the list
    // empty after OnDisabled.
    ActiveMyWorks(isSelectMyWork, true);
}

void MyWorkScene::OnDisabled() {
    pics.reset();
    ClearList(recyclableScrollRect);
}

void MyWorkScene::ActiveMyWorks(bool active, bool force) {
    if (active == isSelectMyWork && !force)
        return;
    pics.reset();
    isSelectMyWork = active;
    showsAlbums_ = !active;
    // Done before the factory changes, so no cell of the other kind is left to be reused.
    ClearList(recyclableScrollRect);
    if (Dao* dao = Dao::instance.Get()) {
        try {
            // A query that throws leaves pics empty, so the page still opens and shows the empty
            // note.
            pics = active ? dao->GetMyWorks() : dao->GetMyThemes();
        } catch (const std::exception& e) {
            glint::Log::ErrorF("works page: the list cannot be read: {}", e.what());
        }
    }
    const bool empty = GetItemCount() == 0;
    Utils::SetActive(workEmptyIndicator, empty);
    if (emptyText)
        emptyText->SetKey(active ? "works_empty" : "albums_empty");
    if (!recyclableScrollRect)
        return;
    recyclableScrollRect->cellFactory = active ? protoImage : protoTheme;
    recyclableScrollRect->columns = active ? imageColumns : themeColumns;
    recyclableScrollRect->defaultItemHeight =
        active ? SquareCellHeight(*recyclableScrollRect, imageColumns, imageCellHeight) : themeCellHeight;
    // ClearList set this to null; without it the reload below would find no items.
    recyclableScrollRect->dataSource = this;
    if (glint::RectTransform* content = recyclableScrollRect->content.Get())
        content->SetAnchoredPosition({content->anchoredPosition().x, 0.f});
    recyclableScrollRect->ReloadData();
}

void MyWorkScene::Track(const char* button) {
    if (EventTracker* tracker = EventTracker::instance.Get())
        tracker->TrackButtonClick(button);
}

void MyWorkScene::OnMyWorkSelect() {
    // Choosing the list already shown leaves it and its scroll position alone, but the click is
    // still tracked.
    ActiveMyWorks(true, false);
    Track("gallery");
}

void MyWorkScene::OnBoughtSelect() {
    ActiveMyWorks(false, false);
    Track("purchase");
}

int MyWorkScene::GetItemCount() {
    return pics ? static_cast<int>(pics->Count()) : 0;
}

void MyWorkScene::SetCell(GameObject* cell, int index) {
    auto* image = cell ? cell->GetComponent<CellImage>() : nullptr;
    if (!image) {
        glint::Log::ErrorF("MyWorkScene: the cell for {} is not a picture cell", index);
        return;
    }
    if (!pics || index < 0 || static_cast<size_t>(index) >= pics->Count())
        return;
    image->Bind((*pics)[static_cast<size_t>(index)], index, false, false).Forget();
}

// Keeps pics, the cells' kind and the scroll offset, unlike ActiveMyWorks. While the page is
// hidden pics is empty and this does nothing, as the next showing queries anyway.
void MyWorkScene::ReloadList() {
    if (!recyclableScrollRect || !pics)
        return;
    Utils::SetActive(workEmptyIndicator, GetItemCount() == 0);
    recyclableScrollRect->ReloadData();
}

}  // namespace glintwork
