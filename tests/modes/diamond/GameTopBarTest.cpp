/*
 * Drives the game's gift bar on a test canvas and reads its fields back: where the dots stand, how
 * wide the strip is, which amounts the popup shows and when it goes away. The fixture makes a bar
 * and runs a step so that it is measured. A test then lays out the dots with UpdateState, gives
 * the amounts with SetRewardCount and taps gifts; a tap opens a popup only if that gift has an
 * amount. Time passes only as the tests step frames, so anything checked without a step in between
 * has to happen inside the call itself.
 */
#include "modes/diamond/ui/GameTopBar.h"

#include "../../core/ui/CoreUiSupport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <cmath>

using namespace glint;
using glintwork::GameTopBar;
using glintwork::GameTopBarArt;

namespace {

class GameTopBarTest : public glintwork::testing::CoreUiTest {
protected:
    void SetUp() override {
        CoreUiTest::SetUp();
        bar = GameTopBar::Create(canvasObject, GameTopBarArt::Load(GLINT_ASSETS_DIR));
        Step();  // started: measured
    }
    // A dot is drawn by two images, its own and its first child's, and it counts as shown only
    // with both enabled. The object itself may stay active while the dot is hidden.
    static bool ImagesOn(RectTransform* d) {
        auto* own = d->gameObject()->GetComponent<Image>();
        auto* child = d->gameObject()->GetChild(0)->GetComponent<Image>();
        return own->enabled() && child->enabled();
    }
    // The share of the way from the first dot position to the final gift.
    float Fraction(RectTransform* d) const {
        // Being relative, the result does not depend on the bar's width. With startX 96 and endX
        // 974.4, a dot at about 526.4 gives 0.49.
        return (d->anchoredPosition().x - bar->startX) / (bar->endX - bar->startX);
    }
    float StripWidth() const { return bar->progress->sizeDelta().x; }
    GameObject* Dot(int i) const { return bar->dots[static_cast<size_t>(i)]->gameObject(); }
    GameObject* EndGift() const { return bar->endDot->gameObject(); }
    std::string Gold() const { return bar->giftGoldCount->text(); }
    // The row is the parent of the count's text and is switched as a whole, so the parent's own
    // state is read.
    bool DiamondRowShown() const { return bar->giftDiamondCount->gameObject()->parent()->activeSelf(); }
    float PopupAlpha() const { return bar->giftPopup->GetComponent<CanvasGroup>()->alpha; }

    GameTopBar* bar = nullptr;
};

TEST_F(GameTopBarTest, MeasuresTheRowFromTheTemplateDot) {
    EXPECT_TRUE(bar->inited);
    EXPECT_FLOAT_EQ(bar->startX, 96.f);
    // A right margin of 1.1 times the left one, in the 1080 wide bar.
    EXPECT_FLOAT_EQ(bar->endX, 1080.f - 1.1f * 96.f);
    EXPECT_FLOAT_EQ(bar->endDot->anchoredPosition().x, bar->endX);
    EXPECT_FLOAT_EQ(bar->endDotBg->anchoredPosition().x, bar->endX);
    // The strip's sprite is 48 px wide; on a 9:16 screen the strip keeps its own full width.
    EXPECT_FLOAT_EQ(bar->progressMinLength, 48.f);
    // This equality belongs to phone shapes; on a wider window the strip's full length is 1.1
    // times the track.
    EXPECT_FLOAT_EQ(bar->progressLength, bar->progressBg->sizeDelta().x);
}

// With n parts, dot i stands at 0.98 * (i + 1) / n of the way to the final gift: for 4 parts
// 0.245, 0.49 and 0.735. The last boundary belongs to the final gift, so there are n - 1 dots.
TEST_F(GameTopBarTest, LaysDotsAtNinetyEightPercentOfEachBoundary) {
    struct Case {
        int count;
        std::vector<float> fractions;
    };
    const Case cases[] = {
        {2, {0.49f}},
        {3, {0.3267f, 0.6533f}},
        {4, {0.245f, 0.49f, 0.735f}},
        {6, {0.1633f, 0.3267f, 0.49f, 0.6533f, 0.8167f}},
    };
    // One bar runs through all the cases, so each layout also has to reuse the dots left by the
    // one before and move them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        bar->UpdateState(c.count, 0.f);
        ASSERT_EQ(bar->dots.size(), c.fractions.size());
        ASSERT_EQ(bar->dotBgs.size(), c.fractions.size());
        for (size_t i = 0; i < c.fractions.size(); ++i) {
            RectTransform* d = bar->dots[i];
            EXPECT_NEAR(Fraction(d), c.fractions[i], 1e-4f);
            EXPECT_FLOAT_EQ(d->anchoredPosition().y, bar->anchorY);
            EXPECT_EQ(d->gameObject()->name(), std::to_string(i));
            EXPECT_TRUE(ImagesOn(d));
            EXPECT_EQ(bar->dotBgs[i]->anchoredPosition(), d->anchoredPosition());
            EXPECT_TRUE(bar->dotBgs[i]->gameObject()->activeSelf());
        }
        Step();
    }
}

