/*
 * Sells a number of props for coins in a dialog. Show stores the count and price, fills the labels
 * and turns the window on; the buy button calls OnClick, which compares the stored price with the
 * balance at that moment. Enough coins open the reward dialog and then pay the price; too few show
 * a toast and raise a stored refusal count. The window goes off either way. Show has to run before
 * a click, because OnClick works from the figures it stored.
 */
#include "economy/ModalConfirmBuyProp.h"

#include "economy/ModalConfirmBuy.h"

#include "shell/CloseWindow.h"

#include "core/Facade.h"
#include "core/sdk/EventTracker.h"
#include "core/ui/HouseStyle.h"
#include "data/UserAgent.h"
#include "modes/diamond/EconomyServices.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

namespace glintwork {

using glint::GameObject;
using glint::Log;

void ModalConfirmBuyProp::OnCreated() {
    instance = glint::Ref<ModalConfirmBuyProp>(this);
    Facade::slots.modalConfirmBuyProp.Set(this);
    if (!window)
        window = glint::Ref<glint::Window>(gameObject()->GetComponentInChildren<glint::Window>(true));
    // The refusal count outlives a restart: it is read back here, raised in OnClick and zeroed by
    // ResetNotEnoughCount. A store without the key starts at 0.
    lackOfCoinByPropCount = glint::Preferences::Current().GetInt(PROP_COUNT_KEY, 0);
}

void ModalConfirmBuyProp::OnDestroyed() {
    // Cleared only while it still points here, so a dialog created later keeps its own
    // registration.
    if (instance.Get() == this)
        instance.Reset();
}

// The labels are a snapshot taken as the dialog opens; without a profile both balances read 0.
// Nothing is refused here, since the balance is tested in OnClick.
void ModalConfirmBuyProp::Show(int n, int p) {
    count = n;
    price = p;
    UserAgent* user = UserAgent::instance.Get();
    if (coinText)
        coinText->SetText(std::to_string(user ? user->coins : 0));
    if (propText)
        propText->SetText(std::to_string(user ? user->props : 0));
    if (countText)
        countText->SetText("x" + std::to_string(count));
    if (priceText)
        priceText->SetText(std::to_string(price));
    gameObject()->SetAsLastSibling();
    if (window)
        window->TurnOn();
    if (auto* t = EventTracker::instance.Get())
        t->TrackEvent("popup_window", {{"popup_id", "confirm_buy_prop"}});
}

void ModalConfirmBuyProp::OnClick() {
    UserAgent* user = UserAgent::instance.Get();
    const int coins = user ? user->coins : 0;
    // The price itself is enough: at a price of 900, 900 coins buy and 899 do not. A missing
    // profile takes this branch too, because there is nobody to charge.
    if (!user || coins < price) {
        Log::InfoF("prop purchase: {} coins, {} asked", coins, price);
        LackOfCoins::Toast();
        // The counter goes in by reference, so the member and the stored value grow together;
        // false selects the prop side of the pack offers.
        LackOfCoins::Count(lackOfCoinByPropCount, PROP_COUNT_KEY, false);
    } else {
        // The reward dialog keeps the props as owed before the coins go, so a process that dies
        // in between still hands them over at the next start.
        EconomyServices::ShowReward(count, ObtainType::Prop, "", false, nullptr, 0, 0, false, false);
        user->AddCoins(-price, "buy_prop");
    }
    if (window)
        window->TurnOff();
}

void ModalConfirmBuyProp::ResetNotEnoughCount(bool save) {
    lackOfCoinByPropCount = 0;
    if (save)
        LackOfCoins::Store(PROP_COUNT_KEY, 0);
    else
        glint::Preferences::Current().SetInt(PROP_COUNT_KEY, 0);
}

// ---------------------------------------------------------------- layout

ModalConfirmBuyProp* BuildModalConfirmBuyProp(GameObject* canvas) {
    namespace st = style;
    // Positions below are offsets from the card's centre, so its top edge is at y = 500 and its
    // bottom edge at -500.
    const glint::Vector2 size{880, 1000};
    st::Dialog d = st::DialogFrame("ModalConfirmBuyProp", canvas, "buy_props", size);
    auto* dialog = d.root->AddComponent<ModalConfirmBuyProp>();
    dialog->window = glint::Ref<glint::Window>(d.window);

    // The balances under the title.
    auto balance = [&](const char* name, const char* icon, float x) {
        // The two pills are 320 wide and centred at -176 and 176, which leaves 32 between them.
        // The lambda returns the number's label, which Show fills in later.
        GameObject* b = st::Node(name, d.card, {x, size.y / 2 - 210}, {320, 104});
        st::Sliced(b, "pill", 52, st::PAGE_TOP)->raycastTarget = false;
        st::IconImage("Icon", b, icon, {-104, 0}, 80);
        return st::Label("Count", b, "0", st::BODY, st::TEXT, {36, 0}, {200, 80}, true);
    };
    dialog->coinText = glint::Ref<glint::Text>(balance("Coins", "coin", -176));
    dialog->propText = glint::Ref<glint::Text>(balance("Props", "wand", 176));

    // What is on offer.
    GameObject* offer = st::Node("Offer", d.card, {0, -10}, {560, 400});
    st::Sliced(offer, "card", st::CARD_RADIUS, st::REWARD_BG)->raycastTarget = false;
    st::IconImage("Icon", offer, "wand", {0, 50}, 220);
    dialog->countText =
        glint::Ref<glint::Text>(st::Label("Count", offer, "x0", st::TITLE + 8, st::TEXT, {0, -130}, {480, 96}, true));

    // The price button: the coin and the price.
    const float buttonW = 480;
    GameObject* buyObject =
        st::Node("Buy", d.card, {0, -size.y / 2 + st::MARGIN + st::PRIMARY_H / 2}, {buttonW, st::PRIMARY_H});
    glint::Image* face = st::Sliced(buyObject, "pill", st::PRIMARY_H / 2, st::BRAND);
    auto* buy = buyObject->AddComponent<glint::Button>();
    buy->targetGraphic = face;
    buy->transition = glint::Selectable::Transition::Scale;
    buy->pressedScale = 0.94f;
    st::IconImage("Coin", buyObject, "coin", {-80, 0}, 64);
    dialog->priceText = glint::Ref<glint::Text>(st::Label("Price", buyObject, "0", st::BUTTON, st::ON_BRAND, {40, 0},
                                                          {240, st::PRIMARY_H}, true, glint::TextAnchor::MiddleLeft));
    // The text is aligned left in a box 240 wide, so a centre of -32 + 120 = 88 puts its left edge
    // at -32. The coin ends at -80 + 32 = -48, which leaves 16 between coin and price whatever the
    // number's length.
    glint::RectTransform::Of(dialog->priceText->gameObject())->SetAnchoredPosition({-32 + 120, 0});

    glint::Ref<ModalConfirmBuyProp> ref(dialog);
    buy->onClick.AddListener([ref] {
        if (ModalConfirmBuyProp* c = ref.Get())
            c->OnClick();
    });
    CloseWindowAtOnce(d.window);
    return dialog;
}

}  // namespace glintwork
