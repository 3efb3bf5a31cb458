#include "modes/stitch/StitchGlyphs.h"

namespace glintwork::StitchGlyphs {

std::shared_ptr<glint::Texture2D> Atlas() {
    return nullptr;
}

}  // namespace glintwork::StitchGlyphs
