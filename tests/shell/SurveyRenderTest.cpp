/*
 * Draws the survey sheet over a plain page background and reads pixels back to see which answers
 * carry a mark. The fixture opens a 540 x 960 screen, loads the English phrases, hides the home
 * page and builds the dialogs; without GL the test is skipped. The test then answers its way to
 * the third page through the real toggles.
 */
#include "ScreenTestSupport.h"
#include "ShellTestSupport.h"

#include "shell/ModalSurvey.h"

#include "engine/core/FileUtil.h"
#include "engine/storage/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <gtest/gtest.h>

namespace glintwork {
namespace {

using glint::Color32;
using testing::ShellTest;
using testing::TestScreen;

class SurveyRenderTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (!screen.Open(*engine, 540, 960, ui.get()))
            GTEST_SKIP() << "no GL";
        auto csv = glint::ReadTextFile(std::string(GLINT_ASSETS_DIR) + "/config/Lang/en.csv");
        ASSERT_TRUE(csv);
        glint::Localization::Main().LoadCsv("English", *csv);
        glint::Localization::Main().SetCurrentLanguage("English");
        BuildShell();
        home->gameObject()->SetActive(false);
        style::PageBackground(scene);
        BuildSurveyDialogs(scene);
    }
    void TearDown() override {
        screen.Close();
        ShellTest::TearDown();
    }
    TestScreen screen;
};

// The branching page: a chosen answer shows its mark in the brand colour, another shows none.
TEST_F(SurveyRenderTest, AChosenAnswerShowsItsMark) {
    ModalSurveySheet* sheet = ModalSurveySheet::instance;
    sheet->Show();
    // Next needs an answer on each page, so the first two get one before the sheet can reach the
    // branching page.
    for (int page = 0; page < 2; ++page) {
        sheet->items().at(0)->GetComponent<glint::Toggle>()->SetIsOn(true);
        sheet->Next();
    }
    sheet->items().at(1)->GetComponent<glint::Toggle>()->SetIsOn(true);
    StepSeconds(0.5f);
    auto img = screen.Read("survey_sheet_branch");
    auto markAt = [&](int i) {
        const glint::Rect r = glint::RectTransform::Of(sheet->items().at(i)->Find("ring/mark"))->WorldRect();
        // World y grows upwards and image rows grow downwards, so a mark centred at y 700 is read
        // at row 260.
        return TestScreen::At(img, int(r.center().x), 960 - int(r.center().y));
    };
    auto isBrand = [](Color32 c) {
        return std::abs(int(c.r) - 0x7B) < 20 && std::abs(int(c.g) - 0x5C) < 20 && std::abs(int(c.b) - 0xFF) < 20;
    };
    EXPECT_TRUE(isBrand(markAt(1)));
    EXPECT_FALSE(isBrand(markAt(0)));
}

}  // namespace
}  // namespace glintwork
