/*
 * Fills one category row from the catalogue and routes the drags made on it. Load looks up the
 * category, picks grid or album form, lays the list out and reloads it; the list then calls back
 * for the count and for each cell, both read from pics. A recycled row can change form, so Load
 * clears cells of the other kind first. Drags pass from the list to its drag target, and the split
 * scroll view keeps those along an axis it scrolls and gives the rest to the outer one.
 */
#include "shell/ItemHome.h"

#include "shell/CellImage.h"
#include "shell/SceneManager.h"

#include "data/Dao.h"
#include "data/Pic.h"

#include "engine/core/Log.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

namespace glintwork {

using glint::GameObject;
using glint::PointerEventData;

// ---------------------------------------------------------------- drags

void SplitScroll::OnInitializePotentialDrag(PointerEventData& e) {
    // The direction is not known at the press, so both scroll views prepare for a drag, and the
    // choice made for the last one is forgotten.
    toOuter_ = false;
    ScrollRect::OnInitializePotentialDrag(e);
    if (outer)
        outer->OnInitializePotentialDrag(e);
}

void SplitScroll::OnBeginDrag(PointerEventData& e) {
    // The whole path since the press decides, once per drag: (30, -10) is sideways, (10, -30) is
    // vertical, and a tie counts as vertical. Without an outer view the drag stays here.
    const glint::Vector2 d = e.position - e.pressPosition;
    const bool sideways = std::fabs(d.x) > std::fabs(d.y);
    const bool ours = sideways ? horizontal : vertical;
    if (outer && !ours) {
        toOuter_ = true;
        outer->OnBeginDrag(e);
        return;
    }
    ScrollRect::OnBeginDrag(e);
}

void SplitScroll::OnDrag(PointerEventData& e) {
    if (toOuter_ && outer)
        outer->OnDrag(e);
    else
        ScrollRect::OnDrag(e);
}

void SplitScroll::OnEndDrag(PointerEventData& e) {
    // The end must go to the view that got the begin; the flag is cleared so that the next drag
    // starts undecided.
    if (toOuter_ && outer) {
        toOuter_ = false;
        outer->OnEndDrag(e);
        return;
    }
    ScrollRect::OnEndDrag(e);
}

void SplitScroll::OnScroll(PointerEventData& e) {
    // The wheel turns the page unless it scrolls sideways along a line that scrolls.
    const bool sideways = std::fabs(e.scrollDelta.x) > std::fabs(e.scrollDelta.y);
    if (outer && !(sideways && horizontal))
        outer->OnScroll(e);
    else
        ScrollRect::OnScroll(e);
}

RowListView* RowListView::Create(const std::string& name, GameObject* parent) {
    GameObject* list = glint::CreateUIObject(name, parent);
    // Drags on the gaps between cells still reach the list.
    list->AddComponent<glint::Image>()->SetColor(glint::Color::Clear());
    GameObject* viewport = glint::CreateUIObject("Viewport", list, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    viewport->AddComponent<glint::RectMask2D>();
    GameObject* content = glint::CreateUIObject("Content", viewport);
    auto* cr = glint::RectTransform::Of(content);
    // The content hangs from the viewport's top edge at full width, with no height of its own yet.
    cr->SetAnchors({0, 1}, {1, 1});
    cr->SetPivot({0.5f, 1.f});
    cr->SetSizeDelta({0, 0});
    cr->SetAnchoredPosition({0, 0});
    return list->AddComponent<RowListView>();
}

// The base class is not called in these five handlers, so the list itself does not move; without a
// target the event is dropped.
void RowListView::OnInitializePotentialDrag(PointerEventData& e) {
    if (dragTarget)
        dragTarget->OnInitializePotentialDrag(e);
}
void RowListView::OnBeginDrag(PointerEventData& e) {
    if (dragTarget)
        dragTarget->OnBeginDrag(e);
}
void RowListView::OnDrag(PointerEventData& e) {
    if (dragTarget)
        dragTarget->OnDrag(e);
}
void RowListView::OnEndDrag(PointerEventData& e) {
    if (dragTarget)
        dragTarget->OnEndDrag(e);
}
void RowListView::OnScroll(PointerEventData& e) {
    if (dragTarget)
        dragTarget->OnScroll(e);
}

// ---------------------------------------------------------------- the row

int ItemHome::CellCountFor(int pictures) {
    // For example 3 pictures give 3 cells, 7 give 4 and 30 give 12, so from 4 pictures on the
    // grid's lines of four are full.
    if (pictures <= 0)
        return 0;
    if (pictures >= FULL_ROW)
        return FULL_ROW;
    return std::min(pictures, SHORT_ROW);
}

bool ItemHome::IsAlbumRow(const std::string& cat, bool newCatalogue) {
    return newCatalogue ? cat != "daily" : cat == "theme";
}

float ItemHome::RowHeight(bool albumRow, int cells) {
    // A category without pictures takes no room.
    if (cells <= 0)
        return 0.f;
    float body = ALBUM_H;
    if (!albumRow) {
        // Rounds up to whole lines: 12 cells make (12 + 3) / 4 = 3 lines, a body of 3 * 228 + 2 *
        // 24 = 732 and a row of 112 + 732 + 40 = 884. An album row with cards is 552 whatever
        // their number.
        const int lines = (cells + GRID_COLUMNS - 1) / GRID_COLUMNS;
        body = lines * GRID_CELL_H + (lines - 1) * CELL_GAP;
    }
    return HEADER_H + body + ROW_GAP;
}

void ItemHome::OnStarted() {
    if (recyclableScrollRect)
        recyclableScrollRect->dataSource = this;
}

void ItemHome::Load(int idx, bool photo) {
    // Stored before anything can fail, because ReLoad repeats the call from these two fields.
    isPhoto = photo;
    index = idx;
    Dao* dao = Dao::instance.Get();
    if (!dao) {
        glint::Log::Warning("ItemHome: no catalogue to load a row from");
        return;
    }
    const auto names = dao->GetCategoriesTranslateName(photo);
    const auto keys = dao->GetCategories(photo);
    if (idx < 0 || idx >= static_cast<int>(keys.size())) {
        glint::Log::WarningF("ItemHome: no category {} (photos {})", idx, photo);
        // A recycled row still holds its former category, so that is dropped and the list reloaded
        // empty.
        pics.reset();
        category.clear();
        if (recyclableScrollRect)
            recyclableScrollRect->ReloadData();
        return;
    }
    if (header && idx < static_cast<int>(names.size()))
        header->SetKey(names[idx]);
    category = keys[idx];
    pics = dao->FindAllByCategory(category, photo);

    // The form depends on the category and on which catalogue is in use, so it is decided again at
    // each load.
    const bool albumRow = IsAlbumRow(category, dao->IsUseNewAssets());
    const Proto want = albumRow ? Proto::Theme : Proto::Image;
    if (recyclableScrollRect && want != proto_) {
        // On the first load there are no cells to clear. Later the source is detached before the
        // reload, so the list lets go of its cells before they are destroyed; counting down keeps
        // the remaining child indices valid.
        if (proto_ != Proto::None) {
            // Cells of the other kind cannot be reused: the list starts empty.
            recyclableScrollRect->dataSource = nullptr;
            recyclableScrollRect->ReloadData();
            if (GameObject* content = recyclableScrollRect->contentObject())
                for (int i = content->childCount() - 1; i >= 0; --i)
                    GameObject::Destroy(content->GetChild(i));
        }
        recyclableScrollRect->dataSource = this;
        recyclableScrollRect->cellFactory = albumRow ? protoTheme : protoImage;
    }
    proto_ = want;
    // Counts the pictures just found. An empty row hides its title and line, in keeping with the
    // zero height RowHeight gives it.
    const bool empty = GetItemCount() == 0;
    if (header)
        header->gameObject()->SetActive(!empty);
    if (line)
        line->gameObject()->SetActive(!empty);
    // Columns, spacing and cell height must be set before the reload that lays out the cells.
    LayOut(albumRow);
    if (recyclableScrollRect)
        recyclableScrollRect->ReloadData();
}

void ItemHome::LayOut(bool albumRow) {
    if (!recyclableScrollRect)
        return;
    auto* list = recyclableScrollRect;
    const int cells = GetItemCount();
    auto* rt = glint::RectTransform::Of(list->gameObject());
    list->padding.left = list->padding.right = static_cast<int>(MARGIN);
    if (albumRow) {
        // One line holds all the cards; the minimum keeps the column count above zero for an empty
        // row.
        list->columns = std::max(1, cells);
        list->defaultItemHeight = ALBUM_H;
        list->columnSpacing = CELL_GAP;
        list->spacing = 0;
        // As wide as its cards, inside the sideways scroll view.
        const float width = 2 * MARGIN + cells * ALBUM_W + std::max(0, cells - 1) * CELL_GAP;
        // Four cards need 96 + 4 * 420 + 3 * 24 = 1848 units. The list keeps the full height and
        // is pinned to the left edge.
        rt->SetAnchors({0, 0}, {0, 1});
        rt->SetPivot({0, 0.5f});
        rt->SetSizeDelta({width, 0});
        rt->SetAnchoredPosition({0, 0});
        if (line) {
            line->horizontal = true;
            line->content = rt;
        }
    } else {
        list->columns = GRID_COLUMNS;
        list->defaultItemHeight = GRID_CELL_H;
        list->columnSpacing = CELL_GAP;
        list->spacing = CELL_GAP;
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetSizeDelta({0, 0});
        rt->SetAnchoredPosition({0, 0});
        if (line) {
            // With sideways scrolling off, the split view hands sideways drags to the outer list
            // too. Stopping it ends a glide left over from an album row.
            line->horizontal = false;
            line->StopMovement();
        }
    }
}

std::shared_ptr<Pic> ItemHome::GetPic(int idx) const {
    // The negative check comes before the cast, which would turn -1 into a huge index.
    if (!pics || idx < 0 || static_cast<size_t>(idx) >= pics->Count())
        return nullptr;
    return (*pics)[static_cast<size_t>(idx)];
}

void ItemHome::OnMoreClick() {
    if (SceneManager* manager = SceneManager::instance)
        manager->ShowMore(index, isPhoto);
}

void ItemHome::Recycle() {
    // With pics gone the item count is 0, so the reload empties the list. The index and catalogue
    // choice stay, so ReLoad can fill the row again.
    pics.reset();
    if (recyclableScrollRect)
        recyclableScrollRect->ReloadData();
}

int ItemHome::GetItemCount() {
    if (!pics)
        return 0;
    return CellCountFor(static_cast<int>(pics->Count()));
}

void ItemHome::BindCell(GameObject* cell, int idx) {
    SetCell(cell, idx);
}

void ItemHome::SetCell(GameObject* cell, int idx) {
    auto* image = cell ? cell->GetComponent<CellImage>() : nullptr;
    if (!image) {
        // A list wired to the wrong kind of cell: a programming error, shown once per bind.
        glint::Log::ErrorF("ItemHome: the cell for {} of {} is not a picture cell", idx, category);
        return;
    }
    auto p = GetPic(idx);
    // An index past the loaded pictures leaves the cell as it was.
    if (!p)
        return;
    image->grayRoundType = CellImage::GrayTypeHome;
    image->Bind(p, idx, true, false).Forget();
}

}  // namespace glintwork
