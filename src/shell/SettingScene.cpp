/*
 * Keeps the player's switches in memory and in the preferences, and passes each change on to the
 * parts of the app it affects. SetupState loads the stored values and applies them; after that the
 * toggle handlers update the field, save it and push it to the game, the other modes or the
 * UserAgent. The fields are the truth and the toggles only mirror them, through SyncToggles. While
 * the page is enabled it also lends its colour to the shell's top holder and gives the old one
 * back when disabled. The remaining methods are links that hand over to the platform or to Plinth.
 */
#include "shell/SettingScene.h"

#include "core/Facade.h"
#include "core/Group.h"
#include "core/sdk/EventTracker.h"
#include "core/sdk/Plinth.h"
#include "data/UserAgent.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/ui/UIManager.h"
#include "shell/ModalMask.h"
#include "shell/SceneManager.h"
#include "shell/SettingNeighbours.h"
#include "shell/ShellNeighbours.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/storage/Audio.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace glintwork {

namespace {

// Only a stored 1 counts as on; def applies when the key has no value yet.
bool ReadSwitch(const char* key, int def) {
    return glint::Preferences::Current().GetInt(key, def) == 1;
}

// Saved at once: a switch the player just flipped survives a killed process.
void StoreSwitch(const char* key, bool on) {
    auto& p = glint::Preferences::Current();
    p.SetInt(key, on ? 1 : 0);
    // A failed save is only logged: the switch still works for this run, but may be back at its
    // old value after a restart.
    if (!p.Save())
        glint::Log::Warning(std::string("settings: could not save the switch ") + key);
}

void UserProperty(const char* name, bool on) {
    if (auto* t = EventTracker::instance.Get())
        t->SetUserProperty(name, on ? "on" : "off");
}

void MuteSource(glint::AudioSource* s, bool mute) {
    if (s)
        s->SetMute(mute);
}

// The diamond mode's effect sounds under the sound switch. The eraser and prop sounds are not
// among them.
void MuteDiamondSounds(bool mute) {
    // Without a game instance there is nothing to mute and the call does nothing.
    if (Game* g = Game::instance) {
        MuteSource(g->audioSuccess, mute);
        MuteSource(g->audioComplete, mute);
        MuteSource(g->audioWrong, mute);
        MuteSource(g->audioPaintDown, mute);
    }
}

void MuteMusic(bool mute) {
    if (Game* g = Game::instance)
        MuteSource(g->audioBgm, mute);
}

// Without notifying, or showing a stored value would run the change handler as if the player had
// tapped.
void SetToggle(glint::Toggle* t, bool on) {
    if (t)
        t->SetIsOnWithoutNotify(on);
}

void SetTopBarColor(const glint::Color& c) {
    if (SceneManager* m = SceneManager::instance)
        if (glint::Image* top = m->topHolder)
            top->SetColor(c);
}

}  // namespace

void SettingScene::OnCreated() {
    instance = this;
    BaseScene::OnCreated();
    // Taken before OnEnabled recolours the holder; OnDisabled puts this colour back. Read any
    // later, it could be the page's own colour.
    if (SceneManager* m = SceneManager::instance)
        if (glint::Image* top = m->topHolder)
            mainColor = top->color();
    // A fallback for a page whose builder gave no image.
    if (!pageImage)
        pageImage = GetComponent<glint::Image>();
    if (pageImage)
        subColor = pageImage->color();
    if (glint::GameObject* back = gameObject()->Find("Back"))
        backButton = back->GetComponent<glint::Button>();
    // Read once here, so a change of the property takes effect when the page is next created.
    enableAdDebugger = Facade::platformMethods().GetSystemProperty(AD_DEBUGGER_PROPERTY) == "1";
}

void SettingScene::OnEnabled() {
    BaseScene::OnEnabled();
    if (ModalMask* mask = ModalMask::instance)
        mask->Hide();
    // The fields may have changed while the page was closed, so the toggles are refreshed at each
    // opening.
    SyncToggles();
    SetTopBarColor(subColor);
    if (auto* t = EventTracker::instance.Get())
        t->TrackButtonClick("setup");
    if (signInSettingBadge)
        signInSettingBadge->SetActive(SettingNeighbours::SettingBadgeActive());
}

