// The settings page and its dialogs drawn at 540 x 960: the switches read at a glance (brand
// colour on, grey off, knob at the matching end), the stars fill as tapped. With
// GLINT_SCREENSHOT_DIR set, each screen is also written there as a PNG to look at.
#include "ScreenTestSupport.h"
#include "SettingTestSupport.h"

#include "core/ui/HouseStyle.h"
#include "engine/core/FileUtil.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Localization.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/input/Screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace glintwork::testing {
namespace {

using glint::Color32;

class SettingRenderTest : public SettingTest {
protected:
    static constexpr int W = 540, H = 960;

    void SetUp() override {
        SettingTest::SetUp();
        if (!screen.Open(*engine, W, H))
            GTEST_SKIP() << "no GL";
        auto csv = glint::ReadTextFile(std::string(GLINT_ASSETS_DIR) + "/config/Lang/en.csv");
        ASSERT_TRUE(csv);
        glint::Localization::Main().LoadCsv("English", *csv);
        // The canvas again, now that the UI runs.
        CloseApp();
        OpenApp();
        BuildAll();
        page->SetupState(false);
    }
    void TearDown() override {
        CloseApp();
        screen.Close();
        SettingTest::TearDown();
    }

    glint::PngImage Shot(const char* name) {
        for (int i = 0; i < 30; ++i)
            engine->Step();
        return screen.Read(name);
    }
    static Color32 At(const glint::PngImage& img, glint::Vector2 p) {
        const size_t n = img.format == glint::TextureFormat::RGB24 ? 3 : 4;
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        const uint8_t* px = &img.pixels[(static_cast<size_t>(y) * img.width + x) * n];
        return {px[0], px[1], px[2], 255};
    }
    static bool Near(Color32 a, glint::Color b, int tolerance = 12) {
        auto c = [](float v) { return static_cast<int>(std::lround(v * 255.f)); };
        return std::abs(a.r - c(b.r)) <= tolerance && std::abs(a.g - c(b.g)) <= tolerance &&
               std::abs(a.b - c(b.b)) <= tolerance;
    }
    // Screen pixels (bottom-up) of a point of an object given in its own rectangle's units.
    static glint::Vector2 ScreenOf(glint::GameObject* g, glint::Vector2 local = {0, 0}) {
        glint::Vector3 w = g->transform().TransformPoint({local.x, local.y, 0});
        return {w.x, w.y};
    }
    // The knob's screen x against its track's centre: > 0 on, < 0 off.
    static float KnobOffset(glint::Toggle* t) {
        glint::GameObject* track = t->gameObject()->Find("Switch");
        return ScreenOf(track->Find("Knob")).x - ScreenOf(track).x;
    }
    // A point of the track away from the knob, on the side the knob left.
    static glint::Vector2 TrackFree(glint::Toggle* t) {
        glint::GameObject* track = t->gameObject()->Find("Switch");
        const float side = t->isOn() ? -1.f : 1.f;
        return ScreenOf(track, {side * 52.f, 0});
    }

    TestScreen screen;
};

TEST_F(SettingRenderTest, SwitchesShowTheirStateInTheHouseColours) {
    page->OnMusicStateChange(false);
    page->gameObject()->SetActive(true);
    auto img = Shot("settings");
    ASSERT_EQ(img.width, W);
    // Sound on, music off.
    EXPECT_TRUE(Near(At(img, TrackFree(page->soundToggle)), style::BRAND));
    EXPECT_GT(KnobOffset(page->soundToggle), 5.f);
    EXPECT_TRUE(Near(At(img, TrackFree(page->musicToggle)), style::DISABLED));
    EXPECT_LT(KnobOffset(page->musicToggle), -5.f);
    // The knob is white either way.
    EXPECT_TRUE(Near(At(img, ScreenOf(page->musicToggle->gameObject()->Find("Switch/Knob"))), style::CARD));

    // A tap on the row flips it; the knob slides over.
    page->musicToggle->SetIsOn(true);
    auto after = Shot("settings_music_on");
    EXPECT_TRUE(Near(At(after, TrackFree(page->musicToggle)), style::BRAND));
    EXPECT_GT(KnobOffset(page->musicToggle), 5.f);

    // The list scrolls to its last row, which clears the bottom edge.
    auto* scroll = page->gameObject()->Find("Scroll")->GetComponent<glint::ScrollRect>();
    scroll->SetVerticalNormalizedPosition(0.f);
    Shot("settings_bottom");
    glint::Vector2 terms = ScreenOf(page->gameObject()->Find("Scroll/Content/AboutCard/Terms"));
    EXPECT_GT(terms.y, 40.f);
    EXPECT_LT(terms.y, H / 2.f);
}

TEST_F(SettingRenderTest, OnATallScreenTheWholeListFits) {
    screen.Resize(W, 1200);
    page->gameObject()->SetActive(true);
    Shot("settings_tall");
    // The narrower canvas keeps the page's margins: every card and switch is inside the screen.
    for (const char* card : {"SoundCard", "PlayCard", "ShareCard", "AboutCard"}) {
        auto* rt = glint::RectTransform::Of(page->gameObject()->Find(std::string("Scroll/Content/") + card));
        glint::Rect r = rt->WorldRect();
        EXPECT_GE(r.x, 16.f) << card;
        EXPECT_LE(r.x + r.width, W - 16.f) << card;
    }
    glint::GameObject* knob = page->musicToggle->gameObject()->Find("Switch/Knob");
    EXPECT_LT(ScreenOf(knob).x, W - 30.f);
    glint::Vector2 title = ScreenOf(page->gameObject()->Find("TopBar/Title"));
    EXPECT_NEAR(title.x, W / 2.f, 1.f);
    EXPECT_GT(title.y, 1200.f - 100.f);
}

TEST_F(SettingRenderTest, DialogsOpenOverTheScrim) {
    modalSetting->Show();
    Shot("modal_setting");
    modalSetting->Hide();

    modalRate->Show();
    auto rate = Shot("modal_rate");
    glint::Vector2 lastStar = ScreenOf(modalRate->stars[4]->gameObject());
    Color32 emptyStar = At(rate, lastStar);
    // Grey: no colour channel stands out.
    EXPECT_LT(std::abs(emptyStar.r - emptyStar.b), 40);
    modalRate->OnStarClick(4);
    auto rated = Shot("modal_rate_rated");
    Color32 filledStar = At(rated, lastStar);
    EXPECT_GT(filledStar.r - filledStar.b, 80) << "a filled star is yellow";
    modalRate->window->TurnOff();

    modalPermission->Show();
    Shot("modal_permission");
}

}  // namespace
}  // namespace glintwork::testing
