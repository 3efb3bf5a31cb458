/*
 * Asks the user to confirm spending coins, then runs the caller's action if the balance covers the
 * price. The static Show hands over to the dialog in the scene, or goes straight to DidBuy when
 * there is none. Open fills the parts and turns the window on; the Buy button leads to
 * OnConfirmBuy, which closes the window before DidBuy decides. The last entry of prices is the one
 * to pay, and okAction lives only while the dialog is open.
 */
#include "shell/ConfirmBuyStandIn.h"

#include "shell/SceneManager.h"
#include "shell/ShellNeighbours.h"
#include "shell/ShellToast.h"
#include "shell/StandInDialogs.h"

#include "core/sdk/EventTracker.h"
#include "core/ui/HouseStyle.h"
#include "data/UserAgent.h"

#include "engine/core/Log.h"
#include "engine/storage/Localization.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

#include <algorithm>

namespace glintwork {

using glint::GameObject;
using glint::Log;

namespace {

constexpr float LACK_TOAST_SECONDS = 0.6f;

// Falls back to the given English text when the key has no translation.
std::string Phrase(const std::string& key, const char* fallback) {
    auto phrase = glint::Localization::Main().TryGet(key);
    return phrase ? *phrase : std::string(fallback);
}

}  // namespace

void ConfirmBuyStandIn::OnCreated() {
    instance = this;
    if (!window)
        window = gameObject()->GetComponentInChildren<glint::Window>(true);
}

void ConfirmBuyStandIn::OnDestroyed() {
    // Another dialog may have registered since; its entry must stay.
    if (instance == this)
        instance = nullptr;
}

// Takes one price, or an old price followed by the one to pay: {500, 300} shows 500 struck through
// and asks for 300. An empty list is refused here, so back() and front() are valid further on.
void ConfirmBuyStandIn::Show(std::shared_ptr<glint::Sprite> sprite, std::vector<int> prices,
                             std::function<void()> okAction, int type) {
    if (prices.empty()) {
        Log::Warning("spend confirmation without a price");
        return;
    }
    if (ConfirmBuyStandIn* dialog = instance) {
        dialog->Open(std::move(sprite), std::move(prices), std::move(okAction), type);
        return;
    }
    Log::Info("spend confirmation: not in this scene; the balance decides at once");
    // No dialog to ask with, so the action runs without confirmation if the coins suffice.
    DidBuy(prices.back(), okAction);
}

void ConfirmBuyStandIn::Open(std::shared_ptr<glint::Sprite> sprite, std::vector<int> p, std::function<void()> action,
                             int kind) {
    if (image) {
        image->SetSprite(sprite);
        image->preserveAspect = true;
    }
    prices = std::move(p);
    okAction = std::move(action);
    type = kind;
    // With a single price, front and back are the same number, so the struck-through group is
    // hidden.
    const bool two = prices.size() >= 2;
    if (oldPriceGroup)
        oldPriceGroup->SetActive(two);
    if (oldPriceText && two) {
        oldPriceText->SetText(std::to_string(prices.front()));
        // The strike spans the number as drawn.
        if (GameObject* strike = oldPriceGroup->Find("Strike"))
            if (auto* rt = glint::RectTransform::Of(strike))
                rt->SetSizeDelta({oldPriceText->preferredWidth() + 16, rt->sizeDelta().y});
    }
    if (priceText)
        priceText->SetText(std::to_string(prices.back()));
    // Type 1 words the title as an import; other values as a purchase.
    if (title)
        if (auto* localized = title->gameObject()->GetComponent<glint::LocalizedText>())
            localized->SetKey(type == 1 ? "confirm_import" : "confirm_purchase");
    // Moved behind its siblings in order, so it is drawn over dialogs already there.
    gameObject()->SetAsLastSibling();
    if (window)
        window->TurnOn();
    if (auto* t = EventTracker::instance.Get())
        t->TrackEvent("popup_window", {{"popup_id", "confirm_buy"}});
}

// Only compares the balance with the price and does not change coins itself. Too few coins open
// the shop with a toast, and the action is dropped; a balance equal to the price is enough.
// Returns whether the check passed, even when there was no action to run.
bool ConfirmBuyStandIn::DidBuy(int price, const std::function<void()>& action) {
    // Without a user record the balance counts as 0, so any price above 0 leads to the shop.
    const int coins = UserAgent::instance ? UserAgent::instance->coins : 0;
    if (coins < price) {
        Log::InfoF("spend confirmation: {} coins, {} asked; to the shop", coins, price);
        ShellNeighbours::Shop().Show("coins");
        ShellToast::Show(Phrase("lack_of_coin", "Not enough coins"), LACK_TOAST_SECONDS);
        return false;
    }
    if (action)
        action();
    return true;
}

void ConfirmBuyStandIn::OnConfirmBuy() {
    if (prices.empty())
        return;
    // Kept until the window is off: the action may open another dialog over this one.
    std::function<void()> action = std::move(okAction);
    okAction = nullptr;
    // Read before the window closes and the action runs, since a new Show would replace prices.
    const int price = prices.back();
    if (window)
        window->TurnOff();
    DidBuy(price, action);
}

// Closing without buying must not leave an action behind for later. After Buy there is nothing
// left to clear, as OnConfirmBuy has already taken it.
void ConfirmBuyStandIn::OnDismiss() {
    okAction = nullptr;
}

// ---------------------------------------------------------------- layout

ConfirmBuyStandIn* BuildConfirmBuyStandIn(GameObject* canvas) {
    namespace st = style;
    const glint::Vector2 size{880, 1040};
    st::Dialog d = st::DialogFrame("ModalConfirmBuy", canvas, "confirm_purchase", size);
    auto* dialog = d.root->AddComponent<ConfirmBuyStandIn>();
    dialog->window = d.window;
    dialog->title = d.title;

    // The item on a soft panel under the title.
    GameObject* frame = st::Node("ImageFrame", d.card, {0, 96}, {560, 480});
    st::Sliced(frame, "card", st::THUMB_RADIUS, st::PAGE_TOP)->raycastTarget = false;
    GameObject* picture = st::Node("Image", frame, {0, 0}, {480, 400});
    dialog->image = picture->AddComponent<glint::Image>();
    dialog->image->raycastTarget = false;
    dialog->image->preserveAspect = true;

    // The price row: the first price struck through, then the coin and the price to pay.
    GameObject* row = st::Node("Prices", d.card, {0, -228}, {640, 88});
    GameObject* old = st::Node("OldPrice", row, {-150, 0}, {220, 88});
    dialog->oldPriceText = st::Label("Text", old, "", st::BODY, st::TEXT_SECONDARY, {0, 0}, {220, 88}, false);
    GameObject* strike = st::Node("Strike", old, {0, 0}, {120, 4});
    strike->AddComponent<glint::Image>()->SetColor(st::TEXT_SECONDARY);
    strike->GetComponent<glint::Image>()->raycastTarget = false;
    dialog->oldPriceGroup = old;
    GameObject* pay = st::Node("Price", row, {110, 0}, {300, 88});
    st::Sliced(pay, "pill", 44, st::REWARD_BG)->raycastTarget = false;
    st::IconImage("Coin", pay, "coin", {-100, 0}, 64);
    dialog->priceText = st::Label("Text", pay, "", st::BODY, st::REWARD, {36, 0}, {200, 88}, true);

    glint::Button* buy = st::PillButton("Buy", d.card, "buy", st::BRAND, "", false, 480);
    // Measured from the card's centre: half of the 1040 height down, then up by the margin and 66
    // more.
    glint::RectTransform::Of(buy->gameObject())->SetAnchoredPosition({0, -size.y / 2 + st::MARGIN + 66});
    dialog->buyButton = buy;

    // Both listeners hold a Ref, so neither calls a dialog that has been destroyed.
    glint::Ref<ConfirmBuyStandIn> ref(dialog);
    buy->onClick.AddListener([ref] {
        if (ConfirmBuyStandIn* c = ref.Get())
            c->OnConfirmBuy();
    });
    d.window->onOff.AddListener([ref] {
        if (ConfirmBuyStandIn* c = ref.Get())
            c->OnDismiss();
    });
    // The dialog is built closed and waits for Show; closing it with the usual motion would make
    // it visible at start.
    CloseWindowAtOnce(d.window);
    return dialog;
}

}  // namespace glintwork
