/*
 * Gives the island tests a common fixture: the diamond HUD, the page attached to it and the island
 * panel, built in that order because each takes the one before. Texts are loaded before the page
 * exists, and the panel's actions add to a map of counts by name. The build step can be called
 * again after a restart, and it then replaces the pointers the tests read.
 */
#pragma once
// The game page with its island panel on the reward tests' scene: the diamond HUD, the page
// shell over it and the panel, with the panel's actions counted, and the island texts in the
// language table (the example phrases where the table has none yet).

#include "EconomyTestSupport.h"

#include "economy/IslandHolidayEntrance.h"
#include "economy/IslandPanels.h"
#include "shell/GameScene.h"

#include "engine/core/FileUtil.h"
#include "engine/storage/Localization.h"
#include "modes/diamond/GameScreen.h"

#include <map>
#include <string>

namespace glintwork::testing {

// Phrases from the asset table win, and the list below fills in the keys it lacks. A missing table
// is not an error, so the tests still have texts to look up.
inline void LoadIslandTexts() {
    auto& loc = glint::Localization::Main();
    if (auto table = glint::ReadTextFile(std::string(GLINT_ASSETS_DIR) + "/config/Lang/en.csv"))
        loc.LoadCsv("English", *table);
    loc.SetCurrentLanguage("English");
    const std::pair<const char*, const char*> phrases[] = {
        {"island_name_3", "Lighthouse Point"},
        {"islands_16", "Pumpkin Isle"},
        {"islands_20", "Snowy Haven"},
        {"coming_soon", "Coming soon"},
        {"long_press_accelerate", "Hold to build. Hold longer to build faster!"},
        {"diamond_runout", "Out of island diamonds. Finish pictures to earn more!"},
        {"island_holiday_hint", "The holiday island leaves in {0}. Finish it before it sails away!"},
        {"island_share", "Share"},
        {"island_gallery", "My islands"},
        {"island_build", "Build"},
    };
    for (const auto& [key, text] : phrases)
        if (!loc.TryGet(key))
            loc.SetPhrase("English", key, text);
}

class IslandPanelTest : public EconomyTest {
protected:
    void SetUp() override {
        LoadIslandTexts();
        EconomyTest::SetUp();
        BuildPage();
    }

    // The actions are filled in before the panel gets their address. They are a field of the
    // fixture because a local would be gone once this returns. The counts are not cleared on a
    // second call.
    void BuildPage() {
        hud = BuildGameHud(canvasObject, nullptr);
        page = AttachGameScene(hud);
        actions.close = [this] { ++calls["close"]; };
        actions.share = [this] { ++calls["share"]; };
        actions.previous = [this] { ++calls["previous"]; };
        actions.next = [this] { ++calls["next"]; };
        actions.buildButtonDown = [this] { ++calls["build"]; };
        BuildIslandPanel(page, &actions);
        panel = page->gameObject()->Find(IslandPanelNames::ROOT);
        entrance = page->islandHolidayEntrance->GetComponent<IslandHolidayEntrance>();
        // One frame runs before a test looks at the page.
        engine->Run(1);
    }

    static glint::GameObject* Parent(const glint::Component* c) {
        glint::Transform* t = c->gameObject()->transform().parent();
        return t ? t->gameObject() : nullptr;
    }
    // Asks for the whole chain of parents, so an active widget under a hidden holder counts as
    // hidden, and so does a null pointer.
    static bool Shown(const glint::GameObject* g) { return g && g->activeInHierarchy(); }
    static bool Shown(const glint::Component* c) { return c && c->gameObject()->activeInHierarchy(); }

    GameHud hud;
    GameScene* page = nullptr;
    IslandPanelActions actions;
    std::map<std::string, int> calls;
    glint::GameObject* panel = nullptr;
    IslandHolidayEntrance* entrance = nullptr;
};

}  // namespace glintwork::testing
