/*
 * Runs the shop page: it builds the coin and prop cells once at creation, refreshes packs, prices
 * and buttons each time the page is enabled, and drives its small animations from the frame
 * callbacks. Clicks are told apart by the cell's sibling index and end in a store purchase, a
 * video or a confirm dialog, with amounts taken from ShopRules. Show records where the player came
 * from before activating the page, and Hide uses that record to offer a video and hand control
 * back. The video bonus and the discount's start live in preferences, so both outlast the page.
 */
#include "economy/ShopScene.h"

#include "economy/Countdown.h"
#include "economy/IAPManager.h"
#include "economy/MissionManager.h"
#include "economy/ModalConfirmBuy.h"
#include "economy/ModalConfirmBuyProp.h"
#include "economy/ModalObtain.h"
#include "economy/ModalWatchAd.h"

#include "shell/SceneManager.h"
#include "shell/ShellToast.h"

#include "core/Facade.h"
#include "core/IPlatformMethods.h"
#include "core/Utils.h"
#include "core/sdk/EventTracker.h"
#include "core/ui/HouseStyle.h"
#include "data/Dao.h"
#include "data/DaoSeed.h"
#include "data/UserAgent.h"
#include "modes/diamond/EconomyServices.h"
#include "modes/diamond/Game.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/render/Sprite.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace glintwork {

using glint::GameObject;
using glint::Log;

namespace {

constexpr float LABEL_WAIT = 1.5f;
constexpr float LABEL_TURN = 0.2f;
constexpr float LABEL_PERIOD = 2 * (LABEL_WAIT + 2 * LABEL_TURN);
constexpr float SHAKE_STEP = 0.04f;
constexpr float BUTTON_ANIMATION_SECONDS = 1.6f;

// Without an engine the step is 0, so the animations hold still instead of failing.
float DeltaTime() {
    glint::Engine* e = glint::Engine::Current();
    return e ? e->time().deltaTime : 0.f;
}

bool HasVideo() {
    return Facade::platformMethods().HasVideo();
}

// The daily video limit; its counters never move, so this never refuses as built.
bool ReachedDayLimit(int todayCount) {
    if (todayCount <= ShopRules::WATCH_AD_LIMIT_COUNT - 1)
        return false;
    ShellToast::Show(style::PhraseOr("reach_day_watch_ad_limit", "No more free videos today"), 0.7f);
    return true;
}

std::string Phrase(const std::string& key, const char* fallback) {
    return style::PhraseOr(key, fallback);
}

void SetText(const glint::Ref<glint::Text>& t, const std::string& s) {
    if (glint::Text* text = t.Get())
        text->SetText(s);
}

void SetActive(const glint::Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.Get())
        o->SetActive(on);
}

// With no Dao the answer is false, which selects the current coin table.
bool UsePreviousCoinReward() {
    Dao* dao = Dao::instance.Get();
    return dao && dao->usePreviousCoinReward;
}

// With no user the answer is false, so cell 2 still counts as not yet bought and carries the
// once-only bonus.
bool HasBuySpecificCoins() {
    UserAgent* user = UserAgent::instance.Get();
    return user && user->hasBuySpecificCoins;
}

struct OwnedStyles : IOwnedStylesValue {
    int GetOwnDiamondsValue() override { return ShopScene::GetOwnDiamondsValue(); }
};

// The shell's shop: the page is made active (and so created) only when first shown, so the slot
// holds this forwarder from the start.
struct ShopForwarder : IShopEntry {
    // The instance is looked up on each call, so the forwarder can be registered before the page
    // exists and keeps working if the page is created anew.
    void ShowFromScene(BaseScene* from) override {
        if (ShopScene* s = ShopScene::instance.Get())
            s->ShowFromScene(from);
        else
            Log::Warning("shop: asked for with no shop page");
    }
    void Show(const std::string& section) override {
        if (ShopScene* s = ShopScene::instance.Get())
            s->Show(section);
        else
            Log::WarningF("shop: asked for at {} with no shop page", section);
    }
};

}  // namespace

// ---------------------------------------------------------------- ShopCell

