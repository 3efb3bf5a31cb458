// The category, works and achievement pages over a test catalogue.

#include "HomeTestSupport.h"

#include "core/ui/HouseStyle.h"
#include "data/Dao.h"
#include "data/Services.h"
#include "shell/AchievementScene.h"
#include "shell/HomePage.h"
#include "shell/HomeScene.h"
#include "shell/ListPages.h"
#include "shell/MoreScene.h"
#include "shell/MyWorkScene.h"
#include "shell/SceneManager.h"

#include "engine/ui/Selectable.h"

#include <gtest/gtest.h>

namespace glintwork::testing {
namespace {

// Adds the category and works pages to the home fixture, each built on first use, and a page shell
// for the tests that switch between pages.
class ListPagesTest : public HomeTest {
protected:
    void TearDown() override {
        // The manager points at pages under the canvas, so the shell goes before the base class
        // destroys that tree.
        if (shellObject)
            glint::GameObject::DestroyImmediate(shellObject);
        HomeTest::TearDown();
    }
    MoreScene* More() {
        // Later calls return the same page, so its selection and scroll position carry over within
        // a test.
        if (!more) {
            more = BuildMorePage(canvasRoot);
            Frames(1);
        }
        return more;
    }
    MyWorkScene* Works() {
        // StartShell fills the same pointer, so after it this returns the shell's page and builds
        // no second one.
        if (!works)
            works = BuildMyWorkPage(canvasRoot);
        return works;
    }
    // The home page with the page shell over it, the works page beside it.
    void StartShell() {
        Build();
        works = BuildMyWorkPage(canvasRoot);
        shellObject = glint::GameObject::Create("Shell");
        // The shell stays inactive until the manager has its pages and tabs, so nothing that runs
        // on enabling meets a null field.
        shellObject->SetActive(false);
        manager = shellObject->AddComponent<SceneManager>();
        manager->homeScene = page.root;
        manager->innerHomeScene = home;
        manager->homeBottomBar = page.bottomBar;
        manager->myworkSceneTab = page.myWorkTab;
        manager->myWorkScene = works->gameObject();
        shellObject->SetActive(true);
        Show();
    }
    std::shared_ptr<Pic> AddIn(const std::string& name, const std::string& category,
                               const std::function<void(Pic&)>& set = {}) {
        return AddPic(name, 20, 20, [&](Pic& p) {
            p.Category = category;
            // The caller's changes come last and can override the category.
            if (set)
                set(p);
        });
    }
    std::shared_ptr<Pic> AddWork(const std::string& name) {
        // A stored state picture in which no cell is set is enough for the works list. The helper
        // sets no progress.
        return AddIn(name, "daily", [](Pic& p) { p.IndexBytes = StatePng(20, 20, [](int, int) { return false; }); });
    }
    // The access flag decides whether the album counts as owned: the works page tests list one
    // with PIC_FLAG_FREE and leave out one with PIC_FLAG_COIN.
    std::shared_ptr<Pic> AddAlbum(const std::string& name, int accessFlag) {
        return AddIn(name, "update", [&](Pic& p) {
            p.IsTheme = true;
            p.AccessFlag = accessFlag;
        });
    }
    // The old catalogue: one album category among picture categories.
    void UseOldCatalogue() {
        dao->isUseNewAssets = false;
        // The position in this list is the index passed to Show: 0 is recommend, 1 is all and 2 is
        // theme.
        dao->pixelsCategories = {{"recommend", "recommend"}, {"all", "pic_all"}, {"theme", "theme"}};
    }
    glint::GameObject* FirstCell(glint::RecyclingListView* list) { return list->GetCell(0); }

