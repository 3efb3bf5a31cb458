#pragma once
// The daily missions in the main scene: the service, its hooks, the list and compensation
// dialogs under the canvas, the progress popup on the game page and the home page's bar.
//
//   BuildMissions(canvas);   // from BuildEconomyScene, before the prize dialog is asked for

namespace glint {
class GameObject;
}

namespace glintwork {

class MissionManager;

MissionManager* BuildMissions(glint::GameObject* canvas);

}  // namespace glintwork
