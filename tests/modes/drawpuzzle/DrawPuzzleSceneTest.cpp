// The draw-puzzle page as the new style builds it, over the controller's stand-in play: hint
// props and the video, the delayed tool hints and their stored counts, the indicator and arrow,
// the typed tutorial texts, back and the shell's calls.
#include "../../data/DataTestSupport.h"

#include "modes/drawpuzzle/DrawPuzzle.h"
#include "modes/drawpuzzle/DrawPuzzleNeighbours.h"
#include "modes/drawpuzzle/DrawPuzzleNumHintCell.h"
#include "modes/drawpuzzle/DrawPuzzlePageRules.h"
#include "modes/drawpuzzle/DrawPuzzleScene.h"
#include "modes/drawpuzzle/DrawPuzzleWorld.h"

#include "core/Group.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameScreen.h"
#include "modes/diamond/ui/UIManager.h"
#include "shell/ModalMask.h"
#include "shell/ShellNeighbours.h"
#include "shell/ShellToast.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/storage/Localization.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/input/Screen.h"

#include <gtest/gtest.h>

namespace glintwork::testing {
namespace {

namespace pr = pagerules;
using glint::GameObject;
using C = DrawPuzzleBoard::Connect;

// Runs the page without drawing anything: the tests call the page's methods directly, let frames
// pass with Run and read the resulting state. SetUp does not switch the page on, so tests that
// wait for timed effects activate it first.
class DrawPuzzleSceneTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The phrase table is the process's: other suites expect it as they left it.
        phrasesBefore = glint::Localization::Main();
        // No GL screen is opened here, so the size is set by hand, before the canvas works out its
        // scale from it.
        glint::Screen::SetSize(540, 960);
        ui = std::make_unique<glint::UISystem>(*engine);
        OpenScene();
        // A process-wide switch, so TearDown turns it off again for the suites that follow.
        DevSwitch::enabled = true;
        auto& loc = glint::Localization::Main();
        // The {0} must not reach the screen: the tutorial test expects the title to be just the 11
        // characters "How to play". The rules are 100 and 10 characters long because typing time
        // depends on length.
        loc.SetPhrase("English", "basic_rule", "How to play{0}");
        loc.SetPhrase("English", "rule1", std::string(100, 'r'));
        loc.SetPhrase("English", "rule2", std::string(10, 's'));
        loc.SetCurrentLanguage("English");
        game = BuildGameWorld(GameObject::Create("World"));
        puzzle = BuildDrawPuzzleWorld(game);
        GameObject* canvasObject = glint::CreateUIObject("Canvas");
        auto* canvas = canvasObject->AddComponent<glint::Canvas>();
        canvas->referenceResolution = {1080, 1920};
        canvas->matchWidthOrHeight = 0.5f;
        canvas->UpdateScale();
        hud = BuildGameHud(canvasObject, game);
        mask = BuildModalMask(canvasObject);
        page = static_cast<DrawPuzzleScene*>(AttachDrawPuzzleScene(hud));
        ASSERT_TRUE(page);
        engine->Step();
    }
    // Objects are destroyed first, then the process-wide slots that pointed at them are emptied,
    // and the phrases go back last, before the base class cleans up.
    void TearDown() override {
        CloseScene();
        engine->DestroyAll();
        DrawPuzzleNeighbours::ResetAll();
        ShellNeighbours::ResetAll();
        DevSwitch::enabled = false;
        ui.reset();
        glint::Localization::Main() = phrasesBefore;
        DataTest::TearDown();
    }
    // Turns seconds into whole frames at 60 a second, so Run(1.9f) is 114 steps. The 0.5 rounds to
    // the nearest frame; plain truncation could drop one when the float product lands just under a
    // whole number.
    void Run(float seconds) {
        for (int i = 0; i < int(seconds * 60.f + 0.5f); ++i)
            engine->Step();
    }
    // The bubble is the text's parent, and it is this parent that is switched on and off.
    GameObject* Bubble() const { return page->hintText->gameObject()->transform().parent()->gameObject(); }
    // Reads the phrase key rather than the shown text, because SetUp loads no phrases for the tool
    // hints. Empty when the text has no LocalizedText.
    std::string BubbleKey() const {
        auto* l = page->hintText->gameObject()->GetComponent<glint::LocalizedText>();
        return l ? l->key() : "";
    }
    // Needs a child called "Cap" under the toggle; the result of Find is used without a check.
    glint::Transform& Cap(glint::Toggle* t) const { return t->gameObject()->Find("Cap")->transform(); }
    GameObject* Indicator() const { return page->indicatorBg->gameObject()->transform().parent()->gameObject(); }
    // A key that was never stored reads as 0, so 0 in the tests below means that nothing was
    // written.
    int Stored(const char* key) const { return glint::Preferences::Current().GetInt(key, 0); }

