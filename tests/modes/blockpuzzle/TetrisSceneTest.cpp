// The block-puzzle screen as the main scene builds it: its blockers, the board's block objects,
// the reveal texture's count-up, the fail page's crosses and entrance, the coin revive, Back
// during a clear, and the share square.
#include "../../data/DataTestSupport.h"

#include "modes/blockpuzzle/Tetris.h"
#include "modes/blockpuzzle/TetrisBlock.h"
#include "modes/blockpuzzle/TetrisScene.h"

#include "core/AssetLoadManager.h"
#include "core/Group.h"
#include "data/Dao.h"
#include "data/Pic.h"
#include "shell/SceneManager.h"
#include "shell/ShellNeighbours.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/input/Screen.h"

#include <gtest/gtest.h>

namespace glintwork::testing {
namespace {

using glint::GameObject;

// Fixture that builds a small app around the block-puzzle screen and lets each test call the
// screen's methods directly. SetUp makes the canvas, the group and the app's scene manager, swaps
// in fake picture sources and then builds the screen inside the group. Time moves only when a test
// steps the engine, through Run or a single Step, so fades and delayed callbacks happen at known
// points. The cache, the picture sources and the current-screen reference are static and outlive a
// test, so TearDown puts them back.
class TetrisSceneTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        glint::Screen::SetSize(540, 960);
        ui = std::make_unique<glint::UISystem>(*engine);
        OpenScene();
        GameObject* canvasObject = glint::CreateUIObject("Canvas");
        // On a 540 x 960 screen the reference size gives a scale of 0.5 in both directions, so the
        // match value of 0.5 does not change the result.
        auto* canvas = canvasObject->AddComponent<glint::Canvas>();
        canvas->referenceResolution = {1080, 1920};
        canvas->matchWidthOrHeight = 0.5f;
        canvas->UpdateScale();
        GameObject* page = glint::CreateUIObject("GamePage", canvasObject, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        GameObject* groupObject = glint::CreateUIObject("tetrisGroup", page, {0, 0}, {1, 0}, {0, 0}, {0, 0});
        group = groupObject->AddComponent<Group>();
        manager = GameObject::Create("Manager")->AddComponent<SceneManager>();
        manager->blockTouch = glint::CreateUIObject("blockTouch", canvasObject);
        // The app-wide blocker starts down, so a raised one in a test was raised by the code under
        // test or by the test itself.
        manager->blockTouch->SetActive(false);
        // Pictures: 4 x 2, left half red, right half blue; none for a "missing" address.
        AssetLoadManager::Sources sources;
        // The tasks are already finished when returned, so a load depends on no file and no
        // thread. An address containing "missing" yields a null texture, which is how the
        // failed-load test gets its failure.
        sources.fromAddress = [](const std::string& address) {
            if (address.find("missing") != std::string::npos)
                return glint::Task<AssetLoadManager::TexturePtr>::FromResult(nullptr);
            auto t = glint::Texture2D::Create(4, 2, glint::TextureFormat::RGBA32, false);
            for (int x = 0; x < 4; ++x)
                for (int y = 0; y < 2; ++y)
                    t->SetPixel32(x, y, x < 2 ? glint::Color32{255, 0, 0, 255} : glint::Color32{0, 0, 255, 255});
            return glint::Task<AssetLoadManager::TexturePtr>::FromResult(t);
        };
        // Copied before the sources are moved away below, so both ways of loading give the same
        // picture.
        sources.fromUri = sources.fromAddress;
        // The pictures are made on request and come from no asset store, so a release has nothing
        // to hand back.
        sources.releaseAddress = [](const std::string&, const AssetLoadManager::TexturePtr&) {};
        AssetLoadManager::SetSources(std::move(sources));
        screen = BuildTetrisScene(groupObject);
        // A fatal failure here makes the test framework skip the test body, so no test
        // dereferences a null screen; TearDown still runs.
        ASSERT_TRUE(screen);
        group->SetActive(true);
        engine->Step();
    }
    // The order matters: the scene and its objects go while the UI system and the engine still
    // exist, then the static state is reset. The UI system was built on the base fixture's engine,
    // so it is released before the base class tears down.
    void TearDown() override {
        CloseScene();
        engine->DestroyAll();
        ShellNeighbours::ResetAll();
        ITetrisScene::current.Reset();
        AssetLoadManager::ClearCache();
        AssetLoadManager::UseDefaultSources();
        ui.reset();
        DataTest::TearDown();
    }
    // Counts one step as a sixtieth of a second and rounds to the nearest step. For 0.7 s that is
    // 42 steps; without the added 0.5, a product a hair below 42 would be cut to 41.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i)
            engine->Step();
    }
    // There are two blockers: this one belongs to the screen, the next one to the scene manager
    // and covers the whole app. Both are read with activeSelf, so a hidden parent does not make a
    // raised blocker look lowered.
    bool ScreenBlocked() const { return screen->blockTouch->activeSelf(); }
    bool AppBlocked() const { return manager->blockTouch->activeSelf(); }
    // Looks at direct children only and needs the exact name.
    int CountChildren(glint::RectTransform* parent, const std::string& name) const {
        int n = 0;
        for (int i = 0; i < parent->gameObject()->childCount(); ++i)
            if (parent->gameObject()->GetChild(i)->name() == name)
                ++n;
        return n;
    }

