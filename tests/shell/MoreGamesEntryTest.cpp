// The home page's "More games" strip: which cards it shows for the list pages in this build, how
// it shares its width, and a list page opened in place of the home rows and brought back.
#include "HomeTestSupport.h"

#include "core/Group.h"
#include "shell/HomePage.h"
#include "shell/HomeScene.h"
#include "shell/MoreGamesEntry.h"
#include "shell/SceneManager.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace glintwork::testing {
namespace {

class MoreGames : public HomeTest {
protected:
    void TearDown() override {
        if (shellObject)
            glint::GameObject::DestroyImmediate(shellObject);
        shellObject = nullptr;
        HomeTest::TearDown();
    }
    // The home page under a page shell; the list pages given are there, the others not.
    // As the shell builds it: the home page's rows and tab bar under a home root, the
    // block-puzzle list beside them in that root, the level list beside the root.
    void Start(bool tetris, bool level) {
        homeRoot = glint::CreateUIObject("Home", canvasRoot, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        homeRoot->SetActive(false);
        page = BuildHomePage(homeRoot);
        home = page.scene;
        shellObject = glint::GameObject::Create("Shell");
        shellObject->SetActive(false);
        manager = shellObject->AddComponent<SceneManager>();
        manager->homeScene = homeRoot;
        manager->innerHomeScene = home;
        manager->homeBottomBar = page.bottomBar;
        manager->homeGroup = homeRoot->AddComponent<Group>();
        manager->homeGroup->objects.emplace_back(home->gameObject());
        manager->homeGroup->objects.emplace_back(page.bottomBar->gameObject());
        if (tetris)
            manager->tetrisHomeScene = ListPage("TetrisList", homeRoot);
        if (level)
            manager->levelScene = ListPage("LevelList", canvasRoot);
        shellObject->SetActive(true);
        homeRoot->SetActive(true);
        page.root->SetActive(true);
        Frames(2);
    }
    static glint::GameObject* ListPage(const char* name, glint::GameObject* parent) {
        glint::GameObject* g = glint::CreateUIObject(name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        g->SetActive(false);
        return g;
    }
    MoreGamesEntry* Entry() const { return home->moreGames; }
    static float Width(glint::GameObject* g) { return glint::RectTransform::Of(g)->sizeDelta().x; }

    glint::GameObject* homeRoot = nullptr;
    glint::GameObject* shellObject = nullptr;
    SceneManager* manager = nullptr;
};

struct Pages {
    bool tetris, level;
};

class MoreGamesCards : public MoreGames, public ::testing::WithParamInterface<Pages> {};

TEST_P(MoreGamesCards, ShowsACardPerListPageInThisBuild) {
    const Pages c = GetParam();
    Start(c.tetris, c.level);
    ASSERT_TRUE(Entry());
    const bool any = c.tetris || c.level;
    EXPECT_EQ(Entry()->gameObject()->activeSelf(), any);
    EXPECT_EQ(Entry()->tetrisCard->activeSelf(), c.tetris);
    EXPECT_EQ(Entry()->levelCard->activeSelf(), c.level);
    // The strip is the list's foot, over its own bottom padding: the list grows by it while it
    // shows, and the rows keep their places.
    const float foot = glint::RectTransform::Of(Entry()->gameObject())->anchoredPosition().y;
    EXPECT_EQ(home->homeContainer->padding.bottom, any ? static_cast<int>(foot + MoreGamesEntry::HEIGHT)
                                                       : static_cast<int>(foot - MoreGamesEntry::FOOT_CLEARANCE));
    EXPECT_EQ(Entry()->gameObject()->parent(), home->homeContainer->contentObject());
    if (c.tetris && c.level) {
        EXPECT_FLOAT_EQ(Width(Entry()->tetrisCard), Width(Entry()->levelCard));
        EXPECT_FALSE(Entry()->tetrisSub->gameObject()->activeSelf()) << "no room for the line under the title";
    } else if (c.tetris) {
        EXPECT_TRUE(Entry()->tetrisSub->gameObject()->activeSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, MoreGamesCards,
                         ::testing::Values(Pages{false, false}, Pages{true, false}, Pages{false, true},
                                           Pages{true, true}));

TEST_F(MoreGames, CardOpensItsListInPlaceOfTheRowsAndBackBringsThemBack) {
    Start(true, true);
    Entry()->levelCard->GetComponent<glint::Button>()->Press();
    EXPECT_TRUE(manager->levelScene->activeSelf());
    EXPECT_FALSE(home->gameObject()->activeSelf());
    EXPECT_FALSE(page.bottomBar->gameObject()->activeSelf());
    EXPECT_FALSE(manager->tetrisHomeScene->activeSelf());

    MoreGamesEntry::Close(manager->levelScene);
    EXPECT_FALSE(manager->levelScene->activeSelf());
    EXPECT_TRUE(home->gameObject()->activeSelf());
    EXPECT_TRUE(page.bottomBar->gameObject()->activeSelf());

    Entry()->tetrisCard->GetComponent<glint::Button>()->Press();
    EXPECT_TRUE(manager->tetrisHomeScene->activeSelf());
    EXPECT_FALSE(home->gameObject()->activeSelf());
}

TEST_F(MoreGames, ListThatHidesItselfBringsTheRowsBackButNotWhenHiddenWithTheHomePage) {
    Start(true, true);
    Entry()->tetrisCard->GetComponent<glint::Button>()->Press();
    // A game over the list: the home page goes with the list in it, the rows stay off.
    homeRoot->SetActive(false);
    homeRoot->SetActive(true);
    EXPECT_TRUE(manager->tetrisHomeScene->activeInHierarchy());
    EXPECT_FALSE(home->gameObject()->activeSelf());

    MoreGamesEntry::Close(manager->tetrisHomeScene);
    Entry()->levelCard->GetComponent<glint::Button>()->Press();
    // A list page whose Back only switches itself off and goes home.
    manager->levelScene->SetActive(false);
    EXPECT_TRUE(home->gameObject()->activeSelf());
    EXPECT_TRUE(page.bottomBar->gameObject()->activeSelf());
}

}  // namespace
}  // namespace glintwork::testing
