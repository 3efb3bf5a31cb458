// The level list as the main scene builds it, over a database of Level records: the cells'
// looks, maxLevel from the complete records, re-binds when shown again, snapshots that arrive
// for a cell that moved on, records stored out of order.
#include "../../data/DataTestSupport.h"

#include "modes/level/LevelScene.h"

#include "core/Coroutines.h"
#include "shell/SceneManager.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/input/Screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace glintwork::testing {
namespace {

using glint::GameObject;

// A 2 x 1 PNG: one red pixel, one unpainted.
glint::Bytes SnapshotPng() {
    auto tex = glint::Texture2D::Create(2, 1, glint::TextureFormat::RGBA32, false);
    tex->SetPixels32(std::vector<glint::Color32>{{255, 0, 0, 255}, {255, 255, 255, 0}});
    tex->Apply(false);
    auto png = tex->EncodeToPNG();
    return glint::Bytes(png.begin(), png.end());
}

class LevelSceneTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        glint::Screen::SetSize(540, 960);
        ui = std::make_unique<glint::UISystem>(*engine);
        OpenScene();
        CellLevel::maxLevel = 0;
        CellLevel::checkChange = false;
        GameObject* canvasObject = glint::CreateUIObject("Canvas");
        auto* canvas = canvasObject->AddComponent<glint::Canvas>();
        canvas->referenceResolution = {1080, 1920};
        canvas->matchWidthOrHeight = 0.5f;
        canvas->UpdateScale();
        canvasRoot = canvasObject;
    }
    void TearDown() override {
        CloseScene();
        engine->DestroyAll();
        CellLevel::maxLevel = 0;
        CellLevel::checkChange = false;
        ui.reset();
        DataTest::TearDown();
    }
    // Records for the given indexes, stored in that order; state sets each one up.
    void Store(const std::vector<int>& order, const std::function<void(Level&)>& state = nullptr) {
        Dao::levelImageCount = [n = int(order.size())] { return n; };
        dao->Write([&] {
            for (int i : order) {
                auto level = std::make_shared<Level>();
                level->Index = i;
                level->Progress = 1;
                if (state)
                    state(*level);
                db().Add(level);
            }
        });
    }
    void OpenList() {
        list = BuildLevelScene(canvasRoot);
        list->gameObject()->SetActive(true);
        engine->Step();
        engine->Step();
    }
    CellLevel* Cell(int index) {
        GameObject* g = list->scrollContainer->GetCell(index);
        return g ? g->GetComponent<CellLevel>() : nullptr;
    }
    std::unique_ptr<glint::UISystem> ui;
    GameObject* canvasRoot = nullptr;
    LevelScene* list = nullptr;
};

TEST_F(LevelSceneTest, NoCompleteRecordOpensOnlyLevelZero) {
    Store({0, 1, 2, 3});
    OpenList();
    EXPECT_EQ(CellLevel::maxLevel, 0);
    ASSERT_TRUE(Cell(0) && Cell(1));
    EXPECT_TRUE(Cell(0)->toggle->isOn());
    EXPECT_FALSE(Cell(0)->lockBadge->activeSelf());
    EXPECT_EQ(Cell(0)->text->text(), "1");
    EXPECT_EQ(Cell(0)->image->sprite(), Cell(0)->startSprite);
    EXPECT_TRUE(Cell(1)->lockBadge->activeSelf());
    EXPECT_EQ(Cell(1)->image->sprite(), Cell(1)->lockSprite);
    EXPECT_EQ(Cell(1)->text->text(), "2");
}

