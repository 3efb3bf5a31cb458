#pragma once
// The game page's heads-up display: the controls every play mode shares (fill and fit buttons,
// palette panel, peel hint, in-game and share groups, watermark, background, effects) and the few
// decisions about them: banner room, the back button, the finished ("done") display, the one-time
// drag and fill tutorials and the background colours.
//
// GamePage holds the game page's own controls that the diamond mode drives (tweezers, mistakes
// badge, select-colour popup, thumbnail); the page shell takes it over when it owns the page.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace glint {
class Image;
class Sprite;
class Text;
class Toggle;
class Button;
}  // namespace glint

namespace glintwork {

class Group;

class UIManager : public glint::Component {
public:
    static inline UIManager* instance = nullptr;

    glint::GameObject* gamePage = nullptr;
    glint::GameObject* toolFillButton = nullptr;
    glint::GameObject* toolFitButton = nullptr;
    glint::Image* toolFitImage = nullptr;
    std::array<std::shared_ptr<glint::Sprite>, 2> toolFitSprites;
    glint::GameObject* hand = nullptr;
    glint::GameObject* colorsPanel = nullptr;
    glint::GameObject* waterMark = nullptr;
    glint::GameObject* peelSheetCanvas = nullptr;
    glint::GameObject* bottomBarBg = nullptr;
    glint::GameObject* giftSpark = nullptr;
    glint::GameObject* processTrail = nullptr;
    glint::Image* bgImage = nullptr;
    glint::Color normalBgColor{1, 1, 1, 1};
    Group* shareGroup = nullptr;
    Group* gameGroup = nullptr;
    glint::GameObject* firstFillTutorial = nullptr;
    glint::GameObject* toolFillCountBadge = nullptr;
    glint::GameObject* toolFillFreeBadge = nullptr;
    glint::Text* fillFreeCountText = nullptr;
    glint::GameObject* cheerAnim = nullptr;
    glint::Button* videoTypeButton = nullptr;

    bool hasShowDragTutorial = false;
    bool hasShowFillTutorial = false;
    std::set<std::string> hasPlayedSet;
    std::set<std::string> hasCompletedSet;
    bool videoPreferSteps = true;
    bool hideWatermarkAlways = false;
    bool isToolFitScaleDown = false;
    bool animateRotate = false;
    float rotateDelta = -50.f;

    bool soundOn() const;
    bool vibrateOn() const;
    bool watermarkOn() const;

    void OnCreated() override;
    void OnFrame() override;
    void OnDestroyed() override;

    float GetBannerHeight() const;
    void UpdateBanner(bool forceHide);
    void RectifyImportPanel(bool small);
    void ToggleShareUI(bool show);
    void ToggleShareUI(bool show, Group* group);
    void OnBackClick(bool goHome);
    void DisposeSinew();
    void ShowShare(bool hideWatermarkAlways);
    void SetDone(const std::string& levelName, bool animate, bool hideWatermarkAlways);
    bool ShowFillTutorialIfNeed();
    void PlaySinew(glint::GameObject* effect, float progress);
    void UpdateToolFitImage(bool isScaleDown, bool force);
    void SetBgColor(const std::vector<glint::Color>& colors);
    void OnToolFitClick();
    void OnEyeToggleChange(bool isOn);
    void OnMusicStageChange(bool on);
    void OnSoundStageChange(bool on);
    void OnVibrateStageChange(bool on);
    void OnPenStageChange(bool on);
    void OnGalleryClick();
    void OnMyWorkClick();
    void OnVideoTypeChange(bool preferSteps);
    void OnImageItemClick(int index);
    void CheckTutorial();
};

class GamePage : public glint::Component {
public:
    static inline GamePage* instance = nullptr;

    glint::Toggle* toolForcep = nullptr;
    glint::GameObject* mistakeBadge = nullptr;
    glint::Text* mistakeText = nullptr;
    glint::GameObject* selectColorPopup = nullptr;
    glint::Image* thumb = nullptr;  // its parent is the thumbnail holder
    Group* islandGroup = nullptr;
    glint::GameObject* homeButton = nullptr;
    // Set when the page shell takes the Back key (it calls OnBackClick through its game page).
    bool shellOwnsBackKey = false;

    void OnCreated() override;
    void OnDestroyed() override;
    void SetForcepsActive(bool active);
    // Cancels the page's own delayed action (its pending hint or popup).
    void CancelPending();
};

}  // namespace glintwork
