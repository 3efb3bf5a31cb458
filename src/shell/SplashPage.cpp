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
    style::PageBackground(page);
    // The splash takes every touch while it is up.
    page->AddComponent<Image>()->SetColor({1, 1, 1, 0});

    GameObject* gemCard = style::Card("Brand", page, {0, 260}, {320, 320}, 160);
    style::IconImage("Gem", gemCard, "gem", {0, 0}, 192);
    style::Label("Title", page, "Glintwork", 112, style::TEXT, {0, -20}, {900, 150}, true);

    GameObject* dots = style::Node("Progress", page, {0, -200}, {DOTS * DOT + (DOTS - 1) * DOT_GAP, DOT});
    auto* splash = page->AddComponent<SplashScene>();
    for (int i = 0; i < DOTS; ++i) {
        const float x = -((DOTS - 1) * (DOT + DOT_GAP)) / 2 + i * (DOT + DOT_GAP);
        GameObject* dot = style::Node("Dot", dots, {x, 0}, {DOT, DOT});
        splash->progressDots.push_back(style::Sliced(dot, "badge", DOT / 2, style::DISABLED));
    }
    splash->message = style::Label("Message", page, "", style::BODY, style::ALERT, {0, -340}, {900, 160}, false);
    splash->message->gameObject()->SetActive(false);
    return splash;
}

}  // namespace glintwork
