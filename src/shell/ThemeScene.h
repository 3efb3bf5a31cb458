#pragma once
// The themed album page: one album's header picture, title and description, the progress of its
// pictures, their grid, and a buy panel that unlocks every locked picture of the album at once
// (for coins, or for one video when the profile allows it and the album is cheap). While it is
// shown it stands in for the home page; a picture opened from its grid comes back to it.
//
//   ThemeScene* page = BuildThemePage(canvas);      // hidden
//   page->Show(albumRow).Forget();                  // SceneManager::ShowTheme
//
// The grid is not scrolled on its own: the page's outer scroll view moves header and grid
// together, and the top bar fades in as the player scrolls down.

#include "shell/BaseScene.h"
#include "shell/CellImage.h"
#include "shell/ThemeRules.h"

#include "engine/core/Math.h"
#include "engine/core/Task.h"
#include "engine/storage/Database.h"
#include "engine/ui/RecyclingList.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace glint {
class Button;
class Image;
class ScrollRect;
class Sprite;
class Text;
class Texture2D;
}  // namespace glint

namespace glintwork {

class Pic;

class ThemeScene : public BaseScene, public glint::IRecyclingDataSource {
public:
    static inline ThemeScene* instance = nullptr;

    // ---- references, set by the page layout
    glint::RecyclingListView* imageContainer = nullptr;
    glint::Image* topbarBg = nullptr;
    glint::Image* headerImg = nullptr;
    glint::Image* progressImg = nullptr;
    glint::Text* progressText = nullptr;
    glint::Text* buyText = nullptr;
    glint::Text* title = nullptr;
    glint::Text* content = nullptr;
    glint::ScrollRect* scrollRect = nullptr;
    glint::RectTransform* scrollContent = nullptr;
    glint::Button* buyButton = nullptr;
    glint::RectTransform* paidpackRect = nullptr;
    glint::GameObject* buttonCoin = nullptr;
    // The page's own background image, whose colour the top holder takes while the page shows.
    glint::Image* pageImage = nullptr;
    // The box the header picture is fitted into, keeping the album's aspect.
    glint::Vector2 headerBox{640, 560};
    // After the grid is reloaded: the layout sizes the grid and the scroll content to it.
    std::function<void(ThemeScene&)> relayout;

    // ---- state
    std::optional<glint::Results<Pic>> pics;
    std::shared_ptr<Pic> themePic;
    glint::Color mainColor{1, 1, 1, 1};
    glint::Color subColor{1, 1, 1, 1};
    // price and adUnlockable live in the rules, which keep them between updates.
    ThemeRules rules;
    float headerAspect = 1.f;

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;
    void Back() override { OnCloseClick(); }
    std::string ClassName() const override { return "ThemeScene"; }

    // Callers start it and do not wait.
    glint::Task<void> Show(std::shared_ptr<Pic> album);
    // The buy button, and a tap on a locked picture of the album.
    void OnBuyClick();
    // The close button, the Back key and the gallery's way out.
    void OnCloseClick();
    void OnPurchasePicSuccess();
    void UpdateProgressUI();

    int GetItemCount() override;
    void BindCell(glint::GameObject* cell, int index) override;
    // Only picture cells are bound; any other cell is an error (logged, left as it is).
    void SetCell(glint::GameObject* cell, int index);

    // The top bar's alpha for a vertical normalized scroll position.
    void OnScrollChanged(glint::Vector2 normalized);
    int price() const { return rules.price; }
    bool adUnlockable() const { return rules.adUnlockable; }
    // The buy button's parent.
    glint::GameObject* BuyPanel() const;
    bool BuyPanelShown() const;
    bool PaidPackShown() const;
    bool HasAlbum() const { return themePic != nullptr; }
    // The album's pictures as they stand now (empty without an album).
    std::vector<std::shared_ptr<Pic>> PicList() const;

private:
    glint::Task<void> BuyWithCoins();
    void UnlockByVideo();
    // The confirm action of a purchase started for album (nothing when another album shows now).
    void ConfirmBuy(const std::shared_ptr<Pic>& album);
    void UnlockPictures();
    void ReloadGrid();
    void SetBuyPanel(bool shown);
    void SetPaidPack(bool shown);
    std::string Phrase(const std::string& key) const;
};

// The album's grid cell: a lock in the corner while the picture is locked.
class ThemeCellImage : public CellImage {
public:
    glint::GameObject* lockBadge = nullptr;
    void PostBind(const std::shared_ptr<Pic>& p, int idx, bool showNewBadge, bool gallery) override;
};

// The album page under canvas, hidden.
ThemeScene* BuildThemePage(glint::GameObject* canvas);

}  // namespace glintwork
