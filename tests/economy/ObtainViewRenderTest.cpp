/*
 * Draws the reward dialog in software and judges the layout by the rectangles of its labels,
 * buttons and prize items. Each test sets the screen size, shows a reward, steps the engine until
 * the card has settled and then calls ExpectTidy, which reads the live layout and not the picture.
 * Shoot writes the PNG, and one test reads it back to check its size and a corner pixel.
 */
#include "EconomyTestSupport.h"

#include "engine/core/FileUtil.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiDraw.h"
#include "engine/ui/Widgets.h"

#include <cstdlib>

namespace glintwork::testing {
namespace {

using glint::GameObject;
using glint::Rect;

// Drawn in software at phone sizes. Set GLINT_SCREENSHOT_DIR to keep the pictures.
class ObtainViewRenderTest : public EconomyTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void Open(int w, int h) {
        glint::Screen::SetSize(w, h);
        engine->Run(2);
    }
    // Returns the path so that a caller can load the picture again. A failed write is only
    // recorded here and does not stop the test. Names carry the screen height, which keeps the
    // runs from overwriting each other in a shared folder.
    std::string Shoot(const std::string& name) {
        const char* keep = std::getenv("GLINT_SCREENSHOT_DIR");
        std::string path = (keep ? fs::path(keep) : dir) / (name + ".png");
        const auto& list = ui->BuildDrawList();
        EXPECT_TRUE(glint::WriteUiScreenshot(list, path, {255, 248, 241, 255}));
        return path;
    }
    // Half a unit of slack on each side absorbs float rounding: with an outer edge at 10, an inner
    // edge at 9.6 passes and one at 9.4 fails.
    static bool Inside(const Rect& inner, const Rect& outer) {
        return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
               inner.x + inner.width <= outer.x + outer.width + 0.5f &&
               inner.y + inner.height <= outer.y + outer.height + 0.5f;
    }
    // The comparisons are strict, so boxes that only touch do not overlap: 0 to 10 beside 10 to 20
    // is fine.
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }
    // Every shown label of the card fits its box on one line and stays inside the card.
    void ExpectTidy() {
        GameObject* card = dialog->window->gameObject()->Find("Card");
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(card);
        ASSERT_TRUE(card->Find("Face"));
        Rect cardRect = glint::RectTransform::Of(card->Find("Face"))->WorldRect();
        auto labels = card->GetComponentsInChildren<glint::Text>();
        for (glint::Text* t : labels) {
            if (t->text().empty())
                continue;
            SCOPED_TRACE(t->gameObject()->name() + " \"" + t->text() + "\"");
            auto* rt = t->rectTransform();
            EXPECT_LE(t->preferredWidth(), rt->rect().width + 1.f) << "clipped";
            EXPECT_EQ(t->lineCount(), 1);
            EXPECT_TRUE(Inside(rt->WorldRect(), cardRect));
            EXPECT_GE(t->fontSize(), 28);
        }
        std::vector<Rect> shown;
        // A button may be null or hidden in some reward modes, and hidden ones may share a place,
        // so only those active in the hierarchy are compared.
        for (auto* b : {dialog->claimDoubleVideoButton.Get(), dialog->claimButton.Get(), dialog->claimButton2.Get(),
                        dialog->claimTripleButton.Get()})
            if (b && b->gameObject()->activeInHierarchy()) {
                Rect r = b->GetComponent<glint::Graphic>()->rectTransform()->WorldRect();
                EXPECT_TRUE(Inside(r, cardRect)) << b->gameObject()->name();
                for (const Rect& o : shown)
                    EXPECT_FALSE(Overlap(r, o)) << b->gameObject()->name();
                // Added after the comparison, so a button is never tested against itself and each
                // pair is tested once.
                shown.push_back(r);
            }
        // No label lies under a button but the button's own.
        for (glint::Text* t : labels) {
            if (t->text().empty())
                continue;
            Rect r = t->rectTransform()->WorldRect();
            for (auto* b : {dialog->claimDoubleVideoButton.Get(), dialog->claimButton.Get(), dialog->claimButton2.Get(),
                            dialog->claimTripleButton.Get()})
                if (b && b->gameObject()->activeInHierarchy() && t->gameObject()->parent() != b->gameObject()) {
                    // Only a label that is a direct child of the button is exempt; one nested
                    // deeper would be reported.
                    EXPECT_FALSE(Overlap(r, b->GetComponent<glint::Graphic>()->rectTransform()->WorldRect()))
                        << t->text() << " under " << b->gameObject()->name();
                }
        }
        // The prize items do not overlap each other either.
        GameObject* panel = dialog->panel.Get();
        for (int i = 0; i < panel->childCount(); ++i) {
            GameObject* kind = panel->GetChild(i);
            // Hidden kinds are skipped, and a kind with a single child has nothing to collide
            // with. childCount includes hidden children, so the loop below still checks each one.
            if (!kind->activeSelf() || kind->childCount() < 2)
                continue;
            std::vector<Rect> items;
            for (int k = 0; k < kind->childCount(); ++k)
                if (kind->GetChild(k)->activeSelf()) {
                    Rect r = glint::RectTransform::Of(kind->GetChild(k))->WorldRect();
                    for (const Rect& o : items)
                        EXPECT_FALSE(Overlap(r, o)) << kind->name() << " item " << k;
                    items.push_back(r);
                }
        }
    }
};

