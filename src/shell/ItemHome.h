#pragma once
// One category row of the home page: its title, a "more" button and its pictures, as a grid of
// picture cells or, for album rows, a single line of album cards that scrolls sideways. The row is
// the data source of its own list; the home page's list recycles the rows.
//
//   row->Load(index, isPhoto);   // the index-th category of the pixel or photo catalogue

#include "shell/IndexCell.h"

#include "engine/storage/Database.h"
#include "engine/ui/RecyclingList.h"

#include <functional>
#include <memory>
#include <optional>

namespace glint {
class LocalizedText;
}

namespace glintwork {

class Pic;

// A scroll view that keeps only the drags along its own axis and hands the others to the
// enclosing list: a row's line of album cards scrolls sideways while the page still scrolls up
// and down over it.
class SplitScroll : public glint::ScrollRect {
public:
    glint::Ref<glint::ScrollRect> outer;

    void OnInitializePotentialDrag(glint::PointerEventData& e) override;
    void OnBeginDrag(glint::PointerEventData& e) override;
    void OnDrag(glint::PointerEventData& e) override;
    void OnEndDrag(glint::PointerEventData& e) override;
    void OnScroll(glint::PointerEventData& e) override;

private:
    bool toOuter_ = false;
};

// The row's own list: it never scrolls itself (it is as tall as its cells), so every drag on it
// goes to the scroll view around it.
class RowListView : public glint::RecyclingListView {
public:
    // Builds the list object with its viewport and content under parent.
    static RowListView* Create(const std::string& name, glint::GameObject* parent);
    glint::Ref<glint::ScrollRect> dragTarget;

    void OnInitializePotentialDrag(glint::PointerEventData& e) override;
    void OnBeginDrag(glint::PointerEventData& e) override;
    void OnDrag(glint::PointerEventData& e) override;
    void OnEndDrag(glint::PointerEventData& e) override;
    void OnScroll(glint::PointerEventData& e) override;
};

class ItemHome : public IndexCell, public glint::IRecyclingDataSource {
public:
    enum class Proto { None, Image, Theme };

    // Cells a row shows: none without pictures, 12 from 12 pictures, else at most 4.
    static int CellCountFor(int pictures);
    static constexpr int FULL_ROW = 12;
    static constexpr int SHORT_ROW = 4;
    // Album rows: with the new catalogue every category but "daily", with the old one "theme".
    static bool IsAlbumRow(const std::string& category, bool newCatalogue);
    // Height of a row (canvas units) with that many cells; 0 for none (the row is left empty).
    static float RowHeight(bool albumRow, int cells);

    // Layout, in canvas units.
    static constexpr float MARGIN = 48;
    static constexpr float HEADER_H = 112;
    static constexpr float ROW_GAP = 40;
    static constexpr int GRID_COLUMNS = 4;
    static constexpr float CELL_GAP = 24;
    static constexpr float GRID_CELL_H = 228;
    static constexpr float ALBUM_W = 420;
    static constexpr float ALBUM_H = 400;

    glint::LocalizedText* header = nullptr;
    RowListView* recyclableScrollRect = nullptr;
    // The sideways scroll view around the list (album rows scroll it).
    SplitScroll* line = nullptr;
    // Make a cell of each kind under the list's content.
    std::function<glint::GameObject*(glint::GameObject* content)> protoImage;
    std::function<glint::GameObject*(glint::GameObject* content)> protoTheme;

    std::optional<glint::Results<Pic>> pics;
    bool isPhoto = false;
    std::string category;

    void OnStarted() override;
    void Load(int idx, bool photo);
    void ReLoad() { Load(index, isPhoto); }
    std::shared_ptr<Pic> GetPic(int idx) const;
    void OnMoreClick();
    void Recycle();

    int GetItemCount() override;
    void BindCell(glint::GameObject* cell, int idx) override;
    void SetCell(glint::GameObject* cell, int idx);
    Proto proto() const { return proto_; }

private:
    void LayOut(bool albumRow);
    Proto proto_ = Proto::None;
};

}  // namespace glintwork