void ShopCell::Bind(int idx, int c1, int c2, std::shared_ptr<glint::Sprite> sprite,
                    std::function<void(glint::Transform*)> click, const std::string& label) {
    // count1 has to be stored before UpdatePlusCount below, which works out the total and the
    // percentage from it.
    count1 = c1;
    count2 = c2;
    SetActive(freeButton, idx == 0);
    SetActive(buyButton, idx != 0);
    if (glint::Image* img = image.Get())
        img->SetSprite(std::move(sprite));
    UpdatePlusCount(c2, false);
    onClick = std::move(click);
    labelText = label;
    // Read back only after UpdatePlusCount has written the badge, so this holds the cell's own
    // percentage and not the prototype's text. The turning label returns to it.
    initText = badgeText ? badgeText->text() : "";
    if (!labelText.empty())
        RestartLabel();
}

// Redraws the cell for a new bonus while the base amount stays as bound. With clearExtraLabelText
// the turning label ends for good: the timer stops, the scale goes back to full in case it was
// caught mid-turn, and the new percentage becomes the text to rest on.
void ShopCell::UpdatePlusCount(int count, bool clearExtraLabelText) {
    if (clearExtraLabelText) {
        labelTime_ = -1.f;
        labelText.clear();
        if (glint::Text* t = badgeText.Get())
            t->transform().localScale = glint::Vector3(1.f);
    }
    const ShopRules::CellFace face = ShopRules::Face(count1, count);
    count2 = count;
    SetActive(badge, face.badgeShown);
    SetText(text1, face.totalText);
    SetText(text0, face.baseText);
    // The strike goes over the base amount, so it appears only when Face returned one, which takes
    // a bonus above 0.
    SetActive(strike, !face.baseText.empty());
    SetText(badgeText, face.badgeText);
    if (clearExtraLabelText)
        initText = face.badgeText;
}

void ShopCell::OnClick() {
    if (onClick)
        onClick(&transform());
}

// OnDisabled stopped the timer, so a labelled cell starts its cycle again from the percentage
// whenever it is shown.
void ShopCell::OnEnabled() {
    if (!labelText.empty())
        RestartLabel();
}

void ShopCell::OnDisabled() {
    // A negative time means no label is running, and OnFrame leaves at once on it.
    labelTime_ = -1.f;
}

void ShopCell::RestartLabel() {
    labelTime_ = 0.f;
    if (glint::Text* t = badgeText.Get()) {
        t->transform().localScale = glint::Vector3(1.f);
        t->SetText(initText);
    }
}

void ShopCell::OnFrame() {
    if (labelTime_ < 0.f)
        return;
    if (labelText.empty()) {
        labelTime_ = -1.f;
        return;
    }
    glint::Text* t = badgeText.Get();
    if (!t)
        return;
    // The remainder keeps the time inside one period even after a very long frame.
    labelTime_ = std::fmod(labelTime_ + DeltaTime(), LABEL_PERIOD);
    // Two halves: the badge's own text, then the label; each waits, then turns over.
    const float half = LABEL_WAIT + 2 * LABEL_TURN;
    const bool second = labelTime_ >= half;
    const float local = second ? labelTime_ - half : labelTime_;
    float scale = 1.f;
    bool showLabel = second;
    // First part of the turn: the current text shrinks to nothing. At 1.6 seconds the scale is 1 -
    // 0.1 / 0.2 = 0.5 and the percentage still shows.
    if (local >= LABEL_WAIT && local < LABEL_WAIT + LABEL_TURN) {
        scale = 1.f - (local - LABEL_WAIT) / LABEL_TURN;
    } else if (local >= LABEL_WAIT + LABEL_TURN) {
        scale = (local - LABEL_WAIT - LABEL_TURN) / LABEL_TURN;
        // The text changes where the scale is 0, so the swap itself is not seen. At 1.8 seconds
        // the label is growing at scale 0.5, and from 1.9 the second half keeps showing it at full
        // size.
        showLabel = !second;
    }
    t->transform().localScale = glint::Vector3(std::clamp(scale, 0.f, 1.f));
    t->SetText(showLabel ? Phrase(labelText, "Once only") : initText);
}

// ---------------------------------------------------------------- SpecialPack

