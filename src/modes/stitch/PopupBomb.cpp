#include "modes/stitch/PopupBomb.h"

namespace glintwork {

void PopupBomb::Show() {}
void PopupBomb::Hide(bool) {}
PopupBomb* BuildPopupBomb(glint::GameObject*, std::function<void()>) {
    return nullptr;
}

}  // namespace glintwork
