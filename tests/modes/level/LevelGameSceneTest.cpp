// The level page and controller over the real board on the diamond world, a 4-colour level
// image handed in by the asset loader, and a recording shell: the long press, release and
// resume, the offered colours, next level or replay, the interstitial rule, completion coins,
// a level opened complete, and an image that does not load.
#include "../../data/DataTestSupport.h"

#include "modes/level/LevelGame.h"
#include "modes/level/LevelGameBoard.h"
#include "modes/level/LevelGameBoot.h"
#include "modes/level/LevelGameScene.h"
#include "modes/level/LevelScene.h"

#include "core/AssetLoadManager.h"
#include "core/Coroutines.h"
#include "core/Group.h"
#include "core/sdk/EventTracker.h"
#include "core/sdk/Neighbours.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameNeighbours.h"
#include "modes/diamond/GameScreen.h"
#include "modes/diamond/GestureDetector.h"
#include "shell/ShellNeighbours.h"
#include "shell/ShellScene.h"

#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/input/Screen.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

namespace glintwork::testing {
namespace {

using glint::GameObject;

// Counts the overlay being hidden and the returns to the home page. The other calls do nothing,
// and each setting answers off.
class FakeShell : public IGameShell {
public:
    int loadingHidden = 0, homes = 0;
    void ShowHome() override { ++homes; }
    void ShowGame(const std::shared_ptr<Pic>&) override {}
    void HideLoading() override { ++loadingHidden; }
    void SetBlockTouch(bool) override {}
    void ApplyCanvasMatch() override {}
    void RestoreCanvasMatch() override {}
    void ShowMessage(const std::string&) override {}
    void ShowShop(const std::string&) override {}
    bool SoundOn() const override { return false; }
    bool MusicOn() const override { return false; }
    bool VibrateOn() const override { return false; }
    bool PenOn() const override { return false; }
    bool ThumbOn() const override { return false; }
    bool WatermarkOn() const override { return false; }
    void RemoveBonusPic(const std::shared_ptr<Pic>&) override {}
    void ShowToast(const std::string&, float) override {}
};

// 4 x 2: transparent, red x3, green x2, blue x2 — colours 0..3, steps 1..3.
std::shared_ptr<glint::Texture2D> LevelImage() {
    auto tex = glint::Texture2D::Create(4, 2, glint::TextureFormat::RGBA32, false);
    const glint::Color32 t{0, 0, 0, 0}, r{255, 0, 0, 255}, g{0, 255, 0, 255}, b{0, 0, 255, 255};
    // Eight pixels for two rows of four, bottom row first: clear, red, red, green, then red,
    // green, blue, blue.
    tex->SetPixels32(std::vector<glint::Color32>{t, r, r, g, r, g, b, b});
    tex->Apply(false);
    return tex;
}

// Runs the page, the controller and the board together over the base fixture's records and user.
// Input goes in through Feed and the page's click handlers, and the tests read the result from the
// board's history, the widgets and the stored record.
class LevelGameSceneTest : public DataTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, since the engine is used two lines further on.
        DataTest::SetUp();
        glint::Screen::SetSize(540, 960);
        ui = std::make_unique<glint::UISystem>(*engine);
        OpenScene();
        root->AddComponent<Coroutines>();
        root->AddComponent<EventTracker>();
        // These are static and outlive a test, so they are set back both here and in TearDown.
        CellLevel::maxLevel = 0;
        CellLevel::checkChange = false;
        // With 50 levels, index 49 is the last one, which the share test relies on.
        Dao::levelImageCount = [] { return 50; };
        GameNeighbours::shell.Set(shell);
        // Just the texture source is replaced. The load is counted before it can fail, and the
        // throw happens inside the coroutine, so the page meets it where it awaits the image.
        AssetLoadManager::SetSources({nullptr,
                                      [this](const std::string& address) -> glint::Task<AssetLoadManager::TexturePtr> {
                                          ++loads;
                                          if (failLoads)
                                              throw std::runtime_error("no image at " + address);
                                          co_return LevelImage();
                                      },
                                      nullptr});
        game = BuildGameWorld(GameObject::Create("World"));
        canvasObject = glint::CreateUIObject("Canvas");
        auto* canvas = canvasObject->AddComponent<glint::Canvas>();
        // Both axes give the same scale, 540 / 1080 = 960 / 1920 = 0.5, so the match value makes
        // no difference here.
        canvas->referenceResolution = {1080, 1920};
        canvas->matchWidthOrHeight = 0.5f;
        canvas->UpdateScale();
        BuildLevel();
    }
    // The level game's object and pages, as the main scene builds them at start.
    void BuildLevel() {
        // The controller comes first because the page is built over it. The links back, from the
        // page to the list and from the controller and board to the page, are set once all of them
        // exist.
        controller = BuildLevelGameObject(game);
        list = BuildLevelScene(canvasObject);
        page = BuildLevelGameScene(canvasObject, controller);
        page->listPage = list->gameObject();
        controller->page = page;
        controller->gameBoard->screen = page;
        // Notes the placement asked for and answers with adReady, so the interstitial rule can be
        // checked without showing one.
        page->requestInterstitial = [this](const std::string& placement) {
            requests.push_back(placement);
            return adReady;
        };
        engine->Step();
    }
    void TearDown() override {
        CloseScene();
        engine->DestroyAll();
        // Dropped so that an image loaded in one test is not handed to the next, which would upset
        // the load count.
        AssetLoadManager::ClearCache();
        AssetLoadManager::UseDefaultSources();
        GameNeighbours::ResetAll();
        CellLevel::maxLevel = 0;
        CellLevel::checkChange = false;
        // The UI system was made over the engine, so it goes before the base class takes its own
        // parts down.
        ui.reset();
        DataTest::TearDown();
    }
    void Run(float seconds) {
        // Rounds to the nearest frame instead of cutting off, so that float error cannot lose one:
        // 0.1 s is 6 frames and 0.3 s is 18.
        const int frames = int(seconds * 60.f + 0.5f);
        for (int i = 0; i < frames; ++i)
            engine->Step();
    }
    void Open(int level) {
        // Show is a coroutine and is not awaited here; the six frames that follow let it load the
        // image and open the level.
        page->Show(level).Forget();
        Run(0.1f);
    }
    LevelGameBoard& board() { return *controller->gameBoard; }
    LevelGameInput& input() { return *controller->gameInput; }
    // Feed takes the press, the release and whether the pointer is over the UI. One press stands
    // for a finger held down until Release feeds the lift, with nothing fed in between.
    void Press(bool overUi = false) { input().Feed(true, false, overUi); }
    void Release() { input().Feed(false, true, false); }
    // The first colour button, and the 0.2 s until the board has it.
    void PickFirst() {
        page->OnColorClick(0);
        Run(0.3f);
    }
    // Holds the board until the step's diamonds are placed (the input then turns off).
    void FillStep() {
        PickFirst();
        Press();
        // The end of the step turns the input off, which ends the loop. The limit of 600 frames,
        // 10 s, keeps a fill that never ends from hanging the test.
        for (int i = 0; i < 600 && input().enabled(); ++i)
            engine->Step();
        Release();
    }
    // Every step, then the cheer's half second that completes the level.
    void PlayToEnd() {
        // Colour 0 is the transparent one and has no step, so four colours make three steps.
        // Starting at the current progress lets this finish a half-played level as well.
        const int steps = board().colorCount() - 1;
        for (int step = board().progress(); step <= steps; ++step) {
            FillStep();
            // The cheer's half second: the next-step button, or the completion after the last.
            Run(0.6f);
            if (step < steps)
                page->OnNextStepClick();
        }
    }
    // Counts the diamonds noted in the fill records, not the objects in the world, so undone ones
    // drop out at once.
    int Placed() const {
        int n = 0;
        for (const auto& r : controller->gameBoard->model.diamondHistory)
            n += int(r.diamonds.size());
        return n;
    }

