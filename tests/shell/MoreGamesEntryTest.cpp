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
        HomeTest::TearDown();
    }
    // The home page under a page shell; the list pages given are there, the others not.
    void Start(bool tetris, bool level) {
        Build();
        shellObject = glint::GameObject::Create("Shell");
        shellObject->SetActive(false);
        manager = shellObject->AddComponent<SceneManager>();
        manager->homeScene = page.root;
        manager->innerHomeScene = home;
        manager->homeBottomBar = page.bottomBar;
        manager->homeGroup = page.root->AddComponent<Group>();
        manager->homeGroup->objects.emplace_back(home->gameObject());
        manager->homeGroup->objects.emplace_back(page.bottomBar->gameObject());
        if (tetris)
            manager->tetrisHomeScene = ListPage("TetrisList");
        if (level)
            manager->levelScene = ListPage("LevelList");
        shellObject->SetActive(true);
        Show();
    }
    glint::GameObject* ListPage(const char* name) {
        glint::GameObject* g = glint::CreateUIObject(name, page.root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        g->SetActive(false);
        return g;
    }
    MoreGamesEntry* Entry() const { return home->moreGames; }
    float ListTop() const { return -glint::RectTransform::Of(home->homeContainer->gameObject())->offsetMax().y; }
    static float Width(glint::GameObject* g) { return glint::RectTransform::Of(g)->sizeDelta().x; }

    glint::GameObject* shellObject = nullptr;
    SceneManager* manager = nullptr;
};

TEST_F(MoreGames, ShowsACardPerListPageInThisBuild) {
    struct Case {
        bool tetris, level;
    };
    float withoutTop = -1.f;
    for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(::testing::Message() << "tetris " << c.tetris << " level " << c.level);
        Start(c.tetris, c.level);
        ASSERT_TRUE(Entry());
        const bool any = c.tetris || c.level;
        EXPECT_EQ(Entry()->gameObject()->activeSelf(), any);
        EXPECT_EQ(Entry()->tetrisCard->activeSelf(), c.tetris);
        EXPECT_EQ(Entry()->levelCard->activeSelf(), c.level);
        if (!any)
            withoutTop = ListTop();
        else
            EXPECT_FLOAT_EQ(ListTop(), withoutTop + MoreGamesEntry::HEIGHT) << "the rows start below the strip";
        if (c.tetris && c.level) {
            EXPECT_FLOAT_EQ(Width(Entry()->tetrisCard), Width(Entry()->levelCard));
            EXPECT_FALSE(Entry()->tetrisSub->gameObject()->activeSelf()) << "no room for the line under the title";
        } else if (c.tetris) {
            EXPECT_TRUE(Entry()->tetrisSub->gameObject()->activeSelf());
        }
        TearDown();
        SetUp();
    }
}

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

}  // namespace
}  // namespace glintwork::testing
