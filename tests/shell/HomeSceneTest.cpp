/*
 * Tests the home page from its first appearance to its scrolling: which dialogs open on a visit,
 * how many cells a row gets, how the scrim follows the list, how tabs and badges change, and how
 * drags are shared between a row and the page. Most tests set preferences and test doubles first,
 * then call Build and Show, step frames or seconds, and compare the calls gathered in log.calls or
 * the state of the widgets. Preferences set before Build decide which tutorial or dialog comes up.
 * HomeShellTest adds a SceneManager that is connected to the built page by StartShell.
 */
#include "HomeTestSupport.h"

#include "core/Group.h"
#include "core/sdk/RemoteControl.h"
#include "shell/ModalSurvey.h"
#include "shell/SceneManager.h"

#include "engine/storage/LocalizedText.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

namespace glintwork::testing {
namespace {

using Calls = std::vector<std::string>;

// ---------------------------------------------------------------- dialogs on becoming visible

struct DialogCase {
    const char* name;
    bool skipTutorial;  // launch opened the tutorial picture already
    bool prizeShowing;  // the mission prize dialog is up
    // Without a video the sign-in dialog is passed over and the newcomer pack is asked for in its
    // place, as the NoVideo case shows.
    bool hasVideo;
    Calls before;      // asked for before the 0.16 s delay has passed
    // The whole log up to that point, not just the new calls, so entries of before appear here
    // again.
    Calls after;       // asked for once it has (and the sign-in dialog, if any, was closed)
    // 1 means still to be shown and 0 means done. FirstStart ends with 0 here because the
    // spotlight ran; LaterStart leaves this at 1 and clears showTutorial2 through the tab walk.
    int showTutorial;  // stored afterwards
    int showTutorial2;
};

// googletest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct when a test fails.
void PrintTo(const DialogCase& c, std::ostream* os) {
    *os << c.name;
}

class HomeDialogTest : public HomeTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(HomeDialogTest, OrderOfTheDialogsWhenThePageShows) {
    const DialogCase& c = GetParam();
    missions->prizeShowing = c.prizeShowing;
    sdk->hasVideo = c.hasVideo;
    auto* remoteObject = glint::GameObject::Create("Remote");
    auto* remote = remoteObject->AddComponent<RemoteControl>();
    // The page reaches the remote control through this static reference, so it is set before Build
    // and Show.
    RemoteControl::instance = glint::Ref<RemoteControl>(remote);
    Build();
    // Has to come before Show, since the choice between the spotlight and the sign-in dialog is
    // made as the page becomes visible.
    if (c.skipTutorial)
        home->SkipTutorial();
    Show();
    // 0.1 s lies inside the 0.16 s delay, so the spotlight must not be in the log yet. The sign-in
    // dialog or newcomer pack has no such delay and is already there.
    Seconds(0.1f);
    EXPECT_EQ(log.calls, c.before);
    // Closing is what starts the tab walk in LaterStart. In the other cases no sign-in dialog was
    // opened, and the call must add nothing to the log.
    sign->Close();
    Seconds(0.3f);
    EXPECT_EQ(log.calls, c.after);
    EXPECT_EQ(StoredPref("showTutorial", 1), c.showTutorial);
    EXPECT_EQ(StoredPref("showTutorial2", 1), c.showTutorial2);
    // The online parameters are read on every visit, whatever shows.
    EXPECT_NE(remote->lastUpdateTime, 0);
    glint::GameObject::DestroyImmediate(remoteObject);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HomeDialogTest,
    ::testing::Values(
        // The first-pick spotlight, 0.16 s after the first visit; nothing else.
        DialogCase{"FirstStart", false, false, true, {}, {"mask 6 AREA"}, 0, 1},
        // The tutorial picture was opened at launch: the sign-in dialog, then the tab walk.
        DialogCase{"LaterStart", true, false, true, {"sign with walk"}, {"sign with walk", "mask 1 AREA"}, 1, 0},
        DialogCase{"MissionPrizeShowing", false, true, true, {}, {}, 1, 1},
        DialogCase{"MissionPrizeShowingLaterStart", true, true, true, {}, {}, 1, 1},
        // No video to earn the sign-in reward: the newcomer pack instead.
        DialogCase{"NoVideo", true, false, false, {"newcomer"}, {"newcomer"}, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The pending delay must die with the visit and leave the stored flag at 1; otherwise the tutorial
// would open over another page or be lost for good.
TEST_F(HomeTest, LeavingThePageCancelsTheFirstPickTutorialAndALaterVisitShowsIt) {
    Build();
    Show();
    Seconds(0.1f);
    page.root->SetActive(false);
    // By now 0.6 s have passed since Show, far beyond the 0.16 s delay, so an empty log proves the
    // cancelling.
    Seconds(0.5f);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(StoredPref("showTutorial", 1), 1);
    EXPECT_TRUE(home->showTutorial);

    page.root->SetActive(true);
    // The delay starts from zero on the new visit: nothing at 0.1 s, the spotlight by 0.2 s. A
    // remainder of 0.06 s kept from the first visit would show it too early.
    Seconds(0.1f);
    EXPECT_TRUE(log.calls.empty());
    Seconds(0.1f);
    EXPECT_EQ(log.calls, Calls{"mask 6 AREA"});
    EXPECT_EQ(StoredPref("showTutorial", 1), 0);
}

TEST_F(HomeTest, TheSignInDialogIsOfferedOncePerPageLifeThenTheNewcomerPackOncePerRun) {
    prefs->SetInt("showTutorial", 0);
    Build();
    Show();
    EXPECT_EQ(log.calls, Calls{"sign with walk"});
    // Each pass hides the page for a frame and shows it again, which makes three visits together
    // with Show above.
    for (int visit = 0; visit < 2; ++visit) {
        page.root->SetActive(false);
        Frames(1);
        page.root->SetActive(true);
        Frames(1);
    }
    // The dialog stayed open: no walk yet; the second visit offered the pack, the third nothing.
    EXPECT_EQ(log.calls, (Calls{"sign with walk", "newcomer"}));
}

TEST_F(HomeTest, TheTopBarShowsTheCoinBalanceAsThePageShows) {
    Build();
    // The balance changes after Build, so the text can match only if it is refreshed when the page
    // shows. The second half checks the same for a return to the page.
    user->coins = 1234;
    Show();
    EXPECT_EQ(home->coinText->text(), "1234");
    page.root->SetActive(false);
    user->coins = 34;
    page.root->SetActive(true);
    EXPECT_EQ(home->coinText->text(), "34");
}

TEST_F(HomeTest, ANewcomerPackWithoutAStartTimeIsOnlyArmed) {
    prefs->SetInt("showTutorial", 0);
    sdk->hasVideo = false;
    newcomer->startTime = false;
    Build();
    Show();
    // The pack has no start time yet, so the visit logs its start and must not log "newcomer", the
    // opening of the dialog.
    EXPECT_EQ(log.calls, Calls{"newcomer start"});
}

// ---------------------------------------------------------------- rows

TEST_F(HomeTest, ARowShowsAllOfAFewPicturesFourOfUpToElevenAndTwelveOfMore) {
    // Pairs of stored pictures and expected cells, placed on both sides of the steps: 4 gives 4
    // but 7 gives 4 as well, 11 still gives 4, and 12 jumps to 12, where it stays for 30.
    const std::vector<std::pair<int, int>> cases = {{0, 0}, {3, 3}, {4, 4}, {7, 4}, {11, 4}, {12, 12}, {30, 12}};
    // Carried across the cases, because the pictures stay in the store. Going from 4 to 7 adds d4,
    // d5 and d6, which is why the cases must be in rising order.
    int added = 0;
    for (const auto& [pictures, cells] : cases) {
        SCOPED_TRACE(pictures);
        while (added < pictures)
            AddDaily("d" + std::to_string(added++));
        // A second Build on the same canvas would leave two pages in it, so the canvas is made
        // anew with the same scaling. In the first pass it has no children and is kept.
        if (canvasRoot->childCount() > 0) {
            glint::GameObject::DestroyImmediate(canvasRoot);
            canvasRoot = glint::CreateUIObject("Canvas");
            auto* canvas = canvasRoot->AddComponent<glint::Canvas>();
            canvas->referenceResolution = {1080.f, 1920.f};
            canvas->matchWidthOrHeight = 0.5f;
            canvas->UpdateScale();
        }
        Build();
        Show();
        auto rows = Rows();
        ASSERT_FALSE(rows.empty());
        ItemHome* daily = rows[0];
        EXPECT_EQ(daily->category, "daily");
        EXPECT_EQ(daily->recyclableScrollRect->itemCount(), cells);
        EXPECT_EQ(daily->proto(), ItemHome::Proto::Image);
        // The row is as tall as its cells, so every one of them is on the page.
        int bound = 0;
        // GetCell can give null for a cell that is not bound; such a cell adds nothing and the
        // count falls short. The comparison adds 1 for a cell with the home rounding.
        for (int i = 0; i < cells; ++i)
            if (auto* cell = daily->recyclableScrollRect->GetCell(i))
                bound += cell->GetComponent<CellImage>()->grayRoundType == CellImage::GrayTypeHome;
        EXPECT_EQ(bound, cells);
    }
}

TEST_F(HomeTest, AlbumRowsTakeAlbumCardsInOneLineAndAReloadedRowSwitchesItsCells) {
    for (int i = 0; i < 5; ++i)
        AddPic("album" + std::to_string(i), 20, 20, [](Pic& p) {
            // The pictures carry the category "theme_x", yet the row they appear in is called
            // "update". IsTheme marks them as albums.
            p.Category = std::string("theme_x");
            p.IsTheme = true;
        });
    AddDaily("d0");
    Build();
    Show();
    auto rows = Rows();
    ASSERT_GE(rows.size(), 2u);
    ItemHome* albums = rows[1];
    EXPECT_EQ(albums->category, "update");
    EXPECT_EQ(albums->proto(), ItemHome::Proto::Theme);
    // Five albums fall in the range of up to eleven pictures, so the row shows four cards and
    // index 3 is the last.
    EXPECT_EQ(albums->recyclableScrollRect->itemCount(), 4);
    EXPECT_TRUE(albums->line->horizontal);
    auto* card = albums->recyclableScrollRect->GetCell(3);
    ASSERT_NE(card, nullptr);
    EXPECT_NE(card->GetComponent<HomeCellImage>()->textName, nullptr);

    // The same row object loaded as the daily row: grid cells only.
    albums->Load(0, false);
    Frames(2);
    EXPECT_EQ(albums->proto(), ItemHome::Proto::Image);
    EXPECT_FALSE(albums->line->horizontal);
    auto* content = albums->recyclableScrollRect->contentObject();
    for (int i = 0; i < content->childCount(); ++i) {
        auto* cell = content->GetChild(i);
        // Replaced cells may still hang under the content while their destruction is pending, so
        // they are left out of the check.
        if (!cell->destroyPending()) {
            EXPECT_EQ(cell->GetComponent<HomeCellImage>()->textName, nullptr) << i;
        }
    }
}

TEST_F(HomeTest, ACellOfTheWrongKindIsReportedAndLeftAlone) {
    AddDaily("d0");
    Build();
    Show();
    ItemHome* daily = Rows().at(0);
    // A bare UI object without a picture component. SetCell must log an error and return rather
    // than use a component that is not there.
    auto* plain = glint::CreateUIObject("Plain", canvasRoot);
    glint::LogCapture capture;
    daily->SetCell(plain, 0);
    EXPECT_TRUE(capture.Contains("not a picture cell", glint::LogLevel::Error));
}

// ---------------------------------------------------------------- the scrim

TEST_F(HomeTest, TheScrimRisesOverTheFirstTenthOfTheList) {
    // Fills the daily row and five more categories so that the page is taller than its view; a
    // list that does not scroll could not hold the positions set below.
    for (int i = 0; i < 30; ++i)
        AddDaily("d" + std::to_string(i));
    for (const char* cat : {"animal", "people", "nature", "fun", "food"})
        for (int i = 0; i < 12; ++i)
            AddPic(std::string(cat) + std::to_string(i), 20, 20, [&](Pic& p) { p.Category = std::string(cat); });
    Build();
    Show();
    auto* list = home->homeContainer;
    auto* scrim = home->scrimBgs.at(0);
    EXPECT_FLOAT_EQ(scrim->color().a, HomeScene::SCRIM_TOP);
    EXPECT_EQ(home->scrimText->color(), glint::Color::White());

    struct Step {
        float position;
        float alpha;
        float blend;
    };
    // Position 1 is the top of the list. The blend is (1 - position) / 0.1 held at 1, and alpha
    // goes from 0.22 to 1 with it: at 0.95 the blend is 0.5 and alpha 0.22 + 0.78 * 0.5 = 0.61.
    // The last step returns to the top to show that the scrim also fades back.
    for (const Step& s : {Step{1.f, 0.22f, 0.f}, Step{0.95f, 0.61f, 0.5f}, Step{0.9f, 1.f, 1.f}, Step{0.4f, 1.f, 1.f},
                          Step{1.f, 0.22f, 0.f}}) {
        SCOPED_TRACE(s.position);
        list->SetVerticalNormalizedPosition(s.position);
        Frames(2);
        EXPECT_NEAR(scrim->color().a, s.alpha, 0.01f);
        const glint::Color want = glint::Color::Lerp(glint::Color::White(), home->scrimTextColor, s.blend);
        EXPECT_NEAR(home->scrimText->color().r, want.r, 0.01f);
        EXPECT_NEAR(home->scrimText->color().b, want.b, 0.01f);
    }
}

TEST(HomeScrim, PositionsOutsideTheListAreHeldAtItsEnds) {
    struct Case {
        float p, alpha, blend;
    };
    // Inside the first tenth, 0.92 gives a blend of 0.08 / 0.1 = 0.8 and an alpha of 0.22 + 0.78 *
    // 0.8 = 0.844. Positions above 1 count as the top and those below 0 as the bottom. NaN must
    // give the fully risen scrim, not a NaN colour.
    for (const Case& c : {Case{1.5f, 0.22f, 0.f}, Case{-0.2f, 1.f, 1.f}, Case{0.f, 1.f, 1.f}, Case{0.92f, 0.844f, 0.8f},
                          Case{std::numeric_limits<float>::quiet_NaN(), 1.f, 1.f}}) {
        SCOPED_TRACE(c.p);
        EXPECT_NEAR(HomeScene::ScrimAlpha(c.p), c.alpha, 1e-4f);
        EXPECT_NEAR(HomeScene::ScrimTextBlend(c.p), c.blend, 1e-4f);
    }
}

// ---------------------------------------------------------------- tabs

TEST_F(HomeTest, TheTabsChooseTheCatalogueAndSwappedTabsChooseTheOther) {
    prefs->SetInt("showTutorial", 0);
    Build();
    Show();
    page.bottomBar->Init();
    EXPECT_FALSE(home->isPhoto);
    page.photoTab->SetIsOn(true);
    Frames(1);
    EXPECT_TRUE(home->isPhoto);
    // The fourth row tells the catalogues apart: "flower" for photos, "people" for pixel art.
    EXPECT_EQ(Rows().at(3)->category, "flower");  // the photo catalogue's fourth category
    page.pixelTab->SetIsOn(true);
    Frames(1);
    EXPECT_FALSE(home->isPhoto);
    EXPECT_EQ(Rows().at(3)->category, "people");

    auto* pixelOff = page.pixelTab->gameObject()->Find("Off")->GetComponent<glint::Image>();
    auto* photoOff = page.photoTab->gameObject()->Find("Off")->GetComponent<glint::Image>();
    // Copied before the swap, since the comparison afterwards needs the sprites the two tabs had
    // at first.
    const auto pixelSprite = pixelOff->sprite();
    const auto photoSprite = photoOff->sprite();
    page.bottomBar->SwapTabs();
    EXPECT_TRUE(page.bottomBar->IsTabSwapped());
    EXPECT_EQ(pixelOff->sprite(), photoSprite);
    EXPECT_EQ(photoOff->sprite(), pixelSprite);
    EXPECT_EQ(page.pixelTab->gameObject()->Find("Bg/Text")->GetComponent<glint::LocalizedText>()->key(), "tab_photo");

    // The second tab now shows pixel art and selects it; the first selects photos.
    page.photoTab->SetIsOn(true);
    Frames(1);
    EXPECT_FALSE(home->isPhoto);
    page.pixelTab->SetIsOn(true);
    Frames(1);
    EXPECT_TRUE(home->isPhoto);
    EXPECT_EQ(Rows().at(3)->category, "flower");
}

TEST_F(HomeTest, TheTurnedOnTabWidensAndTheInnerIconsMakeRoom) {
    Build();
    Show();
    auto offX = [&](glint::Toggle* t) {
        return glint::RectTransform::Of(t->gameObject()->Find("Off"))->anchoredPosition().x;
    };
    // The resting positions, read before any of the tabs tested here is turned on. The later
    // checks measure the shift from them.
    const float photoX = offX(page.photoTab), importX = offX(page.importTab);
    auto* workBg = glint::RectTransform::Of(page.myWorkTab->gameObject()->Find("Bg"));

    page.myWorkTab->SetIsOn(true);
    Frames(1);
    // One frame in, the background must still be short of its final width, which shows that it is
    // animated and not set at once.
    EXPECT_LT(workBg->sizeDelta().x, 300.f);
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(workBg->sizeDelta().x, HomeBottomBar::BG_TO);
    EXPECT_FLOAT_EQ(offX(page.photoTab), photoX - HomeBottomBar::OFF_SHIFT);
    EXPECT_FLOAT_EQ(offX(page.importTab), importX - HomeBottomBar::OFF_SHIFT);

    page.photoTab->SetIsOn(true);
    Seconds(0.3f);
    // With the photo tab on, the import icon returns to its resting place, so shifts must be taken
    // from the rest position and not added up from tab to tab.
    EXPECT_FLOAT_EQ(offX(page.importTab), importX);
    EXPECT_FALSE(page.photoTab->gameObject()->Find("Off")->activeSelf());
    EXPECT_TRUE(page.myWorkTab->gameObject()->Find("Off")->activeSelf());
}

TEST_F(HomeTest, BonusDotsLastUntilTheLastBonusPictureIsOpened) {
    Build();
    Show();
    HomeBottomBar* bar = page.bottomBar;
    auto a = AddDaily("a");
    auto b = AddDaily("b");
    auto other = AddDaily("c");
    bar->AddBonusPic(*a);
    bar->AddBonusPic(*b);
    bar->ActiveNewBadge();
    EXPECT_TRUE(bar->redDot->activeSelf());
    EXPECT_TRUE(bar->redDot2->activeSelf());
    // This picture was never added as a bonus, so removing it must not count down; the dots also
    // outlast the removal of a, because b is left.
    bar->RemoveBonusPic(*other);
    bar->RemoveBonusPic(*a);
    EXPECT_TRUE(bar->redDot->activeSelf());
    bar->RemoveBonusPic(*b);
    EXPECT_FALSE(bar->redDot->activeSelf());
    EXPECT_FALSE(bar->redDot2->activeSelf());
}

TEST_F(HomeTest, WithSwappedTabsTheBonusDotsMoveToThePixelArtTab) {
    Build();
    Show();
    HomeBottomBar* bar = page.bottomBar;
    auto* dot = glint::RectTransform::Of(bar->redDot);
    // Moving the dot to another parent must keep its anchored position, so that it sits at the
    // same spot on the new tab.
    const glint::Vector2 at = dot->anchoredPosition();
    bar->SwapTabs();
    bar->ActiveNewBadge();
    EXPECT_EQ(bar->redDot->parent(), page.photoTab->gameObject()->Find("Bg"));
    EXPECT_EQ(bar->redDot2->parent(), page.photoTab->gameObject()->Find("Off"));
    EXPECT_EQ(dot->anchoredPosition(), at);
}

// ---------------------------------------------------------------- badges and the offer button

TEST_F(HomeTest, ThePiggyBadgeShowsUntilThePlayerOpensThePiggyBankFromTheButton) {
    Build();
    Show();
    struct Case {
        bool isPiggy, milestone, shown;
    };
    // The badge needs both the piggy flag and a reached milestone. The second and third cases each
    // take one of them away and must hide it again.
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        piggy->milestone = c.milestone;
        home->CheckPiggyNew(c.isPiggy);
        EXPECT_EQ(home->piggyNewBadge->activeSelf(), c.shown) << c.isPiggy << c.milestone;
    }
}

TEST_F(HomeTest, TheSettingsBadgeIsKeptAcrossRestartsAndTurningItOffClearsTheSettingsPageBadge) {
    int cleared = 0;
    // Counts how often the settings page is told to drop its badge. Turning the home badge on must
    // leave the count at 0.
    HomeScene::hideSettingSignInBadge = [&] { ++cleared; };
    Build();
    Show();
    EXPECT_FALSE(home->settingNewBadge->activeSelf());
    home->ActiveSettingBadge(true);
    EXPECT_TRUE(home->settingNewBadge->activeSelf());
    EXPECT_EQ(StoredPref("isSettingBadgeActive", 0), 1);
    EXPECT_EQ(cleared, 0);

    // Destroying the page and building it again imitates a restart; the badge can come back only
    // from the stored preference.
    glint::GameObject::DestroyImmediate(page.root);
    Build();
    Show();
    EXPECT_TRUE(home->settingNewBadge->activeSelf());
    home->ActiveSettingBadge(false);
    // The repeated call finds the badge already off, so the hook must run once and not twice.
    home->ActiveSettingBadge(false);
    EXPECT_FALSE(home->settingNewBadge->activeSelf());
    EXPECT_EQ(StoredPref("isSettingBadgeActive", 1), 0);
    EXPECT_EQ(cleared, 1);
}

}  // namespace
}  // namespace glintwork::testing

namespace glintwork::testing {
namespace {

// ---------------------------------------------------------------- with the page shell

class HomeShellTest : public HomeTest {
protected:
    // The manager is added while its object is inactive, because its references to the page exist
    // only after Build. StartShell fills them in and then activates the object.
    void SetUp() override {
        HomeTest::SetUp();
        shellObject = glint::GameObject::Create("Shell");
        shellObject->SetActive(false);
        manager = shellObject->AddComponent<SceneManager>();
    }
    void TearDown() override {
        if (shellObject)
            glint::GameObject::DestroyImmediate(shellObject);
        HomeTest::TearDown();
    }
    // Call after Build, since the parts are taken from page and home. Activation comes last, so
    // the manager starts with its references in place.
    void StartShell() {
        manager->homeScene = page.root;
        manager->innerHomeScene = home;
        manager->homeBottomBar = page.bottomBar;
        manager->continueTip = page.continueTip;
        manager->importSceneTab = page.importTab;
        manager->myworkSceneTab = page.myWorkTab;
        shellObject->SetActive(true);
    }
    glint::GameObject* shellObject = nullptr;
    SceneManager* manager = nullptr;
};

TEST_F(HomeShellTest, TheOfferButtonOpensWhatItShows) {
    prefs->SetInt("showTutorial", 0);
    sdk->hasVideo = false;
    // Stays false for the whole test, yet kind 0 below still logs "newcomer": a click on the
    // button opens the pack regardless.
    newcomer->canShow = false;
    Build();
    BuildSurveyDialogs(canvasRoot);
    StartShell();
    Show();
    glint::Window* invitation = ModalSurvey::instance->window;
    struct Case {
        int kind;
        Calls calls;
        int piggyShows;
        bool invited;
    };
    // The kind last shown on the button decides what a click opens: -1 nothing, 0 the newcomer
    // pack, 1 the survey invitation and 2 the piggy bank.
    for (const Case& c :
         {Case{-1, {}, 0, false}, Case{0, {"newcomer"}, 0, false}, Case{1, {}, 0, true}, Case{2, {}, 1, false}}) {
        SCOPED_TRACE(c.kind);
        // The log, the counter and the invitation are reset for each case; otherwise an earlier
        // opening would be taken for the result of this click.
        log.calls.clear();
        piggy->shows = 0;
        invitation->TurnOff();
        manager->lastNewbieButton = c.kind;
        home->OnNewBieClick();
        EXPECT_EQ(log.calls, c.calls);
        EXPECT_EQ(piggy->shows, c.piggyShows);
        EXPECT_EQ(invitation->on(), c.invited);
    }
    // Opened from the button once, the piggy bank's badge stays away, also after a restart.
    EXPECT_EQ(StoredPref("hasPiggyClickOnce", 0), 1);
    // Milestone and piggy flag would normally show the badge, so it stays hidden here because of
    // the stored click alone.
    piggy->milestone = true;
    home->CheckPiggyNew(true);
    EXPECT_FALSE(home->piggyNewBadge->activeSelf());
}

TEST_F(HomeShellTest, CrossStitchShowsItsPartsOrTakesThemOutOfTheHomeGroup) {
    Build();
    auto* stitchPart = glint::CreateUIObject("StitchSwitch", page.root);
    auto* other = glint::CreateUIObject("Other", canvasRoot);
    home->stitchGroup->objects = {glint::Ref<glint::GameObject>(stitchPart)};
    auto* groupObject = glint::GameObject::Create("HomeGroup");
    auto* homeGroup = groupObject->AddComponent<Group>();
    // The stitch part stands between two others, so its removal must close the gap and keep their
    // order, page root first.
    homeGroup->objects = {glint::Ref<glint::GameObject>(page.root), glint::Ref<glint::GameObject>(stitchPart),
                          glint::Ref<glint::GameObject>(other)};
    manager->homeGroup = homeGroup;
    StartShell();
    Show();

    // Read before the update, which moves the import tab 100 units to the left as the photo tab
    // disappears.
    const float importX = glint::RectTransform::Of(page.importTab->gameObject())->anchoredPosition().x;
    home->UpdateStitchUI();
    EXPECT_TRUE(home->stitchGroup->IsActive());
    EXPECT_FALSE(page.photoTab->gameObject()->activeSelf());
    EXPECT_EQ(page.pixelTab->gameObject()->Find("Bg/Text")->GetComponent<glint::LocalizedText>()->key(), "library");
    EXPECT_FLOAT_EQ(glint::RectTransform::Of(page.importTab->gameObject())->anchoredPosition().x, importX - 100);
    auto* mission = home->missionBar;
    EXPECT_TRUE(mission->GetChild(mission->childCount() - 1)->activeSelf());

    home->RemoveStitch();
    ASSERT_EQ(homeGroup->objects.size(), 2u);
    EXPECT_EQ(homeGroup->objects[0].Get(), page.root);
    EXPECT_EQ(homeGroup->objects[1].Get(), other);
    glint::GameObject::DestroyImmediate(groupObject);
}

}  // namespace
}  // namespace glintwork::testing

namespace glintwork::testing {
namespace {

// A drag as the event system delivers it, in screen pixels (y up).
void Drag(glint::ScrollRect* target, glint::Vector2 from, glint::Vector2 to) {
    glint::PointerEventData e;
    e.pressPosition = from;
    e.position = from;
    target->OnInitializePotentialDrag(e);
    e.position = from + (to - from) * 0.25f;
    target->OnBeginDrag(e);
    e.position = to;
    target->OnDrag(e);
    target->OnEndDrag(e);
}

TEST_F(HomeTest, DragsOnARowTurnThePageAndAnAlbumLineScrollsSideways) {
    for (int i = 0; i < 12; ++i)
        AddDaily("d" + std::to_string(i));
    for (int i = 0; i < 12; ++i)
        AddPic("album" + std::to_string(i), 20, 20, [](Pic& p) {
            p.Category = std::string("theme_x");
            p.IsTheme = true;
        });
    for (int i = 0; i < 12; ++i)
        AddPic("animal" + std::to_string(i), 20, 20, [](Pic& p) { p.Category = std::string("animal"); });
    Build();
    Show();
    auto rows = Rows();
    ASSERT_GE(rows.size(), 2u);
    ItemHome* daily = rows[0];
    ItemHome* albums = rows[1];
    auto* pageContent = home->homeContainer->content.Get();
    auto* lineContent = glint::RectTransform::Of(albums->recyclableScrollRect->gameObject());

    // The row gets the drag but must pass the upward movement on to the page, whose content then
    // rises.
    Drag(daily->recyclableScrollRect, {270, 300}, {270, 500});
    Frames(1);
    const float pageY = pageContent->anchoredPosition().y;
    EXPECT_GT(pageY, 100.f);

    const float lineX = lineContent->anchoredPosition().x;
    // A sideways drag belongs to the album line: its content follows to the left, while the page
    // must stay within 1 unit of where the first drag left it.
    Drag(albums->recyclableScrollRect, {400, 300}, {150, 300});
    Frames(1);
    EXPECT_LT(lineContent->anchoredPosition().x, lineX - 100.f);
    EXPECT_NEAR(pageContent->anchoredPosition().y, pageY, 1.f);

    // Up and down on the album line turns the page too.
    Drag(albums->recyclableScrollRect, {270, 300}, {270, 420});
    Frames(1);
    EXPECT_GT(pageContent->anchoredPosition().y, pageY + 50.f);
}

}  // namespace
}  // namespace glintwork::testing
