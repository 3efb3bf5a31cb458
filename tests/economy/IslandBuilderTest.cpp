/*
 * Runs the island builder against a real scene and real files, from stored progress through
 * opening, building, reward, gallery, holiday and snapshot. The fixture writes its own island
 * configurations, models and backgrounds into a temporary folder, and Boot assembles the scene
 * around them. A test sets its stored values first, then calls Boot, then opens an island, because
 * the builder takes its progress from those values. Loading goes on in the background, so Settle
 * must follow whatever starts an opening. Results are checked twice: on the live objects, and
 * through Stored, which reads the saved file again.
 */
#include "economy/IslandBuilder.h"

#include "EconomyTestSupport.h"

#include "core/Utils.h"
#include "economy/IslandHolidayEntrance.h"
#include "economy/IslandResourceManager.h"
#include "shell/GameScene.h"
#include "shell/SceneManager.h"

#include "engine/core/FileUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/Material.h"
#include "engine/render/Png.h"
#include "engine/render/RenderSetup.h"
#include "engine/storage/AssetLoader.h"
#include "engine/ui/input/Input.h"

#include <SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace glintwork::testing {

namespace {

// Every configuration has three parts of 10, 20 and 30 diamonds (the first position's built in
// the order 2, 0, 1) but configuration 4, at position 1, which has one.
std::string Config() {
    std::string out = "[";
    // One entry for each configuration index, so whichever index the catalogue's order names for a
    // position has an entry here and a model file from SetUp.
    for (int i = 0; i < IslandCatalogue::CONFIG_COUNT; ++i) {
        if (i)
            out += ",";
        // The odd one out has a single part costing 40, with shadow 1 and reward 1, so its values
        // can't be mistaken for those of its neighbours.
        if (i == 4)
            out +=
                R"({"diamonds":[40],"animateIdx":[2],"translateName":"island_name_4","bgIdx":0,"shadow":1,"reward":1})";
        else
            out += fmt::format(
                R"({{"diamonds":[10,20,30],"animateIdx":[2,3,4],{}"translateName":"island_name_{}","bgIdx":0,"shadow":0,"reward":3}})",
                i == 8 ? R"("sequence":[2,0,1],)" : "", i);
    }
    return out + "]";
}

// A triangle mesh at height y.
std::string Tri(float y) {
    // The height is used three times through the numbered placeholder, which keeps the triangle
    // level, and the doubled braces come out as single JSON braces.
    return fmt::format(
        R"({{"positions":[0,{0},0, 1,{0},0, 0,{0},1],"normals":[0,1,0, 0,1,0, 0,1,0],"triangles":[0,1,2]}})", y);
}

// "Island" with a base and parts A, B, C (or A only), each with its anchors.
std::string Model(int parts) {
    std::string children;
    for (int c = 0; c < parts; ++c) {
        if (c)
            children += ",";
        // Part c stands at x = c and its anchors are numbered from 1, so C is at x = 2 with
        // startpoint-3 and endpoint-3. Distinct positions let a test tell which part's anchors a
        // material was given.
        children += fmt::format(
            R"({{"name":"{0}","position":[{1},0,0],"children":[{{"name":"Body","mesh":{2}}},
               {{"name":"startpoint-{3}","position":[0,0,0]}},{{"name":"endpoint-{3}","position":[0,2,0]}}]}})",
            char('A' + c), c, Tri(0.5f), c + 1);
    }
    // The base lies beside "Model" and not under it, so looking up A, B or C below the model node
    // never meets the base mesh.
    return fmt::format(R"({{"model":1,"root":{{"name":"Island","children":[{{"name":"Base","mesh":{}}},
                          {{"name":"Model","children":[{}]}}]}}}})",
                       Tri(0.f), children);
}

// How far a part is filled, from 0 to 1, with -1 for one drawn as not yet built. A material
// without the property counts as 1, since it has no fill to hold back.
float Percent(const std::shared_ptr<glint::Material>& m) {
    return m->HasProperty("_percent") ? m->GetFloat("_percent") : 1.f;
}

