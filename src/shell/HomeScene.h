#pragma once
// The home page: the list of category rows under the top bar (missions, shop, achievements,
// settings, the offer button) above the tab bar. Each time it becomes visible it offers, in a
// fixed order, the first-pick tutorial, the sign-in dialog or the newcomer pack; shortly after
// its first start it offers to continue the last unfinished work.

#include "shell/BaseScene.h"

#include "engine/core/Math.h"
#include "engine/ui/RecyclingList.h"

#include <functional>
#include <string>
#include <vector>

namespace glint {
class Image;
class Text;
class RectTransform;
}  // namespace glint

namespace glintwork {

class Group;
class HomeBottomBar;
class ContinueTip;
class MoreGamesEntry;

class HomeScene : public BaseScene, public glint::IRecyclingDataSource {
public:
    // Delay of the tutorials after the page shows or the sign-in dialog closes; runs on the page,
    // so leaving the page first cancels it.
    static constexpr float TUTORIAL_DELAY = 0.16f;
    static constexpr float TIP_DELAY = 0.2f;
    static constexpr float SCRIM_TOP = 0.22f;

    // Scrim opacity for the list's vertical normalized position (1 = top): SCRIM_TOP at the top,
    // 1 once the list has moved a tenth of its range.
    static float ScrimAlpha(float normalizedY);
    // How far the scrim text has gone from white to scrimTextColor (0..1).
    static float ScrimTextBlend(float normalizedY);

    // Hides the settings page's sign-in badge; the settings page sets it.
    static inline std::function<void()> hideSettingSignInBadge;
    // Opens the settings page; the main scene sets it.
    static inline std::function<void()> showSettingPage;

    // ---- scene references
    glint::RecyclingListView* homeContainer = nullptr;
    glint::GameObject* missionBar = nullptr;
    glint::RectTransform* topBar = nullptr;
    glint::RectTransform* homeList = nullptr;
    std::vector<glint::Image*> scrimBgs;
    glint::Text* scrimText = nullptr;
    glint::Color scrimTextColor{0.169f, 0.165f, 0.227f, 1.f};
    glint::GameObject* achievementNewBadge = nullptr;
    // Shown only once there are achievements to list.
    glint::GameObject* achievementButton = nullptr;
    glint::GameObject* taskDoneBadge = nullptr;
    glint::GameObject* piggyNewBadge = nullptr;
    glint::GameObject* settingNewBadge = nullptr;
    Group* stitchGroup = nullptr;
    // The coin balance in the top bar, read again each time the page shows.
    glint::Text* coinText = nullptr;
    // The tab bar and the tip (else the page shell's).
    HomeBottomBar* bottomBar = nullptr;
    // The strip of the other games' entries, at the foot of the rows while one of them is in this build.
    MoreGamesEntry* moreGames = nullptr;
    ContinueTip* continueTip = nullptr;

    // ---- state
    bool showTutorial = false;
    bool showTutorial2 = false;
    bool skipTutorial = false;
    bool modalSignShown = false;
    // A home tutorial is up or still to come (the first pick, the tab walk after the sign-in):
    // other invitations wait for it.
    bool TutorialPending() const;
    bool isPhoto = false;
    bool isDiamond = true;
    bool skipOnce = false;
    bool hasPiggyClickOnce = false;
    bool isSettingBadgeActive = false;

    std::string ClassName() const override { return "HomeScene"; }
    void OnCreated() override;
    void OnStarted() override;
    void OnEnabled() override;

    // ---- the row list
    int GetItemCount() override;
    void BindCell(glint::GameObject* cell, int index) override { SetCell(cell, index); }
    float GetItemHeight(int index) override;
    void SetCell(glint::GameObject* cell, int index);

    // ---- buttons
    void ShowShop();
    void ShowAchievement();
    void ShowMission();
    void ShowSetting();
    void OnNewBieClick();
    void OnTypeToggleChange(bool photo) { SetIsPhoto(photo); }
    void OnGameTypeChange(bool diamond);
    void TrackButtonClick(const std::string& name);
    void SetSkipTrackOnce() { skipOnce = true; }
    void Refresh();
    void OnBottomNavChange(int) {}

    // ---- called by others
    void SkipTutorial() { skipTutorial = true; }
    void UpdateStitchUI();
    void RemoveStitch();
    void ReLoad();
    void CheckPiggyNew(bool isPiggy);
    void ActiveSettingBadge(bool active);
    void SetIsPhoto(bool value);
    // The wallet's coins on the top bar (a reward paid on this page changes them).
    void UpdateCoinText();

    bool CheckSign();
    void UpdateTopUI();
    // The other games' strip at the foot of the list, shown when one of their pages is there.
    void PlaceMoreGames();
    void ResetScrim();
    void OnListScrolled(glint::Vector2 normalizedPosition);

private:
    // The list's own bottom padding, under the other games' strip.
    int listPaddingBottom_ = -1;
    bool isStarted_ = false;
    HomeBottomBar* Bar() const;
    ContinueTip* Tip() const;
    void Later(std::function<void()> action);
};

}  // namespace glintwork
