/*
 * Drives the shell's scene manager with pressed Back keys, a clock moved by hand and stepped
 * frames, and checks which page is current, which is visible and what gets saved. Fake pages,
 * modes and entries record the calls they receive, so a test reads the manager's decisions from
 * their lists and counters. The game modes and offers are reached through the ShellNeighbours
 * registry, so a test must register its fake before the call that looks it up. Two fixtures build
 * the same shell in two styles, because opening a picture follows different rules in each. Table
 * tests share one shell across rows and therefore reset its state at the start or end of each row.
 */
#include "ShellTestSupport.h"

#include "data/UserAgent.h"
#include "data/import/ImportPage.h"
#include "data/import/ImportScene.h"
#include "engine/core/Preferences.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "shell/ImportTabScene.h"
#include "shell/ListPages.h"
#include "shell/ModalNotify.h"
#include "shell/ModalSurvey.h"
#include "shell/MoreScene.h"
#include "shell/MyWorkScene.h"

#include <gtest/gtest.h>

namespace glintwork::testing {
namespace {

// The base SetUp has to run first, as BuildShell works on what it prepares. BuildShell without an
// argument gives the classic style; DrawPuzzleStyleTest below passes true for the other one.
class SceneManagerTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        BuildShell();
    }
};

// ---------------------------------------------------------------- the Back key

TEST_F(SceneManagerTest, SecondPressOnATopPageQuitsWithin399MillisecondsOnly) {
    // The gap is in milliseconds, and the limit itself is outside: 399 still quits, 400 is already
    // too late.
    struct Case {
        int64_t gap;
        bool quits;
    } cases[] = {{0, true}, {250, true}, {399, true}, {400, false}, {1500, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        // A late row ends with the manager still waiting, so both values are reset here to make
        // the next press a first press and the count this row's own.
        manager->waitToQuit = false;
        quits = 0;
        Press();
        EXPECT_TRUE(manager->waitToQuit);
        EXPECT_EQ(ShellToast::CurrentText(), "Press back again to leave");
        // The first toast is taken away so that a toast found after the second press can only be a
        // new one.
        ShellToast::Hide();
        now += c.gap;
        Press();
        EXPECT_EQ(quits, c.quits ? 1 : 0);
        // A late second press is a new first press: the toast again, waiting again.
        EXPECT_EQ(manager->waitToQuit, !c.quits);
        EXPECT_EQ(ShellToast::Current() != nullptr, !c.quits);
        // The time of the second press is recorded in both outcomes, also when it quits.
        EXPECT_EQ(manager->lastBackClickTime, now);
        // Ten seconds puts the next row's first press far outside the window of this row's last
        // one.
        now += 10000;
    }
}

TEST_F(SceneManagerTest, TheToastGoesAfterItsShortTime) {
    Press();
    ASSERT_NE(ShellToast::Current(), nullptr);
    // The toast is still up at 0.5 seconds and gone at 1.0, so its life ends somewhere between the
    // two.
    StepSeconds(0.5f);
    EXPECT_NE(ShellToast::Current(), nullptr);
    StepSeconds(0.5f);
    EXPECT_EQ(ShellToast::Current(), nullptr);
}

TEST_F(SceneManagerTest, ImportPageTakesTheDoublePressAndOtherPagesTheirOwnBack) {
    importPage->SetCurrentScene();
    Press();
    now += 100;
    Press();
    EXPECT_EQ(quits, 1);
    // The page has a back of its own, but as a top page its presses go to the quit logic and that
    // back is not called.
    EXPECT_EQ(importPage->backs, 0);

    more->SetCurrentScene();
    // No time passes between these presses. On a top page the second would quit; here both reach
    // the page, and quits keeps the 1 from above.
    Press();
    Press();
    EXPECT_EQ(more->backs, 2);
    EXPECT_EQ(quits, 1);
}

TEST_F(SceneManagerTest, APressOnAnotherPageResetsTheWaitingPress) {
    Press();  // home: waiting
    more->SetCurrentScene();
    // The two waits of 50 add up to 100 milliseconds between the home presses. That is inside the
    // quit window, so only the reset by the press in between can keep the last press from
    // quitting.
    now += 50;
    Press();  // the category page's own back
    EXPECT_EQ(more->backs, 1);
    EXPECT_FALSE(manager->waitToQuit);
    home->SetCurrentScene();
    now += 50;
    Press();  // a first press again, not the second
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(manager->waitToQuit);
}

TEST_F(SceneManagerTest, BackIsIgnoredUnderADialogTheOverlayOrTheIslandBuilder) {
    struct Case {
        const char* name;
        // Each unblock must undo its block completely, or the next row would pass because of the
        // blocker before it.
        std::function<void()> block, unblock;
    } cases[] = {
        {"dialog", [&] { dialog.window->TurnOn(); }, [&] { CloseWindowAtOnce(dialog.window); }},
        {"overlay", [&] { manager->ShowLoading(-1); }, [&] { manager->HideLoading(); }},
        {"island", [&] { island->active = true; }, [&] { island->active = false; }},
    };
    // The dialog row depends on the window being in the manager's list of modals; this stops the
    // test early if the setup did not put it there.
    ASSERT_NE(std::find(manager->modals.begin(), manager->modals.end(), dialog.window), manager->modals.end());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each blocker is tried on both kinds of page: first one with its own back, then a top
        // page, where a press that got through would set waitToQuit and show the toast.
        more->SetCurrentScene();
        more->backs = 0;
        c.block();
        Press();
        EXPECT_EQ(more->backs, 0);
        home->SetCurrentScene();
        manager->waitToQuit = false;
        Press();
        EXPECT_FALSE(manager->waitToQuit);
        EXPECT_EQ(ShellToast::Current(), nullptr);
        c.unblock();
    }
    // Not even the dialog's own close: the window stays on.
    dialog.window->TurnOn();
    Press();
    EXPECT_TRUE(dialog.window->on());
}

