// The mission list at 0, 2 and 3 tasks done, the compensation dialog and the game screen's
// progress popup drawn in software at phone sizes. Set GLINT_SCREENSHOT_DIR to keep the pictures.
#include "MissionTestSupport.h"

#include "engine/ui/UiDraw.h"

#include <cstdlib>

namespace glintwork::testing {
namespace {

using glint::GameObject;
using glint::Rect;

class MissionRenderTest : public MissionTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        auto [w, h] = GetParam();
        height = h;
        glint::Screen::SetSize(w, h);
        engine->Run(2);
    }

    void Shoot(const std::string& name) {
        Step(0.5f);
        const char* keep = std::getenv("GLINT_SCREENSHOT_DIR");
        const std::string path = (keep ? fs::path(keep) : dir) / (name + "_" + std::to_string(height) + ".png");
        EXPECT_TRUE(glint::WriteUiScreenshot(ui->BuildDrawList(), path, {255, 248, 241, 255}));
    }

    static bool Inside(const Rect& inner, const Rect& outer) {
        return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
               inner.x + inner.width <= outer.x + outer.width + 0.5f &&
               inner.y + inner.height <= outer.y + outer.height + 0.5f;
    }
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }

    // Every shown label fits its box on one line inside the panel, at the house's smallest size
    // or above, clear of the other labels.
    void ExpectTidy(GameObject* panel) {
        ASSERT_NE(panel, nullptr);
        const Rect outer = glint::RectTransform::Of(panel)->WorldRect();
        std::vector<std::pair<glint::Text*, Rect>> shown;
        for (glint::Text* t : panel->GetComponentsInChildren<glint::Text>()) {
            if (t->text().empty() || !t->gameObject()->activeInHierarchy())
                continue;
            SCOPED_TRACE(t->gameObject()->name() + " \"" + t->text() + "\"");
            auto* rt = t->rectTransform();
            EXPECT_LE(t->preferredWidth(), rt->rect().width + 1.f) << "clipped";
            EXPECT_EQ(t->lineCount(), 1);
            EXPECT_GE(t->fontSize(), 28);
            const Rect r = rt->WorldRect();
            EXPECT_TRUE(Inside(r, outer));
            for (const auto& [other, o] : shown)
                EXPECT_FALSE(Overlap(r, o)) << "over " << other->text();
            shown.emplace_back(t, r);
        }
    }

    int height = 0;
};

TEST_P(MissionRenderTest, TheListAtEachStageIsLegible) {
    StoreDay(0, "0,1,4,1,2,1");  // a picture, the wand twice, a video
    missions->EnsureInit();
    auto entry = [](int coins, int props) {
        auto m = std::make_shared<MissionManager::Mission>();
        m->coins = coins;
        m->props = props;
        return m;
    };
    prize->rewards = {entry(50, 0), entry(0, 1), entry(200, 0)};
    const std::pair<int, std::function<void()>> stages[] = {
        {0, [] {}},
        {2,
         [this] {
             missions->CompletePic(nullptr);
             missions->WatchAd();
             missions->UseProp();
         }},
        {3, [this] { missions->UseProp(); }},
    };
    for (const auto& [done, step] : stages) {
        SCOPED_TRACE(done);
        step();
        list->Show();
        Shoot("mission_list_" + std::to_string(done));
        ExpectTidy(list->window->gameObject()->Find("Card"));
        list->Hide();
        Step(0.5f);
    }
}

TEST_P(MissionRenderTest, TheCompensationAndThePopupAreLegible) {
    compensation->Show(1250);
    Shoot("compensation");
    ExpectTidy(compensation->window->gameObject()->Find("Card"));
    compensation->window->TurnOff();
    Step(0.5f);

    popup->Show(2);
    Step(0.3f);
    Shoot("mission_popup");
    ExpectTidy(popup->gameObject());
}

INSTANTIATE_TEST_SUITE_P(Phones, MissionRenderTest, ::testing::Values(std::pair{540, 960}, std::pair{540, 1200}),
                         [](const auto& info) { return std::to_string(info.param.second); });

}  // namespace
}  // namespace glintwork::testing
