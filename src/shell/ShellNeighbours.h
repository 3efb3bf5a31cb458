#pragma once
// What the page shell calls in the modes and in the subsystems built after it: each registers its
// implementation when it is created, the way the modes reach the shell:
//
//   ShellNeighbours::island.Set(this);            // IslandBuilder::OnCreated
//   ShellNeighbours::Island().IsAllComplete();    // the registered one, else the default below
//
// The defaults are the shell's stand-ins until those subsystems exist: each logs what was asked
// and answers so that the app goes on (no island, no offer, a closing dialog runs its action).

#include "engine/core/Math.h"
#include "engine/core/ServiceSlot.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glint {
class Sprite;
class GameObject;
}  // namespace glint

namespace glintwork {

class Pic;
class BaseScene;

// A mode on the game page. InitGame answers false when the mode cannot start (the shell then
// takes its overlay down and goes back).
class IDiamondEntry {
public:
    virtual ~IDiamondEntry() = default;
    virtual bool InitGame(const std::shared_ptr<Pic>& pic) = 0;
    // UIManager.OnBackClick: leave the picture (goHome: straight home).
    virtual void OnBackClick(bool goHome) = 0;
    virtual void UpdateBanner(bool shown) = 0;
    // The shell is back from the game page (the game's music stops).
    virtual void Leave() {}

