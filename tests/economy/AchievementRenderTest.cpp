// The achievement dialog and the page's rows drawn in software at phone sizes: every text fits its
// box on one line and stays clear of the others. Set GLINT_SCREENSHOT_DIR to keep the pictures.
#include "AchievementTestSupport.h"
#include "RenderChecks.h"

#include "economy/CellAchievement.h"

#include "core/ui/HouseStyle.h"

#include "engine/core/FileUtil.h"
#include "engine/storage/Localization.h"
#include "engine/ui/UiDraw.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace glintwork::testing {
namespace {

using glint::GameObject;
using glint::Rect;

class AchievementRenderTest : public AchievementTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    bool RealBadges() const override { return true; }
    void SetUp() override {
        auto table = glint::ReadTextFile(std::string(GLINT_ASSETS_DIR) + "/config/Lang/en.csv");
        ASSERT_TRUE(table);
        glint::Localization::Main().LoadCsv("English", *table);
        AchievementTest::SetUp();
        auto [w, h] = GetParam();
        width = w;
        height = h;
        glint::Screen::SetSize(w, h);
        engine->Run(2);
    }

    // The badges decode on worker threads, in real time: frames run until they are in.
    void Shoot(const std::string& name) {
        for (int i = 0; i < 60; ++i) {
            engine->Run(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ShootUi(*ui, dir, name, width, height);
    }

    // The shown labels under root: one line, inside their box, apart from each other.
    static void ExpectTidy(GameObject* root) {
        glintwork::testing::ExpectTidy(root, {.insidePanel = false, .minFontSize = 0});
    }

    int width = 0, height = 0;
};

TEST_P(AchievementRenderTest, OneCardTwoCardsWithDotsAndAClaimedCard) {
    ASSERT_NO_FATAL_FAILURE(Seed({{"festival", 2}}));
    manager->CompletePic(Picture("festival"), false);
    Step(1.5f);
    Shoot("achievement_one_card");
    ASSERT_EQ(modal->Cards().size(), 1u);
    ExpectTidy(modal->Cards()[0]->gameObject());
    EXPECT_EQ(modal->Cards()[0]->task->BadgeUri(), "Assets/UI/v3/achievement/badge/ic_party king_2.png")
        << "the badge of the level just reached";
    modal->Close();
    Step(0.5f);

    ASSERT_NO_FATAL_FAILURE(Seed({{"magician", 1}}));
    manager->CompletePic(Picture("fashion"), true);
    Step(1.5f);
    Shoot("achievement_two_cards");
    ASSERT_EQ(modal->Cards().size(), 2u);
    ExpectTidy(modal->Cards()[0]->gameObject());
    ExpectTidy(modal->Cards()[1]->gameObject());
    // Page 1 fills the screen's middle; page 2 waits one screen to the right.
    const Rect first = glint::RectTransform::Of(modal->Cards()[0]->gameObject())->WorldRect();
    const Rect second = glint::RectTransform::Of(modal->Cards()[1]->gameObject())->WorldRect();
    EXPECT_NEAR(first.x + first.width / 2, glint::Screen::width() / 2.f, 1.f);
    EXPECT_NEAR(second.x - first.x, static_cast<float>(glint::Screen::width()), 1.f);
    modal->Cards()[0]->OnClaimClick();
    Step(1.f);
    Shoot("achievement_one_claimed");
    ExpectTidy(modal->Cards()[0]->gameObject());
}

TEST_P(AchievementRenderTest, ThePageRowsOfARewardAGoalUnderWayAndAGoalNotStarted) {
    ASSERT_NO_FATAL_FAILURE(Seed({{"people", 3}, {"food", 2}}, "people-2"));
    // As wide as the page's list between its margins.
    GameObject* list = style::Node("List", canvasObject, {0, 0}, {984, 3 * ACHIEVEMENT_CELL_HEIGHT});
    auto tasks = manager->rules.GetTasks();
    ASSERT_EQ(tasks.front()->PendingKey(), "people-2");
    std::vector<std::shared_ptr<AchievementTask>> shown{
        tasks[0], *std::find_if(tasks.begin(), tasks.end(), [](auto& t) { return t->type == "food"; }),
        *std::find_if(tasks.begin(), tasks.end(), [](auto& t) { return t->type == "fun"; })};
    for (size_t i = 0; i < shown.size(); ++i) {
        GameObject* row = manager->MakeCell(list);
        glint::RectTransform::Of(row)->SetAnchoredPosition(
            {0, (1.f - static_cast<float>(i)) * ACHIEVEMENT_CELL_HEIGHT});
        manager->BindCell(row, shown[i]);
    }
    Shoot("achievement_rows");
    for (int i = 0; i < list->childCount(); ++i) {
        auto* cell = list->GetChild(i)->GetComponent<CellAchievement>();
        ASSERT_NE(cell, nullptr);
        ExpectTidy(cell->gameObject());
        EXPECT_EQ(cell->tobeClaimBadge->activeSelf(), i == 0);
        EXPECT_EQ(cell->progressText->text(), i == 0 ? "3/3" : i == 1 ? "2/3" : "0/1");
    }
    EXPECT_EQ(list->GetChild(0)->GetComponent<CellAchievement>()->title->text(), "Photographer 3");
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, AchievementRenderTest,
                         ::testing::Values(std::pair{540, 960}, std::pair{540, 1200}),
                         [](const auto& info) { return "h" + std::to_string(info.param.second); });

}  // namespace
}  // namespace glintwork::testing
