// The game page's HUD decisions on the real page: banner room, back routing, the done display,
// the one-time tutorials, background colours and the zoom-fit icon.
#include "modes/diamond/ui/UIManager.h"

#include "../../core/Fakes.h"
#include "../../core/ui/CoreUiSupport.h"
#include "core/Group.h"
#include "core/sdk/RemoteControl.h"
#include "data/AppPaths.h"
#include "data/Dao.h"
#include "data/UserAgent.h"
#include "data/import/ImportPage.h"
#include "engine/render/Components.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/input/Screen.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameScreen.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace glintwork::testing {
namespace {

namespace fs = std::filesystem;
using glint::Color;
using glint::GameObject;

// A test here runs a freshly built page against a fake SDK and a fake Android host, with a
// preference file in a folder of its own. Tests call the UIManager directly, then read the outcome
// from the page's objects, the fake's recorded calls or the saved preferences.
class UIManagerTest : public CoreUiTest {
protected:
    // The base class goes first because the engine and the canvas come from it. Preferences, fakes
    // and services must all be in place before BuildScreen, so that the page already finds them
    // while it is being built.
    void SetUp() override {
        CoreUiTest::SetUp();
        // Process id and test name together keep test processes running at the same time out of
        // each other's folder.
        dir = fs::temp_directory_path() / ("glint-hud-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        AppPaths::SetDataFolder(dir.string());
        OpenPrefs();
        sdk = std::make_shared<FakeSdk>();
        // The lambda holds its own shared pointer, so the fake lives as long as this resolver is
        // installed.
        SdkBridge::SetResolver([s = sdk] { return s.get(); });
        AndroidMethods::SetHost(std::make_shared<FakeHost>());
        AndroidMethods::ResetCaches();
        DeviceSwitch::onDevice = true;
        DevSwitch::enabled = false;
        services = GameObject::Create("Services");
        dao = services->AddComponent<Dao>();
        user = services->AddComponent<UserAgent>();
        remote = services->AddComponent<RemoteControl>();
        BuildScreen();
    }
    // Objects go while the SDK fake and the preferences still exist, so nothing they do on the way
    // out meets a missing one. The engine's raw preference pointer is cleared before prefs frees
    // the object behind it.
    void TearDown() override {
        engine.DestroyAll();
        SdkBridge::SetResolver(nullptr);
        AndroidMethods::UseDefaultHost();
        AndroidMethods::ResetCaches();
        engine.SetPreferences(nullptr);
        prefs.reset();
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not stop the base teardown.
        fs::remove_all(dir, ec);
        CoreUiTest::TearDown();
    }

    // The fixture owns the preferences and the engine only borrows a raw pointer, so the two lines
    // belong together. On a second call the new object is built before the old one is destroyed,
    // which is why Restart saves first.
    void OpenPrefs() {
        prefs = std::make_unique<glint::Preferences>((dir / "prefs.json").string());
        engine.SetPreferences(prefs.get());
    }

    // The board world's stand-in (a controller and its board root) and the real page.
    void BuildScreen() {
        GameObject* world = GameObject::Create("World");
        game = world->AddComponent<Game>();
        // The renderer sits below BoardRoot, and BoardRoot is the object whose angle BoardAngle
        // reads.
        boardRoot = GameObject::Create("BoardRoot", world);
        game->boardRenderer = GameObject::Create("Board", boardRoot)->AddComponent<glint::MeshRenderer>();
        GameHud hud = BuildGameHud(canvasObject, game);
        ui = hud.ui;
        page = hud.page;
        // A material without a shader is enough here: it holds the floats and colours that the
        // tests read back by property name.
        ui->bgImage->material = std::make_shared<glint::Material>(nullptr);
        Step();
    }

    // The app as after a restart: the same preference file, a new page.
    void Restart() {
        // Only the page and the world are rebuilt. The services object stays, so dao, user and
        // remote remain valid, while ui, page, game and boardRoot get new values from BuildScreen;
        // a pointer into the old page must not be used after this call.
        GameObject::DestroyImmediate(ui->gameObject());
        GameObject::DestroyImmediate(game->gameObject());
        // Values set so far have to reach the disk before OpenPrefs builds a new object on the
        // same path.
        prefs->Save();
        OpenPrefs();
        BuildScreen();
    }

    // The board's z angle in -180..180.
    float BoardAngle() const {
        // Euler angles come back as 0 to 360, so a board turned to -50 reads 310, and 310 - 360
        // gives -50 again.
        float z = boardRoot->transform().localEulerAngles().z;
        return z > 180.f ? z - 360.f : z;
    }
    // Null counts as inactive. Only the object's own flag is read, so a child under a hidden
    // parent can still count as active.
    bool Active(GameObject* g) const { return g && g->activeSelf(); }
    int BannerShows() const {
        int n = 0;
        for (const auto& a : sdk->ads)
            n += a.type == AdType::BANNER;
        return n;
    }
    int BannerHides() const { return int(std::count(sdk->calls.begin(), sdk->calls.end(), "hideBanner")); }
    // The page's lower edge offset is the room kept free for the banner.
    float PagePadding() const { return glint::RectTransform::Of(ui->gamePage)->offsetMin().y; }

    fs::path dir;
    std::unique_ptr<glint::Preferences> prefs;
    std::shared_ptr<FakeSdk> sdk;
    GameObject* services = nullptr;
    Dao* dao = nullptr;
    UserAgent* user = nullptr;
    RemoteControl* remote = nullptr;
    Game* game = nullptr;
    GameObject* boardRoot = nullptr;
    UIManager* ui = nullptr;
    GamePage* page = nullptr;
};

// All four cases use the same page. The first one makes room of 120, so the following zeros show
// that the room is taken back, not merely never given.
TEST_F(UIManagerTest, BannerRoomFollowsTheSwitchTheHeightAndForceHide) {
    struct Case {
        const char* name;
        bool allowed;
        int px;
        bool forceHide;
        float padding;
        int shows, hides;
    };
    // Room is made only when the banner is allowed, has a height and is not forced away; failing
    // one of the three gives padding 0 and a hide call in place of a show.
    const Case cases[] = {
        {"allowed, 120 high", true, 120, false, 120.f, 1, 0},
        {"forced away", true, 120, true, 0.f, 0, 1},
        {"switched off online", false, 120, false, 0.f, 0, 1},
        {"a bridge without banner", true, 0, false, 0.f, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake keeps adding to its records, so they are emptied to make the counts below
        // belong to this case alone.
        sdk->ads.clear();
        sdk->calls.clear();
        remote->showBanner = c.allowed;
        sdk->bannerPx = c.px;
        ui->UpdateBanner(c.forceHide);
        EXPECT_FLOAT_EQ(PagePadding(), c.padding);
        EXPECT_EQ(BannerShows(), c.shows);
        EXPECT_EQ(BannerHides(), c.hides);
    }
}

TEST_F(UIManagerTest, ImportPanelsScaleWithTheScreenAspect) {
    ImportPage import = ImportPage::Build(canvasObject);
    struct Case {
        int w, h;
        bool small;
        float scale;
    };
    // The last row is a 4:3 screen. Its 0.75 is 2048/1536 divided by 1920/1080, that is 1.333 /
    // 1.778, and together with the two factors of 0.84 the scale is about 0.529. The second row
    // returns to 1 after 0.84, so the scale is set outright and not multiplied onto the previous
    // one.
    const Case cases[] = {
        {1080, 1920, true, 0.84f},
        {1080, 1920, false, 1.f},
        {1536, 2048, true, 0.84f * 0.75f * 0.84f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        glint::Screen::SetSize(c.w, c.h);
        ui->RectifyImportPanel(c.small);
        // The first panel keeps its size; only the second and third are scaled.
        EXPECT_NEAR(import.scene->panels[0]->transform().localScale.x, 1.f, 1e-5f);
        for (int i = 1; i <= 2; ++i)
            EXPECT_NEAR(import.scene->panels[i]->transform().localScale.x, c.scale, 1e-5f);
    }
}

// The share display is left open as a witness: a working back press would close it and bring the
// game group back.
TEST_F(UIManagerTest, TheDrawPuzzleVariantKeepsBackImportPanelsAndFillTutorialToItself) {
    ImportPage import = ImportPage::Build(canvasObject);
    user->hasDrawPuzzle = true;
    dao->isUseNewAssets = true;
    ui->shareGroup->SetActive(true);
    ui->gameGroup->SetActive(false);

    ui->OnBackClick(true);
    ui->RectifyImportPanel(true);

    EXPECT_TRUE(ui->shareGroup->IsActive()) << "back did something";
    EXPECT_FLOAT_EQ(import.scene->panels[1]->transform().localScale.x, 1.f);
    // An open share display would refuse the tutorial by itself. With it closed and the new
    // catalogue on, the draw puzzle flag is the only reason left for a refusal.
    ui->shareGroup->SetActive(false);
    EXPECT_FALSE(ui->ShowFillTutorialIfNeed());
    EXPECT_FALSE(Active(ui->firstFillTutorial));
}

// The set-up opens the done display, a tool button, the tutorial, the spark animation and the
// board's turn, so that one home press has something to undo in each of them.
TEST_F(UIManagerTest, LeavingThePageRestoresThePlayingDisplay) {
    ui->SetDone("rose.big", false, false);
    ui->toolFillButton->SetActive(true);
    ui->firstFillTutorial->SetActive(true);
    ui->PlaySinew(ui->giftSpark, 0.5f);
    ui->animateRotate = true;

    ui->OnBackClick(true);

    EXPECT_FALSE(ui->shareGroup->IsActive());
    EXPECT_TRUE(ui->gameGroup->IsActive());
    EXPECT_FALSE(Active(ui->toolFillButton));
    EXPECT_FALSE(Active(ui->toolFitButton));
    EXPECT_FALSE(Active(page->toolForcep->gameObject()));
    EXPECT_FALSE(Active(ui->firstFillTutorial));
    EXPECT_FALSE(Active(ui->giftSpark));
    // The background is switched through the image's parent, so that object is checked and not the
    // image.
    EXPECT_FALSE(Active(ui->bgImage->gameObject()->transform().parent()->gameObject()));
    EXPECT_FALSE(ui->animateRotate);
}

// Completed names are kept as a set and saved as one comma-separated string. "rose.big" is cut at
// the dot to "rose", so a later "rose" is the same entry.
TEST_F(UIManagerTest, DoneRecordsTheNameBeforeTheFirstDotAndSavesANewNameOnce) {
    ui->SetDone("rose.big", false, false);
    EXPECT_EQ(prefs->GetString("hasCompletedSet"), "rose");
    EXPECT_TRUE(ui->shareGroup->IsActive());
    EXPECT_FALSE(ui->gameGroup->IsActive());
    EXPECT_FALSE(Active(ui->bottomBarBg));
    EXPECT_TRUE(Active(ui->bgImage->gameObject()->transform().parent()->gameObject()));
    EXPECT_FLOAT_EQ(ui->bgImage->material->GetFloat("_ShowBg"), 0.f);
    EXPECT_TRUE(game->enableTouch);
    EXPECT_FALSE(game->singleFingerPanEnable);

    // A name already in the set writes nothing: the marker survives.
    prefs->SetString("hasCompletedSet", "marker");
    ui->SetDone("rose", false, false);
    EXPECT_EQ(prefs->GetString("hasCompletedSet"), "marker");
    ui->SetDone("tulip", false, false);
    // A new name writes the whole set from memory, which replaces the marker. The set is sorted,
    // hence "rose" before "tulip".
    EXPECT_EQ(prefs->GetString("hasCompletedSet"), "rose,tulip");

    Restart();
    // The new page has to split the saved string back into names to get this set.
    EXPECT_EQ(ui->hasCompletedSet, (std::set<std::string>{"rose", "tulip"}));
}

// The tutorial is a timed chain of hand slides, a turn and a swing back, so the checks step the
// fake time to moments between its stages.
TEST_F(UIManagerTest, TheDragTutorialRunsAtTheFirstDoneDisplayOnly) {
    ui->ShowShare(false);
    // Saved before anything moves.
    EXPECT_EQ(prefs->GetInt("hasShowDragTutorial"), 1);
    EXPECT_TRUE(Active(ui->hand));

    // Before the hand's 0.28 s wait and two slides are over, the board has not moved.
    StepSeconds(1.7f);
    EXPECT_TRUE(Active(ui->hand));
    EXPECT_NEAR(BoardAngle(), 0.f, 1e-3f);
    StepSeconds(0.15f);
    EXPECT_FALSE(Active(ui->hand));
    // The turn to -50 takes 0.5 s, then the swing back runs frame by frame.
    StepSeconds(0.5f);
    EXPECT_TRUE(ui->animateRotate);
    // The hand went away between 1.7 and 1.85 s, so the 0.5 s turn has ended by 2.35 s at the
    // latest. The swing back has had at most about 0.15 s by now, and -30 leaves room for that.
    EXPECT_LT(BoardAngle(), -30.f);
    StepSeconds(1.f);
    EXPECT_FALSE(ui->animateRotate);
    EXPECT_NEAR(BoardAngle(), 0.f, 1e-3f);

    Restart();
    ui->ShowShare(false);
    EXPECT_FALSE(Active(ui->hand));
    // In the first run the hand stage was over within 1.85 s, so 2 s would carry a wrongly started
    // tutorial past it.
    StepSeconds(2.f);
    EXPECT_FALSE(ui->animateRotate);
}

// The two refused calls must not use up the single showing: the third call still succeeds, and the
// flag is stored when the tutorial appears, not when it is closed.
TEST_F(UIManagerTest, TheFillTutorialShowsOnceOnTheNewCatalogueWhilePlaying) {
    EXPECT_FALSE(ui->ShowFillTutorialIfNeed()) << "the old catalogue";
    dao->isUseNewAssets = true;
    ui->shareGroup->SetActive(true);
    EXPECT_FALSE(ui->ShowFillTutorialIfNeed()) << "the done display";
    ui->shareGroup->SetActive(false);

    EXPECT_TRUE(ui->ShowFillTutorialIfNeed());
    EXPECT_TRUE(Active(ui->firstFillTutorial));
    EXPECT_EQ(prefs->GetInt("hasShowFillTutorial"), 1);
    // Closed again, so the next refusal comes from the flag and not from a tutorial that is still
    // open.
    ui->firstFillTutorial->SetActive(false);
    EXPECT_FALSE(ui->ShowFillTutorialIfNeed());

    Restart();
    // The catalogue condition holds again, which leaves the saved flag as the reason for the
    // refusal after a restart.
    dao->isUseNewAssets = true;
    EXPECT_FALSE(ui->ShowFillTutorialIfNeed());
}

// A single colour fills both ends of the background, and a third one is ignored: green, blue, red
// gives green and blue.
TEST_F(UIManagerTest, BackgroundColoursTakeTheFirstTwo) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    ui->SetBgColor({red});
    EXPECT_EQ(ui->bgImage->material->GetColor("_Color1"), red);
    EXPECT_EQ(ui->bgImage->material->GetColor("_Color2"), red);
    ui->SetBgColor({green, blue, red});
    EXPECT_EQ(ui->bgImage->material->GetColor("_Color1"), green);
    EXPECT_EQ(ui->bgImage->material->GetColor("_Color2"), blue);
}

TEST_F(UIManagerTest, TheFitIconChangesOnAChangeOrWhenForced) {
    // Without a loaded sprite the comparisons below would match null with null and prove nothing.
    ASSERT_TRUE(ui->toolFitSprites[1]);
    ui->UpdateToolFitImage(true, false);
    EXPECT_EQ(ui->toolFitImage->sprite(), ui->toolFitSprites[1]);
    // Cleared by hand: a second call that sets nothing leaves it cleared.
    ui->toolFitImage->SetSprite(nullptr);
    ui->UpdateToolFitImage(true, false);
    EXPECT_EQ(ui->toolFitImage->sprite(), nullptr);
    // The second argument forces the icon to be set although the state is still true.
    ui->UpdateToolFitImage(true, true);
    EXPECT_EQ(ui->toolFitImage->sprite(), ui->toolFitSprites[1]);
    ui->UpdateToolFitImage(false, false);
    EXPECT_EQ(ui->toolFitImage->sprite(), ui->toolFitSprites[0]);
}

// ShowShare stores whether the picture hides its mark, and ToggleShareUI then uses it. The mark
// appears only with the share buttons hidden and the picture allowing it, so of these three cases
// just the first shows it.
TEST_F(UIManagerTest, TheCaptureShowsTheWatermarkUnlessThePictureNeverDoes) {
    struct Case {
        bool hideAlways, show, mark;
    };
    for (const Case& c : {Case{false, false, true}, Case{false, true, false}, Case{true, false, false}}) {
        ui->ShowShare(c.hideAlways);
        ui->ToggleShareUI(c.show);
        EXPECT_EQ(Active(ui->waterMark), c.mark);
        EXPECT_EQ(ui->shareGroup->IsActive(), c.show);
    }
}

}  // namespace
}  // namespace glintwork::testing
