// The block-puzzle level list: which levels it lists and locks, the digits and cover of a cell, a
// locked tap, where continue leads, and the first listing that fixes the order for the app's life.
#include "../../shell/CellTestSupport.h"

#include "modes/blockpuzzle/TetrisHomeScene.h"
#include "modes/blockpuzzle/TetrisListPage.h"
#include "modes/blockpuzzle/TetrisListRules.h"

#include "core/ui/HouseStyle.h"
#include "shell/ShellToast.h"

#include "engine/core/Preferences.h"
#include "engine/render/Sprite.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/input/Screen.h"

#include <gtest/gtest.h>

using namespace glintwork;
using namespace glintwork::testing;

namespace {

// ---------------------------------------------------------------- the rules

TEST(TetrisListRules, ThirtyLevelsUntilThirtyAreCleared) {
    // A limit of 0 means no limit. The switch comes exactly at 30 cleared: 29 still lists thirty
    // levels and asks the player to clear the previous one.
    struct Case {
        int cleared, limit;
        const char* phrase;
    };
    for (Case c : {Case{0, 30, "clear_previous_unlock"}, Case{29, 30, "clear_previous_unlock"},
                   Case{30, 0, "under_construstion"}, Case{45, 0, "under_construstion"}}) {
        EXPECT_EQ(TetrisListRules::Limit(c.cleared), c.limit) << c.cleared;
        EXPECT_STREQ(TetrisListRules::BottomPhrase(c.cleared), c.phrase) << c.cleared;
    }
}

TEST(TetrisListRules, LevelsAfterTheNextToPlayAreLocked) {
    struct Case {
        int index, cleared;
        bool locked;
    };
    // Indexes count from 0, so with 5 cleared, index 5 is the next to play and open, while index 6
    // is locked. A count past the index, as in 3 of 30, leaves the level open for replay.
    for (Case c : {Case{0, 0, false}, Case{1, 0, true}, Case{5, 5, false}, Case{6, 5, true}, Case{3, 30, false}})
        EXPECT_EQ(TetrisListRules::IsLocked(c.index, c.cleared), c.locked) << c.index << " of " << c.cleared;
}

TEST(TetrisListRules, TensShowFromTenOn) {
    struct Case {
        int n, units, tens;  // tens -1: hidden
    };
    for (Case c : {Case{1, 1, -1}, Case{9, 9, -1}, Case{10, 0, 1}, Case{35, 5, 3}, Case{99, 9, 9}}) {
        const auto d = TetrisListRules::DigitsOf(c.n);
        // 35 splits into units 5 and tens 3. Below 10 the tens hold no value at all, which is
        // different from the tens digit being 0.
        EXPECT_EQ(d.units, c.units) << c.n;
        EXPECT_EQ(d.tens.value_or(-1), c.tens) << c.n;
    }
}

TEST(TetrisListRules, ContinueFollowsTheFirstListing) {
    TetrisListRules rules;
    EXPECT_FALSE(rules.MoveToNext(0, 0)) << "nothing listed yet";
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i)
        names.push_back("t" + std::to_string(i));
    rules.Remember(names);
    rules.Remember({"other"});  // later listings change nothing
    EXPECT_TRUE(rules.IsFirstPic("t0"));
    EXPECT_FALSE(rules.IsFirstPic("other"));

    // Finishing index 3 leads to index 4 and raises the cleared count from 2 to 4, the finished
    // index plus one.
    auto next = rules.MoveToNext(3, 2);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->name, "t4");
    EXPECT_EQ(next->index, 4);
    EXPECT_EQ(next->clearLevels, 4);
    EXPECT_EQ(rules.MoveToNext(3, 10)->clearLevels, 10) << "never lowered";
    // Index 29 is the last of the 30 remembered names.
    EXPECT_FALSE(rules.MoveToNext(29, 30)) << "nothing after level 30";
}

// ---------------------------------------------------------------- the page on the catalogue

class TetrisList : public CellTest {
protected:
    void SetUp() override {
        // Comes first, as the UI system below is built on the engine that the base class provides.
        CellTest::SetUp();
        glint::Screen::SetSize(540, 960);
        ui = std::make_unique<glint::UISystem>(*engine);
        canvas = glint::CreateUIObject("Canvas");
        auto* c = canvas->AddComponent<glint::Canvas>();
        // The screen of 540 by 960 is half of this in both directions, so the scale is 0.5
        // whatever share width and height have in the match.
        c->referenceResolution = {1080.f, 1920.f};
        c->matchWidthOrHeight = 0.5f;
        c->UpdateScale();
        // The rules live as long as the app and keep their first listing, so without a reset a
        // test would continue through the levels of the one before.
        TetrisHomeScene::Rules().Reset();
        CellTetris::lastClickIndex = 0;
    }
    // The toast and the canvas go while the UI system and engine still exist; the base class takes
    // down its own part last.
    void TearDown() override {
        ShellToast::Hide();
        if (canvas)
            glint::GameObject::DestroyImmediate(canvas);
        TetrisHomeScene::Rules().Reset();
        ui.reset();
        CellTest::TearDown();
    }

