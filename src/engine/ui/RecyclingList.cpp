/*
 * Shows long lists with few cells: from the scroll position a list works out which items fall
 * inside the viewport, returns cells that left it to a pool, then places and binds pooled or newly
 * made cells for the items that came in. The variable-height list needs ReloadData first, which
 * turns item heights into the row offsets shared by lookup, placement and scrolling. The endless
 * list has one fixed height and computes positions directly. Both run the scroll base's late frame
 * before updating cells, so cells match the position of the same frame.
 */
#include "engine/ui/RecyclingList.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

namespace glint {

namespace {

// The list, its viewport (first child, masked) and the content (the viewport's first child).
GameObject* BuildFrame(const std::string& name, GameObject* parent) {
    GameObject* list = CreateUIObject(name, parent);
    // An invisible graphic so that drags on empty parts of the list still reach it.
    list->AddComponent<Image>()->SetColor(Color::Clear());
    GameObject* viewport = CreateUIObject("Viewport", list);
    auto* vr = RectTransform::Of(viewport);
    vr->SetAnchors({0, 0}, {1, 1});
    // With stretched anchors the size delta is added to the parent's size, so the default of 100
    // by 100 would make the viewport that much too large.
    vr->SetSizeDelta({0, 0});
    vr->SetAnchoredPosition({0, 0});
    viewport->AddComponent<RectMask2D>();
    GameObject* content = CreateUIObject("Content", viewport);
    auto* cr = RectTransform::Of(content);
    // Anchor and pivot both sit on the top edge, so the content's anchored y equals the distance
    // scrolled down from the top. ScrollToIndex and the endless list rely on this.
    cr->SetAnchors({0, 1}, {1, 1});
    cr->SetPivot({0.5f, 1.f});
    cr->SetSizeDelta({0, 0});
    cr->SetAnchoredPosition({0, 0});
    return list;
}

void PlaceCell(GameObject* cell, float top, float height, const RectOffset& pad) {
    auto* rt = RectTransform::Of(cell);
    if (!rt)
        return;
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1.f});
    rt->SetSizeDelta({-static_cast<float>(pad.horizontal()), height});
    // The pivot is the cell's top centre, so uneven padding shifts it by half the difference: left
    // 20 and right 10 move it 5 to the right. The y is negated because top counts downwards while
    // UI space has y up.
    rt->SetAnchoredPosition({(pad.left - pad.right) * 0.5f, -top});
}

}  // namespace

// ---------------------------------------------------------------- RecyclingListView

RecyclingListView* RecyclingListView::Create(const std::string& name, GameObject* parent) {
    return BuildFrame(name, parent)->AddComponent<RecyclingListView>();
}

GameObject* RecyclingListView::viewportObject() const {
    return gameObject()->GetChild(0);
}
GameObject* RecyclingListView::contentObject() const {
    GameObject* v = viewportObject();
    return v ? v->GetChild(0) : nullptr;
}

void RecyclingListView::OnCreated() {
    horizontal = false;
    if (GameObject* v = viewportObject())
        viewport = RectTransform::Of(v);
    if (GameObject* c = contentObject())
        content = RectTransform::Of(c);
    ScrollRect::OnCreated();
}

float RecyclingListView::ItemOffset(int index) const {
    if (offsets_.empty())
        return static_cast<float>(padding.top);
    // An index equal to count_ is allowed and gives the end of the rows when the last row is full:
    // 6 items in 2 columns give row 3, the closing entry. Rows come from the current column count,
    // so a change of columns needs ReloadData before offsets_ fits again.
    int row = std::clamp(index, 0, count_) / cols();
    return offsets_[std::min(row, rows_)];
}

