// Sharing a finished cross-stitch picture: the whole picture framed, a square snapshot of the
// board handed to the device (StitchShare).
#include "modes/stitch/StitchGame.h"

#include "modes/stitch/StitchShare.h"

namespace glintwork {

void StitchGame::Share(const std::string& platform) {
    sharePlatform = platform;
    glint::Ref<StitchGame> self(this);
    StitchShare::Share(this, stitch, platform, [self] {
        if (StitchGame* g = self.Get())
            g->ResetCamera();
    });
}

void StitchGame::DidShare(bool isImage) {
    (void)isImage;
    StitchShare::DidShare(this, sharePlatform);
}

glint::Routine StitchGame::TakeShareSnapshot(bool isImage) {
    // The snapshot routine is StitchShare's, started by DidShare.
    DidShare(isImage);
    co_return;
}

}  // namespace glintwork