// Owns the asset folder, its loader and, for the snapshot only, an offscreen renderer. The plain
// pointers are scene objects that Boot sets anew on each call, so none of them may be kept across
// a Restart.
class IslandBuilderTest : public EconomyTest {
protected:
    // The base set-up comes first because it provides the folder the assets go into. Input is
    // reset so that a button held by an earlier test can't count as a touch in this one.
    void SetUp() override {
        EconomyTest::SetUp();
        glint::Input::Reset();
        assets = dir / "assets";
        Write("config/islands.json", Config());
        // The model for configuration 4 gets one part to match its single cost; the other models
        // get three. A model with fewer parts than its configuration would leave a step without a
        // mesh to fill.
        for (int i = 0; i < IslandCatalogue::CONFIG_COUNT; ++i)
            Write(fmt::format("Islands/island_{}.json", i), Model(i == 4 ? 1 : 3));
        // Four RGBA pixels, two of each colour, make a valid 2 by 2 picture that serves for all
        // six backgrounds.
        const uint8_t px[] = {40, 120, 200, 255, 40, 120, 200, 255, 90, 160, 230, 255, 90, 160, 230, 255};
        const auto png = glint::PngCodec::Encode(px, 2, 2, glint::TextureFormat::RGBA32);
        for (int k = 0; k < 6; ++k)
            Write(fmt::format("Islands/bg/bg_{}.bytes", k), std::string(png.begin(), png.end()));
        loader = std::make_unique<glint::AssetLoader>(assets.string());
    }

    // The order matters: the renderer is detached while the engine still exists, then the base
    // takes the scene down, and the loader goes last because the builder was given a bare pointer
    // to it.
    void TearDown() override {
        glint::Input::Reset();
        if (render)
            render->Detach();
        render.reset();
        EconomyTest::TearDown();
        loader.reset();
    }