    // The app ended and started again: the level game is built anew over the same records.
    void RestartLevelGame() {
        // Destroyed at once and not at the end of the frame, so the old objects are gone before
        // BuildLevel makes new ones. The records, the user's coins and CellLevel::maxLevel stay;
        // what the old board held in memory is lost.
        GameObject::DestroyImmediate(controller->gameObject());
        GameObject::DestroyImmediate(page->gameObject());
        GameObject::DestroyImmediate(list->gameObject());
        BuildLevel();
    }

    std::shared_ptr<FakeShell> shell = std::make_shared<FakeShell>();
    GameObject* canvasObject = nullptr;
    std::unique_ptr<glint::UISystem> ui;
    Game* game = nullptr;
    LevelGame* controller = nullptr;
    LevelGameScene* page = nullptr;
    LevelScene* list = nullptr;
    std::vector<std::string> requests;
    bool adReady = true;
    bool failLoads = false;
    int loads = 0;
};

TEST_F(LevelGameSceneTest, OpensTheLevelWithItsNumberAndFirstChoices) {
    Open(0);
    EXPECT_TRUE(page->gameObject()->activeSelf());
    // Levels count from 0 inside and from 1 on the page.
    EXPECT_EQ(page->title->text(), "LEVEL 1");
    EXPECT_EQ(shell->loadingHidden, 1);
    EXPECT_EQ(board().distinctColors().size(), 4u);
    EXPECT_TRUE(page->colorButtons->activeSelf());
    EXPECT_TRUE(page->clickAnim->activeSelf()) << "the first-time hint";
    // Before the tutorial the step's own colour is first; colour 0 is never offered.
    EXPECT_EQ(page->colorImageList[0]->color(), board().distinctColors()[1]);
    for (auto* image : page->colorImageList)
        EXPECT_NE(image->color(), board().distinctColors()[0]);
}