void RecyclingListView::ReloadData() {
    Prune();
    count_ = dataSource ? std::max(0, dataSource->GetItemCount()) : 0;
    int c = cols();
    // Rounds up so that a partly filled last row counts: 7 items in 3 columns make (7 + 2) / 3 = 3
    // rows.
    rows_ = (count_ + c - 1) / c;
    offsets_.assign(rows_ + 1, 0.f);
    float y = static_cast<float>(padding.top);
    for (int r = 0; r < rows_; ++r) {
        offsets_[r] = y;
        float rowH = 0.f;
        for (int i = r * c; i < std::min(count_, (r + 1) * c); ++i) {
            float h = dataSource->GetItemHeight(i);
            rowH = std::max(rowH, h >= 0 ? h : defaultItemHeight);
        }
        // A row is as tall as its tallest item, and spacing goes only between rows. Top padding
        // 10, heights 50 and 80 and spacing 5 give offsets 10, 65 and 145; the bottom padding is
        // added to the total but not stored.
        y += rowH + (r + 1 < rows_ ? spacing : 0.f);
    }
    offsets_[rows_] = y;
    float total = y + padding.bottom;
    if (content) {
        content->SetSizeDelta({content->sizeDelta().x, total});
        float viewH = viewRect() ? viewRect()->rect().height : 0.f;
        Vector2 p = content->anchoredPosition();
        float maxScroll = std::max(0.f, total - viewH);
        // A list that became shorter would otherwise stay scrolled past its new end.
        if (p.y > maxScroll)
            content->SetAnchoredPosition({p.x, maxScroll});
    }
    // Every cell goes back to the pool, even those whose index stays in view, because
    // UpdateVisible binds only indices missing from visible_.
    for (auto& [i, cell] : visible_) {
        cell->SetActive(false);
        pool_.push_back(cell);
    }
    visible_.clear();
    first_ = 0;
    last_ = -1;
    UpdateVisible();
}

namespace {
// Cells that someone else destroyed leave the list's books.
void PruneCells(std::map<int, Ref<GameObject>>& visible, std::vector<Ref<GameObject>>& pool) {
    // An object marked for destruction can still be reached through its reference, so both states
    // are tested. This runs before the loops that dereference the stored cells.
    std::erase_if(visible, [](const auto& kv) { return !kv.second || kv.second->destroyPending(); });
    std::erase_if(pool, [](const Ref<GameObject>& g) { return !g || g->destroyPending(); });
}
}  // namespace

void RecyclingListView::Prune() {
    PruneCells(visible_, pool_);
}
void InfiniteScrollList::Prune() {
    PruneCells(visible_, pool_);
}

void RecyclingListView::Bind(GameObject* cell, int index) {
    ++binds_;
    if (dataSource)
        dataSource->BindCell(cell, index);
}

// Heights and count are not read again and no cell moves; a change in either needs ReloadData.
void RecyclingListView::RefreshVisible() {
    Prune();
    for (auto& [i, cell] : visible_)
        Bind(cell.Get(), i);
}

GameObject* RecyclingListView::GetCell(int index) const {
    auto it = visible_.find(index);
    return it == visible_.end() ? nullptr : it->second.Get();
}

void RecyclingListView::ScrollToIndex(int index) {
    if (!content || count_ == 0)
        return;
    float viewH = viewRect() ? viewRect()->rect().height : 0.f;
    float maxScroll = std::max(0.f, offsets_[rows_] + padding.bottom - viewH);
    // Items near the end cannot reach the top: with offset 900, total height 1000 and a view of
    // 300 the scroll stops at 700, leaving the item 200 below the top edge.
    float y = std::clamp(ItemOffset(index), 0.f, maxScroll);
    StopMovement();
    content->SetAnchoredPosition({content->anchoredPosition().x, y});
    UpdateVisible();
}

void RecyclingListView::Place(GameObject* cell, int index) {
    int c = cols();
    int row = index / c;
    // The row height is recovered from neighbouring offsets, less the spacing that ReloadData
    // added to all rows but the last: 65 - 10 - 5 = 50.
    float h = offsets_[row + 1] - offsets_[row] - (row + 1 < rows_ ? spacing : 0.f);
    if (c == 1) {
        PlaceCell(cell, offsets_[row], h, padding);
        return;
    }
    auto* rt = RectTransform::Of(cell);
    if (!rt)
        return;
    float w = content->rect().width - padding.horizontal();
    // Padding and gaps come off before the width is shared: 320 units, 3 columns and gaps of 10
    // give cells of 100, with column 1 starting 110 after the left padding.
    float cw = std::max(0.f, (w - columnSpacing * (c - 1)) / c);
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0.f, 1.f});
    float ih = dataSource ? dataSource->GetItemHeight(index) : -1.f;
    // In a grid an item with its own height keeps it, while one that reports a negative height
    // fills the whole row.
    rt->SetSizeDelta({cw, ih >= 0 ? ih : h});
    rt->SetAnchoredPosition({padding.left + (index % c) * (cw + columnSpacing), -offsets_[row]});
}

