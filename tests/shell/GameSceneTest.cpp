/*
 * Exercises the game page that the shell attaches to the diamond HUD, along with two dialogs and
 * the shared sprite store. The fixture builds the shell first, then a HUD without a board,
 * attaches the page and hands it to the manager. Tests press buttons or call click handlers, step
 * simulated time and check what is left: active objects, stored preferences and the back calls
 * recorded in mode->backs. Timed tests sample shortly before and after a delay ends, so a changed
 * duration in the page can break them.
 */
#include "ShellTestSupport.h"

#include "shell/DiamondEntry.h"
#include "shell/ModalNotify.h"
#include "shell/ModalQuitWarn.h"
#include "shell/SharedResource.h"

#include "engine/core/Preferences.h"
#include "engine/render/Texture.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "modes/diamond/DiamondNeighbours.h"
#include "modes/diamond/GameScreen.h"
#include "modes/diamond/ui/UIManager.h"

#include <gtest/gtest.h>

namespace glintwork::testing {
namespace {

// The shell's game page on the diamond HUD (without a board world).
class GameSceneTest : public ShellTest {
protected:
    // MakePage builds into the scene and writes to the manager, so it comes after the base set-up
    // and BuildShell.
    void SetUp() override {
        ShellTest::SetUp();
        BuildShell();
        MakePage();
    }
    // Can be called again within a test to imitate a restart: the old HUD is destroyed and a fresh
    // page is attached, while the preferences object stays and carries over what was stored.
    void MakePage() {
        if (hudRoot)
            glint::GameObject::DestroyImmediate(hudRoot);
        hud = BuildGameHud(scene, nullptr);
        hudRoot = hud.ui->gameObject();
        page = AttachGameScene(hud);
        manager->gameScene = page;
    }
    // The panel has no field of its own, so it is reached as the parent of the thumbnail. Moving
    // the thumbnail in the hierarchy would make these tests look at the wrong object.
    glint::GameObject* ThumbPanel() const { return page->thumb->gameObject()->transform().parent()->gameObject(); }
    glint::GameObject* CloseButton() const { return page->thumbCloseButton->gameObject(); }

