#pragma once
// The hex chapter map: a list of chapters (HexContainer, the page and the list's data source),
// each a honeycomb of 110 hex positions (HexGroup) whose cells (HexCell) open a small popup
// (HexGroupPopup) with the picture's size, difficulty, reward and price and a start, continue or
// share button that opens the picture on the game page.
//
// In the new style the page takes the home page's place (BuildHexMapPage, HexMapPage.h).
//
//   group->Populate(0);          // the list binds a row: chapter 1's 110 cells
//   cell->OnClick();             // a tap: popup, or a toast for a locked cell

#include "modes/drawpuzzle/HexMapRules.h"
#include "modes/drawpuzzle/HexSprites.h"

#include "shell/BaseScene.h"

#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RecyclingList.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glint {
class Button;
class CanvasGroup;
class RectTransform;
class Text;
class Tween;
}  // namespace glint

namespace glintwork {

class Pic;
class HexGroup;

// A hexagon's image: taps count only inside the flat-topped hexagon, not in the corners of its
// rectangle, where the neighbouring columns' cells lie.
class HexCellImage : public glint::Image {
public:
    bool IsRaycastLocationValid(glint::Vector2 localPoint) const override;
    // Inside a flat-topped hexagon filling a w x h box centred on the origin.
    static bool InsideHexagon(glint::Vector2 p, float w, float h);
};

class HexCell : public glint::Component {
public:
    // Thumbnails are shown this wide, as high as the picture's aspect asks.
    static constexpr float THUMB_WIDTH = 88.f;

    std::shared_ptr<const HexSprites> sprites;
    glint::Image* image = nullptr;
    glint::Image* completeImage = nullptr;
    glint::GameObject* highlight = nullptr;
    glint::Button* button = nullptr;
    glint::Ref<HexGroup> hexGroup;
    HexSprites::State defaultState = HexSprites::State::LV1;
    std::shared_ptr<Pic> data;
    bool isStartComplete = false;
    bool isLock = false;

    void Bind(HexGroup* group, std::shared_ptr<Pic> pic, HexSprites::State state, bool locked);
    void OnClick();
    // The finished look: the level's sprite with the picture's thumbnail over it. Fire and forget.
    void SetComplete();
    bool CheckComplete();
    void SetPlaying();
    void Unlock();
    void SetHighlight(bool shown);
    void SetDummy();
    int GetConsumeCoin() const;
    bool IsDummy() const { return dummy_; }
    // The look shown now (tests and the tree dump read it).
    HexSprites::State shownState() const { return shown_; }

private:
    void Show(HexSprites::State state);
    glint::Task<void> LoadThumbnail(int binding);
    int binding_ = 0;
    bool dummy_ = false;
    HexSprites::State shown_ = HexSprites::State::LOCK;
};

class HexGroupPopup : public glint::Component {
public:
    glint::Text* text = nullptr;
    glint::CanvasGroup* canvasGroup = nullptr;
    glint::Text* buttonText = nullptr;
    std::string buttonKey;
    std::array<HexMapRules::Point, 4> positions = HexMapRules::POPUP_POSITIONS;
    std::array<float, 4> positionDeltas = HexMapRules::POPUP_DELTAS;
    float startX = 0.f;
    std::function<void()> clickAction;

    void Show(HexCell* cell, std::function<void()> action);
    void Populate(HexCell* cell);
    void OnClick();
    void Hide();
    // Hidden at once, without the fade (a chapter rebuilt under it).
    void HideNow();
    // The quadrant the last Show chose.
    int quadrant() const { return quadrant_; }

private:
    void StopTweens();
    int quadrant_ = 0;
    std::vector<std::shared_ptr<glint::Tween>> tweens_;
};

class HexGroup : public glint::Component {
public:
    // Makes one cell under the layout (the scene's cell template).
    std::function<HexCell*(glint::GameObject* layout)> cellTemplate;
    glint::RectTransform* layout = nullptr;
    glint::Text* title = nullptr;
    HexGroupPopup* popup = nullptr;
    std::array<HexSprites::State, HexMapRules::POSITIONS> states{};
    glint::Ref<HexCell> lastClickCell;
    std::vector<std::shared_ptr<Pic>> pics;
    static inline int maxClearChapter = -1;
    bool isLastClickComplete = false;
    int groudIndex = 0;
    std::vector<HexCell*> hexCells;
    bool isLock = false;

    // A chapter's pictures ordered by level; the catalogue's (Dao::GetLevels) unless replaced.
    static inline std::function<std::vector<std::shared_ptr<Pic>>(const std::string& category)> levelsSource;

    void Populate(int index);
    void OnClick(HexCell* cell);
    void OnEnabled() override;
    static bool IsChapterClear(int chapter);
    bool IsLock() const { return isLock; }
    bool CheckComplete();
    void Unlock();

    static std::string Category(int index);
};

class HexContainer : public BaseScene, public glint::IRecyclingDataSource {
public:
    glint::RecyclingListView* recyclableScrollRect = nullptr;
    bool modalSignShown = false;
    // The wallet's coins in the top bar.
    glint::Text* coinText = nullptr;
    // A chapter row's height in canvas units (below 0: the list's default).
    float rowHeight = -1.f;

    std::string ClassName() const override { return "HexContainer"; }
    void OnCreated() override;
    void OnStarted() override;
    void OnEnabled() override;
    void OnDestroyed() override;

    int GetItemCount() override;
    void BindCell(glint::GameObject* cell, int index) override { SetCell(cell, index); }
    float GetItemHeight(int index) override;
    void SetCell(glint::GameObject* cell, int index);

    void OnNewBieClick();
    void ShowShop();
    bool CheckSign();
    void UpdateCoinText();
};

}  // namespace glintwork
