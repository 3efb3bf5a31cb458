// The fill replay of a finished picture and the share view's whole-picture meshes.
#include "modes/diamond/DiamondObject.h"

namespace glintwork {

void DiamondObject::AnimateFill(bool preferManualSteps, std::function<void()> doneAction) {
    (void)preferManualSteps;
    (void)doneAction;
}

void DiamondObject::PrepareShare() {
    CancelAnimate();
}

}  // namespace glintwork
