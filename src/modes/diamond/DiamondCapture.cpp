// The share capture: a square image of the board, or the fill replay recorded as a video.
#include "modes/diamond/DiamondObject.h"

namespace glintwork {

void DiamondObject::Snapshot(const std::string& path, glint::RectTransform* watermark,
                             std::function<void(bool cancelled)> callback) {
    (void)path;
    (void)watermark;
    if (callback)
        callback(true);
}

void DiamondObject::RecordVideo(const std::string& path, glint::RectTransform* watermark,
                                std::function<void(float)> onProgressChange, std::function<void(bool cancelled)> callback) {
    (void)path;
    (void)watermark;
    (void)onProgressChange;
    if (callback)
        callback(true);
}

void DiamondObject::CancelRecord() {
    CancelAnimate();
}

}  // namespace glintwork