    std::unique_ptr<glint::UISystem> ui;
    // These three point at components that belong to scene objects. The fixture does not delete
    // them, and they are dangling once TearDown has destroyed the objects.
    Group* group = nullptr;
    SceneManager* manager = nullptr;
    TetrisScene* screen = nullptr;
};

TEST_F(TetrisSceneTest, TheScreenIsTheEnginesAndShowsWithItsGroup) {
    EXPECT_EQ(ITetrisScene::current.Get(), static_cast<ITetrisScene*>(screen));
    EXPECT_TRUE(screen->gameObject()->activeInHierarchy());
    for (auto* rt : {screen->board, screen->cellContainer, screen->tempCellContainer, screen->partsContainer})
        ASSERT_TRUE(rt);
    EXPECT_TRUE(screen->thumb && screen->thumb->material);
    // Hiding the group must hide the screen through the hierarchy, which is why activeInHierarchy
    // is checked here and not activeSelf.
    group->SetActive(false);
    EXPECT_FALSE(screen->gameObject()->activeInHierarchy());
}

TEST_F(TetrisSceneTest, BusyMovesTheTwoBlockersOnlyWhenAskedTo) {
    // The first three columns are the arguments, the last two the expected blockers. The rows run
    // in order on one screen and each starts from the state the previous one left. Row two shows
    // that ending with block set lowers the app-wide blocker too, although global is false.
    const struct {
        bool busy, block, global;
        bool screen, app;
    } steps[] = {
        {true, true, true, true, true},      // the opening: nothing takes a touch
        {false, true, false, false, false},  // its end frees both
        {true, true, false, true, false},    // a clear with pieces left: the app stays usable
        {false, true, false, false, false}, {true, false, false, false, false},  // a drag: only the flag
    };
    for (const auto& s : steps) {
        screen->SetBusy(s.busy, s.block, s.global);
        EXPECT_EQ(screen->IsBusy(), s.busy);
        EXPECT_EQ(ScreenBlocked(), s.screen) << s.busy << s.block << s.global;
        EXPECT_EQ(AppBlocked(), s.app) << s.busy << s.block << s.global;
    }
    // A drag ending during a fly-back keeps the app-wide blocker the fly-back holds.
    manager->blockTouch->SetActive(true);
    // With block false the call may change the busy flag but must leave both blockers as they are,
    // even when it ends the busy state.
    screen->SetBusy(false, false, false);
    EXPECT_TRUE(AppBlocked());
}

