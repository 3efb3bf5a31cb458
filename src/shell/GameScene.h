#pragma once
// The game page that the diamond, cross-stitch and block-puzzle modes share. Its objects are the
// diamond HUD's (BuildGameHud); AttachGameScene puts the page component on that root, finds the
// HUD's parts by name and adds what only the shell has there: the settings button with its red
// dot, the thumbnail's close button and fly-away, the island-diamond popup and the block
// puzzle's group.
//
//   GameHud hud = BuildGameHud(canvas, game);
//   GameScene* page = AttachGameScene(hud);     // SceneManager::gameScene

#include "shell/BaseScene.h"

#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>

namespace glint {
class Button;
class CanvasGroup;
class Image;
class Text;
class Toggle;
class Tween;
}  // namespace glint

namespace glintwork {

class Group;
struct GameHud;

class GameScene : public BaseScene {
public:
    static constexpr float THUMB_CLOSE_SECONDS = 2.f;
    static constexpr float THUMB_FLY_SECONDS = 0.16f;
    static constexpr float GIFT_POPUP_SECONDS = 3.f;
    static constexpr float GIFT_FADE_SECONDS = 0.3f;

    // ---- references set when the page is built (any may be absent)
    glint::GameObject* rewardedPopup = nullptr;
    glint::Toggle* toolForcep = nullptr;
    glint::GameObject* mistakeBadge = nullptr;
    glint::Text* mistakeText = nullptr;
    glint::GameObject* selectColorPopup = nullptr;
    // The island panel, filled in by the island builder's page parts.
    glint::Text* islandTitle = nullptr;
    glint::Image* islandProgress = nullptr;
    glint::Button* islandButton = nullptr;
    glint::Button* islandLeanButton = nullptr;
    glint::Text* islandDiaText = nullptr;
    glint::Image* islandButtonImage = nullptr;
    Group* islandGroup = nullptr;
    glint::Text* processLabel = nullptr;
    glint::Text* islandMenuTitle = nullptr;
    glint::GameObject* islandBuildHand = nullptr;
    glint::Text* islandPopupHint = nullptr;
    glint::Text* islandCountdown = nullptr;
    glint::Button* islandGalleryButtonPrevious = nullptr;
    glint::Button* islandGalleryButtonNext = nullptr;
    glint::GameObject* islandGalleryBottomLeft = nullptr;
    glint::GameObject* islandComingSoon = nullptr;
    // Its parent object is the thumbnail panel.
    glint::Image* thumb = nullptr;
    glint::GameObject* settingRedDot = nullptr;
    glint::Button* thumbCloseButton = nullptr;
    glint::Button* settingButton = nullptr;
    glint::GameObject* diamondGiftPopup = nullptr;
    glint::Text* giftCount = nullptr;
    glint::GameObject* sharePanel = nullptr;
    glint::GameObject* islandHolidayEntrance = nullptr;
    Group* gameGroup = nullptr;
    Group* tetrisGroup = nullptr;

    // ---- own state
    glint::GameObject* homeButton = nullptr;
    bool hasClickSetting = false;
    bool isBusy = false;
    glint::CanvasGroup* diamondGiftPopupCanvasGroup = nullptr;

    std::string ClassName() const override { return "GameScene"; }
    void OnCreated() override;
    void OnDestroyed() override;
    // Registered by the Show operations that open it, not by becoming visible.
    bool AutoTrack() override { return false; }
    void SetCurrentScene() override;
    void Back() override;
    // The draw-puzzle style's page answers true.
    virtual bool IsDrawPuzzlePage() const { return false; }

    void OnSettingClick();
    void OnThumbCloseClick();
    void OnDiamondGiftClick();
    void OnBackClick();
    void CancelPending();
    bool HasPending() const { return pending_ != nullptr; }
    void SetForcepsActive(bool b);
    void SetIslandBuildHintVisible(bool visible);
    // The diamond and cross-stitch HUD on, the block puzzle's off.
    void ShowGameHud();

private:
    void Arm(float seconds, std::function<void()> action);
    void EndThumbFly(glint::Vector3 position);
    std::shared_ptr<glint::Tween> pending_;
    int flyParts_ = 0;
};

// Adds the page to the HUD's root and returns it with its references set.
GameScene* AttachGameScene(const GameHud& hud);

}  // namespace glintwork
