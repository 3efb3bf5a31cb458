#pragma once
// The page shell: every page of the main scene is an object switched on and off, and this is the
// only way into a page or a game mode. It routes a picture to its mode, shows the loading overlay
// while a game builds, keeps the current page for the Back key (a double press on a top page
// sends the app to the background), adapts the canvas on short screens and runs the home page's
// offer button. The main scene sets the references, then activates it.

#include "core/sdk/Neighbours.h"
#include "data/Services.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "modes/diamond/GameNeighbours.h"
#include "shell/CellNeighbours.h"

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
class MoreScene;
class ThemeScene;
class MyWorkScene;
class AchievementScene;

// Besides its own operations it is the shell the lower layers call: the game modes (IGameShell),
// the picture cells (ICellPages), the analytics front (IShellFacts) and the profile (IShellHooks).
class SceneManager : public glint::Component,
                     public IGameShell,
                     public ICellPages,
                     public IShellFacts,
                     public IShellHooks {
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
    // The level game's level list.
    glint::GameObject* levelScene = nullptr;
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
    // The pending timed hide of the loading overlay (null: none).
    std::shared_ptr<glint::CancellationTokenSource> cts;

    // Back presses on a top page closer than this quit.
    static constexpr int64_t QUIT_INTERVAL_MS = 399;
    static constexpr float PRESS_AGAIN_SECONDS = 0.6f;

    void OnCreated() override;
    void OnStarted() override;
    void OnFrame() override;
    void OnDestroyed() override;
    void OnAppFocus(bool hasFocus) override;

    // showAction runs only on the draw-puzzle route.
    void ShowGame(const std::shared_ptr<Pic>& pic, std::function<void()> showAction);
    void ShowGame(const std::shared_ptr<Pic>& pic) override { ShowGame(pic, nullptr); }
    void ShowHome() override;
    void ShowDiamond(const std::shared_ptr<Pic>& pic);
    void ShowStitch(const std::shared_ptr<Pic>& pic);
    void ShowDrawPuzzle(const std::shared_ptr<Pic>& pic);
    void ShowLevel(int level);
    void ShowTetris(const std::shared_ptr<Pic>& pic);
    void ShowGameScene();
    void ShowMore(const std::string& category);
    void ShowMore(int index, bool isPhoto);
    void ShowTheme(const std::shared_ptr<Pic>& theme) override;
    void ShowImportScene();
    void ShowMyWorkScene();
    void ShowGallery();
    void ShowLoading(int deferHideSeconds);
    void HideLoading() override;
    bool LoadingShown() const;
    void SetCurrentScene(BaseScene* scene);
    BaseScene* GetCurrentScene() const { return currentScene; }
    bool IsCurrentHome() const;
    void CheckNewbieVisible();
    void SetNewbieButton(int buttonIdx);
    void ClearNewbieButton();
    // At start: the match for short screens from the canvas and the screen.
    void CheckCanvasMatch();
    // (1880 - W*H/refW) / (refH - W*H/refW) in single precision when the canvas is shorter than
    // 1880 and the screen not taller than the reference; else 0.
    static float CanvasMatchFor(float canvasHeight, float screenWidth, float screenHeight, glint::Vector2 reference);
    void ApplyCanvasMatch() override;
    void RestoreCanvasMatch() override;
    void Quit();
    // The home, import and works pages: a Back press there waits for a second one.
    bool IsTopPage(const BaseScene* scene) const;
    // The Back key, as OnFrame hands it on when the key went down this frame.
    void OnBackKey();
    // A window of modals is on.
    bool AnyModalOn() const;

    // ---- what the lower layers call (IGameShell, ICellPages, IShellFacts, IShellHooks)
    void SetBlockTouch(bool shown) override;
    void ShowMessage(const std::string& text) override;
    void ShowToast(const std::string& text, float seconds) override;
    // Cross-stitch on the game page shares itself.
    bool ShareInOtherMode(const std::string& platform) override;
    bool BackInOtherMode() override;
    bool FitInOtherMode() override;
    bool SetTouchInOtherMode(bool touchable) override;
    // The decoration sheet and the gallery (GalleryHooks.cpp).
    bool CanDecorate() const override;
    void ShowDecoration() override;
    void AddToGallery(const std::shared_ptr<Pic>& pic) override;
    void ShowShop(const std::string& scrollTo) override;
    bool SoundOn() const override;
    bool MusicOn() const override;
    bool VibrateOn() const override;
    bool PenOn() const override;
    bool ThumbOn() const override;
    bool WatermarkOn() const override;
    void RemoveBonusPic(const std::shared_ptr<Pic>& pic) override;
    // The game screen's own switches go to the settings page's handlers.
    bool ChangeSwitch(const std::string& key, bool on) override;
    void BuyThemePic(const std::shared_ptr<Pic>& pic) override;
    void ShowUnlock(const std::shared_ptr<Pic>& pic) override;
    bool HomeIsPhotoTab() const override;
    std::shared_ptr<glint::Sprite> GetPreviewSprite(const std::string& picName) const override;
    bool IsStitchGameOpen() const override { return gameType == GameType::Stitch; }
    void ReloadMyWorks() override;

    // The album, category, works and achievement pages on their objects (null: not in this scene).
    ThemeScene* ThemePage() const;
    MoreScene* MorePage() const;
    MyWorkScene* MyWorkPage() const;
    AchievementScene* AchievementPage() const;

private:
    // The game page comes up over the page the player was on.
    void EnterGamePage();
    // A mode that cannot start: the overlay goes, the page the player came from comes back.
    void AbortModeEntry(const std::string& mode, const std::string& why);
    void RegisterNeighbours();
    glint::Task<void> HideLoadingAfter(int seconds, std::shared_ptr<glint::CancellationTokenSource> source);
    // The pages behind the raw pointers, so a destroyed page is never called.
    glint::Ref<glint::Component> currentRef_;
    BaseScene* registered_ = nullptr;
    glint::Ref<glint::Component> entryFrom_;
    bool entryFromTheme_ = false;
};

}  // namespace glintwork