    // Binary mode keeps the PNG bytes unchanged on platforms that translate line ends. Writing to
    // an existing path replaces the file, which is how a test swaps in a broken model before
    // booting.
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((assets / rel).parent_path());
        std::ofstream out(assets / rel, std::ios::binary);
        out << text;
        ASSERT_TRUE(out.good());
    }

    // The scene as the app builds it: a camera with its rest pose, the home and game pages, the
    // loading overlay, the page manager, then the islands. Prefs are written before.
    void Boot() {
        auto* cam = glint::GameObject::Create("Main Camera")->AddComponent<glint::Camera>();
        cam->gameObject()->tag = "MainCamera";
        cam->fieldOfView = 30.f;
        cam->transform().localPosition = {0, 50, 0};
        glint::GameObject::Create("Origin", cam->gameObject())->transform().localPosition = {0, 50, 0};
        home = glint::CreateUIObject("Home", canvasObject);
        glint::GameObject* gamePage = glint::CreateUIObject("GamePage", canvasObject);
        gamePage->SetActive(false);
        page = gamePage->AddComponent<GameScene>();
        loading = glint::CreateUIObject("loading", canvasObject);
        loading->SetActive(false);
        // Created inactive and switched on only after its three pages are set, so nothing the
        // manager does on waking can find them null.
        glint::GameObject* holder = glint::GameObject::Create("SceneManager", nullptr, false);
        manager = holder->AddComponent<SceneManager>();
        manager->homeScene = home;
        manager->gameScene = page;
        manager->loading = loading;
        holder->SetActive(true);
        builder = BuildIslandBuilder(canvasObject, loader.get());
        // A fatal assertion in a helper leaves the helper, not the test, so a test goes on after a
        // failed Boot.
        ASSERT_NE(builder, nullptr);
        // Setup takes up the stored progress without opening an island; tests that boot and never
        // call Open rely on this for lastStep and for an owed reward.
        builder->Setup();
        engine->Run(1);
    }

    // Runs frames until the opening (or closing) has finished; the assets load in the background.
    void Settle() {
        // The limit is in real time and not in frames, because loading runs at its own pace
        // however fast the frames go by. The sleep in each round gives the loading threads room to
        // work.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((builder->isBusy || !builder->openTask().IsCompleted()) && std::chrono::steady_clock::now() < end) {
            engine->Run(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(builder->isBusy) << "the builder stayed busy";
    }

    // With the default index of -1 the builder opens the island the player is building, taken from
    // the stored index; a number from 0 up names a position in the catalogue's order.
    void Open(int index = -1, bool gallery = false) {
        builder->Init(index, gallery, false, false, false);
        Settle();
    }

    // As from the home page's island menu.
    void OpenGallery() {
        ASSERT_NE(builder->homeMenu.showIslands, nullptr);
        builder->homeMenu.showIslands->onClick.Invoke();
        // Time has to pass before Settle, which returns at once if the click has not yet made the
        // builder busy.
        Step(0.5f);
        Settle();
        ASSERT_TRUE(builder->isGallery);
    }

    void Mouse(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(HOLD_POINT.x);
        // SDL counts y from the top while the hold point is given from the bottom, so the value is
        // turned over: on a screen 1920 high, 1000 becomes 920.
        e.button.y = static_cast<int>(glint::Screen::height() - HOLD_POINT.y);
        glint::Input::HandleSdlEvent(e);
    }

    // Holds the mouse over the island (off the controls) for frames frames.
    void Hold(int frames) {
        Mouse(SDL_MOUSEBUTTONDOWN);
        engine->Run(frames);
        Mouse(SDL_MOUSEBUTTONUP);
        // One more frame lets the release be seen; otherwise a second press right after it could
        // look like the same touch.
        engine->Run(1);
    }

    // Holds until the condition or 600 frames.
    void HoldUntil(const std::function<bool()>& done) {
        Mouse(SDL_MOUSEBUTTONDOWN);
        // The condition is tested before every frame, so the hold ends as soon as it is met. The
        // limit keeps a condition that never comes true from hanging the run, and the last check
        // then reports it.
        for (int i = 0; i < 600 && !done(); ++i)
            engine->Run(1);
        Mouse(SDL_MOUSEBUTTONUP);
        engine->Run(1);
        ASSERT_TRUE(done());
    }

    // The wallet goes into both the live user and the preferences so the two agree, and Save puts
    // them on disk, where Stored and a later run look.
    void SetPrefs(int index, int acc, int wallet) {
        prefs->SetInt("currentIslandIdx", index);
        prefs->SetInt("currentIslandDiamondAccCount", acc);
        user->diamonds = wallet;
        prefs->SetInt("diamonds", wallet);
        ASSERT_TRUE(prefs->Save());
    }

    int Stored(const char* key) const {
        // A fresh reader sees only what was really saved, not values still held in memory. The
        // default of -1 sets a missing key apart from a stored 0.
        glint::Preferences again(PrefsPath());
        return again.GetInt(key, -1);
    }

    // Active in the hierarchy, not just on its own: a button left on under a hidden page counts as
    // not shown, and so does null.
    bool Shown(const glint::GameObject* g) const { return g && g->activeInHierarchy(); }

    static inline const glint::Vector2 HOLD_POINT{120.f, 1000.f};

    fs::path assets;
    std::unique_ptr<glint::AssetLoader> loader;
    std::unique_ptr<glint::RenderSetup> render;
    glint::GameObject* home = nullptr;
    glint::GameObject* loading = nullptr;
    GameScene* page = nullptr;
    SceneManager* manager = nullptr;
    IslandBuilder* builder = nullptr;
};

}  // namespace