    // What the tutorial spotlight points at and presses on the game page. The screen point
    // (pixels, y up) of a diamond cell of the open board; nothing without a board.
    virtual std::optional<glint::Vector3> BoardCellScreenPoint(int x, int y) const {
        (void)x;
        (void)y;
        return std::nullopt;
    }
    virtual glint::GameObject* FillToolButton() const { return nullptr; }
    virtual glint::GameObject* ForcepsToggle() const { return nullptr; }
    virtual glint::GameObject* BackButton() const { return nullptr; }
    // The fill tool as if its button were pressed; the tweezers toggle turned on.
    virtual void ToolFill() {}
    virtual void SetForcepsOn() {}
    // The banner's height in pixels (UIManager.GetBannerHeight); 0 without a banner.
    virtual float BannerHeight() const { return 0.f; }
};

class IStitchEntry {
public:
    virtual ~IStitchEntry() = default;
    virtual bool InitGame(const std::shared_ptr<Pic>& pic) = 0;
    virtual void Back() = 0;
    virtual bool IsTutorialMode() const = 0;
    virtual void OnToolFitClick() = 0;
    // The finished picture's share buttons while cross-stitch plays ("Gallery", "Ins", "Fb").
    virtual void Share(const std::string& platform) = 0;
    // The cross-stitch list page of the home page.
    virtual void ShowList(bool shown) = 0;
    // The index-th picture of the shown cross-stitch list; null when there is none.
    virtual std::shared_ptr<Pic> ListPic(int index) const {
        (void)index;
        return nullptr;
    }
    // Game.DisableTouch / Game.EnableTouchDelay while cross-stitch plays.
    virtual void SetTouchable(bool touchable) { (void)touchable; }
    // Quitting or pausing the app: an open picture with changes is saved.
    virtual void SaveOnLeavingApp() {}
};

// The cross-stitch game as its tutorial spotlight points at and presses it; the game registers
// it. Grid points are cells (x, y) of the board, y from the bottom row, fractional allowed.
class IStitchTutorial {
public:
    virtual ~IStitchTutorial() = default;
    // The screen point (pixels, y up) of a grid point (Stitch.GetScreenPosition).
    virtual glint::Vector2 GridScreenPoint(float x, float y) const = 0;
    // StitchGame.TapZoom at a screen point.
    virtual void TapZoom(glint::Vector2 screen) = 0;
    // The step (mask::Step value) shown when the next zoom ends; 0 = none.
    virtual void SetPendingTutorialStep(int step) = 0;
    // The first colour selected and its swatch marked (the TAP step's button).
    virtual void SelectFirstColor() = 0;
    // The first swatch of the colour list; null when none is shown.
    virtual glint::GameObject* FirstColorItem() const = 0;
    virtual glint::GameObject* BombButton() const = 0;
    virtual glint::GameObject* FitButton() const = 0;
    // The fit button hidden and the camera eased out to the whole board.
    virtual void ZoomOutWithFit() = 0;
    // The bomb armed on the board and set off at a cell; no bomb leaves the wallet.
    virtual void BombAt(int x, int y) = 0;
};

class ILevelEntry {
public:
    virtual ~ILevelEntry() = default;
    virtual bool Show(int level) = 0;
};

class IDrawPuzzleEntry {
public:
    virtual ~IDrawPuzzleEntry() = default;
    virtual void ShowTutorial() = 0;
    virtual bool InitGame(const std::shared_ptr<Pic>& pic) = 0;
    virtual void SetSoundOn(bool on) = 0;
    virtual void DisableTouch() = 0;
    virtual void EnableTouchDelay() = 0;
    // The tools tutorial (eraser and hint shown, the tools spotlight); the tools prompt's button.
    virtual void ShowToolsTutorial();
};

// The draw-puzzle page's tool toggles and board as the tools tutorial's spotlight points at and
// presses them; the page registers it.
class IDrawPuzzleTools {
public:
    virtual ~IDrawPuzzleTools() = default;
    // The toggles' objects, whose rectangles' centres the spotlight aims at; null when absent.
    virtual glint::GameObject* EraserToggle() const = 0;
    virtual glint::GameObject* HintToggle() const = 0;
    // Switch a toggle on; its change handler sets the tool.
    virtual void SetEraserOn() = 0;
    virtual void SetHintOn() = 0;
    virtual bool IsHintOn() const = 0;
    virtual void SetHintInteractable(bool b) = 0;
    // The screen point (pixels, y up) of a board cell's centre.
    virtual glint::Vector2 ClampCenter(int x, int y) const = 0;
    // The board takes touches only while on.
    virtual void SetTouchEnable(bool on) = 0;
};

class ITetrisEntry {
public:
    virtual ~ITetrisEntry() = default;
    virtual bool InitGame(const std::shared_ptr<Pic>& pic) = 0;
    virtual void OnBackClick() = 0;
    virtual void SetSoundMuted(bool muted) = 0;
};

class IIslandEntry {
public:
    virtual ~IIslandEntry() = default;
    virtual void SetOldOrder(int order) = 0;
    virtual void Setup() = 0;
    virtual bool IsAllComplete() const = 0;
    virtual bool IsActive() const = 0;
    virtual void QuickStart() = 0;
    virtual void SetSoundMuted(bool muted) = 0;
    // The holiday island entrance takes the Back key.
    virtual bool HolidayBack() = 0;
};

class IMissionEntry {
public:
    virtual ~IMissionEntry() = default;
    virtual void EnsureInit() = 0;
    // MissionManager.showMissionPrize.
    virtual bool HasPrizeToShow() const = 0;
    virtual void ShowMissionPrize(bool fromHome) = 0;
    virtual bool MissionPrizeIsShowing() const = 0;
    virtual void ShowMission() = 0;
    // A finished picture went into the gallery (MissionManager.AddToGallery).
    virtual void AddToGallery() {}
};

class ISignEntry {
public:
    virtual ~ISignEntry() = default;
    virtual void Show(std::function<void()> closeAction) = 0;
};

class IShopEntry {
public:
    virtual ~IShopEntry() = default;
    virtual void ShowFromScene(BaseScene* from) = 0;
    virtual void Show(const std::string& section) = 0;
};

// ModalUnlock.Show: unlocks the record for one rewarded video, then runs action.
class IUnlockEntry {
public:
    virtual ~IUnlockEntry() = default;
    virtual void Show(const std::shared_ptr<Pic>& pic, std::function<void()> action) = 0;
};

// ModalConfirmBuy.Show: prices holds one price, or a first one (shown struck through) and the
// one to pay. okAction runs once the player confirmed with at least that many coins; it takes
// the coins itself. Short of coins, the shop opens instead.
class IConfirmBuyEntry {
public:
    enum class Type { Theme = 0, Import = 1, Prop = 2 };
    virtual ~IConfirmBuyEntry() = default;
    virtual void Show(std::shared_ptr<glint::Sprite> sprite, std::vector<int> prices, std::function<void()> okAction,
                      Type type) = 0;
};

class INewComerEntry {
public:
    virtual ~INewComerEntry() = default;
    virtual bool CheckActive(bool firstStart) = 0;
    virtual bool CanShow() const = 0;
    virtual void Show() = 0;
    virtual void SetCheckShow() = 0;
    virtual bool HasStartTime() const = 0;
    virtual bool HasShown() const = 0;
    virtual std::string GetRemindText() const = 0;
};

class IPiggyEntry {
public:
    virtual ~IPiggyEntry() = default;
    virtual bool CheckActive() = 0;
    virtual bool CanShow() const = 0;
    virtual void Show() = 0;
    virtual std::string GetRemindText() const = 0;
    virtual bool IsReachMilestone() const = 0;
};

// One level of an achievement as the achievement page lists it; the achievement service's own
// task type derives from it.
class IAchievementTask {
public:
    virtual ~IAchievementTask() = default;
};

class IAchievementEntry {
public:
    virtual ~IAchievementEntry() = default;
    virtual void CheckNewDay(int64_t serverTimeMs) = 0;
    // An album was bought.
    virtual void BuyTheme() {}
    // What the achievement page shows: the levels to list (AchievementManager.GetTasks), the
    // cell that shows one, and its bind (CellAchievement.Bind; a cell of another kind is left
    // alone). Without the service the page lists nothing and the home page hides its button.
    virtual std::vector<std::shared_ptr<IAchievementTask>> GetTasks() { return {}; }
    virtual glint::GameObject* MakeCell(glint::GameObject* content) {
        (void)content;
        return nullptr;
    }
    virtual void BindCell(glint::GameObject* cell, const std::shared_ptr<IAchievementTask>& task) {
        (void)cell;
        (void)task;
    }
    virtual float CellHeight() const { return 240.f; }
};

class IStoreEntry {
public:
    virtual ~IStoreEntry() = default;
    virtual void Init() = 0;
};

struct ShellNeighbours {
    static inline glint::ServiceSlot<IDiamondEntry> diamond;
    static inline glint::ServiceSlot<IStitchEntry> stitch;
    static inline glint::ServiceSlot<IStitchTutorial> stitchTutorial;
    static inline glint::ServiceSlot<ILevelEntry> level;
    static inline glint::ServiceSlot<IDrawPuzzleEntry> drawPuzzle;
    static inline glint::ServiceSlot<IDrawPuzzleTools> drawPuzzleTools;
    static inline glint::ServiceSlot<ITetrisEntry> tetris;
    static inline glint::ServiceSlot<IIslandEntry> island;
    static inline glint::ServiceSlot<IMissionEntry> missions;
    static inline glint::ServiceSlot<ISignEntry> sign;
    static inline glint::ServiceSlot<IShopEntry> shop;
    static inline glint::ServiceSlot<IUnlockEntry> unlock;
    static inline glint::ServiceSlot<IConfirmBuyEntry> confirmBuy;
    static inline glint::ServiceSlot<INewComerEntry> newcomer;
    static inline glint::ServiceSlot<IPiggyEntry> piggy;
    static inline glint::ServiceSlot<IAchievementEntry> achievements;
    static inline glint::ServiceSlot<IStoreEntry> store;

    // The registered implementation, else the stand-in (never null). Modes without a stand-in
    // answer null from their slot: a caller checks `diamond.Get()` etc.
    static IIslandEntry& Island();
    static IMissionEntry& Missions();
    static ISignEntry& Sign();
    static IShopEntry& Shop();
    static IUnlockEntry& Unlock();
    static IConfirmBuyEntry& ConfirmBuy();
    static INewComerEntry& NewComer();
    static IAchievementEntry& Achievements();
    static IStoreEntry& Store();

    static void ResetAll();
};

}  // namespace glintwork
