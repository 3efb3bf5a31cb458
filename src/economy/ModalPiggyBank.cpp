/*
 * Drives the piggy bank dialog on top of the rules object bank, which picks the tier and holds two
 * amounts: pigAccCoins, what is in the bank, and prePigAccCoins, what was last shown. Won coins
 * enter through CheckShow, which writes them to the preferences and calls Show; Show either sets
 * the final amount at once or starts a count-up that finishes in EndCountUp. The buy button only
 * starts a store purchase; the coins leave the bank later, when EmptyPiggy is called with the
 * product. Anyone paying out must read PiggyCoins before that call.
 */
#include "economy/ModalPiggyBank.h"

#include "economy/IAPManager.h"
#include "economy/MissionBarFill.h"
#include "economy/TimeLeftText.h"

#include "shell/SceneManager.h"

#include "core/Coroutines.h"
#include "core/Facade.h"
#include "core/Utils.h"
#include "core/sdk/EventTracker.h"
#include "core/ui/HouseStyle.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

#include <cmath>
#include <string>

namespace glintwork {

using glint::Log;

namespace {

std::string Times(int n) {
    return "x" + std::to_string(n);
}

// The bubble is the text's parent object, so hiding it also hides whatever is drawn around the
// text. A missing text gives null, which SetShown and Toggle accept.
glint::GameObject* BubbleOf(const glint::Ref<glint::Text>& text) {
    return text ? text->gameObject()->parent() : nullptr;
}

void SetShown(glint::GameObject* g, bool shown) {
    if (g)
        g->SetActive(shown);
}

void Toggle(glint::GameObject* g) {
    if (g)
        g->SetActive(!g->activeSelf());
}

}  // namespace

void ModalPiggyBank::OnCreated() {
    instance = glint::Ref<ModalPiggyBank>(this);
    Facade::slots.modalPiggyBank.Set(this);
    ShellNeighbours::piggy.Set(this);
    GrantTargets::bank.Set(this);
    if (!window)
        window = glint::Ref<glint::Window>(gameObject()->GetComponentInChildren<glint::Window>(true));
    auto& prefs = glint::Preferences::Current();
    // Keys that were never written read as 0, so a new player starts with an empty bank and
    // nothing bought.
    bank.maxPigPackBoughtIndex = prefs.GetInt(MAX_BOUGHT_KEY, 0);
    bank.pigAccCoins = prefs.GetInt(ACC_KEY, 0);
    // A negative stored amount, say -20, becomes 0 in memory; the stored value stays until the
    // next write of ACC_KEY.
    if (bank.pigAccCoins < 0) {
        Log::WarningF("piggy bank: {} coins in the bank read as 0", bank.pigAccCoins);
        bank.pigAccCoins = 0;
    }
    // Loaded coins count as already shown: the first count-up's number starts from them, even
    // though the bar may still fill from wherever it stands.
    bank.prePigAccCoins = bank.pigAccCoins;
    bank.piggyTriggerIdx = prefs.GetInt(TRIGGER_KEY, 0);
    bank.piggyLastActiveDays = prefs.GetInt(LAST_ACTIVE_KEY, 0);
}

void ModalPiggyBank::OnDestroyed() {
    // A dialog destroyed after its successor was created must not clear the successor's
    // registration.
    if (instance.Get() == this)
        instance.Reset();
}

int ModalPiggyBank::Days() {
    return Utils::ElapseDaySinceInstall();
}

int64_t ModalPiggyBank::RemindMs() {
    return Utils::GetRemindTimeInDateRange(PiggyRules::PERIOD_DAYS, PiggyRules::START_DAY, PiggyRules::OPEN_DAYS);
}

bool ModalPiggyBank::CanShow() const {
    // Fit only refreshes the tier and the badge flag; the entry is const for the home page.
    return const_cast<PiggyRules&>(bank).CanShow(Days(), RemindMs());
}

std::string ModalPiggyBank::GetRemindText() const {
    return TimeLeftText(RemindMs());
}

// Tells whether the bank is on offer and, as a side effect, empties it for a new period and puts
// up the home button. It does not open the dialog.
bool ModalPiggyBank::CheckActive() {
    if (RemindMs() <= 0 || !CanShow())
        return false;
    const int d = Days();
    if (bank.DueEmptyByTime(d)) {
        Log::InfoF("piggy bank: a new period on day {}; the bank is emptied", d);
        // The day is kept in the rules object and in the preferences, from which OnCreated reads
        // it back, so a restart still knows when the bank was last emptied.
        bank.piggyLastActiveDays = d;
        auto& prefs = glint::Preferences::Current();
        prefs.SetInt(LAST_ACTIVE_KEY, d);
        bank.Reset();
        // This clears the home button, so the button has to be set after this block; in the other
        // order an open bank would lose it.
        WriteEmptied();
        if (!prefs.Save())
            Log::Warning("piggy bank: the emptied bank could not be saved");
    }
    if (SceneManager* sm = SceneManager::instance)
        sm->SetNewbieButton(SceneManager::NEWBIE_BTN_PIG);
    return true;
}

void ModalPiggyBank::CheckShow(int coins) {
    // When Collect refuses the coins, nothing is written and no dialog opens.
    if (!bank.Collect(coins, Days(), RemindMs()))
        return;
    if (SceneManager* sm = SceneManager::instance)
        sm->SetNewbieButton(SceneManager::NEWBIE_BTN_PIG);
    // Saved with the game's next save.
    glint::Preferences::Current().SetInt(ACC_KEY, bank.pigAccCoins);
    Show();
}

void ModalPiggyBank::Show() {
    // Fit has to succeed before bank.data is dereferenced below.
    if (!bank.Fit(Days())) {
        Log::Info("piggy bank: no tier fits today; nothing to show");
        return;
    }
    const Data& tier = *bank.data;
    // Bubbles left open by an earlier showing are closed; the amount's bubble comes back when the
    // count-up starts.
    SetShown(BubbleOf(notOkText), false);
    SetShown(BubbleOf(accText), false);

    if (milestones[0])
        milestones[0]->SetText(Times(tier.milestone1));
    if (milestones[1])
        milestones[1]->SetText(Times(tier.milestone2));
    if (notOkText) {
        std::string hint = style::PhraseOr("collect_coin_unlock", "Collect {0} coins to unlock");
        // Replaces the first {0}, three characters long: with a milestone of 500 the fallback
        // reads "Collect 500 coins to unlock". A phrase without the placeholder is shown
        // unchanged.
        if (auto at = hint.find("{0}"); at != std::string::npos)
            hint.replace(at, 3, std::to_string(tier.milestone1));
        notOkText->SetText(hint);
    }
    if (badgeLabel)
        badgeLabel->SetText("+" + std::to_string(tier.discount) + "%");
    // The buttons start from the amount last shown, so when new coins reach the milestone the buy
    // button appears as the count-up ends, not before it.
    SetButtons(bank.prePigAccCoins);

    std::string price;
    if (IAPManager* store = IAPManager::Get())
        price = store->LocalizedPrice(tier.sku);
    // Without a store, or without a price from it, the button carries a plain word instead.
    if (price.empty())
        price = style::PhraseOr("purchase", "Buy");
    if (priceText)
        priceText->SetText(price);

    if (countdown)
        countdown->SetText(GetRemindText());
    gameObject()->SetAsLastSibling();
    if (glint::Window* w = window.Get())
        w->TurnOn();
    bank.isReachMilestone = bank.pigAccCoins >= tier.milestone1;
    if (auto* t = EventTracker::instance.Get())
        t->TrackEvent("popup_window", {{"popup_id", "piggy_bank"}});

    // The bar as drawn decides whether to animate: from 0.3 to 0.5 counts up, from 0.5 to 0.3 is
    // set at once.
    const float f = bank.Fill(bank.pigAccCoins);
    const float current = BarFill();
    if (f <= current) {
        // Nothing to count up; an amount that shrank (an emptied bank) shows at once.
        ++countUpSerial_;
        // Ids start at 1, so 0 matches no pending callback and a running count-up stops at its
        // next step.
        countUp_ = 0;
        SetAmount(bank.pigAccCoins);
        SetBar(f);
        SetButtons(bank.pigAccCoins);
        return;
    }
    if (const int reached = bank.MilestoneCrossed()) {
        if (trackMilestone)
            trackMilestone(reached);
        else if (auto* t = EventTracker::instance.Get())
            t->TrackPiggyBank(reached);
    }
    StartCountUp(current, f);
}

void ModalPiggyBank::StartCountUp(float fromFill, float toFill) {
    // Both callbacks carry this id and compare it with countUp_, so a newer Show silences the
    // older run.
    const int id = ++countUpSerial_;
    countUp_ = id;
    const int from = bank.prePigAccCoins;
    glint::Ref<ModalPiggyBank> self(this);
    auto run = [self, id, from, fromFill, toFill] {
        ModalPiggyBank* m = self.Get();
        if (!m || m->countUp_ != id)
            return;
        SetShown(BubbleOf(m->accText), true);
        Coroutines* runner = Coroutines::instance.Get();
        if (!runner) {
            m->EndCountUp(id);
            return;
        }
        runner->Tween(0.f, 1.f, COUNT_SECONDS, [self, id, from, fromFill, toFill](float p) {
            ModalPiggyBank* mm = self.Get();
            if (!mm || mm->countUp_ != id)
                return;
            mm->SetBar(fromFill + (toFill - fromFill) * p);
            const int to = mm->bank.pigAccCoins;
            // Rounds to a whole coin: from 100 to 125 at p = 0.5 gives 112.5, shown as 112 in the
            // default rounding mode, which takes halves to the even number.
            mm->SetAmount(static_cast<int>(std::nearbyint(from + static_cast<float>(to - from) * p)));
            if (p >= 1.f)
                mm->EndCountUp(id);
        });
    };
    if (Coroutines* runner = Coroutines::instance.Get()) {
        runner->Post(run, COUNT_DELAY, true);
    } else {
        Log::Warning("piggy bank: no deferred-action runner; the amount shows at once");
        // Called directly, run finds no runner either and goes straight to EndCountUp.
        run();
    }
}

// Sets the exact final values, whatever the last step rounded to, and marks them as shown so the
// next count-up starts here.
void ModalPiggyBank::EndCountUp(int id) {
    if (countUp_ != id)
        return;
    countUp_ = 0;
    SetAmount(bank.pigAccCoins);
    SetBar(bank.Fill(bank.pigAccCoins));
    bank.prePigAccCoins = bank.pigAccCoins;
    SetButtons(bank.pigAccCoins);
}

// Shows one button and hides the other, judged by the amount on screen rather than the one in the
// bank.
void ModalPiggyBank::SetButtons(int amountShown) {
    const bool buy = bank.ShowsBuy(amountShown);
    if (okButton)
        okButton->gameObject()->SetActive(buy);
    if (notOkButton)
        notOkButton->gameObject()->SetActive(!buy);
    if (buy)
        SetShown(BubbleOf(notOkText), false);
}

void ModalPiggyBank::SetAmount(int amount) {
    if (accText)
        accText->SetText(Times(amount));
}

void ModalPiggyBank::SetBar(float fill) {
    SetBarFill(processBar.Get(), fill);
}

float ModalPiggyBank::BarFill() const {
    // A missing bar counts as empty.
    return processBar ? processBar->fillAmount() : 0.f;
}

bool ModalPiggyBank::BuyShown() const {
    return okButton && okButton->gameObject()->activeSelf();
}

bool ModalPiggyBank::IsShowing() const {
    return window && window->on();
}

void ModalPiggyBank::Hide() {
    if (glint::Window* w = window.Get())
        w->TurnOff();
}

void ModalPiggyBank::OnOkClick() {
    Hide();
    // Checks the real amount, since the button may have been set for an amount shown earlier.
    if (!bank.data || !bank.ShowsBuy(bank.pigAccCoins)) {
        // The bank is sold from its first milestone on, never empty.
        Log::WarningF("piggy bank: {} coins are not for sale yet", bank.pigAccCoins);
        return;
    }
    if (IAPManager* store = IAPManager::Get())
        store->Purchase(bank.data->sku);
    else
        Log::WarningF("piggy bank: no store to buy {} from", bank.data->sku);
}

void ModalPiggyBank::OnNoOkClick() {
    Toggle(BubbleOf(notOkText));
}

void ModalPiggyBank::OnPigClick() {
    Toggle(BubbleOf(accText));
}

// ---------------------------------------------------------------- purchases

bool ModalPiggyBank::IsPiggySku(const std::string& sku) const {
    return PiggyRules::TierOfSku(sku) != nullptr;
}

int ModalPiggyBank::PiggyCoins(const std::string& sku) const {
    return bank.CoinsFor(sku);
}

// Sell changes the amount and both purchase indexes in memory, so it runs before they are written.
// Nothing is saved here.
void ModalPiggyBank::EmptyPiggy(const std::string& sku) {
    const int coins = bank.Sell(sku);
    Log::InfoF("piggy bank: {} sold with {} coins", sku, coins);
    auto& prefs = glint::Preferences::Current();
    prefs.SetInt(MAX_BOUGHT_KEY, bank.maxPigPackBoughtIndex);
    prefs.SetInt(TRIGGER_KEY, bank.piggyTriggerIdx);
    WriteEmptied();
}

int ModalPiggyBank::UpdateMaxPigPackIndexAndGetCoins(const std::string& sku) {
    // Read first, because EmptyPiggy takes the coins out. A failed save is only logged and the
    // coins are still returned.
    const int coins = PiggyCoins(sku);
    EmptyPiggy(sku);
    if (!glint::Preferences::Current().Save())
        Log::Warning("piggy bank: the sold bank could not be saved");
    return coins;
}

// Writes whatever the bank holds now, so Reset or Sell must have run before.
void ModalPiggyBank::WriteEmptied() {
    if (SceneManager* sm = SceneManager::instance)
        sm->ClearNewbieButton();
    glint::Preferences::Current().SetInt(ACC_KEY, bank.pigAccCoins);
}

}  // namespace glintwork