    MoreScene* more = nullptr;
    MyWorkScene* works = nullptr;
    glint::GameObject* shellObject = nullptr;
    SceneManager* manager = nullptr;
};

// ---------------------------------------------------------------- category page

TEST_F(ListPagesTest, TheOtherCatalogueRebuildsTheStripAndStillSelectsTheTabAsked) {
    MoreScene* page = More();
    page->Show(2, false);
    const auto pixelKeys = dao->GetCategories(false), photoKeys = dao->GetCategories(true);
    const auto photoNames = dao->GetCategoriesTranslateName(true);
    ASSERT_EQ(page->dataSource->GetItemCount(), int(pixelKeys.size()));
    EXPECT_EQ(page->selectedIndex, 2);
    EXPECT_EQ(page->category(), pixelKeys[2]);
    // A Ref turns false when its object is destroyed, which is how the test sees that the strip
    // was really rebuilt and not just relabelled.
    glint::Ref<CellTab> oldTab(page->dataSource->tabs[0]);

    // The same index of the photo catalogue: a new strip and a new selection, not "already there".
    page->Show(2, true);
    EXPECT_FALSE(oldTab);
    ASSERT_EQ(page->dataSource->GetItemCount(), int(photoKeys.size()));
    for (int i = 0; i < page->dataSource->GetItemCount(); ++i)
        EXPECT_EQ(page->dataSource->tabs[size_t(i)]->text->key(), photoNames[size_t(i)]);
    EXPECT_EQ(page->selectedIndex, 2);
    EXPECT_EQ(page->category(), photoKeys[2]);
    // Counting the toggles that are on catches a rebuild that leaves two tabs chosen, or none,
    // while selectedIndex still looks right.
    int on = 0;
    for (CellTab* tab : page->dataSource->tabs)
        on += tab->toggle->isOn() ? 1 : 0;
    EXPECT_EQ(on, 1);
    EXPECT_TRUE(page->dataSource->tabs[2]->toggle->isOn());
}

TEST_F(ListPagesTest, AnotherCategoryScrollsTheGridToTheTopAndTheSameOneLeavesIt) {
    // Forty pictures make the grid long enough to be scrolled by 600.
    for (int i = 0; i < 40; ++i)
        AddIn("d" + std::to_string(i), "daily");
    AddAlbum("zoo", 3);
    MoreScene* page = More();
    page->Show(0, false);
    Frames(2);
    auto* content = page->scrollTransform;
    ASSERT_NE(content, nullptr);
    content->SetAnchoredPosition({0, 600});
    Frames(1);
    // Showing the category already chosen must not touch the scroll position, or coming back to
    // the page would lose the player's place.
    page->Show(0, false);
    Frames(1);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 600.f);
    // A tap on another tab: the category changes and the grid starts at its top.
    page->dataSource->tabs[1]->toggle->SetIsOn(true);
    // No frame passes after the tap, so both the new index and the scroll to the top must come
    // from the toggle's own callback.
    EXPECT_EQ(page->selectedIndex, 1);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0.f);
}