TEST_F(SceneManagerTest, HidingAPageKeepsItCurrent) {
    // Becoming visible makes the page current, but being hidden does not clear it, so Back still
    // goes to a page that is no longer on screen.
    more->gameObject()->SetActive(true);
    EXPECT_EQ(manager->GetCurrentScene(), more);
    more->gameObject()->SetActive(false);
    Press();
    EXPECT_EQ(more->backs, 1);
}

TEST_F(SceneManagerTest, TheImportPageIsATopPageNamedImport) {
    ImportPage built = ImportPage::Build(scene);
    ImportTabScene* tab = AttachImportPage(built.scene);
    ASSERT_NE(tab, nullptr);
    // Attaching is repeatable: a page that already has its tab component gives back the same one
    // instead of getting a second.
    EXPECT_EQ(AttachImportPage(built.scene), tab);
    // The manager is pointed at the built page before that page is shown, so the double press
    // further down is judged against this page and not the one set before.
    manager->importScene = built.scene->gameObject();
    built.scene->gameObject()->SetActive(true);
    EXPECT_EQ(manager->GetCurrentScene(), tab);
    EXPECT_EQ(tracker->CurrentScene(), "import");
    Press();
    now += 200;
    Press();
    EXPECT_EQ(quits, 1);
}

TEST_F(SceneManagerTest, ADestroyedCurrentPageIsNeverCalled) {
    FakePage* gone = Page("GoneScene", "GoneScene");
    gone->SetCurrentScene();
    // The page is destroyed while it is still the current one. The press after it must notice that
    // and do nothing, and the current page then reads as null.
    glint::GameObject::DestroyImmediate(gone->gameObject());
    Press();
    EXPECT_EQ(manager->GetCurrentScene(), nullptr);
    home->SetCurrentScene();
    // The press without a page left no wait behind: this one comes at the same clock time and
    // still counts as a first press.
    Press();
    EXPECT_TRUE(manager->waitToQuit);
}

// ---------------------------------------------------------------- opening a picture

TEST_F(SceneManagerTest, ClassicStyleRoutesStitchPicturesAndNeverRunsTheShowAction) {
    auto stitch = std::make_shared<FakeMode>();
    // FakeMode can stand in for the diamond and the cross-stitch game, so the cast names the
    // interface it is registered as. A separate instance from mode keeps the two opened lists
    // apart.
    ShellNeighbours::stitch.Set(std::static_pointer_cast<IStitchEntry>(stitch));
    auto rose = AddPic("rose");
    auto cross = AddPic("cross", [](Pic& p) { p.IsStitch = true; });
    int actions = 0;
    manager->ShowGame(rose, [&] { ++actions; });
    EXPECT_EQ(mode->opened, std::vector<std::string>{"rose"});
    EXPECT_EQ(manager->gameType, SceneManager::GameType::Diamond);
    EXPECT_EQ(manager->GetCurrentScene(), game);
    // A started game leaves the overlay up when ShowGame returns; taking it down is a separate
    // HideLoading call, which the test makes itself.
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_FALSE(home->gameObject()->activeSelf());
    EXPECT_TRUE(game->gameObject()->activeSelf());
    manager->HideLoading();
    manager->ShowHome();
    manager->ShowGame(cross, [&] { ++actions; });
    EXPECT_EQ(stitch->opened, std::vector<std::string>{"cross"});
    EXPECT_EQ(manager->gameType, SceneManager::GameType::Stitch);
    EXPECT_TRUE(SdkNeighbours::IsStitchGameOpen());
    // The action passed to ShowGame is dropped in this style for both kinds of picture. In the
    // draw-puzzle style it runs when the puzzle opens.
    EXPECT_EQ(actions, 0);
}