    // count block-puzzle pictures, "b0" the newest.
    void AddLevels(int count) {
        // Ages run 0, -1, -2 and so on, so a higher number in the name means an older picture.
        for (int i = 0; i < count; ++i)
            AddLevel("b" + std::to_string(i), -i);
    }
    // age is added to now, so a positive value makes a picture newer than those from AddLevels.
    // Stored state bytes, here with the four leftmost columns set, are what marks a level as
    // played.
    std::shared_ptr<Pic> AddLevel(const std::string& name, int64_t age, bool played = false) {
        return AddPic(name, 24, 24, [&](Pic& p) {
            p.IsTetris = true;
            p.CreatedAt = now + age;
            p.UpdatedAt = now + age;
            if (played)
                p.IndexBytes = StatePng(24, 24, [](int x, int) { return x < 4; });
        });
    }
    void SetCleared(int n) {
        prefs->SetInt("clearLevels", n);
        // Marks the first-pick tutorial as already seen, so it does not start in tests about
        // something else.
        prefs->SetInt("isShowTetrisClickTutorial", 1);
    }
    void Open() {
        page = BuildTetrisHomeScene(canvas, nullptr);
        page->gameObject()->SetActive(true);
        // The frames give the list time to lay out and fill its cells.
        Frames(8);
    }
    // Null when the list has no cell for that index at the moment, as with rows scrolled out of
    // view, so tests check the result before using it.
    CellTetris* Cell(int index) {
        glint::GameObject* g = page->recyclableScrollRect->GetCell(index);
        return g ? g->GetComponent<CellTetris>() : nullptr;
    }
    // Looks at the object's own switch and not at its parents; a missing object counts as hidden.
    static bool Shown(glint::GameObject* g) { return g && g->activeSelf(); }

    std::unique_ptr<glint::UISystem> ui;
    glint::GameObject* canvas = nullptr;
    TetrisHomeScene* page = nullptr;
};

TEST_F(TetrisList, ListsThirtyLevelsWithOnlyTheNextOneOpen) {
    // Five more than the limit, so a listing that ignores it would show 35.
    AddLevels(35);
    SetCleared(0);
    Open();
    EXPECT_EQ(page->GetItemCount(), 30);
    ASSERT_TRUE(Cell(0));
    EXPECT_FALSE(Cell(0)->isLock);
    EXPECT_FALSE(Shown(Cell(0)->lockBadge));
    ASSERT_TRUE(Cell(1));
    EXPECT_TRUE(Cell(1)->isLock);
    EXPECT_TRUE(Shown(Cell(1)->lockBadge));
    EXPECT_EQ(page->bottomLabel->key(), "clear_previous_unlock");
    EXPECT_EQ(Cell(0)->pic->NameText(), "b0") << "newest first";
}

TEST_F(TetrisList, ListsEveryLevelOnceThirtyAreCleared) {
    AddLevels(35);
    SetCleared(30);
    Open();
    EXPECT_EQ(page->GetItemCount(), 35);
    EXPECT_EQ(page->bottomLabel->key(), "under_construstion");
}

TEST_F(TetrisList, CellShowsItsNumberAndCoverOrPicture) {
    AddLevels(12);
    // Age 5 puts it ahead of the twelve others, which moves "b0" to index 1 and makes thirteen
    // levels in all.
    AddLevel("played", 5, true);  // the newest: level 1
    // With 12 cleared, index 11 is an open level, so its cover below comes from never having been
    // played and not from a lock.
    SetCleared(12);
    Open();
    CellTetris* first = Cell(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->badgeLabel->text(), "1");
    EXPECT_TRUE(Shown(first->number1->gameObject()));
    // number1 carries the units and number2 the tens: level 12 shows "2" in the first and "1" in
    // the second.
    EXPECT_EQ(first->number1->sprite(), page->numberAtlas->GetSprite("1"));
    EXPECT_FALSE(Shown(first->number2->gameObject())) << "one digit below 10";
    EXPECT_FALSE(Shown(first->cover)) << "a played level shows its picture";
    EXPECT_TRUE(Shown(first->image->gameObject()));

    // A recycling list builds cells around the visible part, so the twelfth has to be scrolled in
    // first. The earlier cell may be reused by this and is not read again.
    page->recyclableScrollRect->ScrollToIndex(11);
    Frames(4);
    CellTetris* twelfth = Cell(11);
    ASSERT_TRUE(twelfth);
    EXPECT_EQ(twelfth->badgeLabel->text(), "12");
    EXPECT_EQ(twelfth->number1->sprite(), page->numberAtlas->GetSprite("2"));
    EXPECT_TRUE(Shown(twelfth->number2->gameObject()));
    EXPECT_EQ(twelfth->number2->sprite(), page->numberAtlas->GetSprite("1"));
    EXPECT_FALSE(twelfth->isLock);
    EXPECT_TRUE(Shown(twelfth->cover)) << "never played";
    EXPECT_FALSE(Shown(twelfth->image->gameObject()));
}

