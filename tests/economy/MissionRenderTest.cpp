// The mission list at 0, 2 and 3 tasks done, the compensation dialog and the game screen's
// progress popup drawn in software at phone sizes. Set GLINT_SCREENSHOT_DIR to keep the pictures.
#include "MissionTestSupport.h"
#include "RenderChecks.h"

#include "engine/ui/UiDraw.h"

#include <cstdlib>

namespace glintwork::testing {
namespace {

using glint::GameObject;
using glint::Rect;

// Puts the mission scene on each phone size. The size is set after the scene is built, and two
// frames then run before anything is drawn.
class MissionRenderTest : public MissionTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        auto [w, h] = GetParam();
        width = w;
        height = h;
        glint::Screen::SetSize(w, h);
        engine->Run(2);
    }

    // Half a second passes first, so that opening movements do not end up in the picture.
    void Shoot(const std::string& name) {
        Step(0.5f);
        ShootUi(*ui, dir, name, width, height);
    }

    int width = 0, height = 0;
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
    // The prizes are set by hand, so the list shows the same coins and props on every run.
    prize->rewards = {entry(50, 0), entry(0, 1), entry(200, 0)};
    // The stages build on each other within one day. The second does the picture, the video and
    // one of two wand uses, leaving a half-filled row to draw; the third adds the missing use.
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
        // Closed and given time to go, so the next stage opens the list afresh with its new
        // counts.
        list->Hide();
        Step(0.5f);
    }
}

TEST_P(MissionRenderTest, TheCompensationAndThePopupAreLegible) {
    compensation->Show(1250);
    Shoot("compensation");
    ExpectTidy(compensation->window->gameObject()->Find("Card"));
    // The dialog has to be gone before the popup is drawn, or it could cover it.
    compensation->window->TurnOff();
    Step(0.5f);

    popup->Show(2);
    // Together with the half second in Shoot this makes 0.8 s, still inside the popup's 1.22 s on
    // screen.
    Step(0.3f);
    Shoot("mission_popup");
    ExpectTidy(popup->gameObject());
}

INSTANTIATE_TEST_SUITE_P(Phones, MissionRenderTest, ::testing::Values(std::pair{540, 960}, std::pair{540, 1200}),
                         [](const auto& info) { return std::to_string(info.param.second); });

}  // namespace
}  // namespace glintwork::testing
