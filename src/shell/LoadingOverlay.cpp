/*
 * Builds the hidden loading overlay, a card with a turning, pulsing icon, and drives that icon
 * from a clock that restarts whenever the spinner is enabled.
 */
#include "shell/LoadingOverlay.h"

#include "core/ui/HouseStyle.h"
#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace glintwork {

using glint::GameObject;

void LoadingSpinner::OnEnabled() {
    t = 0.f;
}

void LoadingSpinner::OnFrame() {
    glint::Engine* e = glint::Engine::Current();
    // Unscaled time keeps the icon moving even when game time is slowed or stopped.
    t += e ? e->time().unscaledDeltaTime : 0.f;
    // The remainder keeps the angle within one turn, however long loading takes.
    transform().SetLocalEulerAngles({0.f, 0.f, -std::fmod(t * degreesPerSecond, 360.f)});
    // One full sine wave per second, so the size swings between 0.94 and 1.06.
    const float s = 1.f + 0.06f * std::sin(t * 6.2831853f);
    transform().localScale = glint::Vector3(s, s, 1.f);
}

GameObject* BuildLoadingOverlay(GameObject* canvas) {
    GameObject* root = style::Stretch("loading", canvas);
    style::PageBackground(root);
    // Touches stop here: nothing under the overlay reacts while a game builds.
    root->AddComponent<glint::Image>()->SetColor({1, 1, 1, 0});
    GameObject* card = style::Card("Card", root, {0, 40}, {440, 440});
    GameObject* halo = style::Node("Halo", card, {0, 56}, {208, 208});
    style::Sliced(halo, "pill", 104, style::Hex(0xF1EDFF))->raycastTarget = false;
    glint::Image* gem = style::IconImage("Spinner", card, "gem", {0, 56}, 128);
    gem->gameObject()->AddComponent<LoadingSpinner>();
    style::PhraseLabel("Text", card, "loading", style::BODY, style::TEXT, {0, -128}, {380, 80}, true);
    // Starts hidden; the caller shows it through the returned root.
    root->SetActive(false);
    return root;
}

}  // namespace glintwork