TEST_F(LevelGameSceneTest, ALongPressUnderSixtyMillisecondsOrOverTheUiPlacesNothing) {
    Open(0);
    PickFirst();
    EXPECT_TRUE(page->longPressHint->activeSelf());
    EXPECT_TRUE(page->longPressedAnim->activeSelf());
    // Held for half a second, far beyond the 0.06 s, so the pointer being over the UI is the one
    // reason that nothing is placed.
    Press(true);
    Run(0.5f);
    Release();
    EXPECT_EQ(Placed(), 0) << "a press over the UI";
    Press();
    // Two frames are about 33 ms, short of the 60 ms a press needs before it counts as a hold.
    engine->Step();
    engine->Step();
    Release();
    Run(0.3f);
    EXPECT_EQ(Placed(), 0) << "held for two frames";
    Press();
    // Six frames are 100 ms, past the limit, and the first diamond is placed as soon as the fill
    // starts.
    Run(0.1f);
    EXPECT_GE(Placed(), 1) << "held past 0.06 s";
    EXPECT_FALSE(page->longPressHint->activeSelf());
    EXPECT_FALSE(page->longPressedAnim->activeSelf()) << "the first fill ends the tutorial";
    // The end of the tutorial is stored in the preferences, not just kept on the page.
    EXPECT_EQ(glint::Preferences::Current().GetInt("isLevelTutorialShown", 0), 1);
}

TEST_F(LevelGameSceneTest, ReleaseStopsAfterTheDiamondInFlightAndAPressResumesTheSameRecord) {
    Open(0);
    PickFirst();
    Press();
    Run(0.1f);
    Release();
    Run(0.3f);
    const int placed = Placed();
    ASSERT_GE(placed, 1);
    // How many diamonds fit into the press depends on the timing, so the test asks for one or two
    // of the three and then that the number stands still.
    ASSERT_LT(placed, 3) << "red has three cells: the fill paused before the end";
    Run(0.5f);
    EXPECT_EQ(Placed(), placed) << "nothing placed while released";
    ASSERT_EQ(board().model.diamondHistory.size(), 1u);
    EXPECT_FALSE(board().model.diamondHistory[0].isDone);
    Press();
    // The input turning off marks the end of the step; 300 frames are 5 s.
    for (int i = 0; i < 300 && input().enabled(); ++i)
        engine->Step();
    Release();
    ASSERT_EQ(board().model.diamondHistory.size(), 1u) << "the same record resumed";
    EXPECT_EQ(board().model.diamondHistory[0].diamonds.size(), 3u);
    EXPECT_TRUE(board().model.diamondHistory[0].isDone);
    EXPECT_FALSE(input().enabled()) << "the step's end turns input off until the next colour";
    Run(0.6f);
    EXPECT_TRUE(page->nextStepButton->activeSelf());
    EXPECT_TRUE(page->cheer->gameObject()->activeSelf());
}

