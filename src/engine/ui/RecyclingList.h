#pragma once
// Lists that keep only the visible cells alive and bind them through a data source.
//
// RecyclingListView keeps a fixed hierarchy that callers may walk: the list object, its viewport
// as first child (a rectangle mask), the content as the viewport's first child, the cells under
// the content. Items may differ in height. Drags that go more across the list than along it are
// passed on to an enclosing scroll view (parentScroll), so a list inside a pager still pages.

#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"

#include <functional>
#include <map>
#include <vector>

namespace glint {

class IRecyclingDataSource {
public:
    virtual ~IRecyclingDataSource() = default;
    virtual int GetItemCount() = 0;
    // Fills a cell for an index; called when it comes into view and on Refresh.
    virtual void BindCell(GameObject* cell, int index) = 0;
    // Height of an item in canvas units; below 0 uses the list's default.
    virtual float GetItemHeight(int index) {
        (void)index;
        return -1.f;
    }
};

class RecyclingListView : public ScrollRect {
public:
    // Builds the list object with its viewport and content under parent.
    static RecyclingListView* Create(const std::string& name, GameObject* parent);

    IRecyclingDataSource* dataSource = nullptr;
    // Makes a new cell under the content (its rect transform is then driven by the list).
    std::function<GameObject*(GameObject* content)> cellFactory;
    float defaultItemHeight = 100.f;
    // Space between rows.
    float spacing = 0.f;
    // Items per row (a grid when above 1; cells then share the width), and the gap between them.
    int columns = 1;
    float columnSpacing = 0.f;
    RectOffset padding;
    // Extra height above and below the viewport that is kept bound, in canvas units.
    float overscan = 0.f;
    // The enclosing scroll view that receives sideways drags.
    Ref<ScrollRect> parentScroll;

    // Re-reads count and heights, keeps the scroll position (clamped), rebinds visible cells.
    void ReloadData();
    // Binds the visible cells again (the data of some items changed).
    void RefreshVisible();
    // Puts item index at the top of the viewport.
    void ScrollToIndex(int index);
    // The cell showing an index, or null when it is not in view.
    GameObject* GetCell(int index) const;
    int itemCount() const { return count_; }
    int firstVisibleIndex() const { return first_; }
    int lastVisibleIndex() const { return last_; }
    // Top of item index (of its row) from the top of the content.
    float ItemOffset(int index) const;
    // Cells made so far (visible and pooled).
    int cellCount() const { return static_cast<int>(pool_.size() + visible_.size()); }
    // Binding calls so far; lets tests and benchmarks see what scrolling costs.
    long long bindCount() const { return binds_; }

    GameObject* viewportObject() const;
    GameObject* contentObject() const;

    void OnCreated() override;
    void OnLateFrame() override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    // Lays cells out for the current scroll position now.
    void UpdateVisible();

private:
    void Bind(GameObject* cell, int index);
    void Prune();
    void Place(GameObject* cell, int index);
    int cols() const { return columns > 1 ? columns : 1; }
    std::vector<float> offsets_;  // rows + 1 entries: row tops, then the end
    int count_ = 0;
    int rows_ = 0;
    float placedWidth_ = -1.f;
    int first_ = 0, last_ = -1;
    std::map<int, Ref<GameObject>> visible_;
    std::vector<Ref<GameObject>> pool_;
    bool toParent_ = false;
    long long binds_ = 0;
};

// A vertical list without ends: items of one height repeat the data source's items in a loop.
class InfiniteScrollList : public ScrollRect {
public:
    static InfiniteScrollList* Create(const std::string& name, GameObject* parent);
    IRecyclingDataSource* dataSource = nullptr;
    std::function<GameObject*(GameObject* content)> cellFactory;
    float itemHeight = 100.f;

    void OnCreated() override;
    void OnLateFrame() override;
    void ReloadData();
    // The data index shown by the cell at a position of the endless strip.
    int DataIndex(int position) const;
    void UpdateVisible();
    GameObject* GetCellAt(int position) const;

private:
    void Prune();
    std::map<int, Ref<GameObject>> visible_;
    std::vector<Ref<GameObject>> pool_;
};

}  // namespace glint