TEST_F(TetrisSceneTest, BoardBlocksAreNamedAndPlacedByCell) {
    // The first argument is the row and the second the column. Cells are 120 units wide with their
    // centre 60 in, and rows run downwards: column 5 gives x = 60 + 600 = 660, row 3 gives y = -60
    // - 360 = -420.
    TetrisBlock* b = screen->AddBlock(3, 5, 0, false, "");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->gameObject()->name(), "3-5");
    EXPECT_EQ(b->transform().parent(), static_cast<glint::Transform*>(screen->cellContainer));
    const glint::Vector2 at = glint::RectTransform::Of(b->gameObject())->anchoredPosition();
    EXPECT_FLOAT_EQ(at.x, 60.f + 120.f * 5);
    EXPECT_FLOAT_EQ(at.y, -60.f - 120.f * 3);
    EXPECT_EQ(b->sprite, screen->GetBlockSprite(0));

    // The last argument goes in front of the cell in the object's name, so such a block cannot be
    // confused with the board block "0-7".
    TetrisBlock* t = screen->AddBlock(0, 7, 6, false, "t");
    EXPECT_EQ(t->gameObject()->name(), "t0-7");
    // Preview blocks live in their own container at half opacity, apart from the placed blocks.
    TetrisBlock* preview = screen->AddTempBlock(1, 1, 2);
    EXPECT_EQ(preview->transform().parent(), static_cast<glint::Transform*>(screen->tempCellContainer));
    EXPECT_FLOAT_EQ(preview->alpha, 0.5f);
    // Seven stickers in the engine's colour order; nothing outside it.
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(screen->GetBlockSprite(i)) << i;
    EXPECT_FALSE(screen->GetBlockSprite(7));
    EXPECT_FALSE(screen->GetBlockSprite(-1));
}

TEST_F(TetrisSceneTest, CountUpWhitensTheNextCellsOfTheOrderAndStopsAtTheEnd) {
    // A 4 x 2 picture: the reveal order as the screen builds it, all hidden.
    screen->stateTexture = glint::Texture2D::Create(4, 2, glint::TextureFormat::Alpha8, false);
    // Alpha is what hides or shows a cell: 0 is hidden, 255 is shown.
    screen->stateTexture->SetPixels32(std::vector<glint::Color32>(8, {255, 255, 255, 0}));
    // Each pair is an x, y position, and cells are revealed in list order. The order is scattered
    // on purpose here, so a reveal that ran row by row would fail.
    screen->reveal.sequences = {{2, 1}, {0, 0}, {3, 0}, {1, 1}, {0, 1}, {1, 0}, {2, 0}, {3, 1}};
    screen->reveal.Start(8, 0.f, false);
    EXPECT_FALSE(screen->UpdateProgress(3));
    // Pixels are stored row by row, so with a width of 4 the cell (2, 1) is entry 1 * 4 + 2 = 6.
    auto shown = [&](int x, int y) { return screen->stateTexture->GetPixels32()[y * 4 + x].a == 255; };
    EXPECT_TRUE(shown(2, 1));
    EXPECT_TRUE(shown(0, 0));
    EXPECT_TRUE(shown(3, 0));
    EXPECT_FALSE(shown(1, 1));
    // 3 of 8 cells is 37.5 percent. The label drops the fraction, while the bar below keeps the
    // exact 0.375.
    EXPECT_EQ(screen->progressLabel->text(), "37%");
    EXPECT_FLOAT_EQ(screen->progress->fillAmount(), 0.375f);
    // Asks whether that many more cells would finish the picture: 3 + 4 = 7 is short of 8, and 3 +
    // 5 = 8 is enough.
    EXPECT_FALSE(screen->CheckSuccess(4));
    EXPECT_TRUE(screen->CheckSuccess(5));
    // More than is left: complete, every cell shown, no step past the order.
    EXPECT_TRUE(screen->UpdateProgress(50));
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            EXPECT_TRUE(shown(x, y)) << x << "," << y;
    EXPECT_EQ(screen->GetDisplayProgressPercentage(), 100);
    EXPECT_FLOAT_EQ(screen->progress->fillAmount(), 1.f);
}