void RecyclingListView::UpdateVisible() {
    if (!content || !viewRect())
        return;
    Prune();
    if (count_ == 0) {
        for (auto& [i, cell] : visible_) {
            cell->SetActive(false);
            pool_.push_back(cell);
        }
        visible_.clear();
        return;
    }
    // What shows is the viewport cut by every mask above it: a list whose own scrolling is off
    // inside an outer scroll view binds only what the outer view shows.
    Rect clip = viewRect()->WorldRect();
    Rect masks;
    if (ComputeClipRect(viewRect()->gameObject(), masks))
        clip = IntersectRects(clip, masks);
    // The clip rectangle is in screen pixels but offsets_ is in content units, so distances are
    // divided by the content's scale. With the content top at 1000, the clip top at 800 and scale
    // 2, the view starts 100 units down.
    float sy = std::fabs(content->lossyScale().y);
    if (sy <= 0)
        sy = 1.f;
    float contentTop = content->WorldRect().yMax();
    float top = (contentTop - clip.yMax()) / sy - overscan;
    float bottom = (contentTop - clip.y) / sy + overscan;
    int first = 0, last = -1;
    if (clip.height > 0 && clip.width > 0) {
        // First row whose bottom is below the top edge, last whose top is above the bottom edge.
        int firstRow =
            static_cast<int>(std::upper_bound(offsets_.begin() + 1, offsets_.end(), top) - offsets_.begin()) - 1;
        // Rows that merely touch an edge are left out. With offsets 10, 65 and 145, a top of 65
        // gives first row 1 and a bottom of 65 gives last row 0.
        int lastRow =
            static_cast<int>(std::lower_bound(offsets_.begin(), offsets_.end() - 1, bottom) - offsets_.begin()) - 1;
        // Scrolled past the end, the first search yields rows_, which is no row, so it is held to
        // the last one. The last row may be -1 when the view ends above the first row; the range
        // is then made empty.
        firstRow = std::clamp(firstRow, 0, rows_ - 1);
        lastRow = std::clamp(lastRow, -1, rows_ - 1);
        first = firstRow * cols();
        last = std::min(count_ - 1, (lastRow + 1) * cols() - 1);
        if (lastRow < firstRow)
            last = first - 1;
    }
    // Cells that left are released before new ones are sought, so a scroll step can reuse them
    // instead of calling the factory.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (it->first < first || it->first > last) {
            it->second->SetActive(false);
            pool_.push_back(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    float width = content->rect().width;
    if (width != placedWidth_) {
        // A new width moves every grid column.
        placedWidth_ = width;
        for (auto& [i, cell] : visible_)
            Place(cell.Get(), i);
    }
    bool added = false;
    for (int i = first; i <= last; ++i) {
        if (visible_.count(i))
            continue;
        GameObject* cell = nullptr;
        // The factory and BindCell run outside code during this loop and may destroy pooled cells
        // after Prune has run, so each one is checked again when taken.
        while (!pool_.empty() && !cell) {
            cell = pool_.back().Get();
            pool_.pop_back();
            if (cell && cell->destroyPending())
                cell = nullptr;
        }
        if (!cell) {
            if (!cellFactory)
                break;
            cell = cellFactory(content->gameObject());
            if (!cell)
                break;
            if (cell->parent() != content->gameObject())
                cell->SetParent(content->gameObject(), false);
        }
        cell->SetActive(true);
        Place(cell, i);
        // The cell is placed and registered before it is bound, so BindCell already sees its size
        // and GetCell finds it.
        visible_[i] = cell;
        added = true;
        Bind(cell, i);
    }
    if (added) {
        // Cells stand under the content in the order of their items.
        int k = 0;
        for (auto& [i, cell] : visible_) {
            // Visible cells take sibling places 0 upwards in index order, which leaves pooled ones
            // behind them. Cells already in place are not touched.
            if (cell->GetSiblingIndex() != k)
                cell->SetSiblingIndex(k);
            ++k;
        }
    }
    first_ = first;
    last_ = last;
}

void RecyclingListView::OnLateFrame() {
    ScrollRect::OnLateFrame();
    UpdateVisible();
}

// The direction is unknown at press time, so both views are told; the base call also stops this
// list's own inertia.
void RecyclingListView::OnInitializePotentialDrag(PointerEventData& e) {
    toParent_ = false;
    ScrollRect::OnInitializePotentialDrag(e);
    if (parentScroll)
        parentScroll->OnInitializePotentialDrag(e);
}

void RecyclingListView::OnBeginDrag(PointerEventData& e) {
    Vector2 d = e.position - e.pressPosition;
    // Compares the whole movement since the press: (12, -5) goes to the parent, while a tie such
    // as (5, -5) stays with the list. The list's own drag is then never begun.
    if (parentScroll && std::fabs(d.x) > std::fabs(d.y)) {
        toParent_ = true;
        parentScroll->OnBeginDrag(e);
        return;
    }
    ScrollRect::OnBeginDrag(e);
}

void RecyclingListView::OnDrag(PointerEventData& e) {
    if (toParent_ && parentScroll)
        parentScroll->OnDrag(e);
    else
        ScrollRect::OnDrag(e);
}

void RecyclingListView::OnEndDrag(PointerEventData& e) {
    if (toParent_ && parentScroll) {
        toParent_ = false;
        parentScroll->OnEndDrag(e);
        return;
    }
    ScrollRect::OnEndDrag(e);
}

// ---------------------------------------------------------------- InfiniteScrollList

InfiniteScrollList* InfiniteScrollList::Create(const std::string& name, GameObject* parent) {
    return BuildFrame(name, parent)->AddComponent<InfiniteScrollList>();
}

void InfiniteScrollList::OnCreated() {
    horizontal = false;
    // Unrestricted movement makes CalculateOffset return zero, so neither end pulls the content
    // back.
    movementType = MovementType::Unrestricted;
    if (GameObject* v = gameObject()->GetChild(0)) {
        viewport = RectTransform::Of(v);
        if (GameObject* c = v->GetChild(0))
            content = RectTransform::Of(c);
    }
    ScrollRect::OnCreated();
}

int InfiniteScrollList::DataIndex(int position) const {
    int n = dataSource ? dataSource->GetItemCount() : 0;
    if (n <= 0)
        return -1;
    // The remainder of a negative number is negative in C++, hence the second step: with 5 items,
    // position -1 gives -1, then 4, and position 7 gives 2.
    return ((position % n) + n) % n;
}

GameObject* InfiniteScrollList::GetCellAt(int position) const {
    auto it = visible_.find(position);
    return it == visible_.end() ? nullptr : it->second.Get();
}

void InfiniteScrollList::ReloadData() {
    Prune();
    for (auto& [p, cell] : visible_) {
        cell->SetActive(false);
        pool_.push_back(cell);
    }
    visible_.clear();
    UpdateVisible();
}

void InfiniteScrollList::UpdateVisible() {
    if (!content || !viewRect() || itemHeight <= 0)
        return;
    Prune();
    int n = dataSource ? dataSource->GetItemCount() : 0;
    float viewH = viewRect()->rect().height;
    // The content is only as tall as the view and serves as an origin; cells hang at multiples of
    // itemHeight from its top, beyond its rectangle in either direction.
    content->SetSizeDelta({content->sizeDelta().x, viewH});
    float scroll = content->anchoredPosition().y;
    // Rounds down rather than towards zero so that negative scroll works. With height 100, view
    // 300 and scroll -50, positions -1 to 2 are shown; at scroll 100 exactly 1 to 3.
    int first = static_cast<int>(std::floor(scroll / itemHeight));
    int last = n > 0 ? static_cast<int>(std::ceil((scroll + viewH) / itemHeight)) - 1 : first - 1;
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (it->first < first || it->first > last) {
            it->second->SetActive(false);
            pool_.push_back(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    RectOffset none;
    for (int p = first; p <= last; ++p) {
        if (visible_.count(p))
            continue;
        GameObject* cell = nullptr;
        if (!pool_.empty()) {
            cell = pool_.back().Get();
            pool_.pop_back();
        } else if (cellFactory) {
            cell = cellFactory(content->gameObject());
        }
        if (!cell)
            break;
        cell->SetActive(true);
        PlaceCell(cell, p * itemHeight, itemHeight, none);
        visible_[p] = cell;
        // The data source is set here, since without one n is 0 and the range is empty.
        dataSource->BindCell(cell, DataIndex(p));
    }
}

void InfiniteScrollList::OnLateFrame() {
    ScrollRect::OnLateFrame();
    UpdateVisible();
}

}  // namespace glint
