/*
 * Shows one category's pictures in a recycling grid under a strip of category tabs. Show passes
 * the index to TabDataSource::Check, which switches that tab's toggle on; the listener Populate
 * gave the toggle calls UpdateImageContainer, which queries the catalogue and reloads the list,
 * and the list then fills its cells through ImageDataSource. They share selectedIndex: it keeps a
 * tab already shown from loading again, and -1 lets the next selection through. ClearList and
 * SquareCellHeight serve the works page as well.
 */
#include "shell/MoreScene.h"

#include "shell/CellImage.h"
#include "shell/ItemHome.h"

#include "core/Group.h"
#include "data/Dao.h"
#include "data/Pic.h"

#include "engine/core/Log.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace glintwork {

using glint::GameObject;

// The source is detached before the reload, so the list has no items to ask for while its cells
// go; a caller that wants to fill the list again must set dataSource afterwards. Children are
// destroyed from the last, which keeps the indices still to visit valid.
void ClearList(glint::RecyclingListView* list) {
    if (!list)
        return;
    list->StopMovement();
    list->dataSource = nullptr;
    list->ReloadData();
    if (GameObject* content = list->contentObject())
        for (int i = content->childCount() - 1; i >= 0; --i)
            GameObject::Destroy(content->GetChild(i));
}

// At a width of 1000 with 20 of padding on each side, 3 columns and a spacing of 12, the height is
// (1000 - 40 - 24) / 3 = 312. A column count below 1 is taken as 1, so the division holds.
float SquareCellHeight(const glint::RecyclingListView& list, int columns, float fallback) {
    auto* rt = glint::RectTransform::Of(list.gameObject());
    const float width = rt ? rt->rect().width : 0.f;
    const int n = std::max(1, columns);
    const float cell =
        (width - float(list.padding.left + list.padding.right) - float(n - 1) * list.columnSpacing) / float(n);
    return cell > 0.f ? cell : fallback;
}

// ---------------------------------------------------------------- the tab strip

void CellTab::ShowOn(bool on) {
    if (bg)
        bg->SetColor(on ? onFill : offFill);
    if (auto* label = text ? text->gameObject()->GetComponent<glint::Text>() : nullptr)
        label->SetColor(on ? onText : offText);
}

// With tabs 256 apart and a strip 1080 wide, tab 3 gives -768; tab 5 would give -1280 and is held
// at -1080.
float MoreScene::StripX(float tabX, float firstTabX, float stripWidth) {
    return -std::min(tabX - firstTabX, stripWidth);
}

void MoreScene::TabDataSource::Populate(const std::function<CellTab*(GameObject*)>& prototype, GameObject* parent) {
    prototype_ = prototype;
    parent_ = parent;
    tabs.clear();
    if (!parent)
        return;
    // Destroyed at once, so the old tabs are gone before new ones are made under the same parent.
    for (int i = parent->childCount() - 1; i >= 0; --i)
        GameObject::DestroyImmediate(parent->GetChild(i));
    Dao* dao = Dao::instance.Get();
    const auto names = dao ? dao->GetCategoriesTranslateName(isPhoto) : std::vector<std::string>{};
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        CellTab* tab = prototype ? prototype(parent) : nullptr;
        if (!tab) {
            glint::Log::Error("MoreScene: the tab prototype made no tab");
            // Stopping, rather than skipping one, keeps a tab's place in tabs equal to its
            // category's index.
            break;
        }
        tabs.push_back(tab);
        SetCell(tab, i, names[static_cast<size_t>(i)]);
    }
    if (auto* rt = glint::RectTransform::Of(parent)) {
        const float n = static_cast<float>(tabs.size());
        // Five tabs take 2 * 48 + 5 * 240 + 4 * 16 = 1360. The max keeps an empty strip from
        // subtracting a gap.
        rt->SetSizeDelta({2 * (FIRST_X - TAB_W / 2) + n * TAB_W + std::max(0.f, n - 1) * TAB_GAP, rt->sizeDelta().y});
    }
    for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
        glint::Toggle* toggle = tabs[static_cast<size_t>(i)]->toggle;
        if (!toggle)
            continue;
        toggle->onValueChanged.RemoveAllListeners();
        // The listener keeps Refs instead of raw pointers and checks them on each call, in case
        // the page or the tab has gone by then.
        glint::Ref<MoreScene> page(moreScene);
        glint::Ref<CellTab> self(tabs[static_cast<size_t>(i)]);
        self->ShowOn(toggle->isOn());
        toggle->onValueChanged.AddListener([page, self, i](bool on) {
            if (CellTab* t = self.Get())
                t->ShowOn(on);
            MoreScene* p = page.Get();
            // A tab turning off just repaints. One turning on loads the grid unless it is the
            // selected one already, which would throw the player back to the top.
            if (on && p && p->selectedIndex != i)
                p->UpdateImageContainer(i);
        });
    }
}

void MoreScene::TabDataSource::SetCell(CellTab* tab, int index, const std::string& key) {
    if (tab->text)
        tab->text->SetKey(key);
    if (auto* rt = glint::RectTransform::Of(tab->gameObject()))
        rt->SetAnchoredPosition({FIRST_X + index * (TAB_W + TAB_GAP), rt->anchoredPosition().y});
}

