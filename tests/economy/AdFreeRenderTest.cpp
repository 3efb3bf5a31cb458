// The ad-free progress and congratulation dialogs drawn in software at phone sizes, in English.
// Set GLINT_SCREENSHOT_DIR to keep the pictures.
#include "RenderChecks.h"
#include "VideoDialogTestSupport.h"

#include "core/sdk/RemoteControl.h"
#include "economy/ModalRemoveAds.h"

#include "engine/storage/Localization.h"
#include "engine/ui/Widgets.h"

namespace glintwork::testing {
namespace {

using glint::GameObject;

// Each test runs once for each screen size given as its parameter. Besides the boxes of the
// labels, the tests read colours out of the drawn picture.
class AdFreeRenderTest : public VideoDialogTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    // The language table is loaded and the screen size set before the dialogs are built, so they
    // are laid out with the English texts at the size under test.
    void SetUp() override {
        VideoDialogTest::SetUp();
        auto csv = glint::ReadTextFile(std::string(GLINT_ASSETS_DIR) + "/config/Lang/en.csv");
        ASSERT_TRUE(csv);
        glint::Localization::Main().LoadCsv("English", *csv);
        glint::Localization::Main().SetCurrentLanguage("English");
        auto [w, h] = GetParam();
        width = w;
        height = h;
        glint::Screen::SetSize(w, h);
        rc = services->AddComponent<RemoteControl>();
        removeAds = BuildModalRemoveAds(canvasObject);
        congratulation = BuildModalCongratulation(canvasObject);
        engine->Run(2);
    }

    // Waits half a second for the window to finish opening, then returns the drawn pixels.
    std::vector<glint::Color32> Shoot(const std::string& name) {
        Step(0.5f);
        return ShootUi(*ui, dir, name, width, height);
    }
    static GameObject* Card(glint::Window* w) { return w->gameObject()->Find("Card"); }
    static void ExpectTidy(GameObject* card) { glintwork::testing::ExpectTidy(card, {.buttonsInside = true}); }
    // Takes the colour at fraction u of the object's width, half-way up. The layout's y grows
    // upwards while the picture's rows run down from the top, so y is flipped: on a 960 high
    // screen a centre at 120 is row 960 - 1 - 120 = 839. The object must lie on the screen, as the
    // index is not checked.
    glint::Color32 At(const std::vector<glint::Color32>& px, GameObject* g, float u) const {
        const glint::Rect r = glint::RectTransform::Of(g)->WorldRect();
        const int x = static_cast<int>(r.x + r.width * u), y = height - 1 - static_cast<int>(r.y + r.height * 0.5f);
        return px[static_cast<size_t>(y) * width + x];
    }

    int width = 0, height = 0;
    RemoteControl* rc = nullptr;
    ModalRemoveAds* removeAds = nullptr;
    ModalCongratulation* congratulation = nullptr;
};

TEST_P(AdFreeRenderTest, TheProgressIsLegibleUnderWayAndWhenReached) {
    struct Shot {
        const char* name;
        int today, ever;
        bool video;
    };
    // The widest counts the goals allow.
    rc->rewarded_to_removeads_daily = 10;
    rc->rewarded_to_removeads_forever = 100;
    // The first shot is 3 of 10 for the day and 1 of 100 in all; the second passes the day's goal
    // with 12 of 10 and just reaches the other.
    for (const Shot& s : {Shot{"remove_ads_under_way", 3, 1, true}, Shot{"remove_ads_reached", 12, 100, false}}) {
        SCOPED_TRACE(s.name);
        // The counts are put in place before Init, and the window opens only after it.
        rc->adCountMap[rc->todayKey] = s.today;
        prefs->SetInt("rewardVideoCount", s.ever);
        rc->Init();
        sdk->hasVideo = s.video;
        removeAds->window->TurnOn();
        auto px = Shoot(s.name);
        ASSERT_FALSE(px.empty());
        GameObject* card = Card(removeAds->window.Get());
        ExpectTidy(card);
        // The bar's colour runs as far as the progress and no further.
        GameObject* track = card->Find("Today/Track");
        // Samples near both ends of the track: a bar filled to 3 of 10 covers the first point but
        // not the second, a full one covers both.
        const glint::Color32 start = At(px, track, 0.05f), end = At(px, track, 0.95f);
        EXPECT_LT(start.r, 120) << "the day's fill is green";
        if (s.today >= 10) {
            EXPECT_EQ(end, start) << "a reached goal fills the bar";
        } else {
            EXPECT_GT(end.r, 200) << "the rest of the track is light";
        }
        // Without a video the button is greyed, not the brand's violet.
        const glint::Color32 face = At(px, removeAds->button->gameObject(), 0.9f);
        // Violet has far more blue than red, while grey has them nearly equal; a gap above 60
        // tells the two apart.
        EXPECT_EQ(face.b - face.r > 60, s.video) << int(face.r) << " " << int(face.b);
        // Closes the window and lets it finish, so the next shot starts from a closed dialog.
        removeAds->window->TurnOff();
        Step(0.5f);
    }
}

TEST_P(AdFreeRenderTest, TheCongratulationIsLegibleForADayAndForGood) {
    rc->rewarded_to_removeads_forever = 100;
    for (bool oneday : {true, false}) {
        SCOPED_TRACE(oneday ? "a day" : "for good");
        congratulation->Show(oneday);
        Shoot(oneday ? "congratulation_day" : "congratulation_forever");
        GameObject* card = Card(congratulation->window.Get());
        ExpectTidy(card);
        EXPECT_TRUE(glintwork::testing::Inside(glint::RectTransform::Of(card->Find("Art/Image"))->WorldRect(),
                                               glint::RectTransform::Of(card->Find("Art"))->WorldRect()))
            << "the picture sits on its disc";
        congratulation->window->TurnOff();
        Step(0.5f);
    }
}

// The width is the same in both sizes, so the height names the runs: h960 and h1200.
INSTANTIATE_TEST_SUITE_P(PhoneSizes, AdFreeRenderTest, ::testing::Values(std::pair{540, 960}, std::pair{540, 1200}),
                         [](const auto& info) { return "h" + std::to_string(info.param.second); });

}  // namespace
}  // namespace glintwork::testing
