/*
 * Shows an amount of owed coins and pays it out when the window turns off. Show keeps the amount
 * in returnCoins and opens the window; the window's off event calls OnDismiss, which credits the
 * profile, saves, and then runs the stored action. The button pays nothing itself, it just turns
 * the window off. Emptying returnCoins is what makes a further off event harmless.
 */
#include "economy/ModalCompensation.h"

#include "shell/CloseWindow.h"

#include "core/sdk/EventTracker.h"
#include "core/ui/HouseStyle.h"
#include "data/UserAgent.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

#include <fmt/format.h>

namespace glintwork {

using glint::GameObject;
using glint::Log;

void ModalCompensation::OnCreated() {
    instance = glint::Ref<ModalCompensation>(this);
}

void ModalCompensation::OnDestroyed() {
    if (instance.Get() == this)
        instance.Reset();
}

bool ModalCompensation::IsShowing() const {
    glint::Window* w = window.Get();
    return w && w->on();
}

// The amount is stored before the check, so zero or a negative amount replaces one still waiting
// and opens nothing.
void ModalCompensation::Show(int coins) {
    returnCoins = coins;
    if (coins <= 0)
        return;
    if (glint::Text* t = text.Get())
        t->SetText(fmt::format("+{}", coins));
    if (glint::Window* w = window.Get())
        w->TurnOn();
    if (EventTracker* tracker = EventTracker::instance.Get())
        tracker->TrackEvent("popup_window", {{"popup_id", "return_coins"}});
}

void ModalCompensation::OnDismiss() {
    if (returnCoins <= 0)
        return;
    UserAgent* user = UserAgent::instance.Get();
    // returnCoins, the stored key and the action all stay as they were, so a later off event can
    // still pay.
    if (!user) {
        Log::Warning("compensation: no profile to pay; the coins stay owed");
        return;
    }
    const int coins = returnCoins;
    // Zeroed before the payout, so a second call reached from inside it returns at the top.
    returnCoins = 0;
    auto& prefs = glint::Preferences::Current();
    // The key goes first, unsaved: the wallet's save carries both, so no kill pays twice.
    prefs.SetInt(KEY, 0);
    user->AddCoins(coins, "returnCoins");
    if (!prefs.Save())
        Log::Error("compensation: the preference store could not be saved");
    Log::InfoF("compensation: {} coins paid back", coins);
    // Moved out and cleared before the call, so an action that sets a new one does not have it
    // erased afterwards.
    std::function<void()> action = std::move(dismissAction);
    dismissAction = nullptr;
    if (action)
        action();
}

ModalCompensation* BuildModalCompensation(GameObject* canvas) {
    namespace st = style;
    const glint::Vector2 size{880, 720};
    st::Dialog d = st::DialogFrame("ModalCompensation", canvas, "compensation_title", size);
    st::PhraseLabel("Body", d.card, "compensation_body", st::BODY, st::TEXT_SECONDARY, {0, 150}, {size.x - 2 * 72, 64},
                    false);
    GameObject* amount = st::Node("Amount", d.card, {0, 0}, {420, 160});
    st::Sliced(amount, "pill", 80, st::REWARD_BG)->raycastTarget = false;
    st::IconImage("Coin", amount, "coin", {-110, 0}, 96);
    glint::Text* text = st::Label("Text", amount, "+0", st::TITLE, st::Hex(0xE08600), {50, 0}, {220, 120}, true);
    glint::Button* ok = st::PillButton("Collect", d.card, "compensation_ok", st::BRAND, "coin", false);
    // Half the card, -360, is its lower edge; the button's own lower edge ends up MARGIN above it.
    glint::RectTransform::Of(ok->gameObject())->SetAnchoredPosition({0, -size.y / 2 + st::MARGIN + st::PRIMARY_H / 2});

    auto* dialog = d.root->AddComponent<ModalCompensation>();
    dialog->window = glint::Ref<glint::Window>(d.window);
    dialog->text = glint::Ref<glint::Text>(text);
    glint::Window* w = d.window;
    ok->onClick.AddListener([w] { w->TurnOff(); });
    glint::Ref<ModalCompensation> ref(dialog);
    d.window->onOff.AddListener([ref] {
        if (ModalCompensation* c = ref.Get())
            c->OnDismiss();
    });
    CloseWindowAtOnce(d.window);
    ModalCompensation::instance = ref;
    return dialog;
}

}  // namespace glintwork
