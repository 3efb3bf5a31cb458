/*
 * Runs a small dialog with two switches and one action button. Show stores the caller's action and
 * turns the window on; the window's onOn event then copies the sound and music state from
 * SettingScene into the switches, and a switch change goes back to that page. The state lives in
 * SettingScene, so without its instance the switches are neither filled in nor passed on.
 */
#include "modes/blockpuzzle/ModelSettingTetris.h"

#include "shell/SettingScene.h"
#include "shell/ui/SwitchRow.h"

#include "core/ui/HouseStyle.h"

#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Widgets.h"

namespace glintwork {

void ModelSettingTetris::OnCreated() {
    instance = this;
    if (!window)
        window = gameObject()->GetComponentInChildren<glint::Window>(true);
}

void ModelSettingTetris::OnDestroyed() {
    // A newer dialog may have taken over instance, so it is cleared only when it still points
    // here.
    if (instance == this)
        instance = nullptr;
}

void ModelSettingTetris::Show(std::function<void()> completion) {
    action = std::move(completion);
    if (window)
        window->TurnOn();
}

void ModelSettingTetris::OnOn() {
    SettingScene* page = SettingScene::instance;
    if (!page)
        return;
    // Set without notifying, or filling in the switches would run OnToggleChange and report the
    // state back to the page.
    if (soundToggle)
        soundToggle->SetIsOnWithoutNotify(page->soundOn);
    if (musicToggle)
        musicToggle->SetIsOnWithoutNotify(page->musicOn);
}

void ModelSettingTetris::OnActionClick() {
    if (window)
        window->TurnOff();
    // Once: a second press of a closing dialog must not restart twice.
    auto run = std::move(action);
    // Cleared before run is called, so an action that calls Show again keeps the new one it
    // stores.
    action = nullptr;
    if (run)
        run();
}

void ModelSettingTetris::OnToggleChange(glint::Toggle* toggle) {
    SettingScene* page = SettingScene::instance;
    if (!page || !toggle)
        return;
    if (toggle == musicToggle)
        page->OnMusicStateChange(toggle->isOn());
    else if (toggle == soundToggle)
        page->OnSoundStateChange(toggle->isOn());
}

ModelSettingTetris* BuildModelSettingTetris(glint::GameObject* canvas) {
    constexpr float CARD_W = 920, ROW_W = CARD_W - 2 * style::INSET;
    constexpr float TITLE_AREA = 160, BUTTON_AREA = style::PRIMARY_H + 2 * style::GAP + 16;
    constexpr float CARD_H = TITLE_AREA + 2 * ROW_H + BUTTON_AREA;
    style::Dialog d = style::DialogFrame("ModelSettingTetris", canvas, "setting_title", {CARD_W, CARD_H});
    auto* m = d.root->AddComponent<ModelSettingTetris>();
    m->window = d.window;
    glint::GameObject* rows = style::Node("Rows", d.card, {0, CARD_H / 2 - TITLE_AREA - ROW_H}, {ROW_W, 2 * ROW_H});
    auto* layout = rows->AddComponent<glint::VerticalLayoutGroup>();
    layout->childAlignment = glint::TextAnchor::MiddleCenter;
    layout->childControlWidth = false;
    layout->childControlHeight = false;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    // The listeners hold a Ref and look the component up on each event, so they do nothing once it
    // is gone.
    glint::Ref<ModelSettingTetris> self(m);
    m->soundToggle = SwitchRow("Sound", rows, "sound_on", "setting_sound", {0, 0}, ROW_W);
    m->musicToggle = SwitchRow("Music", rows, "music", "setting_music", {0, 0}, ROW_W);
    for (glint::Toggle* t : {m->soundToggle, m->musicToggle})
        t->onValueChanged.AddListener([self, t](bool) {
            if (ModelSettingTetris* s = self.Get())
                s->OnToggleChange(t);
        });
    // The screen passes its restart.
    glint::Button* act = style::PillButton("Action", d.card, "restart", style::BRAND, "restart", false);
    // -CARD_H / 2 is the card's bottom edge; adding half the button's height leaves GAP + 16 free
    // below the button.
    glint::RectTransform::Of(act->gameObject())
        ->SetAnchoredPosition({0, -CARD_H / 2 + style::GAP + 16 + style::PRIMARY_H / 2});
    act->onClick.AddListener([self] {
        if (ModelSettingTetris* s = self.Get())
            s->OnActionClick();
    });
    d.window->onOn.AddListener([self] {
        if (ModelSettingTetris* s = self.Get())
            s->OnOn();
    });
    CloseAtOnce(d.window);
    return m;
}

}  // namespace glintwork