void SettingScene::OnDisabled() {
    BaseScene::OnDisabled();
    SetTopBarColor(mainColor);
}

void SettingScene::OnDestroyed() {
    // Cleared only if it still points here, so destroying an old page does not unregister a newer
    // one.
    if (instance == this)
        instance = nullptr;
    BaseScene::OnDestroyed();
}

// Presses the real button, so the Back key runs the same listener as a tap, including the return
// to the home page.
void SettingScene::Back() {
    if (backButton)
        backButton->Press();
}

void SettingScene::SyncToggles() {
    SetToggle(musicToggle, musicOn);
    SetToggle(soundToggle, soundOn);
    SetToggle(vibrateToggle, vibrateOn);
    SetToggle(penToggle, penOn);
    // Inverted, as the toggle means "remove": a stored 1 shows the toggle off and the note below
    // it visible.
    SetToggle(watermarkToggle, !watermarkOn);
    SetToggle(autoChangeToggle, autoChangeOn);
    SetToggle(noErrFillToggle, noErrOn);
    SetToggle(thumbToggle, thumbOn);
    if (removeWatermarkOff)
        removeWatermarkOff->SetActive(watermarkOn);
}

// Loads every switch and applies it without saving or reporting anything. The flag only changes
// defaults, for the pen, the automatic colour change and the error-free fill; a stored value wins
// over it.
void SettingScene::SetupState(bool isNoErrFillUser) {
    const int helperDefault = isNoErrFillUser ? 1 : 0;
    vibrateOn = ReadSwitch(KEY_VIBRATE, 1);
    penOn = ReadSwitch(KEY_PEN, helperDefault);

    musicOn = ReadSwitch(KEY_MUSIC, 1);
    MuteMusic(!musicOn);

    // The island builder and the draw puzzle keep their own sounds until the first change.
    soundOn = ReadSwitch(KEY_SOUND, 1);
    MuteDiamondSounds(!soundOn);
    if (auto* t = ShellNeighbours::tetris.Get())
        t->SetSoundMuted(!soundOn);

    watermarkOn = ReadSwitch(KEY_WATERMARK, 1);
    autoChangeOn = ReadSwitch(KEY_AUTO_CHANGE, helperDefault);
    noErrOn = ReadSwitch(KEY_NO_ERR_FILL, helperDefault);
    thumbOn = ReadSwitch(KEY_SHOW_THUMB, 1);
    SyncToggles();

    if (UserAgent* ua = UserAgent::instance.Get()) {
        // For players with the flag the two fill-anywhere fields are left as they are. For others
        // with nothing stored, noErrOn is false, so canFillAnywhere becomes true.
        if (!isNoErrFillUser) {
            ua->canFillAnywhere = !noErrOn;
            ua->hasFillAnywhere = true;
        }
        ua->canAutoChangeColor = autoChangeOn;
    }
}

void SettingScene::OnMusicStateChange(bool on) {
    // An unchanged value stops here, before it is saved, applied or reported; most handlers below
    // begin the same way.
    if (on == musicOn)
        return;
    musicOn = on;
    StoreSwitch(KEY_MUSIC, on);
    MuteMusic(!on);
    UserProperty("latest_music", on);
}

void SettingScene::OnSoundStateChange(bool on) {
    if (on == soundOn)
        return;
    soundOn = on;
    StoreSwitch(KEY_SOUND, on);
    MuteDiamondSounds(!on);
    ShellNeighbours::Island().SetSoundMuted(!on);
    if (auto* t = ShellNeighbours::tetris.Get())
        t->SetSoundMuted(!on);
    // Takes the switch itself, not its opposite like the muting calls above.
    if (auto* d = ShellNeighbours::drawPuzzle.Get())
        d->SetSoundOn(on);
    UserProperty("latest_sound", on);
}

