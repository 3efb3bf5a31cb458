// The diamond game opened and left through the page shell: the overlay the game takes down, the
// Back key reaching the game through the game page, the tutorial swallowing it while the page's
// Home button is hidden.
#include "../modes/diamond/GameFixture.h"

#include "shell/BaseScene.h"
#include "shell/DiamondEntry.h"
#include "shell/GameScene.h"
#include "shell/LoadingOverlay.h"
#include "shell/SceneManager.h"
#include "shell/ShellNeighbours.h"

#include "core/sdk/Neighbours.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/input/Input.h"
#include "modes/diamond/ui/UIManager.h"
#include "shell/CellNeighbours.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace glintwork::testing {
namespace {

// A page with nothing but a class name, enough for the scene manager to hide and bring back.
class HomePage : public BaseScene {
public:
    std::string ClassName() const override { return "HomeScene"; }
};

// Wires the game, its page, a home page and a scene manager on one canvas, so that a picture opens
// by way of ShowGame and the overlay instead of straight in the game. Each test then checks which
// page is active, whether the overlay is gone and whether the game is still inited.
class DiamondShellTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        glint::GameObject* canvasObject = hud.ui->gameObject()->transform().parent()->gameObject();
        home = glint::CreateUIObject("HomeScene", canvasObject)->AddComponent<HomePage>();
        page = AttachGameScene(hud);
        // The game's UI starts hidden, so opening a picture has to bring it up.
        hud.ui->gameObject()->SetActive(false);
        DiamondEntry::Attach(hud.ui, game);
        glint::GameObject* holder = glint::GameObject::Create("SceneManager");
        holder->SetParent(canvasObject);
        // The holder is inactive while the manager is added and its fields are filled, so whatever
        // it does on activation finds them all set.
        holder->SetActive(false);
        manager = holder->AddComponent<SceneManager>();
        manager->canvasScalar = canvasObject->GetComponent<glint::Canvas>();
        manager->homeScene = home->gameObject();
        manager->gameScene = page;
        manager->loading = BuildLoadingOverlay(canvasObject);
        holder->SetActive(true);
        home->SetCurrentScene();
    }
    void TearDown() override {
        // These slots are static and outlive the fixture, so they are emptied before the base
        // class takes down the objects behind them.
        ShellNeighbours::ResetAll();
        CellNeighbours::pages.Reset();
        SdkNeighbours::ResetAll();
        GameFixture::TearDown();
    }
    // Frames until the opening has ended.
    void OpenThroughShell(const std::shared_ptr<Pic>& pic) {
        manager->ShowGame(pic);
        EXPECT_TRUE(manager->loading->activeSelf());
        // The limit is in real time because the opening may wait on work outside the frame loop;
        // the short sleep leaves that work room to run. Reaching the limit only ends the loop, and
        // the checks that follow decide the test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (game->opening && std::chrono::steady_clock::now() < deadline) {
            engine->Step();
            if (game->opening)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        StepFrames(2);
    }
    // A whole Escape press, with one step for each half, so that a second Press counts as a new
    // one.
    void Press() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_ESCAPE;
        glint::Input::HandleSdlEvent(e);
        engine->Step();
        e.type = SDL_KEYUP;
        glint::Input::HandleSdlEvent(e);
        engine->Step();
    }

    HomePage* home = nullptr;
    GameScene* page = nullptr;
    SceneManager* manager = nullptr;
};

TEST_F(DiamondShellTest, APictureOpensOverTheOverlayAndTheBackKeyLeavesIt) {
    auto pic = AddPicture("cherry", 8, 8, QuartersOf(8, 8));
    OpenThroughShell(pic);
    ASSERT_TRUE(game->inited);
    EXPECT_FALSE(manager->loading->activeSelf());
    EXPECT_EQ(manager->GetCurrentScene(), page);
    EXPECT_TRUE(page->gameObject()->activeSelf());
    EXPECT_FALSE(home->gameObject()->activeSelf());

    WaitForTouch();
    Press();
    StepFrames(3);
    EXPECT_FALSE(game->inited);
    EXPECT_TRUE(home->gameObject()->activeSelf());
    EXPECT_FALSE(page->gameObject()->activeSelf());
    EXPECT_EQ(manager->GetCurrentScene(), home);
}

TEST_F(DiamondShellTest, TheTutorialKeepsTheKeyUntilTheHomeButtonShows) {
    auto pic = AddPicture("tutorial2", 8, 8, QuartersOf(8, 8), [](Pic& p) { p.UpdatedAt = p.CreatedAt(); });
    OpenThroughShell(pic);
    ASSERT_TRUE(game->inited);
    // Confirms that this name and the equal time stamps did start the tutorial; otherwise the key
    // test below would prove nothing.
    ASSERT_TRUE(game->isTutorialMode);
    WaitForTouch();
    // The button's visibility is the only thing changed between the two presses: hidden, the key
    // is swallowed; shown, it leaves the game.
    page->homeButton->SetActive(false);
    Press();
    StepFrames(3);
    EXPECT_TRUE(game->inited);
    EXPECT_EQ(manager->GetCurrentScene(), page);

    page->homeButton->SetActive(true);
    Press();
    StepFrames(3);
    EXPECT_FALSE(game->inited);
    EXPECT_TRUE(home->gameObject()->activeSelf());
}

TEST_F(DiamondShellTest, ABrokenPictureBringsTheHomePageBackWithoutTheOverlay) {
    auto pic = AddPicture("broken", 8, 8, QuartersOf(8, 8));
    // Replaces the good image with four bytes that are no picture, so the opening fails after the
    // overlay is already up. The player must land on the home page with the overlay gone.
    WriteImageBytes("broken", {1, 2, 3, 4});
    OpenThroughShell(pic);
    EXPECT_FALSE(game->inited);
    EXPECT_FALSE(manager->loading->activeSelf());
    EXPECT_TRUE(home->gameObject()->activeSelf());
    EXPECT_FALSE(page->gameObject()->activeSelf());
}

}  // namespace
}  // namespace glintwork::testing