void MoreScene::TabDataSource::Check(int index, bool photo) {
    // The same index names another category in the other catalogue, so the selection is dropped
    // first; otherwise the check below could return with the old catalogue's pictures still in the
    // grid.
    if (photo != isPhoto) {
        isPhoto = photo;
        if (moreScene)
            moreScene->selectedIndex = -1;
        Populate(prototype_, parent_);
    }
    if (index < 0 || index >= GetItemCount())
        throw std::out_of_range("category page: no tab " + std::to_string(index) + " of " +
                                std::to_string(GetItemCount()));
    if (moreScene && index == moreScene->selectedIndex)
        return;
    CellTab* tab = tabs[static_cast<size_t>(index)];
    if (tab->toggle)
        tab->toggle->SetIsOn(true);
    auto* strip = moreScene ? moreScene->tabContainer : nullptr;
    auto* at = glint::RectTransform::Of(tab->gameObject());
    auto* first = glint::RectTransform::Of(tabs.front()->gameObject());
    if (strip && at && first) {
        const glint::Vector2 p = strip->anchoredPosition();
        strip->SetAnchoredPosition(
            {StripX(at->anchoredPosition().x, first->anchoredPosition().x, strip->rect().width), p.y});
    }
}

// With selectedIndex at -1, the next Check goes through even for the tab shown last. The listeners
// load nothing on an off event, so the grid stays as it is.
void MoreScene::TabDataSource::Reset() {
    if (moreScene)
        moreScene->selectedIndex = -1;
    for (CellTab* tab : tabs) {
        if (!tab->toggle)
            continue;
        // The strip's group keeps one tab on while the player taps; this empties it.
        glint::ToggleGroup* group = tab->toggle->group();
        const bool allowOff = group && group->allowSwitchOff;
        if (group)
            group->allowSwitchOff = true;
        tab->toggle->SetIsOn(false);
        if (group)
            group->allowSwitchOff = allowOff;
    }
}

// ---------------------------------------------------------------- the grid

int MoreScene::ImageDataSource::GetItemCount() {
    return pics ? static_cast<int>(pics->Count()) : 0;
}

void MoreScene::ImageDataSource::SetCell(GameObject* cell, int index) {
    auto* image = cell ? cell->GetComponent<CellImage>() : nullptr;
    if (!image) {
        glint::Log::ErrorF("MoreScene: the cell for {} is not a picture cell", index);
        return;
    }
    if (!pics || index < 0 || static_cast<size_t>(index) >= pics->Count())
        return;
    image->grayRoundType = CellImage::GrayTypeMore;
    image->Bind((*pics)[static_cast<size_t>(index)], index, true, false).Forget();
}

// ---------------------------------------------------------------- the page

void MoreScene::OnCreated() {
    // The base creation step is left out for this page.
    isAwaked = true;
    if (imageContainer && imageContainer->contentObject())
        scrollTransform = glint::RectTransform::Of(imageContainer->contentObject());
    dataSource = std::make_unique<TabDataSource>();
    // Must be set before Populate, whose listeners take their reference to the page from it.
    dataSource->moreScene = this;
    dataSource->Populate(cellTab, tabContainer ? tabContainer->gameObject() : nullptr);
    imageDataSource = std::make_unique<ImageDataSource>();
    if (imageContainer) {
        // Two picture rows at least, 624 with the default height; a larger value from the layout
        // is kept.
        imageContainer->overscan = std::max(imageContainer->overscan, 2 * imageCellHeight);
        imageContainer->dataSource = imageDataSource.get();
    }
}

void MoreScene::Show(int index, bool photo) {
    // Set before Check, because the toggle's listener ends in UpdateImageContainer, which queries
    // by the page's isPhoto.
    isPhoto = photo;
    gameObject()->SetActive(true);
    if (moreGroup)
        moreGroup->SetActive(true);
    // dataSource is made in OnCreated, so null means that step has not run yet.
    if (!dataSource)
        OnCreated();
    dataSource->Check(index, photo);
}

void MoreScene::Back() {
    if (backButton)
        backButton->Press();
}

void MoreScene::UpdateImageContainer(int index) {
    selectedIndex = index;
    if (imageContainer)
        imageContainer->StopMovement();
    // A new category starts at its top, not at the offset the last one was scrolled to.
    if (scrollTransform)
        scrollTransform->SetAnchoredPosition({scrollTransform->anchoredPosition().x, 0.f});
    Dao* dao = Dao::instance.Get();
    if (!dao) {
        glint::Log::Warning("MoreScene: no catalogue to show");
        return;
    }
    const auto keys = dao->GetCategories(isPhoto);
    if (index < 0 || index >= static_cast<int>(keys.size()))
        throw std::out_of_range("category page: no category " + std::to_string(index));
    category_ = keys[static_cast<size_t>(index)];
    const bool albums = ItemHome::IsAlbumRow(category_, dao->IsUseNewAssets());
    const Proto want = albums ? Proto::Theme : Proto::Image;
    // Replaced before ReloadData below, so the count and the cells come from the new category.
    if (imageDataSource)
        imageDataSource->pics = dao->FindAllByCategory(category_, isPhoto);
    if (!imageContainer)
        return;
    // Between categories of the same kind the cells, columns and height are kept and just bound
    // again. A change of kind destroys the cells first, since album and picture cells come from
    // different factories.
    if (proto_ != want) {
        if (proto_ != Proto::None)
            ClearList(imageContainer);
        imageContainer->cellFactory = albums ? protoTheme : protoImage;
        imageContainer->columns = albums ? themeColumns : imageColumns;
        imageContainer->defaultItemHeight =
            albums ? themeCellHeight : SquareCellHeight(*imageContainer, imageColumns, imageCellHeight);
        // ClearList has detached the source, so it is attached again before the reload.
        imageContainer->dataSource = imageDataSource.get();
    }
    proto_ = want;
    imageContainer->ReloadData();
}

}  // namespace glintwork
