// Sharing a finished cross-stitch picture: a square snapshot of the board handed to the device.
#include "modes/stitch/StitchGame.h"

#include "modes/stitch/StitchShare.h"

#include "engine/core/Object.h"

namespace glintwork {

void StitchGame::Share(const std::string& platform) {
    sharePlatform = platform;
    glint::Ref<StitchGame> self(this);
    StitchShare::Share(
        stitch, platform, [this] { ResetCamera(); },
        [self] {
            if (StitchGame* g = self.Get())
                g->DidShare(true);
        });
}

void StitchGame::DidShare(bool isImage) {
    StartRoutine(TakeShareSnapshot(isImage));
}

glint::Routine StitchGame::TakeShareSnapshot(bool isImage) {
    // This mode shares still images only.
    (void)isImage;
    return StitchShare::TakeShareSnapshot(sharePlatform);
}

}  // namespace glintwork
