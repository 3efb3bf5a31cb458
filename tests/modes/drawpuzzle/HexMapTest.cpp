// The hex chapter map's objects: a chapter built from its pictures (looks, placeholders, the
// lock of the second chapter and its toasts), the popup's place and texts, and a thumbnail that
// arrives after its cell went or shows another picture.
#include "modes/drawpuzzle/HexMap.h"
#include "modes/drawpuzzle/HexMapPage.h"
#include "modes/drawpuzzle/HexResourceManager.h"

#include "data/Pic.h"
#include "modes/diamond/GameNeighbours.h"
#include "shell/ShellToast.h"

#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/input/Screen.h"

#include <gtest/gtest.h>

using namespace glint;
using namespace glintwork;
using State = HexSprites::State;

namespace {

// A chapter of 105 pictures in level order, none opened.
std::vector<std::shared_ptr<Pic>> Chapter(int chapter) {
    std::vector<std::shared_ptr<Pic>> out;
    const int counts[5] = {14, 26, 32, 23, 10};
    for (int level = 0; level < 5; ++level)
        for (int i = 0; i < counts[level]; ++i) {
            auto p = std::make_shared<Pic>();
            p->Name = "dp" + std::to_string(chapter + 1) + "_" + std::to_string(out.size());
            p->Category = HexGroup::Category(chapter);
            p->Random = level;
            p->Width = 25 + 5 * level;
            p->Height = 25 + 5 * level;
            p->CreatedAt = 1000;
            p->UpdatedAt = 1000;
            out.push_back(p);
        }
    return out;
}

struct HexMap : ::testing::Test {
    Engine engine;
    UISystem ui{engine};
    GameObject* canvas = nullptr;
    GameObject* content = nullptr;
    std::map<std::string, std::vector<std::shared_ptr<Pic>>> chapters;
    HexResourceManager* res = nullptr;
    std::vector<TaskCompletionSource<std::shared_ptr<SpriteAtlas>>> pending;