TEST_F(LevelGameSceneTest, UndoIsRefusedWhileTheBoardIsHeld) {
    Open(0);
    PickFirst();
    Press();
    Run(0.1f);
    ASSERT_GE(Placed(), 1);
    EXPECT_FALSE(controller->CanRollback());
    // The click handler is called directly, past whatever the page shows, so the refusal has to
    // hold in the handler's own path too.
    page->OnRollbackClick();
    EXPECT_FALSE(board().model.diamondHistory.empty()) << "nothing undone while held";
    Release();
    // Time for the diamond in flight to land, as undo is refused until then.
    Run(0.3f);
    EXPECT_TRUE(controller->CanRollback());
    page->OnRollbackClick();
    EXPECT_TRUE(board().model.diamondHistory.empty());
    EXPECT_TRUE(page->colorButtons->activeSelf()) << "choices for the step again";
}

TEST_F(LevelGameSceneTest, PickColorsForFiveThreeAndTwoColours) {
    Open(0);
    const glint::Color red{1, 0, 0, 1};
    std::deque<int> draws;
    // Feeds the page scripted numbers in place of random ones; when the script is empty the lower
    // bound is returned.
    page->randomSource = [&draws] {
        return [&draws](int lo, int) {
            if (draws.empty())
                return lo;
            const int v = draws.front();
            draws.pop_front();
            return v;
        };
    };
    const glint::Color c0{0, 0, 0, 0}, c1{0.1f, 0, 0, 1}, c2{0.2f, 0, 0, 1}, c3{0.3f, 0, 0, 1}, c4{0.4f, 0, 0, 1};
    page->isLevelTutorialShown = false;
    page->colors = {c0, c1, c2, c3, c4};
    draws = {4, 2};
    // The step's own colour c1 leads while the tutorial runs, then the draws 4 and 2 bring c4 and
    // c2.
    EXPECT_EQ(page->UpdatePickColors(1), (std::vector<glint::Color>{c1, c4, c2}));
    page->colors = {c0, c1, c2};
    draws = {1, 2};
    // The draw of 1 is the step's own colour again and adds nothing; the 2 gives c2. No other
    // colour is left, so red fills the third place.
    EXPECT_EQ(page->UpdatePickColors(1), (std::vector<glint::Color>{c1, c2, red}));
    page->colors = {c0, c1};
    // Besides colour 0 there is just the step's own, so red fills both other places.
    EXPECT_EQ(page->UpdatePickColors(1), (std::vector<glint::Color>{c1, red, red}));
    // After the tutorial the three are shuffled: the step's colour need not be first.
    page->isLevelTutorialShown = true;
    page->colors = {c0, c1, c2};
    draws = {2, 1, 0};  // the pick, then the shuffle's swaps (last with middle, middle with first)
    // The pick 2 gives c1, c2, red. Swapping the last with index 1 gives c1, red, c2, and swapping
    // the middle with index 0 gives red, c1, c2.
    EXPECT_EQ(page->UpdatePickColors(1), (std::vector<glint::Color>{red, c1, c2}));
}

TEST_F(LevelGameSceneTest, ShareOffersTheNextLevelOrReplay) {
    struct Case {
        int level, maxLevel;
        bool next;
    };
    // The highest level first rises to level + 1 if that is more. Next is offered when level + 1
    // equals it and such a level exists: 0 + 1 = 1 and 4 + 1 = 5 do, 3 + 1 = 4 is below 5, and 49
    // + 1 = 50 is past the last index.
    const Case cases[] = {{0, 0, true}, {3, 5, false}, {4, 5, true}, {49, 49, false}};
    for (const Case& c : cases) {
        CellLevel::maxLevel = c.maxLevel;
        page->level = c.level;
        // Cleared between cases so that what is shown comes from this call. The next button is
        // left as it was, so ShowShare has to hide it itself when replay is offered.
        page->shareGroup->SetActive(false);
        page->replayButton->SetActive(false);
        page->ShowShare();
        EXPECT_EQ(page->nextLevelButton->activeSelf(), c.next) << c.level;
        EXPECT_EQ(page->replayButton->activeSelf(), !c.next) << c.level;
        EXPECT_EQ(CellLevel::maxLevel, std::max(c.maxLevel, c.level + 1));
    }
}

