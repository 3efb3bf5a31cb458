/*
 * Shows the game's switches in a dialog and passes each change to SettingScene, which holds the
 * real values. When the window turns on, OnOn copies the page's state into the toggles; when the
 * player flips one, OnToggleChange finds which it is and calls the page's matching handler. Show
 * decides beforehand which parts are visible: the pen row depends on the game type and the restart
 * button on a stored action. Without a settings page, neither copying nor forwarding takes place.
 */
#include "shell/ModalSetting.h"

#include "core/Facade.h"
#include "core/ui/HouseStyle.h"
#include "shell/SceneManager.h"
#include "shell/SettingScene.h"
#include "shell/ShellNeighbours.h"
#include "shell/ui/SwitchRow.h"

#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

#include "engine/ui/Selectable.h"
#include "engine/ui/Widgets.h"

namespace glintwork {

using glint::GameObject;

void ModalSetting::OnCreated() {
    instance = this;
    Facade::slots.modalSetting.Set(this);
    if (!window)
        window = gameObject()->GetComponentInChildren<glint::Window>(true);
}

void ModalSetting::OnDestroyed() {
    if (instance == this)
        instance = nullptr;
}

void ModalSetting::Show() {
    // In the stitch tutorial the call ends here, before any row or the window is changed.
    if (auto* stitch = ShellNeighbours::stitch.Get(); stitch && stitch->IsTutorialMode())
        return;
    // With no SceneManager the game counts as diamond, so the pen row is shown.
    const bool diamond = !SceneManager::instance || SceneManager::instance->gameType == SceneManager::GameType::Diamond;
    if (glint::GameObject* row = penRow ? penRow : (penToggle ? penToggle->gameObject() : nullptr))
        row->SetActive(diamond);
    // Checked at each Show, so restartAction has to be set before the call for the button to
    // appear.
    if (restartButton)
        restartButton->gameObject()->SetActive(static_cast<bool>(restartAction));
    if (window)
        window->TurnOn();
}

void ModalSetting::Hide() {
    if (window)
        window->TurnOff();
}

// Leaves the window open and keeps the action, so closing the dialog is up to the action itself.
void ModalSetting::OnRestartClick() {
    if (restartAction)
        restartAction();
}

void ModalSetting::OnOn() {
    SettingScene* page = SettingScene::instance;
    if (!page)
        return;
    // Set without notifying, because a normal change would run OnToggleChange and send the page
    // its own values back.
    auto set = [](glint::Toggle* t, bool on) {
        if (t)
            t->SetIsOnWithoutNotify(on);
    };
    set(soundToggle, page->soundOn);
    set(musicToggle, page->musicOn);
    set(vibrateToggle, page->vibrateOn);
    set(penToggle, page->penOn);
    set(thumbToggle, page->thumbOn);
    set(autoChangeToggle, page->autoChangeOn);
    set(noErrFillToggle, page->noErrOn);
}

// Tells the switches apart by pointer. A new one needs a branch here, a line in OnOn and an entry
// in the builder's rows; without the branch its changes are dropped.
void ModalSetting::OnToggleChange(glint::Toggle* toggle) {
    SettingScene* page = SettingScene::instance;
    if (!page || !toggle)
        return;
    const bool on = toggle->isOn();
    if (toggle == musicToggle)
        page->OnMusicStateChange(on);
    else if (toggle == soundToggle)
        page->OnSoundStateChange(on);
    else if (toggle == vibrateToggle)
        page->OnVibrateStateChange(on);
    else if (toggle == penToggle)
        page->OnPenStateChange(on);
    else if (toggle == autoChangeToggle)
        page->OnAutoChangeColorChange(on);
    else if (toggle == noErrFillToggle)
        page->OnNoFillErrChange(on);
    else if (toggle == thumbToggle)
        page->OnShowThumbChange(on);
}

}  // namespace glintwork

// ---------------------------------------------------------------- layout