TEST_P(ObtainViewRenderTest, TheCompletionRewardIsLegibleAndNothingOverlaps) {
    auto [w, h] = GetParam();
    Open(w, h);
    dialog->Show(60, ObtainType::CoinDia, "", true, nullptr, 1, 850, true, false);
    // A short run catches the dialog early, for the gift picture; the longer step after it lets
    // the card settle before anything is measured.
    engine->Run(20);
    std::string gift = Shoot("obtain_gift_" + std::to_string(h));
    Step(1.5f);
    ExpectTidy();
    std::string shot = Shoot("obtain_dia_" + std::to_string(h));
    auto bytes = glint::ReadBinaryFile(shot);
    ASSERT_TRUE(bytes);
    auto tex = glint::Texture2D::FromPng(bytes->data(), bytes->size());
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), w);
    EXPECT_EQ(tex->height(), h);
    // The card is white in the middle and the scrim darkens the corners to about half.
    auto px = tex->GetPixels32();
    // Pixels lie row by row, so at 540 wide the point (4, 4) is index 4 x 540 + 4 = 2164.
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * w + x]; };
    // The backdrop's red is 255, so half is about 127, and the bounds leave some room on both
    // sides.
    EXPECT_LT(at(4, 4).r, 150);
    EXPECT_GT(at(4, 4).r, 100);
}

TEST_P(ObtainViewRenderTest, CoinAndPropRewardsShowTheirBalances) {
    auto [w, h] = GetParam();
    Open(w, h);
    dialog->Show(40, ObtainType::CoinProp, "novice_pack", false, nullptr, 2, 0, false, false);
    Step(1.5f);
    ExpectTidy();
    EXPECT_TRUE(dialog->coinBadge->activeInHierarchy());
    EXPECT_TRUE(dialog->toolBadge->activeInHierarchy());
    // The badge shows the balance from before the reward: the 40 coins are not in it until the
    // claim.
    EXPECT_EQ(dialog->coinText->text(), "300");
    Shoot("obtain_coinprop_" + std::to_string(h));
    dialog->Claim();
    engine->Run(12);
    Shoot("obtain_flight_" + std::to_string(h));
}

// Both sizes are 540 wide, so the height alone names the case. Test names must be unique, so a
// second width at the same height would need the width in the name too.
INSTANTIATE_TEST_SUITE_P(PhoneSizes, ObtainViewRenderTest, ::testing::Values(std::pair{540, 960}, std::pair{540, 1200}),
                         [](const auto& info) { return "h" + std::to_string(info.param.second); });

}  // namespace
}  // namespace glintwork::testing