TEST_F(SceneManagerTest, LeavingAGameReturnsToTheAlbumItWasOpenedFrom) {
    auto rose = AddPic("rose");
    // From the album page.
    album->SetActive(true);
    // With home off and the album on, the album is the page the game is opened from. ShowGame
    // hides it and remembers the fact in isThemeSceneBeforeShowGame; ShowHome uses that flag to
    // pick the page and then clears it.
    home->gameObject()->SetActive(false);
    manager->ShowGame(rose);
    EXPECT_FALSE(album->activeSelf());
    EXPECT_TRUE(manager->isThemeSceneBeforeShowGame);
    manager->ShowHome();
    EXPECT_TRUE(album->activeSelf());
    EXPECT_FALSE(home->gameObject()->activeSelf());
    EXPECT_FALSE(game->gameObject()->activeSelf());
    EXPECT_FALSE(manager->isThemeSceneBeforeShowGame);
    // From the home page.
    album->SetActive(false);
    // The flag was cleared by the first return, so this second round must end on the home page and
    // not on the album again.
    home->gameObject()->SetActive(true);
    manager->ShowGame(rose);
    manager->ShowHome();
    EXPECT_TRUE(home->gameObject()->activeSelf());
    EXPECT_FALSE(album->activeSelf());
    EXPECT_EQ(manager->GetCurrentScene(), home);
}

TEST_F(SceneManagerTest, AModeThatCannotStartLeavesNoOverlayAndBringsThePageBack) {
    auto rose = AddPic("rose");
    auto cross = AddPic("cross", [](Pic& p) { p.IsStitch = true; });
    struct Case {
        const char* name;
        // Runs after the working setup is restored, so a row breaks one thing at a time. The last
        // row needs no arranging, as this test registers no cross-stitch game.
        std::function<void()> arrange;
        std::shared_ptr<Pic> pic;
    } cases[] = {
        {"nothing registered", [] { ShellNeighbours::diamond.Reset(); }, rose},
        {"refused", [&] { mode->accept = false; }, rose},
        {"thrown", [&] { mode->throws = true; }, rose},
        {"no cross-stitch game", [] {}, cross},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first row empties the registration and the next two change the fake, so all three
        // are put back before each row.
        ShellNeighbours::diamond.Set(std::static_pointer_cast<IDiamondEntry>(mode));
        mode->accept = true;
        mode->throws = false;
        c.arrange();
        home->gameObject()->SetActive(true);
        manager->ShowGame(c.pic);
        EXPECT_FALSE(loading->activeSelf());
        EXPECT_FALSE(game->gameObject()->activeSelf());
        EXPECT_TRUE(home->gameObject()->activeSelf());
        EXPECT_EQ(manager->GetCurrentScene(), home);
        // The type stays Diamond even after the failed cross-stitch picture; a mode that did not
        // start leaves no trace of itself here.
        EXPECT_EQ(manager->gameType, SceneManager::GameType::Diamond);
    }
    // From the album, the album comes back.
    ShellNeighbours::diamond.Reset();
    // Same failure with the album as the starting page. The flag must be clear again afterwards,
    // or a later return from a game opened at home would lead to the album.
    home->gameObject()->SetActive(false);
    album->SetActive(true);
    manager->ShowGame(rose);
    EXPECT_TRUE(album->activeSelf());
    EXPECT_FALSE(home->gameObject()->activeSelf());
    EXPECT_FALSE(manager->isThemeSceneBeforeShowGame);
}

TEST_F(SceneManagerTest, ACancelledTimedHideNeverFires) {
    // A positive argument is the number of seconds until the overlay hides itself; -1 keeps it
    // until HideLoading is called.
    manager->ShowLoading(1);
    StepSeconds(1.2f);
    EXPECT_FALSE(loading->activeSelf());

    // This timer would end at 1 second. The 1.5 seconds stepped below go past that, so a timer
    // that survived HideLoading would take down the second overlay and fail the check.
    manager->ShowLoading(1);
    manager->HideLoading();
    manager->ShowLoading(-1);  // a game builds; its overlay must stay
    StepSeconds(1.5f);
    EXPECT_TRUE(loading->activeSelf());
    manager->HideLoading();

    // A later timed hide replaces an earlier one.
    manager->ShowLoading(1);
    manager->ShowLoading(2);
    // At 1.5 seconds the first timer's end has passed and the second's has not. The further 0.7
    // makes 2.2, which is past the second.
    StepSeconds(1.5f);
    EXPECT_TRUE(loading->activeSelf());
    StepSeconds(0.7f);
    EXPECT_FALSE(loading->activeSelf());
    // Once the timed hide has run, no cancel source is left behind for a later call to act on.
    EXPECT_EQ(manager->cts, nullptr);
}

