#pragma once
// The level game's page: opens a level, shows its number, offers three colours per step, guides
// a first-time player with two hints, cheers at each step's end, offers the next step, undo,
// replay and the next level, turns into the share page when the level is complete and decides
// when an interstitial may be asked for. Reached as SceneManager.levelGameScene.
//
//   page->Show(0).Forget();         // SceneManager.ShowLevel, the overlay showing
//   page->OnColorClick(1);          // the second colour button
//
// The object tree (BuildLevelGameScene) carries the names used here: "Title", "Preview/Image",
// "ColorButtons/Color0..2", "NextStep", "LongPressHint", "LongPressedAnim", "ClickAnim",
// "Cheer", "NextLevel", "Replay", "Undo", "Back", "Watermark".

#include "modes/level/LevelGame.h"
#include "modes/level/LevelGameBoard.h"
#include "modes/level/LevelPageRules.h"

#include "shell/BaseScene.h"

#include "engine/core/Math.h"
#include "engine/core/Task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glint {
class Button;
class GameObject;
class Image;
class Text;
class Texture2D;
}  // namespace glint

namespace glintwork {

class Group;

// The cheer: one of the seven named animations played once (a word popping over the board).
class LevelCheer : public glint::Component {
public:
    glint::Text* label = nullptr;
    std::string current;
    float elapsed = 0.f;
    static constexpr float SECONDS = 0.9f;

    // Sets the animation on its one track, not looping, and turns the cheer on.
    void Play(const std::string& name);
    void OnFrame() override;
    // The word shown for an animation name ("amazing" -> "Amazing!").
    static std::string WordOf(const std::string& name);
};

class LevelGameScene : public BaseScene, public ILevelGamePage, public ILevelBoardScreen {
public:
    // ---- set in the scene ---------------------------------------------------------------------
    LevelGame* levelGame = nullptr;
    glint::Image* image = nullptr;
    glint::Text* title = nullptr;
    glint::GameObject* colorButtons = nullptr;
    Group* gameGroup = nullptr;
    Group* shareGroup = nullptr;
    glint::GameObject* nextLevelButton = nullptr;
    glint::GameObject* replayButton = nullptr;
    glint::GameObject* nextStepButton = nullptr;
    glint::GameObject* longPressHint = nullptr;
    glint::GameObject* watermark = nullptr;
    glint::GameObject* longPressedAnim = nullptr;
    glint::GameObject* clickAnim = nullptr;
    LevelCheer* cheer = nullptr;

    // ---- own state ----------------------------------------------------------------------------
    int level = 0;
    std::vector<glint::Color> colors;
    std::vector<glint::Image*> colorImageList;
    std::vector<glint::Button*> colorButtonList;
    bool isLevelTutorialShown = false;
    bool nextLevelButtonVisible = false;
    bool replayButtonVisible = false;
    bool isCompleteWhenShow = false;
    int lastInterstitialShownLevel = -10;
    glint::Color clearColor{0, 0, 0, 0};
    bool isGroupC = false;

    // Injected for tests: the page's random draws and the interstitial request (true: shown).
    std::function<levelrules::Random()> randomSource = levelrules::ClockRandom;
    std::function<bool(const std::string& placement)> requestInterstitial;
    // Called when a level cannot be opened, after the overlay is down (the list comes back).
    std::function<void()> onOpenFailed;
    // The list page, shown again when the player leaves a level opened from it.
    glint::GameObject* listPage = nullptr;

    std::string ClassName() const override { return "LevelGameScene"; }
    void OnCreated() override;
    void OnStarted() override;
    void Back() override { OnBackClick(); }

    // ---- interfaces ---------------------------------------------------------------------------
    glint::Task<void> Show(int level);
    void SetupUI(std::shared_ptr<glint::Texture2D> image, const std::vector<glint::Color>& colors,
                 int progress) override;
    void UpdateColor(int progress) override;
    std::vector<glint::Color> UpdatePickColors(int index);
    void HideTutorialAnim() override;
    void HideLongPressHint() override;
    void ShowCheer(bool allComplete, bool autoNext) override;
    void ShowShare() override;
    void ShowInterstitial();
    void ToggleShareUI(bool show);

    void OnColorClick(int index);
    void OnNextStepClick();
    void OnRollbackClick();
    void OnReplayClick();
    void OnNextLevelClick();
    void OnBackClick();

private:
    void After(float seconds, std::function<void()> action);
    void HideTransient();
    bool listWasOpen_ = false;
};

// Builds the page (inactive) under the canvas with its controls, and the level-game object with
// the board, the controller and the input beside the game world's board root.
LevelGameScene* BuildLevelGameScene(glint::GameObject* canvas, LevelGame* game);

}  // namespace glintwork
