// The replay of a finished picture's fill on the done view.
#include "modes/diamond/Game.h"

#include "core/DevSwitch.h"
#include "data/Pic.h"
#include "modes/diamond/ItemInfo.h"
#include "modes/diamond/ui/UIManager.h"

namespace glintwork {

void Game::AnimateFill(std::function<void()> doneAction) {
    if (!pic || !inited || !diamond || !(pic->IsComplete() || DevSwitch::enabled))
        return;
    colorCurrentCountDict.clear();
    doneColors.clear();
    if (itemInfo && itemInfo->isComplete) {
        // The replay's reports are not counted for a finished picture, so nothing would fill the
        // counts again: left empty, the picture would read as unfinished and be saved so.
        colorCurrentCountDict = colorCountDict;
        doneColors.insert(allColorsImmutable.begin(), allColorsImmutable.end());
    }
    const bool preferSteps = UIManager::instance ? UIManager::instance->videoPreferSteps : true;
    diamond->AnimateFill(preferSteps, std::move(doneAction));
}

void Game::RestartAnimation() {
    if (diamond)
        diamond->CancelAnimate();
    ReplayLater(0.1f);
}

}  // namespace glintwork