TEST_F(TetrisSceneTest, AGameOverBlinksACrossPerEmptyCellThenTheFailPageComesOnce) {
    TetrisStates states(8, 8, true);
    // Empties the whole of row 0 and the first two cells of row 1, ten cells in a board that is
    // otherwise full.
    for (int i = 0; i < 10; ++i)
        states(i / 8, i % 8) = false;
    int ended = 0;
    // The crosses exist as soon as the call returns, so they are counted before any step.
    screen->ShowFail(&states, [&] { ++ended; });
    EXPECT_TRUE(screen->isFailed);
    EXPECT_EQ(CountChildren(screen->tempCellContainer, "cross"), 10);
    Run(1.0f);
    EXPECT_FALSE(screen->failPage->gameObject()->activeSelf());
    Run(0.7f);  // the crosses are done: the banner comes in
    EXPECT_TRUE(screen->failPage->gameObject()->activeSelf());
    EXPECT_EQ(ended, 0);
    // By 3.7 s in total the banner has gone again, the end card has replaced the board and the
    // callback has run.
    Run(2.f);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(screen->failPage->gameObject()->activeSelf());
    EXPECT_TRUE(screen->endCard->activeSelf());
    EXPECT_FALSE(screen->board->gameObject()->activeSelf());
    EXPECT_TRUE(screen->failGroup->IsActive());
    // More time must not run the callback a second time.
    Run(2.f);
    EXPECT_EQ(ended, 1);
    // Back to play: the crosses go with the fail page.
    screen->ReActive();
    // The crosses are counted one step after ReActive, so they need only be gone by the next
    // frame.
    engine->Step();
    EXPECT_EQ(CountChildren(screen->tempCellContainer, "cross"), 0);
    EXPECT_FALSE(screen->isFailed);
    EXPECT_TRUE(screen->board->gameObject()->activeSelf());
    EXPECT_FALSE(screen->endCard->activeSelf());
}

TEST_F(TetrisSceneTest, TooFewCoinsForTheReviveChangeNothing) {
    // Without a board there are no crosses to wait for: the end card is up without a single step.
    screen->ShowFail(nullptr, nullptr);
    // A revive costs 50 coins, as the next test shows with 120 becoming 70, so 49 is the largest
    // amount that must be refused.
    user->coins = 49;
    screen->OnReviveClick();
    EXPECT_EQ(user->coins, 49);
    EXPECT_TRUE(screen->isFailed);
    EXPECT_EQ(screen->failCount, 0);
    EXPECT_TRUE(screen->endCard->activeSelf());
}

TEST_F(TetrisSceneTest, ACoinReviveIsOncePerGameThenTheVideoIsOffered) {
    // The two buttons are put into the state of a game with no revive used, so the swap below can
    // be seen.
    screen->reviveButton->SetActive(true);
    screen->watchAdButton->SetActive(false);
    screen->ShowFail(nullptr, nullptr);
    user->coins = 120;
    screen->OnReviveClick();
    EXPECT_EQ(user->coins, 70);
    EXPECT_EQ(screen->failCount, 1);
    EXPECT_FALSE(screen->isFailed);
    EXPECT_FALSE(screen->reviveButton->activeSelf());
    EXPECT_TRUE(screen->watchAdButton->activeSelf());
    // The group's first entry must be swapped as well, because showing the fail group again is
    // what brings its buttons back.
    EXPECT_EQ(screen->failGroup->objects[0].Get(), screen->watchAdButton);
    // The next fail page offers the video.
    screen->ShowFail(nullptr, nullptr);
    // Checked through the hierarchy, so the button must really be on show and not just be switched
    // on inside a hidden group.
    EXPECT_TRUE(screen->watchAdButton->activeInHierarchy());
    EXPECT_FALSE(screen->reviveButton->activeInHierarchy());
}

TEST_F(TetrisSceneTest, BackDuringAClearIsIgnoredAndAfterItSavesAndLeaves) {
    // The screen is not handed this object; it finds the engine by itself, as the cleared
    // IsChanged at the end shows.
    auto* tetris = GameObject::Create("Tetris")->AddComponent<Tetris>();
    engine->Step();
    auto pic = std::make_shared<Pic>();
    pic->Name.Set(std::string("tetris_back"));
    pic->Width.Set(4);
    pic->Height.Set(2);
    dao->Insert(pic);
    // The picture is set directly, which skips UpdateUI and its loading. The progress to be saved
    // is likewise set by hand below.
    screen->pic = pic;
    screen->reveal.Start(8, 0.f, false);
    screen->reveal.lastProgress = 0.25f;
    tetris->IsChanged = true;

    screen->SetBusy(true, true, false);
    screen->OnBackClick();
    EXPECT_TRUE(group->IsActive());
    EXPECT_TRUE(screen->gameObject()->activeInHierarchy());
    // An ignored Back must not save either: the record still holds 0, not the 0.25 that waits in
    // the reveal.
    EXPECT_FLOAT_EQ(pic->Progress(), 0.f);

    screen->SetBusy(false, true, false);
    screen->OnBackClick();
    EXPECT_FALSE(group->IsActive());
    EXPECT_FLOAT_EQ(pic->Progress(), 0.25f);
    EXPECT_FALSE(tetris->IsChanged);
    // The app-wide blocker covers the way home and then comes down.
    EXPECT_TRUE(AppBlocked());
    Run(0.5f);
    EXPECT_FALSE(AppBlocked());
}