void SpecialPack::UpdateUI(int idx) {
    IAPManager* store = IAPManager::Get();
    if (!store)
        return;
    // Stopped before anything is redrawn, so that a countdown started for an earlier index cannot
    // go on ticking under the new pack.
    StopCountdown();
    gameObject()->SetActive(true);
    idx = std::clamp(idx, 0, IAPManager::SPECIAL_PACK_COUNT - 1);
    index = idx;
    // Indexes from 3 up are discounted forms of the third pack and share its title: index 3 gives
    // min(3, 2) + 1 = 3, so "pack3".
    const int shown = std::min(idx, 2) + 1;
    if (glint::Text* t = title.Get()) {
        t->SetText(Phrase("pack" + std::to_string(shown), ("Pack " + std::to_string(shown)).c_str()));
        t->SetColor(idx == 0 ? titleColors[0] : titleColors[1]);
    }
    // An index past the end of the list takes the last background. The empty check matters because
    // size() - 1 would wrap around on an empty list.
    if (glint::Image* b = bg.Get(); b && !bgSprites.empty())
        b->SetSprite(bgSprites[std::min<size_t>(static_cast<size_t>(idx), bgSprites.size() - 1)]);
    const auto [packCoins, packProps] = IAPManager::GetSpecialPackAward(idx);
    SetText(coins, "x" + std::to_string(packCoins));
    SetText(props, "x" + std::to_string(packProps));
    if (glint::Text* c = countdown.Get())
        c->gameObject()->SetActive(false);
    if (glint::Text* o = originalPriceText.Get())
        o->gameObject()->SetActive(false);
    SetText(badgeText, "+" + std::to_string(ShopRules::SpecialBadge(idx)) + "%");
    // Stored even while the store has no products yet, because SetPrices and OnClick both work
    // from this sku later.
    sku = IAPManager::GetSpecialPackSku(idx);
    if (store->HasProducts())
        SetText(priceText, store->LocalizedPrice(sku));
    // Only the discounted indexes get the second price and a countdown. For the others both texts
    // were hidden above, which also clears what an earlier discounted showing left behind.
    if (idx >= 3 && originalPriceText) {
        // The regular pack's price, struck, over the discounted one.
        originalPriceText->gameObject()->SetActive(true);
        if (store->HasProducts())
            originalPriceText->SetText(store->LocalizedPrice(IAPManager::GetSpecialPackSku(2)));
        const int64_t start = Utils::GetLong(ShopRules::KEY_SPECIAL_PACK_OFF, 0);
        if (auto left = ShopRules::CountdownLeft(start, Utils::CurrentTimeMillis())) {
            // The time left is taken from the clock once here; from then on OnFrame counts it down
            // by frame time, with tick_ holding the part of a second not yet used.
            remaining_ = *left;
            counting_ = true;
            tick_ = 0.f;
            ShowCountdown();
        }
    }
}

void SpecialPack::ShowCountdown() {
    if (glint::Text* c = countdown.Get()) {
        c->gameObject()->SetActive(true);
        c->SetText(CountdownText(remaining_));
    }
}

void SpecialPack::StopCountdown() {
    counting_ = false;
}

// Frame time does not cover the hidden period, so the count is dropped here. ShopScene::OnEnabled
// calls UpdateUI again, which takes the remaining time afresh from the stored start.
void SpecialPack::OnDisabled() {
    StopCountdown();
}

void SpecialPack::OnFrame() {
    const float dt = DeltaTime();
    if (animateLeft_ > 0.f) {
        animateLeft_ -= dt;
        if (GameObject* b = button.Get()) {
            // A heartbeat: two quick swells a second.
            const float t = BUTTON_ANIMATION_SECONDS - animateLeft_;
            // The scale peaks at 1.08, for instance at t = 0.25. On the last frame it is set to
            // exactly 1, so the button does not stay swollen.
            const float s = animateLeft_ > 0.f ? 1.f + 0.08f * std::fabs(std::sin(t * 6.2832f)) : 1.f;
            b->transform().localScale = glint::Vector3(s, s, 1.f);
        }
    }
    if (!counting_)
        return;
    tick_ += dt;
    // A long frame is caught up in whole seconds: a tick_ of 2.5 takes off two seconds and carries
    // 0.5 over.
    while (counting_ && tick_ >= 1.f) {
        tick_ -= 1.f;
        remaining_ -= 1000;
        // Starting from 2500 ms the steps leave 1500, 500 and then -500, so the third tick ends
        // the discount. UpdateUI(2) then redraws this cell as the regular pack, and the return
        // leaves the loop, since there is nothing more to count.
        if (remaining_ < 0) {
            StopCountdown();
            SetText(originalPriceText, "");
            UpdateUI(2);
            return;
        }
        ShowCountdown();
    }
}