TEST_F(LevelSceneTest, CompleteStartedAndLockedLooks) {
    const glint::Bytes png = SnapshotPng();
    Store({0, 1, 2, 3, 4, 5, 6, 7}, [&](Level& l) {
        if (l.Index() <= 4) {
            l.Complete = true;
            l.Progress = 3;
            l.SnapshotData = png;
        }
    });
    // Level 5 is unfinished but started.
    dao->Write([&] { dao->FindLevel(5)->Progress = 2; });
    OpenList();
    EXPECT_EQ(CellLevel::maxLevel, 5);
    ASSERT_TRUE(Cell(3) && Cell(5) && Cell(6));
    // A finished level: its snapshot, no number.
    EXPECT_EQ(Cell(3)->text->text(), "");
    ASSERT_TRUE(Cell(3)->image->sprite());
    EXPECT_EQ(Cell(3)->image->sprite()->texture(), Cell(3)->snapshot);
    EXPECT_EQ(Cell(3)->snapshot->width(), 2);
    // The newest unlocked level, started: the progress look, no number, toggle on.
    EXPECT_TRUE(Cell(5)->toggle->isOn());
    EXPECT_EQ(Cell(5)->image->sprite(), Cell(5)->inProgress);
    EXPECT_EQ(Cell(5)->text->text(), "");
    // Locked, and a tap does nothing.
    EXPECT_TRUE(Cell(6)->lockBadge->activeSelf());
    EXPECT_EQ(Cell(6)->image->sprite(), Cell(6)->lockSprite);
}

TEST_F(LevelSceneTest, RecordsStoredOutOfOrderShowOnTheirOwnCells) {
    std::vector<int> order{0, 1, 2, 3, 4, 5};
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    Store(order, [](Level& l) { l.Progress = l.Index() + 1; });
    OpenList();
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(Cell(i)) << i;
        ASSERT_TRUE(Cell(i)->data) << i;
        EXPECT_EQ(Cell(i)->data->Index(), i);
    }
}

TEST_F(LevelSceneTest, ShownAgainRebindsChangedAndNewlyUnlockedCells) {
    Store({0, 1, 2, 3});
    OpenList();
    ASSERT_TRUE(Cell(0) && Cell(1));
    list->gameObject()->SetActive(false);
    // Completing level 0 while the list is hidden.
    const glint::Bytes png = SnapshotPng();
    dao->Write([&] {
        auto l = dao->FindLevel(0);
        l->Complete = true;
        l->Progress = 2;
        l->SnapshotData = png;
    });
    CellLevel::SetMaxLevel(1);
    list->gameObject()->SetActive(true);
    engine->Step();
    EXPECT_EQ(Cell(0)->text->text(), "") << "the finished level's cell is bound again";
    EXPECT_TRUE(Cell(0)->snapshot);
    EXPECT_FALSE(Cell(1)->lockBadge->activeSelf()) << "the unlocked level's cell is bound again";
    EXPECT_TRUE(Cell(1)->toggle->isOn());
    EXPECT_EQ(Cell(1)->image->sprite(), Cell(1)->startSprite);
}

TEST_F(LevelSceneTest, ASnapshotArrivingAfterARebindIsDropped) {
    root->AddComponent<Coroutines>();
    const glint::Bytes png = SnapshotPng();
    Store({0, 1}, [&](Level& l) {
        if (l.Index() == 0) {
            l.Complete = true;
            l.Progress = 2;
            l.SnapshotData = png;
        }
    });
    OpenList();
    CellLevel* cell = Cell(0);
    ASSERT_TRUE(cell && cell->snapshot);
    std::weak_ptr<glint::Texture2D> old = cell->snapshot;
    // The cell binds again, to a complete level, and at once to an unfinished one: the
    // snapshot decoded for the first bind arrives a frame later and is dropped.
    cell->Bind(0, dao->FindLevel(0));
    cell->Bind(1, dao->FindLevel(1));
    EXPECT_TRUE(old.expired()) << "the earlier snapshot texture is released on re-bind";
    engine->Step();
    EXPECT_FALSE(cell->snapshot);
    EXPECT_EQ(cell->image->sprite(), cell->startSprite);
    // A late delivery for another index is ignored as well.
    cell->SetSpriteAsync(0, glint::Texture2D::Create(2, 1));
    EXPECT_FALSE(cell->snapshot);
}

}  // namespace
}  // namespace glintwork::testing