TEST_F(GameTopBarTest, OnePartShowsOnlyTheFinalGiftAndThreeBringTheDotsBack) {
    // The template serves as dot 0 itself. With one part it is hidden through its images and kept,
    // because later layouts need it again as dots[0].
    GameObject* templ = bar->dot.Get();
    bar->UpdateState(3, 0.f);
    Step();
    bar->UpdateState(1, 0.f);
    EXPECT_TRUE(bar->dots.empty());
    bar->UpdateState(0, 0.f);  // read as one part
    EXPECT_TRUE(bar->dots.empty());
    EXPECT_TRUE(bar->dotBgs.empty());
    EXPECT_FALSE(templ->GetComponent<Image>()->enabled());
    EXPECT_FALSE(templ->GetChild(0)->GetComponent<Image>()->enabled());
    EXPECT_FALSE(bar->dotBg->activeSelf());
    // Destruction is deferred, so a step has to pass before destroyed() could reveal that the
    // template was thrown away.
    Step();
    EXPECT_FALSE(templ->destroyed());
    EXPECT_TRUE(EndGift()->activeInHierarchy());

    bar->UpdateState(3, 0.f);
    ASSERT_EQ(bar->dots.size(), 2u);
    EXPECT_EQ(bar->dots[0]->gameObject(), templ);
    EXPECT_TRUE(ImagesOn(bar->dots[0]));
    EXPECT_TRUE(ImagesOn(bar->dots[1]));
    EXPECT_NEAR(Fraction(bar->dots[0]), 0.98f / 3.f, 1e-5f);
    EXPECT_NEAR(Fraction(bar->dots[1]), 0.98f * 2.f / 3.f, 1e-5f);
    EXPECT_TRUE(bar->dotBg->activeSelf());
}

TEST_F(GameTopBarTest, ShrinkingDestroysExactlyTheCopiesMadeForMore) {
    bar->UpdateState(2, 0.f);
    ASSERT_EQ(bar->dots.size(), 1u);
    // Taken with one dot and one mark in place. Four parts need three of each, hence the four
    // extra children below.
    const int before = bar->gameObject()->childCount();
    bar->UpdateState(4, 0.f);
    ASSERT_EQ(bar->dots.size(), 3u);
    EXPECT_EQ(bar->gameObject()->childCount(), before + 4);  // two dots, two marks
    // Index 0 is left out on purpose: it holds the template dot and its mark, which must outlive
    // the shrinking.
    GameObject* copies[] = {Dot(1), Dot(2), bar->dotBgs[1]->gameObject(), bar->dotBgs[2]->gameObject()};
    bar->UpdateState(2, 0.f);
    ASSERT_EQ(bar->dots.size(), 1u);
    // The copies leave the lists at once but are only marked for destruction here; the child count
    // falls after the step.
    for (GameObject* g : copies)
        EXPECT_TRUE(g->destroyPending());
    Step();
    EXPECT_EQ(bar->gameObject()->childCount(), before);
    EXPECT_FALSE(bar->dot->destroyed());
}

TEST_F(GameTopBarTest, CopiedDotsOpenTheirOwnGift) {
    bar->SetRewardCount({10, 20, 30, 40}, 5);
    bar->UpdateState(4, 0.f);
    // Goes through the copy's own button instead of calling OnGiftClick, so it fails if a copied
    // dot has no click action or reports the template's index. Index 2 of the amounts is 30.
    Dot(2)->GetComponent<Button>()->Press();
    EXPECT_TRUE(bar->IsPopupShown());
    EXPECT_EQ(Gold(), "x30");
    EXPECT_EQ(bar->lastClickIdx, 2);
}

