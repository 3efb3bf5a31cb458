// The share sheet, the video progress dialog and the tools prompt of the game page, and what the
// page shell does for a share on the cross-stitch page and for a toast.
#include "ShellTestSupport.h"

#include "shell/ModalTutorial.h"
#include "shell/ModalVideoGenerate.h"
#include "shell/PopupShare.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "modes/diamond/ui/UIManager.h"

#include <gtest/gtest.h>

namespace glintwork::testing {
namespace {

// Builds the sheet beside a game screen that has only its replay-order button, and records what
// the sheet shares and how often its close action runs. Time moves only when a test steps the
// engine, so a state can be checked before, during and after a slide.
class ShareSheetTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        BuildShell();
        // The game page's replay-order switch, which the open sheet disables.
        glint::GameObject* hud = glint::CreateUIObject("Hud", scene);
        hudUi = hud->AddComponent<UIManager>();
        glint::GameObject* switchObject = glint::CreateUIObject("videoTypeButton", hud);
        switchObject->AddComponent<glint::Image>();
        hudUi->videoTypeButton = switchObject->AddComponent<glint::Button>();
        sheet = BuildPopupShare(scene);
        // Stands in for the real share, noting platform and kind as one string such as "Ins
        // image".
        sheet->share = [this](const std::string& platform, bool isImage) {
            shares.push_back(platform + (isImage ? " image" : " video"));
        };
        engine->Step();
    }

    float SheetY() const { return sheet->sheet->anchoredPosition().y; }
    // The sheet is hidden by moving it down by its own height: a sheet 300 high that rests at 0
    // would wait at -300.
    float HiddenY() const { return PopupShare::REST_Y - sheet->sheet->sizeDelta().y; }
    bool SwitchInteractable() const { return hudUi->videoTypeButton->interactable(); }
    // Opens the sheet with a close action that only counts, so running twice or not at all shows
    // up in closeActions.
    void ShowCounting(const std::string& platform = "Gallery") {
        sheet->Show(platform, [this] { ++closeActions; });
    }

    UIManager* hudUi = nullptr;
    PopupShare* sheet = nullptr;
    std::vector<std::string> shares;
    int closeActions = 0;
};

TEST_F(ShareSheetTest, ItSlidesUpAndTheReplayOrderWaitsWhileItIsOpen) {
    EXPECT_EQ(GameNeighbours::shareSheet.Get(), sheet);
    EXPECT_FALSE(sheet->gameObject()->activeSelf());
    ShowCounting();
    EXPECT_TRUE(sheet->showing);
    EXPECT_TRUE(sheet->IsShowing());
    EXPECT_TRUE(sheet->gameObject()->activeSelf());
    // Checked before a step: Show puts the sheet at its hidden place, and the slide starts from
    // there.
    EXPECT_FLOAT_EQ(SheetY(), HiddenY());
    EXPECT_FALSE(SwitchInteractable());
    StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(SheetY(), PopupShare::REST_Y);
    EXPECT_EQ(closeActions, 0);
}

TEST_F(ShareSheetTest, BackClosesItAndRunsTheCloseActionOnceItHasSlidOut) {
    ShowCounting();
    StepSeconds(0.2f);
    // The result says whether there was an open sheet to close, so a caller can tell if Back was
    // used up.
    EXPECT_TRUE(sheet->CloseIfShow());
    // At once: no longer showing and the switch usable again; the action waits for the slide.
    EXPECT_FALSE(sheet->showing);
    EXPECT_TRUE(SwitchInteractable());
    EXPECT_EQ(closeActions, 0);
    StepSeconds(0.2f);
    EXPECT_EQ(closeActions, 1);
    EXPECT_FLOAT_EQ(SheetY(), HiddenY());
    EXPECT_FALSE(sheet->gameObject()->activeSelf());
    EXPECT_TRUE(shares.empty());
    // Hidden: a second Back does nothing, and the action never runs twice.
    EXPECT_FALSE(sheet->CloseIfShow());
    // Close is called directly as well, past the check in CloseIfShow, and still must not run the
    // action again.
    sheet->Close();
    StepSeconds(0.2f);
    EXPECT_EQ(closeActions, 1);
}