    std::unique_ptr<glint::UISystem> ui;
    glint::Localization phrasesBefore;
    Game* game = nullptr;
    DrawPuzzle* puzzle = nullptr;
    GameHud hud;
    DrawPuzzleScene* page = nullptr;
    ModalMask* mask = nullptr;
};

// Attaching the page must fill each of the slots through which the shell and the controller reach
// it; a slot left empty would make those calls miss the page.
TEST_F(DrawPuzzleSceneTest, ThePageIsTheDrawPuzzlePageAndAnswersTheShellAndTheController) {
    EXPECT_TRUE(page->IsDrawPuzzlePage());
    EXPECT_EQ(ShellNeighbours::drawPuzzle.Get(), page);
    EXPECT_EQ(ShellNeighbours::drawPuzzleTools.Get(), page);
    EXPECT_EQ(DrawPuzzleNeighbours::page.Get(), page);
    EXPECT_EQ(DrawPuzzleNeighbours::toolHints.Get(), page);
    EXPECT_EQ(puzzle->drawPuzzleScene(), page);
    // Each toggle's first child is its cap; the two exclude each other.
    EXPECT_EQ(page->eraserToggle->gameObject()->GetChild(0)->name(), "Cap");
    EXPECT_EQ(page->hintToggle->gameObject()->GetChild(0)->name(), "Cap");
    // The hint toggle is disabled while there are no props, so some are given before it is
    // switched on.
    user->props = 3;
    page->UpdateHintState();
    page->SetEraserOn(true);
    EXPECT_TRUE(page->IsEraserOn());
    page->SetHintOn(true);
    EXPECT_FALSE(page->IsEraserOn());
    EXPECT_TRUE(page->IsHintOn());
    // Switching the hint off leaves both tools off: the group allows no tool at all and does not
    // fall back to the eraser.
    page->SetHintOn(false);
    EXPECT_FALSE(page->IsHintOn());
    EXPECT_FALSE(page->IsEraserOn());
    ASSERT_EQ(page->tutorialTextures.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(page->TutorialTexture(i)) << i;
    // One past the last texture gives an empty result rather than a failure.
    EXPECT_FALSE(page->TutorialTexture(3));
    // Touch off and on again half a second later, while the page shows.
    page->DisableTouch();
    EXPECT_FALSE(puzzle->touchEnable);
    page->gameObject()->SetActive(true);
    // The delay is half a second: after 0.4 s touch is still off, and after 0.6 s it is on.
    page->EnableTouchDelay();
    Run(0.4f);
    EXPECT_FALSE(puzzle->touchEnable);
    Run(0.2f);
    EXPECT_TRUE(puzzle->touchEnable);
}

TEST_F(DrawPuzzleSceneTest, WithNoPropsTheVideoAddsExactlyOne) {
    // Without props the toggle is disabled and the video badge takes the counter's place.
    // UpdateHintState has to be called after props is changed from outside, or the page would keep
    // showing the old state.
    user->props = 0;
    page->UpdateHintState();
    EXPECT_FALSE(page->hintToggle->enabled());
    EXPECT_TRUE(page->hintAd->activeSelf());
    EXPECT_FALSE(page->hintCountText->transform().parent()->gameObject()->activeSelf());
    // On the device with no video ready a tap does nothing; the editor always plays one.
    DeviceSwitch::onDevice = true;
    page->OnHintClick();
    EXPECT_EQ(user->props, 0);
    DeviceSwitch::onDevice = false;
    // Off the device the reward arrives within the call itself, so the prop can be checked without
    // running a frame.
    page->OnHintClick();
    DeviceSwitch::onDevice = true;
    EXPECT_EQ(user->props, 1);
    EXPECT_TRUE(page->hintToggle->enabled());
    EXPECT_FALSE(page->hintAd->activeSelf());
    EXPECT_TRUE(page->hintCountText->transform().parent()->gameObject()->activeSelf());
    EXPECT_EQ(page->hintCountText->text(), "1");
    // With a prop left a tap asks for nothing.
    page->OnHintClick();
    EXPECT_EQ(user->props, 1);
    // Using a tool takes one prop and refreshes the display as well: at 0 the video badge is back
    // without another UpdateHintState.
    page->DidUseTool();
    EXPECT_EQ(user->props, 0);
    EXPECT_TRUE(page->hintAd->activeSelf());
}

// The first argument of AnimateTool picks the tool: false is the number hint, shown after 2 s, and
// true the eraser hint, shown after 5 s. Each delay is bracketed by a check 0.1 s before and one
// 0.1 s after it.
TEST_F(DrawPuzzleSceneTest, ToolHintsWaitTheirDelayAndAnyStopCancelsThem) {
    page->gameObject()->SetActive(true);
    const std::vector<glint::Vector2Int> path = {{0, 0}, {1, 0}, {2, 0}};
    page->AnimateTool(false, &path);
    Run(1.9f);
    EXPECT_FALSE(Bubble()->activeSelf());
    Run(0.2f);
    EXPECT_TRUE(Bubble()->activeSelf());
    EXPECT_EQ(BubbleKey(), "hint_number");
    // One numbered cell per path cell, gone with the stop.
    EXPECT_EQ(page->tempObjectList.size(), 3u);
    page->StopAnimateTool();
    EXPECT_FALSE(Bubble()->activeSelf());
    EXPECT_TRUE(page->tempObjectList.empty());

    // The eraser hint needs no path, so null is passed.
    page->AnimateTool(true, nullptr);
    Run(4.9f);
    EXPECT_FALSE(Bubble()->activeSelf());
    Run(0.2f);
    EXPECT_TRUE(Bubble()->activeSelf());
    EXPECT_EQ(BubbleKey(), "hint_eraser");
    page->StopAnimateTool();

    // Stopped (a toggle change, a drag, a zoom-out, an area done) before it fires: never shown.
    page->AnimateTool(false, &path);
    // Stopped 1 s into the 2 s wait, then watched for 3 s more, well past the moment it would have
    // appeared.
    Run(1.f);
    page->StopAnimateTool();
    Run(3.f);
    EXPECT_FALSE(Bubble()->activeSelf());
}

// One wait runs at a time. The eraser hint is asked for at 0 s and due at 5 s; the number hint
// asked for at 1 s takes its place and shows at 3 s.
TEST_F(DrawPuzzleSceneTest, ANewToolHintReplacesTheOneStillWaiting) {
    page->gameObject()->SetActive(true);
    page->AnimateTool(true, nullptr);
    Run(1.f);
    const std::vector<glint::Vector2Int> path = {{0, 0}, {1, 0}};
    page->AnimateTool(false, &path);
    Run(2.1f);
    EXPECT_EQ(BubbleKey(), "hint_number");
    page->StopAnimateTool();
    // The eraser hint, superseded, does not come back after the stop.
    Run(4.f);
    EXPECT_FALSE(Bubble()->activeSelf());
    // By now 7.1 s have passed, beyond the 5 s the eraser hint was due at. Its count still reads
    // 0, which shows that it did not fire at all, not merely that its bubble is gone.
    EXPECT_EQ(Stored(pr::KEY_ERASER_HINT_SHOW_COUNT), 0);
}

// The count grows by one per run of the game, not per showing. A showing stores the loaded count
// plus one but leaves the field as it was, so with 3 loaded each showing writes 3 + 1 = 4 again.
// Raising the field as well would store 4, 5 and 6 here.
TEST_F(DrawPuzzleSceneTest, AStoredCountOfThreeIsStoredAsFourAtEveryShowingOfTheRun) {
    page->eraserHintShowCount = 3;
    page->gameObject()->SetActive(true);
    for (int showing = 0; showing < 3; ++showing) {
        page->AnimateTool(true, nullptr);
        Run(5.1f);
        EXPECT_EQ(Stored(pr::KEY_ERASER_HINT_SHOW_COUNT), 4) << showing;
        // The eraser's cap pulses between 0.8 and 1 until the stop.
        float low = 1.f;
        // Samples the scale over half a second, since the pulse may be anywhere in its cycle when
        // the loop starts. The lowest value must come near 0.8 without going under it.
        for (int i = 0; i < 30; ++i) {
            engine->Step();
            low = std::min(low, Cap(page->eraserToggle).localScale.x);
            EXPECT_GE(Cap(page->eraserToggle).localScale.x, 0.8f - 1e-4f);
        }
        EXPECT_LT(low, 0.85f);
        page->StopAnimateTool();
        // The stop must put back exactly 1; otherwise a pulse cut off midway would leave the cap
        // small.
        EXPECT_EQ(Cap(page->eraserToggle).localScale.x, 1.f);
    }
    EXPECT_EQ(page->eraserHintShowCount, 3);
}

// At a count of 20 the number hint is used up: no bubble, no numbered cells, and nothing more is
// stored. What remains is the pulse, and it belongs to the hint's cap alone.
TEST_F(DrawPuzzleSceneTest, PastItsLimitTheNumberHintOnlyPulsesTheHintCap) {
    page->autoHintShowCount = 20;
    page->gameObject()->SetActive(true);
    const std::vector<glint::Vector2Int> path = {{0, 0}, {1, 0}, {2, 0}};
    page->AnimateTool(false, &path);
    Run(2.5f);
    EXPECT_FALSE(Bubble()->activeSelf());
    EXPECT_TRUE(page->tempObjectList.empty());
    EXPECT_EQ(Stored(pr::KEY_AUTO_HINT_SHOW_COUNT), 0);
    // Checked 2.5 s in, half a second after the hint's 2 s delay, while the pulse is under way.
    EXPECT_LT(Cap(page->hintToggle).localScale.x, 1.f);
    EXPECT_EQ(Cap(page->eraserToggle).localScale.x, 1.f);
}

TEST_F(DrawPuzzleSceneTest, HideIndicatorShrinksThenLeavesTheArrowTurnedOrHidden) {
    page->gameObject()->SetActive(true);
    // The ring is filled by path length over target, 2 / 4 = 0.5, and the text shows the length.
    // Moving the indicator also hides the arrow, as the two share one place.
    page->MoveIndicator({200, 300}, 2, 4);
    EXPECT_TRUE(Indicator()->activeSelf());
    EXPECT_FLOAT_EQ(page->indicatorProcess->fillAmount(), 0.5f);
    EXPECT_EQ(page->indicatorText->text(), "2");
    EXPECT_FALSE(page->arrow->gameObject()->activeSelf());
    // The shrink is over within 0.2 s; then the arrow appears where the indicator stood, at x 200,
    // turned to the given side. R is a turn of 180 degrees.
    page->HideIndicator(C::R);
    Run(0.2f);
    EXPECT_FALSE(Indicator()->activeSelf());
    ASSERT_TRUE(page->arrow->gameObject()->activeSelf());
    EXPECT_NEAR(page->arrow->localEulerAngles().z, 180.f, 1e-3f);
    EXPECT_NEAR(page->arrow->position().x, 200.f, 1e-3f);

    // Already gone: the arrow keeps its state.
    page->HideIndicator(C::ZERO);
    Run(0.2f);
    // The last hide asked for ZERO, which would hide the arrow, but with the indicator already
    // inactive the call leaves it alone.
    EXPECT_TRUE(page->arrow->gameObject()->activeSelf());
    // Shrunk below 0.2 by an earlier hide: likewise.
    page->MoveIndicator({200, 300}, 1, 4);
    // MoveIndicator has just hidden the arrow, so it is shown again by hand to see whether the
    // next hide touches it.
    page->SetArrowShown(true);
    // Imitates a hide that is nearly finished. Below 0.2 a further hide does not change the arrow,
    // so a second call cannot undo the side set by the first.
    Indicator()->transform().localScale = glint::Vector3(0.1f);
    page->HideIndicator(C::ZERO);
    Run(0.2f);
    EXPECT_TRUE(page->arrow->gameObject()->activeSelf());
    // ZERO after a full-size indicator hides the arrow.
    page->MoveIndicator({200, 300}, 1, 4);
    page->HideIndicator(C::ZERO);
    Run(0.2f);
    EXPECT_FALSE(page->arrow->gameObject()->activeSelf());
}

// The steps run one after another: title, rule, board, touch. Each wait below adds to the time
// since StartTutorial, so changing one duration shifts every later check.
TEST_F(DrawPuzzleSceneTest, TheTutorialTypesTheTitleThenTheRuleThenPopsTheBoard) {
    // The opening state shows the start panel and hides both the tools and the game's own HUD
    // group, though the page itself is on.
    page->ShowTutorial();
    EXPECT_TRUE(page->gameObject()->activeSelf());
    EXPECT_TRUE(page->tutorialStart->activeSelf());
    EXPECT_FALSE(page->eraserToggle->gameObject()->activeSelf());
    EXPECT_FALSE(hud.ui->gameGroup->IsActive());
    page->StartTutorial(false);
    EXPECT_FALSE(page->tutorialStart->activeSelf());
    EXPECT_FALSE(page->IsTutorialCloseButtonShown());
    EXPECT_FALSE(puzzle->touchEnable);
    // The title ("How to play", 11 characters) is typed in 0.4 s.
    Run(0.2f);
    // Halfway through the 0.4 s some characters are there but not all 11, which proves that the
    // title is typed and not set at once.
    const std::string title = page->tutorialTitle->text();
    EXPECT_GT(title.size(), 0u);
    EXPECT_LT(title.size(), 11u);
    Run(0.25f);
    EXPECT_EQ(page->tutorialTitle->text(), "How to play");
    // A rule of 100 characters takes 2.72 s.
    Run(2.6f);
    // 3.05 s have passed. The rule starts after the title at 0.4 s and ends at 0.4 + 2.72 = 3.12
    // s, so it is just short of complete.
    EXPECT_LT(page->tutorialContent->text().size(), 100u);
    EXPECT_FALSE(puzzle->touchEnable);
    // At 3.25 s the rule is complete.
    Run(0.2f);
    EXPECT_EQ(page->tutorialContent->text(), std::string(100, 'r'));
    // The board grows from nothing in 0.24 s; then touch comes back.
    Run(0.3f);
    // The board starts growing at about 3.12 s and is full size at about 3.36 s; the check comes
    // at 3.55 s. Touch stays off until then so that nobody draws on a board still changing size.
    EXPECT_NEAR(game->boardTransform()->localScale.x, 1.f, 1e-4f);
    EXPECT_TRUE(puzzle->touchEnable);
}

// The number picks the phrase, so 2 types "rule2". Its 10 characters take between 0.6 and 0.75 s,
// and touch is off for that long.
TEST_F(DrawPuzzleSceneTest, UpdateContentRunsItsActionOnceTheRuleIsTyped) {
    page->gameObject()->SetActive(true);
    int done = 0;
    page->UpdateContent(2, [&] { ++done; });
    EXPECT_FALSE(puzzle->touchEnable);
    Run(0.6f);
    EXPECT_EQ(done, 0);
    Run(0.15f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(page->tutorialContent->text(), std::string(10, 's'));
    EXPECT_TRUE(puzzle->touchEnable);
    // Waits another second to show that the action runs once and is not repeated on later frames.
    Run(1.f);
    EXPECT_EQ(done, 1);
}

// With nothing drawn there is nothing to wait for: the page is already off when OnBackClick
// returns, with no frame run in between. The hint is switched on first, which needs props, so that
// leaving has a tool to turn off.
TEST_F(DrawPuzzleSceneTest, BackOnAnUntouchedPictureLeavesAtOnceWithTheToolsOff) {
    page->gameObject()->SetActive(true);
    user->props = 2;
    page->UpdateHintState();
    page->SetHintOn(true);
    page->OnBackClick();
    EXPECT_FALSE(page->gameObject()->activeSelf());
    EXPECT_FALSE(page->IsHintOn());
}

// The page hides its own tools and also swaps the HUD's groups, the game group for the share
// group. Calling UpdateUI with false must undo both.
TEST_F(DrawPuzzleSceneTest, TheFinishedLayoutSwapsTheToolsForTheShareRow) {
    page->gameObject()->SetActive(true);
    page->UpdateUI(true);
    EXPECT_FALSE(page->eraserToggle->gameObject()->activeSelf());
    EXPECT_TRUE(hud.ui->shareGroup->IsActive());
    EXPECT_FALSE(hud.ui->gameGroup->IsActive());
    for (GameObject* g : page->shareObjects)
        EXPECT_TRUE(g->activeSelf()) << g->name();
    // A finished picture still takes touches, but one finger no longer pans it.
    EXPECT_TRUE(game->enableTouch);
    EXPECT_FALSE(game->singleFingerPanEnable);
    page->UpdateUI(false);
    EXPECT_TRUE(page->hintToggle->gameObject()->activeSelf());
    EXPECT_FALSE(hud.ui->shareGroup->IsActive());
    EXPECT_TRUE(hud.ui->gameGroup->IsActive());
}

// A cell looks its connector up by side in a table where sequence and sprites run in parallel,
// entry i of one naming entry i of the other. This table knows R alone, so L finds nothing and the
// connector is hidden.
TEST_F(DrawPuzzleSceneTest, AHintCellWithoutAConnectorSpriteShowsNone) {
    auto sprites = std::make_shared<DashlineSprites>();
    auto tex = glint::Texture2D::Create(8, 8);
    sprites->sequence = {C::R};
    sprites->sprites = {glint::Sprite::FromTexture(tex)};
    GameObject* parent = page->gameObject();
    DrawPuzzleNumHintCell* cell = DrawPuzzleNumHintCell::Create(parent, sprites);
    // The number takes the colour that stands out: white on the dark cell here, black on the white
    // one below.
    cell->SetNumAndColor(3, {0.1f, 0.2f, 0.3f, 1.f}, C::L, 100.f);
    EXPECT_FALSE(cell->dashline->gameObject()->activeSelf());
    EXPECT_EQ(cell->numText->text(), "3");
    EXPECT_EQ(cell->numText->color(), glint::Color(1, 1, 1, 1));
    // A new cell starts at scale 0 and stays invisible until SetScale is called, which lets the
    // caller make it grow.
    EXPECT_EQ(cell->cell->localScale.x, 0.f);
    // The inner cell is 0.64 of the size passed in: 100 * 0.64 = 64.
    EXPECT_NEAR(cell->cell->sizeDelta().x, 64.f, 1e-4f);
    // The same cell is filled a second time, so the connector hidden for L has to be switched on
    // again for R.
    cell->SetNumAndColor(4, {1, 1, 1, 1}, C::R, 100.f);
    EXPECT_TRUE(cell->dashline->gameObject()->activeSelf());
    EXPECT_EQ(cell->dashline->color(), glint::Color(1, 1, 1, 1));
    EXPECT_EQ(cell->numText->color(), glint::Color(0, 0, 0, 1));
    cell->SetScale(0.5f);
    EXPECT_EQ(cell->cell->localScale, glint::Vector3(0.5f));
}

// The page and the overlay work together here: ShowToolsTutorial opens the overlay at TOOL, and
// the overlay's button then acts on the page's toggles.
TEST_F(DrawPuzzleSceneTest, TheToolsTutorialWalksTheSpotlightFromTheEraserToTheHint) {
    page->gameObject()->SetActive(true);
    user->props = 2;
    page->UpdateHintState();
    page->ShowToolsTutorial();
    EXPECT_TRUE(page->eraserToggle->gameObject()->activeSelf());
    EXPECT_TRUE(page->hintToggle->gameObject()->activeSelf());
    // Both toggles are locked so that the overlay's button is the way to switch them. The counter
    // is hidden too, although there are 2 props.
    EXPECT_FALSE(page->eraserToggle->interactable());
    EXPECT_FALSE(page->hintToggle->interactable());
    EXPECT_FALSE(page->hintCountText->transform().parent()->gameObject()->activeSelf());
    ASSERT_TRUE(mask->IsShowing());
    EXPECT_EQ(mask->type, mask::Type::DrawPuzzle);
    EXPECT_EQ(mask->step, mask::Step::TOOL);
    EXPECT_FALSE(puzzle->touchEnable);
    // The overlay's button over the eraser switches it on and points at the board.
    mask->OnButtonClick();
    EXPECT_TRUE(page->IsEraserOn());
    EXPECT_EQ(mask->step, mask::Step::TAP);
    // Touch was turned off when the tutorial opened. It returns a moment after the eraser is on,
    // as the TAP step needs the player to touch the board.
    Run(0.25f);
    EXPECT_TRUE(puzzle->touchEnable);
    // Then the hint: its button switches the eraser off through the group.
    mask->Show(mask::Type::DrawPuzzle, mask::Step::TOOL2);
    // The test goes straight to TOOL2 instead of playing the TAP step on the board.
    mask->OnButtonClick();
    EXPECT_TRUE(page->IsHintOn());
    EXPECT_FALSE(page->IsEraserOn());
    EXPECT_TRUE(mask->pop->activeSelf());
    Run(0.25f);
    // The lock on the hint toggle is lifted within 0.25 s of the button, so the player can use it
    // from then on.
    EXPECT_TRUE(page->hintToggle->interactable());
}

TEST_F(DrawPuzzleSceneTest, TheTapRegionHandTapsUnderItsToastUntilHidden) {
    page->gameObject()->SetActive(true);
    // The toast shows the translated phrase, so the key gets a known text before ShowTapRegion
    // reads it.
    glint::Localization::Main().SetPhrase("English", "tap_region", "Tap an area to start");
    page->ShowTapRegion();
    // The flag records that the hand is up, for whoever closes the page to take it down.
    EXPECT_TRUE(page->hideTapRegionWhenQuit);
    EXPECT_TRUE(page->tutorialHand->gameObject()->activeSelf());
    EXPECT_TRUE(page->tutorialHandRing->gameObject()->activeSelf());
    // The slide hints stay off, since the hand taps in place here.
    for (glint::RectTransform* hint : page->tutorialSlideHints)
        EXPECT_FALSE(hint->gameObject()->activeSelf());
    EXPECT_EQ(ShellToast::CurrentText(), "Tap an area to start");
    float low = 1.f;
    // Follows the hand for 40 frames, two thirds of a second, and keeps its smallest scale; a hand
    // that is shown but not moving would stay at 1.
    for (int i = 0; i < 40; ++i) {
        engine->Step();
        low = std::min(low, page->tutorialHand->localScale.x);
    }
    EXPECT_LT(low, 0.9f);
    // Hiding works at once: hand, toast and the isAnimating flag are all checked without running
    // another frame.
    page->HideTapRegion();
    EXPECT_FALSE(page->tutorialHand->gameObject()->activeSelf());
    EXPECT_EQ(ShellToast::CurrentText(), "");
    EXPECT_FALSE(page->isAnimating);
}

}  // namespace
}  // namespace glintwork::testing
