/*
 * Checks when the home page's continue tip appears, which work it offers, how it writes the
 * percentage and when it frees its state texture. Tests that go through the page insert their
 * works first, then call Build and Show and let time pass with Seconds. The texture test calls the
 * tip's own Show instead, which lets it choose the picture and skip the delay.
 */
#include "HomeTestSupport.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace glintwork::testing {
namespace {

class ContinueTipTest : public HomeTest {
protected:
    // The state fills columns 0 and 1, 8 of 16 cells, whatever progress says. The expected
    // percentages therefore follow Progress and not the picture's cells.
    std::shared_ptr<Pic> AddWork(const std::string& name, float progress, int64_t updated) {
        return AddPic(name, 4, 4, [&](Pic& p) {
            p.Progress = progress;
            p.UpdatedAt = updated;
            p.IndexBytes = StatePng(4, 4, [](int x, int) { return x < 2; });
        });
    }
    // Read from the page on each call, so it follows a second Build within one test.
    ContinueTip* tip() const { return page.continueTip; }
    bool TipShown() const { return tip()->gameObject()->activeSelf(); }
};

TEST_F(ContinueTipTest, ShortlyAfterTheFirstStartTheNewestWorkIsOfferedWithItsProgressRoundedDown) {
    AddWork("older", 0.5f, now - 5000);
    auto newest = AddWork("newest", 0.999f, now - 1000);
    Build();
    Show();
    // Brackets the delay: still hidden after 0.15 seconds, shown and already at its end position
    // after 0.55.
    Seconds(0.15f);
    EXPECT_FALSE(TipShown());
    Seconds(0.4f);
    ASSERT_TRUE(TipShown());
    EXPECT_EQ(tip()->pic->NameText(), "newest");
    EXPECT_EQ(tip()->text->text(), "99%");
    EXPECT_TRUE(tip()->OwnsStateTexture());
    ASSERT_NE(tip()->image->material, nullptr);
    EXPECT_NE(tip()->image->material->GetTexture("StateTex"), nullptr);
    auto* rt = glint::RectTransform::Of(tip()->gameObject());
    EXPECT_FLOAT_EQ(rt->anchoredPosition().x, tip()->endX);
    EXPECT_GT(tip()->startX, tip()->endX);

    // It leaves by itself; a later visit does not offer it again.
    Seconds(5.5f);
    EXPECT_FALSE(TipShown());
    // Switching the root off and on stands for a later visit. The 0.5 seconds that follow are
    // longer than the 0.3 after which a first offer is up in the tap test.
    page.root->SetActive(false);
    page.root->SetActive(true);
    Seconds(0.5f);
    EXPECT_FALSE(TipShown());
}

TEST_F(ContinueTipTest, NothingIsOfferedForTheTutorialPictureOrWithoutUnfinishedWork) {
    // The empty catalogue has to come first, as the work added in the second round stays. That
    // work matches the one offered in the tap test except for its name.
    for (bool tutorial : {false, true}) {
        SCOPED_TRACE(tutorial);
        if (tutorial)
            AddWork("tutorial", 0.4f, now - 1000);
        Build();
        Show();
        Seconds(0.5f);
        EXPECT_FALSE(TipShown());
        // The bottom bar and the tip are destroyed separately from the root, so the second round
        // starts without leftovers.
        glint::GameObject::DestroyImmediate(page.root);
        glint::GameObject::DestroyImmediate(page.bottomBar->gameObject());
        glint::GameObject::DestroyImmediate(tip()->gameObject());
    }
}

TEST_F(ContinueTipTest, ThePercentageIsRoundedDown) {
    // 0.29f is really about 0.28999999: multiplied by 100 in double and cut it would give 28,
    // while the float product rounds to exactly 29. 0.005f gives 0.5, which must become 0 and not
    // 1.
    const std::vector<std::pair<float, const char*>> cases = {
        {0.999f, "99%"}, {0.29f, "29%"}, {0.01f, "1%"}, {0.005f, "0%"}, {0.5f, "50%"}};
    for (const auto& [progress, text] : cases)
        EXPECT_EQ(ContinueTip::PercentText(progress), text) << progress;
}

TEST_F(ContinueTipTest, TheTipFreesTheStateTextureOfThePictureItShowedBefore) {
    auto first = AddWork("first", 0.3f, now - 2000);
    auto second = AddWork("second", 0.6f, now - 3000);
    Build();
    tip()->Show(first).Forget();
    Frames(2);
    ASSERT_TRUE(tip()->OwnsStateTexture());
    // The shared pointer keeps the object alive, so destroyed() can still be asked after the tip
    // has let go of it.
    auto firstState = std::dynamic_pointer_cast<glint::Texture2D>(tip()->image->material->GetTexture("StateTex"));
    ASSERT_NE(firstState, nullptr);
    tip()->Show(second).Forget();
    Frames(2);
    EXPECT_TRUE(firstState->destroyed());
    auto secondState = std::dynamic_pointer_cast<glint::Texture2D>(tip()->image->material->GetTexture("StateTex"));
    ASSERT_NE(secondState, nullptr);
    EXPECT_FALSE(secondState->destroyed());
    EXPECT_EQ(tip()->text->text(), "60%");
    // No further Show follows, so the last texture has to be freed by the tip's own destruction.
    glint::GameObject::DestroyImmediate(tip()->gameObject());
    EXPECT_TRUE(secondState->destroyed());
}

TEST_F(ContinueTipTest, AnImageThatCannotBeLoadedLeavesTheTipHidden) {
    auto work = AddWork("broken", 0.4f, now - 1000);
    // Only the image fails; the state bytes are valid. The tip must therefore not keep a state
    // texture for a picture it cannot show.
    failing.insert(work->ImageUriText());
    Build();
    Show();
    Seconds(0.5f);
    EXPECT_FALSE(TipShown());
    EXPECT_FALSE(tip()->OwnsStateTexture());
}

TEST_F(ContinueTipTest, ATapHidesTheTipAtOnceAndForgetsThePicture) {
    AddWork("work", 0.4f, now - 1000);
    Build();
    Show();
    Seconds(0.3f);
    ASSERT_TRUE(TipShown());
    // No frame runs before the checks, so hiding and clearing pic must both happen inside the
    // call.
    tip()->OnClick();
    EXPECT_FALSE(TipShown());
    EXPECT_EQ(tip()->pic, nullptr);
    // The pending slide-out finds nothing to do.
    Seconds(5.5f);
    EXPECT_FALSE(TipShown());
}

}  // namespace
}  // namespace glintwork::testing
