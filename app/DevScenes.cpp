#include "DevScenes.h"

#include "modes/diamond/DiamondDemoScene.h"

namespace glintwork {

glint::OptionGroup DevSceneOptionGroup() {
    return {"Development scenes (with --dev)",
            {
                {"--scene", "NAME", "diamond-demo: the diamond layer on the board instead of the game"},
                {"--picture", "FILE", "the picture of the diamond demo (a catalogue image by default)"},
            },
            ""};
}

std::string RegisterDevScenes(const glint::HostOptions& opt) {
    const std::string scene = opt.ExtraValue("--scene");
    if (scene == DIAMOND_DEMO_SCENE) {
        RegisterDiamondDemoScene(opt.ExtraValue("--picture"));
        return scene;
    }
    return {};
}

}  // namespace glintwork