TEST_F(IslandBuilderTest, OpeningDrawsEachPartByWhatWasInvestedAndALaterGalleryIslandAsAGhost) {
    // The first part (model child C) paid, the second (A) half.
    SetPrefs(0, 10 + 10, 100);
    Boot();
    Open();
    ASSERT_TRUE(builder->active);
    EXPECT_TRUE(builder->IsActive());
    EXPECT_FALSE(Shown(loading));
    ASSERT_EQ(builder->materials.size(), 3u);
    // Listed by building step, not by child. The order 2, 0, 1 makes the steps C, A, B at 10, 20
    // and 30 diamonds, so 20 invested fill C with the first 10 and A with 10 of its 20, and leave
    // B at 0.
    const float want[] = {1.f, 0.5f, 0.f};
    const char* child[] = {"C", "A", "B"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(child[i]);
        ASSERT_FALSE(builder->materials[i].empty());
        EXPECT_FLOAT_EQ(Percent(builder->materials[i][0]), want[i]);
        // Each step fills its own part, between that part's anchors.
        glint::GameObject* part = builder->models->gameObject()->Find(child[i]);
        ASSERT_NE(part, nullptr);
        auto* mr = part->GetComponentInChildren<glint::MeshRenderer>();
        EXPECT_EQ(mr->sharedMaterial(), builder->materials[i][0]);
        // The anchor number comes from the part's letter, so C gives 3. The material holds a world
        // position, hence the comparison with the anchor's world position and not its local one.
        glint::GameObject* end = part->Find(fmt::format("endpoint-{}", part->name()[0] - 'A' + 1));
        ASSERT_NE(end, nullptr);
        const glint::Vector4 e = builder->materials[i][0]->GetVector("_EndPos");
        EXPECT_NEAR(glm::length(glm::vec3(e) - end->transform().position()), 0.f, 1e-3f);
    }
    // Opening an island charges nothing: the 20 already invested are not taken from the wallet a
    // second time.
    EXPECT_EQ(page->islandDiaText->text(), "100");

    // A gallery visit of a later island draws it not yet built, base and parts.
    builder->OnForwardClick();
    Settle();
    ASSERT_EQ(builder->showIslandIdx, 1);
    ASSERT_NE(builder->wholeIsland, nullptr);
    // Counted because the check sits inside a condition: if no material had the property, the loop
    // would pass without having compared anything.
    int ghosts = 0;
    for (auto* mr : builder->wholeIsland->GetComponentsInChildren<glint::MeshRenderer>(true))
        if (mr->sharedMaterial() && mr->sharedMaterial()->HasProperty("_percent")) {
            EXPECT_FLOAT_EQ(Percent(mr->sharedMaterial()), -1.f) << mr->gameObject()->name();
            ++ghosts;
        }
    EXPECT_GT(ghosts, 0);
}

TEST_F(IslandBuilderTest, HoldingBuildsFromTheEleventhFrameAndTheWalletAndTheIslandAddUp) {
    SetPrefs(0, 0, 100);
    Boot();
    manager->ShowGameScene();
    Open();
    // A touch that starts over a control doesn't build, so a layout change that moved one under
    // the hold point would otherwise look like a fault in building.
    ASSERT_FALSE(glint::TouchHelper::IsPointerOverUI()) << "the hold point lies on a control";
    Mouse(SDL_MOUSEBUTTONDOWN);
    engine->Run(10);
    EXPECT_EQ(builder->currentAccCount(), 0) << "the first ten touch frames build nothing";
    engine->Run(1);
    EXPECT_EQ(builder->currentAccCount(), 1) << "the eleventh builds";
    Mouse(SDL_MOUSEBUTTONUP);
    engine->Run(1);
    // The first part costs 10, so lastStep reaches 1 when the tenth diamond is in.
    HoldUntil([&] { return builder->rules()->lastStep() == 1; });
    EXPECT_FLOAT_EQ(Percent(builder->materials[0][0]), 1.f);
    EXPECT_EQ(builder->lastStep, 1);
    const int invested = builder->currentAccCount();
    // Only a lower bound, since further diamonds may go in before the release takes effect.
    EXPECT_GE(invested, 10);
    // A later hold builds at once.
    Hold(3);
    EXPECT_GT(builder->currentAccCount(), invested);
    const int total = builder->currentAccCount();

    // Closing stores what was held back and goes home.
    builder->OnCloseClick();
    Step(1.f);
    EXPECT_FALSE(builder->IsActive());
    EXPECT_TRUE(Shown(home));
    EXPECT_EQ(Stored("currentIslandDiamondAccCount"), total);
    // Diamonds only move from the wallet to the island. Had 14 been invested, 86 would have to be
    // stored, and any other sum means some were lost or counted twice.
    EXPECT_EQ(Stored("currentIslandDiamondAccCount") + Stored("diamonds"), 100);

    // And a new run starts where this one left.
    Restart();
    Boot();
    // Nothing has been opened in this run, so the step comes from the saved count alone.
    EXPECT_EQ(builder->lastStep, 1);
    EXPECT_EQ(user->diamonds + builder->currentAccCount(), 100);
}

