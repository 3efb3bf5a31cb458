/*
 * Creates the mission service, registers its hooks and builds the dialogs, popup and bar that show
 * it. The popup and the bar each depend on their page and are left out with a warning when it is
 * absent; the service is returned either way.
 */
#include "economy/MissionScene.h"

#include "economy/MissionBar.h"
#include "economy/MissionManager.h"
#include "economy/ModalCompensation.h"
#include "economy/ModalMission.h"
#include "economy/PopupMission.h"

#include "shell/HomeScene.h"

#include "engine/core/Log.h"

namespace glintwork {

MissionManager* BuildMissions(glint::GameObject* canvas) {
    glint::GameObject* service = glint::GameObject::Create("MissionManager");
    auto* missions = service->AddComponent<MissionManager>();
    // The hooks look the manager up when they are called, so registering needs no reference to
    // this one.
    MissionManager::RegisterHooks();
    BuildModalMission(canvas);
    BuildModalCompensation(canvas);
    if (glint::GameObject* gamePage = canvas->Find("GamePage"))
        BuildPopupMission(gamePage);
    else
        glint::Log::Warning("missions: no game page for the progress popup");
    if (HomeScene* home = canvas->GetComponentInChildren<HomeScene>(true))
        AttachMissionBar(home->missionBar, home->taskDoneBadge);
    else
        glint::Log::Warning("missions: no home page for the mission bar");
    return missions;
}

}  // namespace glintwork
