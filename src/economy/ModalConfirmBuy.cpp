/*
 * Asks the player to confirm a spend at one price, or at a second price shown beside a struck
 * first one. Show fills the one dialog for a theme, a prop or an import and opens it; the two
 * buttons lead through Confirm to DidBuy, which compares the price with the balance. Enough coins
 * let the purchase go on, too few open the shop, and a theme shortage is also counted in the
 * preferences. Show has to run before a confirm, since prices, okAction and isBuyTheme come from
 * it, and the window's off event drops the action again.
 */
#include "economy/ModalConfirmBuy.h"

#include "economy/ModalPack.h"

#include "shell/CellMaterials.h"
#include "shell/SceneManager.h"
#include "shell/ShellToast.h"
#include "shell/CloseWindow.h"

#include "core/Facade.h"
#include "core/sdk/EventTracker.h"
#include "core/ui/HouseStyle.h"
#include "data/Pic.h"
#include "data/UserAgent.h"
#include "data/import/ImportServices.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/render/Material.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

#include <initializer_list>

namespace glintwork {

using glint::GameObject;
using glint::Log;

namespace {

// Lays the shown children of a button out in a row centred on it, each as wide as it draws.
void CentreRow(std::initializer_list<std::pair<GameObject*, float>> items, float gap) {
    // Starting at minus one gap leaves gaps only between items. A 64 wide coin and a 100 wide
    // price with gap 16 give -16 + 80 + 116 = 180, so x starts at -90, the coin is centred at -58
    // and the price at 40. Null and hidden items take no room, and heights and y stay as they are.
    float total = -gap;
    for (const auto& [g, w] : items)
        if (g && g->activeSelf())
            total += w + gap;
    float x = -total / 2;
    for (const auto& [g, w] : items) {
        if (!g || !g->activeSelf())
            continue;
        auto* rt = glint::RectTransform::Of(g);
        rt->SetSizeDelta({w, rt->sizeDelta().y});
        rt->SetAnchoredPosition({x + w / 2, rt->anchoredPosition().y});
        x += w + gap;
    }
}

// Reads the current text, so it has to be called after SetText. The 4 extra units keep the label a
// little wider than its text; a missing label counts as 0.
float DrawnWidth(glint::Text* t) {
    return t ? t->preferredWidth() + 4 : 0.f;
}

}  // namespace

void ModalConfirmBuy::OnCreated() {
    instance = glint::Ref<ModalConfirmBuy>(this);
    Facade::slots.modalConfirmBuy.Set(this);
    ShellNeighbours::confirmBuy.Set(this);
    glint::Ref<ModalConfirmBuy> self(this);
    // The hook holds a Ref and asks it on each call, so it does nothing once the dialog is gone.
    ImportServices::confirmBuy = [self](std::shared_ptr<glint::Sprite> sprite, std::vector<int> p,
                                        std::function<void()> ok) {
        if (ModalConfirmBuy* d = self.Get())
            d->Show(std::move(sprite), std::move(p), std::move(ok), Type::Import);
    };
    if (!window)
        window = glint::Ref<glint::Window>(gameObject()->GetComponentInChildren<glint::Window>(true));
    // Read back from the preferences so the count of theme shortages goes on across starts.
    lackOfCoinByThemeCount = glint::Preferences::Current().GetInt(THEME_COUNT_KEY, 0);
}

void ModalConfirmBuy::OnDestroyed() {
    // If another dialog has taken over instance, this one must not remove the newer one's import
    // hook.
    if (instance.Get() != this)
        return;
    instance.Reset();
    ImportServices::confirmBuy = nullptr;
}

void ModalConfirmBuy::Show(std::shared_ptr<glint::Sprite> sprite, std::vector<int> p, std::function<void()> action,
                           Type kind) {
    // Returns before any field changes, so an earlier request keeps its price and action.
    if (p.empty()) {
        Log::Warning("spend confirmation without a price; nothing shown");
        return;
    }
    // There are two layouts, for one price and for two; {120, 80, 50} is treated as {120, 80}.
    if (p.size() > 2)
        p.resize(2);
    if (priceText)
        priceText->SetText(std::to_string(p.front()));
    if (glint::Image* img = image.Get()) {
        img->SetSprite(sprite);
        img->SetEnabled(sprite != nullptr);
        // The picture materials fit the picture by its aspect themselves.
        img->material = kind == Type::Prop ? nullptr : kind == Type::Import ? importMaterial : themeMaterial;
        img->preserveAspect = !img->material;
    }
    okAction = std::move(action);
    prices = std::move(p);
    type = kind;
    isBuyTheme = kind == Type::Theme;

    // One price shows the first button, which confirms prices[0]. Two prices show the second
    // button, which confirms prices[1], while prices[0] is just displayed in brackets and struck
    // through.
    const bool two = prices.size() == 2;
    if (button)
        button->gameObject()->SetActive(!two);
    if (button2)
        button2->gameObject()->SetActive(two);
    if (two) {
        // Our labels draw no strike tag: the line is drawn over the text instead.
        if (oldPriceText)
            oldPriceText->SetText("(" + std::to_string(prices[0]) + ")");
        if (priceText2)
            priceText2->SetText(std::to_string(prices[1]));
        if (button2) {
            GameObject* b = button2->gameObject();
            CentreRow({{oldPriceText ? oldPriceText->gameObject() : nullptr, DrawnWidth(oldPriceText.Get())},
                       {b->Find("Coin"), 64.f},
                       {priceText2 ? priceText2->gameObject() : nullptr, DrawnWidth(priceText2.Get())}},
                      16);
        }
        // Sized after the old price has its new text, and 8 wider than the label so that the line
        // sticks out at its ends. The thickness is kept.
        if (GameObject* s = strike.Get())
            if (auto* rt = glint::RectTransform::Of(s))
                rt->SetSizeDelta({DrawnWidth(oldPriceText.Get()) + 8, rt->sizeDelta().y});
    } else if (button) {
        CentreRow({{button->gameObject()->Find("Coin"), 64.f},
                   {priceText ? priceText->gameObject() : nullptr, DrawnWidth(priceText.Get())}},
                  16);
    }
    if (GameObject* p0 = panel.Get())
        if (auto* rt = glint::RectTransform::Of(p0))
            rt->SetSizeDelta({rt->sizeDelta().x, PANEL_HEIGHT});

    // The dialog is reused, so the key is set on every Show; otherwise an import title would
    // remain for the next purchase. Themes and props share one.
    if (title)
        if (auto* localized = title->gameObject()->GetComponent<glint::LocalizedText>())
            localized->SetKey(kind == Type::Import ? "confirm_import" : "confirm_purchase");
    // Last among its siblings, so it draws over the other children of the same parent.
    gameObject()->SetAsLastSibling();
    if (window)
        window->TurnOn();
    if (auto* t = EventTracker::instance.Get())
        t->TrackEvent("popup_window", {{"popup_id", "confirm_buy"}});
}

void ModalConfirmBuy::OnConfirmBuy() {
    Confirm(0);
}

void ModalConfirmBuy::OnConfirmBuy2() {
    Confirm(1);
}

// An index without a price is ignored, for example 1 when Show was given a single price. The
// window closes whatever the balance is, so after a shortage the dialog must be shown again with a
// new action.
void ModalConfirmBuy::Confirm(size_t priceIndex) {
    if (priceIndex >= prices.size())
        return;
    const int price = prices[priceIndex];
    // Taken before the window goes (its off event forgets it): the action may open another dialog.
    std::function<void()> action = std::move(okAction);
    // A moved-from std::function has no specified content, so it is emptied explicitly.
    okAction = nullptr;
    if (window)
        window->TurnOff();
    DidBuy(price, action);
}

// Returns false when the coins fall short and true otherwise; a balance equal to the price is
// enough. Without a profile the balance counts as 0, so any price above 0 leads to the shop.
bool ModalConfirmBuy::DidBuy(int price, const std::function<void()>& action) {
    UserAgent* user = UserAgent::instance.Get();
    const int coins = user ? user->coins : 0;
    if (coins < price) {
        Log::InfoF("spend confirmation: {} coins, {} asked; to the shop", coins, price);
        ShellNeighbours::Shop().Show("coins");
        LackOfCoins::Toast();
        if (isBuyTheme)
            LackOfCoins::Count(lackOfCoinByThemeCount, THEME_COUNT_KEY, true);
        return false;
    }
    if (isBuyTheme && pic && user) {
        user->BuyPic(price);
        pic->Unlock(false);
        if (SceneManager* scenes = SceneManager::instance)
            scenes->ShowGame(pic);
    }
    // Nothing is deducted around this call: for the action, DidBuy has only compared the balance
    // with the price.
    if (action)
        action();
    return true;
}

// Runs from the window's off event, so a cancelled request does not keep its action alive.
void ModalConfirmBuy::OnDismiss() {
    pic = nullptr;
    okAction = nullptr;
}

// With save false the zero is set in the preferences but not written out, which leaves it to the
// next save made by someone else.
void ModalConfirmBuy::ResetNotEnoughCount(bool save) {
    lackOfCoinByThemeCount = 0;
    if (save)
        LackOfCoins::Store(THEME_COUNT_KEY, 0);
    else
        glint::Preferences::Current().SetInt(THEME_COUNT_KEY, 0);
}

void LackOfCoins::Toast() {
    ShellToast::Show(style::PhraseOr("lack_of_coin", "Not enough coins"), TOAST_SECONDS);
}

// The new count is stored before the pack dialog is asked, so a reset made during CheckShow is not
// overwritten by the old number.
void LackOfCoins::Count(int& counter, const char* key, bool isCoin) {
    ++counter;
    Store(key, counter);
    if (ModalPack* pack = ModalPack::instance.Get())
        pack->CheckShow(isCoin, counter);
}

// A failed save is just logged; the counter in memory keeps its value.
void LackOfCoins::Store(const char* key, int value) {
    auto& prefs = glint::Preferences::Current();
    prefs.SetInt(key, value);
    if (!prefs.Save())
        Log::WarningF("spend confirmation: {} could not be saved", key);
}

// ---------------------------------------------------------------- layout

namespace {

// A brand pill with the coin and its price; the second kind leads with the struck first price.
glint::Button* PriceButton(const char* name, GameObject* card, float width, float y, glint::Text** oldPrice,
                           GameObject** strikeLine, glint::Text** pricePaid) {
    namespace st = style;
    // Show moves the children along x and sets their widths through CentreRow, so the x positions
    // and widths given here are starting values; the heights and y positions last.
    GameObject* g = st::Node(name, card, {0, y}, {width, st::PRIMARY_H});
    glint::Image* face = st::Sliced(g, "pill", st::PRIMARY_H / 2, st::BRAND);
    auto* b = g->AddComponent<glint::Button>();
    b->targetGraphic = face;
    b->transition = glint::Selectable::Transition::Scale;
    b->pressedScale = 0.94f;
    // oldPrice and strikeLine go together: passing the first without the second would write
    // through a null pointer.
    if (oldPrice) {
        *oldPrice = st::Label("OldPrice", g, "", st::BODY, {1, 1, 1, 0.7f}, {-150, 0}, {200, 80}, false);
        // A child of the old price, so it follows the label when the row is centred.
        GameObject* line = st::Node("Strike", (*oldPrice)->gameObject(), {0, 0}, {120, 4});
        auto* img = line->AddComponent<glint::Image>();
        img->SetColor({1, 1, 1, 0.85f});
        img->raycastTarget = false;
        *strikeLine = line;
    }
    // Show looks this child up by the name "Coin"; under another name it would be left out of the
    // row.
    st::IconImage("Coin", g, "coin", {0, 0}, 64);
    *pricePaid = st::Label("Price", g, "", st::BUTTON, st::ON_BRAND, {100, 0}, {240, st::PRIMARY_H}, true);
    return b;
}

}  // namespace

ModalConfirmBuy* BuildModalConfirmBuy(GameObject* canvas) {
    namespace st = style;
    const glint::Vector2 size{880, ModalConfirmBuy::PANEL_HEIGHT};
    st::Dialog d = st::DialogFrame("ModalConfirmBuy", canvas, "confirm_purchase", size);
    auto* dialog = d.root->AddComponent<ModalConfirmBuy>();
    dialog->window = glint::Ref<glint::Window>(d.window);
    dialog->title = glint::Ref<glint::Text>(d.title);
    dialog->panel = glint::Ref<GameObject>(d.card);
    CellMaterials& materials = CellMaterials::Shared();
    dialog->themeMaterial = materials.fitAspectRoundNoStyleMaterial;
    dialog->importMaterial = materials.fitAspectRoundNoStyleMaterial;

    // The item on a soft panel under the title.
    GameObject* frame = st::Node("ImageFrame", d.card, {0, 40}, {760, 800});
    st::Sliced(frame, "card", st::THUMB_RADIUS, st::PAGE_TOP)->raycastTarget = false;
    GameObject* picture = st::Node("Image", frame, {0, 0}, {680, 720});
    auto* img = picture->AddComponent<glint::Image>();
    img->raycastTarget = false;
    img->preserveAspect = true;
    dialog->image = glint::Ref<glint::Image>(img);

    // Measured from the card's centre: the lower edge, up by the margin, up by half the button, so
    // the button rests MARGIN above the edge.
    const float buttonY = -size.y / 2 + st::MARGIN + st::PRIMARY_H / 2;
    glint::Text *price = nullptr, *oldPrice = nullptr, *price2 = nullptr;
    GameObject* strike = nullptr;
    glint::Button* buy = PriceButton("Buy", d.card, 480, buttonY, nullptr, nullptr, &price);
    glint::Button* buy2 = PriceButton("Buy2", d.card, 600, buttonY, &oldPrice, &strike, &price2);
    // Both buttons sit at the same height, so just one may be active; Show picks it by the number
    // of prices.
    buy2->gameObject()->SetActive(false);
    dialog->button = glint::Ref<glint::Button>(buy);
    dialog->button2 = glint::Ref<glint::Button>(buy2);
    dialog->priceText = glint::Ref<glint::Text>(price);
    dialog->oldPriceText = glint::Ref<glint::Text>(oldPrice);
    dialog->priceText2 = glint::Ref<glint::Text>(price2);
    dialog->strike = glint::Ref<GameObject>(strike);

    glint::Ref<ModalConfirmBuy> ref(dialog);
    buy->onClick.AddListener([ref] {
        if (ModalConfirmBuy* c = ref.Get())
            c->OnConfirmBuy();
    });
    buy2->onClick.AddListener([ref] {
        if (ModalConfirmBuy* c = ref.Get())
            c->OnConfirmBuy2();
    });
    d.window->onOff.AddListener([ref] {
        if (ModalConfirmBuy* c = ref.Get())
            c->OnDismiss();
    });
    CloseWindowAtOnce(d.window);
    return dialog;
}

}  // namespace glintwork
