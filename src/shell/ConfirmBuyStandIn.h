#pragma once
// The spend confirmation until the economy brings its own: the item's picture, its price (a
// first price struck through before the one to pay, when two are given) and a buy button. The
// button runs the caller's action when the coins cover the price to pay; short of coins it opens
// the shop instead and says so. It charges nothing itself.
//
//   BuildConfirmBuyStandIn(canvas);                           // with the other dialogs
//   ConfirmBuyStandIn::Show(sprite, {1800, 1600}, [] { /* take the coins, unlock */ }, 0);

#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <vector>

namespace glint {
class Button;
class Image;
class Sprite;
class Text;
class Window;
}  // namespace glint

namespace glintwork {

class ConfirmBuyStandIn : public glint::Component {
public:
    static inline ConfirmBuyStandIn* instance = nullptr;

    glint::Window* window = nullptr;
    glint::Image* image = nullptr;
    glint::Text* title = nullptr;
    // The first price, struck through; its line and the whole group hide with one price.
    glint::GameObject* oldPriceGroup = nullptr;
    glint::Text* oldPriceText = nullptr;
    glint::Text* priceText = nullptr;
    glint::Button* buyButton = nullptr;

    std::vector<int> prices;
    std::function<void()> okAction;
    // 0 an album or album picture, 1 a photo import, 2 a shop item.
    int type = 0;

    void OnCreated() override;
    void OnDestroyed() override;

    // Without the dialog in the scene the balance is checked at once (logged).
    static void Show(std::shared_ptr<glint::Sprite> sprite, std::vector<int> prices, std::function<void()> okAction,
                     int type);
    void Open(std::shared_ptr<glint::Sprite> sprite, std::vector<int> prices, std::function<void()> okAction, int type);
    // The buy button: the price to pay is the last one.
    void OnConfirmBuy();
    // The window has closed, however it closed.
    void OnDismiss();

    // Runs okAction when the coins cover price, else the shop and the message; true when it ran.
    static bool DidBuy(int price, const std::function<void()>& okAction);
};

ConfirmBuyStandIn* BuildConfirmBuyStandIn(glint::GameObject* canvas);

}  // namespace glintwork
