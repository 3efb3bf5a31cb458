#pragma once
// The spend confirmation of a purchase whose effect is the caller's (an album, a photo import,
// a shop item): the item's picture, its price (or a first price struck through beside the one to
// pay) and a buy button. Confirming with at least the price in coins runs the caller's action,
// which takes the coins itself; short of coins the shop opens at its coins and a toast says so,
// and for an album the refusal is counted ("lackOfCoinByThemeCount") and may bring a pack offer.
// The balance is tested when the player confirms, not when the dialog opens.
//
//   ShellNeighbours::ConfirmBuy().Show(sprite, {1800, 1600}, [] { /* charge, unlock */ }, Type::Theme);

#include "shell/ShellNeighbours.h"

#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <vector>

namespace glint {
class Button;
class Image;
class Material;
class Sprite;
class Text;
class Window;
}  // namespace glint

namespace glintwork {

class Pic;

class ModalConfirmBuy : public glint::Component, public IConfirmBuyEntry {
public:
    static inline glint::Ref<ModalConfirmBuy> instance;
    static constexpr const char* THEME_COUNT_KEY = "lackOfCoinByThemeCount";
    // The card's height whatever it shows (its width stays).
    static constexpr float PANEL_HEIGHT = 1226;

    // ---- state
    std::function<void()> okAction;
    std::vector<int> prices;
    bool isBuyTheme = false;
    Type type = Type::Theme;
    // A picture to buy and open before okAction; nothing sets it, so it stays null.
    std::shared_ptr<Pic> pic;
    int lackOfCoinByThemeCount = 0;

    // ---- scene references (BuildModalConfirmBuy sets them)
    glint::Ref<glint::Window> window;
    glint::Ref<glint::Button> button, button2;
    glint::Ref<glint::Image> image;
    // The plain button's price; the second button's struck first price and its price to pay.
    glint::Ref<glint::Text> priceText, oldPriceText, priceText2;
    // The line drawn through oldPriceText.
    glint::Ref<glint::GameObject> strike;
    glint::Ref<glint::Text> title;
    glint::Ref<glint::GameObject> panel;
    std::shared_ptr<glint::Material> themeMaterial, importMaterial;

    void OnCreated() override;
    void OnDestroyed() override;

    // prices: one price, or a first price and the price to pay.
    void Show(std::shared_ptr<glint::Sprite> sprite, std::vector<int> prices, std::function<void()> okAction,
              Type type) override;
    // The plain button (the first price) and the second one (the second price).
    void OnConfirmBuy();
    void OnConfirmBuy2();
    // The window went off, however: the caller's action is forgotten.
    void OnDismiss();
    // save false leaves the store for the caller's next save (a purchase's grant).
    void ResetNotEnoughCount(bool save = true);

    // Runs action when the coins cover price; otherwise the shop, the toast and, for an album,
    // the refusal counted. True when it ran.
    bool DidBuy(int price, const std::function<void()>& action);

private:
    void Confirm(size_t priceIndex);
};

// What both spend confirmations share when the coins fall short.
struct LackOfCoins {
    static constexpr float TOAST_SECONDS = 0.6f;
    // The "lack_of_coin" toast.
    static void Toast();
    // One more refusal: counter grows, is stored under key and saved, and the pack offers for
    // coins (isCoin) or props are asked with the new count.
    static void Count(int& counter, const char* key, bool isCoin);
    // Stores a counter's value and saves (its reset after a larger purchase).
    static void Store(const char* key, int value);
};

// Builds the dialog under the canvas, closed, and registers it as the shell's and the photo
// import's spend confirmation.
ModalConfirmBuy* BuildModalConfirmBuy(glint::GameObject* canvas);

}  // namespace glintwork