// ---------------------------------------------------------------- canvas match

TEST(CanvasMatchTest, ShortScreensMatchBetweenWidthAndHeight) {
    const glint::Vector2 ref{1080, 1920};
    // In both results the height subtracted is h * w / 1080: 1800 for the first row, and 1200 *
    // 720 / 1080 = 800 for the second. The same form would give 520 / 480, about 1.08, for the
    // last row, but a screen taller than the reference gets 0 instead. Canvas heights of 1880 and
    // up get 0 as well.
    struct Case {
        float canvasHeight, w, h, expected;
    } cases[] = {
        {1859.f, 1080, 1800, 0.6666667f},  // (1880 - 1800) / (1920 - 1800)
        {1859.f, 720, 1200, 0.9642857f},   // (1880 - 800) / (1920 - 800)
        {1920.f, 1080, 1800, 0.f},         // the canvas is tall enough
        {1880.f, 1080, 1800, 0.f},         //
        {1700.f, 1080, 2400, 0.f},         // a screen taller than the reference
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.canvasHeight << " " << c.w << "x" << c.h);
        const float m = SceneManager::CanvasMatchFor(c.canvasHeight, c.w, c.h, ref);
        EXPECT_FLOAT_EQ(m, c.expected);
    }
    // Exactly the reference's shape divides by zero in the form as written: never a match to apply.
    EXPECT_FALSE(SceneManager::CanvasMatchFor(1700.f, 1080, 1920, ref) > 0.f);
}

TEST_F(SceneManagerTest, TheMatchIsAppliedDuringAGameAndRestoredAfter) {
    glint::Screen::SetSize(1080, 1800);
    // Checking only works out the value and keeps it in the manager; the canvas itself changes in
    // ApplyCanvasMatch.
    manager->CheckCanvasMatch();
    EXPECT_NEAR(manager->canvasMatchWidthOrHeight, 0.6666667f, 1e-6f);
    // This is the value that has to come back on restore, so it is set before the apply and
    // differs from the match.
    canvas->matchWidthOrHeight = 0.f;
    manager->ApplyCanvasMatch();
    EXPECT_NEAR(canvas->matchWidthOrHeight, 0.6666667f, 1e-6f);
    manager->RestoreCanvasMatch();
    EXPECT_EQ(canvas->matchWidthOrHeight, 0.f);

    // A phone-shaped screen: nothing changes.
    glint::Screen::SetSize(540, 960);
    // 540 x 960 has the reference's shape. The canvas starts at 0.5 so that a stray write of 0,
    // from the match or from the value restored above, would show.
    canvas->matchWidthOrHeight = 0.5f;
    // The check has to run again after a size change: it is what replaces the earlier 0.667 with 0
    // and so turns the apply below into a no-op.
    manager->CheckCanvasMatch();
    EXPECT_EQ(manager->canvasMatchWidthOrHeight, 0.f);
    manager->ApplyCanvasMatch();
    manager->RestoreCanvasMatch();
    EXPECT_EQ(canvas->matchWidthOrHeight, 0.5f);
}

// ---------------------------------------------------------------- page names and banner room

TEST(PageNameTest, ClassNamesLoseSceneAndCase) {
    // Every "Scene" in the class name is dropped, not just one at the end, and the rest is
    // lowercased: "SceneSceneShop" loses two and becomes "shop".
    struct Case {
        const char* className;
        const char* name;
    } cases[] = {{"HomeScene", "home"},
                 {"SettingScene", "setting"},
                 {"GameScene", "game"},
                 {"MyWorkScene", "mywork"},
                 {"SceneSceneShop", "shop"}};
    for (const auto& c : cases)
        EXPECT_EQ(BaseScene::DeriveName(c.className), c.name) << c.className;
}

TEST_F(SceneManagerTest, PagesSendTheirNameWhenTheyBecomeVisible) {
    more->gameObject()->SetActive(true);
    EXPECT_EQ(tracker->CurrentScene(), "more");
    importPage->sceneName = "import";
    importPage->gameObject()->SetActive(true);
    EXPECT_EQ(tracker->CurrentScene(), "import");
    EXPECT_EQ(manager->GetCurrentScene(), importPage);
    // The game page is registered by the shell, not by becoming visible.
    game->gameObject()->SetActive(true);
    EXPECT_EQ(manager->GetCurrentScene(), importPage);
    // Named "tetris" while the block puzzle's group is up, and only then.
    game->tetrisGroup->SetActive(true);
    // The name is sent when the page is set as current, so the call is repeated after each change
    // of the group.
    game->SetCurrentScene();
    EXPECT_EQ(tracker->CurrentScene(), "tetris");
    // The special name is worked out for the sending and not stored in sceneName; a stored one
    // would still be sent after the group is down.
    EXPECT_TRUE(game->sceneName.empty());
    game->tetrisGroup->SetActive(false);
    game->SetCurrentScene();
    EXPECT_EQ(tracker->CurrentScene(), "game");
}