    GameHud hud;
    glint::GameObject* hudRoot = nullptr;
    GameScene* page = nullptr;
};

TEST_F(GameSceneTest, FindsTheHudsPartsAndAddsItsOwn) {
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->thumb, hud.page->thumb);
    EXPECT_EQ(page->toolForcep, hud.page->toolForcep);
    EXPECT_EQ(page->homeButton, hud.page->homeButton);
    EXPECT_EQ(page->gameGroup, hud.ui->gameGroup);
    ASSERT_NE(page->settingButton, nullptr);
    ASSERT_NE(page->thumbCloseButton, nullptr);
    ASSERT_NE(page->tetrisGroup, nullptr);
    EXPECT_FALSE(page->tetrisGroup->IsActive());
    EXPECT_TRUE(hud.page->shellOwnsBackKey);
    EXPECT_FALSE(page->AutoTrack());
}

TEST_F(GameSceneTest, TheSettingsRedDotShowsUntilTheFirstClick) {
    EXPECT_TRUE(page->settingRedDot->activeSelf());
    page->settingButton->Press();
    EXPECT_FALSE(page->settingRedDot->activeSelf());
    // The fallback of 0 differs from the expected 1, so a key that was never written fails here.
    EXPECT_EQ(prefs->GetInt("hasClickSetting", 0), 1);
    // A later start: no dot.
    MakePage();
    EXPECT_TRUE(page->hasClickSetting);
    EXPECT_FALSE(page->settingRedDot->activeSelf());
}

// The recorded bool is the go-home argument the game received. It follows the visibility of the
// home button for Back, but stays false for OnBackClick even with the button shown.
TEST_F(GameSceneTest, BackGoesHomeOnlyWhileTheHomeButtonShows) {
    struct Case {
        bool homeShown;
        bool goHome;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        mode->backs.clear();
        page->homeButton->SetActive(c.homeShown);
        page->Back();
        EXPECT_EQ(mode->backs, std::vector<bool>{c.goHome});
    }
    // The on-screen back never asks for home.
    mode->backs.clear();
    page->homeButton->SetActive(true);
    page->OnBackClick();
    EXPECT_EQ(mode->backs, std::vector<bool>{false});
}

TEST_F(GameSceneTest, TheBackKeyReachesTheGameThroughThePageOnce) {
    auto pic = AddPic("rose");
    manager->ShowGame(pic);
    manager->HideLoading();
    // With the home button hidden the key must arrive as a single false. Comparing the whole
    // vector also catches a second delivery of the same press.
    page->homeButton->SetActive(false);
    Press();
    EXPECT_EQ(mode->backs, std::vector<bool>{false});
}

TEST_F(GameSceneTest, AFirstTapOnTheThumbnailOffersCloseForTwoSeconds) {
    ThumbPanel()->SetActive(true);
    page->OnThumbCloseClick();
    EXPECT_TRUE(CloseButton()->activeSelf());
    // The two samples fall at 1.8 s and 2.2 s after the tap, on either side of the two seconds.
    StepSeconds(1.8f);
    EXPECT_TRUE(CloseButton()->activeSelf());
    StepSeconds(0.4f);
    EXPECT_FALSE(CloseButton()->activeSelf());
    // The timer must be finished along with the button, while the thumbnail panel itself stays up.
    EXPECT_FALSE(page->HasPending());
    EXPECT_TRUE(ThumbPanel()->activeSelf());
}

TEST_F(GameSceneTest, ASecondTapFliesTheThumbnailAwayAndTurnsItsSettingOff) {
    hudRoot->SetActive(true);
    ThumbPanel()->SetActive(true);
    // Taken before the flight, because the panel must be back at this place and at full scale once
    // it is hidden, ready to be shown again.
    const glint::Vector3 at = ThumbPanel()->transform().position();
    page->OnThumbCloseClick();
    page->OnThumbCloseClick();
    EXPECT_TRUE(page->isBusy);
    page->OnThumbCloseClick();  // ignored while it flies
    // At 0.08 s the panel is still shrinking; at 0.28 s in total the flight is over and isBusy is
    // released.
    StepSeconds(0.08f);
    EXPECT_LT(ThumbPanel()->transform().localScale.x, 1.f);
    StepSeconds(0.2f);
    EXPECT_FALSE(page->isBusy);
    EXPECT_FALSE(ThumbPanel()->activeSelf());
    // A fallback of 1 means that only a stored 0 passes.
    EXPECT_EQ(prefs->GetInt("showThumb", 1), 0);
    EXPECT_EQ(ThumbPanel()->transform().localScale.x, 1.f);
    EXPECT_NEAR(ThumbPanel()->transform().position().x, at.x, 1e-3f);
    EXPECT_FALSE(CloseButton()->activeSelf());
}

TEST_F(GameSceneTest, TheGiftPopupFadesAfterThreeSecondsOrGoesAtASecondTap) {
    hudRoot->SetActive(true);
    page->OnDiamondGiftClick();
    EXPECT_TRUE(page->diamondGiftPopup->activeSelf());
    EXPECT_EQ(page->diamondGiftPopupCanvasGroup->alpha, 1.f);
    // At 3.15 s the fade has begun but not ended, so the popup is active with alpha below 1. By
    // 3.45 s it is gone.
    StepSeconds(3.15f);
    EXPECT_TRUE(page->diamondGiftPopup->activeSelf());
    EXPECT_LT(page->diamondGiftPopupCanvasGroup->alpha, 1.f);
    StepSeconds(0.3f);
    EXPECT_FALSE(page->diamondGiftPopup->activeSelf());

    // The second tap comes with no time stepped in between, so the popup must close at once and
    // leave no timer running that could act on a later popup.
    page->OnDiamondGiftClick();
    page->OnDiamondGiftClick();
    EXPECT_FALSE(page->diamondGiftPopup->activeSelf());
    EXPECT_FALSE(page->HasPending());
}

TEST_F(GameSceneTest, TheIslandHintUsesItsPhraseAndShowsWithItsParent) {
    // The hint sits inside the panel and the hand outside it, so the checks show that hiding works
    // on the hint's parent and on the hand separately.
    glint::GameObject* panel = glint::CreateUIObject("islandPopup", hudRoot);
    page->islandPopupHint = glint::CreateUIObject("hint", panel)->AddComponent<glint::Text>();
    page->islandBuildHand = glint::CreateUIObject("hand", hudRoot);
    page->SetIslandBuildHintVisible(false);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(page->islandBuildHand->activeSelf());
    page->SetIslandBuildHintVisible(true);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(page->islandPopupHint->gameObject()->GetComponent<glint::LocalizedText>()->key(),
              "long_press_accelerate");
    page->SetForcepsActive(true);
    EXPECT_TRUE(page->toolForcep->gameObject()->activeSelf());
}

// ---------------------------------------------------------------- the two dialogs

TEST_F(GameSceneTest, TheConfirmationRunsItsActionOnceAndOnlyFromItsButton) {
    ModalQuitWarn* warn = BuildModalQuitWarn(scene);
    EXPECT_FALSE(warn->window->on());
    int runs = 0;
    warn->Show([&] { ++runs; });
    // Cancelling must drop the action: time runs on for 0.3 s and the count stays at 0 before the
    // dialog is shown again with a new action.
    warn->cancelButton->Press();
    StepSeconds(0.3f);
    EXPECT_EQ(runs, 0);
    warn->Show([&] { ++runs; });
    warn->confirmButton->Press();
    warn->OnClick();  // a second click after the first
    StepSeconds(0.3f);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(warn->window->on());
}

TEST_F(GameSceneTest, TheQuitNoticeRunsItsActionAfterTheButtonOnly) {
    ModalNotify* notice = BuildModalNotify(scene);
    int runs = 0;
    notice->Show(ModalNotify::Type::Quit, [&] { ++runs; });
    EXPECT_EQ(notice->content->gameObject()->GetComponent<glint::LocalizedText>()->key(), "hint_quit");
    EXPECT_EQ(notice->actionText->gameObject()->GetComponent<glint::LocalizedText>()->key(), "quit");
    EXPECT_FALSE(notice->enableTouchWhenDismiss);
    notice->OnClick();
    EXPECT_EQ(runs, 1);
    // The action is cleared once it has run, so a later click has nothing left to repeat.
    EXPECT_EQ(notice->action, nullptr);
    notice->Show(ModalNotify::Type::Quit, [&] { ++runs; });
    StepSeconds(0.3f);
    // Closing the window without the button must not run the second action, so the count stays at
    // 1 from the first round.
    notice->window->TurnOff();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(mode->enableTouch, 0);
}

// ---------------------------------------------------------------- shared resources

TEST_F(GameSceneTest, PreviewsAreFoundByNameWithoutCloneAndLowMemorySwitchesTheBoards) {
    SharedResource* shared = BuildSharedResource(scene);
    auto sprite = [](const char* name) {
        auto s = glint::Sprite::FromTexture(glint::Texture2D::Create(2, 2));
        s->name = name;
        return s;
    };
    // Without the "(Clone)" suffix first and second share the name "rose". The lookup must give
    // second, which is also added after first.
    auto first = sprite("rose(Clone)"), second = sprite("rose"), other = sprite("tulip");
    shared->AddSprites({first, other, second});
    EXPECT_EQ(shared->GetPreviewSprite("rose"), second);
    EXPECT_EQ(shared->GetPreviewSprite("tulip"), other);
    EXPECT_EQ(shared->GetPreviewSprite("daisy"), nullptr);
    EXPECT_EQ(manager->GetPreviewSprite("tulip"), other);
    EXPECT_FALSE(DiamondNeighbours::IsLowMemory());
    // The flag is static on DiamondNeighbours, so it is checked to be off beforehand; otherwise a
    // value left over from elsewhere could pass for the effect of this call.
    shared->OnLowMemory();
    EXPECT_TRUE(DiamondNeighbours::IsLowMemory());
}

}  // namespace
}  // namespace glintwork::testing