TEST_F(IslandBuilderTest, TheLastPartPaysOnceAndTheDialogsCloseOpensTheNextIslandWithoutAdvancingTwice) {
    // Five diamonds short of the whole island, with more in hand.
    SetPrefs(0, 10 + 20 + 25, 50);
    Boot();
    const int props = user->props;
    Open();
    HoldUntil([&] { return builder->rules()->finished(); });
    // Finished and stored at once, with the props owed until the dialog hands them over.
    EXPECT_EQ(Stored("currentIslandIdx"), 1);
    EXPECT_EQ(Stored("currentIslandDiamondAccCount"), 0);
    EXPECT_EQ(Stored("islandRewardOwed"), 3);
    EXPECT_TRUE(builder->rewardPending());
    EXPECT_FALSE(dialog->isOpen());
    // Long enough for the delay before the dialog. The reward stops being pending when the dialog
    // opens, but the props are added only by the claim.
    Step(1.7f);
    EXPECT_FALSE(builder->rewardPending());
    ASSERT_TRUE(dialog->isOpen());
    EXPECT_EQ(dialog->count, 3);
    ClaimAndSettle();
    EXPECT_EQ(user->props, props + 3);
    Settle();
    // The next island, opened once.
    EXPECT_TRUE(builder->active);
    EXPECT_EQ(builder->showIslandIdx, 1);
    // The index had already moved to 1 when the island was finished, so a second advance on
    // closing the dialog would show here as 2.
    EXPECT_EQ(builder->currentIslandIdx(), 1);
    EXPECT_EQ(Stored("currentIslandIdx"), 1);
    EXPECT_EQ(Stored("islandRewardOwed"), 0);
    EXPECT_EQ(user->diamonds, 50 - 5);
}

TEST_F(IslandBuilderTest, AViewClosedBeforeItsRewardDialogPaysAtHomeOnce) {
    // The wallet runs dry on the last part: the quiet delay, the view stays.
    SetPrefs(0, 10 + 20 + 25, 5);
    Boot();
    manager->ShowGameScene();
    manager->SetCurrentScene(page);
    const int props = user->props;
    Open();
    HoldUntil([&] { return builder->rules()->finished(); });
    ASSERT_TRUE(builder->rewardPending());
    // Closed while the reward still waits for its delay. The pending state has to end with the
    // view, and the debt passes to the home page, which opens the dialog there.
    builder->OnCloseClick();
    Step(0.3f);
    EXPECT_FALSE(builder->IsActive());
    EXPECT_FALSE(builder->rewardPending());
    Step(0.5f);
    ASSERT_TRUE(dialog->isOpen());
    EXPECT_EQ(dialog->count, 3);
    ClaimAndSettle();
    EXPECT_EQ(user->props, props + 3);
    EXPECT_EQ(Stored("islandRewardOwed"), 0);
    EXPECT_EQ(Stored("currentIslandIdx"), 1);
    // Nothing more is owed in a later run.
    Restart();
    Boot();
    // A full second is more than the 0.8 in which the dialog came up before, so a repeated reward
    // would have had time to appear.
    Step(1.f);
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_EQ(user->props, props + 3);
}

