// Sharing a finished cross-stitch picture: a square snapshot of the board handed to the device.
#include "modes/stitch/StitchGame.h"

namespace glintwork {

void StitchGame::Share(const std::string& platform) {
    sharePlatform = platform;
}

void StitchGame::DidShare(bool isImage) {
    (void)isImage;
}

glint::Routine StitchGame::TakeShareSnapshot(bool isImage) {
    (void)isImage;
    co_return;
}

}  // namespace glintwork
