#pragma once
// The missions' progress bars: a rounded fill whose right edge follows the share done, so its
// ends stay round at any share (a cut sprite would show a squashed pill). The image keeps the
// share as its fill amount.

namespace glint {
class GameObject;
class Image;
}  // namespace glint

namespace glintwork {

// The fill over the whole track, empty; radius is the track's.
glint::Image* MakeBarFill(glint::GameObject* track, float radius);
void SetBarFill(glint::Image* fill, float share);

}  // namespace glintwork
