/*
 * Builds the splash page in code under the given canvas and returns its SplashScene component. The
 * progress dots and the message label are handed to that component, which recolours the dots and
 * shows the message during the start-up. The brand and the title are fixed decoration.
 */
#include "shell/SplashScene.h"

#include "core/ui/HouseStyle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace glintwork {

using namespace glint;

namespace {
constexpr int DOTS = 5;
constexpr float DOT = 28, DOT_GAP = 28;
}  // namespace

SplashScene* BuildSplashPage(GameObject* canvas) {
    GameObject* page = style::Stretch("SplashScene", canvas);
    // The background also takes every touch while the splash is up.
    style::PageBackground(page)->raycastTarget = true;

    // The brand gem on a white disc with a soft shadow.
    GameObject* brand = style::Node("Brand", page, {0, 260}, {320, 320});
    style::Sliced(style::Stretch("Shadow", brand, {-4, -14}, {4, -2}), "pill", 164, style::SHADOW)->raycastTarget =
        false;
    style::Sliced(style::Stretch("Disc", brand), "pill", 160, style::CARD)->raycastTarget = false;
    style::IconImage("Gem", brand, "gem", {0, 0}, 192);
    style::Label("Title", page, "Glintwork", 112, style::TEXT, {0, -20}, {900, 150}, true);

    GameObject* dots = style::Node("Progress", page, {0, -200}, {DOTS * DOT + (DOTS - 1) * DOT_GAP, DOT});
    auto* splash = page->AddComponent<SplashScene>();
    for (int i = 0; i < DOTS; ++i) {
        // Centres the row on its parent: with a step of 56 the dots stand at -112, -56, 0, 56 and
        // 112.
        const float x = -((DOTS - 1) * (DOT + DOT_GAP)) / 2 + i * (DOT + DOT_GAP);
        GameObject* dot = style::Node("Dot", dots, {x, 0}, {DOT, DOT});
        // Added from left to right, the order in which SetProgress lights them.
        splash->progressDots.push_back(style::Sliced(dot, "pill", DOT / 2, style::DISABLED));
    }
    splash->message = style::Label("Message", page, "", style::BODY, style::ALERT, {0, -340}, {900, 160}, false);
    splash->message->gameObject()->SetActive(false);
    return splash;
}

}  // namespace glintwork
