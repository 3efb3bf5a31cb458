/*
 * Gives shell tests a working SceneManager whose neighbours are fakes that write down the calls
 * they get. SetUp prepares the screen size, the input and the UI system but no pages, so a test
 * calls BuildShell itself before it touches a page or `manager`. After that Press and StepSeconds
 * move the engine on frame by frame, and the outcome is read from the fakes' counters and lists.
 * The neighbour registries, the input and the toast are static and outlive a fixture, so TearDown
 * clears them for the next test.
 */
#pragma once
// A main scene for page-shell tests: a 1080 x 1920 "Canvas" at 540 x 960, home, category,
// import, album and game pages, the loading overlay, one dialog, the page shell over them, and
// modes that record what the shell asks of them. The wall clock is the test's `now`.
//
//   Press();                          // the Back key this frame (Escape through the input system)
//   manager->ShowGame(pic);
//   EXPECT_EQ(diamond->opened, std::vector<std::string>{"rose"});

#include "../data/DataTestSupport.h"

#include "core/Group.h"
#include "core/sdk/EventTracker.h"
#include "core/sdk/RemoteControl.h"
#include "core/ui/HouseStyle.h"
#include "data/Pic.h"
#include "shell/BaseScene.h"
#include "shell/CellNeighbours.h"
#include "shell/GameScene.h"
#include "shell/SceneManager.h"
#include "shell/ShellNeighbours.h"
#include "shell/ShellToast.h"
#include "shell/CloseWindow.h"

#include "core/sdk/Neighbours.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/input/Input.h"
#include "engine/ui/input/Screen.h"
#include "modes/diamond/GameNeighbours.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace glintwork::testing {

// A page that counts its Back presses.
class FakePage : public BaseScene {
public:
    // What ClassName() answers. Page() sets it, so this one class can stand for the home, category
    // and import pages.
    std::string className = "FakeScene";
    int backs = 0;
    std::string ClassName() const override { return className; }
    void Back() override { ++backs; }
};

// Takes the place of the plain GameScene when BuildShell(true) is called; the answer below is its
// sole difference.
class DrawPuzzlePage : public GameScene {
public:
    bool IsDrawPuzzlePage() const override { return true; }
};

// A mode on the game page: records the pictures it was asked to open.
struct FakeMode : IDiamondEntry, IDrawPuzzleEntry, IStitchEntry {
    std::vector<std::string> opened;
    std::vector<bool> backs;  // goHome of each OnBackClick
    // The answer of Open. With false the picture is still added to `opened`, so a test can see
    // that a refused picture was asked for.
    bool accept = true;
    // Makes Open throw before it records anything, so `opened` stays as it was.
    bool throws = false;
    int disableTouch = 0, enableTouch = 0;

    // Shared body of InitGame: throw first, then record, then answer.
    bool Open(const std::shared_ptr<Pic>& pic) {
        if (throws)
            throw std::runtime_error("the board cannot be built");
        opened.push_back(pic->NameText());
        return accept;
    }
    bool InitGame(const std::shared_ptr<Pic>& pic) override { return Open(pic); }
    void OnBackClick(bool goHome) override { backs.push_back(goHome); }
    void UpdateBanner(bool) override {}
    void ShowTutorial() override {}
    void SetSoundOn(bool) override {}
    void DisableTouch() override { ++disableTouch; }
    void EnableTouchDelay() override { ++enableTouch; }
    // Recorded just like OnBackClick(false), so a false in `backs` does not tell which of the two
    // calls was made.
    void Back() override { backs.push_back(false); }
    bool IsTutorialMode() const override { return false; }
    void OnToolFitClick() override {}
    std::vector<std::string> shares;  // platform of each Share
    int toolsTutorials = 0;
    void Share(const std::string& platform) override { shares.push_back(platform); }
    void ShowToolsTutorial() override { ++toolsTutorials; }
    void ShowList(bool) override {}
};

// An island builder with nothing left to build that never consumes a Back press; `active` is the
// one answer a test can change.
struct FakeIsland : IIslandEntry {
    bool active = false;
    void SetOldOrder(int) override {}
    void Setup() override {}
    bool IsAllComplete() const override { return true; }
    bool IsActive() const override { return active; }
    void QuickStart() override {}
    void SetSoundMuted(bool) override {}
    bool HolidayBack() override { return false; }
};

class ShellTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        glint::Screen::SetSize(540, 960);
        glint::Input::Reset();
        ui = std::make_unique<glint::UISystem>(*engine);
        OpenScene();
        tracker = root->AddComponent<EventTracker>();
        remote = root->AddComponent<RemoteControl>();
        // Counts the lines that are exactly "quit"; a longer line holding the word does not count.
        // The callback captures `this`, so the hook has to be removed before the fixture goes
        // away.
        logHook = glint::Log::Subscribe([this](glint::LogLevel, std::string_view line) {
            if (line == "quit")
                ++quits;
        });
    }

    // Undoes SetUp in an order that matters: the log hook goes first because it points at this
    // fixture, the scene is destroyed while the UI system still exists, and `ui`, which was built
    // on *engine, is released before DataTest takes down its own part.
    void TearDown() override {
        glint::Log::Unsubscribe(logHook);
        ShellToast::Hide();
        // Null in a test that never called BuildShell.
        if (scene)
            glint::GameObject::DestroyImmediate(scene);
        scene = nullptr;
        ShellNeighbours::ResetAll();
        GameNeighbours::ResetAll();
        CellNeighbours::pages.Reset();
        SdkNeighbours::ResetAll();
        ui.reset();
        glint::Input::Reset();
        DataTest::TearDown();
    }

    // The main scene; the page shell is created last, over every page and dialog.
    void BuildShell(bool drawPuzzleStyle = false) {
        // Call it once per test: a second call would overwrite `scene`, and TearDown destroys just
        // the one it holds.
        scene = glint::CreateUIObject("Canvas");
        canvas = scene->AddComponent<glint::Canvas>();
        canvas->referenceResolution = {1080, 1920};
        // At 540 x 960 both axes give the same factor, 540 / 1080 = 960 / 1920 = 0.5, so a
        // reference unit is half a pixel whatever the match value is.
        canvas->matchWidthOrHeight = 0.5f;
        canvas->UpdateScale();
        home = Page("HomeScene", "HomeScene");
        more = Page("MoreScene", "MoreScene");
        more->gameObject()->SetActive(false);
        importPage = Page("ImportScene", "ImportScene");
        importPage->gameObject()->SetActive(false);
        album = glint::CreateUIObject("ThemeScene", scene);
        album->SetActive(false);
        glint::GameObject* gameObject = glint::CreateUIObject("GamePage", scene);
        gameObject->SetActive(false);
        // The page is added to an object that is already inactive, so the game page starts out
        // hidden and home is the one page left showing.
        game = drawPuzzleStyle ? gameObject->AddComponent<DrawPuzzlePage>() : gameObject->AddComponent<GameScene>();
        game->gameGroup = glint::CreateUIObject("gameGroup", gameObject)->AddComponent<Group>();
        game->tetrisGroup = glint::CreateUIObject("tetrisGroup", gameObject)->AddComponent<Group>();
        loading = glint::CreateUIObject("loading", scene);
        loading->SetActive(false);
        dialog = style::DialogFrame("ModalTest", scene, "ok", {800, 600});
        // The frame is closed without waiting for frames to pass, so the shell starts with no
        // dialog open.
        CloseWindowAtOnce(dialog.window);

        glint::GameObject* holder = glint::GameObject::Create("SceneManager");
        holder->SetParent(scene);
        // The holder stays inactive until the manager's fields are filled in. Whatever the
        // component does on activation then finds its pages instead of null pointers.
        holder->SetActive(false);
        manager = holder->AddComponent<SceneManager>();
        manager->canvasScalar = canvas;
        manager->homeScene = home->gameObject();
        manager->moreScene = more->gameObject();
        manager->importScene = importPage->gameObject();
        manager->themeScene = album;
        manager->gameScene = game;
        manager->loading = loading;
        holder->SetActive(true);

        mode = std::make_shared<FakeMode>();
        // One object answers for both modes, so `opened` and `backs` mix the calls made to the
        // diamond and to the draw-puzzle entry.
        ShellNeighbours::diamond.Set(std::static_pointer_cast<IDiamondEntry>(mode));
        ShellNeighbours::drawPuzzle.Set(std::static_pointer_cast<IDrawPuzzleEntry>(mode));
        island = std::make_shared<FakeIsland>();
        ShellNeighbours::island.Set(std::static_pointer_cast<IIslandEntry>(island));
        // Comes last, when the manager and the neighbours are in place.
        home->SetCurrentScene();
    }

    FakePage* Page(const char* name, const char* className) {
        glint::GameObject* g = glint::CreateUIObject(name, scene);
        auto* page = g->AddComponent<FakePage>();
        page->className = className;
        return page;
    }

    // Inserts a visible 20 x 20 picture dated one second before `now`. `set` runs after the
    // defaults and before the insert, so it can override any of them and the change is stored with
    // the rest. The picture returned is the one the dao finds by name, not the local object.
    std::shared_ptr<Pic> AddPic(const std::string& name, const std::function<void(Pic&)>& set = {}) {
        auto p = std::make_shared<Pic>();
        p->Name = name;
        p->Category = std::string("ex");
        p->ImageUri = "test/" + name + ".png";
        p->Width = 20;
        p->Height = 20;
        p->Visible = true;
        p->CreatedAt = now - 1000;
        p->UpdatedAt = now - 1000;
        if (set)
            set(*p);
        dao->Insert(p);
        return dao->FindByName(name);
    }

    // The Back key goes down in the next frame.
    void Press() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_ESCAPE;
        glint::Input::HandleSdlEvent(e);
        engine->Step();
        // The release gets a frame of its own: the first Step sees the key go down, and the next
        // Press starts from a key that is up again. The event keeps its key code from above.
        e.type = SDL_KEYUP;
        glint::Input::HandleSdlEvent(e);
        engine->Step();
    }
    // Rounds to the nearest frame at 60 to the second: 0.5 gives int(30.5) = 30 steps, while
    // anything under half a frame, such as 0.008, gives none.
    void StepSeconds(float s) {
        for (int i = 0, n = int(s * 60.f + 0.5f); i < n; ++i)
            engine->Step();
    }

    std::unique_ptr<glint::UISystem> ui;
    EventTracker* tracker = nullptr;
    RemoteControl* remote = nullptr;
    glint::GameObject* scene = nullptr;
    glint::Canvas* canvas = nullptr;
    FakePage* home = nullptr;
    FakePage* more = nullptr;
    FakePage* importPage = nullptr;
    glint::GameObject* album = nullptr;
    GameScene* game = nullptr;
    glint::GameObject* loading = nullptr;
    style::Dialog dialog;
    SceneManager* manager = nullptr;
    std::shared_ptr<FakeMode> mode;
    std::shared_ptr<FakeIsland> island;
    // How often the line "quit" was logged, which is how a test sees the shell asking to leave the
    // game.
    int quits = 0;
    int logHook = 0;
};

}  // namespace glintwork::testing
