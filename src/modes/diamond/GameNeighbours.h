#pragma once
// What the diamond game asks of the subsystems built after it: the page shell, the offers and
// counters of the economy, the island builder and the tutorial spotlight. Each later subsystem
// registers its implementation when it is created:
//
//   GameNeighbours::shell.Set(this);       // SceneManager::OnCreated
//   GameNeighbours::island.Set(this);      // IslandBuilder::OnCreated
//
// With nothing registered every call is skipped and every query answers the default named on it,
// so the mode plays on its own: a finished picture's Back goes home, no offer opens.
#include "engine/core/ServiceSlot.h"

#include <functional>
#include <memory>
#include <string>

namespace glint {
class RectTransform;
}

namespace glintwork {

class Pic;

// The page shell (SceneManager and the pages it owns).
class IGameShell {
public:
    virtual ~IGameShell() = default;
    // Leaves the game page for the home page.
    virtual void ShowHome() = 0;
    // Opens another picture on the game page (the cross-stitch hand-off).
    virtual void ShowGame(const std::shared_ptr<Pic>& pic) = 0;
    virtual void HideLoading() = 0;
    // The full-screen touch blocker.
    virtual void SetBlockTouch(bool shown) = 0;
    virtual void ApplyCanvasMatch() = 0;
    virtual void RestoreCanvasMatch() = 0;
    // A short message over the current page ("The picture could not be opened").
    virtual void ShowMessage(const std::string& text) = 0;
    // The shop page, opened scrolled to a named place ("bottom").
    virtual void ShowShop(const std::string& scrollTo) = 0;
    // The settings page's switches. Defaults: sound, music and vibration on, pen off, thumbnail off.
    virtual bool SoundOn() const = 0;
    virtual bool MusicOn() const = 0;
    virtual bool VibrateOn() const = 0;
    virtual bool PenOn() const = 0;
    virtual bool ThumbOn() const = 0;
    virtual bool WatermarkOn() const = 0;
    // The home page's bonus list.
    virtual void RemoveBonusPic(const std::shared_ptr<Pic>& pic) = 0;
    // A switch changed on the game screen ("music", "sound", "vibrate", "penOn"): the settings page
    // takes it over. False: the shell leaves it to the game screen.
    virtual bool ChangeSwitch(const std::string& key, bool on) {
        (void)key;
        (void)on;
        return false;
    }
    // The share buttons while the game page plays cross-stitch: the shell hands the share to
    // that mode and answers true. False: the diamond mode shares.
    virtual bool ShareInOtherMode(const std::string& platform) {
        (void)platform;
        return false;
    }
    // The HUD's back and fit buttons and the game's touch switch while the game page plays
    // cross-stitch: the shell hands them to that mode and answers true. False: the diamond mode's.
    virtual bool BackInOtherMode() { return false; }
    virtual bool FitInOtherMode() { return false; }
    virtual bool SetTouchInOtherMode(bool touchable) {
        (void)touchable;
        return false;
    }
    // The finished picture's decoration sheet and its place in the gallery. False: the shell has
    // none, and the done display leaves their buttons out.
    virtual bool CanDecorate() const { return false; }
    virtual void ShowDecoration() {}
    virtual void AddToGallery(const std::shared_ptr<Pic>& pic) { (void)pic; }
    // A short toast in the middle of the screen ("saved"), text already localized.
    virtual void ShowToast(const std::string& text, float seconds) {
        (void)seconds;
        ShowMessage(text);
    }
};

// The share sheet of the game page (PopupShare): image or replay video.
class IShareSheet {
public:
    virtual ~IShareSheet() = default;
    // Slides the sheet up; its choice calls Game::Share(platform, isImage). closeAction runs
    // when the sheet is closed without a choice.
    virtual void Show(const std::string& platform, std::function<void()> closeAction) = 0;
    // Closes an open sheet (running its close action); false when it was not showing.
    virtual bool CloseIfShow() = 0;
    virtual bool IsShowing() const = 0;
};

// The progress dialog of a share video being made (ModalVideoGenerate); its cancel calls
// Game::CancelGenerateVideo.
class IVideoProgress {
public:
    virtual ~IVideoProgress() = default;
    virtual void Show() = 0;
    virtual void UpdateProcess(float value) = 0;
    virtual void Hide() = 0;
};

// The tutorial spotlight (ModalMask). Steps are the spotlight's own names ("AREA", "TAP", ...).
class ITutorialMask {
public:
    virtual ~ITutorialMask() = default;
    virtual void Show(const std::string& step) = 0;
    virtual void Hide() = 0;
    virtual bool IsShowing() const = 0;
};

// The island builder. Defaults: all complete, not active.
class IIslandBuilder {
public:
    virtual ~IIslandBuilder() = default;
    virtual bool IsAllComplete() const = 0;
    virtual bool IsActive() const = 0;
    virtual void Init(int index, bool fromGallery, bool fromTutorial, bool holiday, bool allowHoliday) = 0;
    // A PNG of the island view written to path; watermark (may be null) is moved into the
    // captured rectangle. callback(cancelled) runs in every case: false for a written image, true
    // when nothing was written (a failed read or write, no island shown).
    virtual void Snapshot(const std::string& path, glint::RectTransform* watermark,
                          std::function<void(bool cancelled)> callback);
};

// Offers and counters of the economy that follow play.
class IGameOffers {
public:
    virtual ~IGameOffers() = default;
    // The floating video offer (RewardedPopup): scheduled after a board is built, reset on leaving.
    virtual void ScheduleRewardedPopup(float seconds) = 0;
    virtual void ResetRewardedPopup() = 0;
    // End of a game: the special pack (ModalSpecialPack.CheckShow).
    virtual void CheckSpecialPack() = 0;
    // ModalNewComer.skipShowOnce.
    virtual void SkipNewComerOnce(bool skip) = 0;
    // The fill tool's use: the consumable pack (ModalPack.CheckShow) and the daily missions.
    virtual void CheckPropPack(int usedPropCount) = 0;
    virtual void MissionUseProp() = 0;
    // The daily missions count a shared work (MissionManager.Share).
    virtual void MissionShare() {}
    // Achievements: a prop used, a picture completed. CompletePic answers whether an achievement
    // reward shows; then its closing runs afterAchievement, else the caller runs it at once.
    virtual void AchievementUseProp() = 0;
    virtual bool AchievementCompletePic(const std::shared_ptr<Pic>& pic, bool usedTool,
                                        std::function<void()> afterAchievement) = 0;
    virtual bool AchievementIsShowing() const = 0;
    // The piggy bank (ModalPiggyBank.CheckShow) with the picture's total part rewards.
    virtual void CheckPiggyBank(int totalRewards) = 0;
    // The rating dialog has never been shown (ModalRate.isFirstRate). Default true.
    virtual bool IsFirstRate() const = 0;
};

// The coin price of a draw-puzzle picture of a width (the hex map's HexResourceManager); the new
// style's part rewards are derived from it. With nothing registered the price is 0.
class IDrawPuzzlePrices {
public:
    virtual ~IDrawPuzzlePrices() = default;
    virtual int GetConsumeCoin(int size) const = 0;
};

struct GameNeighbours {
    static inline glint::ServiceSlot<IGameShell> shell;
    static inline glint::ServiceSlot<IDrawPuzzlePrices> prices;
    static inline glint::ServiceSlot<ITutorialMask> mask;
    static inline glint::ServiceSlot<IIslandBuilder> island;
    static inline glint::ServiceSlot<IGameOffers> offers;
    static inline glint::ServiceSlot<IShareSheet> shareSheet;
    static inline glint::ServiceSlot<IVideoProgress> videoProgress;

    static void ResetAll() {
        shareSheet.Reset();
        videoProgress.Reset();
        shell.Reset();
        mask.Reset();
        island.Reset();
        offers.Reset();
        prices.Reset();
    }
};

}  // namespace glintwork
