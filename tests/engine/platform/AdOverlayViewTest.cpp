/*
 * Shows an advert, a banner and a toast through the desktop platform and reads the outcome off the
 * overlay's widgets. Calls on the SDK change its state and the view follows when the engine steps,
 * so the widget checks come after Step or Run. The advert's result returns as a message to a named
 * object, where a small receiver collects it.
 */
#include "engine/platform/AdOverlayView.h"

#include "PlatformTestUtil.h"
#include "engine/core/Engine.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/input/Screen.h"

using namespace glint;

TEST(AdOverlayView, PlaceholderShowsWhileAnAdvertIsUpAndItsCloseButtonSkips) {
    test::TempDir dir;
    Engine engine;
    engine.UseFakeClock(1 / 60.0);
    UISystem ui(engine);
    Screen::SetSize(540, 960);
    PlatformSettings s;
    s.dataDir = dir.path();
    s.ads.delayMs = 5000;
    DesktopPlatform platform(engine, s);
    AdOverlayView* view = CreatePlatformOverlay();
    ASSERT_NE(view, nullptr);
    std::vector<std::string> results;
    class SdkReceiver : public Component {
    public:
        std::vector<std::string>* out;
        bool OnMessage(std::string_view m, std::string_view a) override {
            if (m == SDK_MSG_ON_RESULT)
                out->push_back(std::string(a));
            return true;
        }
    };
    // Results are addressed by object name. The settings above leave the identity alone, so a
    // default AppIdentity supplies the matching name.
    GameObject::Create(AppIdentity{}.sdkObjectName)->AddComponent<SdkReceiver>()->out = &results;

    engine.Step();
    EXPECT_FALSE(view->fullScreen->activeSelf());
    platform.sdk()->ShowAd(SDK_AD_VIDEO, "v1");
    // 60 frames are 1 s of the 5 s advert, which leaves the 4 s shown.
    engine.Run(60);
    ASSERT_TRUE(view->fullScreen->activeSelf());
    EXPECT_EQ(view->countdown->text(), "Reward in 4 s");

    Button* close = view->fullScreen->Find("Close")->GetComponent<Button>();
    ASSERT_NE(close, nullptr);
    close->Press();
    engine.Run(2);
    EXPECT_FALSE(view->fullScreen->activeSelf());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_NE(results[0].find("COMPLETE"), std::string::npos);  // closed early: no reward

    platform.sdk()->ShowAd(SDK_AD_BANNER, "");
    engine.Step();
    EXPECT_TRUE(view->banner->activeSelf());
    platform.sdk()->HideBanner();
    engine.Step();
    EXPECT_FALSE(view->banner->activeSelf());

    // The toast is there at once, with no step in between.
    platform.device().ShowToast("Press again to exit");
    EXPECT_NE(Toast::Current(), nullptr);
}
