#include "shell/StartScene.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

namespace glintwork {

namespace {
void SaveOrLog(glint::Preferences& prefs) {
    if (!prefs.Save())
        glint::Log::Error("boot: the preference store could not be saved");
}
}  // namespace

std::string StartScene::ChooseMainScene(glint::Preferences& prefs) {
    const int style = prefs.GetInt("newStyle", -1);
    if (style < 0) {
        prefs.SetInt("newStyle", 0);
        SaveOrLog(prefs);
        return CLASSIC_SCENE;
    }
    if (style == 0)
        return CLASSIC_SCENE;
    if (style == 1) {
        // The switch to the draw-puzzle style: its catalogue is seeded as on a first run.
        prefs.SetInt("dbInited", 0);
        prefs.SetInt("newStyle", 2);
        SaveOrLog(prefs);
    }
    return DRAW_PUZZLE_SCENE;
}

}  // namespace glintwork