TEST_F(SceneManagerTest, ABannerHeightGivenBeforeCreationIsAppliedAtCreation) {
    struct Case {
        // With a holder, the height goes to the holder and the page keeps its full area. Without
        // one, the page's bottom edge is raised by it instead. A height of -1 changes neither, so
        // the holder keeps the 50 it was made with. The expectHolder of the row without a holder
        // is not checked.
        float height;
        bool withHolder;
        float expectHolder, expectPadding;
    } cases[] = {{120.f, true, 120.f, 0.f}, {90.f, false, 50.f, 90.f}, {-1.f, true, 50.f, 0.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        glint::GameObject* g = glint::CreateUIObject("Page", scene, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        // The page must be inactive before the component is added, or it would awake at once and
        // the height could not arrive ahead of creation.
        g->SetActive(false);
        glint::GameObject* holder = glint::CreateUIObject("BannerHolder", g, {0, 0}, {1, 0}, {0, 0}, {0, 50});
        // Removed immediately, so the page finds no holder when it awakes further down.
        if (!c.withHolder)
            glint::GameObject::DestroyImmediate(holder);
        auto* page = g->AddComponent<FakePage>();
        page->UpdateBanner(c.height);
        EXPECT_FALSE(page->isAwaked);
        // Awaking is the moment the height kept by UpdateBanner is put to use; the layout is read
        // only after this.
        g->SetActive(true);
        EXPECT_TRUE(page->isAwaked);
        if (c.withHolder) {
            EXPECT_EQ(glint::RectTransform::Of(holder)->sizeDelta().y, c.expectHolder);
        }
        EXPECT_EQ(glint::RectTransform::Of(g)->offsetMin().y, c.expectPadding);
        glint::GameObject::DestroyImmediate(g);
    }
}

// ---------------------------------------------------------------- the offer button

struct FakeOffer : INewComerEntry, IPiggyEntry {
    bool newcomer = false, piggy = false;
    bool CheckActive(bool) override { return false; }
    bool CheckActive() override { return false; }
    bool CanShow() const override { return false; }
    void Show() override {}
    void SetCheckShow() override {}
    bool HasStartTime() const override { return true; }
    bool HasShown() const override { return false; }
    std::string GetRemindText() const override { return "12:00:00"; }
    bool IsReachMilestone() const override { return false; }
};
struct NewComerOffer : FakeOffer {
    bool CanShow() const override { return newcomer; }
};
struct PiggyOffer : FakeOffer {
    bool CanShow() const override { return piggy; }
};

TEST_F(SceneManagerTest, TheOfferButtonShowsTheNewcomerPackBeforeThePiggyBankAndTheSurveyLast) {
    glint::GameObject* button = glint::CreateUIObject("newbieButton", scene);
    manager->newbieButton = button;
    manager->newbieButtonText = glint::CreateUIObject("Label", button)->AddComponent<glint::Text>();
    auto newcomer = std::make_shared<NewComerOffer>();
    auto piggy = std::make_shared<PiggyOffer>();
    ShellNeighbours::newcomer.Set(std::static_pointer_cast<INewComerEntry>(newcomer));
    ShellNeighbours::piggy.Set(std::static_pointer_cast<IPiggyEntry>(piggy));
    glint::CreateUIObject("ModalSurvey", scene)->AddComponent<ModalSurvey>();
    // Kind 0 is the newcomer pack, 1 the survey, 2 the piggy bank and -1 no button. With both
    // offers open the result is 0, with the piggy bank alone 2, and the survey fills in only when
    // neither is. The row with the survey done has to stay last, because completing it is not
    // undone.
    struct Case {
        bool newcomer, piggy, surveyDone;
        bool shown;
        int kind;
    } cases[] = {{false, false, false, true, 1},
                 {true, true, false, true, 0},
                 {false, true, false, true, 2},
                 {false, false, true, false, -1}};
    for (const auto& c : cases) {
        manager->ClearNewbieButton();
        newcomer->newcomer = c.newcomer;
        piggy->piggy = c.piggy;
        if (c.surveyDone)
            user->SetSurveyComplete();
        home->SetCurrentScene();  // the home page registering checks the button
        EXPECT_EQ(button->activeSelf(), c.shown);
        EXPECT_EQ(manager->lastNewbieButton, c.kind);
        // The default of -7 is no kind at all, so a value that was never saved fails the check
        // even in the row that expects -1.
        EXPECT_EQ(prefs->GetInt("lastNewbieButton", -7), c.kind);
        // The survey shows its icon alone; the offers their time left.
        if (c.shown) {
            EXPECT_EQ(manager->newbieButtonText->gameObject()->activeSelf(),
                      c.kind != SceneManager::NEWBIE_BTN_SURVERY);
        }
    }
}

// ---------------------------------------------------------------- home tabs and pages

TEST_F(SceneManagerTest, ACategoryOpensByItsPlaceInTheListAndAnUnknownOneOpensTheFirst) {
    MoreScene* page = BuildMorePage(scene);
    manager->moreScene = page->gameObject();
    manager->moreBackButton = page->backButton;
    glint::GameObject* groupObject = glint::CreateUIObject("homeGroup", scene);
    manager->homeGroup = groupObject->AddComponent<Group>();
    glint::GameObject* member = glint::CreateUIObject("rows", scene);
    // The group switches the objects in its list, so the state of this one member shows whether
    // the home rows are up.
    manager->homeGroup->objects = {glint::Ref<glint::GameObject>(member)};
    manager->homeGroup->SetActive(true);
    const auto categories = dao->GetCategories(false);
    // Index 2 is opened below, which needs three categories; it also makes the later fall back to
    // index 0 a visible change.
    ASSERT_GE(categories.size(), 3u);
    manager->ShowMore(categories[2]);
    EXPECT_EQ(page->selectedIndex, 2);
    EXPECT_TRUE(page->gameObject()->activeSelf());
    EXPECT_FALSE(member->activeSelf());
    manager->ShowMore("no such category");
    EXPECT_EQ(page->selectedIndex, 0);

    // The Back key presses its back button, which brings the home group back; a bad index leaves
    // the player there.
    EXPECT_EQ(manager->GetCurrentScene(), page);
    Press();
    EXPECT_FALSE(page->gameObject()->activeSelf());
    EXPECT_TRUE(member->activeSelf());
    // With n categories the valid places are 0 to n - 1, so n is the smallest one out of range.
    manager->ShowMore(int(categories.size()), false);
    EXPECT_FALSE(page->gameObject()->activeSelf());
    EXPECT_TRUE(member->activeSelf());
}

TEST_F(SceneManagerTest, TheGalleryClosesTheCategoryPageAndShowsTheOwnedAlbums) {
    // A real category page, which hides the fixture's fake page of the same name for this test.
    MoreScene* more = BuildMorePage(scene);
    manager->moreScene = more->gameObject();
    manager->moreBackButton = more->backButton;
    MyWorkScene* works = BuildMyWorkPage(scene);
    manager->myWorkScene = works->gameObject();
    glint::Toggle* tab = glint::CreateUIObject("TabWork", scene)->AddComponent<glint::Toggle>();
    manager->myworkSceneTab = tab;
    int backs = 0;
    // Counts the presses ShowGallery makes on the back button. It is added beside the page's own
    // listener, which still does the closing.
    more->backButton->onClick.AddListener([&] { ++backs; });
    more->gameObject()->SetActive(true);
    manager->ShowGallery();
    EXPECT_EQ(backs, 1);
    EXPECT_FALSE(more->gameObject()->activeSelf());
    // The choice of albums is stored although the works page has not been shown yet, so it holds
    // for when the tab brings it up.
    EXPECT_FALSE(works->isSelectMyWork);
    EXPECT_TRUE(tab->isOn());
    // Already on screen with the works, the page turns to the albums at once.
    works->SelectTab(true);
    works->gameObject()->SetActive(true);
    EXPECT_FALSE(works->showsAlbums());
    manager->ShowGallery();
    // The category page is closed by now, so its back button must not be pressed a second time.
    EXPECT_EQ(backs, 1);
    EXPECT_TRUE(works->showsAlbums());
    // Not in the draw-puzzle style.
    user->hasDrawPuzzle = true;
    works->SelectTab(true);
    // The works and the tab are set to the opposite of what ShowGallery would leave, so the checks
    // below prove that nothing was touched.
    tab->SetIsOn(false);
    manager->ShowGallery();
    EXPECT_TRUE(works->isSelectMyWork);
    EXPECT_FALSE(tab->isOn());
}

TEST_F(SceneManagerTest, WithoutACategoryPageTheHomeRowsStay) {
    glint::GameObject* member = glint::CreateUIObject("rows", scene);
    manager->homeGroup = glint::CreateUIObject("homeGroup", scene)->AddComponent<Group>();
    manager->homeGroup->objects = {glint::Ref<glint::GameObject>(member)};
    manager->homeGroup->SetActive(true);
    // With no page to put in their place, hiding the rows would leave the home page empty.
    manager->ShowMore(2, false);
    EXPECT_TRUE(member->activeSelf());
}

struct FakeMissions : IMissionEntry {
    bool prize = true;
    // Holds the argument of each call, so its length is also the number of times the prize was
    // shown.
    std::vector<bool> shown;
    void EnsureInit() override {}
    bool HasPrizeToShow() const override { return prize; }
    void ShowMissionPrize(bool fromHome) override { shown.push_back(fromHome); }
    bool MissionPrizeIsShowing() const override { return false; }
    void ShowMission() override {}
};

TEST_F(SceneManagerTest, ReturningFocusOnTheHomePageShowsAWaitingMissionPrize) {
    auto missions = std::make_shared<FakeMissions>();
    ShellNeighbours::missions.Set(std::static_pointer_cast<IMissionEntry>(missions));
    // Both conditions are needed, and each is missing once: first a prize waits but another page
    // is current, then home is current but no prize waits. Only the last focus has both.
    manager->OnAppFocus(false);
    more->SetCurrentScene();
    manager->OnAppFocus(true);
    missions->prize = false;
    home->SetCurrentScene();
    manager->OnAppFocus(true);
    EXPECT_TRUE(missions->shown.empty());
    missions->prize = true;
    manager->OnAppFocus(true);
    // The braces make a list of one element: the prize was shown once, with fromHome false.
    EXPECT_EQ(missions->shown, std::vector<bool>{false});
}

struct FakeTetris : ITetrisEntry {
    std::vector<std::string> opened;
    int backs = 0;
    bool InitGame(const std::shared_ptr<Pic>& pic) override {
        opened.push_back(pic->NameText());
        return true;
    }
    void OnBackClick() override { ++backs; }
    void SetSoundMuted(bool) override {}
};

TEST_F(SceneManagerTest, TheBlockPuzzleSwapsTheGamePagesHudAndTakesItsBack) {
    auto pic = AddPic("blocks");
    manager->ShowTetris(pic);  // no block puzzle in this build: nothing happens
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_EQ(manager->GetCurrentScene(), home);

    auto tetris = std::make_shared<FakeTetris>();
    ShellNeighbours::tetris.Set(std::static_pointer_cast<ITetrisEntry>(tetris));
    // The diamond HUD is on beforehand, so that the swap to the block puzzle's group can be seen.
    game->gameGroup->SetActive(true);
    manager->ShowTetris(pic);
    EXPECT_EQ(tetris->opened, std::vector<std::string>{"blocks"});
    EXPECT_FALSE(game->gameGroup->IsActive());
    EXPECT_TRUE(game->tetrisGroup->IsActive());
    EXPECT_EQ(manager->GetCurrentScene(), game);
    // Back is ignored while the overlay is up, so it has to go before the press can reach the
    // puzzle.
    manager->HideLoading();
    Press();
    EXPECT_EQ(tetris->backs, 1);
    EXPECT_TRUE(mode->backs.empty());
    // A diamond picture after it gets the diamond HUD back.
    manager->ShowHome();
    manager->ShowGame(AddPic("rose"));
    EXPECT_TRUE(game->gameGroup->IsActive());
    EXPECT_FALSE(game->tetrisGroup->IsActive());
}

// ---------------------------------------------------------------- the draw-puzzle style

class DrawPuzzleStyleTest : public ShellTest {
protected:
    // The notice is built after the shell because it is placed in the shell's scene.
    void SetUp() override {
        ShellTest::SetUp();
        BuildShell(true);
        notice = BuildModalNotify(scene);
    }
    // Every window of the notice finished its motion.
    void Settle() { StepSeconds(0.4f); }
    ModalNotify* notice = nullptr;
};

TEST_F(DrawPuzzleStyleTest, TheChallengeNoticeComesBeforeAHarderPuzzle) {
    struct Case {
        int storedLevel;  // -1: never stored
        int level;
        int clearedInChapter;
        bool notice;
    } cases[] = {
        {1, 2, 0, true},  {1, 2, 2, true},   {1, 2, 3, false},  // three done in the chapter: no notice
        {2, 2, 0, false},                                       // not harder than the last accepted
        {-1, 1, 0, true}, {-1, 0, 0, false},                    // level 0 never
        {4, 4, 0, false},                                       // above 3 the notice is done
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.storedLevel << " " << c.level << " " << c.clearedInChapter);
        // The manager keeps the last level in memory too. It is reset so that a value from an
        // earlier row does not stand in for the one stored here.
        manager->lastChallengeShowLevel = -1;
        if (c.storedLevel >= 0)
            prefs->SetInt("challengeDialogShowLV", c.storedLevel);
        else
            prefs->DeleteKey("challengeDialogShowLV");
        // A chapter is named after its level, so the finished puzzles of a level 2 row go into
        // "chapter_drawpuzzle2" and count for that level's notice.
        const std::string chapter = "chapter_drawpuzzle" + std::to_string(c.level);
        for (int i = 0; i < c.clearedInChapter; ++i)
            AddPic(fmt::format("done{}_{}", n, i), [&](Pic& p) {
                p.Category = chapter;
                p.IsComplete = true;
            });
        // The level of a puzzle is read from Random. The number goes up here, after the finished
        // pictures used it, which is why the cleanup at the end of the row looks for n - 1.
        auto pic = AddPic(fmt::format("puzzle{}", n++), [&](Pic& p) { p.Random = c.level; });
        mode->opened.clear();
        manager->ShowGame(pic, nullptr);
        EXPECT_EQ(notice->window->on(), c.notice);
        EXPECT_EQ(mode->opened.size(), c.notice ? 0u : 1u);
        // A row with a notice leaves its window on and a row without one leaves a game open, so
        // both are closed for the next row.
        CloseWindowAtOnce(notice->window);
        manager->HideLoading();
        manager->ShowHome();
        // Clean the chapter for the next row.
        for (int i = 0; i < c.clearedInChapter; ++i)
            dao->Delete(dao->FindByName(fmt::format("done{}_{}", n - 1, i)));
    }
}

TEST_F(DrawPuzzleStyleTest, AcceptingTheNoticeStoresItsLevelAndOpensThePuzzleClosingItDoesNothing) {
    prefs->SetInt("challengeDialogShowLV", 1);
    auto pic = AddPic("hard", [](Pic& p) { p.Random = 2; });
    int actions = 0;
    manager->ShowGame(pic, [&] { ++actions; });
    ASSERT_TRUE(notice->window->on());
    // Touch is turned off for the game once when the notice comes up and must be turned on once
    // when it goes.
    EXPECT_EQ(mode->disableTouch, 1);
    // The window's motion has to finish before it is closed or its button is pressed.
    Settle();
    // Closed with its x: nothing opens, nothing is stored.
    notice->window->TurnOff();
    Settle();
    EXPECT_TRUE(mode->opened.empty());
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(prefs->GetInt("challengeDialogShowLV", 0), 1);
    EXPECT_EQ(mode->enableTouch, 1);

    manager->ShowGame(pic, [&] { ++actions; });
    Settle();
    // Accepting opens the puzzle and runs the action. The results are read after the window has
    // settled, when its closing is complete.
    notice->actionButton->Press();
    Settle();
    EXPECT_EQ(mode->opened, std::vector<std::string>{"hard"});
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(prefs->GetInt("challengeDialogShowLV", 0), 2);
    EXPECT_EQ(manager->lastChallengeShowLevel, 2);
    EXPECT_EQ(manager->GetCurrentScene(), game);
    // The same level again: no notice.
    manager->HideLoading();
    // The stored level is now 2 and the puzzle's level is 2, which is not harder, so the puzzle
    // opens directly and the action runs a second time.
    manager->ShowGame(pic, [&] { ++actions; });
    EXPECT_FALSE(notice->window->on());
    EXPECT_EQ(actions, 2);
}

TEST_F(DrawPuzzleStyleTest, TheThirdDistinctPuzzleOfALaunchAllowsInterstitials) {
    remote->canShowInterstitial = false;
    auto a = AddPic("a"), b = AddPic("b"), c = AddPic("c");
    // Three openings of one picture count as one puzzle. With b the count is 2, and c brings it to
    // the 3 that sets the flag.
    for (int i = 0; i < 3; ++i)
        manager->ShowGame(a, nullptr);
    EXPECT_FALSE(remote->canShowInterstitial);
    manager->ShowGame(b, nullptr);
    EXPECT_FALSE(remote->canShowInterstitial);
    manager->ShowGame(c, nullptr);
    EXPECT_TRUE(remote->canShowInterstitial);
}

TEST_F(DrawPuzzleStyleTest, ThePuzzleLeavesTheAlbumAsItIs) {
    // Never opened: created and updated at once.
    auto pic = AddPic("p", [&](Pic& p) { p.UpdatedAt = p.CreatedAt(); });
    // In the classic style the album would be hidden and remembered for the return; here neither
    // may happen.
    album->SetActive(true);
    manager->ShowGame(pic, nullptr);
    EXPECT_TRUE(album->activeSelf());
    EXPECT_FALSE(manager->isThemeSceneBeforeShowGame);
    // Opening moves the update time past the creation time, so the picture no longer looks like
    // one that was never opened.
    EXPECT_GT(pic->UpdatedAt(), pic->CreatedAt());
}

// ---------------------------------------------------------------- stand-ins

TEST_F(SceneManagerTest, WithoutASignInDialogTheHomePageGoesOnAsIfItClosed) {
    int closed = 0;
    // With nothing registered, Sign() still gives an object to call, and its Show runs the closing
    // callback before it returns: no frame is stepped before the count is checked.
    ShellNeighbours::Sign().Show([&] { ++closed; });
    EXPECT_EQ(closed, 1);
    more->SetCurrentScene();
    Press();
    EXPECT_EQ(more->backs, 1) << "nothing holds the back key";
}

}  // namespace
}  // namespace glintwork::testing
