#pragma once
// The boot step: picks the layout style from the preference "newStyle" and names the main scene
// to load: "Dia" (classic) or "Dia3" (draw-puzzle style).
//
//   engine.LoadScene(glintwork::StartScene::ChooseMainScene(glint::Preferences::Current()));

#include <string>

namespace glint {
class Preferences;
}

namespace glintwork {

class StartScene {
public:
    static constexpr const char* CLASSIC_SCENE = "Dia";
    static constexpr const char* DRAW_PUZZLE_SCENE = "Dia3";

    // Settles the style in the store (saving it when it changes) and returns the scene name.
    static std::string ChooseMainScene(glint::Preferences& prefs);
};

}  // namespace glintwork