void SpecialPack::OnClick() {
    if (IAPManager* store = IAPManager::Get(); store && !sku.empty())
        store->Purchase(sku);
}

void SpecialPack::AnimateButton() {
    animateLeft_ = BUTTON_ANIMATION_SECONDS;
}

// ---------------------------------------------------------------- ShopScene

void ShopScene::OnCreated() {
    BaseScene::OnCreated();
    instance = glint::Ref<ShopScene>(this);
    // The stored bonus is forced into 0 to 100, so an odd preference value can neither lower the
    // reward nor raise it past the maximum.
    coinCountsPlus[0] = std::clamp(glint::Preferences::Current().GetInt(ShopRules::WATCH_AD_BONUS_KEY, 0), 0,
                                   ShopRules::VIDEO_BONUS_MAX);
    // The resting x is taken once, before any shake has moved the coin; the shake's targets are
    // worked out from it.
    if (GameObject* c = coin.Get())
        coinInitX = c->transform().localPosition.x;
    // The base amounts are fixed here for the life of the page; the cells and the video reward
    // both use this copy.
    coinCounts = ShopRules::CoinTable(UsePreviousCoinReward());

    // Placeholder children must go first, because the click handlers use the sibling index as the
    // cell number and a leftover child would shift it. The loop relies on Destroy taking the child
    // out of the container at once.
    for (GameObject* container : {coinContainer.Get(), itemContainer.Get()})
        if (container)
            while (container->childCount() > 0)
                GameObject::Destroy(container->GetChild(0));

    // The click callbacks hold this Ref and check it when they run, so a click after the page is
    // gone does nothing.
    glint::Ref<ShopScene> self(this);
    if (coinContainer && coinCellPrototype) {
        for (int i = 0; i < ShopRules::CELL_COUNT; ++i) {
            ShopCell* cell = coinCellPrototype(coinContainer.Get());
            const bool onceOnly = i == ShopRules::ONCE_ONLY_INDEX && !HasBuySpecificCoins();
            // A cell still on the once-only offer shows 900 instead of its table bonus. This
            // follows the same condition as ShopRules::CoinBonus, so the face matches what
            // GetTotalCount grants.
            const int bonus = onceOnly ? ShopRules::ONCE_ONLY_BONUS : coinCountsPlus[static_cast<size_t>(i)];
            auto sprite =
                i < static_cast<int>(coinCellSprites.size()) ? coinCellSprites[static_cast<size_t>(i)] : nullptr;
            cell->Bind(
                i, coinCounts[static_cast<size_t>(i)], bonus, sprite,
                [self](glint::Transform* t) {
                    if (ShopScene* s = self.Get())
                        s->OnCoinClick(t);
                },
                onceOnly ? ShopRules::ONCE_ONLY_LABEL : "");
            // Pushed for every cell, including the video cell 0, so that a position in coinTexts
            // equals the cell index SetPrices builds its product names from.
            coinTexts.push_back(cell->buyText);
            if (i == 0) {
                watchAdButtons.push_back(cell->watchAdButton);
                watchAdGetCoinCell = glint::Ref<ShopCell>(cell);
            }
        }
    }
    if (itemContainer && itemCellPrototype) {
        for (int i = 0; i < ShopRules::CELL_COUNT; ++i) {
            ShopCell* cell = itemCellPrototype(itemContainer.Get());
            auto sprite =
                i < static_cast<int>(itemCellSprites.size()) ? itemCellSprites[static_cast<size_t>(i)] : nullptr;
            cell->Bind(
                i, ShopRules::ITEM_COUNTS[static_cast<size_t>(i)], ShopRules::ITEM_COUNTS_PLUS[static_cast<size_t>(i)],
                sprite,
                [self](glint::Transform* t) {
                    if (ShopScene* s = self.Get())
                        s->OnItemClick(t);
                },
                "");
            itemTexts.push_back(cell->buyText);
            if (i == 0)
                watchAdButtons.push_back(cell->watchAdButton);
        }
    }
}

void ShopScene::OnDestroyed() {
    // Cleared only if it still points here, so that destroying an old page does not drop a newer
    // one.
    if (instance.Get() == this)
        instance.Reset();
}