TEST_F(TetrisList, LockedTapOnlyToastsAndOpenTapRemembersTheLevel) {
    AddLevels(5);
    // With one level cleared, index 1 is open and index 2 is the first locked one.
    SetCleared(1);
    Open();
    CellTetris::lastClickIndex = 0;
    Cell(2)->OnClick();
    // The index is where continue starts from, so a locked tap must leave it alone.
    EXPECT_EQ(CellTetris::lastClickIndex, 0);
    EXPECT_EQ(ShellToast::CurrentText(), style::PhraseOr("clear_previous_unlock2", "Clear the previous level first"));

    Cell(1)->OnClick();
    EXPECT_EQ(CellTetris::lastClickIndex, 1);
}

TEST_F(TetrisList, ContinueRaisesClearedLevelsAndOpensTheNextName) {
    AddLevels(3);
    SetCleared(0);
    Open();
    CellTetris::lastClickIndex = 0;
    // Continues from the last clicked index: 0 leads to index 1, which is "b1", and stores a
    // cleared count of 1.
    std::shared_ptr<Pic> next = page->MoveToNext();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->NameText(), "b1");
    EXPECT_EQ(prefs->GetInt("clearLevels"), 1);
    EXPECT_EQ(CellTetris::lastClickIndex, 1);
    ASSERT_TRUE(page->MoveToNext());
    // The second call reached index 2, the last of three. This one finds nothing and must leave
    // both the cleared count and the index at 2.
    EXPECT_FALSE(page->MoveToNext()) << "after the last level";
    EXPECT_EQ(prefs->GetInt("clearLevels"), 2);
    EXPECT_EQ(CellTetris::lastClickIndex, 2);
}

TEST_F(TetrisList, APictureAddedLaterDoesNotChangeTheOrderOfContinue) {
    AddLevels(3);
    SetCleared(0);
    Open();
    auto first = dao->GetTetrisByName("b0");
    ASSERT_TRUE(first);
    EXPECT_TRUE(page->IsFirstPic(*first));

    auto added = AddLevel("newer", 10);
    // Switching the page off and on makes it list the catalogue again, now with the newer picture.
    page->gameObject()->SetActive(false);
    page->gameObject()->SetActive(true);
    Frames(8);
    EXPECT_EQ(Cell(0)->pic->NameText(), "newer") << "the list shows the catalogue as it is now";
    EXPECT_TRUE(page->IsFirstPic(*first)) << "the first listing stays for the app's life";
    EXPECT_FALSE(page->IsFirstPic(*added));
    CellTetris::lastClickIndex = 0;
    // The cells now read "newer", "b0", "b1", yet index 0 still means "b0" to the remembered
    // order, so the next level is "b1" and not "b0".
    EXPECT_EQ(page->MoveToNext()->NameText(), "b1");
}

TEST_F(TetrisList, FirstVisitMarksTheFirstPickTutorialShownOnce) {
    AddLevels(3);
    // Written directly, because SetCleared would also mark the tutorial as seen.
    prefs->SetInt("clearLevels", 0);
    Open();
    EXPECT_TRUE(page->isShowTetrisClickTutorial);
    EXPECT_EQ(prefs->GetInt("isShowTetrisClickTutorial"), 1);
    EXPECT_EQ(page->FirstLevelCell(), Cell(0));
}

TEST_F(TetrisList, HiddenPageLetsGoOfItsPictures) {
    AddLevels(3);
    SetCleared(0);
    Open();
    page->gameObject()->SetActive(false);
    // The listing is dropped altogether and not just emptied, and the item count has to cope with
    // having none.
    EXPECT_FALSE(page->pics.has_value());
    EXPECT_EQ(page->GetItemCount(), 0);
}

}  // namespace
