#pragma once
// The category page: a strip of category tabs over a grid of the selected category's pictures,
// for the pixel or the photo catalogue. The strip is rebuilt only when the catalogue changes;
// opening the page again on the selected category leaves the grid where it was.
//
//   page->Show(index, isPhoto);   // SceneManager::ShowMore, after hiding the home group

#include "shell/BaseScene.h"
#include "shell/CellTab.h"

#include "engine/storage/Database.h"
#include "engine/ui/RecyclingList.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace glint {
class Button;
class RectTransform;
}  // namespace glint

namespace glintwork {

class Group;
class Pic;

// Makes one cell of a list under the list's content (a list's prototype).
using CellFactory = std::function<glint::GameObject*(glint::GameObject* content)>;

// Empties a recycling list of its cells: cells of another kind cannot be reused.
void ClearList(glint::RecyclingListView* list);
// The height that makes a grid's cells square at the list's width; fallback before it has one.
float SquareCellHeight(const glint::RecyclingListView& list, int columns, float fallback);

class MoreScene : public BaseScene {
public:
    // The strip of category tabs.
    class TabDataSource {
    public:
        std::vector<CellTab*> tabs;
        MoreScene* moreScene = nullptr;
        bool isPhoto = false;

        // Tabs are laid out from the left of parent, this wide and this far apart.
        static constexpr float TAB_W = 240;
        static constexpr float TAB_GAP = 16;
        // Centre of the first tab from the strip's left edge.
        static constexpr float FIRST_X = 48 + TAB_W / 2;

        void Populate(const std::function<CellTab*(glint::GameObject* parent)>& prototype, glint::GameObject* parent);
        void Check(int index, bool photo);
        void Reset();
        int GetItemCount() const { return static_cast<int>(tabs.size()); }
        void SetCell(CellTab* tab, int index, const std::string& key);

    private:
        std::function<CellTab*(glint::GameObject*)> prototype_;
        glint::GameObject* parent_ = nullptr;
    };

    // The grid's data source.
    class ImageDataSource : public glint::IRecyclingDataSource {
    public:
        std::optional<glint::Results<Pic>> pics;
        int GetItemCount() override;
        void BindCell(glint::GameObject* cell, int index) override { SetCell(cell, index); }
        void SetCell(glint::GameObject* cell, int index);
        void UpdateData(std::optional<glint::Results<Pic>> p) { pics = std::move(p); }
    };

    // Where the strip's left edge goes to show tab index: left by that tab's distance from the
    // first, at most the strip's width.
    static float StripX(float tabX, float firstTabX, float stripWidth);

    // ---- layout references
    glint::RectTransform* tabContainer = nullptr;
    std::function<CellTab*(glint::GameObject* parent)> cellTab;
    Group* moreGroup = nullptr;
    glint::RecyclingListView* imageContainer = nullptr;
    CellFactory protoImage;
    CellFactory protoTheme;
    glint::Button* backButton = nullptr;
    // Grid cells per line and heights for the two kinds of cell.
    int imageColumns = 3;
    int themeColumns = 2;
    float imageCellHeight = 312;
    float themeCellHeight = 400;

    // ---- state
    std::unique_ptr<TabDataSource> dataSource;
    int selectedIndex = -1;
    glint::RectTransform* scrollTransform = nullptr;
    std::unique_ptr<ImageDataSource> imageDataSource;
    bool isPhoto = false;

    std::string ClassName() const override { return "MoreScene"; }
    void OnCreated() override;
    void Show(int index, bool photo);
    void Back() override;
    void UpdateImageContainer(int index);
    // The category shown, "" before the first selection.
    const std::string& category() const { return category_; }
    bool showsAlbums() const { return proto_ == Proto::Theme; }

private:
    enum class Proto { None, Image, Theme };
    Proto proto_ = Proto::None;
    std::string category_;
};

}  // namespace glintwork