TEST_F(TetrisSceneTest, ASaveWritesTheRunOnlyWhenTheEngineChangedIt) {
    auto* tetris = GameObject::Create("Tetris")->AddComponent<Tetris>();
    engine->Step();
    auto pic = std::make_shared<Pic>();
    pic->Name.Set(std::string("tetris_save"));
    pic->Width.Set(4);
    pic->Height.Set(2);
    pic->IsTetris.Set(true);
    dao->Insert(pic);
    screen->pic = pic;
    screen->stateTexture = glint::Texture2D::Create(4, 2, glint::TextureFormat::Alpha8, false);
    screen->reveal.Start(8, 0.f, false);

    // Nothing changed: nothing written.
    tetris->IsChanged = false;
    // A progress unlike the stored one, so an unwanted write would show in the record.
    screen->reveal.lastProgress = 0.5f;
    screen->SaveSate(false);
    EXPECT_FLOAT_EQ(pic->Progress(), 0.f);

    // No progress yet: no reveal bytes; the board and tray as the engine encodes them.
    tetris->IsChanged = true;
    screen->reveal.lastProgress = 0.f;
    screen->SaveSate(false);
    EXPECT_FALSE(tetris->IsChanged);
    EXPECT_FALSE(pic->IndexBytes().has_value());
    // The record must hold exactly what the engine encodes at this moment, so the test compares
    // with a fresh encoding and fixes no bytes of its own.
    EXPECT_EQ(pic->Steps(), std::optional<glint::Bytes>(tetris->EncodeStepBytes()));
    EXPECT_EQ(pic->ErrorSnapshot(), std::optional<glint::Bytes>(tetris->EncodePieces()));

    // Part way, failed after a coin revive: the reveal texture's PNG, the count and the mark.
    tetris->IsChanged = true;
    screen->reveal.lastProgress = 0.5f;
    screen->failCount = 1;
    screen->isFailed = true;
    screen->SaveSate(false);
    // Fatal, because the next line dereferences the optional.
    ASSERT_TRUE(pic->IndexBytes().has_value());
    EXPECT_EQ(*pic->IndexBytes(), screen->stateTexture->EncodeToPNG());
    EXPECT_FLOAT_EQ(pic->Progress(), 0.5f);
    // Random stores failCount, the coin revives used, and RewardCount is 1 for a failed run.
    // Reopening a picture reads both back to choose the fail page and its button.
    EXPECT_EQ(pic->Random(), 1);
    EXPECT_EQ(pic->RewardCount(), 1);
    EXPECT_FALSE(pic->IsComplete());

    // Complete: one byte 1, no board, no tray.
    tetris->IsChanged = true;
    screen->reveal.lastProgress = 1.f;
    screen->isFailed = false;
    screen->SaveSate(false);
    EXPECT_TRUE(pic->IsComplete());
    EXPECT_EQ(pic->IndexBytes(), std::optional<glint::Bytes>(glint::Bytes{1}));
    EXPECT_FALSE(pic->Steps().has_value());
    EXPECT_FALSE(pic->ErrorSnapshot().has_value());
    EXPECT_EQ(pic->RewardCount(), 0);
}

TEST_F(TetrisSceneTest, APictureThatCannotLoadFreesTouchAndLeaves) {
    auto pic = std::make_shared<Pic>();
    pic->Name.Set(std::string("tetris_missing"));
    pic->ImageUri.Set(std::string("ImageAssets/missing.png"));
    pic->Width.Set(16);
    pic->Height.Set(16);
    // Raises both blockers as an opening does, so the failed load has something to undo. If it did
    // not, the app would stay locked.
    screen->SetBusy(true, true, true);
    bool ran = false;
    screen->UpdateUI(pic, false, [&] { ran = true; });
    Run(1.f);
    // The callback starts the game, so it must not run without a picture.
    EXPECT_FALSE(ran);
    EXPECT_FALSE(screen->IsBusy());
    EXPECT_FALSE(ScreenBlocked());
    EXPECT_FALSE(AppBlocked());
    EXPECT_FALSE(group->IsActive());
}