TEST_F(ShareSheetTest, AChoiceSharesAfterTheSlideInsteadOfTheCloseAction) {
    struct Case {
        bool image;
        const char* want;
    } cases[] = {{true, "Ins image"}, {false, "Ins video"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        shares.clear();
        closeActions = 0;
        ShowCounting("Ins");
        StepSeconds(0.2f);
        // A choice closes the sheet too, but replaces the close action: the share waits for the
        // end of the slide and closeActions stays at 0.
        c.image ? sheet->OnImageClick() : sheet->OnVideoClick();
        EXPECT_FALSE(sheet->showing);
        EXPECT_TRUE(shares.empty());
        StepSeconds(0.2f);
        EXPECT_EQ(shares, std::vector<std::string>{c.want});
        EXPECT_EQ(closeActions, 0);
        EXPECT_FALSE(sheet->CloseIfShow());
    }
    // A tap on a hidden sheet's choice shares nothing.
    sheet->OnImageClick();
    StepSeconds(0.2f);
    // Still the single entry left by the last row, so the late tap added nothing.
    EXPECT_EQ(shares, std::vector<std::string>{"Ins video"});
}

// The first sheet is still sliding out when the second Show comes. Its pending close action must
// neither be lost nor run later in place of the new one.
TEST_F(ShareSheetTest, ShowingAgainWhileItSlidesOutKeepsBothActions) {
    ShowCounting();
    sheet->CloseIfShow();
    int second = 0;
    sheet->Show("Fb", [&] { ++second; });
    // No time has passed, so Show itself ran the waiting action.
    EXPECT_EQ(closeActions, 1);
    EXPECT_TRUE(sheet->showing);
    EXPECT_FALSE(SwitchInteractable());
    // Long enough for the old slide to have ended; had it gone on, it would have hidden the sheet
    // that was just opened.
    StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(SheetY(), PopupShare::REST_Y);
    EXPECT_TRUE(sheet->gameObject()->activeSelf());
    sheet->CloseIfShow();
    StepSeconds(0.2f);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(closeActions, 1);
}

TEST_F(ShareSheetTest, TheVideoDialogShowsProgressAndItsCancelStopsTheRecording) {
    ModalVideoGenerate* dialog = BuildModalVideoGenerate(scene);
    int cancels = 0;
    dialog->cancelRecording = [&] { ++cancels; };
    EXPECT_EQ(GameNeighbours::videoProgress.Get(), dialog);
    EXPECT_FALSE(dialog->window->on());
    dialog->Show();
    EXPECT_TRUE(dialog->window->on());
    EXPECT_FLOAT_EQ(dialog->process->fillAmount(), 0.f);
    // Progress is held between 0 and 1: 1.5 shows as 1 and -0.2 as 0. The last row leaves the bar
    // full, so the later check for an empty bar shows that Show resets it.
    struct Case {
        float in, shown;
    } cases[] = {{0.4f, 0.4f}, {1.5f, 1.f}, {-0.2f, 0.f}, {1.f, 1.f}};
    for (const Case& c : cases) {
        dialog->UpdateProcess(c.in);
        EXPECT_FLOAT_EQ(dialog->process->fillAmount(), c.shown) << c.in;
    }
    // Cancel both closes the dialog and calls cancelRecording, whereas Hide further down only
    // closes it.
    dialog->cancelButton->onClick.Invoke();
    EXPECT_FALSE(dialog->window->on());
    EXPECT_EQ(cancels, 1);

    // A finished video hides it without cancelling anything; a new one starts from empty.
    dialog->Show();
    EXPECT_FLOAT_EQ(dialog->process->fillAmount(), 0.f);
    dialog->Hide();
    EXPECT_FALSE(dialog->window->on());
    EXPECT_EQ(cancels, 1);
}

// The button closes the prompt and starts the tools tutorial on the draw puzzle entry, which the
// recorder counts.
TEST_F(ShareSheetTest, TheToolsPromptLeadsIntoTheToolsTutorial) {
    ModalTutorial* prompt = BuildModalTutorial(scene);
    EXPECT_EQ(ModalTutorial::instance, prompt);
    prompt->Show();
    EXPECT_TRUE(prompt->window->on());
    prompt->button->onClick.Invoke();
    EXPECT_FALSE(prompt->window->on());
    EXPECT_EQ(mode->toolsTutorials, 1);
    // Without a draw puzzle the button only closes the prompt.
    ShellNeighbours::drawPuzzle.Reset();
    // With the entry gone the count must stay at 1 and the prompt must still close, so OnClick has
    // to cope with an absent mode.
    prompt->Show();
    prompt->OnClick();
    EXPECT_FALSE(prompt->window->on());
    EXPECT_EQ(mode->toolsTutorials, 1);
}

TEST_F(ShareSheetTest, TheCrossStitchPageSharesItselfAndToastsComeFromTheShell) {
    // False means that no other mode took the share, which leaves it to the diamond game.
    EXPECT_FALSE(manager->ShareInOtherMode("Gallery"));
    manager->gameType = SceneManager::GameType::Stitch;
    ShellNeighbours::stitch.Set(std::static_pointer_cast<IStitchEntry>(mode));
    EXPECT_TRUE(manager->ShareInOtherMode("Fb"));
    EXPECT_EQ(mode->shares, std::vector<std::string>{"Fb"});
    // No cross-stitch game: still not the diamond mode's share.
    ShellNeighbours::stitch.Reset();
    // True although nothing was shared: the answer follows gameType and not whether an entry is
    // present, so the caller does not start a diamond share on the cross-stitch page.
    EXPECT_TRUE(manager->ShareInOtherMode("Ins"));
    EXPECT_EQ(mode->shares, std::vector<std::string>{"Fb"});

    manager->ShowToast("Saved", 0.5f);
    EXPECT_EQ(ShellToast::CurrentText(), "Saved");
    // Twice the toast's half second, so its text must be gone by then.
    StepSeconds(1.f);
    EXPECT_EQ(ShellToast::CurrentText(), "");
}

}  // namespace
}  // namespace glintwork::testing