void ShopScene::SetPrices() {
    IAPManager* store = IAPManager::Get();
    // The prices are written once per page. Until the store has its products nothing is marked, so
    // the next OnEnabled tries again.
    if (isPriceSet || !store || !store->HasProducts())
        return;
    isPriceSet = true;
    try {
        // Starts at 1 because cell 0 is paid for with a video. Entry 3 asks for the price of
        // "coin_new_3", the same name OnCoinClick buys.
        for (size_t i = 1; i < coinTexts.size(); ++i)
            SetText(coinTexts[i], store->LocalizedPrice("coin_new_" + std::to_string(i)));
        for (const auto& pack : specialPacks)
            if (SpecialPack* p = pack.Get(); p && !p->sku.empty())
                SetText(p->priceText, store->LocalizedPrice(p->sku));
        for (size_t i = 1; i < itemTexts.size() && i < ShopRules::ITEM_PRICES.size(); ++i)
            SetText(itemTexts[i], std::to_string(ShopRules::ITEM_PRICES[i]));
    } catch (const std::exception& e) {
        Log::WarningF("shop: the prices could not be set: {}", e.what());
    }
}

void ShopScene::OnEnabled() {
    BaseScene::OnEnabled();
    if (EventTracker* tracker = EventTracker::instance.Get())
        tracker->TrackEvent("pay_btnshow");
    // On a first showing the packs may have no sku yet and are skipped here; their UpdateUI calls
    // below write their own prices.
    SetPrices();
    const bool online = Facade::platformMethods().isNetworkConnected();
    // The video buttons follow the network state at the moment of showing; they are not updated
    // while the page stays open.
    for (const auto& b : watchAdButtons)
        if (glint::Button* button = b.Get())
            button->SetInteractable(online);
    // The board must not take touches meant for the page. OnDisabled turns them on again, so the
    // two calls have to stay paired.
    if (Game::instance)
        Game::instance->EnableTouch(false);
    SetActive(specialOfferContainer, false);
    if (SpecialPack* p = specialPacks[1].Get())
        p->gameObject()->SetActive(true);
    if (SpecialPack* p = specialPacks[0].Get())
        p->UpdateUI(0);
    if (SpecialPack* p = specialPacks[1].Get())
        p->UpdateUI(1);
    if (SpecialPack* p = specialPacks[2].Get()) {
        // While the discount runs, the third cell shows the pack index the store last recorded;
        // otherwise it shows index 2. The 3 stands in only when there is no store, and UpdateUI
        // then returns without drawing.
        const int last = IAPManager::Get() ? IAPManager::Get()->lastSpecialBoughtIdx : 3;
        p->UpdateUI(ShopRules::ThirdPackIndex(Utils::GetLong(ShopRules::KEY_SPECIAL_PACK_OFF, 0),
                                              Utils::CurrentTimeMillis(), last));
    }
    UpdateDiamondCells();
    // No balance shown yet: the mismatch makes the next OnFrame write the coins even if they have
    // not changed.
    shownCoins_ = -1;
}

void ShopScene::OnDisabled() {
    // Gives the tracker back the scene name that Show saved, so later events are not counted under
    // the shop.
    if (EventTracker* tracker = EventTracker::instance.Get())
        tracker->SetScene(preScene);
    if (Game::instance) {
        if (preScene == "game")
            Game::instance->UpdateBannerState();
        Game::instance->EnableTouch(true);
    }
}

void ShopScene::OnFrame() {
    // The balance is compared each frame, so a change of coins from anywhere appears without a
    // notification, and the text is rewritten only when the number differs.
    if (UserAgent* user = UserAgent::instance.Get(); user && user->coins != shownCoins_) {
        shownCoins_ = user->coins;
        SetText(balanceText, std::to_string(shownCoins_));
    }
    if (shakeTime_ < 0.f)
        return;
    GameObject* coinObject = coin.Get();
    if (!coinObject) {
        shakeTime_ = -1.f;
        return;
    }
    const float a = coinInitX * 0.01f;
    // Each target is held against the resting x, with a step of 1%. For a resting x of 200 the
    // coin goes to 202, 198, 204 and 198, spending 0.04 seconds on each leg.
    const float targets[] = {coinInitX + a, coinInitX - a, coinInitX + 2 * a, coinInitX - a};
    shakeTime_ += DeltaTime();
    const int step = static_cast<int>(shakeTime_ / SHAKE_STEP);
    if (step >= 4) {
        coinObject->transform().localPosition.x = targets[3];
        shakeTime_ = -1.f;
        return;
    }
    const float from = step == 0 ? shakeFrom_ : targets[step - 1];
    float u = (shakeTime_ - step * SHAKE_STEP) / SHAKE_STEP;
    // Eases each leg in and out. At 0.1 seconds step is 2 and u is 0.5, which stays 0.5, so in the
    // example above the coin is halfway from 198 to 204, at 201.
    u = u * u * (3.f - 2.f * u);
    coinObject->transform().localPosition.x = from + (targets[step] - from) * u;
}

