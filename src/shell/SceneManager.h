#pragma once
// The page shell: every page of the main scene is an object switched on and off, and this is the
// only way into a page or a game mode. It routes a picture to its mode, shows the loading overlay
// while a game builds, keeps the current page for the Back key (a double press on a top page
// sends the app to the background), adapts the canvas on short screens and runs the home page's
// offer button. The main scene sets the references, then activates it.

#include "engine/core/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace glint {
class Button;
class CanvasScaler;
class Canvas;
class Image;
class Text;
class Toggle;
class Window;
class Sprite;
class RectTransform;
}  // namespace glint

namespace glintwork {

class Pic;
class Group;
class BaseScene;
class GameScene;
class HomeScene;
class SettingScene;
class HomeBottomBar;
class ContinueTip;

class SceneManager : public glint::Component {
public:
    enum class GameType { Diamond = 0, Stitch = 1 };
    static constexpr int NEWBIE_BTN_TREASURE = 0;
    static constexpr int NEWBIE_BTN_SURVERY = 1;
    static constexpr int NEWBIE_BTN_PIG = 2;

    static inline SceneManager* instance = nullptr;

    // References, set by the main scene before the manager is activated. Pages that later
    // subsystems build are plain objects until then (null: not in this build).
    GameScene* gameScene = nullptr;
    glint::GameObject* levelGameScene = nullptr;
    glint::GameObject* homeScene = nullptr;
    HomeScene* innerHomeScene = nullptr;
    SettingScene* settingScene = nullptr;
    glint::GameObject* moreScene = nullptr;
    glint::GameObject* stitchScene = nullptr;
    glint::GameObject* myWorkScene = nullptr;
    glint::GameObject* shopScene = nullptr;
    glint::GameObject* themeScene = nullptr;
    glint::GameObject* importScene = nullptr;
    glint::GameObject* achievementScene = nullptr;
    glint::GameObject* drawPuzzleScene = nullptr;
    glint::GameObject* tetrisHomeScene = nullptr;
    Group* homeGroup = nullptr;
    glint::GameObject* loading = nullptr;
    HomeBottomBar* homeBottomBar = nullptr;
    glint::Toggle* importSceneTab = nullptr;
    glint::Toggle* myworkSceneTab = nullptr;
    glint::Button* moreBackButton = nullptr;
    glint::Image* topHolder = nullptr;
    glint::GameObject* newbieButton = nullptr;
    glint::Text* newbieButtonText = nullptr;
    glint::Image* newbieButtonImage = nullptr;
    std::vector<std::shared_ptr<glint::Sprite>> newbieButtonSprites;
    ContinueTip* continueTip = nullptr;
    glint::GameObject* blockTouch = nullptr;
    std::vector<glint::GameObject*> bannerHolders;
    // The canvas whose windows are the dialogs ("Canvas") and whose match adapts short screens.
    glint::Canvas* canvasScalar = nullptr;

    // State.
    bool isThemeSceneBeforeShowGame = false;
    BaseScene* currentScene = nullptr;
    bool isBackable = true;
    std::vector<glint::Window*> modals;
    GameType gameType = GameType::Diamond;
    int lastNewbieButton = -1;
    float canvasMatchWidthOrHeight = 0.f;
    float canvasMatchWidthOrHeightOrigin = 0.f;
    bool waitToQuit = false;
    int64_t lastBackClickTime = 0;
    int lastChallengeShowLevel = -1;
    std::set<std::string> tempSet;

    void OnCreated() override;
    void OnStarted() override;
    void OnFrame() override;
    void OnDestroyed() override;
    void OnAppFocus(bool hasFocus) override;

    void ShowGame(const std::shared_ptr<Pic>& pic, std::function<void()> showAction = nullptr);
    void ShowHome();
    void ShowLevel(int level);
    void ShowTetris(const std::shared_ptr<Pic>& pic);
    void ShowGameScene();
    void ShowMore(const std::string& category);
    void ShowMore(int index, bool isPhoto);
    void ShowTheme(const std::shared_ptr<Pic>& theme);
    void ShowImportScene();
    void ShowMyWorkScene();
    void ShowGallery();
    void ShowLoading(int deferHideSeconds);
    void HideLoading();
    void SetCurrentScene(BaseScene* scene);
    BaseScene* GetCurrentScene() const { return currentScene; }
    bool IsCurrentHome() const;
    void CheckNewbieVisible();
    void SetNewbieButton(int buttonIdx);
    void ClearNewbieButton();
    void ApplyCanvasMatch();
    void RestoreCanvasMatch();
    void Quit();
};

}  // namespace glintwork
