#pragma once
// Props for coins, sold from the shop: the player's coins and props, the props on offer and the
// price. Confirming with enough coins opens the reward dialog with the props (credited when it
// closes; the grant is kept as owed from the moment it opens) and takes the price at once. Short
// of coins a toast says so, the refusal is counted ("lackOfCoinByPropCount") and a prop pack may
// be offered.
//
//   ModalConfirmBuyProp::instance->Show(10, 900);

#include "engine/core/Object.h"

namespace glint {
class Text;
class Window;
}  // namespace glint

namespace glintwork {

class ModalConfirmBuyProp : public glint::Component {
public:
    static inline glint::Ref<ModalConfirmBuyProp> instance;
    static constexpr const char* PROP_COUNT_KEY = "lackOfCoinByPropCount";

    // ---- state
    int count = 0;
    int price = 0;
    int lackOfCoinByPropCount = 0;

    // ---- scene references (BuildModalConfirmBuyProp sets them)
    glint::Ref<glint::Window> window;
    glint::Ref<glint::Text> coinText, propText, countText, priceText;

    void OnCreated() override;
    void OnDestroyed() override;

    void Show(int count, int price);
    // The buy button.
    void OnClick();
    // save false leaves the store for the caller's next save (a purchase's grant).
    void ResetNotEnoughCount(bool save = true);
};

// Builds the dialog under the canvas, closed.
ModalConfirmBuyProp* BuildModalConfirmBuyProp(glint::GameObject* canvas);

}  // namespace glintwork