void ShopScene::ShakeCoin() {
    if (GameObject* c = coin.Get()) {
        // The first leg starts from where the coin is now, so a second tap during a shake does not
        // make it jump.
        shakeFrom_ = c->transform().localPosition.x;
        shakeTime_ = 0.f;
    }
}

void ShopScene::Back() {
    if (gameObject()->activeInHierarchy())
        Hide();
}

void ShopScene::Show(const std::string& scrollTo) {
    // Asked for again while up (a dialog over the page sends the player to its coins): the page
    // it was opened from stays the one to go back to.
    const bool alreadyUp = gameObject()->activeInHierarchy();
    if (!alreadyUp) {
        preScene = EventTracker::instance ? EventTracker::instance->CurrentScene() : "";
        // When ShowFromScene opened the page, fromScene is already set and decides the return, so
        // no second scene is recorded.
        if (!fromScene && SceneManager::instance)
            returnScene_ = glint::Ref<BaseScene>(SceneManager::instance->GetCurrentScene());
    }
    // Cleared on every Show, so that Hide sees only a purchase launched since then when it decides
    // on the video offer.
    if (UserAgent* user = UserAgent::instance.Get())
        user->hasLaunchPurchase = false;
    gameObject()->SetActive(true);

    if (!scrollTo.empty())
        if (auto* rt = content ? glint::RectTransform::Of(content.Get()) : nullptr) {
            // A missing section counts as y = 0, so asking for it scrolls to the top instead of
            // failing.
            auto y = [this](const char* child) {
                GameObject* g = content->Find(child);
                glint::RectTransform* childRt = g ? glint::RectTransform::Of(g) : nullptr;
                return childRt ? childRt->anchoredPosition().y : 0.f;
            };
            // An unknown section name gives no target and leaves the content where it is. Only y
            // is changed, so the horizontal position survives.
            if (auto target =
                    ShopRules::ScrollTarget(scrollTo, y("CoinContainer"), y("ItemContainer"), y("SpecialPack3"))) {
                rt->SetAnchoredPosition({rt->anchoredPosition().x, *target});
                if (scrollTo == SPECIAL_PACK_SECTION)
                    if (SpecialPack* p = specialPacks[2].Get())
                        p->AnimateButton();
            }
        }
    if (visit.TakeTrack())
        if (EventTracker* tracker = EventTracker::instance.Get())
            tracker->TrackButtonClick("golds");
}

void ShopScene::ShowFromScene(BaseScene* from) {
    fromScene = glint::Ref<BaseScene>(from);
    // Both fields must be set before Show, which reads fromScene and uses up the skip. The skip
    // covers this one opening, and the next plain Show reports its click again.
    visit.skipTrackOnce = true;
    Show("top");
}

void ShopScene::Hide() {
    gameObject()->SetActive(false);
    UserAgent* user = UserAgent::instance.Get();
    // The exit offer is judged after the page is hidden but before the flags below are cleared. It
    // needs a visit from "home" with a video ready and no purchase launched or video started on
    // the page.
    if (todayWatchAdGetCoinCount <= 2 &&
        ShopRules::ShouldOfferExit(preScene, user && user->hasLaunchPurchase, hasTryPurchaseOrWatchAd, HasVideo()))
        if (ModalWatchAd* offer = ModalWatchAd::instance.Get())
            offer->Show();
    // Reset for the next visit, and only now, since the exit check above reads it.
    hasTryPurchaseOrWatchAd = false;
    // The scene that opened the page explicitly wins. The recorded one is used only if it is still
    // active and is not the shop itself, so control does not go to a hidden page.
    if (BaseScene* from = fromScene.Get()) {
        from->SetCurrentScene();
    } else if (BaseScene* back = returnScene_.Get(); back && back != this && back->gameObject()->activeInHierarchy()) {
        // Opened by Show: the page below takes the Back key again.
        back->SetCurrentScene();
    }
    // Both are dropped so that the next opening records its own origin; a leftover fromScene would
    // keep Show from noting the current scene.
    fromScene.Reset();
    returnScene_.Reset();
}

