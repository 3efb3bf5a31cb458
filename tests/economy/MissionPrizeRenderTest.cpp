// The mission prize dialog drawn in software at phone sizes: the gifts closed, one opened, all
// revealed after the video. Set GLINT_SCREENSHOT_DIR to keep the pictures.
#include "MissionPrizeTestSupport.h"
#include "RenderChecks.h"

#include "engine/core/FileUtil.h"
#include "engine/render/Texture.h"
#include "engine/storage/Localization.h"
#include "engine/ui/UiDraw.h"

#include <cstdlib>

namespace glintwork::testing {
namespace {

using glint::GameObject;
using glint::Rect;

// Runs the prize dialog's scene once for each phone size, with the size taken from the test
// parameter.
class MissionPrizeRenderTest : public MissionPrizeTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        auto table = glint::ReadTextFile(std::string(GLINT_ASSETS_DIR) + "/config/Lang/en.csv");
        ASSERT_TRUE(table);
        glint::Localization::Main().LoadCsv("English", *table);
        // The English table is loaded before this call builds the dialog, so the labels can find
        // their phrases.
        MissionPrizeTest::SetUp();
        auto [w, h] = GetParam();
        width = w;
        height = h;
        glint::Screen::SetSize(w, h);
        // The size changes after the scene is built, so frames have to run before positions are
        // measured or drawn.
        engine->Run(2);
    }

    std::vector<glint::Color32> Shoot(const std::string& name) { return ShootUi(*ui, dir, name, width, height); }
    // The card's labels and its shown buttons and gifts.
    void ExpectTidy() {
        glintwork::testing::ExpectTidy(prize->window->gameObject()->Find("Card"), {.buttonsInside = true});
    }

    // Reads the pixel at an object's centre, which must lie on the screen. World y grows upwards
    // and rows grow downwards: at height 960, a centre at y 300 is row 960 - 1 - 300 = 659.
    glint::Color32 At(const std::vector<glint::Color32>& px, GameObject* g) const {
        const Rect r = glint::RectTransform::Of(g)->WorldRect();
        const int x = static_cast<int>(r.x + r.width / 2), y = height - 1 - static_cast<int>(r.y + r.height / 2);
        return px[static_cast<size_t>(y) * width + x];
    }
    // Grey means red lies within 24 of both blue and green: (120, 130, 125) passes, (230, 180, 60)
    // does not.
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
    // At indexes into the pixels, so an empty picture must end the test first.
    ASSERT_FALSE(px.empty());
    // The opened coins are in colour, the unpicked gifts grey.
    EXPECT_FALSE(Greyish(At(px, prize->giftImages[0]->gameObject())));
    EXPECT_TRUE(Greyish(At(px, prize->giftImages[2]->gameObject())));
    EXPECT_TRUE(Up(prize->claimAd));

    prize->ClaimAll();
    // The other gifts are revealed once the video has paid out, so gift 2 turns from grey to
    // coloured after this call.
    video.Pay();
    Step(0.3f);
    px = Shoot("mission_prize_revealed");
    ExpectTidy();
    ASSERT_FALSE(px.empty());
    EXPECT_FALSE(Greyish(At(px, prize->giftImages[2]->gameObject())));
    EXPECT_TRUE(Up(prize->claim));
}

// Both widths are 540, so the height alone gives each case a distinct name, such as h960.
INSTANTIATE_TEST_SUITE_P(PhoneSizes, MissionPrizeRenderTest,
                         ::testing::Values(std::pair{540, 960}, std::pair{540, 1200}),
                         [](const auto& info) { return "h" + std::to_string(info.param.second); });

}  // namespace
}  // namespace glintwork::testing
