#pragma once
// The shop page: coin packs (the first for a video, the rest from the store), prop packs (the
// first for a video, the rest for coins), three special packs from the store and the diamond
// styles for coins. Registered as the shell's shop; leaving it from home without having bought,
// tried or watched anything offers coins for a video (ModalWatchAd).
//
//   ShopScene::instance->Show("items");
//   ShellNeighbours::Shop().ShowFromScene(this);   // "top", back to this page on hide

#include "shell/BaseScene.h"
#include "shell/ShellNeighbours.h"

#include "economy/ShopRules.h"

#include "engine/core/Object.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glint {
class Button;
class Image;
class Sprite;
class Text;
class Transform;
}  // namespace glint

namespace glintwork {

// One coin or prop cell.
class ShopCell : public glint::Component {
public:
    glint::Ref<glint::GameObject> freeButton, buyButton, badge, strike;
    glint::Ref<glint::Text> buyText, text0, text1, badgeText;
    glint::Ref<glint::Image> image;
    glint::Ref<glint::Button> watchAdButton;

    std::function<void(glint::Transform*)> onClick;
    int count1 = 0;
    int count2 = 0;
    std::string labelText;  // a phrase key; empty: none
    std::string initText;

    void Bind(int idx, int count1, int count2, std::shared_ptr<glint::Sprite> sprite,
              std::function<void(glint::Transform*)> onClick, const std::string& labelText);
    void UpdatePlusCount(int count, bool clearExtraLabelText);
    void OnClick();

    void OnEnabled() override;
    void OnDisabled() override;
    void OnFrame() override;

private:
    void RestartLabel();
    // The label animation's clock: < 0 stopped.
    float labelTime_ = -1.f;
};

// One special-pack card.
class SpecialPack : public glint::Component {
public:
    glint::Ref<glint::Text> badgeText, title, coins, props, countdown, priceText, originalPriceText;
    glint::Ref<glint::GameObject> button;
    glint::Ref<glint::Image> bg;
    std::array<glint::Color, 2> titleColors{};
    std::vector<std::shared_ptr<glint::Sprite>> bgSprites;
    std::string sku;
    int index = -1;

    void UpdateUI(int index);
    void OnClick();
    void AnimateButton();
    void OnDisabled() override;
    void OnFrame() override;

private:
    void StopCountdown();
    void ShowCountdown();
    bool counting_ = false;
    int64_t remaining_ = 0;
    float tick_ = 0.f;
    float animateLeft_ = 0.f;
};

class ShopScene : public BaseScene, public IShopEntry {
public:
    static inline glint::Ref<ShopScene> instance;
    // The coins of one exit-offer video.
    static constexpr int coinWatchAd = ShopRules::PREVIOUS_COIN_COUNTS[0];

    // ---- state
    std::array<int, ShopRules::CELL_COUNT> coinCounts{};
    std::array<int, ShopRules::CELL_COUNT> coinCountsPlus = ShopRules::COIN_COUNTS_PLUS;
    std::vector<glint::Ref<glint::Text>> coinTexts, itemTexts;
    float coinInitX = 0.f;
    std::string preScene;
    bool isPriceSet = false;
    bool hasTryPurchaseOrWatchAd = false;
    glint::Ref<BaseScene> fromScene;
    ShopRules::Visit visit;
    glint::Ref<ShopCell> watchAdGetCoinCell;
    std::vector<glint::Ref<glint::Button>> watchAdButtons;
    // Videos watched today; nothing advances them, so the daily limit stays dormant.
    int todayWatchAdGetCoinCount = -1;
    int todayWatchAdGetItemCount = -1;

    // ---- layout (BuildShopPage sets them)
    glint::Ref<glint::GameObject> content, coin, coinContainer, itemContainer, diamondContainer;
    glint::Ref<glint::GameObject> specialOfferContainer;
    std::function<ShopCell*(glint::GameObject*parent)> coinCellPrototype, itemCellPrototype;
    std::vector<std::shared_ptr<glint::Sprite>> coinCellSprites, itemCellSprites;
    std::array<glint::Ref<SpecialPack>, ShopRules::SPECIAL_CELL_COUNT> specialPacks;
    glint::Ref<glint::Text> balanceText;

    std::string ClassName() const override { return "ShopScene"; }
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;
    void OnFrame() override;
    void Back() override;

    // IShopEntry
    void Show(const std::string& scrollTo) override;
    void ShowFromScene(BaseScene* from) override;
    void Hide();

    void OnCoinClick(glint::Transform* t);
    void OnItemClick(glint::Transform* t);
    void OnDiamondClick(glint::Transform* t);
    void Policy();
    void Terms();

    static int GetOwnDiamondsValue();
    // The grant step's: what a completed pack grants, and the cells after it.
    static int GetTotalCount(int index, bool isCoin);
    void UpdateSpecificCoinsBought();
    void TurnOffSpecialPackDiscount();

    // The owned marks of the diamond-style cells.
    void UpdateDiamondCells();

private:
    void SetPrices();
    void ShakeCoin();
    float shakeTime_ = -1.f;
    float shakeFrom_ = 0.f;
    glint::Ref<BaseScene> returnScene_;
    int shownCoins_ = -1;
};

// The shell's shop slot and the owned styles' value for the catalogue's version fix; both answer
// through ShopScene::instance (no page: nothing is refunded, the shop is logged as missing).
void RegisterShopServices();

// Builds the page under the canvas, hidden, registers it as the shell's shop and the owned
// styles' value for the catalogue's version fix.
ShopScene* BuildShopPage(glint::GameObject* canvas);

}  // namespace glintwork