void ShopScene::OnCoinClick(glint::Transform* t) {
    if (!t)
        return;
    // The sibling index is the cell number, because OnCreated emptied the container and added the
    // cells in order.
    const int i = t->gameObject()->GetSiblingIndex();
    if (i >= 1) {
        if (IAPManager* store = IAPManager::Get())
            store->Purchase("coin_new_" + std::to_string(i), true);
        return;
    }
    if (ReachedDayLimit(todayWatchAdGetCoinCount) || !HasVideo())
        return;
    // Set when the video starts, not when it pays out, so even an unfinished video holds back the
    // exit offer for this visit.
    hasTryPurchaseOrWatchAd = true;
    glint::Ref<ShopScene> self(this);
    ModalObtain::PlayVideo(
        "ad_gamepage",
        [self] {
            ShopScene* s = self.Get();
            if (!s)
                return;
            // The reward uses the bonus as shown on the cell, before it is raised. With a bonus of
            // 20 the player gets 100 + 20 = 120, and the next video then offers 130.
            EconomyServices::ShowReward(s->coinCounts[0] + s->coinCountsPlus[0], ObtainType::Coin, "ad_reward", false,
                                        nullptr, 0, 0, false, false);
            if (s->coinCountsPlus[0] < ShopRules::VIDEO_BONUS_MAX) {
                s->coinCountsPlus[0] = ShopRules::NextVideoBonus(s->coinCountsPlus[0]);
                auto& prefs = glint::Preferences::Current();
                // Saved right away, so the raised bonus is still there after a restart. A failed
                // save is only logged, and the cell shows the new bonus all the same.
                prefs.SetInt(ShopRules::WATCH_AD_BONUS_KEY, s->coinCountsPlus[0]);
                if (!prefs.Save())
                    Log::Warning("shop: the video bonus could not be saved");
                if (ShopCell* cell = s->watchAdGetCoinCell.Get())
                    cell->UpdatePlusCount(s->coinCountsPlus[0], false);
            }
        },
        nullptr);
}

void ShopScene::OnItemClick(glint::Transform* t) {
    if (!t)
        return;
    const int i = t->gameObject()->GetSiblingIndex();
    if (i >= 1 && i < ShopRules::CELL_COUNT) {
        const auto k = static_cast<size_t>(i);
        // Props cost coins, so the purchase goes through a dialog and not the store. Cell 3 asks
        // 5000 coins for 10 + 5 = 15 props.
        if (ModalConfirmBuyProp* dialog = ModalConfirmBuyProp::instance.Get())
            dialog->Show(ShopRules::ITEM_COUNTS[k] + ShopRules::ITEM_COUNTS_PLUS[k], ShopRules::ITEM_PRICES[k]);
        return;
    }
    if (i != 0 || ReachedDayLimit(todayWatchAdGetItemCount) || !HasVideo())
        return;
    hasTryPurchaseOrWatchAd = true;
    ModalObtain::PlayVideo(
        "Magic_Wand",
        [] {
            EconomyServices::ShowReward(ShopRules::ITEM_COUNTS[0], ObtainType::Prop, "", false, nullptr, 0, 0, false,
                                        false);
        },
        nullptr);
}

