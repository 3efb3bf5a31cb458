#pragma once
// Sharing a finished cross-stitch picture as a still image: the whole picture framed, a square
// of the screen above the banner read into a PNG named "yyyy-MM-dd-HHmmss.png" in the app's
// cache folder, handed to the device bridge (on the desktop the gallery stand-in copies it into
// the album folder under a name never used before).
//
//   StitchShare::Share(stitch, "Gallery", [&] { ResetCamera(); }, [&] { DidShare(true); });
//   StartRoutine(StitchShare::TakeShareSnapshot("Gallery"));   // DidShare
#include <functional>
#include <string>

#include "engine/core/Routine.h"

namespace glintwork {

class Stitch;

namespace StitchShare {

constexpr float PREVIEW_SHARE_ALPHA = 0.1f;
constexpr const char* GALLERY = "Gallery";

struct Square {
    int x = 0;
    int y = 0;
    int size = 0;
    bool operator==(const Square&) const = default;
};

// The share square of a screen: as wide as the screen, centred vertically in the space above a
// banner of bannerHeight px, clamped to the screen (size 0 when nothing is left).
Square ShareSquare(int screenWidth, int screenHeight, int bannerHeight);

// Steps before the snapshot: resetCamera (the full view), preview alpha 0.1, the share event, the
// storage permission for the gallery; then didShare, at once or once the permission is granted
// (never when it is refused).
void Share(Stitch* stitch, const std::string& platform, const std::function<void()>& resetCamera,
           std::function<void()> didShare);

// The snapshot over three frames, then the bridge's share and the daily mission (whatever the
// device answers). A failed read or write shares nothing and counts no mission.
glint::Routine TakeShareSnapshot(std::string platform);

}  // namespace StitchShare

}  // namespace glintwork