    void SetUp() override {
        engine.UseFakeClock(1 / 60.0);
        Screen::SetSize(1080, 1920);
        canvas = CreateUIObject("Canvas");
        canvas->AddComponent<Canvas>()->UpdateScale();
        content = CreateUIObject("Content", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        HexGroup::maxClearChapter = -1;
        chapters[HexGroup::Category(0)] = Chapter(0);
        chapters[HexGroup::Category(1)] = {};
        HexGroup::levelsSource = [this](const std::string& category) { return chapters[category]; };
        GameObject* resources = GameObject::Create("Resources", nullptr, false);
        res = resources->AddComponent<HexResourceManager>();
        res->atlasRefs = {"p1.png", "p2.png"};
        res->loader = [this](const std::string&) {
            pending.emplace_back();
            return pending.back().task();
        };
        resources->SetActive(true);
    }
    void TearDown() override {
        for (auto& p : pending)
            p.TrySetCanceled();
        // The waits that the cancelled loads wake end on the frames that follow; a wait still
        // suspended when the engine goes would never be freed.
        for (int i = 0; i < 4; ++i)
            engine.Step();
        ShellToast::Hide();
        engine.DestroyAll();
        HexGroup::levelsSource = nullptr;
        HexGroup::maxClearChapter = -1;
        GameNeighbours::ResetAll();
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine.Step();
    }
    // A chapter row as the page's list makes it.
    HexGroup* Row(int index) {
        HexMapPage page = BuildHexMapPage(content);
        page.page->gameObject()->SetActive(true);
        Step();
        auto* list = page.page->recyclableScrollRect;
        GameObject* row = list->GetCell(index);
        if (!row) {
            list->ScrollToIndex(index);
            Step();
            row = list->GetCell(index);
        }
        return row ? row->GetComponent<HexGroup>() : nullptr;
    }
    static HexCell* CellAt(HexGroup* g, int position) {
        return g->layout->gameObject()->GetChild(position)->GetComponent<HexCell>();
    }
};

TEST_F(HexMap, TheFirstChapterBindsItsPicturesByLevelWithPlaceholdersAtTheFoot) {
    auto& pics = chapters[HexGroup::Category(0)];
    pics[40]->UpdatedAt = 2000;  // the first level-3 picture was opened: position 33's
    HexGroup* g = Row(0);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->layout->gameObject()->childCount(), HexMapRules::POSITIONS);
    ASSERT_EQ(g->hexCells.size(), size_t(HexMapRules::REAL_CELLS));
    EXPECT_FALSE(g->isLock);
    EXPECT_EQ(g->title->text(), "chapter_n");  // no phrase table here: the key shows
    for (int p : {100, 102, 104, 106, 108}) {
        HexCell* dummy = CellAt(g, p);
        EXPECT_TRUE(dummy->IsDummy()) << p;
        EXPECT_FALSE(dummy->gameObject()->GetComponent<Button>()) << p;
    }
    EXPECT_EQ(CellAt(g, 12)->data, pics[11]);
    EXPECT_EQ(CellAt(g, 12)->shownState(), State::LV1);
    EXPECT_EQ(CellAt(g, 33)->data, pics[40]);
    EXPECT_EQ(CellAt(g, 33)->shownState(), State::LV3P);
    EXPECT_EQ(CellAt(g, 109)->data, pics[104]);
    EXPECT_EQ(CellAt(g, 109)->shownState(), State::LV5);
    // The started picture's popup offers to continue.
    CellAt(g, 33)->OnClick();
    EXPECT_TRUE(g->popup->gameObject()->activeSelf());
    EXPECT_EQ(g->popup->buttonKey, "continue");
    EXPECT_EQ(g->popup->text->text(), "label_size 35x35\nlabel_diff difficulty3\nlabel_reward ?\nlabel_consume none");
    EXPECT_TRUE(CellAt(g, 33)->highlight->activeSelf());
    CellAt(g, 0)->OnClick();
    EXPECT_FALSE(CellAt(g, 33)->highlight->activeSelf());
    EXPECT_EQ(g->popup->buttonKey, "start");
}

TEST_F(HexMap, ThePopupOfAnUpperLeftCellSlidesInFromTheRightToRest) {
    HexGroup* g = Row(0);
    ASSERT_TRUE(g);
    CellAt(g, 0)->OnClick();
    auto* rt = RectTransform::Of(g->popup->gameObject());
    EXPECT_EQ(g->popup->quadrant(), 3);
    EXPECT_FLOAT_EQ(g->popup->startX, 376.f);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().x, 376.f);
    Step(12);
    EXPECT_NEAR(rt->anchoredPosition().x, 176.f, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition().y, -233.f, 1e-3f);
    // A lower-right cell's popup goes up and to the left.
    CellAt(g, 98)->OnClick();
    EXPECT_EQ(g->popup->quadrant(), 1);
    Step(12);
    EXPECT_NEAR(rt->anchoredPosition().x, -184.f, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition().y, 203.f, 1e-3f);
}

TEST_F(HexMap, TheSecondChapterIsLockedUntilTheFirstIsClearedThenComesSoon) {
    HexGroup* locked = Row(1);
    ASSERT_TRUE(locked);
    EXPECT_TRUE(locked->isLock);
    EXPECT_EQ(CellAt(locked, 0)->shownState(), State::LOCK);
    CellAt(locked, 0)->OnClick();
    EXPECT_EQ(ShellToast::CurrentText(), "complete_last_chapter");
    EXPECT_FALSE(locked->popup->gameObject()->activeSelf());

    // Every picture of the first chapter finished: it counts as cleared when it is built.
    for (auto& p : chapters[HexGroup::Category(0)])
        p->IsComplete = true;
    locked->Populate(0);
    EXPECT_EQ(HexGroup::maxClearChapter, 0);
    locked->Populate(1);
    EXPECT_FALSE(locked->isLock);
    // Unlocked, but it has no pictures yet: the lock look and "coming soon".
    EXPECT_EQ(CellAt(locked, 5)->shownState(), State::LOCK);
    CellAt(locked, 5)->OnClick();
    EXPECT_EQ(ShellToast::CurrentText(), "coming_soon");
}