TEST_F(GameTopBarTest, ProgressWidths) {
    bar->UpdateState(3, 0.f);
    // Zero and less give an empty strip. Any positive value starts from the minimum length and
    // grows linearly to the full one, and values above 1 stay at full.
    const float full = bar->progressLength, least = bar->progressMinLength;
    ASSERT_GT(full, least);
    struct Case {
        float value, width;
    };
    const Case cases[] = {
        {0.f, 0.f},  {-0.5f, 0.f}, {0.001f, least + 0.001f * (full - least)}, {0.5f, least + 0.5f * (full - least)},
        {1.f, full}, {1.5f, full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        bar->SetProgress(c.value);
        EXPECT_NEAR(StripWidth(), c.width, 1e-3f);
    }
    // Progress changes only the strip's width; the height has to survive every update.
    const float height = bar->progress->sizeDelta().y;
    // UpdateState's second argument sets the strip by the same rule as SetProgress.
    bar->UpdateState(2, 0.25f);
    EXPECT_NEAR(StripWidth(), least + 0.25f * (full - least), 1e-3f);
    EXPECT_FLOAT_EQ(bar->progress->sizeDelta().y, height);
}

TEST_F(GameTopBarTest, GiftPopupShowsThatGiftsReward) {
    // Amounts go by gift index, with the final gift last: dots 0 and 1 pay 15 and 25, the final
    // gift 60. The 7 diamonds belong to the final gift alone, so their row is hidden for the dots.
    bar->SetRewardCount({15, 25, 60}, 7);
    bar->UpdateState(3, 0.f);

    bar->OnGiftClick(Dot(1));
    EXPECT_TRUE(bar->IsPopupShown());
    EXPECT_EQ(Gold(), "x25");
    EXPECT_FALSE(DiamondRowShown());
    // With room on both sides the popup is centred on its gift.
    EXPECT_NEAR(bar->giftPopup->transform().position().x, Dot(1)->transform().position().x, 1e-3f);

    // No closing tap is needed in between: the open popup is taken over by the final gift, whose
    // index 2 follows the two dots.
    bar->ClickLastGift();
    EXPECT_TRUE(bar->IsPopupShown());
    EXPECT_EQ(Gold(), "x60");
    EXPECT_TRUE(DiamondRowShown());
    EXPECT_EQ(bar->giftDiamondCount->text(), "x7");
    EXPECT_EQ(bar->lastClickIdx, 2);
    // Near the screen's edge the popup keeps inside it, 24 units from the edge.
    const Rect popup = RectTransform::Of(bar->giftPopup.Get())->WorldRect();
    EXPECT_NEAR(popup.xMax(), 1080.f - 24.f, 1e-2f);
    // Although pushed inwards, the popup still reaches past the centre of its gift.
    EXPECT_GT(popup.xMax(), EndGift()->transform().position().x);
}

TEST_F(GameTopBarTest, SecondTapClosesAndAnotherGiftMovesThePopup) {
    bar->SetRewardCount({1, 2, 3}, 4);
    bar->UpdateState(3, 0.f);
    bar->OnGiftClick(Dot(0));
    StepSeconds(1.f);
    bar->OnGiftClick(Dot(0));
    EXPECT_FALSE(bar->IsPopupShown());
    // -1 stands for no open gift. Were the old index kept, the next tap on dot 0 would count as a
    // second tap and not open it.
    EXPECT_EQ(bar->lastClickIdx, -1);
    EXPECT_EQ(bar->pendingCoroutine, nullptr);

    // Another gift while one is open: the popup moves and its 3 s start again.
    bar->OnGiftClick(Dot(0));
    StepSeconds(2.5f);
    bar->OnGiftClick(Dot(1));
    EXPECT_EQ(Gold(), "x2");
    // Five seconds after the first tap but only 2.5 after the second, so the popup is gone here if
    // the first timer still runs.
    StepSeconds(2.5f);
    EXPECT_TRUE(bar->IsPopupShown());
    EXPECT_FLOAT_EQ(PopupAlpha(), 1.f);
    // Now 3.5 s after the second tap, past both the 3 s wait and the fade.
    StepSeconds(1.f);
    EXPECT_FALSE(bar->IsPopupShown());
}

TEST_F(GameTopBarTest, TapDuringTheFadeGetsAFullPopup) {
    bar->SetRewardCount({1, 2, 3}, 4);
    bar->UpdateState(3, 0.f);
    bar->OnGiftClick(Dot(0));
    // Lands inside the fade, which starts at 3 s; the assertion below makes sure of it before the
    // second tap.
    StepSeconds(3.15f);
    ASSERT_LT(PopupAlpha(), 1.f);
    bar->OnGiftClick(Dot(1));
    EXPECT_FLOAT_EQ(PopupAlpha(), 1.f);
    // Just short of the new popup's 3 s. A fade left over from the first tap would have lowered
    // the alpha or hidden the popup by now.
    StepSeconds(2.9f);
    EXPECT_TRUE(bar->IsPopupShown());
    EXPECT_FLOAT_EQ(PopupAlpha(), 1.f);
}

TEST_F(GameTopBarTest, PopupLeftAloneFadesAfterThreeSecondsThenHides) {
    bar->SetRewardCount({5, 6}, 1);
    bar->UpdateState(2, 0.f);
    bar->ClickLastGift();
    StepSeconds(2.9f);
    EXPECT_TRUE(bar->IsPopupShown());
    EXPECT_FLOAT_EQ(PopupAlpha(), 1.f);
    StepSeconds(0.25f);  // 3.15 s: half way through the fade
    EXPECT_TRUE(bar->IsPopupShown());
    EXPECT_GT(PopupAlpha(), 0.1f);
    EXPECT_LT(PopupAlpha(), 0.9f);
    // 3.4 s in all, after the end of the fade.
    StepSeconds(0.25f);
    EXPECT_FALSE(bar->IsPopupShown());
    EXPECT_EQ(bar->pendingCoroutine, nullptr);
    // Shown again later at full opacity.
    bar->ClickLastGift();
    EXPECT_FLOAT_EQ(PopupAlpha(), 1.f);
}

TEST_F(GameTopBarTest, CancelPendingHidesAnOpenPopupAndIsHarmlessOtherwise) {
    // Called with nothing open, which must leave the bar as it was.
    bar->CancelPending();
    EXPECT_FALSE(bar->IsPopupShown());
    bar->SetRewardCount({5, 6}, 1);
    bar->UpdateState(2, 0.f);
    bar->ClickLastGift();
    bar->CancelPending();
    EXPECT_FALSE(bar->IsPopupShown());
    EXPECT_EQ(bar->pendingCoroutine, nullptr);
    // Longer than the wait and the fade together, so a timer that outlived the cancel would have
    // run in this time.
    StepSeconds(4.f);
    EXPECT_FALSE(bar->IsPopupShown());
}

TEST_F(GameTopBarTest, GiftsWithoutAmountsReadNothing) {
    // The cross-stitch mode lays out the dots but sets no amounts.
    bar->UpdateState(3, 0.f);
    // A tap on a gift without an amount must not be remembered either, or the next tap on it would
    // be taken for a closing one.
    bar->ClickLastGift();
    EXPECT_FALSE(bar->IsPopupShown());
    EXPECT_EQ(bar->lastClickIdx, -1);
    bar->OnGiftClick(Dot(1));
    EXPECT_FALSE(bar->IsPopupShown());

    // Fewer amounts than dots: the missing ones show nothing, the others still work.
    bar->SetRewardCount({9}, 2);
    // The three-part layout is still in place, and the single amount belongs to index 0, so dot 1
    // has none.
    bar->OnGiftClick(Dot(1));
    EXPECT_FALSE(bar->IsPopupShown());
    bar->OnGiftClick(Dot(0));
    EXPECT_TRUE(bar->IsPopupShown());
    EXPECT_EQ(Gold(), "x9");
}

TEST_F(GameTopBarTest, ResizedWindowMeasuresAgain) {
    bar->UpdateState(3, 0.5f);
    const float designLength = bar->progressLength;
    const float designTrack = bar->progressBg->sizeDelta().x;
    const float parentWidth = bar->endDot->parentRect()->rect().width;

    // A tablet-shaped window (wider than 9:16): the track takes 0.8 of the bar.
    Screen::SetSize(1440, 1920);
    // UpdateState is not called again: the bar measures itself anew within these frames and keeps
    // its three parts and its progress of 0.5.
    Step(2);
    EXPECT_FLOAT_EQ(bar->progressBg->sizeDelta().x, 0.8f * parentWidth);
    // For a parent 1080 wide the track is 864 and the strip's full length 950.4, so half progress
    // is 48 + 0.5 * 902.4 = 499.2.
    EXPECT_FLOAT_EQ(bar->progressLength, 1.1f * 0.8f * parentWidth);
    EXPECT_NEAR(StripWidth(), 48.f + 0.5f * (bar->progressLength - 48.f), 1e-3f);
    ASSERT_EQ(bar->dots.size(), 2u);
    EXPECT_NEAR(Fraction(bar->dots[1]), 0.98f * 2.f / 3.f, 1e-5f);

    // Back to a phone shape: the design widths return.
    Screen::SetSize(1080, 1920);
    // The design widths have to be remembered from the first measuring; working from the tablet
    // values would let the sizes drift with each resize.
    Step(2);
    EXPECT_FLOAT_EQ(bar->progressBg->sizeDelta().x, designTrack);
    EXPECT_FLOAT_EQ(bar->progressLength, designLength);
}

TEST_F(GameTopBarTest, CanvasMatchingHeightMovesTheFinalGiftOnResize) {
    // Matching the height keeps the canvas height fixed, so a wider window makes the canvas itself
    // wider and the final gift has to move. With startX at 96, endX becomes 1620 - 105.6 = 1514.4.
    canvas->matchWidthOrHeight = 1.f;
    Screen::SetSize(1080, 1920);
    Step(2);
    bar->UpdateState(3, 0.f);
    // Half again as wide at the same height: the canvas, and so the bar, is 1620 wide.
    Screen::SetSize(1620, 1920);
    Step(3);
    EXPECT_FLOAT_EQ(bar->endX, 1620.f - 1.1f * bar->startX);
    EXPECT_FLOAT_EQ(bar->endDot->anchoredPosition().x, bar->endX);
    EXPECT_NEAR(Fraction(bar->dots[0]), 0.98f / 3.f, 1e-5f);
}

TEST_F(GameTopBarTest, DisablingTheBarClosesItsPopup) {
    bar->SetRewardCount({5, 6}, 1);
    bar->UpdateState(2, 0.f);
    bar->ClickLastGift();
    // No step follows before the checks: the popup and its timer end within the call that disables
    // the bar.
    bar->gameObject()->SetActive(false);
    EXPECT_FALSE(bar->IsPopupShown());
    EXPECT_EQ(bar->pendingCoroutine, nullptr);
    bar->gameObject()->SetActive(true);
    // Opening and timing out once more shows that the disabled bar left no stale state behind.
    bar->ClickLastGift();
    EXPECT_TRUE(bar->IsPopupShown());
    StepSeconds(3.5f);
    EXPECT_FALSE(bar->IsPopupShown());
}

TEST_F(GameTopBarTest, UpdateStateBeforeStartMeasuresFirst) {
    GameObject* other = CreateUIObject("Other", canvasObject, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
    auto* fresh = GameTopBar::Create(other, GameTopBarArt::Load(GLINT_ASSETS_DIR));
    // No frame has run since Create, so the bar has not started and UpdateState has to do the
    // measuring itself.
    EXPECT_FALSE(fresh->inited);
    fresh->UpdateState(4, 1.f);
    EXPECT_TRUE(fresh->inited);
    EXPECT_EQ(fresh->dots.size(), 3u);
    EXPECT_FLOAT_EQ(fresh->progress->sizeDelta().x, fresh->progressLength);
    const float length = fresh->progressLength;
    Step();  // its own start measures nothing again
    EXPECT_FLOAT_EQ(fresh->progressLength, length);

    // A progress set before anything else still finds the strip's full length.
    auto* early = GameTopBar::Create(other, GameTopBarArt::Load(GLINT_ASSETS_DIR));
    // Writes width 0 to the strip. The full length has to be measured before this write, or the
    // later 1 would find a strip of no length.
    early->SetProgress(0.f);
    early->SetProgress(1.f);
    EXPECT_FLOAT_EQ(early->progressLength, length);
    EXPECT_FLOAT_EQ(early->progress->sizeDelta().x, length);
}

}  // namespace