void ShopScene::OnDiamondClick(glint::Transform* t) {
    UserAgent* user = UserAgent::instance.Get();
    if (!t || !user)
        return;
    const int i = t->gameObject()->GetSiblingIndex();
    // The index comes from the layout, so a child beyond the price table is ignored here before it
    // can index the table or the owned states.
    if (i < 0 || i >= static_cast<int>(ShopRules::DIAMOND_PRICES.size()))
        return;
    const auto k = static_cast<size_t>(i);
    if (user->GetDiamondOwnState()[k])
        return;
    const int price = ShopRules::DIAMOND_PRICES[k];
    // Too few coins is answered by shaking the coin, and no dialog opens.
    if (user->coins < price) {
        ShakeCoin();
        return;
    }
    std::shared_ptr<glint::Sprite> sprite;
    if (GameObject* img = t->gameObject()->Find("Image"))
        if (auto* image = img->GetComponent<glint::Image>())
            sprite = image->sprite();
    // The dialog may outlive the page, so its callback takes the index and price by value and the
    // page as a Ref.
    glint::Ref<ShopScene> self(this);
    ShellNeighbours::ConfirmBuy().Show(
        sprite, {price},
        [self, i, price] {
            // The user is looked up again when the player confirms, and without one nothing is
            // charged or unlocked.
            UserAgent* u = UserAgent::instance.Get();
            if (!u)
                return;
            u->AddCoins(-price, "unlock_diamond");
            u->SetDiamondOwn(i);
            if (MissionManager* m = MissionManager::instance.Get())
                m->BuyDiamond();
            // The purchase above stands even if the page is gone; only the exit flag and the
            // redraw need it.
            if (ShopScene* s = self.Get()) {
                s->hasTryPurchaseOrWatchAd = true;
                s->UpdateDiamondCells();
            }
        },
        IConfirmBuyEntry::Type::Prop);
}

void ShopScene::UpdateDiamondCells() {
    UserAgent* user = UserAgent::instance.Get();
    GameObject* g = diamondContainer.Get();
    if (!user || !g)
        return;
    // Children are matched to styles by position. The limit of 5 is the number of owned states, so
    // extra children in the layout are left alone.
    for (int i = 0; i < g->childCount() && i < 5; ++i) {
        const bool owned = user->GetDiamondOwnState()[static_cast<size_t>(i)];
        GameObject* cell = g->GetChild(i);
        if (GameObject* mark = cell->Find("Owned"))
            mark->SetActive(owned);
        if (GameObject* price = cell->Find("Price"))
            price->SetActive(!owned);
    }
}

void ShopScene::Policy() {
    Facade::platformMethods().Policy();
}

void ShopScene::Terms() {
    Facade::platformMethods().Terms();
}

// Needs no page, only the user, so OwnedStyles can answer before the shop was ever opened. Without
// a user the value is 0.
int ShopScene::GetOwnDiamondsValue() {
    UserAgent* user = UserAgent::instance.Get();
    return user ? ShopRules::OwnDiamondsValue(user->GetDiamondOwnState()) : 0;
}

int ShopScene::GetTotalCount(int index, bool isCoin) {
    return ShopRules::GetTotalCount(index, isCoin, UsePreviousCoinReward(), HasBuySpecificCoins());
}

// Ends the once-only offer on the cell: the bonus drops from 900 to 90, the label stops turning,
// and with the current table the total goes from 2700 to 1890. If the cells are not built yet
// nothing happens.
void ShopScene::UpdateSpecificCoinsBought() {
    if (coinContainer && coinContainer->childCount() > ShopRules::ONCE_ONLY_INDEX)
        if (auto* cell = coinContainer->GetChild(ShopRules::ONCE_ONLY_INDEX)->GetComponent<ShopCell>())
            cell->UpdatePlusCount(ShopRules::COIN_COUNTS_PLUS[ShopRules::ONCE_ONLY_INDEX], true);
}

void ShopScene::TurnOffSpecialPackDiscount() {
    if (SpecialPack* p = specialPacks[2].Get())
        p->UpdateUI(2);
    // A start of 0 makes DiscountOn false, so the next OnEnabled shows the regular pack too. The
    // redraw above has already stopped the running countdown.
    Utils::SetLong(ShopRules::KEY_SPECIAL_PACK_OFF, 0);
    if (!glint::Preferences::Current().Save())
        Log::Warning("shop: the end of the discount could not be saved");
}

void RegisterShopServices() {
    // The slots hold weakly; these live for the process and answer through the page's instance.
    static const auto styles = std::make_shared<OwnedStyles>();
    static const auto shop = std::make_shared<ShopForwarder>();
    CatalogueServices::ownedStyles.Set(std::static_pointer_cast<IOwnedStylesValue>(styles));
    ShellNeighbours::shop.Set(std::static_pointer_cast<IShopEntry>(shop));
}

}  // namespace glintwork