// The expected offset is minus the smaller of index * step and the strip's width. The cases hold
// for a step from 200 to 300: at width 600, tab 2 still moves by its full distance while tab 3
// reaches the cap.
TEST_F(ListPagesTest, TheStripMovesLeftByTheTabsDistanceAtMostItsWidth) {
    MoreScene* page = More();
    page->Show(0, false);
    const float step = MoreScene::TabDataSource::TAB_W + MoreScene::TabDataSource::TAB_GAP;
    const int last = page->dataSource->GetItemCount() - 1;
    // The capped case for the last tab needs a strip long enough to pass 600, so a shorter
    // catalogue stops the test here.
    ASSERT_GE(last, 4);
    struct Case {
        int index;
        float width;
        float x;
    } cases[] = {
        {1, 2000, -step}, {last, 5000, -last * step}, {last, 600, -600},  // a long strip: capped at its width
        {3, 600, -600},   {2, 600, -2 * step},        {0, 600, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        page->tabContainer->SetSizeDelta({c.width, page->tabContainer->sizeDelta().y});
        // The second and third cases ask for the same index with another width. Without the reset
        // the page could take the later one for "already there" and keep the old offset.
        page->dataSource->Reset();
        page->Show(c.index, false);
        EXPECT_FLOAT_EQ(page->tabContainer->anchoredPosition().x, c.x);
        EXPECT_EQ(page->selectedIndex, c.index);
    }
}

// Pictures and albums use different cell designs, so cells can't be reused across that change.
// Between two picture categories they can, and only their contents are loaded again.
TEST_F(ListPagesTest, BetweenAlbumAndPictureCategoriesTheGridIsClearedElseOnlyReloaded) {
    UseOldCatalogue();
    // Four pictures in each of two categories give "all" its 8. The three albums added next are
    // not counted there, or it would be 11.
    for (const char* cat : {"recommend", "ex"})
        for (int i = 0; i < 4; ++i)
            AddIn(std::string(cat) + std::to_string(i), cat);
    for (int i = 0; i < 3; ++i)
        AddIn("album" + std::to_string(i), "theme", [](Pic& p) { p.IsTheme = true; });
    MoreScene* page = More();
    glint::RecyclingListView* grid = page->imageContainer;
    page->Show(0, false);  // recommend: pictures
    Frames(2);
    // Follows one live cell: it turns false if the grid destroys its cells and stays true if they
    // are reused.
    glint::Ref<glint::GameObject> cell(FirstCell(grid));
    ASSERT_TRUE(cell);
    struct Case {
        int index;
        bool albums;
        // Measured against the case before, so the order of the rows matters: theme after all
        // clears the grid, theme after theme does not.
        bool cleared;
        int count;
    } cases[] = {
        {1, false, false, 8},  // all: pictures again, the same cells
        {2, true, true, 3},    // theme: album cards
        {2, true, false, 3},   // the same category: nothing changes
        {0, false, true, 4},   // back to pictures
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        page->Show(c.index, false);
        Frames(2);
        EXPECT_EQ(page->showsAlbums(), c.albums);
        EXPECT_EQ(!cell, c.cleared);
        EXPECT_EQ(grid->itemCount(), c.count);
        ASSERT_NE(FirstCell(grid), nullptr);
        // Album cards are the album design.
        EXPECT_EQ(FirstCell(grid)->Find("TitleGroup") != nullptr, c.albums);
        // Taken again after each case, because a cleared grid has left the old Ref empty and the
        // next case needs a live cell to watch.
        cell = glint::Ref<glint::GameObject>(FirstCell(grid));
    }
}

// ---------------------------------------------------------------- works page

TEST_F(ListPagesTest, TheWorksPageShowsItsEmptyNoteOnlyWhileTheChosenListIsEmpty) {
    // The steps add up, since nothing is removed between them. The work added in the third step
    // still counts 1 in the last one, the locked album leaves the album list empty, and the free
    // album brings it to 1.
    MyWorkScene* page = Works();
    struct Step {
        const char* add;  // "work", "album", "locked album" or nothing
        bool worksList;
        bool empty;
        int count;
    } steps[] = {
        {nullptr, true, true, 0},  {nullptr, false, true, 0},        {"work", true, false, 1},
        {nullptr, false, true, 0}, {"locked album", false, true, 0}, {"album", false, false, 1},
        {nullptr, true, false, 1},
    };
    int n = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(n);
        // The running number gives each added picture a name of its own and also labels the step
        // in a failure message.
        const std::string name = "p" + std::to_string(n++);
        if (s.add && std::string(s.add) == "work")
            AddWork(name);
        else if (s.add)
            AddAlbum(name, std::string(s.add) == "album" ? Dao::PIC_FLAG_FREE : Dao::PIC_FLAG_COIN);
        // From the second step on the page is hidden here, so the choice must be kept and applied
        // when the page is shown.
        page->SelectTab(s.worksList);
        page->gameObject()->SetActive(true);
        Frames(2);
        EXPECT_EQ(page->workEmptyIndicator->activeSelf(), s.empty);
        EXPECT_EQ(page->recyclableScrollRect->itemCount(), s.count);
        EXPECT_EQ(page->showsAlbums(), !s.worksList);
        EXPECT_EQ(page->emptyText->key(), s.worksList ? "works_empty" : "albums_empty");
        // Hidden, the page drops its list.
        page->gameObject()->SetActive(false);
        Frames(1);
        // The list is dropped on hiding, so the next showing has to read it again. That is how a
        // picture added while the page is hidden gets in.
        EXPECT_FALSE(page->pics.has_value());
        EXPECT_EQ(page->recyclableScrollRect->contentObject()->childCount(), 0);
    }
}

