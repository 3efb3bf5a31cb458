/*
 * Offers coins for a rewarded video in a small dialog. Show writes the current coin amount into
 * the text and opens the window; WatchAd starts the video and closes the window without waiting
 * for the outcome. The reward callback pays the coins on its own, so the dialog keeps no state
 * between the two.
 */
#include "economy/ModalWatchAd.h"

#include "economy/ModalObtain.h"
#include "economy/ShopScene.h"

#include "shell/CloseWindow.h"

#include "core/Utils.h"
#include "core/sdk/EventTracker.h"
#include "core/ui/HouseStyle.h"
#include "modes/diamond/EconomyServices.h"
#include "modes/diamond/Game.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

#include <string>

namespace glintwork {

using glint::GameObject;

void ModalWatchAd::OnCreated() {
    instance = glint::Ref<ModalWatchAd>(this);
}

void ModalWatchAd::OnDestroyed() {
    // Leaves the slot alone if another dialog has registered since.
    if (instance.Get() == this)
        instance.Reset();
}

void ModalWatchAd::Show() {
    // The text is rebuilt at each show, so a changed coin amount or language is picked up. The
    // English phrase stands in when the key has no translation.
    if (glint::Text* t = text.Get()) {
        t->SetText(Utils::ReplaceWithNumber(style::PhraseOr("watch_ad_for_coins", "Watch a video for {0} coins"),
                                            ShopScene::coinWatchAd, "", ""));
    }
    if (glint::Window* w = leanWindow.Get())
        w->TurnOn();
    if (EventTracker* tracker = EventTracker::instance.Get())
        tracker->TrackAdButtonShow("exit_shop");
}

void ModalWatchAd::WatchAd() {
    // Captures nothing, so it still works if the dialog is destroyed while the video plays. The
    // amount is read when the reward is paid, from the same value the text was made with.
    auto reward = [] {
        EconomyServices::ShowReward(ShopScene::coinWatchAd, ObtainType::Coin, "exit_shop_ad", false, nullptr, 0, 0,
                                    false, false);
    };
    ModalObtain::PlayVideo("exit_shop", reward, nullptr);
    if (glint::Window* w = leanWindow.Get())
        w->TurnOff();
}

ModalWatchAd* BuildModalWatchAd(GameObject* canvas) {
    namespace st = style;
    const glint::Vector2 size{880, 760};
    st::Dialog d = st::DialogFrame("ModalWatchAd", canvas, "watch_ad_title", size);
    // The coins on a warm disc.
    GameObject* disc = st::Node("Coins", d.card, {0, 90}, {280, 280});
    st::Sliced(disc, "pill", 140, st::REWARD_BG)->raycastTarget = false;
    st::IconImage("Icon", disc, "moneybag", {0, 10}, 180);
    // Built empty; Show fills it before the window opens.
    glint::Text* body = st::Label("Text", d.card, "", st::BODY, st::TEXT, {0, -120}, {size.x - 2 * 72, 120}, false);
    glint::Button* watch = st::PillButton("Watch", d.card, "watch_ad_button", st::BRAND, "video", false, 560);
    // For the height of 760 this gives y = -380 + 66 = -314 plus the margin.
    glint::RectTransform::Of(watch->gameObject())->SetAnchoredPosition({0, -size.y / 2 + st::MARGIN + 66});

    auto* dialog = d.root->AddComponent<ModalWatchAd>();
    dialog->leanWindow = glint::Ref<glint::Window>(d.window);
    dialog->text = glint::Ref<glint::Text>(body);
    // The listener tests this reference at each press instead of holding a bare pointer to the
    // dialog.
    glint::Ref<ModalWatchAd> ref(dialog);
    watch->onClick.AddListener([ref] {
        if (ModalWatchAd* m = ref.Get())
            m->WatchAd();
    });
    CloseWindowAtOnce(d.window);
    return dialog;
}

}  // namespace glintwork
