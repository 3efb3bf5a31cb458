#include "DevScenes.h"

#include "modes/diamond/DiamondDemoScene.h"

namespace glintwork {

std::string RegisterDevScenes(const glint::HostOptions& opt) {
    const std::string scene = opt.ExtraValue("--scene");
    if (scene == DIAMOND_DEMO_SCENE) {
        RegisterDiamondDemoScene(opt.ExtraValue("--picture"));
        return scene;
    }
    return {};
}

}  // namespace glintwork