TEST_F(HexMap, AFirstChapterWithoutPicturesCountsAsCleared) {
    chapters[HexGroup::Category(0)] = {};
    HexGroup* g = Row(0);
    ASSERT_TRUE(g);
    EXPECT_EQ(HexGroup::maxClearChapter, 0);
    EXPECT_TRUE(HexGroup::IsChapterClear(0));
    CellAt(g, 0)->OnClick();
    EXPECT_EQ(ShellToast::CurrentText(), "coming_soon");
}

TEST_F(HexMap, AThumbnailForACellThatWentOrWasReboundIsDropped) {
    auto& pics = chapters[HexGroup::Category(0)];
    pics[0]->IsComplete = true;
    pics[1]->IsComplete = true;
    HexGroup* g = Row(0);
    ASSERT_TRUE(g);
    HexCell* first = CellAt(g, 0);
    HexCell* second = CellAt(g, 1);
    EXPECT_TRUE(first->isStartComplete);
    EXPECT_TRUE(first->completeImage->gameObject()->activeSelf());
    // The first cell is bound to an unfinished picture before the atlas arrives.
    first->Bind(g, pics[5], State::LV1, false);
    ASSERT_FALSE(pending.empty());
    std::vector<std::pair<std::string, std::shared_ptr<Texture2D>>> textures;
    for (const auto& p : pics)
        textures.emplace_back(p->NameText(), Texture2D::Create(4, 4, TextureFormat::RGBA32, false));
    auto atlas = std::make_shared<SpriteAtlas>();
    ASSERT_TRUE(atlas->Pack(textures));
    pending[0].TrySetResult(atlas);
    Step(2);
    EXPECT_FALSE(first->completeImage->sprite()) << "a rebound cell shows no old thumbnail";
    EXPECT_FALSE(first->completeImage->gameObject()->activeSelf());
    ASSERT_TRUE(second->completeImage->sprite());
    EXPECT_EQ(second->completeImage->sprite()->name, pics[1]->NameText());
    EXPECT_NEAR(RectTransform::Of(second->completeImage->gameObject())->sizeDelta().x, HexCell::THUMB_WIDTH, 1e-3f);

    // A chapter rebuilt while its thumbnails load: the old cells are gone, nothing is touched.
    res->cache.clear();
    g->Populate(0);
    ASSERT_EQ(pending.size(), 2u);
    pending[1].TrySetResult(atlas);
    Step(2);
    EXPECT_TRUE(CellAt(g, 1)->completeImage->sprite());
}

TEST_F(HexMap, BackFromAGameTheTappedCellShowsItsPictureFinished) {
    auto& pics = chapters[HexGroup::Category(0)];
    HexGroup* g = Row(0);
    ASSERT_TRUE(g);
    HexCell* cell = CellAt(g, 0);
    cell->OnClick();
    EXPECT_FALSE(g->isLastClickComplete);
    // The popup's button runs its action once, and hides the popup.
    int runs = 0;
    g->popup->clickAction = [&runs] { ++runs; };
    g->popup->OnClick();
    g->popup->OnClick();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(g->popup->gameObject()->activeSelf());
    cell->SetPlaying();
    EXPECT_EQ(cell->shownState(), State::LV1P);
    // The picture was finished in the game; the page comes back.
    pics[0]->IsComplete = true;
    g->gameObject()->SetActive(false);
    g->gameObject()->SetActive(true);
    EXPECT_TRUE(g->isLastClickComplete);
    EXPECT_EQ(cell->shownState(), State::LV1);
    EXPECT_TRUE(cell->completeImage->gameObject()->activeSelf());
    EXPECT_EQ(HexGroup::maxClearChapter, -1) << "one picture of 105 does not clear the chapter";
}

}  // namespace