void SettingScene::OnVibrateStateChange(bool on) {
    if (on == vibrateOn)
        return;
    vibrateOn = on;
    StoreSwitch(KEY_VIBRATE, on);
    UserProperty("latest_vibration", on);
}

void SettingScene::OnPenStateChange(bool on) {
    if (on == penOn)
        return;
    penOn = on;
    // Saved before the game is touched, so the choice is kept even when no game is open.
    StoreSwitch(KEY_PEN, on);
    // Turning it on leaves the pen to the game, which shows it when a placement needs it.
    if (!on)
        if (Game* g = Game::instance; g && g->pen && g->pen->parent())
            g->pen->parent()->gameObject()->SetActive(false);
    UserProperty("latest_pen", on);
}

void SettingScene::OnShowThumbChange(bool on) {
    if (on == thumbOn)
        return;
    thumbOn = on;
    StoreSwitch(KEY_SHOW_THUMB, on);
    // Hides the panel around the thumbnail, not just the picture; with no game page only the
    // stored value changes.
    if (GamePage* page = GamePage::instance; page && page->thumb)
        if (glint::Transform* panel = page->thumb->transform().parent())
            panel->gameObject()->SetActive(on);
}

void SettingScene::OnNoFillErrChange(bool on) {
    if (on == noErrOn)
        return;
    noErrOn = on;
    StoreSwitch(KEY_NO_ERR_FILL, on);
    // Opposite senses: with the error-free fill on, filling anywhere is off. This applies to every
    // player, whatever flag SetupState was given.
    if (UserAgent* ua = UserAgent::instance.Get())
        ua->canFillAnywhere = !on;
}

void SettingScene::OnAutoChangeColorChange(bool on) {
    if (on == autoChangeOn)
        return;
    autoChangeOn = on;
    StoreSwitch(KEY_AUTO_CHANGE, on);
    if (UserAgent* ua = UserAgent::instance.Get())
        ua->canAutoChangeColor = on;
}

void SettingScene::OnRemoveWaterOnChange(bool on) {
    // The toggle says "remove", while the field and the stored key say "watermark on". Switching
    // it on therefore stores 0 and hides the note.
    const bool value = !on;
    if (removeWatermarkOff)
        removeWatermarkOff->SetActive(value);
    watermarkOn = value;
    StoreSwitch(KEY_WATERMARK, value);
}

void SettingScene::Rate() {
    if (auto* t = EventTracker::instance.Get())
        t->TrackEvent("button_click", {{"button_id", "rate"}});
    Facade::platformMethods().Rate();
}

// Asks through Plinth, where Rate goes to the platform. Both report the same button id, so the
// events look alike.
void SettingScene::InAppReview() {
    if (auto* t = EventTracker::instance.Get())
        t->TrackEvent("button_click", {{"button_id", "rate"}});
    if (Plinth* p = Plinth::Instance())
        p->Rate();
}

void SettingScene::Feedback() {
    if (auto* t = EventTracker::instance.Get())
        t->TrackEvent("button_click", {{"button_id", "feedback"}});
    Facade::platformMethods().Feedback();
}

void SettingScene::Policy() {
    Facade::platformMethods().Policy();
}

void SettingScene::Terms() {
    // With the debugger property set, this entry opens the ad debugger in place of the terms, and
    // returns even when there is no Plinth.
    if (enableAdDebugger) {
        if (Plinth* p = Plinth::Instance())
            p->ShowAdDebugger();
        return;
    }
    Facade::platformMethods().Terms();
}

void SettingScene::HideIOSItems() {
    if (!iOSItemGroup)
        return;
    iOSItemGroup->SetActive(false);
    if (glint::Transform* parent = iOSItemGroup->transform().parent())
        if (auto* rt = glint::RectTransform::Of(parent->gameObject())) {
            // Only the height shrinks. Each call takes off another 60, so it should run once per
            // page.
            glint::Vector2 size = rt->sizeDelta();
            rt->SetSizeDelta({size.x, size.y - 60.f});
        }
}

}  // namespace glintwork