namespace glintwork {

namespace {
constexpr float CARD_W = 920;
constexpr float ROW_W = CARD_W - 2 * style::INSET;
}  // namespace

ModalSetting* BuildModalSetting(glint::GameObject* canvas) {
    struct RowSpec {
        const char* name;
        const char* icon;
        const char* key;
        // A pointer to member lets the loop below store each toggle in its own field of the
        // component.
        glint::Toggle* ModalSetting::*field;
    };
    const RowSpec rows[] = {
        {"Sound", "sound_on", "setting_sound", &ModalSetting::soundToggle},
        {"Music", "music", "setting_music", &ModalSetting::musicToggle},
        {"Vibrate", "bell", "setting_vibrate", &ModalSetting::vibrateToggle},
        {"Pen", "pencil", "setting_pen", &ModalSetting::penToggle},
        {"Thumb", "gallery", "setting_thumb", &ModalSetting::thumbToggle},
        {"AutoChange", "palette", "setting_auto_change", &ModalSetting::autoChangeToggle},
        {"NoErrFill", "check", "setting_no_err_fill", &ModalSetting::noErrFillToggle},
    };
    constexpr int N = sizeof(rows) / sizeof(rows[0]);
    constexpr float TITLE_AREA = 160, BUTTON_AREA = style::PRIMARY_H + 2 * style::GAP + 16;
    // The card grows with the table: seven rows give 160 + 7 * ROW_H + BUTTON_AREA.
    const float cardH = TITLE_AREA + N * ROW_H + BUTTON_AREA;
    style::Dialog d = style::DialogFrame("ModalSetting", canvas, "setting_title", {CARD_W, cardH});

    // The list's top edge lies TITLE_AREA below the card's top, which leaves exactly BUTTON_AREA
    // under the last row.
    GameObject* list = style::Node("Rows", d.card, {0, cardH / 2 - TITLE_AREA - N * ROW_H / 2}, {ROW_W, N * ROW_H});
    auto* m = d.root->AddComponent<ModalSetting>();
    m->window = d.window;
    // Rows sit in a centred stack, so a hidden pen row leaves no hole between rows.
    auto* layout = list->AddComponent<glint::VerticalLayoutGroup>();
    layout->childAlignment = glint::TextAnchor::MiddleCenter;
    // The layout only places the rows; their width and height stay as SwitchRow made them.
    layout->childControlWidth = false;
    layout->childControlHeight = false;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    glint::Ref<ModalSetting> self(m);
    for (const RowSpec& r : rows) {
        glint::Toggle* t = SwitchRow(r.name, list, r.icon, r.key, {0, 0}, ROW_W);
        m->*(r.field) = t;
        // The listener ignores the value it is given, since OnToggleChange reads the state from
        // the captured toggle.
        t->onValueChanged.AddListener([self, t](bool) {
            if (ModalSetting* s = self.Get())
                s->OnToggleChange(t);
        });
    }
    m->penRow = m->penToggle->gameObject();

    glint::Button* done = style::PillButton("Done", d.card, "setting_done", style::BRAND, "", false);
    // Leaves GAP + 16 below the button and GAP between it and the rows.
    glint::RectTransform::Of(done->gameObject())
        ->SetAnchoredPosition({0, -cardH / 2 + style::GAP + 16 + style::PRIMARY_H / 2});
    done->onClick.AddListener([self] {
        if (ModalSetting* s = self.Get())
            s->Hide();
    });
    m->restartButton = style::IconButton("Restart", d.card, "restart", {64, -64}, 96, false, {0, 1});
    m->restartButton->onClick.AddListener([self] {
        if (ModalSetting* s = self.Get())
            s->OnRestartClick();
    });
    // Hidden until a Show finds a restart action.
    m->restartButton->gameObject()->SetActive(false);
    // Tied to the window's own event, so the toggles are refreshed at each opening, even one that
    // does not come through Show.
    d.window->onOn.AddListener([self] {
        if (ModalSetting* s = self.Get())
            s->OnOn();
    });
    CloseAtOnce(d.window);
    return m;
}

}  // namespace glintwork