// Stores a record whose 4 x 2 size matches the fake pictures. The name becomes part of the
// address, so a name containing "missing" would make the load fail.
std::shared_ptr<Pic> StoredPic(Dao* dao, const std::string& name) {
    auto pic = std::make_shared<Pic>();
    pic->Name.Set(name);
    pic->ImageUri.Set("ImageAssets/" + name + ".png");
    pic->Width.Set(4);
    pic->Height.Set(2);
    pic->IsTetris.Set(true);
    dao->Insert(pic);
    return pic;
}

TEST_F(TetrisSceneTest, ARunInPlayRevealsTheFirstCellsOfItsProgressAndStarts) {
    auto pic = StoredPic(dao, "tetris_half");
    // The record has progress but no reveal bytes, so the shown cells have to be worked out from
    // the number: 0.5 of 8 cells is 4, exactly the size of the red half.
    pic->Update([&] { pic->Progress = 0.5f; });
    bool ran = false;
    screen->UpdateUI(pic, true, [&] { ran = true; });
    Run(0.2f);
    EXPECT_TRUE(ran);
    ASSERT_TRUE(screen->stateTexture);
    // Red first (x 0..1), so half the picture is the red half.
    const auto px = screen->stateTexture->GetPixels32();
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            EXPECT_EQ(px[size_t(y * 4 + x)].a, x < 2 ? 255 : 0) << x << "," << y;
    EXPECT_EQ(screen->progressLabel->text(), "50%");
    EXPECT_FALSE(screen->endCard->activeSelf());
}

TEST_F(TetrisSceneTest, AReopenedFailedPictureShowsTheFailPageWithTheReviveItsCoinsAllow) {
    // Random counts the coin revives used: none offers the coins, one the video.
    for (int used : {0, 1}) {
        // Each round gets its own name and therefore its own record.
        auto pic = StoredPic(dao, "tetris_failed" + std::to_string(used));
        pic->Update([&] {
            pic->Progress = 0.25f;
            // This is the failed mark: it sends the opening to the fail page and keeps the
            // callback from running.
            pic->RewardCount = 1;
            pic->Random = used;
        });
        bool ran = false;
        screen->UpdateUI(pic, false, [&] { ran = true; });
        Run(0.2f);
        EXPECT_FALSE(ran);
        EXPECT_TRUE(screen->isFailed);
        EXPECT_TRUE(screen->endCard->activeSelf());
        EXPECT_EQ(screen->reviveButton->activeInHierarchy(), used == 0) << used;
        EXPECT_EQ(screen->watchAdButton->activeInHierarchy(), used == 1) << used;
        EXPECT_EQ(screen->failGroup->objects[0].Get(), used == 0 ? screen->reviveButton : screen->watchAdButton);
        EXPECT_TRUE(screen->largeThumb->gameObject()->activeSelf());
        EXPECT_FALSE(screen->IsBusy());
        // Clears the screen between rounds, so the second picture does not inherit the first one's
        // fail page or buttons.
        screen->Dispose(false);
        engine->Step();
    }
}