TEST_F(IslandBuilderTest, AFailedOpeningCleansUpAndGoesHome) {
    SetPrefs(0, 0, 100);
    // Position 0 is configuration 8; its model is broken.
    Write("Islands/island_8.json", R"({"model":1,"root":{"name":"Island","children":[{"mesh":{}}]}})");
    Boot();
    manager->ShowGameScene();
    Open();
    EXPECT_FALSE(builder->active);
    EXPECT_FALSE(builder->IsActive());
    EXPECT_FALSE(Shown(loading));
    EXPECT_TRUE(Shown(home));
    EXPECT_FALSE(Shown(page->gameObject()));
    // A failed opening must not touch the wallet.
    EXPECT_EQ(Stored("diamonds"), 100);
    // Nothing holds the builder: the next opening is taken.
    builder->Init(1, true, false, false, false);
    Settle();
    EXPECT_TRUE(builder->active);
}

TEST_F(IslandBuilderTest, TheGalleryStepsForwardToComingSoonOnceAndBack) {
    // The last main island is the one being built.
    SetPrefs(17, 0, 0);
    Boot();
    // Positions count from 0, so 18 main islands end at 17, and 18 is the "coming soon" page,
    // which has no model.
    const int last = builder->mainIslandCount() - 1;
    ASSERT_EQ(last, 17);
    OpenGallery();
    ASSERT_TRUE(builder->active);
    EXPECT_EQ(builder->showIslandIdx, last);
    EXPECT_TRUE(Shown(page->islandGalleryButtonNext->gameObject()));
    builder->OnForwardClick();
    Settle();
    EXPECT_EQ(builder->showIslandIdx, last + 1);
    EXPECT_TRUE(Shown(page->islandComingSoon));
    EXPECT_EQ(builder->wholeIsland, nullptr);
    EXPECT_FALSE(Shown(page->islandGalleryButtonNext->gameObject()));
    // Stepping forward from the last page must leave the position at 18; a step to 19 would then
    // need two steps back to reach an island.
    builder->OnForwardClick();
    Settle();
    EXPECT_EQ(builder->showIslandIdx, last + 1);
    EXPECT_TRUE(Shown(page->islandComingSoon));
    builder->OnBackwardClick();
    Settle();
    EXPECT_EQ(builder->showIslandIdx, last);
    EXPECT_TRUE(builder->active);
    EXPECT_FALSE(Shown(page->islandComingSoon));
    EXPECT_TRUE(Shown(page->islandGalleryButtonPrevious->gameObject()));
    EXPECT_TRUE(Shown(page->islandGalleryButtonNext->gameObject()));
}

TEST_F(IslandBuilderTest, TheHolidayEntranceSwitchesToTheHolidayIslandAndBack) {
    // 28 October, with a diamond already in this autumn's island.
    Utils::SetWallClock([] { return int64_t{1730116800000}; });
    Restart();
    SetPrefs(2, 15, 40);
    // The holiday island keeps its own count under its own key, so 5 here and 15 on the main
    // island must never mix.
    prefs->SetInt("halloweenIslandDiamondAccCount", 5);
    ASSERT_TRUE(prefs->Save());
    Boot();
    ASSERT_TRUE(builder->isHolidayPending);
    // A holiday island still to be built stands at the end of the order, behind the main ones, so
    // their positions don't shift.
    EXPECT_EQ(builder->holidayIslandIdx, builder->islandCount() - 1);
    Open();
    IslandHolidayEntrance* entrance = IslandHolidayEntrance::Find();
    ASSERT_NE(entrance, nullptr);
    entrance->OnClick();
    Settle();
    ASSERT_TRUE(builder->isHoliday);
    EXPECT_TRUE(builder->rules()->holiday());
    EXPECT_EQ(builder->currentAccCount(), 5);
    EXPECT_EQ(builder->activeIslandIdx(), builder->holidayIslandIdx);

    // True means the call found a holiday island to leave and started the way back, so Settle has
    // to follow. The last line of the test has the other answer, with no holiday open.
    EXPECT_TRUE(builder->HolidayBack());
    Settle();
    EXPECT_FALSE(builder->isHoliday);
    EXPECT_TRUE(builder->active);
    EXPECT_EQ(builder->showIslandIdx, 2);
    EXPECT_EQ(builder->currentAccCount(), 15);
    EXPECT_FALSE(builder->HolidayBack());
}

