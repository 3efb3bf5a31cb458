// The newcomer dialog drawn in software at phone sizes, mid-ladder so that every kind of step and
// mark is on show. Set GLINT_SCREENSHOT_DIR to keep the pictures.
#include "NewComerTestSupport.h"
#include "RenderChecks.h"

#include "engine/core/FileUtil.h"
#include "engine/storage/Localization.h"

namespace glintwork::testing {
namespace {

class NewComerRenderTest : public NewComerTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        auto table = glint::ReadTextFile(std::string(GLINT_ASSETS_DIR) + "/config/Lang/en.csv");
        ASSERT_TRUE(table);
        glint::Localization::Main().LoadCsv("English", *table);
        NewComerTest::SetUp();
        auto [w, h] = GetParam();
        width = w;
        height = h;
        glint::Screen::SetSize(w, h);
        engine->Run(2);
    }

    int width = 0, height = 0;
};

TEST_P(NewComerRenderTest, TheLadderIsLegibleWithEveryKindOfStep) {
    // Rows 4..9: two taken, a free one open, then a video, an unlisted pack and a free one locked.
    Open(5);
    newcomer->Show();
    Step(0.5f);
    glint::GameObject* card = newcomer->card.Get();
    ExpectTidy(card, {.buttonsInside = true});
    auto px = ShootUi(*ui, dir, "newcomer_ladder_" + std::to_string(width), width, height);
    ASSERT_FALSE(px.empty());
    // The dialog stays on the screen at both heights.
    const glint::Rect r = glint::RectTransform::Of(card)->WorldRect();
    EXPECT_GE(r.x, 0.f);
    EXPECT_LE(r.x + r.width, static_cast<float>(width));
    EXPECT_GE(r.y, 0.f);
    EXPECT_LE(r.y + r.height, static_cast<float>(height));
    // The cells keep apart.
    for (int a = 0; a < NewComerLadder::SLOTS; ++a)
        for (int b = a + 1; b < NewComerLadder::SLOTS; ++b)
            EXPECT_FALSE(Overlap(glint::RectTransform::Of(Cell(a)->gameObject())->WorldRect(),
                                 glint::RectTransform::Of(Cell(b)->gameObject())->WorldRect()))
                << a << " over " << b;

    // From the start: a free step open, a pack with its price.
    newcomer->Hide();
    newcomer->ladder->lastObtainIdx = -1;
    newcomer->Show();
    Step(0.5f);
    ExpectTidy(newcomer->card.Get(), {.buttonsInside = true});
    ShootUi(*ui, dir, "newcomer_start_" + std::to_string(width), width, height);
}

INSTANTIATE_TEST_SUITE_P(Phones, NewComerRenderTest,
                         ::testing::Values(std::pair{540, 960}, std::pair{540, 1200}, std::pair{720, 960}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace glintwork::testing