TEST_F(ListPagesTest, WithTheOldCatalogueTheSwitchHidesAndSelectTabStillChoosesTheAlbums) {
    struct Case {
        bool newCatalogue;
    } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newCatalogue);
        // Set before the page is built, and each case builds its own page, so neither building nor
        // showing sees the other case's value.
        dao->isUseNewAssets = c.newCatalogue;
        MyWorkScene* page = BuildMyWorkPage(canvasRoot);
        AddAlbum(c.newCatalogue ? "new" : "old", Dao::PIC_FLAG_FREE);
        page->SelectTab(false);
        page->gameObject()->SetActive(true);
        Frames(2);
        EXPECT_EQ(page->toggle->gameObject()->activeSelf(), c.newCatalogue);
        EXPECT_EQ(page->title->activeSelf(), !c.newCatalogue);
        // The switch is on for works and off for albums, and it keeps that state even while it is
        // hidden.
        EXPECT_FALSE(page->toggle->isOn());
        // The switch shows the albums chosen.
        EXPECT_EQ(page->toggle->gameObject()->Find("Albums")->GetComponent<glint::Image>()->color(), style::BRAND);
        EXPECT_TRUE(page->showsAlbums());
        // At least 1 and not exactly 1, because the album from the first case is still in the
        // store during the second.
        EXPECT_GE(page->recyclableScrollRect->itemCount(), 1);
        glint::GameObject::DestroyImmediate(page->gameObject());
    }
}

TEST_F(ListPagesTest, TheSwitchRebuildsTheListOnlyWhenTheChoiceChanges) {
    AddWork("w");
    AddAlbum("a", Dao::PIC_FLAG_FREE);
    MyWorkScene* page = Works();
    page->gameObject()->SetActive(true);
    Frames(2);
    // Held to tell a rebuilt list, whose old cells are destroyed, from one left alone.
    glint::Ref<glint::GameObject> cell(FirstCell(page->recyclableScrollRect));
    ASSERT_TRUE(cell);
    auto press = [&](const char* half) {
        page->toggle->gameObject()->Find(half)->GetComponent<glint::Button>()->Press();
        Frames(2);
    };
    press("Works");  // already the works list: nothing rebuilt
    EXPECT_TRUE(cell);
    EXPECT_FALSE(page->showsAlbums());
    press("Albums");
    EXPECT_FALSE(cell);
    EXPECT_TRUE(page->showsAlbums());
    EXPECT_FALSE(page->toggle->isOn());
    // TitleGroup is found in album cells and not in picture cells, so it shows that the new list
    // also uses the other design.
    EXPECT_NE(FirstCell(page->recyclableScrollRect)->Find("TitleGroup"), nullptr);
}

TEST_F(ListPagesTest, TheWorksTabSwitchesPagesAndAReloadShowsAWorkAddedMeanwhile) {
    StartShell();
    AddWork("first");
    // Only the tab is touched. The manager has to hide the home page, show the works page and
    // change its current scene in answer.
    page.myWorkTab->SetIsOn(true);
    Frames(2);
    EXPECT_TRUE(works->gameObject()->activeInHierarchy());
    EXPECT_FALSE(home->gameObject()->activeSelf());
    EXPECT_EQ(manager->GetCurrentScene(), works);
    EXPECT_TRUE(manager->IsTopPage(works));
    EXPECT_EQ(works->recyclableScrollRect->itemCount(), 1);

    AddWork("second");
    Frames(1);
    // A new work alone does not change the list on screen, even after a frame. The page keeps what
    // it read until it is told to reload.
    EXPECT_EQ(works->recyclableScrollRect->itemCount(), 1);
    ASSERT_NE(DataServices::shell.Get(), nullptr);
    // Goes through the shell service and not the page itself, so the route from the service to the
    // visible works page is tested too. The count is checked with no frame between, so the reload
    // must be immediate.
    DataServices::shell.Get()->ReloadMyWorks();
    EXPECT_EQ(works->recyclableScrollRect->itemCount(), 2);
    EXPECT_FALSE(works->workEmptyIndicator->activeSelf());

    page.pixelTab->SetIsOn(true);
    Frames(2);
    EXPECT_FALSE(works->gameObject()->activeSelf());
    EXPECT_TRUE(home->gameObject()->activeSelf());
    EXPECT_EQ(manager->GetCurrentScene(), home);
}

