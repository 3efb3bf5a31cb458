// The cross-stitch controller on its real board, camera and spotlight, without the game page's
// HUD: a failed opening goes back, the tutorial picture is played through the spotlight's
// callbacks to its end, leaving mid-bomb frees the board, quitting the app saves.
#include "../../data/DataTestSupport.h"
#include "../../shell/MaskTestSupport.h"

#include "modes/stitch/Stitch.h"
#include "modes/stitch/StitchEntry.h"
#include "modes/stitch/StitchGame.h"
#include "modes/stitch/StitchGameInput.h"

#include "core/AssetLoadManager.h"
#include "data/Dao.h"
#include "data/Pic.h"
#include "data/UserAgent.h"
#include "modes/diamond/GameNeighbours.h"
#include "shell/MaskRules.h"
#include "shell/ModalMask.h"
#include "shell/ShellNeighbours.h"

#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/input/Input.h"
#include "engine/ui/input/Screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace glintwork::testing {
namespace {

using Step = mask::Step;

// Runs the stitch controller against a real board, camera and spotlight, with the surrounding
// shell replaced by counters. A test creates a picture, passes it to Open, which steps the engine
// until the game is ready or has gone home, then plays through spotlight callbacks, drags or
// direct board fills. Results are read from the board, the shell's counters and the picture's own
// record. Pictures that must be saved go through Stored first, and frames have to be stepped
// wherever a zoom, an animation or a bomb must end before the next action.
class RecordingShell : public IGameShell {
public:
    int loadingHidden = 0, homes = 0;
    std::vector<bool> blocks;
    void ShowHome() override { ++homes; }
    void ShowGame(const std::shared_ptr<Pic>&) override {}
    void HideLoading() override { ++loadingHidden; }
    void SetBlockTouch(bool shown) override { blocks.push_back(shown); }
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
};

// Builds the smallest scene the controller runs in. The shell is registered before any game
// component exists, and the parts are joined by hand: board to controller, controller to entry.
class StitchGameTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        glint::Screen::SetSize(540, 960);
        glint::Input::Reset();
        ui = std::make_unique<glint::UISystem>(*engine);
        OpenScene();
        GameNeighbours::shell.Set(shell);
        scene = glint::CreateUIObject("Canvas");
        auto* canvas = scene->AddComponent<glint::Canvas>();
        canvas->referenceResolution = {1080, 1920};
        // The canvas scale is 0.5 by width, 540 / 1080, and 0.5 by height, 960 / 1920, so the
        // match value does not change it here.
        canvas->matchWidthOrHeight = 0.5f;
        canvas->UpdateScale();
        mask = BuildModalMask(scene);
        mask->targets = std::make_shared<FakeMaskTargets>();
        camObject = glint::GameObject::Create("Main Camera");
        camObject->tag = "MainCamera";
        cam = camObject->AddComponent<glint::Camera>();
        world = glint::GameObject::Create("StitchGame");
        board = BuildStitchBoard(world);
        world->AddComponent<StitchGameInput>();
        game = world->AddComponent<StitchGame>();
        game->stitch = board;
        world->AddComponent<StitchEntry>()->game = game;
        engine->Step();
    }
    // Takes things down against the order of building: the objects go while the shell registration
    // and the UI system still exist, and the base class comes last. The null check covers a SetUp
    // that stopped half way.
    void TearDown() override {
        for (glint::GameObject* g : {world, camObject, scene})
            if (g)
                glint::GameObject::DestroyImmediate(g);
        ShellNeighbours::ResetAll();
        GameNeighbours::ResetAll();
        ui.reset();
        glint::Input::Reset();
        DataTest::TearDown();
    }

    // Adds the picture to the database inside a write and hands back the same object, so later
    // changes can be read from it.
    std::shared_ptr<Pic> Stored(std::shared_ptr<Pic> p) {
        dao->Write([&] { db().Add(p); });
        return p;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->Step();
    }
    // Frames until the opening ended one way or the other; the image loads off the frame loop,
    // so the wait is in real time (10 s at most).
    void Open(const std::shared_ptr<Pic>& p) {
        // The count at the start is the baseline, so a return home from an earlier opening does
        // not end the wait.
        const int homes = shell->homes;
        game->InitGame(p);
        for (int i = 0; i < 10000 && !game->inited() && shell->homes == homes; ++i) {
            engine->Step();
            // Without the sleep the frames could run out before the image load has had any real
            // time.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Adding 0.5 aims at the middle of a cell: (26, 26) asks for 26.5, 26.5, clear of the borders
    // to its neighbours.
    glint::Vector2 CellPoint(int x, int y) const { return board->GetScreenPosition(cam, x + 0.5f, y + 0.5f); }
    bool Filled(int x, int y) const { return board->IsFilled(x, y); }

    std::unique_ptr<glint::UISystem> ui;
    std::shared_ptr<RecordingShell> shell = std::make_shared<RecordingShell>();
    glint::GameObject* scene = nullptr;
    glint::GameObject* camObject = nullptr;
    glint::GameObject* world = nullptr;
    glint::Camera* cam = nullptr;
    ModalMask* mask = nullptr;
    Stitch* board = nullptr;
    StitchGame* game = nullptr;
};

TEST_F(StitchGameTest, AnOpeningThatCannotLoadItsPicturesGoesBack) {
    struct Case {
        const char* name;
        const char* image;
        // Null leaves the picture's own preview in place, so only the image fails in that case.
        const char* preview;
    } cases[] = {
        {"missing image", "Assets/ImageAssets/stitch/no_such_picture.png", nullptr},
        {"undecodable preview", "Assets/ImageAssets/stitch/tutorial_stitch.png", "config/stitchConfig.json"},
    };
    for (const auto& c : cases) {
        // Both cases share one fixture, so the counters start again for each.
        shell->homes = shell->loadingHidden = 0;
        auto p = Dao::CreateTutorialStitchPic(false);
        p->ImageUri = std::string(c.image);
        // The second case points the preview at a file that is no picture, while its image is the
        // tutorial's own.
        if (c.preview)
            p->PreviewUri = std::string(c.preview);
        Open(p);
        // Extra frames after the return home, so a second return or a second hiding of the loading
        // screen would be counted.
        Frames(2);
        EXPECT_EQ(shell->homes, 1) << c.name;
        EXPECT_EQ(shell->loadingHidden, 1) << c.name;
        EXPECT_FALSE(game->inited()) << c.name;
        // The controller must also let go of the picture, not just report that it is not ready.
        EXPECT_FALSE(game->pic) << c.name;
    }
}

TEST_F(StitchGameTest, APictureOfMoreColoursThanTheBoardCanNameIsRefused) {
    // 16 x 16 cells, each a colour of its own: 256 colours.
    AssetLoadManager::Sources sources;
    // Replaces the asset lookup with a texture made in memory. Steps of 16 in red and green give
    // each cell its own pair, 256 in all against the board's limit of 246.
    sources.fromAddress = [](const std::string&) -> glint::Task<AssetLoadManager::TexturePtr> {
        auto t = glint::Texture2D::Create(16, 16, glint::TextureFormat::RGBA32, false);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                t->SetPixel32(x, y, glint::Color32(uint8_t(x * 16), uint8_t(y * 16), 7, 255));
        co_return t;
    };
    // Nothing was loaded from an address, so there is nothing to give back.
    sources.releaseAddress = [](const std::string&, const AssetLoadManager::TexturePtr&) {};
    AssetLoadManager::SetSources(sources);
    auto p = Dao::CreateTutorialStitchPic(false);
    p->ImageUri = std::string("Assets/ImageAssets/stitch/many_colours.png");
    Open(p);
    Frames(2);
    AssetLoadManager::ClearCache();
    AssetLoadManager::UseDefaultSources();
    EXPECT_EQ(shell->homes, 1);
    EXPECT_EQ(shell->loadingHidden, 1);
    EXPECT_FALSE(game->inited());
    // The refusal leaves no part of the picture on the board.
    EXPECT_TRUE(board->GetColorList().empty());
}

TEST_F(StitchGameTest, TheTutorialPlayedThroughTheSpotlightEndsComplete) {
    // Taken before opening, so the final count can show that the tutorial's bomb was not charged
    // and that only the reward was added.
    const int bombs = user->bombs;
    auto p = Stored(Dao::CreateTutorialStitchPic(true));
    Open(p);
    ASSERT_TRUE(game->inited());
    ASSERT_TRUE(game->isTutorialMode());
    EXPECT_TRUE(mask->IsShowing());
    EXPECT_EQ(mask->type, mask::Type::Stitch);
    EXPECT_EQ(mask->step, Step::AREA);

    // AREA: the tap zooms in; TAP follows when the zoom ends.
    mask->OnClick();
    // The step changes when the zoom ends, not at the tap, so frames must pass before it is
    // checked.
    Frames(30);
    EXPECT_EQ(mask->step, Step::TAP);
    EXPECT_TRUE(game->play->sizes.FullyZoomedIn(game->play->camera.size));
    // At full zoom the offered list holds just the tutorial's colour, which is what the swatch
    // click below selects.
    ASSERT_EQ(game->play->colorList, std::vector<glint::Color32>{StitchPlay::TUTORIAL_COLOR});
    // TAP: the swatch's button selects the colour; SLIDE follows.
    mask->OnBackClick();
    EXPECT_EQ(mask->step, Step::SLIDE);
    EXPECT_EQ(glint::Color32::From(board->GetHighlightColor()), StitchPlay::TUTORIAL_COLOR);
    mask->OnClick();

    // SLIDE: one drag over the square paints it.
    ASSERT_FALSE(Filled(26, 26));
    // A zero move opens the drag. The cell under it decides what the drag does: starting on an
    // open cell paints, while the later one from a filled cell moves the camera.
    game->OnPan(CellPoint(26, 26), {0, 0});
    // Sixteen cells in one drag, with a single OnPanEnd after the last, so the whole square counts
    // as one stroke.
    for (int y = 26; y <= 29; ++y)
        for (int x = 26; x <= 29; ++x)
            game->OnPan(CellPoint(x, y), {1, 1});
    game->OnPanEnd();
    for (int y = 26; y <= 29; ++y)
        for (int x = 26; x <= 29; ++x)
            EXPECT_TRUE(Filled(x, y)) << x << "," << y;
    Frames(20);
    EXPECT_EQ(mask->step, Step::PAN);
    EXPECT_TRUE(mask->IsShowing());

    // PAN: a long drag from a filled cell moves the camera; ZOOM_BACK follows.
    game->OnPan(CellPoint(27, 27), {0, 0});
    // The finger's cell stays the same and only the distance of 200 is large; that is enough for
    // the drag to count as panning.
    game->OnPan(CellPoint(27, 27), {200, 0});
    game->OnPanEnd();
    EXPECT_EQ(mask->step, Step::ZOOM_BACK);
    // ZOOM_BACK: the fit button zooms out; AREA2 follows.
    mask->OnBackClick();
    Frames(30);
    EXPECT_EQ(mask->step, Step::AREA2);
    EXPECT_TRUE(game->play->sizes.AtFullView(game->play->camera.size));
    // AREA2: a zoom to the bomb's corner; TOOL follows, panning stops.
    mask->OnClick();
    Frames(30);
    EXPECT_EQ(mask->step, Step::TOOL);
    EXPECT_FALSE(game->play->isPannable);
    // TOOL: the bomb button's overlay; TOOL2: the bomb goes off.
    mask->OnFillClick();
    EXPECT_EQ(mask->step, Step::TOOL2);
    mask->OnClick();
    // Time for every ring to open and for the completion behind them to reach the picture's
    // record.
    Frames(120);

    EXPECT_TRUE(board->isComplete());
    // None was taken; the completion's reward adds one.
    EXPECT_EQ(user->bombs, bombs + 1);
    EXPECT_TRUE(p->IsComplete());
    EXPECT_FLOAT_EQ(p->Progress(), 1.f);
    // Stops the test if nothing was saved, as the next line reads through the pointer.
    ASSERT_TRUE(p->IndexBytes());
    // The one-byte form the board gives for a complete picture, in place of cell data.
    EXPECT_EQ(*p->IndexBytes(), glint::Bytes{1});
}

TEST_F(StitchGameTest, LeavingMidBombFreesTheBoardAndTheNextPictureTakesTaps) {
    auto p = Stored(Dao::CreateTutorialStitchPic(true));
    // The clock moves before the empty Update; together they make the record count as opened
    // earlier, which the tutorial check below confirms.
    now += 1000;
    p->Update([] {});  // opened before: no tutorial
    Open(p);
    ASSERT_TRUE(game->inited());
    ASSERT_FALSE(game->isTutorialMode());
    board->UseBomb();
    // The cell has to be open, because an armed bomb over a filled one is refused. No frame runs
    // between this and Quit, so the bomb is still at its first ring.
    ASSERT_TRUE(board->Fill(13, 42));
    ASSERT_TRUE(board->IsBusy());
    game->Quit();
    EXPECT_FALSE(board->IsBusy());
    shell->homes = 0;
    Open(p);
    ASSERT_TRUE(game->inited());
    EXPECT_FALSE(board->IsBusy());
    // The armed state must be gone as well, or the first tap in the reopened picture would set off
    // a bomb.
    EXPECT_FALSE(board->IsUsingBomb());
}

TEST_F(StitchGameTest, QuittingTheAppSavesAnOpenPictureWithChanges) {
    auto p = Stored(Dao::CreateTutorialStitchPic(true));
    now += 1000;
    p->Update([] {});
    Open(p);
    ASSERT_TRUE(game->inited());
    // The tutorial picture may already carry progress, so the test compares with the value after
    // opening and not with zero.
    const float before = p->Progress();
    // The click takes a position in the offered list, not the board's colour index, so the
    // position is looked up. It must come before the fill, which is refused for a colour that is
    // not highlighted.
    game->OnColorItemClick(
        int(std::find(game->play->colorList.begin(), game->play->colorList.end(), StitchPlay::TUTORIAL_COLOR) -
            game->play->colorList.begin()));
    ASSERT_TRUE(board->Fill(26, 26));
    // Called with no frame and no Quit in between, so the save has to happen inside this call.
    game->OnAppQuit();
    EXPECT_GT(p->Progress(), before);
    ASSERT_TRUE(p->IndexBytes());
    // More than one byte means real cell data: the picture was saved as unfinished.
    EXPECT_GT(p->IndexBytes()->size(), 1u);
}

}  // namespace
}  // namespace glintwork::testing