TEST_F(TetrisSceneTest, ARestartPutsTheRecordBackToNeverPlayedButKeepsCompletion) {
    auto pic = StoredPic(dao, "tetris_restart");
    // Every field gets a value unlike that of a fresh record, so one that the restart forgets is
    // noticed. IsComplete is the one that must survive.
    pic->Update([&] {
        pic->Progress = 0.5f;
        pic->IsComplete = true;
        pic->Random = 1;
        pic->RewardCount = 1;
        pic->Steps = glint::Bytes{1, 2, 3};
        pic->ErrorSnapshot = glint::Bytes{4};
        pic->IndexBytes = glint::Bytes{9, 9};
    });
    screen->pic = pic;
    screen->stateTexture = glint::Texture2D::Create(4, 2, glint::TextureFormat::Alpha8, false);
    // All cells start shown, so the check at the end proves that the restart hides them again.
    screen->stateTexture->SetPixels32(std::vector<glint::Color32>(8, {255, 255, 255, 255}));
    screen->reveal.Start(8, 0.5f, false);
    screen->failCount = 1;
    screen->isFailed = true;
    screen->OnRestartClick();  // no confirmation dialog in this scene: confirmed at once
    EXPECT_FLOAT_EQ(pic->Progress(), 0.f);
    EXPECT_TRUE(pic->IsComplete());
    EXPECT_EQ(pic->Random(), 0);
    EXPECT_EQ(pic->RewardCount(), 0);
    EXPECT_FALSE(pic->Steps().has_value());
    EXPECT_FALSE(pic->ErrorSnapshot().has_value());
    EXPECT_FALSE(pic->IndexBytes().has_value());
    EXPECT_EQ(screen->failCount, 0);
    EXPECT_FALSE(screen->isFailed);
    EXPECT_EQ(screen->reveal.totalFilledCount, 0);
    for (const auto& c : screen->stateTexture->GetPixels32())
        EXPECT_EQ(c.a, 0);
}

TEST_F(TetrisSceneTest, AReopenedCompletePictureShowsTheLargePictureWithoutContinue) {
    auto pic = StoredPic(dao, "tetris_done");
    pic->Update([&] {
        pic->Progress = 1.f;
        pic->IsComplete = true;
        // For a finished picture the reveal bytes are the single byte 1 and not a PNG, yet the
        // reveal texture must come out fully shown.
        pic->IndexBytes = glint::Bytes{1};
    });
    bool ran = false;
    screen->UpdateUI(pic, false, [&] { ran = true; });
    Run(0.2f);
    // A finished picture has no run to start, so the callback stays unused.
    EXPECT_FALSE(ran);
    EXPECT_TRUE(screen->successGroup->IsActive());
    EXPECT_TRUE(screen->largeThumb->gameObject()->activeSelf());
    EXPECT_FALSE(screen->continueButton->gameObject()->activeSelf());
    EXPECT_FALSE(screen->board->gameObject()->activeSelf());
    for (const auto& c : screen->stateTexture->GetPixels32())
        EXPECT_EQ(c.a, 255);
}

TEST(TetrisShare, TheSquareIsAroundThePictureAndInsideTheScreen) {
    // The side is 1.2 times the picture's width, at most the screen's. In the second case 500
    // gives 600, and the centre (540, 1150) less 300 gives the corner (240, 850). In the third the
    // centre's y is 1950, so the corner would be at 1650; it is held at 1920 - 600 = 1320.
    const struct {
        glint::Rect picture;
        int w, h;
        int x, y, size;
    } cases[] = {
        // 1000 wide on a 1080 screen: 1200 capped at 1080.
        {{40, 700, 1000, 1000}, 1080, 1920, 0, 660, 1080},
        // 500 wide in the middle: 600, centred on the picture.
        {{290, 900, 500, 500}, 1080, 1920, 240, 850, 600},
        // Near the top edge: pushed down inside the screen.
        {{290, 1700, 500, 500}, 1080, 1920, 240, 1320, 600},
        // Nothing to read.
        {{0, 0, 0, 0}, 1080, 1920, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const TetrisShareSquare q = ShareSquareOf(c.picture, c.w, c.h);
        EXPECT_EQ(q.size, c.size) << c.picture.width;
        // An empty square has no meaningful corner, so its position is left unchecked.
        if (c.size > 0) {
            EXPECT_EQ(q.x, c.x) << c.picture.width;
            EXPECT_EQ(q.y, c.y) << c.picture.y;
        }
    }
}

// The percent sign comes from the code and not from the phrase. A phrase without a {0} still shows
// the number, added after a space.
TEST(TetrisScreenText, TheProgressPhraseTakesThePercentage) {
    EXPECT_EQ(TetrisProgressText("Progress {0}", 45), "Progress 45%");
    EXPECT_EQ(TetrisProgressText("Current progress", 0), "Current progress 0%");
}

}  // namespace
}  // namespace glintwork::testing
