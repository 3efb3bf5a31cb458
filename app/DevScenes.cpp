/*
 * Turns the development options into a start decision: a known scene is registered and its name
 * goes back for the caller to load, while without --scene the picture name is left with the boot
 * code.
 */
#include "DevScenes.h"

#include "Boot.h"

#include "modes/diamond/DiamondDemoScene.h"

namespace glintwork {

glint::OptionGroup DevSceneOptionGroup() {
    return {"Development scenes (with --dev)",
            {
                {"--scene", "NAME", "diamond-demo: the diamond layer on the board instead of the game"},
                {"--picture", "NAME",
                 "without --scene: the catalogue picture NAME opens at start; with the diamond demo: its "
                 "picture FILE (a catalogue image by default)"},
            },
            ""};
}

std::string RegisterDevScenes(const glint::HostOptions& opt) {
    const std::string scene = opt.ExtraValue("--scene");
    if (scene == DIAMOND_DEMO_SCENE) {
        RegisterDiamondDemoScene(opt.ExtraValue("--picture"));
        return scene;
    }
    // An unknown scene name gets past this check unused: its --picture is ignored and the main
    // scene starts.
    if (scene.empty())
        SetBootPicture(opt.ExtraValue("--picture"));
    return {};
}

}  // namespace glintwork