TEST_F(IslandBuilderTest, TheSnapshotWritesThePngOfTheIslandAndAFailedWriteSaysSoAndRestoresTheMenu) {
    // Kept in the fixture and not in a local variable, so TearDown detaches it even when the test
    // is skipped or stops early.
    render = std::make_unique<glint::RenderSetup>(*engine);
    std::string error;
    if (!render->AttachOffscreen(glint::Screen::width(), glint::Screen::height(), &error))
        GTEST_SKIP() << "no offscreen GL: " << error;
    // From home into the gallery on island 1, a step back to the built island 0.
    SetPrefs(1, 0, 0);
    Boot();
    OpenGallery();
    builder->OnBackwardClick();
    Settle();
    ASSERT_TRUE(builder->active);
    ASSERT_EQ(builder->showIslandIdx, 0);
    // The title's parent is the whole menu, the object the capture hides and has to bring back.
    glint::GameObject* menu = page->islandMenuTitle->gameObject()->transform().parent()->gameObject();
    ASSERT_TRUE(menu->activeSelf());
    const bool shareShown = page->sharePanel->activeSelf();
    EXPECT_TRUE(shareShown) << "a built island offers its share";

    struct Case {
        const char* name;
        fs::path path;
        bool written;
    } cases[] = {{"written", dir / "island.png", true}, {"folder missing", dir / "none" / "island.png", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        bool cancelled = false;
        // The callback holds references to locals of this round, so it has to arrive before the
        // round ends; the check for exactly one call after at most five frames covers that.
        builder->Snapshot(c.path.string(), nullptr, [&](bool cc) {
            ++calls;
            cancelled = cc;
        });
        // The capture hides the menu and the share panel for its frame.
        EXPECT_FALSE(menu->activeSelf());
        for (int i = 0; i < 5 && !calls; ++i)
            engine->Run(1);
        ASSERT_EQ(calls, 1);
        EXPECT_EQ(cancelled, !c.written);
        EXPECT_EQ(fs::exists(c.path), c.written);
        EXPECT_TRUE(menu->activeSelf());
        EXPECT_EQ(page->sharePanel->activeSelf(), shareShown);
        if (!c.written)
            continue;
        auto bytes = glint::ReadBinaryFile(c.path.string());
        ASSERT_TRUE(bytes);
        glint::PngImage img;
        ASSERT_TRUE(glint::PngCodec::Decode(bytes->data(), bytes->size(), img));
        // As wide as the island square, a third taller, on the screen.
        EXPECT_GT(img.width, 0);
        EXPECT_LE(img.width, glint::Screen::width());
        // Rounded to the nearest whole pixel: a width of 500 gives 666.67 and so a height of 667.
        EXPECT_EQ(img.height, static_cast<int>(std::nearbyint(img.width * 4.0 / 3.0)));
        EXPECT_LE(img.height, glint::Screen::height());
    }
}

// The game's own islands, from the build's assets: each opens with its parts.
TEST_F(IslandBuilderTest, TheGamesIslandsOpenWithTheirParts) {
    // Boot now passes a null loader, and the small fixture islands are left aside.
    loader.reset();
    SetPrefs(0, 0, 0);
    Boot();
    ASSERT_EQ(builder->islandCount(), 18);
    // The first, a middle and the last position. Each earlier island is disposed of first, so the
    // materials counted below belong to this one alone.
    for (int position : {0, 9, 17}) {
        SCOPED_TRACE(position);
        builder->Dispose();
        builder->Init(position, false, false, false, false);
        Settle();
        ASSERT_TRUE(builder->active);
        IslandResourceManager* res = IslandResourceManager::instance.Get();
        ASSERT_NE(res, nullptr);
        // One list of materials for each part, the same count the catalogue gives; a part whose
        // mesh was not found would leave its list empty.
        EXPECT_EQ(static_cast<int>(builder->materials.size()), res->GetParts(position));
        for (const auto& mats : builder->materials)
            EXPECT_FALSE(mats.empty()) << "a step without materials";
    }
}

}  // namespace glintwork::testing