// ---------------------------------------------------------------- achievement page

struct FakeTask : IAchievementTask {
    // A copy of the counter from the moment the tasks were read, so an old list keeps showing the
    // old number.
    int value = 0;
};

class CellValue : public glint::Component {
public:
    // Starts at -1, a value the fake service does not hand out here, so a cell that was never
    // bound can't pass for one showing 0.
    int value = -1;
};

// Counts how often the task list is asked for, and stamps the current counter into the tasks it
// returns. Together these tell a fresh read from a redraw of old tasks.
struct FakeAchievements : IAchievementEntry {
    int counter = 0;
    int reads = 0;
    void CheckNewDay(int64_t) override {}
    std::vector<std::shared_ptr<IAchievementTask>> GetTasks() override {
        ++reads;
        std::vector<std::shared_ptr<IAchievementTask>> out;
        for (int i = 0; i < 3; ++i) {
            auto t = std::make_shared<FakeTask>();
            t->value = counter;
            out.push_back(t);
        }
        return out;
    }
    glint::GameObject* MakeCell(glint::GameObject* content) override {
        glint::GameObject* g = glint::CreateUIObject("CellAchievement", content);
        g->AddComponent<CellValue>();
        return g;
    }
    void BindCell(glint::GameObject* cell, const std::shared_ptr<IAchievementTask>& task) override {
        // The cast holds because GetTasks hands out FakeTask objects only. A cell without a
        // CellValue is skipped.
        if (auto* v = cell->GetComponent<CellValue>())
            v->value = static_cast<FakeTask&>(*task).value;
    }
};

// The list is a snapshot. Showing the page and Reload each take a new one, while scrolling or
// redrawing cells must work from the one already held.
TEST_F(ListPagesTest, AchievementsAreReadOnShowingAndOnReloadOnly) {
    StartShell();
    ASSERT_NE(home->achievementButton, nullptr);
    // Without the achievement service there is nothing to list: no way in.
    EXPECT_FALSE(home->achievementButton->activeSelf());
    auto service = std::make_shared<FakeAchievements>();
    ShellNeighbours::achievements.Set(std::static_pointer_cast<IAchievementEntry>(service));
    // Hiding and showing the page makes it decide about the button again, now that the service is
    // there.
    home->gameObject()->SetActive(false);
    home->gameObject()->SetActive(true);
    EXPECT_TRUE(home->achievementButton->activeSelf());

    AchievementScene* achievements = BuildAchievementPage(canvasRoot);
    // StartShell does not build this page, so the manager has to be given it before
    // ShowAchievement is called.
    manager->achievementScene = achievements->gameObject();
    auto shown = [&] { return achievements->container->GetCell(0)->GetComponent<CellValue>()->value; };
    home->ShowAchievement();
    Frames(2);
    EXPECT_EQ(service->reads, 1);
    EXPECT_EQ(achievements->container->itemCount(), 3);
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(manager->GetCurrentScene(), achievements);

    service->counter = 5;  // a counter moves while the page is up
    Frames(3);
    // Binds the visible cells again from the tasks the page holds, so they still show 0 although
    // the service's counter is already 5.
    achievements->container->RefreshVisible();
    EXPECT_EQ(service->reads, 1);
    EXPECT_EQ(shown(), 0);
    // Reads the service a second time and binds the cells at once, so the 5 appears without a
    // frame in between.
    achievements->Reload();
    EXPECT_EQ(service->reads, 2);
    EXPECT_EQ(shown(), 5);

    achievements->Hide();
    // With the tasks dropped on hiding, the next Show has to make a third read, which brings in
    // the 7.
    EXPECT_FALSE(achievements->tasks.has_value());
    EXPECT_EQ(manager->GetCurrentScene(), home);
    service->counter = 7;
    achievements->Show();
    Frames(2);
    EXPECT_EQ(service->reads, 3);
    EXPECT_EQ(shown(), 7);
}

}  // namespace
}  // namespace glintwork::testing