TEST_F(LevelGameSceneTest, InterstitialRule) {
    // Above 2, so that the first checks turn on the time and the repeated level alone.
    CellLevel::maxLevel = 5;
    Open(1);
    // Back within 40 s of opening an unfinished level: none asked.
    now += 39000;
    page->OnBackClick();
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(page->gameObject()->activeSelf());
    EXPECT_EQ(shell->homes, 1);
    // After 40 s: asked, and not again for the same level.
    Open(1);
    now += 40000;
    page->OnBackClick();
    EXPECT_EQ(requests, (std::vector<std::string>{"level_game"}));
    Open(1);
    now += 41000;
    page->OnBackClick();
    EXPECT_EQ(requests.size(), 1u) << "not twice in a row for one level";
    // Not while maxLevel is 2 or less.
    CellLevel::maxLevel = 2;
    // Level 0 is not the level asked for last and 41 s have passed, which leaves the low maxLevel
    // as the reason for the refusal.
    Open(0);
    now += 41000;
    page->OnBackClick();
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(LevelGameSceneTest, CompletionPaysOncePerRunAndAgainAfterARestart) {
    const int before = user->coins;
    Open(0);
    PlayToEnd();
    EXPECT_TRUE(page->shareGroup->IsActive());
    EXPECT_TRUE(page->nextLevelButton->activeSelf());
    EXPECT_EQ(CellLevel::maxLevel, 1);
    auto record = dao->FindLevel(0);
    EXPECT_TRUE(record->Complete());
    EXPECT_EQ(record->Progress(), 4);
    // The board keeps the paid levels in this set. It lives as long as the board, which is what
    // the restart below depends on.
    EXPECT_EQ(board().completeLevels.count(0), 1u);
    EXPECT_TRUE(input().dragRotateEnabled) << "a completion in play turns the view handler on";
    ASSERT_TRUE(game->gestureDetector);
    EXPECT_TRUE(game->gestureDetector->listener);
    const int paid = user->coins;
    // Replay clears the record, so the second completion is a full one, yet the coins stay as they
    // were.
    page->OnReplayClick();
    Run(0.1f);
    EXPECT_FALSE(dao->FindLevel(0)->Complete());
    PlayToEnd();
    EXPECT_TRUE(dao->FindLevel(0)->Complete());
    EXPECT_EQ(paid, before + 50);
    EXPECT_EQ(user->coins, paid) << "the same run pays a level once";
    // Kept as designed: the paid levels are remembered in memory only, so a level replayed, left
    // unfinished and completed after a restart pays again.
    page->OnReplayClick();
    Run(0.1f);
    // Left unfinished, so the new board does not find a complete record on opening and has no
    // reason to count the level as paid.
    page->OnBackClick();
    RestartLevelGame();
    Open(0);
    PlayToEnd();
    EXPECT_TRUE(dao->FindLevel(0)->Complete());
    EXPECT_EQ(user->coins, paid + 50) << "after a restart a replayed level pays again";
}

TEST_F(LevelGameSceneTest, ALevelOpenedCompleteShowsTheShareWithoutFillOrPinch) {
    Open(0);
    PlayToEnd();
    page->OnBackClick();
    Open(0);
    EXPECT_TRUE(page->isCompleteWhenShow);
    EXPECT_TRUE(page->shareGroup->IsActive());
    // Level 0 has just raised maxLevel to 1, and a completion in play would offer the next level
    // for those numbers. Opened complete, the page offers replay.
    EXPECT_FALSE(page->nextLevelButton->activeSelf());
    EXPECT_TRUE(page->replayButton->activeSelf());
    EXPECT_FALSE(input().enabled()) << "no fill";
    ASSERT_TRUE(game->gestureDetector);
    EXPECT_FALSE(game->gestureDetector->listener) << "no pinch zoom";
    // Leaving a level that was complete when opened asks for no interstitial.
    CellLevel::maxLevel = 5;
    page->OnBackClick();
    EXPECT_TRUE(requests.empty());
}

TEST_F(LevelGameSceneTest, ARecordLeftAtItsLastStepOpensAsACompletion) {
    // Left in the half second before the completion: every step saved, Complete still false.
    auto painted = LevelImage();
    const auto png = painted->EncodeToPNG();
    dao->Write([&] {
        auto record = dao->FindLevel(0);
        // One past the three steps, the value a record holds once the last fill has ended.
        record->Progress = 4;
        record->SnapshotData = glint::Bytes(png.begin(), png.end());
    });
    const int before = user->coins;
    Open(0);
    EXPECT_TRUE(dao->FindLevel(0)->Complete()) << "saved complete on opening";
    EXPECT_TRUE(page->shareGroup->IsActive());
    EXPECT_FALSE(page->colorButtons->activeSelf()) << "no choices for a step past the last";
    // Unlike a level opened complete, this one offers the next level, raises maxLevel and pays the
    // 50 coins, since its completion had not been recorded yet.
    EXPECT_TRUE(page->nextLevelButton->activeSelf()) << "shown as a completion in play";
    EXPECT_EQ(CellLevel::maxLevel, 1);
    EXPECT_EQ(user->coins, before + 50);
}

TEST_F(LevelGameSceneTest, TheFinishedBoardTiltsAndZoomsWithinItsBounds) {
    Open(0);
    PlayToEnd();
    // The listener is held as a general gesture listener; the cast gives null if some other
    // handler is in place, and the assert stops there.
    auto handler = std::dynamic_pointer_cast<LevelGameInput::ScaleRotateTouchHandler>(game->gestureDetector->listener);
    ASSERT_TRUE(handler);
    // The gestures are called directly with no real pointer, so the test answers the UI question
    // itself.
    handler->pointerOverUi = [] { return false; };
    glint::Transform* root = game->boardTransform();
    ASSERT_TRUE(root);
    EXPECT_TRUE(handler->pan(0, 0, 100, -100));
    // The drag of 100 is cut to 65, and 65 x 0.3 gives a tilt of 19.5 degrees.
    EXPECT_NEAR(root->eulerAngles().x, 65 * 0.3f, 0.01f) << "the tilt stops at 65";
    handler->pinchStop();
    const glint::Vector3 before = root->localScale;
    // The fingers are 100 apart. With no earlier distance to compare, this call stores it and
    // leaves the scale alone.
    EXPECT_TRUE(handler->pinch({}, {}, {200, 400}, {300, 400}));
    EXPECT_EQ(root->localScale, before) << "the first sample only records";
    handler->pinch({}, {}, {0, 400}, {5000, 400});
    // The distance grows to 10000, 15000 and 20000, far more than is needed to reach the upper
    // bound.
    for (int i = 0; i < 3; ++i)
        handler->pinch({}, {}, {0, 400}, {5000.f * float(i + 2), 400});
    EXPECT_FLOAT_EQ(root->localScale.x, 40.f) << "the zoom stops at 40";
    EXPECT_FLOAT_EQ(root->localScale.x, root->localScale.z);
    // Ends the pinch, so the next distance of 4000 is a fresh first sample and is not measured
    // against 20000. The drop from 4000 to 1 then runs into the lower bound.
    handler->pinchStop();
    handler->pinch({}, {}, {0, 400}, {4000, 400});
    handler->pinch({}, {}, {0, 400}, {1, 400});
    EXPECT_FLOAT_EQ(root->localScale.x, 0.8f) << "nor below 0.8";
}

TEST_F(LevelGameSceneTest, TheMainSceneRegistersTheEntryAndTheHighestLevel) {
    // Empty shell and HUD structures are enough here, as the test looks at the registration and
    // not at the buttons.
    BuildLevelGame(canvasObject, ShellScene{}, GameHud{}, game);
    ASSERT_TRUE(ShellNeighbours::level.Get());
    CellLevel::SetMaxLevel(3);
    EXPECT_EQ(SdkNeighbours::MaxLevel(), 3) << "the analytics front reads CellLevel.maxLevel";
    // TearDown resets the game neighbours but not these two, so the entries made here are removed
    // before the next test.
    ShellNeighbours::ResetAll();
    SdkNeighbours::ResetAll();
}

TEST_F(LevelGameSceneTest, AnImageThatFailsToLoadHidesTheOverlayAndGoesBackToTheList) {
    // The list is shown first, as when a player picks a level from it.
    list->gameObject()->SetActive(true);
    engine->Step();
    failLoads = true;
    Open(2);
    // One attempt and no retry. The overlay must still be hidden on this path, or the player would
    // be left behind it.
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(shell->loadingHidden, 1);
    EXPECT_FALSE(page->gameObject()->activeSelf());
    EXPECT_TRUE(list->gameObject()->activeSelf());
    // The controller never started the level, so it must not count as opened.
    EXPECT_FALSE(controller->inited);
}

}  // namespace
}  // namespace glintwork::testing
