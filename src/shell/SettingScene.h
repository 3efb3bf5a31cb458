#pragma once
// The settings page: the player's switches, each kept in its own preference key and mirrored in
// a public bool that the modes read, plus rating, feedback, policy and terms. The in-game
// settings dialog forwards its changes to the handlers here, so the page is the one owner of
// every switch.
//
//   SettingScene* page = BuildSettingPage(canvas);     // hidden; instance set
//   SettingScene::instance->SetupState(isNoErrUser);    // at launch, before any page shows

#include "shell/BaseScene.h"

#include "engine/core/Math.h"

namespace glint {
class Button;
class Image;
class Toggle;
}  // namespace glint

namespace glintwork {

class Group;

class SettingScene : public BaseScene {
public:
    static inline SettingScene* instance = nullptr;

    // Preference keys (ints, 1 = on).
    static constexpr const char* KEY_MUSIC = "music";
    static constexpr const char* KEY_SOUND = "sound";
    static constexpr const char* KEY_VIBRATE = "vibrate";
    static constexpr const char* KEY_PEN = "penOn";
    static constexpr const char* KEY_WATERMARK = "watermark";
    static constexpr const char* KEY_AUTO_CHANGE = "autoChange";
    static constexpr const char* KEY_NO_ERR_FILL = "noErrFill";
    static constexpr const char* KEY_SHOW_THUMB = "showThumb";
    static constexpr const char* AD_DEBUGGER_PROPERTY = "debug.velmora.addebugger";

    // ---- the switches, read by the modes
    bool musicOn = true;
    bool soundOn = true;
    bool vibrateOn = true;
    bool penOn = false;
    bool watermarkOn = true;
    bool thumbOn = true;
    bool autoChangeOn = false;
    bool noErrOn = false;

    // ---- scene references
    glint::Toggle* musicToggle = nullptr;
    glint::Toggle* soundToggle = nullptr;
    glint::Toggle* vibrateToggle = nullptr;
    glint::Toggle* penToggle = nullptr;
    // On means "remove the watermark": it shows the opposite of watermarkOn.
    glint::Toggle* watermarkToggle = nullptr;
    glint::Toggle* autoChangeToggle = nullptr;
    glint::Toggle* noErrFillToggle = nullptr;
    glint::Toggle* thumbToggle = nullptr;
    glint::GameObject* removeWatermarkOff = nullptr;  // shown while shared images carry the watermark
    Group* iOSItemGroup = nullptr;
    glint::GameObject* signInSettingBadge = nullptr;
    glint::Image* pageImage = nullptr;  // the page's own top colour

    // ---- own state
    glint::Color mainColor{1, 1, 1, 1};
    glint::Color subColor{1, 1, 1, 1};
    glint::Button* backButton = nullptr;
    bool enableAdDebugger = false;

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;
    void Back() override;
    std::string ClassName() const override { return "SettingScene"; }

    // Reads every switch from the store and applies the ones that act at launch.
    void SetupState(bool isNoErrFillUser);

    // ---- change handlers; each stores and saves its key at once
    void OnMusicStateChange(bool on);
    void OnSoundStateChange(bool on);
    void OnVibrateStateChange(bool on);
    void OnPenStateChange(bool on);
    void OnShowThumbChange(bool on);
    void OnNoFillErrChange(bool on);
    void OnAutoChangeColorChange(bool on);
    // on = remove the watermark. Always applied, even when nothing changed.
    void OnRemoveWaterOnChange(bool on);

    // ---- buttons
    void Rate();
    void InAppReview();
    void Feedback();
    void Policy();
    void Terms();
    void HideIOSItems();

private:
    void SyncToggles();
};

// The settings page under canvas, hidden, with its switch rows bound to the handlers.
SettingScene* BuildSettingPage(glint::GameObject* canvas);

}  // namespace glintwork
