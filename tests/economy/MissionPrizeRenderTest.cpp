// The mission prize dialog drawn in software at phone sizes: the gifts closed, one opened, all
// revealed after the video. Set GLINT_SCREENSHOT_DIR to keep the pictures.
#include "MissionPrizeTestSupport.h"

#include "engine/core/FileUtil.h"
#include "engine/render/Texture.h"
#include "engine/storage/Localization.h"
#include "engine/ui/UiDraw.h"

#include <cstdlib>

namespace glintwork::testing {
namespace {

using glint::GameObject;
using glint::Rect;

class MissionPrizeRenderTest : public MissionPrizeTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        auto table = glint::ReadTextFile(std::string(GLINT_ASSETS_DIR) + "/config/Lang/en.csv");
        ASSERT_TRUE(table);
        glint::Localization::Main().LoadCsv("English", *table);
        MissionPrizeTest::SetUp();
        auto [w, h] = GetParam();
        width = w;
        height = h;
        glint::Screen::SetSize(w, h);
        engine->Run(2);
    }

    // The frame's pixels, rows top-down.
    std::vector<glint::Color32> Shoot(const std::string& name) {
        const char* keep = std::getenv("GLINT_SCREENSHOT_DIR");
        std::string path = (keep ? fs::path(keep) : dir) / (name + "_" + std::to_string(height) + ".png");
        const auto& list = ui->BuildDrawList();
        EXPECT_TRUE(glint::WriteUiScreenshot(list, path, {255, 248, 241, 255}));
        auto bytes = glint::ReadBinaryFile(path);
        if (!bytes)
            return {};
        auto tex = glint::Texture2D::FromPng(bytes->data(), bytes->size());
        if (!tex)
            return {};
        auto px = tex->GetPixels32();
        std::vector<glint::Color32> top(px.size());
        for (int y = 0; y < height; ++y)
            std::copy_n(px.begin() + static_cast<ptrdiff_t>(height - 1 - y) * width, width,
                        top.begin() + static_cast<ptrdiff_t>(y) * width);
        return top;
    }

    static bool Inside(const Rect& inner, const Rect& outer) {
        return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
               inner.x + inner.width <= outer.x + outer.width + 0.5f &&
               inner.y + inner.height <= outer.y + outer.height + 0.5f;
    }
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }

    // Every shown label fits its box on one line inside the card, no smaller than the house's
    // smallest size and clear of the others; every shown button and gift lies inside the card.
    void ExpectTidy() {
        GameObject* card = prize->window->gameObject()->Find("Card");
        ASSERT_NE(card, nullptr);
        const Rect cardRect = glint::RectTransform::Of(card)->WorldRect();
        std::vector<std::pair<glint::Text*, Rect>> shown;
        for (glint::Text* t : card->GetComponentsInChildren<glint::Text>()) {
            if (t->text().empty() || !t->gameObject()->activeInHierarchy())
                continue;
            SCOPED_TRACE(t->gameObject()->name() + " \"" + t->text() + "\"");
            auto* rt = t->rectTransform();
            EXPECT_LE(t->preferredWidth(), rt->rect().width + 1.f) << "clipped";
            EXPECT_EQ(t->lineCount(), 1);
            EXPECT_GE(t->fontSize(), 28);
            const Rect r = rt->WorldRect();
            EXPECT_TRUE(Inside(r, cardRect));
            for (const auto& [other, o] : shown)
                EXPECT_FALSE(Overlap(r, o)) << "over " << other->text();
            shown.emplace_back(t, r);
        }
        for (glint::Button* b : card->GetComponentsInChildren<glint::Button>()) {
            if (b->gameObject()->activeInHierarchy()) {
                EXPECT_TRUE(Inside(glint::RectTransform::Of(b->gameObject())->WorldRect(), cardRect))
                    << b->gameObject()->name();
            }
        }
    }

    glint::Color32 At(const std::vector<glint::Color32>& px, GameObject* g) const {
        const Rect r = glint::RectTransform::Of(g)->WorldRect();
        const int x = static_cast<int>(r.x + r.width / 2), y = height - 1 - static_cast<int>(r.y + r.height / 2);
        return px[static_cast<size_t>(y) * width + x];
    }
    static bool Greyish(glint::Color32 c) { return std::abs(c.r - c.b) < 24 && std::abs(c.r - c.g) < 24; }

    int width = 0, height = 0;
};

TEST_P(MissionPrizeRenderTest, GiftsClosedOpenedAndRevealed) {
    ASSERT_NO_FATAL_FAILURE(Pending());
    Open();
    Step(0.4f);  // mid-shake
    Shoot("mission_prize_closed");
    ExpectTidy();
    EXPECT_TRUE(Up(prize->giftHint));

    OpenGift(0);
    auto px = Shoot("mission_prize_opened");
    ExpectTidy();
    ASSERT_FALSE(px.empty());
    // The opened coins are in colour, the unpicked gifts grey.
    EXPECT_FALSE(Greyish(At(px, prize->giftImages[0]->gameObject())));
    EXPECT_TRUE(Greyish(At(px, prize->giftImages[2]->gameObject())));
    EXPECT_TRUE(Up(prize->claimAd));

    prize->ClaimAll();
    video.Pay();
    Step(0.3f);
    px = Shoot("mission_prize_revealed");
    ExpectTidy();
    ASSERT_FALSE(px.empty());
    EXPECT_FALSE(Greyish(At(px, prize->giftImages[2]->gameObject())));
    EXPECT_TRUE(Up(prize->claim));
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, MissionPrizeRenderTest,
                         ::testing::Values(std::pair{540, 960}, std::pair{540, 1200}),
                         [](const auto& info) { return "h" + std::to_string(info.param.second); });

}  // namespace
}  // namespace glintwork::testing
